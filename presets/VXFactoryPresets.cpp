/*
 * Builds the "Init" preset state in code and writes it as a preset file. makeInitState copies the
 * parameter tree with every PARAM value set to 0 and then applies the listed values. It stores
 * each curve through CurveProperties::write, so the weights come from sampling the nodes in the
 * default CurveArea. writeInit turns that state into preset XML and writes it into the given
 * folder.
 */
#include "presets/VXFactoryPresets.h"
#include "presets/VXCurveProperties.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXSafeFiles.h"

namespace vx
{
namespace
{
// One parameter id and the value its PARAM child takes in "Init".
struct ParameterValue
{
    const char* id;
    double value;
};

// Every other parameter of "Init" is 0.
const ParameterValue initParameters[] = {
    { "l.q", 127.0 },
    { "l.leg.low", 95.7979736328125 },
    { "l.leg.high", 95.7979736328125 },
    { "n.c", 127.0 },
    { "n.e", (double) 50.8f },
    { "n.g", (double) 88.9f },
    { "p.1", 127.0 },
    { "o.5", 127.0 },
    { "o.6", 127.0 },
    { "looplength", 4.0 },
    { "snaplooplength", 1.0 },
    { "synthgain", -10.55374908447265625 },
    { "swingamount", 0.5 },
    { "thru", 1.0 },
    { "internalupdater", 7.0 },
};

// Heights 0 everywhere: each lane sends any value with the same chance.
const double laneNodeX[] = { 138.0 / 277.0, 124.0 / 277.0, 139.0 / 277.0, 129.0 / 277.0,
                             123.0 / 277.0, 131.0 / 277.0, 123.0 / 277.0, 124.0 / 277.0 };
constexpr double modNodeX = 126.0 / 277.0;

constexpr const char* initLoop = "NOn:60:75:0|NOff:60:359|NOn:60:88:480|NOff:60:839|NOn:72:64:960|NOff:72:1319|"
                                 "NOn:67:48:1440|NOff:67:1799|NOn:72:82:1920|NOff:72:2279|NOn:67:113:2400|"
                                 "NOff:67:2759|NOn:67:86:2880|NOff:67:3239|NOn:67:125:3360|NOff:67:3719";

// Stored as the editor stores an edited curve.
void setCurve (juce::ValueTree& state, const juce::String& prefix, const CurveNodes& nodes)
{
    // The default area, 277 by 86, is the one the node coordinates below are written against.
    CurveProperties::write (state, prefix, nodes, CurveArea());
}
} // namespace

juce::ValueTree FactoryPresets::makeInitState (const juce::ValueTree& parameterState)
{
    juce::ValueTree state (parameterState.getType());

    for (const auto& child : parameterState)
    {
        // Each child is copied, so the caller's parameter tree is left unchanged.
        auto param = child.createCopy();

        // Only PARAM children are zeroed; other children keep their properties as they are.
        if (param.hasType ("PARAM"))
            param.setProperty ("value", 0.0, nullptr);

        state.appendChild (param, nullptr);
    }

    for (const auto& p : initParameters)
    {
        // Each listed id must already exist among the copied parameters, which the assertion
        // checks in debug builds.
        auto param = state.getChildWithProperty ("id", p.id);
        jassert (param.isValid());
        param.setProperty ("value", p.value, nullptr);
    }

    for (int lane = 1; lane <= 8; ++lane)
        state.setProperty ("cc." + juce::String (lane) + ".cc", 15 + lane, nullptr);

    // Two nodes from the bottom-left corner to the top-right one: the sampled heights rise from
    // left to right.
    setCurve (state, "v", { { 0.0, 1.0 }, { 1.0, 0.0 } });

    for (int lane = 1; lane <= 8; ++lane)
        setCurve (state, "cc." + juce::String (lane), { { laneNodeX[lane - 1], 0.0 } });

    setCurve (state, "mod", { { modNodeX, 0.0 } });
    // Bottom at both edges and top at pixel 133 across: a single peak near the middle.
    setCurve (state, "pitch", { { 0.0, 1.0 }, { 133.0 / 277.0, 0.0 }, { 1.0, 1.0 } });

    // The following values are set as properties of the state itself, not as PARAM children.
    state.setProperty ("chord.0", "127|0|0|0|63|0|0|88|0|0|0|0|278|0", nullptr);
    state.setProperty ("crds", "0", nullptr);
    state.setProperty ("selC", "0", nullptr);
    state.setProperty ("midiClip", initLoop, nullptr);
    state.setProperty ("deno", "4", nullptr);
    state.setProperty ("nume", "4", nullptr);
    state.setProperty ("ppq", "960", nullptr);
    return state;
}

bool FactoryPresets::writeInit (const juce::ValueTree& parameterState, const juce::File& folder)
{
    // toXml stamps currentVersion; the next line replaces it with initVersion.
    auto xml = PresetFormat::toXml (makeInitState (parameterState), initName, initAuthor, initDescription);
    xml->setAttribute ("version", initVersion);
    // The file name is initName plus the preset extension.
    return SafeFiles::replaceWithText (folder.getChildFile (juce::String (initName) + PresetFormat::extension),
                                       PresetFormat::toFileText (*xml));
}
} // namespace vx
