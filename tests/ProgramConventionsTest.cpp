/*
 * Runs every listed program twice, once with --help and once with a command line holding one
 * mistake, and checks both runs against one convention. Help must exit 0 and start with "usage: ".
 * A mistake must exit 2 with a single line that contains the expected message and points to
 * --help.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

// Every program of the project: --help prints its usage and exits 0; a mistake in the command line
// is one line that names it and points to --help.
TEST (Programs, HelpAndUsageErrorsFollowOneConvention)
{
    // Each row pairs a program path with arguments holding exactly one mistake, plus a fragment
    // that the error line must contain.
    struct Row { const char* program; juce::StringArray mistake; const char* named; };
    const Row rows[] = {
        { VX3_RENDER_PATH, { "--no-such-option", "1" }, "unknown option --no-such-option" },
        { VX3_RENDER_PATH, { "--output", "x.mid", "--bars" }, "--bars needs a value" },
        { VX3_RENDER_PATH, { "--bars", "2" }, "--output is missing" },
        { VX3_SNAPSHOT_PATH, { "--no-such-option" }, "unknown option --no-such-option" },
        { VX3_SNAPSHOT_PATH, { "--scenario", "full" }, "--output FILE.png are both needed" },
        { VX3_MAKE_FACTORY_PATH, { "--no-such-option" }, "unknown option --no-such-option" },
        { VX3_STANDALONE_PATH, { "--no-such-option" }, "unknown option --no-such-option" },
        { VX3_PLUGINCHECK_PATH, { "--no-such-option" }, "unknown option --no-such-option" },
    };

    for (const auto& row : rows)
    {
        const auto name = juce::File (row.program).getFileName();
        // Labels any failure with the program's file name and the faulty arguments, so a failing
        // row can be told apart from the others.
        SCOPED_TRACE (name + " " + row.mistake.joinIntoString (" "));

        const auto help = vx::test::runProgram ({ row.program, "--help" });
        EXPECT_EQ (help.exitCode, 0) << help.output;
        EXPECT_TRUE (help.output.startsWith ("usage: ")) << help.output;

        auto command = row.mistake;
        // The program path goes in front so the row's arguments follow it as the command's own.
        command.insert (0, row.program);
        const auto mistake = vx::test::runProgram (command);
        EXPECT_EQ (mistake.exitCode, 2) << mistake.output;
        // The output is trimmed first, so a trailing newline does not count as a second line.
        EXPECT_EQ (juce::StringArray::fromLines (mistake.output.trim()).size(), 1) << "one line, not the whole help: " << mistake.output;
        EXPECT_TRUE (mistake.output.contains (row.named)) << mistake.output;
        EXPECT_TRUE (mistake.output.contains ("see ") && mistake.output.contains ("--help")) << mistake.output;
    }
}
