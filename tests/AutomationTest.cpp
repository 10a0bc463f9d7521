#include "AllocationCounter.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

using vx::test::AllocationCounter;
using vx::test::EngineFixture;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

const char* const pitchClassIds[] = { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" };

/** Where automation comes from: a host thread of its own, or the audio thread right before a block. */
enum class Source
{
    hostThread,
    audioThread
};

/** Sets the values from another thread and raises `generate` right after them, as automation does,
    while the message thread is busy elsewhere. */
void automate (EngineFixture& f, const Settings& settings, Source source)
{
    const auto apply = [&f, &settings]
    {
        for (auto& [id, value] : settings)
            f.set (id, value);
        f.set ("generate", 1.0f);
    };

    if (source == Source::hostThread)
    {
        std::thread host (apply);
        host.join();
        return;
    }

    int blocks = 0;
    f.host.processHook = [&] (bool entering)
    {
        if (entering && blocks++ == 1)
            apply();
    };

    std::thread audio ([&f] { for (int i = 0; i < 3; ++i) f.host.processBlock(); });
    audio.join();
    f.host.processHook = nullptr;
}

/** Note-on pitches of a loop by start tick. */
std::map<int, std::set<int>> stepsOf (const vx::Sequence& loop)
{
    std::map<int, std::set<int>> steps;
    for (auto* holder : loop)
        if (holder->message.isNoteOn())
            steps[(int) holder->message.getTimeStamp()].insert (holder->message.getNoteNumber());
    return steps;
}
} // namespace

// A loop requested right after automation is built from the automated values, whichever thread
// they came from; the "chord.0" text itself still waits for the message thread.
TEST (Automation, GenerateSeesEveryValueSetBeforeIt)
{
    struct Case
    {
        const char* what;
        Settings settings;
        int grid;                  // ticks between steps
        size_t notesPerStep;
        std::set<int> pitches;     // every pitch the loop may use
    };

    const Case cases[] = {
        { "pitch class E only", { { "n.c", 0.0f }, { "n.e", 127.0f } }, 480, 1, { 52 } },
        { "C, E and G over two octaves, three voices",
          { { "n.e", 127.0f }, { "n.g", 127.0f }, { "o.5", 127.0f }, { "p.1", 0.0f }, { "p.3", 127.0f } },
          480, 3, { 48, 52, 55, 60, 64, 67 } },
        { "octave 7 only", { { "o.4", 0.0f }, { "o.7", 127.0f } }, 480, 1, { 84 } },
        { "sixteenths", { { "l.q", 0.0f }, { "l.sq", 127.0f } }, 240, 1, { 48 } },
        { "two voices over octaves 4 and 5", { { "o.5", 127.0f }, { "p.1", 0.0f }, { "p.2", 127.0f } }, 480, 2, { 48, 60 } },
    };

    for (const auto source : { Source::hostThread, Source::audioThread })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (source == Source::hostThread ? "host thread: " : "audio thread: ") + c.what);

            // One bar of eighth notes on C4, one at a time.
            EngineFixture f;
            for (auto [id, value] : Settings { { "l.q", 127.0f }, { "o.4", 127.0f }, { "n.c", 127.0f }, { "p.1", 127.0f },
                                               { "l.leg.high", 95.0f }, { "l.leg.low", 95.0f }, { "looplength", 4.0f } })
                f.set (id, value);

            const auto& state = f.processor.getParameterState().state;
            const auto chordTextBefore = state["chord.0"].toString();

            automate (f, c.settings, source);

            // The message thread is busy meanwhile: the loop is built before it runs anything.
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            EXPECT_EQ (state["chord.0"].toString(), chordTextBefore) << "the tree is written on the message thread";

            const bool made = vx::test::runMessagesUntil ([&f] { return f.processor.getSequenceHistory().size() == 1; }, 5000);
            EXPECT_TRUE (made) << "no loop became current";
            if (! made)
                continue;

            std::vector<int> ticks;
            std::vector<std::string> wrongSteps;
            for (auto& [tick, pitches] : stepsOf (f.processor.getCurrentSequence()))
            {
                ticks.push_back (tick);
                if (pitches.size() != c.notesPerStep || ! std::includes (c.pitches.begin(), c.pitches.end(), pitches.begin(), pitches.end()))
                    wrongSteps.push_back (std::to_string (tick) + ": " + std::to_string (pitches.size())
                                          + " notes from " + std::to_string (*pitches.begin()));
            }
            EXPECT_EQ (wrongSteps, std::vector<std::string>());

            std::vector<int> grid;
            for (int tick = 0; tick < 3840; tick += c.grid)
                grid.push_back (tick);
            EXPECT_EQ (ticks, grid);

            // The edits then reach the tree.
            EXPECT_TRUE (vx::test::runMessagesUntil ([&f]
                                                     {
                                                         const auto chord = f.notes().getChords().chordZero();
                                                         for (int pc = 0; pc < 12; ++pc)
                                                             if (chord.weights[(size_t) pc] != (int) f.host.getParameter (pitchClassIds[pc]))
                                                                 return false;
                                                         return true;
                                                     }));
        }
    }
}

// Hosts deliver automation on the audio thread: the engine's listeners must not allocate.
TEST (Automation, EngineListenersAllocateNothing)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    EngineFixture f;

    juce::StringArray ids { "l.dsq", "l.dsqd", "l.sq3", "l.sq", "l.sqd", "l.q3", "l.q", "l.qd",
                            "l.c3", "l.c", "l.cd", "l.m3", "l.m", "l.md", "l.b3", "l.b",
                            "l.rest", "l.leg.high", "l.leg.low" };
    ids.addArray (juce::StringArray (pitchClassIds, 12));
    for (int n = 1; n <= 16; ++n)
        ids.add ("p." + juce::String (n));
    for (int n = 0; n <= 9; ++n)
        ids.add ("o." + juce::String (n));
    for (auto* lane : { "cc.1", "cc.2", "cc.3", "cc.4", "cc.5", "cc.6", "cc.7", "cc.8", "mod", "pitch" })
        for (auto* suffix : { ".c", ".g", ".d", ".de" })
            ids.add (juce::String (lane) + suffix);

    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto& id : ids)
    {
        parameters.push_back (f.host.findParameter (id));
        ASSERT_NE (parameters.back(), nullptr) << id;
    }

    AllocationCounter::reset();
    std::thread automation ([&parameters]
                            {
                                const vx::test::ScopedAllocationCount armed;
                                for (auto value : { 0.8f, 0.0f, 0.3f, 1.0f })
                                    for (auto* parameter : parameters)
                                        parameter->setValueNotifyingHost (value);
                            });
    automation.join();

    EXPECT_EQ (AllocationCounter::count(), 0u);

    // The changes arrived: every length is on, every lane moves.
    EXPECT_EQ (f.notes().firstEnabledLength(), 120);
    vx::NoteChoice note;
    note.duration = note.step = 100;
    for (int lane = 0; lane < 10; ++lane)
        EXPECT_GT (f.processor.getLane (lane).generateSequence (note, false, -1).getNumEvents(), 0) << lane;
}
