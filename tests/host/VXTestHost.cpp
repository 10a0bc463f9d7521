/*
 * Runs the processor entirely on the calling thread with buffers sized in prepare: processBlock
 * hands queued MIDI to the processor, records what it emits and whether its audio stayed finite,
 * then advances the transport, so the processor sees the position at the block's start.
 */
#include "host/VXTestHost.h"

namespace vx::test
{
namespace
{
// What JUCE's VST3 wrapper reserves for a block's MIDI: a processor that needs more than this must
// bring its own room rather than grow the host's buffer on the audio thread.
constexpr int hostMidiBytes = 2048;
// Room reserved up front for MIDI that sendMidi queues between blocks.
constexpr int pendingInputBytes = 1 << 16;
}

TestHost::TestHost (juce::AudioProcessor& p, double rate, int size) : processor (p), sampleRate (rate), blockSize (size)
{
    // Attached before prepare, so the play head is there from prepareToPlay on; the destructor
    // detaches it because the transport dies with the host.
    processor.setPlayHead (&transport);
    prepare (rate, size);
}

TestHost::~TestHost()
{
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

void TestHost::prepare (double rate, int size)
{
    sampleRate = rate;
    blockSize = juce::jmax (1, size);

    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 1);
    audio.setSize (channels, blockSize);
    midi.ensureSize (hostMidiBytes);
    pendingInput.ensureSize (pendingInputBytes);

    // Set first so getSampleRate and getBlockSize already hold the new values inside
    // prepareToPlay.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void TestHost::setPlayHeadPresent (bool present)
{
    processor.setPlayHead (present ? &transport : nullptr);
}

juce::RangedAudioParameter* TestHost::findParameter (const juce::String& id) const
{
    // Only ranged parameters are matched; any other kind is never found and gives nullptr.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

void TestHost::setParameter (const juce::String& id, float realValue)
{
    auto* parameter = findParameter (id);
    jassert (parameter != nullptr);

    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

float TestHost::getParameter (const juce::String& id) const
{
    if (auto* parameter = findParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

void TestHost::sendMidi (const juce::MidiMessage& message, int sampleOffset)
{
    pendingInput.addEvent (message, sampleOffset);
}

std::vector<EmittedEvent> TestHost::processBlock (int numSamples)
{
    if (numSamples < 0)
        numSamples = blockSize;

    jassert (numSamples <= blockSize);
    numSamples = juce::jmin (numSamples, blockSize);

    // With the cycle end 120 samples ahead in a 512-sample block, this runs 120, the transport
    // wraps, then 392 from the cycle's start.
    if (const auto toCycleEnd = transport.samplesToCycleEnd (sampleRate); toCycleEnd > 0 && toCycleEnd < numSamples)
    {
        auto first = processBlock ((int) toCycleEnd);
        auto rest = processBlock (numSamples - (int) toCycleEnd);
        first.insert (first.end(), rest.begin(), rest.end());
        return first;
    }

    // A view of the first numSamples of the prepared buffer: no allocation while processing.
    juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), numSamples);
    block.clear();

    midi.clear();
    midi.addEvents (pendingInput, 0, -1, 0);
    pendingInput.clear();

    if (processHook)
        processHook (true);

    processor.processBlock (block, midi);

    if (processHook)
        processHook (false);

    std::vector<EmittedEvent> emitted;

    for (const auto metadata : midi)
        emitted.push_back ({ samplesProcessed + metadata.samplePosition, blockIndex, metadata.samplePosition,
                             metadata.getMessage() });

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* data = block.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (data[i]))
                allAudioFinite = false;
    }

    events.insert (events.end(), emitted.begin(), emitted.end());
    // Advanced only after the processor and the checks have seen the block.
    transport.advance (numSamples, sampleRate);
    samplesProcessed += numSamples;
    lastBlockLength = numSamples;
    ++blockIndex;

    return emitted;
}

void TestHost::processSamples (juce::int64 numSamples)
{
    // Full blocks until the count is reached or passed: 1000 samples at 512 run two blocks, 1024
    // samples.
    for (juce::int64 done = 0; done < numSamples; done += blockSize)
        processBlock();
}

void TestHost::processQuarters (double quarters)
{
    auto bpm = transport.getPosition().orFallback (juce::AudioPlayHead::PositionInfo()).getBpm().orFallback (120.0);
    if (bpm <= 0.0)
        bpm = 120.0;

    // Uses the tempo reported now: 2 quarters at 120 bpm and 48000 Hz are 48000 samples.
    processSamples ((juce::int64) std::ceil (quarters * 60.0 / bpm * sampleRate));
}
} // namespace vx::test
