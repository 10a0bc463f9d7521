#include "playback/LoopPlayer.h"
#include "engine/VXMusicalTime.h"

namespace vx
{
LoopPlayer::LoopPlayer (TimeSignatureSource s) : source (s) {}

LoopPlayer::~LoopPlayer() = default;

double LoopPlayer::loopTicksFor (int denominator, float loopLength) noexcept
{
    const double beats = (double) (int) loopLength;
    return 4.0 / TimeSignature::sanitise (denominator) * beats * ticksPerQuarter;
}

std::shared_ptr<const LoopPlayer::Loop> LoopPlayer::makeLoop (const Sequence& sequence)
{
    auto next = std::make_shared<Loop>();
    next->sequence = copySequence (sequence);
    next->events.reserve ((size_t) sequence.getNumEvents());

    for (auto* holder : next->sequence)
    {
        // A MIDI file's tempo, time signature or track name is no message for the host or the
        // instrument.
        if (const auto& m = holder->message; ! m.isMetaEvent())
            next->events.push_back ({ m.getTimeStamp(), m, m.isNoteOn(), m.isNoteOff() });
    }

    return next;
}

std::shared_ptr<const LoopPlayer::Loop> LoopPlayer::install (std::shared_ptr<const Loop> next)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    std::swap (loop, next);
    flushPending = true;
    resync = true;
    hasLastBlock = false;
    return next;
}

void LoopPlayer::takeSequence (const Sequence& sequence)
{
    // Built here, off the audio thread; only the pointer changes hands under the lock, and the
    // old loop is freed here too.
    install (makeLoop (sequence));
}

void LoopPlayer::restart() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    flushPending = true;
    resync = true;
    hasLastBlock = false;
}

Sequence LoopPlayer::copyEvents() const
{
    const auto playing = currentLoop();
    return playing != nullptr ? copySequence (playing->sequence) : Sequence();
}

std::shared_ptr<const LoopPlayer::Loop> LoopPlayer::currentLoop() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return loop;
}

bool LoopPlayer::endAllSounding (juce::MidiBuffer& midi, int sample)
{
    const bool any = ! soundingNotes.isEmpty();

    for (int i = 0; i < soundingNotes.size(); ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOff (1, soundingNotes[i], (juce::uint8) 0), sample);
        notesEndedThisBlock.add (soundingNotes[i]);
    }

    soundingNotes.clear();
    return any;
}

void LoopPlayer::addNoteOn (juce::MidiBuffer& midi, const juce::MidiMessage& message, int sample)
{
    // A loop whose notes never end (an imported file, say) would fill the list: the oldest note is
    // ended to make room, so no note is ever left without its note-off.
    if (soundingNotes.isFull())
    {
        midi.addEvent (juce::MidiMessage::noteOff (1, soundingNotes[0], (juce::uint8) 0), sample);
        soundingNotes.removeAt (0);
    }

    midi.addEvent (message, sample);
    soundingNotes.add (message.getNoteNumber());
}

bool LoopPlayer::process (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    notesEndedThisBlock.clear();

    const auto* current = loop.get();
    if (! position.getIsPlaying() || current == nullptr || current->events.empty() || numSamples <= 0)
        return false;

    bool endedNotes = false;

    if (flushPending)
    {
        endedNotes = endAllSounding (midi, 0);
        flushPending = false;
    }

    const double loopTicks = loopTicksFor (source.denominator->load (std::memory_order_relaxed),
                                           source.loopLength->load (std::memory_order_relaxed));

    const double ppq = position.getPpqPosition().orFallback (0.0);
    const double bpm = position.getBpm().orFallback (0.0);
    const double blockTicks = numSamples * (bpm / 60.0 * ticksPerQuarter) / sampleRate;

    if (loopTicks <= 0.0 || blockTicks <= 0.0 || ! std::isfinite (blockTicks))
        return endedNotes;

    // The block's start inside the loop, locked to the host's position for every loop length.
    double start = std::fmod (ppq * ticksPerQuarter, loopTicks);
    if (start < 0.0)
        start += loopTicks;

    // A host that jumped (a seek, a cycle that is not a whole number of loops) ends what sounds
    // and plays on from the event at its new position. A tempo change within the last block moves
    // its end by up to the difference the two tempos make over it, which is not a jump. Nor is a
    // small gap (a position rounded from the sample count, a tempo ramp reported at the block's
    // start): the events inside a forward gap play at the block's start.
    bool continues = false;
    double gap = 0.0;

    if (hasLastBlock)
    {
        const auto tempoSlack = std::abs (lastNumSamples * (bpm - lastBpm) / 60.0 * ticksPerQuarter / sampleRate);
        const auto tolerance = 1.0 + blockTicks * 0.01 + tempoSlack;
        auto forward = std::fmod (start - lastBlockEnd, loopTicks);
        if (forward < 0.0)
            forward += loopTicks;

        if (forward <= tolerance)
        {
            continues = true;
            gap = forward;
        }
        else
        {
            continues = loopTicks - forward <= tolerance;
        }

        if (! continues)
        {
            endedNotes = endAllSounding (midi, 0) || endedNotes;
            nextIndex = -1;
            resync = true;
        }
    }

    lastBlockEnd = std::fmod (start + blockTicks, loopTicks);
    lastBpm = bpm;
    lastNumSamples = numSamples;
    hasLastBlock = true;

    const auto& events = current->events;
    const int count = (int) events.size();

    // A block holds the events from its start up to, not including, its end: an event on the
    // boundary between two blocks plays at the first sample of the later one, so where the host
    // splits its blocks never moves an event. Positions computed along different paths differ in
    // their last bits, so ticks this close count as equal.
    constexpr double sameTick = 1.0e-6;
    const double end = start + blockTicks - sameTick;

    int i = (int) (std::lower_bound (events.begin(), events.end(), start - sameTick,
                                     [] (const Event& e, double t) { return e.tick < t; }) - events.begin());
    if (i == count)
        i = 0;

    if (resync)
    {
        nextIndex = i;
        resync = false;
    }

    // Events played at the very end of the previous block are not played again. Playing on from
    // the last block, the next event is simply the one after the last played, also across the
    // loop's end (where the position search would find the last event again).
    if (continues && nextIndex >= 0 && nextIndex < count)
        i = nextIndex;
    else if (nextIndex >= 0 && nextIndex < count && nextIndex > i)
        i = nextIndex;

    const double from = start - gap - sameTick;

    // Each event plays at most once per block, however short the loop.
    for (int played = 0; played < count; ++played)
    {
        const auto& e = events[(size_t) i];

        if (e.tick >= loopTicks)
        {
            // The loop became shorter than the sequence: what lies beyond its end is skipped.
            wrapFlush = true;
            i = 0;
            nextIndex = 0;
            continue;
        }

        double timeInBlock;
        if (from < e.tick + loopTicks && e.tick + loopTicks < end)
            timeInBlock = e.tick + loopTicks;
        else if (from <= e.tick && e.tick < end)
            timeInBlock = e.tick;
        else if (from <= e.tick - loopTicks && e.tick - loopTicks < start)
            timeInBlock = e.tick - loopTicks; // in a gap that crossed the loop's end
        else
            break;

        const int offset = juce::jlimit (0, numSamples - 1, (int) (numSamples * (timeInBlock - start + sameTick) / blockTicks));

        if (wrapFlush)
        {
            endedNotes = endAllSounding (midi, offset) || endedNotes;
            wrapFlush = false;
        }

        if (e.startsNote)
        {
            addNoteOn (midi, e.message, offset);
        }
        else
        {
            midi.addEvent (e.message, offset);
            if (e.endsNote)
                soundingNotes.removeFirst (e.message.getNoteNumber());
        }

        if (++i == count)
            i = 0;

        nextIndex = i;
    }

    return endedNotes;
}
} // namespace vx
