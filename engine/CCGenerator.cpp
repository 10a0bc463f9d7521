/*
 * Binds one controller lane to its parameters and state properties and turns drawn values into
 * MIDI messages. The constructor sets a starting curve, and initialise attaches four parameters
 * and starts listening to the state tree. From then on, the callbacks copy values into atomics and
 * the weight table, which generate reads on whichever thread builds a loop. eventFor makes a
 * channel 1 pitch-wheel or controller message. generateSequence collects generate's events into a
 * sequence stamped with step-relative ticks.
 */
#include "engine/CCGenerator.h"

namespace vx
{
CCGenerator::CCGenerator (juce::AudioProcessorValueTreeState& p, const juce::String& lanePrefix)
    : parameters (p), prefix (lanePrefix), links (p, [this] (int index, float value) { parameterChanged (index, value); })
{
    // Until a `.w` property arrives, the curve is the ramp 0 ... 127, one entry per controller
    // value.
    std::array<int, 128> ramp {};
    for (int i = 0; i < 128; ++i)
        ramp[(size_t) i] = i;
    weights.assign (ramp.data(), 128);
}

CCGenerator::~CCGenerator()
{
    // Only initialise added the listener, so only then is there one to remove.
    if (initialised)
        parameters.state.removeListener (this);
}

void CCGenerator::initialise()
{
    // Indices 0 ... 3 of parameterChanged.
    links.attach ({ prefix + ".c", prefix + ".g", prefix + ".d", prefix + ".de" });
    parameters.state.addListener (this);
    initialised = true;
}

juce::MidiMessage CCGenerator::eventFor (int value) const noexcept
{
    // Pitch bend is clamped to 0 ... 16383 and controllers to 0 ... 127.
    if (isPitchBend())
        return juce::MidiMessage::pitchWheel (1, juce::jlimit (0, 16383, value));

    return juce::MidiMessage::controllerEvent (1, controllerNumber.load(), juce::jlimit (0, 127, value));
}

juce::MidiMessageSequence CCGenerator::generateSequence (const NoteChoice& note, bool isFirstStep, int remaining)
{
    juce::MidiMessageSequence events;
    generate (note, isFirstStep, remaining, [&events] (int tick, juce::MidiMessage message)
              {
                  message.setTimeStamp (tick);
                  events.addEvent (message);
              });
    return events;
}

void CCGenerator::parameterChanged (int index, float value) noexcept
{
    // Truncated and clamped, so 300.7 gives 255 and -3 gives 0; only the glide switch reads the
    // raw value, where any nonzero value counts as on.
    const auto whole = juce::jlimit (0, 255, (int) value);

    switch (index)
    {
        case 0:  chance = whole; break;
        case 1:  glideChance = whole; break;
        case 2:  defaultValue = whole; break;
        default: glideDefaults = value != 0.0f; break;
    }
}

void CCGenerator::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Properties of child trees are ignored.
    if (tree != parameters.state)
        return;

    const auto name = property.toString();

    if (name == prefix + ".w")
    {
        const auto list = parseWeightList (tree.getProperty (property).toString(), 128);
        weights.assign (list.data(), (int) list.size());
    }
    else if (name == prefix + ".cc" && tree.hasProperty (property))
    {
        setControllerNumber ((int) tree.getProperty (property));
    }
}
} // namespace vx
