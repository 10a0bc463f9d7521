/*
 * Checks the built-in Init preset, read back through PresetFormat::read: that it holds one PARAM
 * child for each known parameter with the stated values, the stated tree properties and weights
 * equal to the curve code's output, and that a new processor loads it as a 16-event loop in 4/4.
 */
#include "ExpectedParameters.h"
#include "core/VXParameters.h"
#include "TestSupport.h"
#include "presets/VXCurve.h"
#include "presets/VXPresetFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// May return null; each test asserts a result before using it.
std::unique_ptr<juce::XmlElement> builtInit()
{
    return vx::PresetFormat::read (vx::test::builtInitPreset());
}

// Weights in the same text form the curve code writes, so strings can be compared directly.
juce::String integers (std::vector<int> values)
{
    return vx::Curve::weightsToText (values);
}
} // namespace

TEST (FactoryInit, HoldsEveryParameterAtZeroButTheOnesItSets)
{
    const auto init = builtInit();
    ASSERT_NE (init, nullptr);

    // Only these parameters are non-zero; values are compared as float, so the long decimals need
    // only agree to float precision.
    const std::map<juce::String, double> set {
        { "l.q", 127.0 },  { "l.leg.low", 95.7979736328125 }, { "l.leg.high", 95.7979736328125 },
        { "n.c", 127.0 },  { "n.e", 50.799999237060546875 },  { "n.g", 88.90000152587890625 },
        { "p.1", 127.0 },  { "o.5", 127.0 },                  { "o.6", 127.0 },
        { "looplength", 4.0 }, { "snaplooplength", 1.0 },     { "synthgain", -10.55374908447265625 },
        { "swingamount", 0.5 }, { "thru", 1.0 },              { "internalupdater", 7.0 },
    };

    ASSERT_EQ (init->getNumChildElements(), vx::Parameters::numParameters);
    std::set<juce::String> ids;
    for (const auto& expected : vx::test::expectedParameters)
        ids.insert (expected.id);

    for (auto* param : init->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        // erase returns 1 only for an expected ID seen for the first time, so a duplicate or
        // unknown ID fails here.
        EXPECT_EQ (ids.erase (id), 1u) << id << " is a parameter, listed once";

        const auto it = set.find (id);
        // An ID missing from the map must hold exactly 0.
        EXPECT_EQ ((float) param->getDoubleAttribute ("value"), (float) (it == set.end() ? 0.0 : it->second)) << id;
    }

    // Anything left in ids is a parameter the preset lacks.
    EXPECT_TRUE (ids.empty()) << "every parameter is in the preset";
}

TEST (FactoryInit, HoldsTheStatedPropertiesWithWeightsFromTheCurveCode)
{
    const auto init = builtInit();
    ASSERT_NE (init, nullptr);

    // 126 rising values 0 to 125, then 127: 127 weights in all.
    std::vector<int> rising;
    for (int j = 0; j < 126; ++j)
        rising.push_back (j);
    rising.push_back (127);

    const std::map<juce::String, juce::String> expected {
        { "cc.1.cc", "16" }, { "cc.2.cc", "17" }, { "cc.3.cc", "18" }, { "cc.4.cc", "19" },
        { "cc.5.cc", "20" }, { "cc.6.cc", "21" }, { "cc.7.cc", "22" }, { "cc.8.cc", "23" },
        { "v.n", "[[0, 1], [1, 0]]" }, { "v.w", integers (rising) },
        { "mod.n", "[[0.4548736462093863, 0]]" }, { "mod.w", integers (std::vector<int> (127, 127)) },
        { "pitch.n", "[[0, 1], [0.48014440433212996, 0], [1, 1]]" },
        { "chord.0", "127|0|0|0|63|0|0|88|0|0|0|0|278|0" }, { "crds", "0" }, { "selC", "0" },
        { "midiClip", "NOn:60:75:0|NOff:60:359|NOn:60:88:480|NOff:60:839|NOn:72:64:960|NOff:72:1319|NOn:67:48:1440|"
                      "NOff:67:1799|NOn:72:82:1920|NOff:72:2279|NOn:67:113:2400|NOff:67:2759|NOn:67:86:2880|"
                      "NOff:67:3239|NOn:67:125:3360|NOff:67:3719" },
        { "deno", "4" }, { "nume", "4" }, { "ppq", "960" }, { "presetname", "Init" }, { "author", "Vorlix" },
        { "description", "The initial patch. A 1 bar loop in C Major." }, { "version", "3.0.0" },
    };

    for (const auto& [name, value] : expected)
        EXPECT_EQ (init->getStringAttribute (name), value) << name;

    // Exact doubles compared with EXPECT_EQ, so each lane's single node x must match bit for bit.
    const double laneX[] = { 0.49819494584837542561, 0.4476534296028880644, 0.50180505415162457439, 0.46570397111913358623,
                             0.44404332129963897113, 0.47292418772563177276, 0.44404332129963897113, 0.4476534296028880644 };
    for (int lane = 1; lane <= 8; ++lane)
    {
        const auto prefix = "cc." + juce::String (lane);
        const auto nodes = vx::Curve::nodesFromText (init->getStringAttribute (prefix + ".n"));
        ASSERT_EQ (nodes.size(), 1u) << prefix;
        EXPECT_EQ (nodes[0].x, laneX[lane - 1]) << prefix;
        EXPECT_EQ (nodes[0].y, 0.0);
        EXPECT_EQ (init->getStringAttribute (prefix + ".w"), integers (std::vector<int> (127, 127))) << prefix;
    }

    // The pitch-bend weights rise from 0 to 126 and fall back to 0.
    auto pitch = juce::JSON::parse (init->getStringAttribute ("pitch.w"));
    ASSERT_EQ (pitch.size(), 127);
    EXPECT_EQ ((int) pitch[0], 0);
    // The peak is at index 61, between the zeros at both ends.
    EXPECT_EQ ((int) pitch[61], 126);
    EXPECT_EQ ((int) pitch[126], 0);

    // The preset must carry no per-clip attributes and no preset.name.
    for (int clip = 1; clip <= 8; ++clip)
        EXPECT_FALSE (init->hasAttribute ("clip." + juce::String (clip)));
    EXPECT_FALSE (init->hasAttribute ("preset.name"));
}

TEST (FactoryInit, LoadsAsAnOneBarLoopInCMajor)
{
    Vorlix3AudioProcessor processor;

    // The processor's own log, not a capture: the first instance makes itself the logger.
    EXPECT_TRUE (vx::test::logFile().loadFileAsString().contains ("Need to upgrade preset from 3.0.0 to 3.0.5"));
    // The key parameter is loaded as 0.
    EXPECT_EQ (processor.getParameterState().getRawParameterValue ("key")->load(), 0.0f) << "C Major, code 0";
    const auto& loop = processor.getCurrentSequence();
    // 16 events are the clip's eight note-on and note-off pairs; the end time 3719 is its last
    // note-off tick.
    ASSERT_EQ (loop.getNumEvents(), 16);
    EXPECT_EQ (loop.getEndTime(), 3719.0);
    EXPECT_EQ (processor.getTimeSignature().numerator, 4);
}
