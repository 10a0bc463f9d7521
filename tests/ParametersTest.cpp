/*
 * Checks the processor's parameters against the expected table, including their order, ids, names,
 * ranges, steps, defaults and labels. It also checks the value texts of the switch and choice
 * parameters, how loop length snaps, the fixed properties of the state tree, and the rounding
 * helpers. The parameters are reached through the processor's own list: a parameter is found by a
 * linear search on its id, and a real value is turned into text by normalising it first.
 */
#include "core/Vorlix3AudioProcessor.h"
#include "core/VXParameters.h"
#include "ExpectedParameters.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ParametersTest : public ::testing::Test
{
protected:
    vx::test::DefaultsProcessorFixture fixture;
    Vorlix3AudioProcessor& processor = fixture.processor;

    juce::RangedAudioParameter* parameterAt (int index)
    {
        // Gives null for any entry that is not a ranged parameter.
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    juce::RangedAudioParameter* parameter (const juce::String& id)
    {
        const auto index = indexOf (id);
        EXPECT_GE (index, 0) << id;
        // An unknown id records a failure and gives null.
        return index >= 0 ? parameterAt (index) : nullptr;
    }

    int indexOf (const juce::String& id)
    {
        for (int i = 0; i < processor.getParameters().size(); ++i)
            if (auto* p = parameterAt (i); p != nullptr && p->getParameterID() == id)
                return i;
        return -1;
    }

    juce::String textAt (const juce::String& id, float realValue)
    {
        auto* p = parameter (id);
        // getText takes a normalised value, so the real value is converted first. 1024 is the
        // maximum text length.
        return p->getText (p->convertTo0to1 (realValue), 1024);
    }
};
} // namespace

TEST_F (ParametersTest, EveryParameterHasItsIdNameRangeDefaultAndLabel)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (vx::test::expectedParameters));
    // The table, the processor's list and numParameters must all agree on the count.
    ASSERT_EQ (parameters.size(), vx::Parameters::numParameters);

    for (const auto& expected : vx::test::expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        // Looked up by the table's index, so the order of the parameters is checked too.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[expected.index]);
        EXPECT_NE (p, nullptr) << "every parameter is a plain float parameter";
        if (p == nullptr)
            continue;

        EXPECT_EQ (p->getParameterID(), expected.id);
        EXPECT_EQ (p->getName (1024), expected.name);
        EXPECT_EQ (p->getLabel(), expected.label);
        EXPECT_FLOAT_EQ (p->range.start, (float) expected.start);
        EXPECT_FLOAT_EQ (p->range.end, (float) expected.end);
        EXPECT_FLOAT_EQ (p->range.interval, (float) expected.step);
        // A skew of 1 keeps the mapping between real and normalised values linear.
        EXPECT_FLOAT_EQ (p->range.skew, 1.0f);
        // The default comes back normalised, and convertFrom0to1 turns it into the real value the
        // table holds.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), (float) expected.defaultValue);
        EXPECT_EQ (p->isMetaParameter(), expected.isMeta);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST_F (ParametersTest, ValueTextsOfTheFiveNamedParameters)
{
    struct Case { const char* id; float value; const char* text; };
    // Halves round to even: loopMode 2.5 reads as 2 (Trigger) and 2.6 as 3, and key 16.5 reads as
    // 16. The key names run from 0 (C Major) to 33 (B Minor).
    const Case cases[] = {
        { "loopMode", 0.0f, "Loop" },      { "loopMode", 1.0f, "Freestyle" }, { "loopMode", 2.4f, "Trigger" },
        { "loopMode", 2.5f, "Trigger" },   { "loopMode", 2.6f, "Off" },       { "loopMode", 3.0f, "Off" },
        { "swingdivision", 0.0f, "16th" }, { "swingdivision", 0.49f, "16th" }, { "swingdivision", 0.5f, "16th" },
        { "swingdivision", 0.51f, "8th" }, { "swingdivision", 1.0f, "8th" },
        { "ccOnly", 0.0f, "Off" },         { "ccOnly", 0.49f, "Off" },        { "ccOnly", 0.51f, "On" },
        { "thru", 1.0f, "On" },            { "thru", 0.0f, "Off" },
        { "key", 0.0f, "C Major" },        { "key", 1.0f, "C# Major" },       { "key", 2.0f, "Db Major" },
        { "key", 16.0f, "B Major" },       { "key", 17.0f, "C Minor" },       { "key", 32.0f, "Bb Minor" },
        { "key", 33.0f, "B Minor" },       { "key", 16.5f, "B Major" },       { "key", 32.5f, "Bb Minor" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST_F (ParametersTest, DefaultsShowTheirTexts)
{
    EXPECT_EQ (parameter ("thru")->getCurrentValueAsText(), "On");
    EXPECT_EQ (parameter ("ccOnly")->getCurrentValueAsText(), "Off");
    EXPECT_EQ (parameter ("loopMode")->getCurrentValueAsText(), "Loop");
}

TEST_F (ParametersTest, OtherParametersShowThePlainNumber)
{
    // These have no named texts, so the text parsed back as a number must match the real value to
    // within 0.001.
    for (const char* id : { "n.c", "synthgain", "swingamount", "looplength", "macro3" })
    {
        auto* p = parameter (id);
        const auto value = p->convertFrom0to1 (p->getValue());
        EXPECT_NEAR (p->getCurrentValueAsText().getFloatValue(), value, 1.0e-3f) << id;
    }
}

TEST_F (ParametersTest, LoopLengthTakesOnlyWholeBeats)
{
    auto* p = parameter ("looplength");
    for (float asked : { 0.0f, 1.4f, 1.6f, 64.5f, 127.7f, 500.0f })
    {
        // A round trip through the normalised value snaps to the step and the range. For example,
        // 1.4 becomes 1, 0 is raised to 1, and 500 is capped at 128.
        const auto snapped = p->convertFrom0to1 (p->convertTo0to1 (asked));
        EXPECT_EQ (snapped, std::round (snapped)) << asked;
        EXPECT_GE (snapped, 1.0f);
        EXPECT_LE (snapped, 128.0f);
    }
}

TEST_F (ParametersTest, StateTreeHasItsTypeAndFixedProperties)
{
    const auto& state = processor.getParameterState().state;
    EXPECT_EQ (state.getType().toString(), "PluginTree");
    // The types of the values are checked as well as the values themselves: ppq is a double, nume
    // an int.
    EXPECT_TRUE (state["ppq"].isDouble());
    EXPECT_EQ ((double) state["ppq"], 960.0);
    EXPECT_TRUE (state["nume"].isInt());
    EXPECT_EQ ((int) state["nume"], 4);
    EXPECT_EQ ((int) state["deno"], 4);
    EXPECT_EQ (state["version"].toString(), "3.0.5");
}

TEST (ParameterConversion, SwitchesRoundHalfToEvenAndWeightsTruncate)
{
    struct Case { float value; int rounded; int truncated; };
    // 0.5 gives 0 and 2.5 gives 2, which is half to even. Truncation goes toward zero, so -0.7
    // rounds to -1 but truncates to 0.
    const Case cases[] = { { 0.0f, 0, 0 }, { 0.49f, 0, 0 }, { 0.5f, 0, 0 }, { 0.51f, 1, 0 }, { 1.5f, 2, 1 },
                           { 2.5f, 2, 2 }, { 126.9f, 127, 126 }, { -0.7f, -1, 0 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (vx::roundParameter (c.value), c.rounded) << c.value;
        EXPECT_EQ (vx::truncateParameter (c.value), c.truncated) << c.value;
    }
}
