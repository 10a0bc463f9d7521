/*
 * Sets up a processor under a test host and drives its parameters into one of two fixed generation
 * settings for the benchmarks. Generator owns the processor and a host bound to it at 48 kHz with
 * 512-sample blocks. Both settings write through the host's parameter setter, and each ends by
 * setting the loop length in beats.
 */
#pragma once

#include "core/Vorlix3AudioProcessor.h"
#include "host/VXTestHost.h"

namespace vx::bench
{
struct Generator
{
    Vorlix3AudioProcessor processor;
    // Declared after processor because members are built in declaration order, so the processor
    // exists before the host that takes it.
    vx::test::TestHost host { processor, 48000.0, 512 };

    void set (const juce::String& id, float value) { host.setParameter (id, value); }
};

/** 4/4, sixteenth notes, one to three notes at a time, four lanes gliding. */
inline void typicalSetting (Generator& g, int beats)
{
    g.set ("l.q", 0.0f);
    g.set ("l.sq", 127.0f);
    for (auto* id : { "p.1", "p.2", "p.3" })
        g.set (id, 100.0f);
    for (auto* id : { "n.c", "n.d", "n.e", "n.g", "n.a" })
        g.set (id, 90.0f);
    g.set ("o.3", 60.0f);
    g.set ("l.leg.high", 110.0f);
    g.set ("l.leg.low", 60.0f);
    for (int lane = 1; lane <= 4; ++lane)
    {
        g.set ("cc." + juce::String (lane) + ".c", 64.0f);
        g.set ("cc." + juce::String (lane) + ".g", 64.0f);
    }
    g.set ("looplength", (float) beats);
}

/** 1/1, demisemiquavers only, every pitch class and octave, full polyphony, all ten lanes moving
    and gliding at every step. */
inline void worstSetting (Generator& g, int beats)
{
    // The time signature is set as plain properties on the state tree, not through the host's
    // parameter setter, and with no undo manager.
    g.processor.getParameterState().state.setProperty ("nume", 1, nullptr);
    g.processor.getParameterState().state.setProperty ("deno", 1, nullptr);
    g.set ("l.q", 0.0f);
    g.set ("l.dsq", 127.0f);
    for (auto* id : { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" })
        g.set (id, 127.0f);
    // Octaves 0 to 9, ten in all.
    for (int o = 0; o <= 9; ++o)
        g.set ("o." + juce::String (o), 127.0f);
    for (int p = 1; p <= 16; ++p)
        g.set ("p." + juce::String (p), 127.0f);
    g.set ("l.leg.high", 127.0f);
    g.set ("l.leg.low", 127.0f);
    // Eight numbered lanes plus mod and pitch, so ten lanes each get a ".c" and a ".g" value.
    for (auto lane : juce::StringArray { "cc.1", "cc.2", "cc.3", "cc.4", "cc.5", "cc.6", "cc.7", "cc.8", "mod", "pitch" })
    {
        g.set (lane + ".c", 127.0f);
        g.set (lane + ".g", 127.0f);
    }
    g.set ("looplength", (float) beats);
}
} // namespace vx::bench
