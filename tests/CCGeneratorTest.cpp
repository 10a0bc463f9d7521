/*
 * Tests for the controller-lane generator. Each test writes lane properties through the fixture
 * (weight curve "w", chance "c", glide chance "g", glide default switch "de" and value "d",
 * controller number "cc"), runs a lane's generate with a synthetic note, and checks the captured
 * events. Some tests also check the lane's remembered values and the shared random generator's
 * state. Tests that need a known starting value call jumpTo first, so that a later glide starts
 * from that value.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

using vx::test::EngineFixture;

namespace
{
// One emitted message reduced to when it goes out and its number; the tests expect 0 to 127 for
// controllers and 0 to 16383 for pitch bends.
struct Event
{
    int tick;
    int value;
};

class CCGeneratorTest : public ::testing::Test, protected EngineFixture
{
protected:
    vx::CCGenerator& lane (int index) { return processor.getLane (index); }

    // The note's step and duration are both set to the duration. isFirstStep and remaining go to
    // the lane unchanged. Events keep the order in which the lane emits them, and every message is
    // required to be on channel 1.
    std::vector<Event> generate (vx::CCGenerator& l, int duration, bool isFirstStep = false, int remaining = -1)
    {
        vx::NoteChoice note;
        note.duration = duration;
        note.step = duration;

        std::vector<Event> events;
        l.generate (note, isFirstStep, remaining, [&events] (int tick, const juce::MidiMessage& m)
                    {
                        events.push_back ({ tick, m.isPitchWheel() ? m.getPitchWheelValue() : m.getControllerValue() });
                        EXPECT_EQ (m.getChannel(), 1);
                    });
        return events;
    }

    /** Moves lane 1 to a known value with a jump. */
    void jumpTo (int value)
    {
        // A one-hot curve leaves the value as the only possible target, chance 127 makes the lane
        // move, and glide 0 turns the move into a jump. The 100-tick generate applies it, so the
        // last value sent must equal the value asked for.
        setProperty ("cc.1.w", oneHotCurve (value));
        set ("cc.1.c", 127.0f);
        set ("cc.1.g", 0.0f);
        generate (lane (0), 100);
        ASSERT_EQ (lane (0).getLastSent(), value);
    }
};
} // namespace

TEST_F (CCGeneratorTest, ChanceZeroNeverMovesEvenAtTheFirstStep)
{
    setProperty ("cc.1.w", oneHotCurve (50));
    vx::Random::seed (1);
    EXPECT_TRUE (generate (lane (0), 480, true).empty());
    // Chance is left unset here. An unchanged generator state shows the lane skipped even the
    // target draw, not just the move.
    EXPECT_EQ (vx::Random::state(), 1u) << "no draws at all";
}

TEST_F (CCGeneratorTest, AnyChanceMovesAtTheFirstStep)
{
    setProperty ("cc.1.w", oneHotCurve (50));
    set ("cc.1.c", 1.0f);

    // Even the smallest chance moves on the first step, and it does so every time: 100 repeats
    // each give exactly one event, at tick 0 with the curve's only value.
    for (int i = 0; i < 100; ++i)
    {
        const auto events = generate (lane (0), 480, true);
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0].tick, 0);
        EXPECT_EQ (events[0].value, 50);
    }
}

TEST_F (CCGeneratorTest, GlideEmitsOneEventPerIntegerChange)
{
    jumpTo (40);
    setProperty ("cc.1.w", oneHotCurve (96));
    set ("cc.1.g", 127.0f);
    // With the glide default on and the default at 0, the glide starts from 0 rather than from the
    // 40 set by jumpTo. So the values climb about one step every 5 ticks (96 / 480 = 0.2 a tick).
    set ("cc.1.de", 1.0f);
    set ("cc.1.d", 0.0f);

    const auto events = generate (lane (0), 480);
    ASSERT_GE (events.size(), 90u);

    const std::pair<int, int> expectedStart[] = { { 0, 0 }, { 5, 1 }, { 10, 2 }, { 15, 3 }, { 20, 4 }, { 26, 5 }, { 31, 6 } };
    for (size_t i = 0; i < std::size (expectedStart); ++i)
    {
        EXPECT_EQ (events[i].tick, expectedStart[i].first) << i;
        EXPECT_EQ (events[i].value, expectedStart[i].second) << i;
    }

    // The last event is 95 at tick 476, one short of the 96 target, and the lane stores 95, the
    // value last reached, as its previous target.
    EXPECT_EQ (events.back().value, 95);
    EXPECT_EQ (events.back().tick, 476);
    EXPECT_EQ (lane (0).getPreviousTarget(), 95);
}

TEST_F (CCGeneratorTest, AGlideDoesNotResendTheValueItStartsFrom)
{
    jumpTo (0);
    setProperty ("cc.1.w", oneHotCurve (96));
    set ("cc.1.g", 127.0f);

    const auto events = generate (lane (0), 480);
    ASSERT_FALSE (events.empty());
    // Without the glide default, the glide starts from the last value sent (0). The first event is
    // therefore 1 at tick 5, and 0 is not sent again.
    EXPECT_EQ (events[0].tick, 5);
    EXPECT_EQ (events[0].value, 1);
}

TEST_F (CCGeneratorTest, AGlideStopsAtTheLoopsEnd)
{
    // From 0 to 126 over 112 ticks: 1.125 a tick (exact in single precision), so every tick moves
    // and the last event shows where the glide stopped.
    jumpTo (0);
    setProperty ("cc.1.w", oneHotCurve (126));
    set ("cc.1.g", 127.0f);

    const auto events = generate (lane (0), 112, false, 99);
    ASSERT_EQ (events.size(), 100u) << "ticks 1 ... 100";
    EXPECT_EQ (events.front().tick, 1);
    EXPECT_EQ (events.back().tick, 100) << "the loop's end: remaining + 1";
    // 100 ticks × 1.125 = 112.5, which truncates to 112.
    EXPECT_EQ (events.back().value, 112);
    EXPECT_EQ (lane (0).getPreviousTarget(), 113) << "the value after the last increment";
}

TEST_F (CCGeneratorTest, PitchBendJumpsAndReturnsToTheCentre)
{
    setProperty ("pitch.w", oneHotCurve (64));
    set ("pitch.c", 127.0f);

    // Lane 9 is driven by the "pitch" properties. Curve value 64 maps to 8192 (64 × 128), the
    // centre. The bend jumps there at tick 0 and is sent back to the centre at the note's end,
    // tick 300.
    const auto events = generate (lane (9), 300);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].tick, 0);
    EXPECT_EQ (events[0].value, 8192);
    EXPECT_EQ (events[1].tick, 300);
    EXPECT_EQ (events[1].value, 8192);
}

TEST_F (CCGeneratorTest, PitchBendGlidesFromTheCentreOrTheDefault)
{
    setProperty ("pitch.w", oneHotCurve (100));
    set ("pitch.c", 127.0f);
    set ("pitch.g", 127.0f);

    auto events = generate (lane (9), 100);
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events[0].value, 8192);
    // The glide aims at 100 × 128 = 12800, so the event before the final return to centre is
    // already past 12000.
    EXPECT_GT (events[events.size() - 2].value, 12000);
    EXPECT_EQ (events.back().value, 8192);

    set ("pitch.de", 1.0f);
    set ("pitch.d", 64.0f);
    events = generate (lane (9), 100);
    // The default value of 64 is not multiplied by 128, unlike curve values.
    EXPECT_EQ (events[0].value, 64) << "the default is taken on the 14-bit scale as it is";
}

TEST_F (CCGeneratorTest, AllZeroWeightsTargetOneHundred)
{
    setProperty ("cc.2.w", "[" + juce::String::repeatedString ("0,", 126) + "0]");
    setProperty ("pitch.w", "[" + juce::String::repeatedString ("0,", 126) + "0]");
    set ("cc.2.c", 127.0f);
    set ("pitch.c", 127.0f);

    // With no weight anywhere, the target falls back to 100; on the pitch lane this is 100 × 128 =
    // 12800.
    EXPECT_EQ (generate (lane (1), 10)[0].value, 100);
    EXPECT_EQ (generate (lane (9), 10)[0].value, 12800);
}

TEST_F (CCGeneratorTest, ControllerNumbersComeFromTheTree)
{
    // Lanes 0 to 7 default to controllers 16 to 19 and 80 to 83. Lane 8 sends 1.
    const int defaults[] = { 16, 17, 18, 19, 80, 81, 82, 83, 1 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (lane (i).getControllerNumber(), defaults[i]) << i;

    setProperty ("cc.3.cc", 74);
    EXPECT_EQ (lane (2).getControllerNumber(), 74);
    EXPECT_EQ (lane (8).getControllerNumber(), 1);

    setProperty ("cc.4.cc", "300");
    // The number is masked to seven bits: "300" gives 300 & 127 = 44, and -1 gives 127.
    EXPECT_EQ (lane (3).getControllerNumber(), 300 & 127);
    setProperty ("cc.4.cc", -1);
    EXPECT_EQ (lane (3).getControllerNumber(), 127);
    processor.getParameterState().state.removeProperty ("cc.4.cc", nullptr);
    EXPECT_EQ (lane (3).getControllerNumber(), 127) << "a removed number leaves the lane as it was";
}

TEST_F (CCGeneratorTest, ChanceDecidesHowOftenALaneMoves)
{
    setProperty ("cc.1.w", oneHotCurve (10));

    // (draw mod 127) <= chance: chance c moves with c + 1 chances in 127, so 126 always moves.
    for (const int chance : { 1, 63, 126 })
    {
        SCOPED_TRACE (chance);
        set ("cc.1.c", (float) chance);
        // This first-step call sets the lane's starting values before the generator is reseeded.
        generate (lane (0), 10, true); // the lane's first values are chosen

        const uint32_t seed = 77;
        vx::Random::seed (seed);
        vx::test::ReferenceRandom reference { seed };
        int moves = 0, mismatches = 0;

        // The reference generator draws the same way the lane does: a target, then the chance
        // draw, and a glide draw only when the lane moves. Comparing states after 2000 steps
        // proves the draw order.
        for (int i = 0; i < 2000; ++i)
        {
            reference.next(); // target
            const bool shouldMove = reference.next() % 127 <= chance;
            if (shouldMove)
                reference.next(); // glide

            const bool moved = ! generate (lane (0), 10).empty();
            moves += moved ? 1 : 0;
            mismatches += moved != shouldMove ? 1 : 0;
        }

        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (vx::Random::state(), reference.state) << "no draw more, no draw less";
        // For example, chance 63 expects 64 / 127 ≈ 0.504 of the steps to move.
        EXPECT_NEAR (moves / 2000.0, (chance + 1) / 127.0, 0.05);
    }
}

TEST_F (CCGeneratorTest, BadCurvesNeverGiveAnInvalidValue)
{
    // Out-of-range numbers, text that is not a list, an empty list, and a one-hot curve built from
    // out-of-range arguments. Glide 64 mixes jumps and glides, so both paths are checked against
    // every curve.
    const juce::String curves[] = { "[999, -3, 1e40]", "garbage", "[]", EngineFixture::oneHotCurve (200, 300) };
    for (const auto& curve : curves)
    {
        setProperty ("cc.5.w", curve);
        setProperty ("pitch.w", curve);
        set ("cc.5.c", 127.0f);
        set ("pitch.c", 127.0f);
        set ("cc.5.g", 64.0f);
        set ("pitch.g", 64.0f);

        int badControllers = 0, badBends = 0;
        for (int i = 0; i < 50; ++i)
        {
            for (auto& e : generate (lane (4), 50))
                badControllers += e.value >= 0 && e.value <= 127 ? 0 : 1;
            for (auto& e : generate (lane (9), 50))
                badBends += e.value >= 0 && e.value <= 16383 ? 0 : 1;
        }
        EXPECT_EQ (badControllers, 0) << "controller values out of range from " << curve;
        EXPECT_EQ (badBends, 0) << "pitch-bend values out of range from " << curve;
    }
}
