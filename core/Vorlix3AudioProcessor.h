#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/DebugLogger.h"
#include "core/VXHeldNotes.h"
#include "core/VXLearnControllerQueue.h"
#include "ui/NotificationToast.h"

/** The plug-in's processor: owner of every engine object and the audio callback that turns the
    host's transport and incoming MIDI into generated MIDI. */
class Vorlix3AudioProcessor : public juce::AudioProcessor
{
public:
    enum Mode
    {
        modeLoop = 0,
        modeFreestyle = 1,
        modeTrigger = 2,
        modeOff = 3
    };

    static constexpr int ticksPerQuarter = 960;

    Vorlix3AudioProcessor();
    ~Vorlix3AudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    /** Queues a controller (value 10) to be sent in the first block with a stopped transport.
        Message thread only. */
    void queueLearnController (int controllerNumber);

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    const juce::StringArray& getModeNames() const noexcept { return modeNames; }

    /** Position inside a four-beat bar, 0 ... 1, for the editor. */
    float getBarPhase() const noexcept { return barPhase.load (std::memory_order_relaxed); }

    /** The playback mode the last block used, or -1 before the first block after prepareToPlay. */
    int getCurrentMode() const noexcept { return currentMode.load (std::memory_order_relaxed); }

    /** Set when the current sequence or the loop length changed; the sequence view clears it. */
    std::atomic<bool> loopLengthChanged { true };

private:
    /** The host's position for this block. A missing play head or position, a tempo that is not
        positive, or a time signature outside 1 ... 1000 reads as a stopped transport. */
    juce::AudioPlayHead::PositionInfo readPosition() const;

    void trackThruNotes (const juce::MidiBuffer& midi);
    void endThruNotes (juce::MidiBuffer& midi);
    void sendQueuedControllers (bool isPlaying, juce::MidiBuffer& midi);
    void dispatch (int mode, const juce::AudioPlayHead::PositionInfo&);

    // Constructed first: the shared log and toast overlay outlive every member that reports to them.
    juce::SharedResourcePointer<vx::SharedLog> log;
    juce::SharedResourcePointer<NotificationToast> toasts;

    juce::AudioProcessorValueTreeState parameters;
    juce::StringArray modeNames;
    juce::NormalisableRange<float> loopLengthRange;

    std::atomic<float>* thruValue = nullptr;
    std::atomic<float>* loopModeValue = nullptr;

    juce::AudioPlayHead::PositionInfo lastPosition;
    std::atomic<float> barPhase { 0.0f };
    std::atomic<int> currentMode { -1 };
    int lastThruState = -1;
    vx::HeldNotes heldThruNotes;
    vx::LearnControllerQueue queuedLearnControllers;

    bool generateRequested = false;
    bool generateWasOn = false;
    juce::uint32 lastStateRestoreTime = 0;

    double sampleRate = 44100.0;
    int blockSize = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vorlix3AudioProcessor)
};
