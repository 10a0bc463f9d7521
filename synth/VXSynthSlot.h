#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "synth/VXLevelFollower.h"

#include <atomic>

namespace vx
{
/** The slot of the hosted instrument: loads one instrument from the known-plug-in list, prepares
    it, runs it on each block's final MIDI and measures its output for the meter.

    Instances are created, prepared and deleted on the message thread (JUCE's hosting needs it),
    outside the lock; the lock only guards the swap, so the audio thread, which never waits for it,
    skips at most a block while an instrument comes or goes. */
class SynthSlot : private juce::AsyncUpdater
{
public:
    SynthSlot (juce::AudioPluginFormatManager& formats, juce::KnownPluginList& knownPlugins);
    ~SynthSlot() override;

    /** Unloads, then loads entry index of the known list. The instance must come without an error
        text; it is prepared with the last rate and block size. Message thread. */
    bool load (int index);

    /** Why the last load failed (empty after a load that worked). Message thread. */
    const juce::String& getLastError() const noexcept { return lastError; }

    /** Takes the instrument out of the slot and deletes it. Message thread. */
    void unload();

    /** The instrument sounds only once ready: after its time to settle (the caller's timer), and
        only when it is prepared. Message thread. */
    void markReady();

    bool isReady() const noexcept { return synthReady.load(); }

    /** The instance in the slot, for the message thread (its state, its editor, its parameters). */
    juce::AudioPluginInstance* getInstance() const noexcept { return synthInstance.get(); }

    /** Runs function (instance) if an instance is loaded and the slot is not being changed right now;
        never waits. Any thread. */
    template <typename Function>
    bool tryWithInstance (Function&& function)
    {
        const juce::ScopedTryLock sl (synthLock);
        if (! sl.isLocked() || synthInstance == nullptr)
            return false;
        function (*synthInstance);
        return true;
    }

    /** The processor's prepareToPlay: sizes the stage and re-prepares the instrument (at once on the
        message thread, else as soon as the message thread runs). */
    void prepare (double sampleRate, int maximumBlockSize, int midiCapacityBytes = 1 << 13);

    /** The processor's releaseResources. */
    void release();

    /** Given to every instance this slot loads. */
    void setPlayHead (juce::AudioPlayHead* head) noexcept { playHead = head; }

    /** Called on the audio thread, with the slot held, right before the instrument runs a block. */
    struct StageHook
    {
        virtual ~StageHook() = default;
        virtual void instrumentAboutToRun (juce::AudioPluginInstance&) noexcept = 0;
    };

    void setStageHook (StageHook* hook) noexcept { stageHook = hook; }

    /** How many times the stage was called: unchanged over a while means no audio is running. */
    juce::uint32 getNumStageCalls() const noexcept { return stageCalls.load (std::memory_order_relaxed); }

    /** Told when an instance comes and goes, to hear its parameter changes. */
    void setInstanceListener (juce::AudioProcessorListener* listener) noexcept { instanceListener = listener; }

    /** Told on the thread that unloads (the message thread), while the instance still lives and
        before it is released and deleted: whoever shows its editor closes it there. */
    struct RemovalListener
    {
        virtual ~RemovalListener() = default;
        virtual void instanceAboutToGo (juce::AudioPluginInstance&) = 0;
    };

    void addRemovalListener (RemovalListener* listener) { removalListeners.add (listener); }
    void removeRemovalListener (RemovalListener* listener) { removalListeners.remove (listener); }

    /** The synth stage: runs the instrument on the block's MIDI (which stays as it is), applies the
        gain and writes the result over buffer. Returns false, leaving buffer untouched, when no ready
        instrument ran. Audio thread; never allocates or waits. */
    bool process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, float gainDecibels) noexcept;

    struct Levels
    {
        double peak, average, peakHold;
    };

    /** The followers' levels after the last block the instrument ran in. */
    Levels getLevels() const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

    static float gainFor (float decibels) noexcept;

    /** Adds the VST3 and LV2 formats to a manager that has none yet (the LV2 world reads every
        installed bundle: done when an instrument is first loaded or looked for). */
    static juce::AudioPluginFormatManager& withDefaultFormats (juce::AudioPluginFormatManager& formats);

private:
    void handleAsyncUpdate() override;
    void prepareNow();
    void prepareInstance (juce::AudioPluginInstance&) const;
    void sizeStage (const juce::AudioPluginInstance*);

    juce::AudioPluginFormatManager& formats;
    juce::KnownPluginList& knownPlugins;

    juce::CriticalSection synthLock;
    std::unique_ptr<juce::AudioPluginInstance> synthInstance;
    std::atomic<bool> synthReady { false };
    bool instancePrepared = false; // under synthLock

    juce::String lastError;
    juce::AudioPlayHead* playHead = nullptr;
    juce::AudioProcessorListener* instanceListener = nullptr;
    StageHook* stageHook = nullptr;
    juce::ListenerList<RemovalListener> removalListeners;
    std::atomic<juce::uint32> stageCalls { 0 };

    // The last prepareToPlay's values; a processor not yet prepared hosts at 44.1 kHz, 512 samples.
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 512 };

    juce::AudioBuffer<float> stageBuffer;
    juce::MidiBuffer stageMidi;
    int stageChannels = 2;
    bool monoOutput = false;
    std::atomic<int> midiCapacity { 1 << 13 };

    LevelFollower peakFollower, averageFollower, peakHoldFollower;
    std::atomic<double> peakLevel { 0.0 }, averageLevel { 0.0 }, peakHoldLevel { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (SynthSlot)
};
} // namespace vx
