/*
 * Drives an EnvelopeWrapper over the processor's parameter tree with simulated mouse gestures and
 * menu results, and checks what lands in the tree's "v.n" (node text) and "v.w" (weight text)
 * properties. Each test calls open, which writes the nodes first, then builds a fresh wrapper for
 * the "v" prefix, sizes it and flushes pending messages so the squares exist before any gesture.
 * Expected values mostly come from the Curve helpers (nodeOfSquare, weightsFromNodes,
 * weightsToText), so the editor is checked against the curve code rather than against fixed
 * numbers. SetUp and TearDown delete both curve folders, so curves saved by one test are not
 * listed by the next.
 */
#include "TestSupport.h"
#include "core/VXToastBoard.h"
#include "CurveWeights.h"
#include "host/VXMessagePump.h"
#include "host/VXMouse.h"
#include "presets/VXCurveLibrary.h"
#include "presets/VXCurveProperties.h"
#include "ui/envelope/DrawableEnvelopeSaveWindow.h"
#include "ui/envelope/EnvelopeWrapper.h"

#include <gtest/gtest.h>

using vx::CurveArea;
using vx::CurveNodes;
namespace Curve = vx::Curve;

namespace
{
// Width 444 and height 163 in pixels: the size open gives the wrapper by default, and the area
// that square positions are converted against when expectations are built.
constexpr CurveArea velocityArea { 444, 163 };

using vx::test::risingThenTop;

/** Counts the writes of one tree property. */
struct PropertyWrites : juce::ValueTree::Listener
{
    // The copied ValueTree handle shares the processor's state, so writes made through root()
    // reach this listener; the destructor unregisters it before the counter goes away.
    PropertyWrites (juce::ValueTree t, juce::Identifier p) : tree (t), property (p) { tree.addListener (this); }
    ~PropertyWrites() override { tree.removeListener (this); }
    // The bool comparison adds 1 only for the watched property; every other property change on the
    // tree leaves count alone. JUCE notifies only when a value actually changes, so count is the
    // number of real changes.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& changed) override { count += changed == property; }

    juce::ValueTree tree;
    juce::Identifier property;
    int count = 0;
};

class EnvelopeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { cleanCurveFolders(); }
    // The wrapper is dropped first so it is gone before its curve folders are deleted.
    void TearDown() override
    {
        wrapper = nullptr;
        cleanCurveFolders();
    }

    static void cleanCurveFolders()
    {
        vx::CurveLibrary::userFolder().deleteRecursively();
        vx::CurveLibrary::factoryFolder().deleteRecursively();
    }

    // A handle to the processor's live state tree, so setProperty on it is what the envelope reads
    // and writes.
    juce::ValueTree root() { return fixture.processor.getParameterState().state; }

    // Any wrapper from an earlier open is destroyed when the new one is assigned, so a test can
    // reopen with other nodes inside a loop.
    void open (const CurveNodes& nodes, CurveArea area = velocityArea)
    {
        // The nodes are written before the wrapper is built so it reads them at construction.
        root().setProperty ("v.n", Curve::nodesToText (nodes), nullptr);
        wrapper = std::make_unique<EnvelopeWrapper> (fixture.processor.getParameterState(), "v");
        wrapper->setSize (area.width, area.height);
        // Lets posted messages run so the envelope's layout is done before tests look at squares.
        vx::test::runPendingMessages();
        // Installed after the flush and on every open; problems then collects only titles, and the
        // toast path is left for the test that uses its own wrapper.
        envelope().showProblem = [this] (const vx::CurveLibrary::Problem& p) { problems.add (p.title); };
    }

    DrawableEnvelope& envelope() { return wrapper->getEnvelope(); }
    DraggableNode& square (int i) { return *envelope().getSquare (i); }
    // Top-left within the parent, which the position tests compare; gestures start from centreOf
    // instead.
    juce::Point<int> topLeftOf (int i) { return square (i).getPosition(); }
    juce::Point<int> centreOf (int i) { return square (i).getBounds().getCentre(); }

    /** Drags square i by (dx, dy) in steps of at most 7 pixels, optionally without releasing. */
    void dragSquare (int i, juce::Point<int> by, bool releaseIt = true)
    {
        auto& target = square (i);
        const auto start = centreOf (i);
        vx::test::MouseGesture gesture (target, envelope(), start);
        gesture.press();
        // Example: by (37, -61) gives max 61, 61 / 7 = 8 steps; a zero drag still takes one step,
        // so press, one drag to the start and release all happen.
        const auto steps = juce::jmax (1, juce::jmax (std::abs (by.x), std::abs (by.y)) / 7);
        // Integer division per component: for by.x 37 the third of eight steps lands at 37 * 3 / 8
        // = 13, and the last step (s == steps) lands exactly on start + by.
        for (int s = 1; s <= steps; ++s)
            gesture.dragTo (start + by * s / steps);
        // With releaseIt false the press stays open; DraggingRedrawsButTheTreeIsWrittenOnRelease
        // finishes it with a fresh gesture's release.
        if (releaseIt)
            gesture.release();
    }

    void slideBackground (juce::Point<int> from, int dx)
    {
        // Pressed on the envelope itself rather than a square, and moved only horizontally, in the
        // same 7-pixel steps as dragSquare.
        vx::test::MouseGesture gesture (envelope(), envelope(), from);
        gesture.press();
        const auto steps = juce::jmax (1, std::abs (dx) / 7);
        for (int s = 1; s <= steps; ++s)
            gesture.dragTo (from + juce::Point<int> (dx * s / steps, 0));
        gesture.release();
    }

    juce::String storedNodes() { return root()["v.n"].toString(); }
    juce::String storedWeights() { return root()["v.w"].toString(); }

    vx::test::ProcessorFixture fixture;
    std::unique_ptr<EnvelopeWrapper> wrapper;
    // Titles passed to showProblem; tests clear it before each case they check.
    juce::StringArray problems;
};
} // namespace

TEST_F (EnvelopeEditorTest, ANodeReleasedInPlaceStoresTheSameCurveAndItsWeights)
{
    open ({ { 0.0, 1.0 }, { 1.0, 0.0 } });
    ASSERT_EQ (envelope().getNumSquares(), 2);
    const auto before = storedNodes();
    // Weights are cleared first, so matching afterwards proves the release wrote them again.
    root().setProperty ("v.w", "[]", nullptr);

    dragSquare (1, {});

    EXPECT_EQ (storedNodes(), before);
    // Releasing in place still writes both properties: the nodes unchanged and the weights
    // recomputed from them.
    EXPECT_EQ (storedWeights(), Curve::weightsToText (risingThenTop()));
}

TEST_F (EnvelopeEditorTest, AMovedNodeStoresWhatTheCurveStoreComputesFromItsSquare)
{
    open ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
    const auto start = topLeftOf (1);

    dragSquare (1, { 37, -61 });

    // The drag moves the centre by (37, -61); the square's top-left must move by exactly the same
    // amount.
    const auto moved = start + juce::Point<int> (37, -61);
    EXPECT_EQ (topLeftOf (1), moved);
    // The expected middle node is whatever nodeOfSquare gives for the new top-left; the outer
    // nodes are untouched.
    const CurveNodes expected { { 0.0, 1.0 }, Curve::nodeOfSquare (moved, velocityArea), { 1.0, 1.0 } };
    EXPECT_EQ (Curve::nodesFromText (storedNodes()), expected);
    EXPECT_EQ (storedWeights(), Curve::weightsToText (Curve::weightsFromNodes (expected, velocityArea)));
    // The weight list for the velocity area has 127 entries.
    EXPECT_EQ (Curve::weightsFromNodes (expected, velocityArea).size(), 127u);
}

TEST_F (EnvelopeEditorTest, DraggingRedrawsButTheTreeIsWrittenOnRelease)
{
    open ({ { 0.25, 0.5 }, { 0.75, 0.5 } });
    PropertyWrites nodeWrites (root(), "v.n"), weightWrites (root(), "v.w");
    const auto pathBefore = envelope().getPolyline().getBounds();

    EXPECT_TRUE (envelope().isOpaque()) << "its repaints stop at the envelope";
    // Left pressed: the tree must not be written during the drag, yet the polyline's bounds must
    // already differ.
    dragSquare (0, { 20, -40 }, false);
    EXPECT_EQ (nodeWrites.count, 0);
    EXPECT_EQ (weightWrites.count, 0);
    EXPECT_NE (envelope().getPolyline().getBounds(), pathBefore) << "the drawing follows the drag";

    // A temporary gesture at the square's current centre only releases, which triggers the single
    // write of each property.
    vx::test::MouseGesture (square (0), envelope(), centreOf (0)).release();
    EXPECT_EQ (nodeWrites.count, 1);
    EXPECT_EQ (weightWrites.count, 1);
}

TEST_F (EnvelopeEditorTest, NodesStopAtTheirNeighboursAndTheEdges)
{
    struct Case
    {
        const char* name;
        int square;
        juce::Point<int> by;
        // -2 likewise means the left neighbour's left edge.
        juce::Point<int> expectedTopLeft;  // -1 means: the named neighbour's left edge
    };

    const int W = velocityArea.width, H = velocityArea.height;
    // The edge cases show a square's top-left may sit 5 pixels beyond the area on either side:
    // (-5, -5) at top-left, (W - 5, H - 5) at bottom-right.
    const Case cases[] = {
        { "middle onto its right neighbour", 1, { 300, 0 }, { -1, 0 } },
        { "middle onto its left neighbour", 1, { -300, 0 }, { -2, 0 } },
        { "first off the top-left corner", 0, { -300, -300 }, { -5, -5 } },
        { "last off the bottom-right corner", 2, { 300, 300 }, { W - 5, H - 5 } },
    };

    for (const auto& c : cases)
    {
        // Each case reopens with three nodes at x 0.25, 0.5 and 0.75 on one height, so a sideways
        // drag of 300 pixels always reaches a neighbour.
        open ({ { 0.25, 0.5 }, { 0.5, 0.5 }, { 0.75, 0.5 } });
        const auto start = topLeftOf (c.square);
        auto expected = c.expectedTopLeft;
        // Placeholders are resolved from the neighbour's position before the drag; y stays at the
        // start because these cases move only sideways.
        if (expected.x == -1)
            expected = { topLeftOf (c.square + 1).x, start.y };
        if (expected.x == -2)
            expected = { topLeftOf (c.square - 1).x, start.y };

        dragSquare (c.square, c.by);
        EXPECT_EQ (topLeftOf (c.square), expected) << c.name;

        // Checked on every case: x order of the squares holds after any clamp.
        for (int i = 1; i < envelope().getNumSquares(); ++i)
            EXPECT_LE (topLeftOf (i - 1).x, topLeftOf (i).x) << c.name << ": squares never pass each other";
    }
}

TEST_F (EnvelopeEditorTest, ANodeDraggedAboveTheTopGivesTheHighestWeight)
{
    open ({ { 0.5, 0.5 } });
    // Dragged 500 pixels up, far past the top; a single node there gives all 127 weights the value
    // 127.
    dragSquare (0, { 0, -500 });
    EXPECT_EQ (storedWeights(), Curve::weightsToText (std::vector<int> (127, 127)));
}

TEST_F (EnvelopeEditorTest, TheBackgroundSlidesTheWholeCurveAndStopsAtBothEdges)
{
    const int W = velocityArea.width;

    struct Case
    {
        const char* name;
        CurveNodes nodes;
        int dx, expectedShift;
    };
    // Nodes at 0 and 1 cannot move, so nothing shifts. A node at (W - 20) / W has 20 pixels to the
    // right edge, so a 60-pixel slide shifts by 20; a node at 10 / W shifts left by only 10. Free
    // curves shift by the full 30.
    const Case cases[] = {
        { "nodes at both edges, right", { { 0.0, 0.5 }, { 1.0, 0.5 } }, 60, 0 },
        { "nodes at both edges, left", { { 0.0, 0.5 }, { 1.0, 0.5 } }, -60, 0 },
        { "free to the right", { { 0.25, 0.3 }, { 0.5, 0.6 } }, 30, 30 },
        { "free to the left", { { 0.25, 0.3 }, { 0.5, 0.6 } }, -30, -30 },
        { "stops at the right edge", { { 0.5, 0.3 }, { (W - 20.0) / W, 0.6 } }, 60, 20 },
        { "stops at the left edge", { { 10.0 / W, 0.3 }, { 0.5, 0.6 } }, -60, -10 },
    };

    for (const auto& c : cases)
    {
        open (c.nodes);
        PropertyWrites nodeWrites (root(), "v.n");
        std::vector<juce::Point<int>> before;
        for (int i = 0; i < envelope().getNumSquares(); ++i)
            before.push_back (topLeftOf (i));

        // The press at (100, 150) must land on the background, not on a square.
        slideBackground ({ 100, 150 }, c.dx);

        for (int i = 0; i < envelope().getNumSquares(); ++i)
            EXPECT_EQ (topLeftOf (i), before[(size_t) i] + juce::Point<int> (c.expectedShift, 0)) << c.name << " square " << i;

        // A slide that moves nothing writes nothing; one that moves writes the nodes once, on
        // release, not on each step.
        EXPECT_EQ (nodeWrites.count, c.expectedShift != 0 ? 1 : 0) << c.name << ": written once, on release";
    }
}

TEST_F (EnvelopeEditorTest, WithoutNodesTheBackgroundDoesNothingAndNothingIsWritten)
{
    open ({});
    // A weight text that no curve would produce, so any write by the editor would show.
    root().setProperty ("v.w", "[5, 6]", nullptr);
    PropertyWrites nodeWrites (root(), "v.n"), weightWrites (root(), "v.w");

    slideBackground ({ 100, 100 }, 50);
    slideBackground ({ 100, 100 }, -50);

    EXPECT_EQ (envelope().getNumSquares(), 0);
    EXPECT_EQ (nodeWrites.count + weightWrites.count, 0);
    EXPECT_EQ (storedWeights(), "[5, 6]");
    // With no nodes the envelope holds no weights of its own either.
    EXPECT_TRUE (envelope().weights().empty());
}

TEST_F (EnvelopeEditorTest, TheBackgroundMenuListsCurvesWithoutTheirExtension)
{
    // The first value of an entry becomes its menu item ID and the file name gives its text.
    const std::vector<vx::CurveEntry> curves { { 30, "Hill.vx3curve", {}, true }, { 300, "Ramp Up.vx3curve", {}, false } };

    // Run once with two curves and once with an empty list; the top-level items must be the same
    // both times.
    for (const auto& list : { curves, std::vector<vx::CurveEntry>() })
    {
        const auto menu = DrawableEnvelope::buildBackgroundMenu (list);
        juce::StringArray texts;
        std::vector<int> ids;
        juce::StringArray curveNames;
        std::vector<int> curveIds;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            texts.add (item.text);
            ids.push_back (item.itemID);

            // Only the item carrying a submenu feeds curveNames; the scan goes one level deep.
            if (item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                {
                    curveNames.add (sub.getItem().text);
                    curveIds.push_back (sub.getItem().itemID);
                }
        }

        EXPECT_EQ (texts, juce::StringArray ({ "Add Node", "Save Curve", "Load Curve" }));
        // Add Node is item ID 1 and Save Curve item ID 4.
        EXPECT_EQ (ids[0], 1);
        EXPECT_EQ (ids[1], 4);

        if (list.empty())
        {
            EXPECT_TRUE (curveNames.isEmpty());
        }
        else
        {
            // Names lose ".vx3curve"; IDs 30 and 300 come straight from the entries.
            EXPECT_EQ (curveNames, juce::StringArray ({ "Hill", "Ramp Up" }));
            EXPECT_EQ (curveIds, std::vector<int> ({ 30, 300 }));
        }
    }
}

TEST_F (EnvelopeEditorTest, AddNodeFromTheMenuInsertsInOrderAtThePressPosition)
{
    open ({ { 0.5, 0.5 }, { 0.75, 0.5 } });

    // Pressed at (40, 20), left of both squares, so the new node goes in at index 0 with its
    // square centred on the press.
    envelope().handleBackgroundMenuResult (DrawableEnvelope::addNodeId, { 40, 20 }, {});
    ASSERT_EQ (envelope().getNumSquares(), 3);
    EXPECT_EQ (centreOf (0), juce::Point<int> (40, 20)) << "left of every square: inserted first";
    // The polyline's flat part left of the first node takes that node's height, so its top and its
    // first point are both at y 20.
    EXPECT_FLOAT_EQ (envelope().getPolyline().getBounds().getY(), 20.0f) << "the flat left part starts at its height";
    EXPECT_FLOAT_EQ (envelope().getPolyline().getPointAlongPath (0.0f).y, 20.0f);

    // At x 300 the press lies right of the new first node and the node at 0.5, so it sorts third.
    envelope().handleBackgroundMenuResult (DrawableEnvelope::addNodeId, { 300, 100 }, {});
    ASSERT_EQ (envelope().getNumSquares(), 4);
    EXPECT_EQ (centreOf (2), juce::Point<int> (300, 100));
    EXPECT_EQ (Curve::nodesFromText (storedNodes()).size(), 4u);
}

TEST_F (EnvelopeEditorTest, RemoveNodeRemovesAllButTheLastNode)
{
    // The node menu has exactly one item, Remove Node.
    const auto menu = DraggableNode::buildMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Remove Node");
    EXPECT_EQ (it.getItem().itemID, DraggableNode::removeNodeId);
    EXPECT_FALSE (it.next());

    open ({ { 0.25, 0.5 }, { 0.75, 0.5 } });
    square (0).handleMenuResult (DraggableNode::removeNodeId);
    ASSERT_EQ (envelope().getNumSquares(), 1);
    // Removing the first of two nodes leaves the other with its exact values.
    EXPECT_EQ (Curve::nodesFromText (storedNodes()), CurveNodes ({ { 0.75, 0.5 } })) << "the untouched node keeps its values";

    const auto weightsBefore = storedWeights();
    // With one node left the request is refused: the count, the toRemove flag and the stored
    // weights stay as they were.
    square (0).handleMenuResult (DraggableNode::removeNodeId);
    EXPECT_EQ (envelope().getNumSquares(), 1) << "the last node refuses";
    EXPECT_FALSE (square (0).toRemove);
    EXPECT_EQ (storedWeights(), weightsBefore);

    // A node is added to show the refused removal does not take effect later.
    envelope().addNode (50, 50);
    EXPECT_EQ (envelope().getNumSquares(), 2) << "the refused request does not come back";
    // Result 0 is a dismissed menu.
    square (0).handleMenuResult (0);
    EXPECT_EQ (envelope().getNumSquares(), 2) << "a dismissed menu does nothing";
}

TEST_F (EnvelopeEditorTest, ACurveSavedAndLoadedBackIsEqual)
{
    // The middle node comes from a square at (217, -5), on the top edge of the area.
    const CurveNodes hill { { 0.0, 1.0 }, Curve::nodeOfSquare ({ 217, -5 }, velocityArea), { 1.0, 1.0 } };
    open (hill);

    envelope().handleBackgroundMenuResult (DrawableEnvelope::saveCurveId, {}, {});
    auto& window = envelope().getSaveWindow();
    EXPECT_TRUE (window.isVisible());
    // The slash is stored as an underscore, so the file is "a_b.vx3curve".
    window.getNameEditor().setText ("a/b");
    window.getSaveButton().triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (vx::CurveLibrary::userFolder().getChildFile ("a_b.vx3curve").existsAsFile());

    const auto list = envelope().getCurveList();
    ASSERT_EQ (list.size(), 1u);

    // Reopening builds a new wrapper whose list still holds the saved curve, since the library is
    // read from disk.
    open ({ { 0.5, 0.0 } });
    EXPECT_EQ (envelope().getCurveList().size(), 1u);
    // Loading by ID from the list taken before reopening replaces the nodes, writes them and their
    // weights at once, and reports no problem.
    envelope().handleBackgroundMenuResult (list[0].id, {}, list);

    EXPECT_EQ (envelope().nodes(), hill);
    EXPECT_EQ (Curve::nodesFromText (storedNodes()), hill) << "a loaded curve is stored at once";
    EXPECT_EQ (storedWeights(), Curve::weightsToText (Curve::weightsFromNodes (hill, velocityArea)));
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString (", ");
}

TEST_F (EnvelopeEditorTest, RefusedNamesAndMissingFilesAreReportedAndTheWindowStaysOpen)
{
    open ({ { 0.5, 0.5 } });
    auto& window = envelope().getSaveWindow();
    // Saves a first curve so "Taken" already exists for the duplicate case.
    ASSERT_TRUE (envelope().saveCurve ("Taken"));

    struct Case
    {
        const char* name;
        const char* expectedTitle;
    };
    // An empty name and an existing name each report one titled problem and leave the window open.
    for (const auto& c : { Case { "", "Empty Name" }, Case { "Taken", "Duplicate Name" } })
    {
        problems.clear();
        window.setVisible (true);
        window.getNameEditor().setText (c.name);
        window.getSaveButton().triggerClick();
        vx::test::runPendingMessages();
        EXPECT_EQ (problems, juce::StringArray (c.expectedTitle)) << c.name;
        EXPECT_TRUE (window.isVisible()) << c.name;
    }

    problems.clear();
    const auto entry = envelope().getCurveList().front();
    // The listed file is deleted behind the envelope's back, so loading its entry reports "Unknown
    // Curve" and the stored nodes stay as they were.
    vx::CurveLibrary::userFolder().getChildFile (entry.fileName).deleteFile();
    const auto before = storedNodes();
    envelope().handleBackgroundMenuResult (entry.id, {}, envelope().getCurveList());
    EXPECT_EQ (problems, juce::StringArray ("Unknown Curve"));
    EXPECT_EQ (storedNodes(), before);

    window.getCancelButton().triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (window.isVisible());
}

TEST_F (EnvelopeEditorTest, CurvesInSubfoldersAreListedAndLoad)
{
    const CurveNodes hill { { 0.0, 0.25 }, { 0.5, 0.75 }, { 1.0, 0.5 } };
    // One user curve one folder deep, one factory curve two folders deep and one factory curve at
    // the top, all holding the same nodes.
    const juce::File files[] = { vx::CurveLibrary::userFolder().getChildFile ("Mine/Hill.vx3curve"),
                                 vx::CurveLibrary::factoryFolder().getChildFile ("Shapes/Deep/Hill.vx3curve"),
                                 vx::CurveLibrary::factoryFolder().getChildFile ("Top.vx3curve") };
    for (const auto& file : files)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (Curve::toFileText (hill)));
    }

    open ({ { 0.5, 0.0 } });
    // The files were written after open, so the list is refreshed before it is read; it must find
    // all three.
    envelope().refreshCurveList();
    const auto list = envelope().getCurveList();
    ASSERT_EQ (list.size(), 3u);

    for (const auto& entry : list)
    {
        SCOPED_TRACE (entry.file.getFullPathName());
        // Each entry loads into a freshly opened wrapper, so each must produce the same nodes on
        // its own.
        open ({ { 0.5, 0.0 } });
        envelope().handleBackgroundMenuResult (entry.id, {}, list);
        EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString (", ");
        EXPECT_EQ (envelope().nodes(), hill);
        EXPECT_EQ (Curve::nodesFromText (storedNodes()), hill);
    }
}

TEST_F (EnvelopeEditorTest, ACurveProblemIsAToastInTheEditorNotAWindowOfItsOwn)
{
    juce::SharedResourcePointer<vx::ToastBoard> board;
    root().setProperty ("v.n", Curve::nodesToText ({ { 0.5, 0.5 } }), nullptr);
    // A wrapper of its own, not one built by open, so showProblem is never replaced and the
    // default reporting path is used.
    EnvelopeWrapper ownWrapper (fixture.processor.getParameterState(), "v");
    ownWrapper.setSize (velocityArea.width, velocityArea.height);
    vx::test::runPendingMessages();
    auto& own = ownWrapper.getEnvelope();
    ASSERT_TRUE (own.saveCurve ("Taken"));

    // The board is shared while any pointer holds it, so it is emptied before and after to keep
    // entries from other code out of the check.
    board->dismissAll();
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    // The second save of "Taken" fails and must add one error toast without adding a desktop
    // window.
    EXPECT_FALSE (own.saveCurve ("Taken"));
    vx::test::runPendingMessages();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore) << "no window of its own";
    const auto entries = board->getEntries();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].kind, vx::ToastBoard::error);
    EXPECT_EQ (entries[0].message, "ERROR: Duplicate Name: A curve already exists with that name. Please choose another name.");
    board->dismissAll();
}

TEST_F (EnvelopeEditorTest, NodesCarriedAcrossTwentySizeSwitchesNeverMove)
{
    // Nodes on squares of the 800-pixel window's area, some on rows and columns that truncation
    // used to read back a pixel off.
    CurveNodes nodes;
    for (int i = 0; i < 12; ++i)
        nodes.push_back (Curve::nodeOfSquare ({ -5 + i * 37, -5 + (i * 29) % 164 }, velocityArea));
    open (nodes);
    const auto startText = storedNodes();
    std::vector<juce::Point<int>> startSquares;
    for (int i = 0; i < envelope().getNumSquares(); ++i)
        startSquares.push_back (topLeftOf (i));

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        // Even cycles use height 167, odd ones 163, twenty switches in all.
        const auto height = cycle % 2 == 0 ? 167 : 163;
        wrapper->setSize (444, height);
        vx::test::runPendingMessages();
        // A zero drag writes every node back at the current size, so any drift from reading nodes
        // at one size and writing them at another would pile up.
        dragSquare (cycle % 12, {});  // an edit: every node is written back
    }

    wrapper->setSize (444, 163);
    vx::test::runPendingMessages();

    // After returning to 163 pixels both the stored text and every square match the start exactly.
    EXPECT_EQ (storedNodes(), startText);
    for (int i = 0; i < envelope().getNumSquares(); ++i)
        EXPECT_EQ (topLeftOf (i), startSquares[(size_t) i]) << "square " << i;
}

TEST_F (EnvelopeEditorTest, APresetsNodesRedrawWithoutRecomputingItsWeights)
{
    open ({ { 0.5, 0.5 } });
    root().setProperty ("v.w", "[7]", nullptr);
    // Written from outside, as a preset load does: the squares follow the new nodes, but the
    // weights written just before stay "[7]".
    root().setProperty ("v.n", "[[0.1, 0.2], [0.9, 0.8]]", nullptr);
    vx::test::runPendingMessages();

    EXPECT_EQ (envelope().getNumSquares(), 2);
    EXPECT_EQ (storedWeights(), "[7]");
}
