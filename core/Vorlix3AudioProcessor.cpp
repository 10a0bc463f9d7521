#include "core/Vorlix3AudioProcessor.h"
#include "core/VXParameters.h"
#include "core/VXStateChunk.h"
#include "core/VXSystemInfo.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

namespace
{
constexpr const char* versionText = JucePlugin_VersionString;

bool isUsableTimeSignature (const juce::AudioPlayHead::TimeSignature& sig)
{
    return sig.numerator >= 1 && sig.numerator <= 1000 && sig.denominator >= 1 && sig.denominator <= 1000;
}
} // namespace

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

    thruValue = parameters.getRawParameterValue ("thru");
    loopModeValue = parameters.getRawParameterValue ("loopMode");

    auto& state = parameters.state;
    state.setProperty ("ppq", (double) ticksPerQuarter, nullptr);
    state.setProperty ("nume", 4, nullptr);
    state.setProperty ("deno", 4, nullptr);
    state.setProperty ("version", versionText, nullptr);
}

Vorlix3AudioProcessor::~Vorlix3AudioProcessor() = default;

const juce::String Vorlix3AudioProcessor::getName() const { return JucePlugin_Name; }
double Vorlix3AudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool Vorlix3AudioProcessor::acceptsMidi() const { return true; }
bool Vorlix3AudioProcessor::producesMidi() const { return true; }
bool Vorlix3AudioProcessor::hasEditor() const { return true; }
void Vorlix3AudioProcessor::releaseResources() {}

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
int Vorlix3AudioProcessor::getNumPrograms() { return 1; }
int Vorlix3AudioProcessor::getCurrentProgram() { return -1; }
void Vorlix3AudioProcessor::setCurrentProgram (int) {}
const juce::String Vorlix3AudioProcessor::getProgramName (int) { return "Preset Error"; }
void Vorlix3AudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void Vorlix3AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    parameters.state.setProperty ("ppq", (double) ticksPerQuarter, nullptr);

    if (auto xml = parameters.copyState().createXml())
    {
        xml->setAttribute ("preset.name", juce::String());
        xml->setAttribute ("version", versionText);
        vx::StateChunk::write (*xml, destData);
    }
}

void Vorlix3AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    lastStateRestoreTime = juce::Time::getMillisecondCounter();
    juce::Logger::writeToLog ("Host requested to restore the plugin state");

    auto xml = vx::StateChunk::read (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
    {
        juce::Logger::writeToLog ("Error loading plugin state!");
        return;
    }

    xml->removeAttribute ("preset.name");
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
    juce::Logger::writeToLog ("Plugin state restored");
}

//==============================================================================
void Vorlix3AudioProcessor::queueLearnController (int controllerNumber)
{
    queuedLearnControllers.push (controllerNumber);
}

void Vorlix3AudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    blockSize = maximumExpectedSamplesPerBlock;

    loopLengthChanged = true;
    currentMode = -1;
}

juce::AudioPlayHead::PositionInfo Vorlix3AudioProcessor::readPosition() const
{
    juce::AudioPlayHead::PositionInfo position;

    if (auto* hostPlayHead = getPlayHead())
        if (auto hostPosition = hostPlayHead->getPosition())
            position = *hostPosition;

    const auto bpm = position.getBpm();
    const auto ppq = position.getPpqPosition();
    const auto sig = position.getTimeSignature();

    const bool usable = bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0
                     && ppq.hasValue() && std::isfinite (*ppq)
                     && sig.hasValue() && isUsableTimeSignature (*sig);

    if (! usable)
        position.setIsPlaying (false);

    return position;
}

void Vorlix3AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Nothing is hosted yet to write audio, so the output is silence whatever came in.
    buffer.clear();

    const auto position = readPosition();
    lastPosition = position;

    const int thruSwitch = vx::roundParameter (thruValue->load (std::memory_order_relaxed));
    const int mode = vx::roundParameter (loopModeValue->load (std::memory_order_relaxed));

    // In Trigger mode incoming notes are the player's input, so they are never cleared here. The rule
    // looks at this block's mode: the previous block's would let notes through right after a mode
    // change, and their note-offs would then be cleared.
    if (thruSwitch == 0 && mode != modeTrigger)
        midi.clear();

    if (buffer.getNumSamples() <= 0)
    {
        // An empty block (some hosts send them to deliver parameter changes) moves no time: held thru
        // notes are still tracked, and everything that would add events waits for the next real block.
        if (thruSwitch != 0)
            trackThruNotes (midi);
        return;
    }

    if (thruSwitch != lastThruState && thruSwitch == 0)
        endThruNotes (midi);

    lastThruState = thruSwitch;

    if (thruSwitch != 0)
        trackThruNotes (midi);

    sendQueuedControllers (position.getIsPlaying(), midi);

    currentMode = mode;

    dispatch (mode, position);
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

void Vorlix3AudioProcessor::dispatch (int mode, const juce::AudioPlayHead::PositionInfo& position)
{
    if ((mode == modeFreestyle || mode == modeTrigger) && position.getIsPlaying())
    {
        const auto ppq = position.getPpqPosition().orFallback (0.0);
        barPhase = (float) (std::fmod (ppq, 4.0) * 0.25);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vorlix3AudioProcessor();
}
