#include "playback/SwingGenerator.h"
#include "core/VXParameters.h"

namespace vx
{
SwingGenerator::SwingGenerator (juce::AudioProcessorValueTreeState& p) : parameters (p) {}

SwingGenerator::~SwingGenerator()
{
    if (listening)
    {
        parameters.removeParameterListener ("swingamount", this);
        parameters.removeParameterListener ("swingdivision", this);
    }
}

void SwingGenerator::prepare (double newSampleRate, int queueBytes)
{
    sampleRate = newSampleRate;
    queue.clear();
    for (auto* buffer : { &queue, &output, &remaining })
        buffer->ensureSize ((size_t) queueBytes);

    if (! listening)
    {
        parameters.addParameterListener ("swingamount", this);
        parameters.addParameterListener ("swingdivision", this);
        listening = true;
    }

    parameterChanged ("swingamount", parameters.getRawParameterValue ("swingamount")->load());
    parameterChanged ("swingdivision", parameters.getRawParameterValue ("swingdivision")->load());
}

void SwingGenerator::parameterChanged (const juce::String& id, float value)
{
    if (id == "swingamount")
        amount = juce::jlimit (0.5f, 0.75f, value);
    else if (id == "swingdivision")
        sixteenths = roundParameter (value) == 0;
}

int SwingGenerator::delayedSample (int sample, double samplesPerQuarter, double blockStart, float swingAmount, bool inSixteenths) noexcept
{
    const double period = inSixteenths ? 0.5 : 1.0;
    const double k = inSixteenths ? 2.0 : 1.0;

    // Position within the swing period; a block may span several periods.
    const double l = std::fmod (sample / samplesPerQuarter + blockStart, period);
    const double x = k * l;
    const double mapped = x <= 0.5 ? 2.0 * swingAmount * x
                                   : (1.0 - swingAmount) * 2.0 * (x - 0.5) + swingAmount;

    return (int) (std::abs (mapped / k - l) * samplesPerQuarter + sample);
}

void SwingGenerator::process (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position)
{
    const double bpm = position.getBpm().orFallback (0.0);
    const double ppq = position.getPpqPosition().orFallback (0.0);
    const bool canSwing = bpm > 0.0 && std::isfinite (bpm) && std::isfinite (ppq) && sampleRate > 0.0;

    const double samplesPerQuarter = canSwing ? sampleRate / (bpm / 60.0) : 0.0;
    double start = std::fmod (ppq, 1.0);
    if (start < 0.0)
        start += 1.0;

    const auto swingAmount = amount.load (std::memory_order_relaxed);
    const bool inSixteenths = sixteenths.load (std::memory_order_relaxed);

    for (const auto metadata : midi)
    {
        const int s = metadata.samplePosition;
        const int delayed = canSwing ? delayedSample (s, samplesPerQuarter, start, swingAmount, inSixteenths) : s;
        queue.addEvent (metadata.data, metadata.numBytes, juce::jmax (s, delayed));
    }

    output.clear();
    remaining.clear();

    for (const auto metadata : queue)
    {
        if (metadata.samplePosition < numSamples)
            output.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
        else
            remaining.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition - numSamples);
    }

    queue.swapWith (remaining);
    midi.clear();
    midi.addEvents (output, 0, -1, 0);
}

void SwingGenerator::flush (juce::MidiBuffer& midi)
{
    remaining.clear();

    for (const auto metadata : queue)
    {
        const auto message = metadata.getMessage();

        if (message.isNoteOn())
            continue;

        if (message.isNoteOff())
            midi.addEvent (message, 0);
        else
            remaining.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }

    queue.swapWith (remaining);
}
} // namespace vx
