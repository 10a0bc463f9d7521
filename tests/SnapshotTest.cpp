/*
 * Runs the snapshot program as a child process and checks the PNG files it writes. runSnapshot
 * puts the program's path before the given arguments, and each test first asks it for its scenario
 * names with --list. Each scenario is drawn to a file under the test root. Its size is checked
 * when the scenario has a known size, and then it is compared with the reference image pixel by
 * pixel. When too many pixels differ, the drawn image and a red map of the differing pixels are
 * copied to a temporary folder.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

// The snapshot tool draws the editor with no display, and its pictures are compared with the
// reference images in tests/snapshots (refreshed on purpose with scripts/update-snapshots.sh), so a
// change that alters what the user sees shows here.
namespace
{
vx::test::ProgramRun runSnapshot (const juce::StringArray& args)
{
    juce::StringArray command { VX3_SNAPSHOT_PATH };
    command.addArray (args);
    return vx::test::runProgram (command);
}

juce::File referenceFolder() { return juce::File (VX3_SOURCE_DIR).getChildFile ("tests/snapshots"); }

juce::File failureFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vx3-snapshot-failures");
}

/** Pixels whose colour differs from the reference by more than the tolerance in any channel. */
int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance, juce::Image& diff)
{
    // The map has a's size and starts cleared, so only differing pixels turn red. b must be at
    // least as large as a; the caller compares both sizes before calling.
    diff = juce::Image (juce::Image::RGB, a.getWidth(), a.getHeight(), true);
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // d is the largest difference over the four channels. For example, reds of 200 and 180
            // with all other channels equal give d = 20, which is within a tolerance of 24.
            const auto d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            if (d > tolerance)
            {
                ++count;
                diff.setPixelAt (x, y, juce::Colours::red);
            }
        }
    }

    return count;
}
} // namespace

TEST (SnapshotTool, ListsItsScenariosAndRefusesAnUnknownOneWithTheList)
{
    const auto list = runSnapshot ({ "--list" });
    ASSERT_EQ (list.exitCode, 0) << list.output;
    const auto names = juce::StringArray::fromLines (list.output.trim());
    // These three scenarios must always be listed; any others the program lists are checked too.
    for (auto* required : { "full", "collapsed", "toasts" })
        EXPECT_TRUE (names.contains (required)) << required;

    const auto output = vx::test::testRoot().getChildFile ("never.png");
    const auto unknown = runSnapshot ({ "--scenario", "no-such-state", "--output", output.getFullPathName() });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.output.contains ("no-such-state"));
    // The refusal must repeat every listed name, each indented by two spaces.
    for (auto& name : names)
        EXPECT_TRUE (unknown.output.contains ("  " + name)) << name;
    // A refused scenario must not leave an output file behind.
    EXPECT_FALSE (output.exists());
}

TEST (SnapshotTool, EveryScenarioMatchesItsReferenceImage)
{
    const auto list = runSnapshot ({ "--list" });
    ASSERT_EQ (list.exitCode, 0);
    const auto names = juce::StringArray::fromLines (list.output.trim());
    ASSERT_GE (names.size(), 3);

    // The scaled sizes are 1.5 times the unscaled ones (800 → 1200, 550 → 825). A scenario missing
    // from this map skips only the size check.
    const std::map<juce::String, juce::Point<int>> sizes { { "full", { 800, 800 } }, { "collapsed", { 800, 550 } }, { "toasts", { 800, 800 } },
                                                           { "scaled-150-parameters", { 1200, 1200 } }, { "scaled-150-sequence", { 1200, 825 } } };

    for (auto& name : names)
    {
        const auto output = vx::test::testRoot().getChildFile ("snapshots").getChildFile (name + ".png");
        const auto run = runSnapshot ({ "--scenario", name, "--output", output.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << name << ": " << run.output;

        const auto actual = juce::ImageFileFormat::loadFrom (output);
        EXPECT_TRUE (actual.isValid()) << name;
        // continue, not ASSERT, so one bad scenario does not hide the results of the others.
        if (! actual.isValid())
            continue;

        if (auto size = sizes.find (name); size != sizes.end())
        {
            EXPECT_EQ (juce::Point<int> (actual.getWidth(), actual.getHeight()), size->second) << name;
        }

        const auto referenceFile = referenceFolder().getChildFile (name + ".png");
        const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);
        EXPECT_TRUE (reference.isValid()) << "no reference image " << referenceFile.getFullPathName()
                                          << " (scripts/update-snapshots.sh makes it)";
        if (! reference.isValid())
            continue;

        EXPECT_EQ (actual.getBounds(), reference.getBounds()) << name;
        if (actual.getBounds() != reference.getBounds())
            continue;

        // A few pixels may differ by rounding in the renderer; a changed picture differs in many.
        juce::Image diff;
        const auto different = differingPixels (actual, reference, 24, diff);
        // One pixel in 2000 may differ: an 800x800 image allows 320 pixels, and an 800x550 image
        // allows 220.
        const auto allowed = actual.getWidth() * actual.getHeight() / 2000;

        if (different > allowed)
        {
            failureFolder().createDirectory();
            output.copyFileTo (failureFolder().getChildFile (name + ".png"));
            juce::FileOutputStream out (failureFolder().getChildFile (name + "-diff.png"));
            // Rewinding and truncating replaces a diff left by an earlier run rather than
            // appending to it.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (diff, out);
        }

        EXPECT_LE (different, allowed) << name << " differs from its reference in " << different << " pixels; see "
                                       << failureFolder().getFullPathName();
    }
}
