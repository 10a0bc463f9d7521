#pragma once

#include "presets/VXCurveLibrary.h"
#include "ui/envelope/DraggableNode.h"

#include <functional>
#include <memory>

/** The drawing area of a probability curve: node squares the user drags, adds and removes, the
    filled polyline through their centres, a background that slides the whole curve sideways, and a
    right-click menu to add a node and to save and load curve files.

    It reports a finished change (a node released, removed or added, a slide released, a curve
    loaded) with a synchronous change message; a node being dragged only redraws. Message thread. */
class DrawableEnvelope : public juce::Component,
                         public juce::ChangeListener,
                         public juce::ChangeBroadcaster,
                         private juce::AsyncUpdater
{
public:
    class SaveWindow;

    enum MenuIds
    {
        addNodeId = 1,
        saveCurveId = 4
    };

    static constexpr int nodeSize = vx::CurveArea::nodeSize;

    DrawableEnvelope();
    ~DrawableEnvelope() override;

    /** Takes the nodes; the squares follow on the next message loop turn. No change message. */
    void setNodes (vx::CurveNodes newNodes);

    /** Shows the nodes now. No change message. */
    void applyNodes (vx::CurveNodes newNodes);

    /** The nodes as the squares show them. */
    vx::CurveNodes nodes() const;

    /** The curve's heights 0 ... 1 at the 127 weight positions; empty without nodes. */
    std::vector<float> weights() const;

    vx::CurveArea area() const noexcept { return { getWidth(), getHeight() }; }

    /** The area the squares stand in; nodes() and weights() are read in it. */
    vx::CurveArea getSquareArea() const noexcept { return squareArea; }

    /** A new square centred on (x, y), among the others in x order, then a change message. */
    void addNode (int x, int y);

    int getNumSquares() const noexcept { return squares.size(); }
    DraggableNode* getSquare (int index) const noexcept { return squares[index]; }
    const juce::Path& getPolyline() const noexcept { return polyline; }

    //==============================================================================
    void refreshCurveList();
    const std::vector<vx::CurveEntry>& getCurveList() const noexcept { return curves; }

    /** Saves the nodes as a user curve; true when saved (the save window then closes). */
    bool saveCurve (const juce::String& name);

    /** Shows a curve file's nodes and sends a change message; false when it could not be read. */
    bool loadCurve (const vx::CurveEntry& entry);

    /** Tells the user what went wrong with a curve file; an error toast unless replaced. */
    std::function<void (const vx::CurveLibrary::Problem&)> showProblem;

    static void showProblemToast (const vx::CurveLibrary::Problem&);

    /** The background's right-click menu for a curve list: "Add Node", "Save Curve" and the
        "Load Curve" submenu with one item per curve, its name without the extension. */
    static juce::PopupMenu buildBackgroundMenu (const std::vector<vx::CurveEntry>& curveList);

    /** What choosing an item of buildBackgroundMenu does; pressPosition is where the menu was asked
        for and curveList the list it was built from. */
    void handleBackgroundMenuResult (int result, juce::Point<int> pressPosition,
                                     const std::vector<vx::CurveEntry>& curveList);

    SaveWindow& getSaveWindow() noexcept { return *saveWindow; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void handleAsyncUpdate() override;

    void rebuildSquares (const vx::CurveNodes& nodeList);
    DraggableNode& makeSquare();
    void updateNeighboursAndLimits();
    void rebuildPolyline();
    void moveAllSquaresBy (int dx);
    void slideBy (int dx);
    void retire (int index);

    juce::OwnedArray<DraggableNode> squares;
    vx::CurveNodes pendingNodes;
    vx::CurveArea squareArea { 0, 0 };
    juce::Path polyline;
    juce::Point<int> lastMousePosition;
    bool sliding = false, slid = false;
    std::vector<vx::CurveEntry> curves;

    // A removed square is kept until the next removal or rebuild: it is still inside its own
    // change message when the editor takes it out.
    std::unique_ptr<DraggableNode> retired;
    std::unique_ptr<SaveWindow> saveWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableEnvelope)
};
