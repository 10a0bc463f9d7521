/*
 * Implements the instrument slot. load creates an instance on the message thread and swaps it in
 * under synthLock, and process runs it on the audio thread behind a try-lock that never waits.
 * prepare stores rate, block size and MIDI capacity in atomics, then re-prepares at once on the
 * message thread or defers prepareNow to handleAsyncUpdate. An instrument sounds only while both
 * synthReady (from markReady) and instancePrepared hold, so load, unload, release and an
 * off-thread prepare each clear one of them first. Meter levels leave process through relaxed
 * atomics read by getLevels.
 */
#include "synth/VXSynthSlot.h"

namespace vx
{
namespace
{
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

SynthSlot::SynthSlot (juce::AudioPluginFormatManager& f, juce::KnownPluginList& k)
    : formats (f), knownPlugins (k)
{
    // Gives the stage and followers a size before the host's first prepareToPlay; off the message
    // thread this preparation waits for the async update.
    prepare (44100.0, 512);
}

SynthSlot::~SynthSlot()
{
    // Drops any queued prepareNow before unload tells listeners, releases and deletes the
    // instrument.
    cancelPendingUpdate();
    unload();
}

float SynthSlot::gainFor (float decibels) noexcept
{
    // For example, -6 dB gives 10^-0.3, about 0.501, and 0 dB gives 1; anything at or below -100
    // dB is exact silence.
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

void SynthSlot::prepareInstance (juce::AudioPluginInstance& instance) const
{
    instance.setRateAndBufferSizeDetails (sampleRate.load(), blockSize.load());
    instance.prepareToPlay (sampleRate.load(), blockSize.load());
}

void SynthSlot::sizeStage (const juce::AudioPluginInstance* instance)
{
    // Under synthLock. The instrument gets max (its inputs, its outputs) channels, never fewer than
    // the stereo output the host is given.
    stageChannels = 2;
    monoOutput = instance != nullptr && instance->getTotalNumOutputChannels() == 1;
    if (instance != nullptr)
        stageChannels = juce::jmax (stageChannels, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

    // Existing memory is kept where possible; any allocation happens here, under the lock, never
    // in process.
    stageBuffer.setSize (stageChannels, blockSize.load(), false, true, true);
    stageMidi.ensureSize ((size_t) midiCapacity.load());
}

juce::AudioPluginFormatManager& SynthSlot::withDefaultFormats (juce::AudioPluginFormatManager& manager)
{
    // A manager that already holds formats is left as it is, so formats are never added twice.
    if (manager.getNumFormats() == 0)
        manager.addDefaultFormats();
    return manager;
}

bool SynthSlot::load (int index)
{
    jassert (isMessageThread());
    unload();

    lastError = {};
    const auto types = knownPlugins.getTypes();
    // The message counts from one: index 0 reads as "number 1".
    if (! juce::isPositiveAndBelow (index, types.size()))
    {
        lastError = "there is no instrument number " + juce::String (index + 1);
        return false;
    }

    auto instance = withDefaultFormats (formats).createPluginInstance (types.getReference (index), sampleRate.load(), blockSize.load(), lastError);

    // An instance that reports an error is not trusted to run.
    if (instance == nullptr || lastError.isNotEmpty())
    {
        if (lastError.isEmpty())
            lastError = "the instrument could not be created";
        return false;
    }

    // Kept to detect a prepare from another thread between here and the swap.
    const auto preparedRate = sampleRate.load();
    const auto preparedBlockSize = blockSize.load();
    prepareInstance (*instance);
    instance->setPlayHead (playHead);

    if (instanceListener != nullptr)
        instance->addListener (instanceListener);

    const juce::ScopedLock sl (synthLock);
    // The new instance stays silent until markReady confirms it.
    synthReady = false;
    synthInstance = std::move (instance);
    sizeStage (synthInstance.get());

    // A prepareToPlay on a host thread meanwhile: the instrument rests until it is prepared again.
    instancePrepared = preparedRate == sampleRate.load() && preparedBlockSize == blockSize.load();
    // For example, prepared at 44100 Hz, then the host switches to 48000 Hz before the swap: the
    // async update prepares it again.
    if (! instancePrepared)
        triggerAsyncUpdate();
    return true;
}

void SynthSlot::unload()
{
    std::unique_ptr<juce::AudioPluginInstance> old;
    {
        const juce::ScopedLock sl (synthLock);
        synthReady = false;
        instancePrepared = false;
        // Only the swap is locked; listeners, listener removal and releaseResources run outside,
        // so the audio thread skips at most a block.
        old.swap (synthInstance);
    }

    if (old == nullptr)
        return;

    removalListeners.call ([&old] (RemovalListener& l) { l.instanceAboutToGo (*old); });

    if (instanceListener != nullptr)
        old->removeListener (instanceListener);

    // The instance is deleted when old leaves scope, after it is released.
    old->releaseResources();
}

void SynthSlot::markReady()
{
    const juce::ScopedLock sl (synthLock);
    // Computed once: if the instance is still waiting to be prepared, synthReady stays false until
    // markReady is called again, even after prepareNow.
    synthReady = synthInstance != nullptr && instancePrepared;
}

void SynthSlot::prepare (double newSampleRate, int maximumBlockSize, int midiCapacityBytes)
{
    // The MIDI stage gets at least 1024 bytes; a non-positive rate or block size falls back to
    // 44100 Hz or 512 samples.
    midiCapacity = juce::jmax (1024, midiCapacityBytes);
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = maximumBlockSize > 0 ? maximumBlockSize : 512;

    // JUCE's hosting prepares an instrument on the message thread, which it locks: from another
    // thread, holding synthLock meanwhile could deadlock against a load waiting for the lock. The
    // instrument rests until the message thread has prepared it again.
    if (isMessageThread())
    {
        prepareNow();
        return;
    }

    {
        const juce::ScopedLock sl (synthLock);
        // process checks this flag, so the audio thread stops running the instrument at once.
        instancePrepared = false;
    }

    triggerAsyncUpdate();
}

void SynthSlot::handleAsyncUpdate()
{
    prepareNow();
}

void SynthSlot::prepareNow()
{
    const juce::ScopedLock sl (synthLock);
    const auto rate = sampleRate.load();

    peakFollower.prepare (rate, 0.0f, 200.0f, 0.0f, LevelFollower::peak);
    averageFollower.prepare (rate, (float) (rate / 100.0), 200.0f, 0.0f, LevelFollower::mean);
    peakHoldFollower.prepare (rate, 0.0f, 200.0f, 350.0f, LevelFollower::peak);
    sizeStage (synthInstance.get());

    if (synthInstance != nullptr)
    {
        // Released first, so the instrument sees a fresh preparation at the new settings.
        synthInstance->releaseResources();
        prepareInstance (*synthInstance);
        instancePrepared = true;
    }
}

void SynthSlot::release()
{
    // A preparation still waiting for the message thread would prepare the instrument again.
    cancelPendingUpdate();

    const juce::ScopedLock sl (synthLock);
    if (synthInstance != nullptr)
        synthInstance->releaseResources();
    // synthReady is left alone; a later prepareNow lets the instrument sound again without
    // markReady.
    instancePrepared = false;
}

bool SynthSlot::process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, float gainDecibels) noexcept
{
    // Counted before the lock check, so a busy or empty slot still shows audio as running.
    stageCalls.fetch_add (1, std::memory_order_relaxed);

    const juce::ScopedTryLock sl (synthLock);
    if (! sl.isLocked() || synthInstance == nullptr)
        return false;

    // The hook runs even for an instrument not yet ready or prepared, so pending macro moves still
    // reach it.
    if (stageHook != nullptr)
        stageHook->instrumentAboutToRun (*synthInstance);

    if (! synthReady.load() || ! instancePrepared || synthInstance->isSuspended())
        return false;

    const auto gain = gainFor (gainDecibels);
    const int numSamples = buffer.getNumSamples();
    const int hostChannels = buffer.getNumChannels();
    const int copied = juce::jmin (hostChannels, stageChannels);
    // For example, a stage of 512 samples and a host block of 1200 run as 512, 512 and 176.
    const int chunk = stageBuffer.getNumSamples() > 0 ? stageBuffer.getNumSamples() : numSamples;

    // A block longer than the size prepared for runs as several, each with its own MIDI.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int length = juce::jmin (chunk, numSamples - start);
        juce::AudioBuffer<float> part (stageBuffer.getArrayOfWritePointers(), stageChannels, length);
        part.clear();
        stageMidi.clear();
        // Events in [start, start + length) are shifted so each part's MIDI begins at sample 0.
        stageMidi.addEvents (midi, start, length, -start);

        {
            const juce::ScopedLock callbackLock (synthInstance->getCallbackLock());
            synthInstance->processBlock (part, stageMidi);
        }

        part.applyGain (gain);

        // The meter reads only channel 0, after the gain.
        const auto* levelInput = part.getReadPointer (0);
        for (int i = 0; i < length; ++i)
        {
            peakFollower.processSample (levelInput[i]);
            peakHoldFollower.processSample (levelInput[i]);
            averageFollower.processSample (levelInput[i]);
        }

        // A mono instrument sounds on every side; otherwise what the instrument has no channel for
        // is silent.
        for (int channel = 0; channel < hostChannels; ++channel)
        {
            // Channel 0 of a mono instrument goes to every host channel.
            if (monoOutput)
                buffer.copyFrom (channel, start, part, 0, 0, length);
            else if (channel < copied)
                buffer.copyFrom (channel, start, part, channel, 0, length);
            else
                buffer.clear (channel, start, length);
        }
    }

    // Published once per block, so getLevels sees whole blocks only.
    peakLevel.store (peakFollower.getLevel(), std::memory_order_relaxed);
    averageLevel.store (averageFollower.getLevel(), std::memory_order_relaxed);
    peakHoldLevel.store (peakHoldFollower.getLevel(), std::memory_order_relaxed);
    return true;
}

SynthSlot::Levels SynthSlot::getLevels() const noexcept
{
    return { peakLevel.load (std::memory_order_relaxed), averageLevel.load (std::memory_order_relaxed),
             peakHoldLevel.load (std::memory_order_relaxed) };
}
} // namespace vx
