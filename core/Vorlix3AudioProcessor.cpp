#include "core/Vorlix3AudioProcessor.h"
#include "core/VXParameters.h"
#include "core/VXStateChunk.h"
#include "core/VXSystemInfo.h"
#include "synth/VXKnownPlugins.h"
#include "platform/VXCrashHandler.h"
#include "presets/VXPresetFormat.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

namespace
{
constexpr const char* versionText = JucePlugin_VersionString;

constexpr int timeSignatureTimer = 0;
constexpr int controllerNumbers[8] = { 16, 17, 18, 19, 80, 81, 82, 83 };
const char* const listenedParameters[] = { "looplength", "generate" };

/** Puts first's events ahead of midi's at the same samples, through scratch (sized beforehand). */
void prepend (const juce::MidiBuffer& first, juce::MidiBuffer& midi, juce::MidiBuffer& scratch)
{
    scratch.clear();
    scratch.addEvents (first, 0, -1, 0);
    scratch.addEvents (midi, 0, -1, 0);
    midi.clear();
    midi.addEvents (scratch, 0, -1, 0);
}

bool isUsableTimeSignature (const juce::AudioPlayHead::TimeSignature& sig)
{
    return sig.numerator >= 1 && sig.numerator <= 1000 && sig.denominator >= 1 && sig.denominator <= 1000;
}
} // namespace

std::array<std::unique_ptr<vx::CCGenerator>, 8> Vorlix3AudioProcessor::makeControllerLanes (juce::AudioProcessorValueTreeState& state)
{
    std::array<std::unique_ptr<vx::CCGenerator>, 8> lanes;
    for (size_t i = 0; i < 8; ++i)
        lanes[i] = std::make_unique<vx::CCGenerator> (state, "cc." + juce::String ((int) i + 1));
    return lanes;
}

std::array<vx::CCGenerator*, 8> Vorlix3AudioProcessor::lanePointers() const
{
    std::array<vx::CCGenerator*, 8> pointers {};
    for (size_t i = 0; i < 8; ++i)
        pointers[i] = ccLanes[i].get();
    return pointers;
}

vx::CCGenerator& Vorlix3AudioProcessor::getLane (int index) noexcept
{
    if (index == 8)
        return modLane;
    if (index == 9)
        return pitchLane;
    return *ccLanes[(size_t) juce::jlimit (0, 7, index)];
}

Vorlix3AudioProcessor::Vorlix3AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, vx::Parameters::stateType, vx::Parameters::createLayout()),
      modeNames (vx::Parameters::modeNames()),
      loopLengthRange (vx::Parameters::loopLengthRange())
{
    log->instanceStarted (log.getReferenceCount() == 1);
    juce::Logger::writeToLog (vx::systemLine (wrapperType));
    vx::Random::seedFromClock();
    settings.getUserSettings();

    thruValue = parameters.getRawParameterValue ("thru");
    loopModeValue = parameters.getRawParameterValue ("loopMode");

    loopGenerator.setListener (this);

    vx::KnownPlugins::restore (knownPlugins, settings);
    knownPlugins.addChangeListener (this);
    hostedSynth.getSlot().setPlayHead (&instrumentPlayHead);
    hostedSynth.onInstrumentChanged = [this]
    {
        stateExchange.markChanged();
        triggerAsyncUpdate();
    };

    auto& state = parameters.state;
    state.addListener (this);
    for (auto* id : listenedParameters)
        parameters.addParameterListener (id, this);

    state.setProperty ("ppq", (double) ticksPerQuarter, nullptr);
    state.setProperty ("nume", 4, nullptr);
    state.setProperty ("deno", 4, nullptr);
    state.setProperty ("version", versionText, nullptr);

    for (size_t i = 0; i < 8; ++i)
    {
        ccLanes[i]->setControllerNumber (controllerNumbers[i]);
        ccLanes[i]->initialise();
    }

    modLane.setControllerNumber (1);
    pitchLane.setKind (vx::CCGenerator::pitchBendLane);
    modLane.initialise();
    pitchLane.initialise();
    noteCreator.initialise();

    // A loop comes back as the current sequence, not only as text.
    undoHistory.setPropertyApplier ("midiClip", [this] (const juce::var* text)
    {
        setCurrentSequence (text != nullptr ? vx::textToSequence (text->toString()) : vx::Sequence(), false);
    });

    presetManager.onStoreState = [this] { storeSynthState(); };
    presetManager.onStateLoaded = [this] { settleLoadedState(); };
    presetManager.load (presetManager.find ("Init").index);
    presetManager.addChangeListener (this);

    startTimer (timeSignatureTimer, 100);

    // A Standalone app has no host: it plays to a transport of its own.
    if (wrapperType == wrapperType_Standalone)
    {
        ownTransport = std::make_unique<vx::StandaloneTransport>();
        setPlayHead (ownTransport.get());
    }

    releaseMessageThread();
}

Vorlix3AudioProcessor::~Vorlix3AudioProcessor()
{
    // The generation thread ends first (it never waits for the message thread); once its listener
    // is gone no finished loop can reach this processor.
    loopGenerator.setListener (nullptr);
    loopGenerator.shutdown();

    // A scan ends after the file in hand; its thread adds to the known list until then.
    pluginScan.stop (-1);

    // From here to the end of the last base, the message thread runs no callback of this instance.
    holdMessageThread();

    presetManager.removeChangeListener (this);
    knownPlugins.removeChangeListener (this);
    cancelPendingUpdate();
    stopTimer (timeSignatureTimer);

    for (auto* id : listenedParameters)
        parameters.removeParameterListener (id, this);

    parameters.state.removeListener (this);
    hostedSynth.getSlot().unload();
}

bool Vorlix3AudioProcessor::startPluginScan()
{
    getFormatManager();
    const auto folder = settings.pluginLocation();
    return pluginScan.start (folder == vx::SettingsStore::noPluginLocation ? juce::String() : folder);
}

const juce::String Vorlix3AudioProcessor::getName() const { return JucePlugin_Name; }
double Vorlix3AudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool Vorlix3AudioProcessor::acceptsMidi() const { return true; }
bool Vorlix3AudioProcessor::producesMidi() const { return true; }
bool Vorlix3AudioProcessor::hasEditor() const { return true; }
void Vorlix3AudioProcessor::releaseResources()
{
    hostedSynth.getSlot().release();

    if (ownTransport != nullptr)
        ownTransport->setAudioRunning (false);
}

juce::AudioProcessorEditor* Vorlix3AudioProcessor::createEditor()
{
    return new Vorlix3AudioProcessorEditor (*this, parameters);
}

bool Vorlix3AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The output must be stereo; the input may be stereo or absent (some hosts give instruments none).
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::stereo() || input.isDisabled());
}

//==============================================================================
int Vorlix3AudioProcessor::getNumPrograms() { return hostPrograms.getNumPrograms(); }
int Vorlix3AudioProcessor::getCurrentProgram() { return hostPrograms.getCurrentProgram(); }
void Vorlix3AudioProcessor::setCurrentProgram (int index) { hostPrograms.setCurrentProgram (index); }
const juce::String Vorlix3AudioProcessor::getProgramName (int index) { return hostPrograms.getProgramName (index); }
void Vorlix3AudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void Vorlix3AudioProcessor::storeSynthState()
{
    hostedSynth.store (parameters.state);
    parameters.state.setProperty ("ppq", (double) ticksPerQuarter, nullptr);
}

vx::VXPresetManager2::Notifications Vorlix3AudioProcessor::presetNotifications()
{
    return { [this] (const juce::String& text) { toasts->showError (text); },
             [this] (const juce::String& text) { toasts->showInfo (text); } };
}

void Vorlix3AudioProcessor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A scan added to the known list (any instance's scan reaches the others through the settings).
    if (source == &knownPlugins)
    {
        vx::KnownPlugins::filterAndSave (knownPlugins, settings);
        return;
    }

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void Vorlix3AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree tree;
    juce::String presetName;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyPendingRestore();
        noteCreator.flushPendingChordEdits();
        storeSynthState();
        tree = parameters.copyState();
        presetName = presetManager.current().name;
    }
    else
    {
        // The tree is the message thread's, which may be writing it now. Parameter values are
        // read where they live, so automation just before the save is in it.
        auto saved = stateExchange.stateToSave();
        tree = saved.tree;
        presetName = saved.presetName;

        if (! saved.isPendingRestore)
        {
            forEachParameterIn (tree, [] (juce::RangedAudioParameter& parameter, juce::ValueTree& child)
                                { child.setProperty ("value", parameter.convertFrom0to1 (parameter.getValue()), nullptr); });

            noteCreator.addPendingChordEditsTo (tree);
        }
    }

    if (auto xml = tree.createXml())
    {
        xml->setAttribute ("preset.name", presetName);
        xml->setAttribute ("version", versionText);

        if (ownTransport != nullptr)
            ownTransport->storeIn (*xml);

        vx::StateChunk::write (*xml, destData);
    }
}

template <typename Function>
void Vorlix3AudioProcessor::forEachParameterIn (juce::ValueTree& state, Function&& function)
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto child = state.getChildWithProperty ("id", ranged->getParameterID()); child.isValid())
                function (*ranged, child);
}

void Vorlix3AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    hostPrograms.stateRestoreStarted();
    juce::Logger::writeToLog ("Host requested to restore the plugin state");

    auto xml = vx::StateChunk::read (data, sizeInBytes);

    // The type is the constant one: the live tree is the message thread's.
    if (xml == nullptr || ! xml->hasTagName (vx::Parameters::stateType))
    {
        juce::Logger::writeToLog ("Error loading plugin state!");
        return;
    }

    vx::StateExchange::State restored;
    restored.presetName = xml->getStringAttribute ("preset.name");
    xml->removeAttribute ("preset.name");

    // The app's own transport comes back with the state; it is never part of the tree.
    if (ownTransport != nullptr)
        ownTransport->restoreFrom (*xml);

    vx::StandaloneTransport::removeFrom (*xml);
    restored.tree = vx::PresetFormat::toState (*xml, parameters);

    // Loops still being made were built from the settings this state replaces.
    loopHandOver.startNewEpoch();

    const juce::ScopedLock restoring (restoreLock);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyPendingRestore();
        applyRestoredState (std::move (restored));
        return;
    }

    // Parsed here; the tree is replaced on the message thread, which owns it. The parameters take
    // their values now, as hosts read them right after the restore (JUCE's VST3 wrapper copies them
    // to its controller); the replacement then finds them in place.
    {
        const auto pullsHeld = noteCreator.holdLegatoPullsForRestore();
        forEachParameterIn (restored.tree, [] (juce::RangedAudioParameter& parameter, juce::ValueTree& child)
        {
            if (const auto value = (float) child.getProperty ("value"); parameter.convertFrom0to1 (parameter.getValue()) != value)
                parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        });
    }

    stateExchange.postRestore (std::move (restored));
    triggerAsyncUpdate();
}

void Vorlix3AudioProcessor::applyPendingRestore()
{
    const juce::ScopedLock restoring (restoreLock);
    if (auto restored = stateExchange.nextRestore())
    {
        // The parameters took the restored values on the host's thread; automation that arrived
        // since is newer than the restore and stays.
        forEachParameterIn (restored->tree, [] (juce::RangedAudioParameter& parameter, juce::ValueTree& child)
        {
            if (const auto value = parameter.convertFrom0to1 (parameter.getValue()); (float) child.getProperty ("value") != value)
                child.setProperty ("value", value, nullptr);
        });

        applyRestoredState (std::move (*restored));
    }
}

void Vorlix3AudioProcessor::applyRestoredState (vx::StateExchange::State restored)
{
    presetManager.select (restored.presetName);
    parameters.replaceState (restored.tree);
    settleLoadedState();
    juce::Logger::writeToLog ("Plugin state restored");
    refreshStateSnapshot();
}

void Vorlix3AudioProcessor::settleLoadedState()
{
    // Settled once the whole tree is in place, outside every parameter's notification.
    noteCreator.applyPendingLegatoPulls();
}

vx::UndoHistory::Hooks Vorlix3AudioProcessor::undoHooks()
{
    return { [this]
             {
                 noteCreator.applyPendingLegatoPulls();
                 noteCreator.flushPendingChordEdits();
             },
             [this] { return captureWholeState(); },
             [this] (const vx::UndoHistory::WholeState& state) { restoreWholeState (state); },
             &restoreLock };
}

vx::UndoHistory::WholeState Vorlix3AudioProcessor::captureWholeState()
{
    // As a save holds it, with the instrument's state as it is now; the tree itself is not written.
    auto copy = parameters.copyState();
    copy.setProperty ("ppq", (double) ticksPerQuarter, nullptr);
    hostedSynth.storeFreshInCopy (copy);
    return { copy, presetManager.current().file };
}

void Vorlix3AudioProcessor::restoreWholeState (const vx::UndoHistory::WholeState& state)
{
    // As a preset load: every cache, the sequence and the instrument with its state come back.
    const juce::ScopedLock restoring (restoreLock);
    parameters.replaceState (state.tree.createCopy());
    settleLoadedState();
    presetManager.makeCurrent (state.presetFile);
}

void Vorlix3AudioProcessor::refreshStateSnapshot()
{
    // What storeSynthState would add goes into the copy: refreshing never writes the tree.
    auto copy = parameters.copyState();
    copy.setProperty ("ppq", (double) ticksPerQuarter, nullptr);
    hostedSynth.storeInCopy (copy);
    stateExchange.refresh (copy, presetManager.current().name);
}

//==============================================================================
void Vorlix3AudioProcessor::setCurrentSequence (const vx::Sequence& sequence, bool addToHistory)
{
    loopHandOver.startNewEpoch();
    makeCurrent (vx::LoopHandOver::prepare (vx::copySequence (sequence), addToHistory), addToHistory);
}

void Vorlix3AudioProcessor::makeCurrent (vx::LoopHandOver::PreparedLoop loop, bool addToHistory)
{
    generateRequested = false;
    currentSequence.swapWith (loop.sequence);
    parameters.state.setProperty ("midiClip", loop.text, nullptr);
    loop.playerLoop = loopPlayer.install (std::move (loop.playerLoop));
    loopLengthChanged = true;

    if (addToHistory)
    {
        // Loops that fall out of the history may be large: the generation thread frees them.
        for (auto& dropped : sequenceHistory.add (std::move (loop.historyCopy)))
        {
            vx::LoopHandOver::PreparedLoop old;
            old.sequence.swapWith (dropped);
            loopHandOver.retire (std::move (old));
        }
    }

    // loop now holds what was current before.
    loop.text = {};
    loopHandOver.retire (std::move (loop));
}

vx::Sequence Vorlix3AudioProcessor::getLoopAsPlayed() const
{
    const auto loopTicks = vx::LoopPlayer::loopTicksFor (getTimeSignature().denominator,
                                                         parameters.getRawParameterValue ("looplength")->load());
    return vx::loopAsPlayed (currentSequence, loopTicks);
}

vx::MidiFiles::Timing Vorlix3AudioProcessor::getFileTiming() const
{
    auto bpm = hostBpm.load (std::memory_order_relaxed);
    if (bpm <= 0.0 && ownTransport != nullptr)
        bpm = ownTransport->getTempo();

    const auto signature = getTimeSignature();
    return { bpm > 0.0 ? bpm : 120.0, signature.numerator, signature.denominator };
}

void Vorlix3AudioProcessor::showHistoryEntry (int index)
{
    const vx::UndoHistory::Unrecorded browsing (undoHistory);

    if (sequenceHistory.empty())
    {
        setCurrentSequence ({}, false);
        return;
    }

    setCurrentSequence (sequenceHistory[(size_t) sequenceHistory.setIndex (index)], false);
}

void Vorlix3AudioProcessor::generatorIdle()
{
    loopHandOver.freeRetired();
}

void Vorlix3AudioProcessor::loopStarting()
{
    vx::CrashHandler::useAlternateStackOnThisThread();
    loopHandOver.runStarting();
}

void Vorlix3AudioProcessor::loopGenerated (vx::Sequence sequence)
{
    // Generation thread: the loop is made ready here; the state tree is written on the message thread.
    if (loopHandOver.offer (std::move (sequence)))
        triggerAsyncUpdate();
}

void Vorlix3AudioProcessor::handleAsyncUpdate()
{
    applyPendingRestore();

    {
        // Generated loops are browsed with their own history, not undone.
        const vx::UndoHistory::Unrecorded generated (undoHistory);
        for (auto& loop : loopHandOver.takeWaiting())
            makeCurrent (std::move (loop), true);
    }

    if (stateExchange.needsRefresh())
        refreshStateSnapshot();
}

void Vorlix3AudioProcessor::restoreSequence (vx::Sequence sequence)
{
    sequenceHistory.clear();
    makeCurrent (vx::LoopHandOver::prepare (std::move (sequence), true), true);
}

void Vorlix3AudioProcessor::parameterChanged (const juce::String& id, float)
{
    if (id == "generate")
    {
        // The parameter's own value, not the one passed along: hosts may deliver changes late.
        const bool on = parameters.getRawParameterValue ("generate")->load() != 0.0f;

        if (on && ! generateWasOn.exchange (on))
        {
            generateRequested = true;
            loopGenerator.requestLoop();
        }

        generateWasOn = on;
    }
    else if (id == "looplength")
    {
        loopLengthChanged = true;
    }
}

void Vorlix3AudioProcessor::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    stateExchange.markChanged();
    triggerAsyncUpdate();
}

void Vorlix3AudioProcessor::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    stateExchange.markChanged();
    triggerAsyncUpdate();
}

void Vorlix3AudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    stateExchange.markChanged();
    triggerAsyncUpdate();

    if (tree != parameters.state)
        return;

    if (property == juce::Identifier ("nume") || property == juce::Identifier ("deno"))
        readTimeSignatureFromTree();

    hostedSynth.getMacros().propertyChanged (tree, property);
}

void Vorlix3AudioProcessor::readTimeSignatureFromTree()
{
    const auto& state = parameters.state;
    numerator = vx::TimeSignature::sanitise ((int) state.getProperty ("nume", 4));
    denominator = vx::TimeSignature::sanitise ((int) state.getProperty ("deno", 4));
}

void Vorlix3AudioProcessor::valueTreeRedirected (juce::ValueTree& tree)
{
    // Message thread, or the thread that constructs the processor (nobody else holds it yet).
    if (tree != parameters.state)
        return;

    // Loops begun before were built from the settings this state replaces.
    loopHandOver.startNewEpoch();
    stateExchange.markChanged();
    triggerAsyncUpdate();

    // Every cache that follows a tree property reads it again.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        tree.sendPropertyChangeMessage (tree.getPropertyName (i));

    readTimeSignatureFromTree();

    if (tree.hasProperty ("midiClip"))
        restoreSequence (vx::textToSequence (tree["midiClip"].toString()));

    hostedSynth.restore (tree);
}

void Vorlix3AudioProcessor::timerCallback (int timerID)
{
    if (timerID == timeSignatureTimer)
        followHostTimeSignature();
}

void Vorlix3AudioProcessor::followHostTimeSignature()
{
    const auto d = vx::TimeSignature::sanitise (hostDenominator.load());
    const auto n = vx::TimeSignature::sanitise (hostNumerator.load());
    auto& state = parameters.state;

    if ((float) (double) state.getProperty ("deno", 0) != (float) d)
        state.setProperty ("deno", d, nullptr);

    if ((float) (double) state.getProperty ("nume", 0) != (float) n)
        state.setProperty ("nume", n, nullptr);
}

bool Vorlix3AudioProcessor::queueLearnController (int controllerNumber)
{
    // The audio thread empties the queue only while the host is stopped; a request that finds it
    // full is dropped rather than waited for.
    if (queuedLearnControllers.push (controllerNumber))
        return true;

    juce::Logger::writeToLog ("ERROR: Couldn't queue controller " + juce::String (controllerNumber)
                              + " for MIDI learn: the queue is full or the number is not a controller");
    return false;
}

void Vorlix3AudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    blockSize = maximumExpectedSamplesPerBlock;

    if (ownTransport != nullptr)
    {
        setPlayHead (ownTransport.get());
        ownTransport->setAudioRunning (true);
    }

    // Everything the audio thread fills is sized here: room for ten controller lanes moving at every
    // tick of a block at a fast tempo, and never less than a few thousand events.
    midiCapacity = juce::jlimit (1 << 13, 1 << 20, juce::jmax (1, blockSize) * 40);
    loopPlayer.setSampleRate (sampleRate);
    loopPlayer.restart();
    livePlayer.setSampleRate (sampleRate);
    livePlayer.prepare (midiCapacity);
    // Swing holds what arrives over a swing period, whatever the block size: thousands of events.
    swing.prepare (sampleRate, juce::jmax (midiCapacity, 1 << 15));
    hostPosition.setSampleRate (sampleRate);
    hostPosition.reset();
    hostedSynth.getSlot().prepare (sampleRate, blockSize, midiCapacity);

    for (auto* buffer : { &triggerThruCopy, &processorEvents, &combinedEvents, &deferredInput, &spareOutput })
        buffer->ensureSize ((size_t) midiCapacity);

    spareOutputIsLarge = true;

    wasPlaying = false;

    loopLengthChanged = true;
    currentMode = -1;
}

juce::AudioPlayHead::PositionInfo Vorlix3AudioProcessor::readPosition (int numSamples)
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        hostPosition.reset();

    auto position = hostPosition.update (hostPlayHead != nullptr ? hostPlayHead->getPosition()
                                                                 : juce::Optional<juce::AudioPlayHead::PositionInfo>(),
                                         numSamples);

    const auto bpm = position.getBpm();
    const auto ppq = position.getPpqPosition();
    const auto sig = position.getTimeSignature();

    // A host that gives no time signature plays in the one of the state tree.
    const bool usable = bpm.hasValue() && std::isfinite (*bpm) && *bpm >= 1.0
                     && ppq.hasValue() && std::isfinite (*ppq)
                     && (! sig.hasValue() || isUsableTimeSignature (*sig));

    if (! usable)
        position.setIsPlaying (false);

    return position;
}

void Vorlix3AudioProcessor::ensureOutputRoom (juce::MidiBuffer& midi)
{
    // Hosts keep the buffer they hand over from block to block: once it holds the processor's
    // storage it keeps that room, and the host's own (perhaps small) storage waits here until the
    // next prepareToPlay makes it large too.
    if (midi.data.begin() == outputStorage && outputStorage != nullptr)
        return;

    if (! spareOutputIsLarge || midi.data.size() > midiCapacity)
        return;

    spareOutput.clear();
    spareOutput.addEvents (midi, 0, -1, 0);
    midi.swapWith (spareOutput);
    outputStorage = midi.data.begin();
    spareOutputIsLarge = false;
}

void Vorlix3AudioProcessor::deferInput (const juce::MidiBuffer& midi)
{
    // An empty block moves no time: its events reach the players at the start of the next block.
    for (const auto metadata : midi)
        if (deferredInput.data.size() + metadata.numBytes + 8 <= midiCapacity)
            deferredInput.addEvent (metadata.data, metadata.numBytes, 0);
}

void Vorlix3AudioProcessor::takeDeferredInput (juce::MidiBuffer& midi)
{
    if (deferredInput.isEmpty())
        return;

    prepend (deferredInput, midi, combinedEvents);
    deferredInput.clear();
}

void Vorlix3AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    ensureOutputRoom (midi);

    if (numSamples <= 0)
    {
        // Some hosts send empty blocks to deliver parameter changes, with MIDI. They move no time
        // and run no player: their events wait for the next block, where a key released here
        // still ends the note it started.
        deferInput (midi);
        midi.clear();
        return;
    }

    takeDeferredInput (midi);

    const auto position = readPosition (numSamples);
    lastPosition = position;
    hostBpm.store (position.getBpm().orFallback (0.0), std::memory_order_relaxed);
    hostPlaying.store (position.getIsPlaying(), std::memory_order_relaxed);

    // The follower keeps the last time signature the host gave when a block brings none.
    if (const auto hostSignature = position.getTimeSignature())
    {
        hostNumerator.store (hostSignature->numerator, std::memory_order_relaxed);
        hostDenominator.store (hostSignature->denominator, std::memory_order_relaxed);
    }

    const int thruSwitch = vx::roundParameter (thruValue->load (std::memory_order_relaxed));
    const int mode = vx::roundParameter (loopModeValue->load (std::memory_order_relaxed));

    // In Trigger mode incoming notes are the player's input, so they are never cleared here. The rule
    // looks at this block's mode: the previous block's would let notes through right after a mode
    // change, and their note-offs would then be cleared.
    if (thruSwitch == 0 && mode != modeTrigger)
        midi.clear();

    // What the processor itself sends (thru note-offs, learn controllers, the flush) is kept apart
    // from the incoming events, which the Trigger player consumes, and goes out ahead of the
    // players' events at the same sample.
    processorEvents.clear();

    if (thruSwitch != lastThruState && thruSwitch == 0)
        endThruNotes (processorEvents);

    lastThruState = thruSwitch;

    if (thruSwitch != 0)
        trackThruNotes (midi);

    const bool playing = position.getIsPlaying();
    sendQueuedControllers (playing, processorEvents);

    const auto previousMode = currentMode.exchange (mode);

    if (mode != previousMode || ! playing)
        flushSoundingNotes (processorEvents, mode != previousMode || wasPlaying);

    wasPlaying = playing;

    if (mode == modeTrigger)
    {
        dispatch (mode, thruSwitch, numSamples, position, midi);
        prependProcessorEvents (midi);
    }
    else
    {
        prependProcessorEvents (midi);
        dispatch (mode, thruSwitch, numSamples, position, midi);
    }

    swing.process (midi, numSamples, position);

    // Without a ready instrument the host's buffer stays as the host passed it.
    hostedSynth.getSlot().process (buffer, midi, synthGain->load (std::memory_order_relaxed));

    lastPpq.store (position.getPpqPosition().orFallback (0.0), std::memory_order_relaxed);

    if (ownTransport != nullptr)
        ownTransport->advance (numSamples, sampleRate, position);
}

void Vorlix3AudioProcessor::prependProcessorEvents (juce::MidiBuffer& midi)
{
    if (processorEvents.isEmpty())
        return;

    prepend (processorEvents, midi, combinedEvents);
}

void Vorlix3AudioProcessor::flushSoundingNotes (juce::MidiBuffer& midi, bool endsSwing)
{
    flushNotes.clear();
    const auto collect = [this] (int note)
    {
        if (! flushNotes.contains (note))
            flushNotes.add (note);
    };

    livePlayer.takeSoundingNotes (collect);
    loopPlayer.takeSoundingNotes (collect);

    // Only when playing stops or the mode changes: thru notes delayed while stopped are kept.
    if (endsSwing)
        swing.flush (midi);

    for (int i = 0; i < flushNotes.size(); ++i)
        midi.addEvent (juce::MidiMessage::noteOff (1, flushNotes[i], (juce::uint8) 0), 0);

    livePlayer.reset();
}

void Vorlix3AudioProcessor::trackThruNotes (const juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();

        if (message.isNoteOn())
            heldThruNotes.noteOn (message.getChannel(), message.getNoteNumber());
        else if (message.isNoteOff())
            heldThruNotes.noteOff (message.getChannel(), message.getNoteNumber());
    }
}

void Vorlix3AudioProcessor::endThruNotes (juce::MidiBuffer& midi)
{
    // Each note ends on the channel it came in on.
    heldThruNotes.forEach ([&midi] (vx::HeldNotes::Note held)
                           { midi.addEvent (juce::MidiMessage::noteOff (held.channel, held.note, (juce::uint8) 0), 0); });
    heldThruNotes.clear();
}

void Vorlix3AudioProcessor::sendQueuedControllers (bool isPlaying, juce::MidiBuffer& midi)
{
    if (isPlaying)
        return;

    queuedLearnControllers.drain ([&midi] (int number)
                                  { midi.addEvent (juce::MidiMessage::controllerEvent (1, number, 10), 0); });
}

void Vorlix3AudioProcessor::updateBarPhase (const juce::AudioPlayHead::PositionInfo& position)
{
    const auto ppq = position.getPpqPosition().orFallback (0.0);
    barPhase = (float) (std::fmod (ppq, 4.0) * 0.25);
}

void Vorlix3AudioProcessor::dispatch (int mode, int thruSwitch, int numSamples,
                                      const juce::AudioPlayHead::PositionInfo& position, juce::MidiBuffer& midi)
{
    const bool playing = position.getIsPlaying();

    switch (mode)
    {
        case modeLoop:
            // Notes the player ended at a jump, a new loop or a shorter loop must not be overtaken
            // by a note-on still delayed in the swing.
            if (loopPlayer.process (midi, numSamples, position))
            {
                const auto& ended = loopPlayer.getNotesEndedByLastBlock();
                swing.flushWhere (midi, [&ended] (int channel, int note) { return channel == 1 && ended.contains (note); });
            }
            break;

        case modeFreestyle:
            if (playing)
            {
                updateBarPhase (position);
                livePlayer.freestyleStep (midi, numSamples, position);
            }
            break;

        case modeTrigger:
            if (! playing)
            {
                // Nothing consumes the incoming notes: with thru off they stop here.
                if (thruSwitch == 0)
                    midi.clear();
                break;
            }

            if (thruSwitch != 0)
            {
                triggerThruCopy.clear();
                triggerThruCopy.addEvents (midi, 0, -1, 0);
            }

            updateBarPhase (position);
            livePlayer.triggerStep (midi, position);

            if (thruSwitch != 0)
                midi.addEvents (triggerThruCopy, 0, -1, 0);
            break;

        case modeOff:
        default:
            break;
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vorlix3AudioProcessor();
}
