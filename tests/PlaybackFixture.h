#pragma once

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace vx::test
{
/** A processor playing from a known state: the host at 120 bpm in 4/4 at 48 kHz. */
struct PlaybackFixture : EngineFixture
{
    static constexpr double rate = 48000.0;

    PlaybackFixture()
    {
        host.transport.setTempo (120.0);
        host.transport.setTimeSignature (4, 4);
    }

    void useLoop (const juce::String& text, float beats = 4.0f)
    {
        set ("looplength", beats);
        processor.setCurrentSequence (vx::textToSequence (text), true);
    }

    /** The host position, in ticks, at which an emitted event happened (the host started at
        startPpq and played at a steady tempo). */
    static double tickOf (const EmittedEvent& e, double bpm = 120.0, double startPpq = 0.0, double sampleRate = rate)
    {
        return startPpq * 960.0 + e.sample / sampleRate * bpm / 60.0 * 960.0;
    }

    /** Checks that every note-on is ended before its note sounds again, and that nothing sounds at
        the end. Returns the number of notes played. */
    static int expectBalanced (const std::vector<EmittedEvent>& events)
    {
        std::map<std::pair<int, int>, int> sounding;
        int notes = 0;

        for (const auto& e : events)
        {
            const auto key = std::make_pair (e.message.getChannel(), e.message.getNoteNumber());
            if (e.message.isNoteOn())
            {
                ++notes;
                if (sounding[key]++ > 0)
                    ADD_FAILURE() << "note " << key.second << " started again while sounding, at sample " << e.sample;
            }
            else if (e.message.isNoteOff() && sounding[key] > 0)
            {
                --sounding[key];
            }
        }

        for (const auto& [key, count] : sounding)
            if (count != 0)
                ADD_FAILURE() << "note " << key.second << " on channel " << key.first << " left sounding";

        return notes;
    }
};
} // namespace vx::test
