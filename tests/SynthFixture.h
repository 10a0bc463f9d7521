/*
 * Builds on ProcessorFixture so each test starts at 120 bpm with the in-process test instrument
 * format registered and listed as known plugins. loadTestInstrument returns the slot's instance as
 * a TestInstrument, or null when the load fails. waitUntilReady pumps messages for up to 3000 ms
 * until the slot settles.
 */
#pragma once

#include "TestSupport.h"
#include "host/VXTestInstrument.h"

namespace vx::test
{
/** The processor with the in-process test instruments known, as after a scan. */
struct SynthFixture : vx::test::ProcessorFixture
{
    SynthFixture()
    {
        addTestFormat (processor);
        host.transport.setTempo (120.0);
    }

    static void addTestFormat (Vorlix3AudioProcessor& p)
    {
        p.getFormatManager().addFormat (new TestInstrumentFormat());
        TestInstrumentFormat::addAllTo (p.getKnownPlugins());
    }

    TestInstrument* loadTestInstrument (const juce::String& name = "VX Test Instrument")
    {
        if (! processor.loadSynthByName (name))
            return nullptr;
        return dynamic_cast<TestInstrument*> (processor.getSynthSlot().getInstance());
    }

    bool waitUntilReady()
    {
        return vx::test::runMessagesUntil ([this] { return processor.getSynthSlot().isReady(); }, 3000);
    }

    juce::String tree (const char* property) { return processor.getParameterState().state[property].toString(); }
};
} // namespace vx::test
