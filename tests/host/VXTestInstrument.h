#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vx::test
{
/** A small instrument for hosting tests: a decaying sine per note, a few parameters, its state as
    bytes. It keeps count of what it saw, for the tests to check. */
class TestInstrument : public juce::AudioPluginInstance
{
public:
    static constexpr int numParameters = 4;

    explicit TestInstrument (const juce::PluginDescription& description);
    ~TestInstrument() override;

    void fillInPluginDescription (juce::PluginDescription& d) const override { d = description; }
    const juce::String getName() const override { return description.name; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioPluginInstance::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;

    /** Bytes that travel with the state besides the parameters (a patch, say). */
    juce::MemoryBlock payload;

    /** The next block reports parameter index as moved to value, from the audio thread. */
    void moveParameterInNextBlock (int index, float value);

    std::atomic<int> blocksProcessed { 0 }, notesReceived { 0 }, prepareCount { 0 }, setStateCount { 0 };
    std::atomic<double> preparedRate { 0.0 };
    std::atomic<int> preparedBlockSize { 0 };

    /** Called around each processBlock: tests count the instrument's own allocations apart. */
    static inline void (*processHook) (bool entering) noexcept = nullptr;

    /** Called at the start of each prepareToPlay: tests hold the preparing thread there. */
    static inline std::function<void()> prepareHook;

    /** When set, a state that comes back moves the parameters as the instrument's own controls
        do (its listeners hear of it), as some hosted formats report a restore; else silently. */
    static inline std::atomic<bool> reportsRestoredParameters { false };

    /** How many instances exist right now. */
    static inline std::atomic<int> liveInstances { 0 };

    /** How many instances were deleted while their editor still existed (whoever showed it kept
        a pointer to an editor of a dead instance). */
    static inline std::atomic<int> deletedWithEditor { 0 };

    /** How many editors were deleted while their instance lived, as it should be. */
    static inline std::atomic<int> editorsClosedInTime { 0 };

    /** False from the start of its destructor on (read by its editor). */
    bool isAlive() const noexcept { return alive; }

private:
    bool alive = true;
    juce::PluginDescription description;
    double rate = 44100.0;
    double phase = 0.0, increment = 0.0, amplitude = 0.0, decay = 0.9999;
    std::atomic<int> pendingMoveIndex { -1 };
    std::atomic<float> pendingMoveValue { 0.0f };
};

/** A plug-in format that makes test instruments in the process: no files, no scanning. Its
    identifiers are "instrument", "second", "effect" (not an instrument) and "error" (comes with an
    error text). */
class TestInstrumentFormat : public juce::AudioPluginFormat
{
public:
    static constexpr const char* formatName = "VX3Test";

    static juce::PluginDescription describe (const juce::String& identifier);

    /** Adds every test instrument to the list, as a scan would. */
    static void addAllTo (juce::KnownPluginList& list);

    juce::String getName() const override { return formatName; }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>&, const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override;
    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription&) override { return true; }
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override;
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

    /** The last instance made, for the tests to look at (owned by whoever loaded it). */
    static inline std::atomic<TestInstrument*> lastCreated { nullptr };

private:
    void createPluginInstance (const juce::PluginDescription&, double, int, PluginCreationCallback) override;
};
} // namespace vx::test
