#include "playback/LivePlayer.h"
#include "engine/VXParameterValues.h"
#include "engine/VXMusicalTime.h"

namespace vx
{
LivePlayer::LivePlayer (Sources s) : sources (s)
{
    for (auto& lane : pending)
        lane.events.resize ((size_t) maxLaneEvents);
}

void LivePlayer::prepare (int midiBytes)
{
    triggerOutput.ensureSize ((size_t) midiBytes);
}

void LivePlayer::reset() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    soundingNotes.size = 0;
    numPending = 0;
    tickPosition = 0.0;
    noteOffTick = nextStepTick = 0;
    sampleCounter = 0.0;
    resync = true;
}

LivePlayer::BlockTiming LivePlayer::timingFor (const juce::AudioPlayHead::PositionInfo& position) const noexcept
{
    const auto bpm = position.getBpm().orFallback (120.0);
    const auto samplesPerQuarter = sampleRate / (bpm / 60.0);
    // Unlike the loop player, the live players count `looplength` in quarter notes.
    const auto span = (double) juce::jmax (1, (int) sources.loopLength->load (std::memory_order_relaxed)) * ticksPerQuarter;
    return { samplesPerQuarter, ticksPerQuarter / samplesPerQuarter, span };
}

void LivePlayer::realign() noexcept
{
    if (! resync || tickPosition <= 0.0)
        return;

    // The first line of the first enabled length's grid after the position.
    const double grid = sources.noteCreator->firstEnabledLength();
    const auto line = (juce::int64) (tickPosition - (double) (juce::int64) std::fmod (tickPosition, grid) + grid);
    noteOffTick = nextStepTick = line;
    resync = false;
}

void LivePlayer::startStep (juce::MidiBuffer& midi, int sample, bool notesToo, const BlockTiming& timing)
{
    const auto notes = sources.noteCreator->createNotes ((int) std::fmod (tickPosition, timing.loopSpan));
    const auto& first = notes.first();

    for (auto* lane : sources.lanes)
    {
        if (numPending == maxPendingLanes)
            break;

        auto& slot = pending[(size_t) numPending];
        slot.first = slot.count = 0;

        lane->generate (first, false, -1, [&] (int tick, const juce::MidiMessage& m)
                        {
                            if (slot.count < maxLaneEvents)
                                slot.events[(size_t) slot.count++] = { sampleCounter + tick / (double) ticksPerQuarter * timing.samplesPerQuarter, m };
                        });

        if (slot.count > 0)
            ++numPending;
    }

    noteOffTick = nextStepTick + first.duration - 1;
    nextStepTick += first.step;

    if (! notesToo)
        return;

    soundingNotes = notes;

    if (! first.isRest)
        for (const auto& note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note.pitch, (juce::uint8) juce::jmin ((int) note.velocity, 127)), sample);
}

void LivePlayer::sendDueLaneEvents (juce::MidiBuffer& midi, int sample)
{
    for (int i = 0; i < numPending; ++i)
    {
        auto& lane = pending[(size_t) i];
        while (lane.first < lane.count && lane.events[(size_t) lane.first].sample <= sampleCounter)
            midi.addEvent (lane.events[(size_t) lane.first++].message, sample);
    }
}

void LivePlayer::dropSpentLanes() noexcept
{
    int kept = 0;
    for (int i = 0; i < numPending; ++i)
    {
        if (pending[(size_t) i].first < pending[(size_t) i].count)
        {
            if (kept != i)
                std::swap (pending[(size_t) kept], pending[(size_t) i]);
            ++kept;
        }
    }

    numPending = kept > 10 ? 0 : kept;
}

void LivePlayer::freestyleStep (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    const auto timing = timingFor (position);

    tickPosition = position.getPpqPosition().orFallback (0.0) * ticksPerQuarter;
    const bool controllersOnly = roundParameter (sources.ccOnly->load (std::memory_order_relaxed)) != 0;
    realign();

    for (int i = 0; i < numSamples; ++i)
    {
        // Notes end whatever the controllers-only switch says: it may have been turned on while
        // they sounded.
        if (tickPosition >= (double) noteOffTick && soundingNotes.size > 0)
        {
            for (const auto& note : soundingNotes)
                if (! note.isRest)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note.pitch, (juce::uint8) 0), i);

            soundingNotes.size = 0;
        }

        if (tickPosition >= (double) nextStepTick && soundingNotes.size == 0)
            startStep (midi, i, ! controllersOnly, timing);

        sendDueLaneEvents (midi, i);

        tickPosition += timing.ticksPerSample;
        sampleCounter += 1.0;
    }

    dropSpentLanes();
}

void LivePlayer::triggerStep (juce::MidiBuffer& midi, const juce::AudioPlayHead::PositionInfo& position)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    const auto timing = timingFor (position);

    tickPosition = position.getPpqPosition().orFallback (0.0) * ticksPerQuarter;
    realign();

    triggerOutput.clear();

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        const int s = metadata.samplePosition;

        if (message.isNoteOn())
        {
            if (numTriggerNotes == maxTriggerNotes)
                continue;

            const int tick = (int) std::fmod (tickPosition + s * timing.ticksPerSample, timing.loopSpan);
            auto collides = [this] (int pitch)
            {
                for (int i = 0; i < numTriggerNotes; ++i)
                    if (triggerNotes[(size_t) i].outputNote == pitch)
                        return true;
                return false;
            };

            int pitch = sources.noteCreator->pitchAt (tick);
            for (int candidate = 1; candidate < 20 && collides (pitch); ++candidate)
                pitch = sources.noteCreator->pitchAt (tick);

            if (collides (pitch))
                continue;

            triggerNotes[(size_t) numTriggerNotes++] = { s, message.getNoteNumber(), pitch };
            triggerOutput.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) juce::jmin ((int) message.getVelocity(), 127)), s);
        }
        else if (message.isNoteOff())
        {
            for (int i = 0; i < numTriggerNotes; ++i)
            {
                const auto entry = triggerNotes[(size_t) i];
                if (entry.inputNote != message.getNoteNumber())
                    continue;

                triggerOutput.addEvent (juce::MidiMessage::noteOff (1, entry.outputNote,
                                                                    (juce::uint8) juce::jmin ((int) message.getVelocity(), 127)), s);
                for (int j = i + 1; j < numTriggerNotes; ++j)
                    triggerNotes[(size_t) j - 1] = triggerNotes[(size_t) j];
                --numTriggerNotes;
                break;
            }
        }
    }

    // One note out for each note in at most, so the host's buffer has room for the result.
    midi.clear();
    midi.addEvents (triggerOutput, 0, -1, 0);
}
} // namespace vx
