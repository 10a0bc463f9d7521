/*
 * Checks the test host pieces the other tests rely on. It covers SimulatedTransport's tempo-driven
 * position, bar start, cycle wrap and withheld fields, and the test host's event log, parameter
 * scaling and quarter-note playback. Each test uses a fresh transport or ProcessorFixture.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

using vx::test::SimulatedTransport;

TEST (SimulatedTransport, AdvancesByTempoOnlyWhilePlaying)
{
    SimulatedTransport transport;
    transport.setTempo (120.0);
    transport.advance (48000, 48000.0);
    // A stopped transport does not move, however many samples pass.
    EXPECT_EQ (transport.getPpqPosition(), 0.0);

    transport.play();
    transport.advance (24000, 48000.0);
    // 24000 samples at 48 kHz is 0.5 s, and 120 bpm is 2 quarters per second, so the position is 1
    // quarter.
    EXPECT_DOUBLE_EQ (transport.getPpqPosition(), 1.0);
    EXPECT_EQ (transport.getTimeInSamples(), 24000);

    transport.setTempo (90.0);
    transport.advance (48000, 48000.0);
    // One second at 90 bpm is 1.5 quarters, so the position goes from 1 to 2.5.
    EXPECT_DOUBLE_EQ (transport.getPpqPosition(), 2.5);
}

TEST (SimulatedTransport, ReportsBarStartAndWrapsItsCycle)
{
    SimulatedTransport transport;
    transport.setTimeSignature (6, 8);
    transport.setPpqPosition (7.0);
    auto info = *transport.getPosition();
    // A 6/8 bar is 3 quarters long, so position 7 lies in the bar starting at 6.
    EXPECT_DOUBLE_EQ (*info.getPpqPositionOfLastBarStart(), 6.0);
    EXPECT_EQ (info.getTimeSignature()->numerator, 6);
    EXPECT_FALSE (info.getIsPlaying());

    transport.setCycle (4.0, 8.0);
    transport.play();
    transport.advance (48000, 48000.0); // 2 quarters at 120 bpm: 7 -> 9 wraps to 5
    EXPECT_DOUBLE_EQ (transport.getPpqPosition(), 5.0);
    info = *transport.getPosition();
    EXPECT_TRUE (info.getIsLooping());
    EXPECT_DOUBLE_EQ (info.getLoopPoints()->ppqEnd, 8.0);
}

TEST (SimulatedTransport, CanWithholdEveryOptionalField)
{
    SimulatedTransport transport;
    transport.withholdTempo();
    transport.withholdTimeSignature();
    auto info = *transport.getPosition();
    EXPECT_FALSE (info.getBpm().hasValue());
    EXPECT_FALSE (info.getTimeSignature().hasValue());

    transport.setPositionAvailable (false);
    EXPECT_FALSE (transport.getPosition().hasValue());
}

TEST (TestHost, CollectsEmittedEventsWithBlockAndAbsolutePositions)
{
    vx::test::ProcessorFixture fixture;
    auto& host = fixture.host;

    host.processBlock();
    host.sendMidi (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 80), 100);
    host.processBlock (300);
    host.sendMidi (juce::MidiMessage::noteOff (1, 64), 7);
    host.processBlock();

    const auto& events = host.getEvents();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].block, 1);
    EXPECT_EQ (events[0].offset, 100);
    // Block 1 is the second block, so the absolute position is the 512 samples of the first block
    // plus the offset 100.
    EXPECT_EQ (events[0].sample, 512 + 100);
    EXPECT_EQ (events[1].block, 2);
    // The second block had 300 samples, so the offset 7 lands at 512 + 300 + 7.
    EXPECT_EQ (events[1].sample, 512 + 300 + 7);
    EXPECT_EQ (host.getNumBlocks(), 3);
}

TEST (TestHost, ParametersAreSetInTheirOwnRange)
{
    vx::test::ProcessorFixture fixture;
    fixture.host.setParameter ("synthgain", -20.0f);
    fixture.host.setParameter ("looplength", 64.0f);
    // setParameter takes plain values such as decibels, not the normalised 0 to 1 range.
    EXPECT_NEAR (fixture.host.getParameter ("synthgain"), -20.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (fixture.processor.getParameterState().getRawParameterValue ("looplength")->load(), 64.0f);
}

TEST (TestHost, PlaysAGivenNumberOfQuarters)
{
    vx::test::ProcessorFixture fixture;
    fixture.host.transport.setTempo (100.0);
    fixture.host.transport.play();
    fixture.host.processQuarters (8.0);
    // The tolerance is one default block in quarters, 512/48000 s × 100/60 ≈ 0.018, because
    // playback stops at the first block boundary at or past 8.
    EXPECT_NEAR (fixture.host.transport.getPpqPosition(), 8.0, 512 / 48000.0 * 100.0 / 60.0);
    EXPECT_GE (fixture.host.transport.getPpqPosition(), 8.0);
}
