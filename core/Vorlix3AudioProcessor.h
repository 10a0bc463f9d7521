#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/DebugLogger.h"
#include "core/HostNotifier.h"
#include "core/StandaloneTransport.h"
#include "core/VXHeldNotes.h"
#include "core/VXHostPrograms.h"
#include "core/VXHostedSynth.h"
#include "core/VXHostPosition.h"
#include "core/VXLoopHandOver.h"
#include "core/VXStateExchange.h"
#include "core/VXLearnControllerQueue.h"
#include "engine/CCGenerator.h"
#include "engine/LoopGenerator.h"
#include "engine/NoteCreator.h"
#include "engine/VXSequenceHistory.h"
#include "engine/VXMusicalTime.h"
#include "playback/LivePlayer.h"
#include "playback/LoopPlayer.h"
#include "playback/SwingGenerator.h"
#include "presets/VXMidiFiles.h"
#include "presets/VXPresetManager2.h"
#include "presets/VXSettingsStore.h"
#include "synth/VXPluginScanService.h"
#include "core/VXInstanceLifetime.h"
#include "core/VXToastBoard.h"
#include "core/VXUndoHistory.h"

/** The plug-in's processor: owner of every engine object and the audio callback that turns the
    host's transport and incoming MIDI into generated MIDI.

    InstanceLifetime comes first so that it is built first and goes last: an instance created or
    deleted on a host's thread keeps the message thread parked while its members are built and
    through the destruction of every member and base. */
class Vorlix3AudioProcessor : private vx::InstanceLifetime,
                             public juce::AudioProcessor,
                              public juce::ValueTree::Listener,
                              public vx::LoopGenerator::Listener,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::ChangeListener,
                              private juce::MultiTimer,
                              private juce::AsyncUpdater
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
        Message thread only; never waits for the audio thread. A full queue or a number outside
        0 ... 127 drops the request with a log line and returns false. */
    bool queueLearnController (int controllerNumber);

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

    //==============================================================================
    /** Makes a sequence the current one: written to "midiClip", handed to the players, and, when
        asked, appended to the history. Message thread. */
    void setCurrentSequence (const vx::Sequence& sequence, bool addToHistory);

    const vx::Sequence& getCurrentSequence() const noexcept { return currentSequence; }

    /** The current sequence as the loop player plays it at the loop length now (a loop shortened
        since it was made keeps its longer events, which do not play): what leaves as a MIDI file.
        Message thread. */
    vx::Sequence getLoopAsPlayed() const;

    /** The tempo (the host's at the last block, the app's own, or 120 before any) and the time
        signature that a MIDI file written now carries. */
    vx::MidiFiles::Timing getFileTiming() const;
    const vx::SequenceHistory& getSequenceHistory() const noexcept { return sequenceHistory; }
    int getHistoryIndex() const noexcept { return sequenceHistory.getIndex(); }

    /** Makes the history entry at index (kept within the history) current, without a new entry;
        an empty history makes an empty sequence current. Message thread. */
    void showHistoryEntry (int index);
    bool isGenerateRequested() const noexcept { return generateRequested.load(); }

    vx::NoteCreator& getNoteCreator() noexcept { return noteCreator; }
    vx::CCGenerator& getLane (int index) noexcept;  // 0 ... 7: cc.1 ... cc.8, 8: mod, 9: pitch
    vx::LoopGenerator& getLoopGenerator() noexcept { return loopGenerator; }
    vx::HostNotifier& getHostNotifier() noexcept { return hostNotifier; }
    vx::LoopPlayer& getLoopPlayer() noexcept { return loopPlayer; }
    vx::SettingsStore& getSettings() noexcept { return settings; }
    vx::VXPresetManager2& getPresetManager() noexcept { return presetManager; }

    /** The user's edits, to undo and redo; it outlives every editor. Message thread. */
    vx::UndoHistory& getUndoHistory() noexcept { return undoHistory; }

    /** Puts into the tree what it does not hold live, before the state is saved: the hosted
        instrument's state and "ppq". Message thread. */
    void storeSynthState();

    //==============================================================================
    /** The hosted instrument (message thread): entry index or the first entry named name of the
        known list; unloading with clearMacros is the user removing it. */
    bool loadSynth (int index) { return hostedSynth.load (index); }
    bool loadSynthByName (const juce::String& name) { return hostedSynth.loadByName (name); }
    void unloadSynth (bool clearMacros) { hostedSynth.unload (clearMacros); }

    vx::HostedSynth& getHostedSynth() noexcept { return hostedSynth; }
    vx::SynthSlot& getSynthSlot() noexcept { return hostedSynth.getSlot(); }
    vx::Macros& getMacros() noexcept { return hostedSynth.getMacros(); }
    /** The plug-in formats instruments are hosted through, set up on first use: an instance that
        never hosts one never pays for them. Message thread. */
    juce::AudioPluginFormatManager& getFormatManager() { return vx::SynthSlot::withDefaultFormats (formatManager); }
    juce::KnownPluginList& getKnownPlugins() noexcept { return knownPlugins; }

    /** The plug-in scan: its progress and its end reach the service's listeners. */
    vx::PluginScanService& getPluginScan() noexcept { return pluginScan; }

    /** Starts a scan of the plug-in folders, the custom folder of the settings first; false when
        one is running already. Message thread. */
    bool startPluginScan();

    /** Events the swing still holds for later blocks (a renderer plays on until they are out). */
    int getNumDelayedEvents() const noexcept { return swing.getNumQueued(); }

    /** Whether a plug-in format's wrapper made this instance for a host (not the Standalone app,
        nor a program of the project's own). */
    bool isInHost() const noexcept { return wrapperType != wrapperType_Standalone && wrapperType != wrapperType_Undefined; }

    /** The transport of the Standalone app; nullptr inside a plug-in host. */
    vx::StandaloneTransport* getStandaloneTransport() noexcept { return ownTransport.get(); }

    /** The host's tempo, time signature (0 / 0 when it gave none) and play state at the last block,
        for the editor. */
    struct HostState
    {
        double bpm;
        int numerator, denominator;
        bool playing;
    };

    HostState getHostState() const noexcept
    {
        return { hostBpm.load (std::memory_order_relaxed), hostNumerator.load (std::memory_order_relaxed),
                 hostDenominator.load (std::memory_order_relaxed), hostPlaying.load (std::memory_order_relaxed) };
    }

    /** The host's position in quarter notes at the last block, for the editor. */
    double getLastPpqPosition() const noexcept { return lastPpq.load (std::memory_order_relaxed); }

    /** The time signature of the state tree, kept in atomics for the audio and generation threads. */
    vx::TimeSignature getTimeSignature() const noexcept { return { numerator.load(), denominator.load() }; }

    /** The time-signature follower's work (timer 0 runs it every 100 ms): copies the host's time
        signature into "nume" and "deno" when it changed. */
    void followHostTimeSignature();

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void loopStarting() override;
    void generatorIdle() override;
    void loopGenerated (vx::Sequence sequence) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    const juce::StringArray& getModeNames() const noexcept { return modeNames; }

    /** Position inside a four-beat bar, 0 ... 1, for the editor. */
    float getBarPhase() const noexcept { return barPhase.load (std::memory_order_relaxed); }

    /** The playback mode the last block used, or -1 before the first block after prepareToPlay. */
    int getCurrentMode() const noexcept { return currentMode.load (std::memory_order_relaxed); }

    /** Set when the current sequence or the loop length changed; the sequence view clears it. */
    std::atomic<bool> loopLengthChanged { true };

private:
    /** The host's position for this block, completed from earlier blocks where the host left
        parts out. No play head, a tempo that is not positive, or a time signature outside
        1 ... 1000 reads as a stopped transport. */
    juce::AudioPlayHead::PositionInfo readPosition (int numSamples);

    /** Gives the host's MIDI buffer the room of the processor's own, so a dense block never grows
        it on the audio thread. */
    void ensureOutputRoom (juce::MidiBuffer& midi);
    void takeDeferredInput (juce::MidiBuffer& midi);
    void deferInput (const juce::MidiBuffer& midi);

    void trackThruNotes (const juce::MidiBuffer& midi);
    void endThruNotes (juce::MidiBuffer& midi);
    void sendQueuedControllers (bool isPlaying, juce::MidiBuffer& midi);
    void flushSoundingNotes (juce::MidiBuffer& midi, bool endsSwing);
    void prependProcessorEvents (juce::MidiBuffer& midi);
    void dispatch (int mode, int thruSwitch, int numSamples, const juce::AudioPlayHead::PositionInfo&, juce::MidiBuffer& midi);
    void updateBarPhase (const juce::AudioPlayHead::PositionInfo&);

    static std::array<std::unique_ptr<vx::CCGenerator>, 8> makeControllerLanes (juce::AudioProcessorValueTreeState&);
    std::array<vx::CCGenerator*, 8> lanePointers() const;

    void timerCallback (int timerID) override;
    void handleAsyncUpdate() override;
    void readTimeSignatureFromTree();
    void restoreSequence (vx::Sequence sequence);
    void makeCurrent (vx::LoopHandOver::PreparedLoop loop, bool addToHistory);
    void applyRestoredState (vx::StateExchange::State restored);
    void settleLoadedState();
    void applyPendingRestore();
    void refreshStateSnapshot();
    vx::UndoHistory::Hooks undoHooks();
    vx::UndoHistory::WholeState captureWholeState();
    void restoreWholeState (const vx::UndoHistory::WholeState&);

    /** Calls function (parameter, its PARAM child) for every parameter the state holds. */
    template <typename Function>
    void forEachParameterIn (juce::ValueTree& state, Function&& function);
    vx::VXPresetManager2::Notifications presetNotifications();

    /** The hosted instrument's play head: the position this processor completed for the block. */
    struct InstrumentPlayHead : juce::AudioPlayHead
    {
        explicit InstrumentPlayHead (const Vorlix3AudioProcessor& p) : owner (p) {}
        juce::Optional<PositionInfo> getPosition() const override { return owner.lastPosition; }
        const Vorlix3AudioProcessor& owner;
    };

    // Constructed first: the shared log and toast board outlive every member that reports to them.
    juce::SharedResourcePointer<vx::SharedLog> log;
    juce::SharedResourcePointer<vx::ToastBoard> toasts;

    vx::SettingsStore settings;
    juce::AudioProcessorValueTreeState parameters;
    juce::StringArray modeNames;
    juce::NormalisableRange<float> loopLengthRange;

    std::atomic<float>* thruValue = nullptr;
    std::atomic<float>* loopModeValue = nullptr;

    vx::NoteCreator noteCreator { parameters };
    std::array<std::unique_ptr<vx::CCGenerator>, 8> ccLanes = makeControllerLanes (parameters);
    vx::CCGenerator modLane { parameters, "mod" };
    vx::CCGenerator pitchLane { parameters, "pitch" };

    // The time signature of the tree for the audio and generation threads, and the host's as the
    // last block saw it (0 when the host gave none).
    std::atomic<int> numerator { 4 }, denominator { 4 };
    std::atomic<int> hostNumerator { 0 }, hostDenominator { 0 };

    vx::LoopGenerator loopGenerator { vx::LoopSettings { parameters.getRawParameterValue ("looplength"),
                                                         parameters.getRawParameterValue ("ccOnly"), &denominator },
                                      noteCreator, lanePointers(), modLane, pitchLane };
    vx::HostNotifier hostNotifier { parameters };

    vx::LoopPlayer loopPlayer { { parameters.getRawParameterValue ("looplength"), &numerator, &denominator } };
    vx::LivePlayer livePlayer { { &noteCreator,
                                  { ccLanes[0].get(), ccLanes[1].get(), ccLanes[2].get(), ccLanes[3].get(),
                                    ccLanes[4].get(), ccLanes[5].get(), ccLanes[6].get(), ccLanes[7].get(),
                                    &modLane, &pitchLane },
                                  parameters.getRawParameterValue ("looplength"),
                                  parameters.getRawParameterValue ("ccOnly") } };
    vx::SwingGenerator swing { parameters };

    // The hosted instrument comes before the preset manager, whose first load restores it.
    juce::AudioPluginFormatManager formatManager;
    juce::KnownPluginList knownPlugins;
    vx::HostedSynth hostedSynth { parameters, formatManager, knownPlugins };
    vx::PluginScanService pluginScan { knownPlugins, formatManager };
    std::atomic<float>* synthGain = parameters.getRawParameterValue ("synthgain");

    vx::VXPresetManager2 presetManager { parameters, presetNotifications() };
    vx::HostPrograms hostPrograms { presetManager };
    vx::UndoHistory undoHistory { parameters, undoHooks() };
    juce::MidiBuffer triggerThruCopy, processorEvents, combinedEvents, deferredInput, spareOutput;
    int midiCapacity = 0;
    const juce::uint8* outputStorage = nullptr;
    bool spareOutputIsLarge = false;
    vx::FlushNotes flushNotes;
    bool wasPlaying = false;

    vx::Sequence currentSequence;
    vx::SequenceHistory sequenceHistory;

    vx::LoopHandOver loopHandOver;

    vx::StateExchange stateExchange;
    // A restore on a host thread sets the parameters while the message thread may be replacing the
    // tree with an older one: each waits for the other, so the older values never land in between.
    juce::CriticalSection restoreLock;
    vx::HostPosition hostPosition;

    juce::AudioPlayHead::PositionInfo lastPosition;
    InstrumentPlayHead instrumentPlayHead { *this };
    std::atomic<float> barPhase { 0.0f };
    std::atomic<double> lastPpq { 0.0 };
    std::atomic<double> hostBpm { 0.0 };
    std::atomic<bool> hostPlaying { false };
    std::unique_ptr<vx::StandaloneTransport> ownTransport;
    std::atomic<int> currentMode { -1 };
    int lastThruState = -1;
    vx::HeldNotes heldThruNotes;
    vx::LearnControllerQueue queuedLearnControllers;

    std::atomic<bool> generateRequested { false };
    std::atomic<bool> generateWasOn { false };

    double sampleRate = 44100.0;
    int blockSize = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vorlix3AudioProcessor)
};
