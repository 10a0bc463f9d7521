#include "presets/VXCurveProperties.h"

namespace vx
{
bool CurveProperties::write (juce::ValueTree root, const juce::String& prefix, const CurveNodes& nodes, CurveArea area,
                             juce::ValueTree::Listener* excluded)
{
    // Without nodes or without an area there is no curve to sample; the stored one stays as it is
    // rather than giving the generators fewer than 127 weights.
    const auto weights = Curve::weightsFromNodes (nodes, area);

    if (nodes.empty() || weights.size() != (size_t) Curve::numWeights)
        return false;

    root.setProperty (weightsId (prefix), Curve::weightsToText (weights), nullptr);
    root.setPropertyExcludingListener (excluded, nodesId (prefix), Curve::nodesToText (nodes), nullptr);
    return true;
}

CurveNodes CurveProperties::readNodes (const juce::ValueTree& root, const juce::String& prefix)
{
    return Curve::nodesFromText (root[nodesId (prefix)].toString());
}
} // namespace vx
