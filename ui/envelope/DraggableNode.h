#pragma once

#include "presets/VXCurve.h"
#include "ui/envelope/NodeConstrainer.h"

#include <optional>

/** One node of a curve as a square the user drags with the left button and removes from its
    right-click menu. It only reports: its editor reads the flags below on each change message and
    decides what follows. */
class DraggableNode : public juce::Component, public juce::ChangeBroadcaster
{
public:
    enum MenuIds
    {
        removeNodeId = 1
    };

    DraggableNode();

    /** The square's right-click menu. */
    static juce::PopupMenu buildMenu();

    /** What choosing an item of buildMenu does: "Remove Node" asks the editor to remove it. */
    void handleMenuResult (int result);

    /** Puts the square where it shows node in area, remembering the node: while the square stays
        there it reads back as exactly that node, so a curve shown at another size and back, or a
        node pressed and released in place, keeps its stored values. */
    void placeFor (vx::CurveNode node, vx::CurveArea area);

    /** The node the square shows at its current position. */
    vx::CurveNode nodeIn (vx::CurveArea area) const;

    NodeConstrainer& getConstrainer() noexcept { return constrainer; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool enabled = true;          // may be dragged
    bool toRemove = false;        // the user chose "Remove Node"
    bool released = false;        // the mouse was released after a press
    int index = 0;                // place in the editor's list
    DraggableNode* previous = nullptr;
    DraggableNode* next = nullptr;

private:
    juce::ComponentDragger dragger;
    NodeConstrainer constrainer;
    bool dragging = false;

    std::optional<vx::CurveNode> placedNode;
    juce::Point<int> placedAt;
    vx::CurveArea placedArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableNode)
};
