// The desktop opener: the program gets the path as its one argument, directly (no shell reads the
// path), and the file it is given is never run.
#include "TestSupport.h"
#include "platform/VXDesktopOpener.h"

#include <gtest/gtest.h>

namespace
{
/** A stand-in for xdg-open that writes how many arguments it got and the first one. */
juce::File recordingOpener (const juce::File& folder)
{
    const auto script = folder.getChildFile ("record-opener");
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n", false, false, "\n");
    script.setExecutePermission (true);
    return script;
}
} // namespace

TEST (DesktopOpener, TheCommandIsTheProgramThenThePath)
{
    const juce::File target ("/home/u/My Files/a \"b\" $(c).html");
    const auto command = vx::DesktopOpener::commandFor (target);
    ASSERT_EQ (command.size(), 2);
    EXPECT_EQ (command[0], "xdg-open");
    EXPECT_EQ (command[1], target.getFullPathName());
}

TEST (DesktopOpener, ThePathReachesTheProgramAsOneArgumentAndTheFileIsNeverRun)
{
    const auto folder = vx::test::testRoot().getChildFile ("opener");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto opener = recordingOpener (folder);
    const auto output = opener.getSiblingFile ("record-opener.out");

    // A shell would make this file in the working folder.
    const auto substituted = juce::File::getCurrentWorkingDirectory().getChildFile ("vx3-substituted");
    substituted.deleteFile();
    const auto ran = folder.getChildFile ("ran");
    const auto target = folder.getChildFile ("it's \"quoted\" $(touch vx3-substituted) `touch vx3-substituted` ; x.sh");

    // The target would leave a mark if anything ran it.
    ASSERT_TRUE (target.replaceWithText ("#!/bin/sh\ntouch " + ran.getFullPathName().quoted ('\'') + "\n", false, false, "\n"));
    ASSERT_TRUE (target.setExecutePermission (true));

    ASSERT_TRUE (vx::DesktopOpener::open (target, opener.getFullPathName()));
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return output.existsAsFile(); }, 10000));

    const auto lines = juce::StringArray::fromLines (output.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2) << output.loadFileAsString();
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], target.getFullPathName());
    EXPECT_FALSE (substituted.exists());
    EXPECT_FALSE (ran.exists());
}

TEST (DesktopOpener, AMissingProgramIsReportedAsAFailure)
{
    EXPECT_FALSE (vx::DesktopOpener::open (juce::File ("/tmp"), "vx3-no-such-opener"));
    EXPECT_FALSE (vx::DesktopOpener::open (juce::File ("/tmp"), "/nonexistent/opener"));
    EXPECT_FALSE (vx::DesktopOpener::findProgram ("sh").getFullPathName().isEmpty()) << "found on PATH";
}

// A folder on PATH that is not absolute names a place relative to the host's working folder, which
// anyone may have filled: a program found there would run when the user opens the manual.
TEST (DesktopOpener, OnlyAbsoluteFoldersOfThePathAreSearched)
{
    const juce::String program ("vx3-path-test-opener");
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    const auto relativeFolder = workingFolder.getChildFile ("vx3-relative-bin");
    const auto absoluteFolder = vx::test::testRoot().getChildFile ("opener-path/bin");
    const auto notExecutableFolder = vx::test::testRoot().getChildFile ("opener-path/not-executable");

    const auto place = [&program] (const juce::File& folder, bool executable)
    {
        EXPECT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile (program);
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\nexit 0\n", false, false, "\n"));
        EXPECT_TRUE (file.setExecutePermission (executable));
        return file;
    };

    const auto inWorkingFolder = place (workingFolder, true);
    place (relativeFolder, true);
    place (notExecutableFolder, false);
    const auto onPath = place (absoluteFolder, true);
    const auto absolute = absoluteFolder.getFullPathName();

    const struct
    {
        juce::String path;
        juce::File expected;
    } rows[] = {
        { ".", {} },
        { "./", {} },
        { "vx3-relative-bin", {} },
        { "/vx3-no-such-folder", {} },
        { ":" + absolute, onPath },  // an empty entry is the working folder to a shell
        { ".:vx3-relative-bin:" + absolute, onPath },
        { notExecutableFolder.getFullPathName() + ":" + absolute, onPath },
        { absolute, onPath },
    };

    for (const auto& row : rows)
        EXPECT_EQ (vx::DesktopOpener::findProgram (program, row.path).getFullPathName(), row.expected.getFullPathName()) << "PATH=" << row.path;

    inWorkingFolder.deleteFile();
    relativeFolder.deleteRecursively();
    absoluteFolder.getParentDirectory().deleteRecursively();
}
