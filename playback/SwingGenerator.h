#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** Delays the off-beat half of every swing period (a sixteenth or an eighth) so straight notes
    come out with a shuffle. It works on the finished MIDI of every block in every mode; events the
    delay pushes past the block's end wait in a queue for a later block. */
class SwingGenerator : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit SwingGenerator (juce::AudioProcessorValueTreeState& parameters);
    ~SwingGenerator() override;

    /** Makes room for queueBytes of MIDI and takes the current settings. A host may prepare again
        while playing: queued note-ons are dropped, and what else waits (note-offs above all) goes
        out at the start of the next block. */
    void prepare (double sampleRate, int queueBytes);

    void process (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position);

    /** On a mode change or stop: queued note-ons are dropped (they never sounded) and queued
        note-offs are sent at sample 0, so no note-off the flush sends can overtake a delayed
        note-on. Other queued events keep their place. */
    void flush (juce::MidiBuffer& midi) { flushWhere (midi, [] (int, int) { return true; }); }

    /** As flush, for the notes owns (channel, note) accepts; every other event keeps its place. */
    template <typename Owns>
    void flushWhere (juce::MidiBuffer& midi, Owns&& owns);

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    int getNumQueued() const noexcept { return size - head; }

    /** The delayed position of an event, in samples from the block's start (exposed for tests). */
    static int delayedSample (int sample, double samplesPerQuarter, double blockStart, float amount, bool sixteenths) noexcept;

private:
    juce::AudioProcessorValueTreeState& parameters;
    double sampleRate = 44100.0;
    std::atomic<float> amount { 0.5f };
    std::atomic<bool> sixteenths { true };
    bool listening = false;

    /** Events waiting for their (delayed) sample, in time order, first in first out among equal
        times. Times count samples since prepare, so waiting events never need rewriting. Only
        short messages wait; system exclusive data passes at once. */
    struct Queued
    {
        juce::int64 time;
        uint8_t bytes[3];
        uint8_t numBytes;
    };

    void enqueue (juce::int64 time, const uint8_t* data, int numBytes) noexcept;

    std::vector<Queued> queue; // sized by prepare, never grown
    int head = 0, size = 0;
    juce::int64 blockStart = 0;
    juce::MidiBuffer output;
};

template <typename Owns>
void SwingGenerator::flushWhere (juce::MidiBuffer& midi, Owns&& owns)
{
    int kept = head;

    for (int i = head; i < size; ++i)
    {
        const auto& entry = queue[(size_t) i];
        const int status = entry.bytes[0] & 0xf0;
        const bool noteOn = status == 0x90 && entry.numBytes >= 3 && entry.bytes[2] > 0;
        const bool noteOff = status == 0x80 || (status == 0x90 && ! noteOn);

        if ((noteOn || noteOff) && owns ((entry.bytes[0] & 0x0f) + 1, (int) entry.bytes[1]))
        {
            if (noteOff)
                midi.addEvent (entry.bytes, entry.numBytes, 0);
            continue;
        }

        queue[(size_t) kept++] = entry;
    }

    size = kept;
}
} // namespace vx
