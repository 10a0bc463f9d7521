/*
 * An envelope node, drawn as a filled circle in a nodeSize square, that a listener moves and
 * reads. placeFor sets it from a CurveNode in a CurveArea, and nodeIn turns its position back into
 * a node. Each accepted press, drag step, release and removal is reported by a synchronous change
 * message. The last two also set released or toRemove, so the listener reacts before the call
 * returns.
 */
#include "ui/envelope/DraggableNode.h"
#include "ui/look/VXPalette.h"

DraggableNode::DraggableNode()
{
    setSize (vx::CurveArea::nodeSize, vx::CurveArea::nodeSize);
    // The look never changes with hover or press, so mouse activity needs no repaint.
    setRepaintsOnMouseActivity (false);
}

juce::PopupMenu DraggableNode::buildMenu()
{
    juce::PopupMenu menu;
    menu.addItem (removeNodeId, "Remove Node");
    return menu;
}

void DraggableNode::handleMenuResult (int result)
{
    // Any other result, such as the menu closed without a choice, does nothing.
    if (result != removeNodeId)
        return;

    toRemove = true;
    sendSynchronousChangeMessage();
}

void DraggableNode::placeFor (vx::CurveNode node, vx::CurveArea area)
{
    placedNode = node;
    placedArea = area;
    placedAt = vx::Curve::squareOf (node, area);
    setBounds (placedAt.x, placedAt.y, vx::CurveArea::nodeSize, vx::CurveArea::nodeSize);
}

vx::CurveNode DraggableNode::nodeIn (vx::CurveArea area) const
{
    const auto position = getPosition();

    // An unmoved node in an area of the same size returns the node it was placed with, not one
    // recomputed from its pixel position.
    if (placedNode.has_value() && position == placedAt && area.width == placedArea.width
        && area.height == placedArea.height)
        return *placedNode;

    return vx::Curve::nodeOfSquare (position, area);
}

void DraggableNode::paint (juce::Graphics& g)
{
    g.setColour (vx::palette::text);
    g.fillEllipse (getLocalBounds().toFloat());
}

void DraggableNode::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;

    // Dragging and the menu start here only: a disabled node ignores the press.
    if (! isEnabled())
        return;

    if (e.mods.isPopupMenu())
    {
        // The menu is asynchronous: the square may be gone when an item is chosen.
        const auto at = e.getScreenPosition();
        buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                                   [safe = juce::Component::SafePointer<DraggableNode> (this)] (int result)
                                   {
                                       if (safe != nullptr)
                                           safe->handleMenuResult (result);
                                   });
    }
    else if (e.mods.isLeftButtonDown() && enabled)
    {
        dragging = true;
        dragger.startDraggingComponent (this, e);
    }

    // Sent for a menu press or a drag start alike, so the listener hears of each accepted press.
    sendSynchronousChangeMessage();
}

void DraggableNode::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // The constrainer limits where the node may go.
    dragger.dragComponent (this, e, &constrainer);
    sendSynchronousChangeMessage();
}

void DraggableNode::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;
    released = true;
    sendSynchronousChangeMessage();
}
