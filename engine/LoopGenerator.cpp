/*
 * Builds MIDI loops on a background thread and regenerates single parts of a finished loop. run
 * sleeps on the semaphore in 100 ms waits and reports idleness on each timeout. When woken, it
 * builds a loop with generateLoop and hands it to the listener while holding listenerLock.
 * generateLoop walks the loop one step at a time, asking NoteCreator for the step's notes and each
 * of the ten lanes for its controller events. The atomics busy and pending let requestLoop run on
 * any thread without locking. regeneratePart works on a copy and redraws one lane, the velocities
 * or the pitches.
 */
#include "engine/LoopGenerator.h"
#include "engine/VXParameterValues.h"
#include "engine/VXMusicalTime.h"

#include <map>
#include <set>

namespace vx
{
LoopGenerator::LoopGenerator (LoopSettings s, NoteCreator& creator, std::array<CCGenerator*, 8> ccLanes,
                              CCGenerator& modLane, CCGenerator& pitchLane)
    : juce::Thread ("GenerationThread"), settings (s), noteCreator (creator)
{
    // Slots 0 ... 7 hold the free lanes, 8 the modulation wheel and 9 pitch bend, matching the
    // PartCode values laneFor indexes by.
    for (size_t i = 0; i < 8; ++i)
        lanes[i] = ccLanes[i];

    lanes[8] = &modLane;
    lanes[9] = &pitchLane;
    // Started only after every lane slot is filled, since a run reads them.
    startThread();
}

LoopGenerator::~LoopGenerator()
{
    shutdown();
}

void LoopGenerator::shutdown()
{
    signalThreadShouldExit();
    // Without the post, the thread could sleep out the rest of a 100 ms wait before it sees the
    // exit flag; -1 then waits with no timeout.
    wake.post();
    stopThread (-1);
}

void LoopGenerator::setListener (Listener* newListener)
{
    const std::lock_guard<std::mutex> sl (listenerLock);
    listener = newListener;
}

void LoopGenerator::setHandOverGate (std::function<void()> gate)
{
    const std::lock_guard<std::mutex> sl (listenerLock);
    handOverGate = std::move (gate);
}

template <typename Call>
void LoopGenerator::callListener (Call&& call)
{
    const std::lock_guard<std::mutex> sl (listenerLock);
    if (listener != nullptr)
        call (*listener);
}

bool LoopGenerator::requestLoop() noexcept
{
    // exchange lets only the first of several requests made before the thread wakes post the
    // semaphore; a later one sees pending already true and returns false.
    if (busy.load() || pending.exchange (true))
        return false;

    wake.post();
    return true;
}

void LoopGenerator::run()
{
    while (! threadShouldExit())
    {
        // A timed-out wait counts as idle; an exit signal skips the idle callback.
        if (! wake.wait (100) || threadShouldExit())
        {
            if (! threadShouldExit())
                callListener ([] (Listener& l) { l.generatorIdle(); });
            continue;
        }

        // busy is raised before pending is cleared, so a request arriving between the two is
        // refused rather than queued behind this run.
        busy = true;
        pending = false;
        // Frees the partial loop left behind by a run that was cut short.
        discarded.clear();

        callListener ([] (Listener& l) { l.loopStarting(); });

        auto loop = generateLoop ([this] { return threadShouldExit(); });

        if (threadShouldExit())
        {
            // Keeps the partial loop alive here, so returning does not spend time freeing it.
            discarded.swapWith (loop);
        }
        else
        {
            callListener ([this, &loop] (Listener& l)
            {
                // The gate runs with listenerLock held, so setListener waits for it as well.
                if (handOverGate != nullptr)
                    handOverGate();

                l.loopGenerated (std::move (loop));
            });
        }

        busy = false;
    }
}

//==============================================================================
Sequence LoopGenerator::generateLoop (const std::function<bool()>& shouldStop, std::optional<uint32_t> seed)
{
    if (seed.has_value())
        Random::seed (*seed);
    else
        Random::seedFromClock();

    // Without a denominator atomic, the loop length is computed for a denominator of 4.
    const int denominator = settings.denominator != nullptr ? settings.denominator->load() : 4;
    const int loopLength = loopLengthInTicks (denominator, settings.loopLength->load());
    const bool ccOnly = roundParameter (settings.ccOnly->load()) != 0;

    // A step's events lie between its start and the next step's start, so sorting each step on its
    // own and appending it puts the whole loop in order.
    Sequence sequence;
    std::vector<TimedEvent> step;
    // Reserved once, so steps reuse the storage instead of growing it.
    step.reserve (4096);

    for (int pos = 0; pos < loopLength;)
    {
        if (shouldStop != nullptr && shouldStop())
            return sequence;

        const auto notes = noteCreator.createNotes (pos);
        // The first note alone decides the step length and whether the step is a rest, and it
        // drives every lane.
        const auto& first = notes.first();

        if (! first.isRest)
        {
            // For a 3840-tick loop at pos 3600 this gives 239, so glides stop near the loop's end.
            const int remaining = loopLength - pos - 1;
            const bool isFirstStep = pos == 0;

            // Lane ticks are step-relative and are shifted by pos here.
            for (auto* lane : lanes)
                lane->generate (first, isFirstStep, remaining,
                                [&step, pos] (int tick, const juce::MidiMessage& m) { step.push_back ({ (double) (pos + tick), m }); });

            if (! ccOnly)
            {
                for (const auto& note : notes)
                {
                    step.push_back ({ (double) pos, juce::MidiMessage::noteOn (1, note.pitch, (juce::uint8) juce::jmin ((int) note.velocity, 127)) });
                    // A note-off that would fall at or past the loop's end moves to its last tick:
                    // loop 3840, pos 3600, duration 480 gives 4080, so the off lands at 3839.
                    const int off = pos + note.duration >= loopLength ? loopLength - 1 : pos + note.duration;
                    step.push_back ({ (double) off, juce::MidiMessage::noteOff (1, note.pitch, (juce::uint8) 0) });
                }
            }

            appendBatch (sequence, step);
        }

        // Rests add no events but still advance pos by their step.
        pos += first.step;
    }

    if (shouldStop != nullptr && shouldStop())
        return sequence;

    matchNotePairs (sequence);

    if (ccOnly)
    {
        // The last controller value holds to the loop's end.
        const juce::MidiMessageSequence::MidiEventHolder* latest = nullptr;
        // The strict comparison keeps the earliest of several controllers with the same latest
        // time.
        for (auto* holder : sequence)
            if (holder->message.isController()
                && (latest == nullptr || holder->message.getTimeStamp() > latest->message.getTimeStamp()))
                latest = holder;

        if (latest != nullptr)
        {
            auto copy = latest->message;
            // Repeated at loopLength itself, one tick past the last note-off position.
            copy.setTimeStamp (loopLength);
            sequence.addEvent (copy);
        }
    }

    // These checks only log; the sequence is returned unchanged.
    if (sequence.getNumEvents() > 0)
    {
        const auto lastTime = sequence.getEndTime();
        if (lastTime > loopLength)
            juce::Logger::writeToLog ("ERROR: Generated loop is longer than maximum allowed - " + juce::String (lastTime)
                                      + " " + juce::String (loopLength));
    }

    int noteOns = 0, noteOffs = 0;
    for (auto* holder : sequence)
    {
        if (holder->message.isNoteOn())
            ++noteOns;
        else if (holder->message.isNoteOff())
            ++noteOffs;
    }

    if (noteOns != noteOffs)
        juce::Logger::writeToLog ("ERROR: Note on and off mismatch - " + juce::String (noteOns) + " " + juce::String (noteOffs));

    return sequence;
}

//==============================================================================
CCGenerator* LoopGenerator::laneFor (int partCode) const noexcept
{
    // Codes 0 ... 9 are lanes; notes, velocity, noPart and any out-of-range code give null.
    return partCode >= 0 && partCode <= pitchBendPart ? lanes[(size_t) partCode] : nullptr;
}

Sequence LoopGenerator::regeneratePart (const Sequence& original, int partCode)
{
    auto sequence = copySequence (original);

    // noPart or an unknown code returns the copy unchanged.
    if (auto* lane = laneFor (partCode))
        regenerateLane (sequence, *lane);
    else if (partCode == velocityPart)
        regenerateVelocities (sequence);
    else if (partCode == notesPart)
        regenerateNotes (sequence);

    return sequence;
}

void LoopGenerator::regenerateLane (Sequence& sequence, CCGenerator& lane)
{
    // The pitch lane owns every pitch-wheel message, and a controller lane owns every controller
    // message with its number.
    const bool bends = lane.isPitchBend();
    const int controller = lane.getControllerNumber();

    SequenceBuilder builder;

    // First pass keeps every event that is not the lane's own.
    for (auto* holder : sequence)
    {
        const auto& m = holder->message;
        const bool belongsToLane = bends ? m.isPitchWheel() : (m.isController() && m.getControllerNumber() == controller);

        if (! belongsToLane)
            builder.add (m, m.getTimeStamp());
    }

    std::optional<int> previousStart;

    for (auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;

        const int start = (int) m.getTimeStamp();
        // Only the first note-on at each start tick drives the lane, so a chord moves it once.
        if (previousStart.has_value() && start <= *previousStart)
            continue;

        previousStart = start;

        // A note-on without its note-off has no known length: it moves the lane without a glide.
        const int offTime = holder->noteOffObject != nullptr ? (int) holder->noteOffObject->message.getTimeStamp() : start;
        NoteChoice note;
        note.pitch = m.getNoteNumber();
        note.duration = juce::jmax (0, offTime - start);
        // The step equals the duration, since generate reads only the duration.
        note.step = note.duration;

        // Passing false means a step may leave the lane unmoved, and -1 lets a glide run the
        // note's full length.
        lane.generate (note, false, -1, [&builder, start] (int tick, const juce::MidiMessage& e) { builder.add (e, start + tick); });
    }

    sequence = builder.build();
}

void LoopGenerator::regenerateVelocities (Sequence& sequence)
{
    for (auto* holder : sequence)
    {
        auto& m = holder->message;

        if (m.isNoteOn())
        {
            // noteOn builds a fresh message, so the timestamp is saved and restored; note-offs
            // keep their velocity.
            const auto time = m.getTimeStamp();
            m = juce::MidiMessage::noteOn (m.getChannel(), m.getNoteNumber(), (juce::uint8) noteCreator.chooseVelocity());
            m.setTimeStamp (time);
        }
    }
}

void LoopGenerator::regenerateNotes (Sequence& sequence)
{
    using Holder = juce::MidiMessageSequence::MidiEventHolder;

    // Note-ons grouped by time, each group in sequence order.
    std::map<double, std::vector<Holder*>> groups;
    for (auto* holder : sequence)
        if (holder->message.isNoteOn())
            groups[holder->message.getTimeStamp()].push_back (holder);

    std::set<Holder*> removed;

    // Groups are taken from the latest time back.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
    {
        // Latest note first.
        std::vector<Holder*> notes (group->second.rbegin(), group->second.rend());
        const int tick = (int) group->first;

        std::vector<int> drawn;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            int pitch = noteCreator.pitchAt (tick);
            auto isDrawn = [&drawn] (int p) { return std::find (drawn.begin(), drawn.end(), p) != drawn.end(); };

            // Up to 21 draws per note; a pitch still repeated after that is dropped, so drawn can
            // be shorter than the group.
            for (int retry = 0; retry < 20 && isDrawn (pitch); ++retry)
                pitch = noteCreator.pitchAt (tick);

            if (! isDrawn (pitch))
                drawn.push_back (pitch);
        }

        // A new pitch the group already has stays with the last note of that pitch.
        for (auto p = drawn.begin(); p != drawn.end();)
        {
            auto keeper = std::find_if (notes.begin(), notes.end(),
                                        [pitch = *p] (Holder* h) { return h->message.getNoteNumber() == pitch; });

            // That note keeps its pitch, and both it and the pitch leave the lists. With 3 notes
            // and 2 new pitches where one matches, the 2 remaining notes share 1 pitch and the
            // later one is removed.
            if (keeper != notes.end())
            {
                notes.erase (keeper);
                p = drawn.erase (p);
            }
            else
            {
                ++p;
            }
        }

        for (size_t i = 0; i < notes.size(); ++i)
        {
            auto* holder = notes[i];

            // Each note-off follows its note-on's new pitch.
            if (i < drawn.size())
            {
                holder->message.setNoteNumber (drawn[i]);
                if (holder->noteOffObject != nullptr)
                    holder->noteOffObject->message.setNoteNumber (drawn[i]);
            }
            else
            {
                removed.insert (holder);
                if (holder->noteOffObject != nullptr)
                    removed.insert (holder->noteOffObject);
            }
        }
    }

    if (! removed.empty())
    {
        // Rebuilt from copies, skipping removed holders and their note-offs.
        Sequence kept;
        for (auto* holder : sequence)
            if (removed.count (holder) == 0)
                kept.addEvent (holder->message);
        sequence.swapWith (kept);
    }

    // Pairs are matched again because the sequence was rebuilt and pitches changed.
    matchNotePairs (sequence);
}
} // namespace vx
