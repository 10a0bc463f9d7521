/*
 * Tests the curve helpers against exact values. weightsFromNodes turns normalised nodes into 127
 * integer weights for an editor area. snapToArea, nodeOfSquare and squareOf move between nodes and
 * the pixel squares the editor draws. The text functions read and write nodes as bracketed arrays
 * and as pipe-separated file text. CurveProperties stores a curve on a ValueTree, and CurveLibrary
 * saves, lists and loads curve files in a user and a factory folder on disk. Those folders are
 * shared by every library test, so the fixture empties both before and after each one.
 */
#include "TestSupport.h"
#include "CurveWeights.h"
#include "presets/VXCurve.h"
#include "presets/VXCurveLibrary.h"
#include "presets/VXCurveProperties.h"

#include <gtest/gtest.h>

#include <limits>

using vx::CurveArea;
using vx::CurveNodes;
namespace Curve = vx::Curve;

namespace
{
using vx::test::risingThenTop;

// A flat curve of 127 entries, the length every non-empty node list gives in these tests.
std::vector<int> constant (int value) { return std::vector<int> (127, value); }
} // namespace

// A node's y runs downwards as on screen: y 0 gives weight 127 and y 1 gives weight 0. A single
// node gives a flat curve at its height. Past the first and last node the curve stays at that end
// node's height.
TEST (CurveWeights, FollowThePolylineThroughTheNodeCentres)
{
    struct Case
    {
        const char* name;
        CurveNodes nodes;
        std::vector<int> expected;
    };
    // In the one-node cases only y decides the result; the x value plays no part in the expected
    // weights.
    const Case cases[] = {
        { "rising diagonal", { { 0.0, 1.0 }, { 1.0, 0.0 } }, risingThenTop() },
        { "one node at the top", { { 0.4981949458483754, 0.0 } }, constant (127) },
        { "one node at the bottom", { { 0.3, 1.0 } }, constant (0) },
        { "flat outside the end nodes", { { 0.25, 0.0 }, { 0.75, 0.0 } }, constant (127) },
    };

    // Each case must give the same weights at both areas. The width is printed so a failure names
    // the area.
    for (const auto& c : cases)
        for (const auto area : { CurveArea { 277, 86 }, CurveArea { 300, 200 } })
            EXPECT_EQ (Curve::weightsFromNodes (c.nodes, area), c.expected) << c.name << " " << area.width;
}

TEST (CurveWeights, APeakRisesAndFallsBackToZero)
{
    // The peak node is at the top (y 0) and both ends are at the bottom. Weights climb from 0 to
    // 126 at index 61, fall to 124 at 62 and 122 at 63, and reach 0 at index 126, so no entry
    // equals 127.
    const auto weights = Curve::weightsFromNodes ({ { 0.0, 1.0 }, { 133.0 / 277.0, 0.0 }, { 1.0, 1.0 } }, CurveArea { 277, 86 });
    ASSERT_EQ (weights.size(), 127u);

    // The first 62 entries form the rising half. is_sorted checks that they never decrease.
    std::vector<int> rising (weights.begin(), weights.begin() + 62);
    EXPECT_EQ (rising.front(), 0);
    EXPECT_EQ (rising[1], 2);
    EXPECT_EQ (rising[60], 125);
    EXPECT_EQ (rising[61], 126);
    EXPECT_TRUE (std::is_sorted (rising.begin(), rising.end()));
    EXPECT_EQ (weights[62], 124);
    EXPECT_EQ (weights[63], 122);
    // With std::greater, is_sorted checks that the entries from index 62 to the end never
    // increase.
    EXPECT_TRUE (std::is_sorted (weights.begin() + 62, weights.end(), std::greater<>()));
    EXPECT_EQ (weights.back(), 0);
}

TEST (CurveWeights, NoNodesGiveNoWeightsAndWildNodesStayInRange)
{
    // No nodes give no weights at all, even though the same default area gives 127 weights once
    // there is a node.
    EXPECT_TRUE (Curve::weightsFromNodes ({}, {}).empty());

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // Negative, too-large, NaN and infinite coordinates must still give weights inside 0..127.
    const auto weights = Curve::weightsFromNodes ({ { -5.0, -3.0 }, { nan, inf }, { 9.0, 4.0 } }, {});
    ASSERT_EQ (weights.size(), 127u);
    for (auto w : weights)
    {
        EXPECT_GE (w, 0);
        EXPECT_LE (w, 127);
    }
}

TEST (CurveWeights, NodesSnapToTheSquaresTheEditorShows)
{
    const CurveArea area { 277, 86 };
    // Snapping puts both coordinates on whole pixels of the area: 0.4985 × 277 ≈ 138.08 becomes
    // 138/277, and 0.5 × 86 = 43 stays 43/86.
    const auto snapped = Curve::snapToArea ({ 0.4985, 0.5 }, area);
    EXPECT_DOUBLE_EQ (snapped.x, 138.0 / 277.0);
    EXPECT_DOUBLE_EQ (snapped.y, 43.0 / 86.0);
    // Snapping an already snapped node must return it unchanged.
    EXPECT_EQ (Curve::snapToArea (snapped, area), snapped) << "snapping twice changes nothing";
}

TEST (CurveText, NodesAndWeightsAreOneLineArrays)
{
    // The long fraction is written with 17 significant digits so that it reads back as the same
    // double. Whole numbers are written without a decimal point.
    const CurveNodes nodes { { 0.0, 1.0 }, { 0.48014440433212995929, 0.0 }, { 1.0, 1.0 } };
    const auto text = Curve::nodesToText (nodes);
    EXPECT_EQ (text, "[[0, 1], [0.48014440433212996, 0], [1, 1]]");
    EXPECT_EQ (Curve::nodesFromText (text), nodes);
    EXPECT_EQ (Curve::weightsToText ({ 0, 5, 127 }), "[0, 5, 127]");
}

TEST (CurveText, UnreadableNodeTextGivesNoNodesAndOddEntriesReadAsZero)
{
    struct Case
    {
        juce::String text;
        CurveNodes expected;
    };
    // Text that is not a top-level array gives no nodes. Inside an array, a non-array entry
    // becomes (0, 0), and a missing or non-numeric coordinate reads as 0. A numeric string like
    // "0.25" reads as its number. -1 and 2 clamp to 0 and 1, and 1e999 reads as 0. A nesting
    // 100000 brackets deep must give no nodes rather than fail.
    const Case cases[] = {
        { "", {} },
        { "not json", {} },
        { "{\"x\": 1}", {} },
        { "[1, 2]", { { 0.0, 0.0 }, { 0.0, 0.0 } } },
        { "[[0.5], [\"0.25\", \"x\"], []]", { { 0.5, 0.0 }, { 0.25, 0.0 }, { 0.0, 0.0 } } },
        { "[[-1, 2], [1e999, 0.5]]", { { 0.0, 1.0 }, { 0.0, 0.5 } } },
        { juce::String::repeatedString ("[", 100000), {} },
    };

    // Only the first 40 characters are printed, so the deeply nested case does not flood the
    // output.
    for (const auto& c : cases)
        EXPECT_EQ (Curve::nodesFromText (c.text), c.expected) << c.text.substring (0, 40);
}

TEST (CurveText, CurveFilesArePipeSeparatedPairsWithClampedValues)
{
    // Each node becomes "x,y", whole numbers lose their decimals, and pairs are joined with "|".
    EXPECT_EQ (Curve::toFileText ({ { 0.0, 1.0 }, { 0.5, 0.0 }, { 1.0, 1.0 } }), "0,1|0.5,0|1,1");

    struct Case
    {
        const char* text;
        CurveNodes expected;
    };
    // Every "|"-separated piece becomes a node, even an empty one: a trailing "|" adds (0, 0), and
    // empty text gives one (0, 0). A missing y reads as 0, values clamp into 0..1 (5 → 1, -2 → 0),
    // and nan, inf and letters read as 0.
    const Case cases[] = {
        { "0,1|0.5,0|1,1", { { 0.0, 1.0 }, { 0.5, 0.0 }, { 1.0, 1.0 } } },
        { "0.2,0.5", { { 0.2, 0.5 } } },
        { "0.2,0.5|", { { 0.2, 0.5 }, { 0.0, 0.0 } } },
        { "0.7", { { 0.7, 0.0 } } },
        { "", { { 0.0, 0.0 } } },
        { "5,-2|nan,inf|abc,def", { { 1.0, 0.0 }, { 0.0, 0.0 }, { 0.0, 0.0 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Curve::fromFileText (c.text), c.expected) << c.text;
}

TEST (CurveProperties, AnEditStoresWeightsAndNodesAndReadsBack)
{
    juce::ValueTree root ("PluginTree");
    const CurveNodes nodes { { 0.0, 1.0 }, { 1.0, 0.0 } };
    // Writing stores the weights under the prefix with ".w" as weightsToText text. readNodes gives
    // back the nodes, or none for a prefix that was never written.
    vx::CurveProperties::write (root, "v", nodes, {});

    EXPECT_EQ (root["v.w"].toString(), Curve::weightsToText (risingThenTop()));
    EXPECT_EQ (vx::CurveProperties::readNodes (root, "v"), nodes);
    EXPECT_TRUE (vx::CurveProperties::readNodes (root, "cc.1").empty());
}

namespace
{
// Deletes the real user and factory folders around each test, so files from one test never change
// another's list.
class CurveLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    static void clean()
    {
        vx::CurveLibrary::userFolder().deleteRecursively();
        vx::CurveLibrary::factoryFolder().deleteRecursively();
    }

    static void addFactoryCurve (const juce::String& name, const juce::String& text)
    {
        vx::CurveLibrary::factoryFolder().createDirectory();
        // Writes curve text straight into the factory folder under the .vx3curve extension,
        // creating the folder first.
        vx::CurveLibrary::factoryFolder().getChildFile (name + ".vx3curve").replaceWithText (text);
    }
};
} // namespace

TEST_F (CurveLibraryTest, SavedCurvesAreListedAndLoadBack)
{
    const CurveNodes nodes { { 0.0, 1.0 }, { 0.5, 0.0 }, { 1.0, 1.0 } };
    // save returns an empty optional on success, or a problem with a title.
    ASSERT_FALSE (vx::CurveLibrary::save ("Hill", nodes).has_value());
    EXPECT_EQ (vx::CurveLibrary::userFolder().getChildFile ("Hill.vx3curve").loadFileAsString(), "0,1|0.5,0|1,1");

    // A factory curve may share a user curve's name. Both are listed, the user one first. With one
    // user curve the user id here is 30 and the factory id is 300.
    addFactoryCurve ("Hill", "0,0");
    const auto list = vx::CurveLibrary::list();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].id, 30);
    EXPECT_TRUE (list[0].isUser);
    EXPECT_EQ (list[0].fileName, "Hill.vx3curve");
    EXPECT_EQ (list[1].id, 300);
    EXPECT_FALSE (list[1].isUser);

    const auto loaded = vx::CurveLibrary::load (list[0]);
    EXPECT_FALSE (loaded.problem.has_value());
    EXPECT_EQ (loaded.nodes, nodes);
    // The factory text "0,0" loads as one node at (0, 0).
    EXPECT_EQ (vx::CurveLibrary::load (list[1]).nodes, CurveNodes ({ { 0.0, 0.0 } }));
}

TEST_F (CurveLibraryTest, NamesAreCheckedAndMadeSafe)
{
    struct Case
    {
        juce::String name;
        const char* problemTitle;
    };
    addFactoryCurve ("Factory one", "0,0");
    ASSERT_FALSE (vx::CurveLibrary::save ("Taken", { { 0.0, 0.0 } }).has_value());

    // Empty names, ".." and names already used by a user curve are refused with the titled
    // problem. A factory curve's name is free. Names with slashes or dots are saved under changed
    // file names, as checked below.
    const Case cases[] = {
        { "", "Empty Name" },
        { "..", "Invalid Name" },
        { "Taken", "Duplicate Name" },
        { "a/b", nullptr },
        { "../up", nullptr },
        { "Factory one", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto problem = vx::CurveLibrary::save (c.name, { { 0.1, 0.2 } });
        // A null title means the save must succeed.
        if (c.problemTitle == nullptr)
            EXPECT_FALSE (problem.has_value()) << c.name;
        else
            EXPECT_EQ (problem.has_value() ? problem->title : juce::String(), c.problemTitle) << c.name;
    }

    EXPECT_TRUE (vx::CurveLibrary::userFolder().getChildFile ("a_b.vx3curve").existsAsFile());
    EXPECT_TRUE (vx::CurveLibrary::userFolder().getChildFile ("_._up.vx3curve").existsAsFile());
    // The refused duplicate left the existing "Taken" file as it was.
    EXPECT_EQ (vx::CurveLibrary::userFolder().getChildFile ("Taken.vx3curve").loadFileAsString(), "0,0");
}

TEST_F (CurveLibraryTest, AFailedWriteIsAProblemForTheSaveWindow)
{
    vx::CurveLibrary::userFolder().getParentDirectory().createDirectory();
    // A plain file sits where the user folder belongs, so the curve cannot be written.
    vx::CurveLibrary::userFolder().replaceWithText ("a file where the folder belongs");

    const auto problem = vx::CurveLibrary::save ("Lost", { { 0.5, 0.5 } });
    ASSERT_TRUE (problem.has_value());
    EXPECT_EQ (problem->title, "Curve Not Saved");
    // The blocking file is removed once the failure has been checked.
    vx::CurveLibrary::userFolder().deleteFile();
}

TEST_F (CurveLibraryTest, IdsNeverCollideHoweverManyUserCurvesThereAre)
{
    vx::CurveLibrary::userFolder().createDirectory();
    // 300 user curves plus one factory curve must still give all ids distinct. The factory entry
    // stays last, with id 330.
    for (int i = 0; i < 300; ++i)
        vx::CurveLibrary::userFolder().getChildFile ("u" + juce::String (i) + ".vx3curve").replaceWithText ("0,0");
    addFactoryCurve ("f", "0,0");

    const auto list = vx::CurveLibrary::list();
    std::set<int> ids;
    for (const auto& entry : list)
        ids.insert (entry.id);

    EXPECT_EQ (ids.size(), list.size());
    EXPECT_EQ (list.back().id, 330);
    EXPECT_FALSE (list.back().isUser);
}

TEST_F (CurveLibraryTest, AMissingFileIsAnUnknownCurve)
{
    ASSERT_FALSE (vx::CurveLibrary::save ("Brief", { { 0.5, 0.5 } }).has_value());
    const auto entry = vx::CurveLibrary::list().at (0);
    // A listed curve whose file has been deleted must load with the "Unknown Curve" problem and no
    // nodes.
    entry.file.deleteFile();

    const auto loaded = vx::CurveLibrary::load (entry);
    ASSERT_TRUE (loaded.problem.has_value());
    EXPECT_EQ (loaded.problem->title, "Unknown Curve");
    EXPECT_EQ (loaded.problem->message, "There was a problem loading the curve.");
    EXPECT_TRUE (loaded.nodes.empty());

    // An entry pointing at a file outside both library folders must also load with a problem.
    vx::CurveEntry outside { 99, "passwd", juce::File ("/etc/passwd"), true };
    EXPECT_TRUE (vx::CurveLibrary::load (outside).problem.has_value());
}

namespace
{
// The curve areas the editor shows: the velocity curve and the controller lanes at the two window
// heights.
const CurveArea editorAreas[] = { { 444, 163 }, { 444, 167 }, { 444, 138 }, { 444, 142 } };
} // namespace

TEST (CurveSquares, EveryPixelPositionReadsBackOntoItsOwnSquare)
{
    // Positions run from -half to the extent minus half, covering every left or top pixel position
    // in the area, from -half to extent - half. Each position turned into a node and back must
    // land on the same pixel.
    constexpr int half = CurveArea::nodeSize / 2;

    for (const auto area : editorAreas)
    {
        int xMisses = 0, yMisses = 0;

        for (int left = -half; left <= area.width - half; ++left)
        {
            const auto node = Curve::nodeOfSquare ({ left, 0 }, area);
            if (Curve::squareOf (node, area).x != left)
                ++xMisses;
        }

        for (int top = -half; top <= area.height - half; ++top)
        {
            const auto node = Curve::nodeOfSquare ({ 0, top }, area);
            if (Curve::squareOf (node, area).y != top)
                ++yMisses;
        }

        EXPECT_EQ (xMisses, 0) << area.width << " x " << area.height;
        EXPECT_EQ (yMisses, 0) << area.width << " x " << area.height;
    }
}

TEST (CurveSquares, SampledHeightsUseTheSquaresTheEditorShows)
{
    // A node read back from its square samples at that square's centre: one node on row `top`
    // gives the height 1 - (top + 5) / H everywhere.
    for (const auto area : editorAreas)
    {
        for (int top = -5; top <= area.height - 5; ++top)
        {
            // One node gives a flat curve, so the first sampled height is enough to check.
            const auto node = Curve::nodeOfSquare ({ 200, top }, area);
            const auto heights = Curve::sampleHeights ({ node }, area);
            ASSERT_EQ (heights.size(), 127u);
            EXPECT_FLOAT_EQ (heights.front(), 1.0f - (float) (top + 5) / (float) area.height)
                << area.height << " row " << top;
        }
    }
}

TEST (CurveProperties, NoNodesOrNoAreaLeaveTheStoredCurveAlone)
{
    // Both properties are set to known text first, so any write that should be refused shows up as
    // a change.
    juce::ValueTree root ("PluginTree");
    root.setProperty ("v.w", "[1, 2, 3]", nullptr);
    root.setProperty ("v.n", "[[0, 1]]", nullptr);

    struct Case
    {
        const char* name;
        CurveNodes nodes;
        CurveArea area;
    };
    // A write with no nodes, zero width or zero height returns false and leaves both properties
    // alone. A valid write afterwards returns true and replaces the weights.
    const Case cases[] = {
        { "no nodes", {}, { 444, 163 } },
        { "zero width", { { 0.5, 0.5 } }, { 0, 163 } },
        { "zero height", { { 0.5, 0.5 } }, { 444, 0 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (vx::CurveProperties::write (root, "v", c.nodes, c.area)) << c.name;
        EXPECT_EQ (root["v.w"].toString(), "[1, 2, 3]") << c.name;
        EXPECT_EQ (root["v.n"].toString(), "[[0, 1]]") << c.name;
    }

    EXPECT_TRUE (vx::CurveProperties::write (root, "v", { { 0.0, 1.0 }, { 1.0, 0.0 } }, { 444, 163 }));
    EXPECT_EQ (root["v.w"].toString(), Curve::weightsToText (risingThenTop()));
}
