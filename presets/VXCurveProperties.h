#pragma once

#include "presets/VXCurve.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vx
{
/** A curve's two root properties, prefix + ".n" (nodes, for editing) and prefix + ".w" (the 127
    weights the generators read). */
struct CurveProperties
{
    static juce::Identifier nodesId (const juce::String& prefix) { return prefix + ".n"; }
    static juce::Identifier weightsId (const juce::String& prefix) { return prefix + ".w"; }

    /** Stores an edited curve: its weights first, then its nodes, without telling excluded (the
        editor that made the change) about the nodes. Writes nothing, and returns false, when there
        are no nodes or the area has no size. */
    static bool write (juce::ValueTree root, const juce::String& prefix, const CurveNodes& nodes, CurveArea area,
                       juce::ValueTree::Listener* excluded = nullptr);

    /** The stored nodes; none when the property is missing or unreadable. */
    static CurveNodes readNodes (const juce::ValueTree& root, const juce::String& prefix);
};
} // namespace vx
