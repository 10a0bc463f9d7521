#pragma once

#include "TestSupport.h"

namespace vx::test
{
/** A processor whose probability controls start from a known, plain setting: one eighth-note
    length, one note at a time, octave 4, pitch class C, controller lanes still. */
struct EngineFixture : DefaultsProcessorFixture
{
    EngineFixture()
    {
        for (auto* id : { "o.4", "n.c", "l.q", "p.1" })
            host.setParameter (id, 0.0f);
    }

    void set (const juce::String& id, float value) { host.setParameter (id, value); }

    void setProperty (const juce::String& name, const juce::var& value)
    {
        processor.getParameterState().state.setProperty (name, value, nullptr);
    }

    /** A curve with all its weight on one index. */
    static juce::String oneHotCurve (int index, int size = 127)
    {
        juce::StringArray weights;
        for (int i = 0; i < size; ++i)
            weights.add (i == index ? "100" : "0");
        return "[" + weights.joinIntoString (",") + "]";
    }

    vx::NoteCreator& notes() { return processor.getNoteCreator(); }
    vx::LoopGenerator& generator() { return processor.getLoopGenerator(); }
};

/** The engine's generator, computed independently: state = state * 214013 + 2531011. */
struct ReferenceRandom
{
    uint32_t state;
    int next()
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 0x7fff);
    }
};
} // namespace vx::test
