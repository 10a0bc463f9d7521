/*
 * Tests HeldNotes: noteOn keeps notes in arrival order keyed by channel and note and ignores a
 * repeat, noteOff removes only a held pair, input outside channels 1 to 16 or notes 0 to 127 is
 * dropped, and clear empties it.
 */
#include "core/VXHeldNotes.h"

#include <gtest/gtest.h>

TEST (HeldNotes, KeepsArrivalOrderPerChannelWithoutDuplicates)
{
    vx::HeldNotes held;
    held.noteOn (1, 60);
    held.noteOn (2, 60);
    held.noteOn (1, 60);
    held.noteOn (16, 127);
    held.noteOn (1, 0);
    // Five note-ons, less the repeat of channel 1 note 60, leave 4.
    ASSERT_EQ (held.size(), 4);

    held.noteOff (2, 60);
    held.noteOff (3, 0); // never held

    std::vector<std::pair<int, int>> seen;
    held.forEach ([&seen] (vx::HeldNotes::Note n) { seen.emplace_back (n.channel, n.note); });
    EXPECT_EQ (seen, (std::vector<std::pair<int, int>> { { 1, 60 }, { 16, 127 }, { 1, 0 } }));
}

TEST (HeldNotes, IgnoresOutOfRangeInputAndHoldsEveryNoteOfEveryChannel)
{
    vx::HeldNotes held;
    for (auto [channel, note] : { std::pair { 0, 60 }, { 17, 60 }, { 1, -1 }, { 1, 128 } })
        held.noteOn (channel, note);
    EXPECT_TRUE (held.isEmpty());

    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            held.noteOn (channel, note);
    // Every pair is held: 16 channels times 128 notes is 2048.
    EXPECT_EQ (held.size(), 16 * 128);

    held.clear();
    EXPECT_TRUE (held.isEmpty());
    held.noteOn (5, 5);
    EXPECT_EQ (held.size(), 1) << "clear forgets every note";
}
