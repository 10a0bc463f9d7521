#pragma once

#include "TestSupport.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/selectors/SelectorSelector.h"

#include <gtest/gtest.h>

namespace vx::test
{
/** The Parameters panel at the editor's width (780 x 215, so every selector is 464 x 211), drawn
    with the section's look-and-feel, over a processor and its host. */
class SelectorPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        look.setAccent (juce::Colour (0xff00dc96));
        panel.setLookAndFeel (&look);
        panel.setSize (780, 215);
    }

    void TearDown() override { panel.setLookAndFeel (nullptr); }

    void setLoopMode (int mode)
    {
        auto* parameter = state().getParameter ("loopMode");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) mode));
    }

    juce::AudioProcessorValueTreeState& state() { return fixture.processor.getParameterState(); }

    ProcessorFixture fixture;
    VX3DigitalLookAndFeel look;
    SelectorSelector panel { fixture.processor, state() };
};
} // namespace vx::test
