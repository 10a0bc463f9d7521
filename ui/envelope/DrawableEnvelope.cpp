/*
 * Keeps one DraggableNode square per curve node in an owned array ordered by x, and turns node
 * lists into squares (queued by setNodes, at once by applyNodes) and squares back into nodes
 * through nodes(). After each change to the squares, updateNeighboursAndLimits links each square
 * to its neighbours and limits its left edge to theirs, then rebuildPolyline and repaint follow.
 * Square messages arrive in changeListenerCallback, which removes a square or accepts a released
 * one and then sends a synchronous change message; background drags slide every square together,
 * and the background menu adds a node, opens the save window or loads a library curve. squareArea
 * holds the size the squares were placed for, so nodes() reads them in that same area.
 */
#include "ui/envelope/DrawableEnvelope.h"
#include "core/VXToastBoard.h"
#include "ui/envelope/DrawableEnvelopeSaveWindow.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

#include <algorithm>

namespace
{
// Offset from a square's top-left corner to its centre, so limits of -half and w - half let a
// centre reach each edge; integer division rounds down, e.g. a nodeSize of 9 gives 4.
constexpr int half = DrawableEnvelope::nodeSize / 2;
} // namespace

DrawableEnvelope::DrawableEnvelope()
    : showProblem (showProblemToast),
      saveWindow (std::make_unique<SaveWindow> (*this))
{
    setComponentID ("envelope");

    // It fills its whole area, so a node being dragged repaints the envelope and nothing behind it.
    setOpaque (true);
    // Added hidden; it only shows when "Save Curve" is chosen.
    addChildComponent (*saveWindow);
    // Fills the "Load Curve" submenu before the first right-click.
    refreshCurveList();
}

DrawableEnvelope::~DrawableEnvelope()
{
    // Drops any rebuild queued by setNodes that has not run yet.
    cancelPendingUpdate();
}

//==============================================================================
void DrawableEnvelope::setNodes (vx::CurveNodes newNodes)
{
    pendingNodes = std::move (newNodes);
    // Several calls before the message loop turns give one rebuild, from the last list stored.
    triggerAsyncUpdate();
}

void DrawableEnvelope::handleAsyncUpdate()
{
    rebuildSquares (pendingNodes);
}

void DrawableEnvelope::applyNodes (vx::CurveNodes newNodes)
{
    // Cancels a rebuild queued by setNodes, which would otherwise replace these nodes with an
    // older list later; pendingNodes is kept equal to what is shown.
    cancelPendingUpdate();
    pendingNodes = newNodes;
    rebuildSquares (newNodes);
}

void DrawableEnvelope::rebuildSquares (const vx::CurveNodes& nodeList)
{
    // Curves kept in the tree are sorted; text from elsewhere may not be, and squares out of order
    // would have crossed limits.
    auto sorted = nodeList;
    // Stable, so nodes with the same x keep their given order, e.g. two nodes at the same x stay
    // first and second as listed.
    std::stable_sort (sorted.begin(), sorted.end(), [] (auto& a, auto& b) { return a.x < b.x; });

    retired = nullptr;
    // The array owns the squares, so clearing deletes them and each leaves the envelope as it is
    // destroyed.
    squares.clear();
    squares.ensureStorageAllocated ((int) sorted.size());
    // Taken before placing: nodes() and weights() read the squares in this area, so resized can
    // read them in the old size before this call moves them to the new one.
    squareArea = area();

    for (const auto& node : sorted)
        makeSquare().placeFor (node, squareArea);

    updateNeighboursAndLimits();
    rebuildPolyline();
    repaint();
}

DraggableNode& DrawableEnvelope::makeSquare()
{
    auto* square = new DraggableNode();
    squares.add (square);
    square->addChangeListener (this);
    addAndMakeVisible (square);
    // A child added later lies above the save window; this lifts the window back over the new
    // square without giving it keyboard focus.
    saveWindow->toFront (false);
    return *square;
}

vx::CurveNodes DrawableEnvelope::nodes() const
{
    vx::CurveNodes result;
    result.reserve ((size_t) squares.size());

    // Array order is x order, so the returned nodes are sorted too.
    for (auto* square : squares)
        result.push_back (square->nodeIn (squareArea));

    return result;
}

std::vector<float> DrawableEnvelope::weights() const
{
    return vx::Curve::sampleHeights (nodes(), squareArea);
}

// For squares at x 10, 50 and 90 in a 200-wide envelope, the middle one may move between 10 and
// 90, the first between -half and 50 and the last between 50 and 200 - half; a square may reach
// its neighbour's x exactly, and every square's top edge is kept within -half and h - half.
void DrawableEnvelope::updateNeighboursAndLimits()
{
    const auto w = getWidth(), h = getHeight();
    const auto count = squares.size();

    for (int i = 0; i < count; ++i)
    {
        auto* square = squares.getUnchecked (i);
        square->index = i;
        square->previous = i > 0 ? squares.getUnchecked (i - 1) : nullptr;
        square->next = i < count - 1 ? squares.getUnchecked (i + 1) : nullptr;

        const auto minX = square->previous != nullptr ? square->previous->getX() : -half;
        const auto maxX = square->next != nullptr ? square->next->getX() : w - half;
        square->getConstrainer().setLimits ({ minX, maxX }, { -half, h - half });
    }
}

void DrawableEnvelope::rebuildPolyline()
{
    polyline.clear();

    if (squares.isEmpty())
        return;

    const auto centreOf = [] (const DraggableNode* square) { return square->getBounds().getCentre().toFloat(); };
    // Flat from the left edge at the first node's height and, below, on to the right edge at the
    // last node's height, so the filled curve always spans the whole width.
    polyline.startNewSubPath (0.0f, centreOf (squares.getFirst()).y);

    for (auto* square : squares)
        polyline.lineTo (centreOf (square));

    polyline.lineTo ((float) getWidth(), centreOf (squares.getLast()).y);
}

//==============================================================================
void DrawableEnvelope::addNode (int x, int y)
{
    auto* square = new DraggableNode();
    // Centred on the press and not clamped here; the limits apply from the next drag.
    square->setTopLeftPosition (x - half, y - half);

    // Before the first square further right, so that the new one sits between its neighbours'
    // limits.
    int insertAt = 0;
    // "<=" puts the new square after any square at the same x: with squares at 10, 40, 40 and 70,
    // a new one at 40 goes to index 3.
    while (insertAt < squares.size() && squares.getUnchecked (insertAt)->getX() <= square->getX())
        ++insertAt;

    squares.insert (insertAt, square);
    square->addChangeListener (this);
    addAndMakeVisible (square);
    saveWindow->toFront (false);

    updateNeighboursAndLimits();
    rebuildPolyline();
    repaint();
    // Adding is a finished edit in itself, so it is reported at once.
    sendSynchronousChangeMessage();
}

void DrawableEnvelope::retire (int index)
{
    // removeAndReturn hands the square over without deleting it; moving it into retired deletes
    // the square retired before it.
    std::unique_ptr<DraggableNode> square (squares.removeAndReturn (index));
    square->removeChangeListener (this);
    removeChildComponent (square.get());
    retired = std::move (square);
}

void DrawableEnvelope::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    bool finished = false;

    for (int i = 0; i < squares.size(); ++i)
    {
        auto* square = squares.getUnchecked (i);

        if (square != source)
            continue;

        // A remove request is honoured only while more than one square exists; the last square
        // stays and the flag is just cleared, with no change message.
        if (square->toRemove)
        {
            square->toRemove = false;

            if (squares.size() > 1)
            {
                retire (i);
                finished = true;
            }
        }
        else if (square->released)
        {
            square->released = false;
            finished = true;
        }

        // A square is in the list once, so the search ends at the first match.
        break;
    }

    // Runs for every message, drag steps included, so the neighbours' limits and the line follow a
    // square as it is dragged.
    updateNeighboursAndLimits();
    rebuildPolyline();
    repaint();

    if (finished)
        sendSynchronousChangeMessage();
}

//==============================================================================
void DrawableEnvelope::moveAllSquaresBy (int dx)
{
    // Moves without any clamping; slideBy brings the squares back inside the area afterwards.
    for (auto* square : squares)
        square->setTopLeftPosition (square->getX() + dx, square->getY());
}

void DrawableEnvelope::slideBy (int dx)
{
    if (squares.isEmpty() || dx == 0)
        return;

    const auto rightmost = getWidth() - half;

    // Moves only while the end square in the direction of travel still stands inside, then the two
    // checks below pull the whole set back: with rightmost 195, a last square at 190 and dx 10,
    // all squares move 10 and then back 5, keeping their spacing.
    if ((dx > 0 && squares.getLast()->getX() <= rightmost) || (dx < 0 && squares.getFirst()->getX() > -half))
        moveAllSquaresBy (dx);

    if (const auto first = squares.getFirst()->getX(); first < -half)
        moveAllSquaresBy (-half - first);

    if (const auto last = squares.getLast()->getX(); last > rightmost)
        moveAllSquaresBy (rightmost - last);

    updateNeighboursAndLimits();
    rebuildPolyline();
    repaint();
}

void DrawableEnvelope::mouseDown (const juce::MouseEvent& e)
{
    // Presses on a square go to that square, so this only handles the background.
    sliding = slid = false;

    // Sliding and the menu start here only: a disabled envelope ignores the press.
    if (! isEnabled())
        return;

    if (e.mods.isPopupMenu())
    {
        // Everything the chosen item needs is taken now: the menu answers later.
        const auto press = e.getPosition();
        const auto at = e.getScreenPosition();
        // The list is copied into the callback, so the item ids match the list this menu was built
        // from even if refreshCurveList runs before the answer; the safe pointer turns the
        // callback into nothing once the envelope is gone.
        buildBackgroundMenu (curves).showMenuAsync (
            juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
            [safe = juce::Component::SafePointer<DrawableEnvelope> (this), press, shown = curves] (int result)
            {
                if (safe != nullptr)
                    safe->handleBackgroundMenuResult (result, press, shown);
            });
        return;
    }

    if (e.mods.isLeftButtonDown())
    {
        sliding = true;
        lastMousePosition = e.getPosition();
    }
}

void DrawableEnvelope::mouseDrag (const juce::MouseEvent& e)
{
    if (! sliding || squares.isEmpty())
        return;

    const auto before = squares.getFirst()->getX();
    slideBy (e.getPosition().x - lastMousePosition.x);
    lastMousePosition = e.getPosition();
    // Counts only real movement: dragging squares already pressed against an edge leaves the first
    // x unchanged, so the release sends no change message.
    slid = slid || squares.getFirst()->getX() != before;
}

void DrawableEnvelope::mouseUp (const juce::MouseEvent&)
{
    const auto moved = sliding && slid;
    sliding = slid = false;

    // The tree takes the slide once, when the mouse lets go.
    if (moved)
        sendSynchronousChangeMessage();
}

//==============================================================================
juce::PopupMenu DrawableEnvelope::buildBackgroundMenu (const std::vector<vx::CurveEntry>& curveList)
{
    juce::PopupMenu load;

    for (const auto& entry : curveList)
        load.addItem (entry.id, entry.fileName.upToLastOccurrenceOf (vx::CurveLibrary::extension, false, true));

    juce::PopupMenu menu;
    menu.addItem (addNodeId, "Add Node");
    menu.addItem (saveCurveId, "Save Curve");
    menu.addSubMenu ("Load Curve", load);
    return menu;
}

void DrawableEnvelope::handleBackgroundMenuResult (int result, juce::Point<int> pressPosition,
                                                   const std::vector<vx::CurveEntry>& curveList)
{
    // The fixed ids are tested before the curve list, and 0 (the menu dismissed) matches nothing.
    if (result == addNodeId)
    {
        addNode (pressPosition.x, pressPosition.y);
        return;
    }

    if (result == saveCurveId)
    {
        saveWindow->setVisible (true);
        return;
    }

    const auto entry = std::find_if (curveList.begin(), curveList.end(), [result] (auto& e) { return e.id == result; });

    if (result != 0 && entry != curveList.end())
        loadCurve (*entry);
}

void DrawableEnvelope::refreshCurveList()
{
    curves = vx::CurveLibrary::list();
}

bool DrawableEnvelope::saveCurve (const juce::String& name)
{
    // On a refused save the problem is shown and the window stays open for another name.
    if (const auto problem = vx::CurveLibrary::save (name, nodes()))
    {
        if (showProblem)
            showProblem (*problem);
        return false;
    }

    saveWindow->setVisible (false);
    // The new file then appears in the next "Load Curve" submenu.
    refreshCurveList();
    return true;
}

bool DrawableEnvelope::loadCurve (const vx::CurveEntry& entry)
{
    auto loaded = vx::CurveLibrary::load (entry);

    if (loaded.problem.has_value())
    {
        if (showProblem)
            showProblem (*loaded.problem);
        return false;
    }

    // Shown at once rather than queued, so the change message below reads the loaded nodes through
    // nodes().
    applyNodes (std::move (loaded.nodes));
    sendSynchronousChangeMessage();
    return true;
}

void DrawableEnvelope::showProblemToast (const vx::CurveLibrary::Problem& problem)
{
    // In the editor's own window, as every other warning: a toast, not a window of its own.
    juce::SharedResourcePointer<vx::ToastBoard>()->showError (problem.title + ": " + problem.message);
}

//==============================================================================
void DrawableEnvelope::paint (juce::Graphics& g)
{
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);
    g.fillAll (colours.background);

    if (! polyline.isEmpty())
    {
        auto filled = polyline;
        // Closing the line down the right edge, along the bottom and back fills everything under
        // the curve; the line is stroked afterwards so it lies over the fill.
        filled.lineTo ((float) getWidth(), (float) getHeight());
        filled.lineTo (0.0f, (float) getHeight());
        filled.closeSubPath();
        g.setColour (colours.raised);
        g.fillPath (filled);

        g.setColour (vx::palette::text);
        g.strokePath (polyline, juce::PathStrokeType (2.0f));
    }

    g.setColour (vx::palette::envelopeBorder);
    g.drawRect (getLocalBounds(), 1);
}

void DrawableEnvelope::resized()
{
    saveWindow->setBounds (getLocalBounds());

    // A queued rebuild will read area() at its own time and use the new size, so nothing is done
    // now.
    if (isUpdatePending())
        return;

    // Shown again at the new size from the nodes as they stand; unmoved squares keep their nodes'
    // exact values, so a size change and back moves nothing.
    rebuildSquares (nodes());
}
