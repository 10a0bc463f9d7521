#include "presets/VXCurveProperties.h"

namespace vx
{
void CurveProperties::write (juce::ValueTree root, const juce::String& prefix, const CurveNodes& nodes, CurveArea area,
                             juce::ValueTree::Listener* excluded)
{
    root.setProperty (weightsId (prefix), Curve::weightsToText (Curve::weightsFromNodes (nodes, area)), nullptr);
    root.setPropertyExcludingListener (excluded, nodesId (prefix), Curve::nodesToText (nodes), nullptr);
}

CurveNodes CurveProperties::readNodes (const juce::ValueTree& root, const juce::String& prefix)
{
    return Curve::nodesFromText (root[nodesId (prefix)].toString());
}
} // namespace vx
