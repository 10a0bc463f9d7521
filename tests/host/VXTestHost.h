#pragma once

#include "host/VXSimulatedTransport.h"

#include <functional>
#include <vector>

namespace vx::test
{
/** One MIDI event a processor emitted, with where it happened. */
struct EmittedEvent
{
    juce::int64 sample = 0; // since the host started processing
    int block = 0;          // index of the block that emitted it
    int offset = 0;         // sample position inside that block
    juce::MidiMessage message;
};

/** Drives an AudioProcessor as a host would: prepares it, gives it a transport, feeds incoming MIDI
    and parameter changes between blocks, runs blocks and collects the MIDI and audio they emit.
    Works with the product's processor and with hosted plug-in instances alike.

    The host runs everything on the calling thread, which therefore acts as both the message thread
    and the audio thread. */
class TestHost
{
public:
    explicit TestHost (juce::AudioProcessor& processor, double sampleRate = 48000.0, int blockSize = 512);
    ~TestHost();

    /** Calls prepareToPlay again (hosts do this when the sample rate or block size changes). */
    void prepare (double sampleRate, int blockSize);

    SimulatedTransport transport;

    /** Removes the play head altogether, as a host without a transport does. */
    void setPlayHeadPresent (bool present);

    /** Sets a parameter by id to a real value in its own range and tells the host side about it. */
    void setParameter (const juce::String& id, float realValue);
    float getParameter (const juce::String& id) const;
    juce::RangedAudioParameter* findParameter (const juce::String& id) const;

    /** Incoming MIDI for the next block, at a sample position inside it. */
    void sendMidi (const juce::MidiMessage& message, int sampleOffset = 0);

    /** Runs one block (of the prepared size unless told otherwise) and returns the events it emitted.
        A block that would cross the end of the transport's cycle is split there, as hosts with
        sample-accurate cycles do: the rest plays from the cycle's start as a block of its own. */
    std::vector<EmittedEvent> processBlock (int numSamples = -1);

    /** Runs blocks of the prepared size until at least numSamples have passed. */
    void processSamples (juce::int64 numSamples);

    /** Runs blocks until the transport has moved on by the given number of quarter notes. */
    void processQuarters (double quarters);

    const std::vector<EmittedEvent>& getEvents() const noexcept { return events; }
    void clearEvents() { events.clear(); }

    const juce::AudioBuffer<float>& getLastAudio() const noexcept { return audio; }
    int getLastBlockLength() const noexcept { return lastBlockLength; }

    /** False once any block emitted a NaN or an infinite sample. */
    bool audioWasFinite() const noexcept { return allAudioFinite; }

    double getSampleRate() const noexcept { return sampleRate; }
    juce::int64 getSamplesProcessed() const noexcept { return samplesProcessed; }
    int getBlockSize() const noexcept { return blockSize; }
    int getNumBlocks() const noexcept { return blockIndex; }

    /** Called right before (true) and right after (false) each processBlock call, for probes such as
        the allocation counter. */
    std::function<void (bool entering)> processHook;

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;

    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    juce::MidiBuffer pendingInput;
    std::vector<EmittedEvent> events;

    juce::int64 samplesProcessed = 0;
    int blockIndex = 0;
    int lastBlockLength = 0;
    bool allAudioFinite = true;
};
} // namespace vx::test
