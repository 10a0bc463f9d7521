/*
 * A format and instrument inside the test process: the format turns a fixed list of identifiers
 * into descriptions and instances, and the instrument plays a decaying sine from its note-ons,
 * saves parameters with an opaque payload, and keeps counters and hooks tests read.
 */
#include "host/VXTestInstrument.h"

namespace vx::test
{
namespace
{
// The known identifiers; lookups, search paths and addAllTo go by this list.
const char* const identifiers[] = { "instrument", "second", "effect", "error" };

// Holds a normalised value atomically; index 0 has the id p0 and the name Param 1.
class TestParameter : public juce::HostedAudioProcessorParameter
{
public:
    explicit TestParameter (int i) : index (i) {}

    juce::String getParameterID() const override { return "p" + juce::String (index); }
    float getValue() const override { return value.load(); }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int) const override { return "Param " + juce::String (index + 1); }
    juce::String getLabel() const override { return {}; }
    // Parses the text as a plain float, with no mapping into a range.
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

private:
    int index;
    std::atomic<float> value { 0.5f };
};

/** A plain panel that notes whether its instance was still there when it went. */
class TestInstrumentEditor : public juce::AudioProcessorEditor
{
public:
    explicit TestInstrumentEditor (TestInstrument& p) : AudioProcessorEditor (p), instrument (p) { setSize (240, 120); }

    ~TestInstrumentEditor() override
    {
        // Counts only editors destroyed while the instrument's destructor had not yet cleared
        // alive.
        if (instrument.isAlive())
            ++TestInstrument::editorsClosedInTime;
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

private:
    TestInstrument& instrument;
};
} // namespace

TestInstrument::TestInstrument (const juce::PluginDescription& d)
    : AudioPluginInstance (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      description (d)
{
    for (int i = 0; i < numParameters; ++i)
        addHostedParameter (std::make_unique<TestParameter> (i));
    ++liveInstances;
}

// Counts deletion with an editor open; clearing alive makes any editor destroyed later miss the
// in-time count.
TestInstrument::~TestInstrument()
{
    if (getActiveEditor() != nullptr)
        ++deletedWithEditor;
    alive = false;
    --liveInstances;
}

juce::AudioProcessorEditor* TestInstrument::createEditor()
{
    return new TestInstrumentEditor (*this);
}

void TestInstrument::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The hook runs before any field changes, so it sees the previous prepare's values.
    if (prepareHook != nullptr)
        prepareHook();

    rate = sampleRate;
    preparedRate = sampleRate;
    preparedBlockSize = maximumBlockSize;
    ++prepareCount;
    amplitude = 0.0;
    // At 48000 Hz, 24000 samples of decay multiply the amplitude by 0.001.
    decay = std::pow (0.001, 1.0 / (0.5 * sampleRate)); // -60 dB in half a second
}

void TestInstrument::releaseResources()
{
    preparedRate = 0.0;
    preparedBlockSize = 0;
}

void TestInstrument::moveParameterInNextBlock (int index, float value)
{
    // Value first, index second: processBlock claims the index and then reads the value, so it
    // finds the value already written.
    pendingMoveValue = value;
    pendingMoveIndex = index;
}

void TestInstrument::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (processHook != nullptr)
        processHook (true);

    ++blocksProcessed;

    // Exchanging with -1 applies a queued move once; an index outside the parameter range is
    // dropped.
    if (const auto index = pendingMoveIndex.exchange (-1); juce::isPositiveAndBelow (index, numParameters))
        getParameters()[index]->setValueNotifyingHost (pendingMoveValue.load());

    auto it = midi.begin();
    // Parameter 3's normalised value, doubled below, so the default 0.5 plays at the note's own
    // amplitude.
    const auto level = getParameters()[3]->getValue();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Takes every event at or before this sample; only note-ons matter, retuning the tone and
        // restarting its amplitude, and note-offs leave it to decay.
        for (; it != midi.end() && (*it).samplePosition <= i; ++it)
        {
            const auto message = (*it).getMessage();
            if (message.isNoteOn())
            {
                ++notesReceived;
                // Phase step in radians: note 69 at 440 Hz and 48000 Hz is about 0.0576.
                increment = juce::MathConstants<double>::twoPi * juce::MidiMessage::getMidiNoteInHertz (message.getNoteNumber()) / rate;
                amplitude = 0.5 * message.getFloatVelocity();
            }
        }

        const auto sample = (float) (std::sin (phase) * amplitude * level * 2.0);
        phase = std::fmod (phase + increment, juce::MathConstants<double>::twoPi);
        amplitude *= decay;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample (channel, i, sample);
    }

    if (processHook != nullptr)
        processHook (false);
}

// Writes the tag string, one float per parameter in order, then the payload's size and bytes;
// setStateInformation reads them back in that order.
void TestInstrument::getStateInformation (juce::MemoryBlock& block)
{
    juce::MemoryOutputStream out (block, false);
    out.writeString ("VX3TEST");
    for (auto* parameter : getParameters())
        out.writeFloat (parameter->getValue());
    out.writeInt ((int) payload.getSize());
    out.write (payload.getData(), payload.getSize());
}

void TestInstrument::setStateInformation (const void* data, int size)
{
    // Counted before the tag check, so rejected data counts too.
    ++setStateCount;
    juce::MemoryInputStream in (data, (size_t) juce::jmax (0, size), false);
    if (in.readString() != "VX3TEST")
        return;

    for (auto* parameter : getParameters())
    {
        // reportsRestoredParameters decides whether restored values reach host listeners or are
        // set silently.
        if (const auto value = in.readFloat(); reportsRestoredParameters)
            parameter->setValueNotifyingHost (value);
        else
            parameter->setValue (value);
    }

    const auto payloadSize = in.readInt();
    payload.reset();
    // The payload stays empty when its size is not positive or exceeds the bytes left.
    if (payloadSize > 0 && payloadSize <= in.getNumBytesRemaining())
        in.readIntoMemoryBlock (payload, payloadSize);
}

//==============================================================================
juce::PluginDescription TestInstrumentFormat::describe (const juce::String& identifier)
{
    // Unknown identifiers still get a description with the default name, as an instrument.
    juce::PluginDescription d;
    d.pluginFormatName = formatName;
    d.fileOrIdentifier = identifier;
    d.name = identifier == "second" ? "VX Test Instrument 2"
           : identifier == "effect" ? "VX Test Effect"
           : identifier == "error"  ? "VX Test Broken"
                                    : "VX Test Instrument";
    d.descriptiveName = d.name;
    d.manufacturerName = "Vorlix tests";
    d.category = identifier == "effect" ? "Fx" : "Synth";
    d.version = "1.0";
    d.isInstrument = identifier != "effect";
    d.numInputChannels = 0;
    d.numOutputChannels = 2;
    d.uniqueId = d.deprecatedUid = identifier.hashCode();
    return d;
}

void TestInstrumentFormat::addAllTo (juce::KnownPluginList& list)
{
    for (auto* identifier : identifiers)
        if (juce::String (identifier) != "effect")
            list.addType (describe (identifier));
}

void TestInstrumentFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& id)
{
    if (fileMightContainThisPluginType (id))
        results.add (new juce::PluginDescription (describe (id)));
}

bool TestInstrumentFormat::fileMightContainThisPluginType (const juce::String& id)
{
    for (auto* identifier : identifiers)
        if (id == identifier)
            return true;
    return false;
}

juce::String TestInstrumentFormat::getNameOfPluginFromIdentifier (const juce::String& id)
{
    return describe (id).name;
}

juce::StringArray TestInstrumentFormat::searchPathsForPlugins (const juce::FileSearchPath&, bool, bool)
{
    return juce::StringArray (identifiers);
}

void TestInstrumentFormat::createPluginInstance (const juce::PluginDescription& d, double sampleRate, int blockSize,
                                                 PluginCreationCallback callback)
{
    // Unknown identifiers get no instance, only a message.
    if (! fileMightContainThisPluginType (d.fileOrIdentifier))
    {
        callback (nullptr, "no test plug-in is called " + d.fileOrIdentifier);
        return;
    }

    auto instance = std::make_unique<TestInstrument> (describe (d.fileOrIdentifier));
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    lastCreated = instance.get();
    // error yields a working instance along with an error message; lastCreated keeps a plain
    // pointer to whatever was handed over.
    callback (std::move (instance), d.fileOrIdentifier == "error" ? "the test instrument failed to start" : juce::String());
}
} // namespace vx::test
