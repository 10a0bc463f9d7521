/*
 * Makes MIDI from the host's position in two modes. freestyleStep walks the block sample by
 * sample, ending the sounding notes at noteOffTick and starting a new step from the note creator
 * at nextStepTick. triggerStep swaps each incoming note-on for a pitch from the note creator and
 * maps its note-off back. Each step also has every lane generate messages, which wait in a
 * fixed-size pending lane until the running sample counter reaches their time. reset and both
 * entry points hold the spin lock, so a reset cannot interleave with a block.
 */
#include "playback/LivePlayer.h"
#include "engine/VXParameterValues.h"
#include "engine/VXMusicalTime.h"

namespace vx
{
// Each lane's buffer is sized once here, so filling it never resizes the vector; the last lane
// gets laneCapacity (true).
LivePlayer::LivePlayer (Sources s) : sources (s)
{
    for (size_t i = 0; i < pending.size(); ++i)
        pending[i].events.resize ((size_t) laneCapacity (i == pending.size() - 1));
}

int LivePlayer::getNumPendingLanes() const noexcept
{
    // A lane still has events to send while first < count.
    int count = 0;
    for (auto& lane : pending)
        count += lane.first < lane.count ? 1 : 0;
    return count;
}

void LivePlayer::dropPendingLanes() noexcept
{
    for (auto& lane : pending)
        lane.first = lane.count = 0;
}

void LivePlayer::prepare (int midiBytes)
{
    triggerOutput.ensureSize ((size_t) midiBytes);
}

void LivePlayer::reset() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    soundingNotes.size = 0;
    dropPendingLanes();
    hasLastBlock = false;
    tickPosition = 0.0;
    noteOffTick = nextStepTick = 0;
    sampleCounter = 0.0;
    // resync makes the next block realign to the grid of its own position.
    resync = true;
}

LivePlayer::BlockTiming LivePlayer::timingFor (const juce::AudioPlayHead::PositionInfo& position) const noexcept
{
    const auto bpm = position.getBpm().orFallback (120.0);
    // A missing tempo counts as 120 bpm; at 48 kHz that gives 48000 / 2 = 24000 samples per
    // quarter.
    const auto samplesPerQuarter = sampleRate / (bpm / 60.0);
    // Unlike the loop player, the live players count `looplength` in quarter notes.
    const auto span = (double) juce::jmax (1, (int) sources.loopLength->load (std::memory_order_relaxed)) * ticksPerQuarter;
    // The span is loopLength quarters, at least 1, e.g. 4 gives 4 * ticksPerQuarter ticks.
    return { samplesPerQuarter, ticksPerQuarter / samplesPerQuarter, span };
}

void LivePlayer::realign() noexcept
{
    // Runs once after a reset or jump, and never at or before position 0.
    if (! resync || tickPosition <= 0.0)
        return;

    // The first line of the first enabled length's grid after the position.
    const double grid = sources.noteCreator->firstEnabledLength();
    // E.g. grid 240 at tick 1000: 1000 - 160 + 240 = 1080; a position on a line, such as 960,
    // moves on to 1200.
    const auto line = (juce::int64) (tickPosition - (double) (juce::int64) std::fmod (tickPosition, grid) + grid);
    noteOffTick = nextStepTick = line;
    resync = false;
}

void LivePlayer::followJumps (juce::MidiBuffer& midi, int numSamples, double ticksPerSample)
{
    // A host that jumped (back to a cycle's start, or a seek) ends the step that sounds and starts
    // again on the grid at its new position: the old step's end may never come round again, and
    // steps due at the old place must not all start at once. A tempo change within the last block
    // moves its end by up to the difference the two tempos make over it, which is not a jump.
    const auto tempoSlack = lastNumSamples * std::abs (ticksPerSample - lastTicksPerSample);
    const auto blockTicks = numSamples * ticksPerSample;
    // E.g. a 512-sample block at 0.04 ticks per sample spans 20.48 ticks, so at a steady tempo a
    // gap over 1.2048 ticks is a jump.
    const bool jumped = hasLastBlock && std::abs (tickPosition - lastBlockEndTick) > 1.0 + blockTicks * 0.01 + tempoSlack;

    // Recorded before the early return, so the next block compares against this one either way.
    hasLastBlock = true;
    lastBlockEndTick = tickPosition + blockTicks;
    lastNumSamples = numSamples;
    lastTicksPerSample = ticksPerSample;

    if (! jumped)
        return;

    for (const auto& note : soundingNotes)
        if (! note.isRest)
            midi.addEvent (juce::MidiMessage::noteOff (1, note.pitch, (juce::uint8) 0), 0);

    soundingNotes.size = 0;

    // Pending lane events are sent at once rather than dropped.
    for (auto& lane : pending)
        sendAllLaneEvents (lane, midi, 0);

    // As after a flush: the grid is found again from the new position (at 0, a step starts at once).
    noteOffTick = nextStepTick = 0;
    resync = true;
}

void LivePlayer::startStep (juce::MidiBuffer& midi, int sample, bool notesToo, const BlockTiming& timing)
{
    // The step is taken at the position within the loop; its first note supplies the duration and
    // step length for every note.
    const auto notes = sources.noteCreator->createNotes ((int) std::fmod (tickPosition, timing.loopSpan));
    const auto& first = notes.first();

    for (size_t laneIndex = 0; laneIndex < sources.lanes.size(); ++laneIndex)
    {
        auto& slot = pending[laneIndex];
        // This lane's leftovers from the previous step go out now, so old and new events never
        // share the buffer.
        sendAllLaneEvents (slot, midi, sample);
        const auto capacity = (int) slot.events.size();

        sources.lanes[laneIndex]->generate (first, false, -1, [&] (int tick, const juce::MidiMessage& m)
        {
            // A full lane, or a message over 3 bytes, is dropped, because each stored event holds
            // 3 bytes.
            if (slot.count == capacity || m.getRawDataSize() > 3)
                return;

            auto& e = slot.events[(size_t) slot.count++];
            // Stored as an absolute sample count, e.g. a tick one quarter in lands
            // samplesPerQuarter samples after the current sampleCounter.
            e.sample = sampleCounter + tick / (double) ticksPerQuarter * timing.samplesPerQuarter;
            e.numBytes = (uint8_t) m.getRawDataSize();
            std::copy (m.getRawData(), m.getRawData() + e.numBytes, e.bytes);
        });
    }

    // Ends one tick before the duration runs out, e.g. a step at 960 lasting 240 stops at 1199,
    // before a 240-tick step starts at 1200.
    noteOffTick = nextStepTick + first.duration - 1;
    nextStepTick += first.step;

    // In controllers-only mode the lanes and the grid still advance, but soundingNotes stays
    // empty.
    if (! notesToo)
        return;

    soundingNotes = notes;

    // A rest sends nothing, yet it sits in soundingNotes, so the next step waits for its
    // noteOffTick.
    if (! first.isRest)
        for (const auto& note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note.pitch, (juce::uint8) juce::jmin ((int) note.velocity, 127)), sample);
}

void LivePlayer::sendAllLaneEvents (PendingLane& lane, juce::MidiBuffer& midi, int sample)
{
    while (lane.first < lane.count)
    {
        const auto& e = lane.events[(size_t) lane.first++];
        midi.addEvent (e.bytes, e.numBytes, sample);
    }

    lane.first = lane.count = 0;
}

void LivePlayer::sendDueLaneEvents (juce::MidiBuffer& midi, int sample)
{
    for (auto& lane : pending)
    {
        // A lane is sent in stored order and stops at its first future event, which holds back
        // every later one.
        while (lane.first < lane.count && lane.events[(size_t) lane.first].sample <= sampleCounter)
        {
            const auto& e = lane.events[(size_t) lane.first++];
            midi.addEvent (e.bytes, e.numBytes, sample);
        }
    }
}

void LivePlayer::freestyleStep (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    const auto timing = timingFor (position);

    // Taken afresh from the host each block; the loop below then advances it per sample.
    tickPosition = position.getPpqPosition().orFallback (0.0) * ticksPerQuarter;
    const bool controllersOnly = roundParameter (sources.ccOnly->load (std::memory_order_relaxed)) != 0;
    followJumps (midi, numSamples, timing.ticksPerSample);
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

        // A step starts only once the previous notes are off, so steps never overlap.
        if (tickPosition >= (double) nextStepTick && soundingNotes.size == 0)
            startStep (midi, i, ! controllersOnly, timing);

        sendDueLaneEvents (midi, i);

        tickPosition += timing.ticksPerSample;
        // Keeps counting across blocks until reset, so lane event times stay comparable from block
        // to block.
        sampleCounter += 1.0;
    }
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
            // Once the table is full, further note-ons are dropped, and their note-offs find no
            // entry.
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
            // Asks again up to 19 more times while the pitch matches a held output note; if it
            // still does, the note-on is dropped.
            for (int candidate = 1; candidate < 20 && collides (pitch); ++candidate)
                pitch = sources.noteCreator->pitchAt (tick);

            if (collides (pitch))
                continue;

            // The input note is kept so its note-off can find the output pitch.
            triggerNotes[(size_t) numTriggerNotes++] = { s, message.getNoteNumber(), pitch };
            triggerOutput.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) juce::jmin ((int) message.getVelocity(), 127)), s);
        }
        else if (message.isNoteOff())
        {
            for (int i = 0; i < numTriggerNotes; ++i)
            {
                const auto entry = triggerNotes[(size_t) i];
                // The first entry with the same input note is ended, and later entries shift down
                // to keep their order.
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
    // Incoming messages other than the mapped notes are not passed on.
    midi.addEvents (triggerOutput, 0, -1, 0);
}
} // namespace vx
