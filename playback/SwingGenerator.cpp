/*
 * Delays the off-beat part of each swing period and holds the delayed events in a queue kept in
 * time order, with times that count samples since prepare. Each process call passes the block's
 * short messages through delayedSample and enqueues them. It then sends whatever falls before the
 * block's end and replaces the block's MIDI with that output. The parameter listener only writes
 * the two atomics that process reads. prepare must run before process, since it sizes the queue
 * and the output buffer and registers the listener.
 */
#include "playback/SwingGenerator.h"
#include "engine/VXParameterValues.h"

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

    // Times count samples since prepare: what is kept waits for sample 0 of the next block.
    int kept = 0;
    // Only unsent entries, from head on, are looked at. Note-ons are dropped; the rest are packed
    // to the front at time 0, which the reset blockStart sends in the next block.
    for (int i = head; i < size; ++i)
    {
        auto entry = queue[(size_t) i];
        const bool noteOn = (entry.bytes[0] & 0xf0) == 0x90 && entry.numBytes >= 3 && entry.bytes[2] > 0;

        if (! noteOn)
        {
            entry.time = 0;
            queue[(size_t) kept++] = entry;
        }
    }

    // Counting kept means the resize never cuts off a kept entry; otherwise the queue has one
    // entry per 8 bytes of MIDI room, and at least 256.
    queue.resize ((size_t) juce::jmax (256, queueBytes / 8, kept));
    head = 0;
    size = kept;
    blockStart = 0;
    output.ensureSize ((size_t) queueBytes);

    if (! listening)
    {
        parameters.addParameterListener ("swingamount", this);
        parameters.addParameterListener ("swingdivision", this);
        listening = true;
    }

    // Reads the current values once, so settings made before the listener was added still take
    // effect.
    parameterChanged ("swingamount", parameters.getRawParameterValue ("swingamount")->load());
    parameterChanged ("swingdivision", parameters.getRawParameterValue ("swingdivision")->load());
}

void SwingGenerator::enqueue (juce::int64 time, const uint8_t* data, int numBytes) noexcept
{
    // Compacting only when the end is reached spares most calls a move. A full queue with head at
    // 0 never gets here, because process passes such events on undelayed.
    if (size == (int) queue.size() && head > 0)
    {
        std::move (queue.begin() + head, queue.begin() + size, queue.begin());
        size -= head;
        head = 0;
    }

    // After every waiting event with a time not later than this one: mostly at the end.
    int at = size;
    // Strict > keeps events with equal times in arrival order.
    while (at > head && queue[(size_t) at - 1].time > time)
        --at;

    for (int i = size; i > at; --i)
        queue[(size_t) i] = queue[(size_t) i - 1];

    auto& entry = queue[(size_t) at];
    entry.time = time;
    entry.numBytes = (uint8_t) numBytes;
    std::copy (data, data + numBytes, entry.bytes);
    ++size;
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
    // In sixteenths the period is half a quarter, one eighth split into two sixteenths; k scales
    // the position in the period to the range 0 to 1.
    const double period = inSixteenths ? 0.5 : 1.0;
    const double k = inSixteenths ? 2.0 : 1.0;

    // Position within the swing period; a block may span several periods.
    const double l = std::fmod (sample / samplesPerQuarter + blockStart, period);
    const double x = k * l;
    // The first half of the period is stretched to end at swingAmount, and the second half is
    // squeezed into what remains. For eighths at amount 0.75 and 120 bpm (22050 samples a quarter
    // at 44100 Hz), an off-beat at l = 0.5 maps to 0.75, so it moves 0.25 × 22050 samples later:
    // 5512.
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

    output.clear();

    for (const auto metadata : midi)
    {
        const int s = metadata.samplePosition;

        // Long messages (system exclusive) are not rhythm: they pass undelayed. So does anything
        // arriving when the queue is full.
        if (metadata.numBytes > 3 || (size == (int) queue.size() && head == 0))
        {
            output.addEvent (metadata.data, metadata.numBytes, s);
            continue;
        }

        const int delayed = canSwing ? delayedSample (s, samplesPerQuarter, start, swingAmount, inSixteenths) : s;
        // jmax never lets an event move earlier; adding blockStart turns the offset into a time
        // counted from prepare.
        enqueue (blockStart + juce::jmax (s, delayed), metadata.data, metadata.numBytes);
    }

    while (head < size && queue[(size_t) head].time < blockStart + numSamples)
    {
        const auto& entry = queue[(size_t) head++];
        output.addEvent (entry.bytes, entry.numBytes, (int) (entry.time - blockStart));
    }

    // Once the queue is empty, both indices go back to 0, so later enqueues start from the front.
    if (head == size)
        head = size = 0;

    blockStart += numSamples;
    midi.clear();
    midi.addEvents (output, 0, -1, 0);
}

} // namespace vx
