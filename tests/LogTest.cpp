/*
 * Tests for the error log and the crash handler that each Vorlix3AudioProcessor sets up. Every
 * construction appends a header to one shared log file, the file closes when the last instance
 * goes, and the fatal-signal actions stay installed just as long as any instance lives. SetUp
 * deletes the log before each test, so counts start from nothing. The crash tests fork a child
 * that installs the handler and then faults; the parent reads the child's wait status and the
 * report file.
 */
#include "TestSupport.h"
#include "core/DebugLogger.h"
#include "platform/VXAppPaths.h"
#include "AllocationCounter.h"
#include "platform/VXCrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const juce::String asterisks = juce::String::repeatedString ("*", 58);

// Each search restarts one past the last hit, so overlapping matches count: "aaa" holds "aa"
// twice.
int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int i = text.indexOf (part); i >= 0; i = text.indexOf (i + 1, part))
        ++count;
    return count;
}

// Passing a null new action only reads the installed one; the zeroed struct is what comes back if
// the query fails.
struct sigaction currentAction (int signal)
{
    struct sigaction action {};
    ::sigaction (signal, nullptr, &action);
    return action;
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { vx::test::logFile().deleteFile(); }
    juce::String log() const { return vx::test::logFile().loadFileAsString(); }
};
} // namespace

TEST_F (LogTest, FirstInstanceWritesHeaderAndSystemLine)
{
    Vorlix3AudioProcessor processor;
    const auto text = log();

    // The header opens with a line break, then the 58-asterisk rule, the title and the start time.
    EXPECT_TRUE (text.startsWith ("\r\n" + asterisks + "\r\nVorlix 3 Error Log\r\nLog started: ")) << text;

    // OS - 64-Bit - vendor cpus MHz - MB, then host - format - version, then "---".
    auto lines = juce::StringArray::fromLines (text.fromFirstOccurrenceOf ("Log started: ", false, false));
    // The CRLF endings split into lines; dropping the empty ones makes lines[0] the rest of the
    // "Log started" line and lines[1] the system line.
    lines.removeEmptyStrings();
    ASSERT_GE (lines.size(), 4);
    EXPECT_TRUE (lines[1].startsWith ("Linux - 64-Bit - ")) << lines[1];
    // Linux, -, 64-Bit, -, vendor, cpus, MHz, -, MB makes nine tokens, so the vendor must be a
    // single word.
    EXPECT_EQ (juce::StringArray::fromTokens (lines[1], " ", {}).size(), 9) << lines[1];
    // The field after the last " - " is the memory in MB.
    EXPECT_GT (lines[1].fromLastOccurrenceOf (" - ", false, false).getLargeIntValue(), 1);
    EXPECT_EQ (lines[2], "Unknown - Unknown - 3.0.5") << "no host and no plug-in wrapper around the test";
    EXPECT_EQ (lines[3], "---");
    EXPECT_TRUE (text.contains ("\r\n---\r\n"));
}

TEST_F (LogTest, EveryInstanceAppendsItsOwnHeaderToTheSameFile)
{
    auto first = std::make_unique<Vorlix3AudioProcessor>();
    auto second = std::make_unique<Vorlix3AudioProcessor>();

    // Two headers, not one, show that the second instance appended rather than overwrote.
    EXPECT_EQ (countOf (log(), asterisks), 2);
    EXPECT_EQ (countOf (log(), "Vorlix 3 Error Log"), 2);
    EXPECT_EQ (countOf (log(), "\r\n---\r\n"), 2);
}

TEST_F (LogTest, ClosingOneInstanceLeavesTheOthersLogging)
{
    auto first = std::make_unique<Vorlix3AudioProcessor>();
    auto second = std::make_unique<Vorlix3AudioProcessor>();
    // Kept so the test can show that closing one instance does not swap the global logger.
    auto* logger = juce::Logger::getCurrentLogger();
    ASSERT_NE (logger, nullptr);

    second.reset();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), logger);
    juce::Logger::writeToLog ("still here");
    EXPECT_TRUE (log().endsWith ("still here\r\n"));

    first.reset();
    // With no instances left, the file logger is gone, but the current logger is still the library
    // singleton, and it drops writes.
    EXPECT_EQ (vx::LibraryLogger::getInstance().getFileLogger(), nullptr) << "the log file is closed with the last instance";
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &vx::LibraryLogger::getInstance())
        << "the current logger lives as long as the library, so no thread can reach a deleted one";
    juce::Logger::writeToLog ("not logged");
    EXPECT_FALSE (log().contains ("not logged"));

    // A new instance reopens the same file and appends to it.
    Vorlix3AudioProcessor third;
    juce::Logger::writeToLog ("logged again");
    EXPECT_TRUE (log().endsWith ("logged again\r\n"));
}

TEST_F (LogTest, TheLogIsNeverShortened)
{
    // 30000 copies of a 10-character line make 300000 characters.
    const auto old = juce::String::repeatedString ("old line\r\n", 30000); // well past any trimming size
    // SetUp deleted only the file, so the directory may be missing and replaceWithText needs it.
    vx::test::logFile().getParentDirectory().createDirectory();
    vx::test::logFile().replaceWithText (old);

    Vorlix3AudioProcessor processor;
    EXPECT_TRUE (log().startsWith (old));
}

TEST_F (LogTest, CrashHandlerLivesAsLongAsTheInstancesAndRestoresThePreviousHandlers)
{
    const int signals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
    std::map<int, struct sigaction> before;
    for (int signal : signals)
        before[signal] = currentAction (signal);
    {
        auto first = std::make_unique<Vorlix3AudioProcessor>();
        auto second = std::make_unique<Vorlix3AudioProcessor>();
        EXPECT_TRUE (vx::CrashHandler::isInstalled());
        // Only SIGSEGV is probed here; the restore check below covers all five signals.
        EXPECT_NE (currentAction (SIGSEGV).sa_sigaction, before[SIGSEGV].sa_sigaction);

        // With one of two instances gone, the handler stays; leaving the scope destroys the second
        // and uninstalls it.
        first.reset();
        EXPECT_TRUE (vx::CrashHandler::isInstalled());
    }

    EXPECT_FALSE (vx::CrashHandler::isInstalled());
    for (int signal : signals)
        EXPECT_EQ ((void*) currentAction (signal).sa_handler, (void*) before[signal].sa_handler) << signal;
}

//==============================================================================
namespace
{
// Exit code 42 lets the parent tell from WEXITSTATUS that a crash was handed on to this handler.
void hostHandler (int) { ::_exit (42); }

// Volatile, so the compiler must keep every read and write, and the guard below cannot be folded
// away.
volatile int depth = 0;

int overflowTheStack (int n)
{
    // Each call pins 1 KiB of volatile stack, and adding frame[0] after the call keeps it from
    // becoming a tail call, so the stack runs out.
    volatile char frame[1024];
    frame[0] = (char) n;
    depth = depth + 1;

    // Never true: the recursion only ends with the stack.
    if (depth < 0)
        return n;

    return overflowTheStack (n + 1) + frame[0];
}

enum class Crash { nullWrite, stackOverflow };

/** Crashes a child process with the handler installed; returns its wait status. */
int crashChild (const juce::File& logFile, bool withHostHandler, Crash crash = Crash::nullWrite)
{
    const auto pid = ::fork();

    // Child only: it installs, crashes and dies; the parent skips this block and waits.
    if (pid == 0)
    {
        // Set before install, so install records it as the previous SIGSEGV handler.
        if (withHostHandler)
            ::signal (SIGSEGV, hostHandler);

        vx::CrashHandler::install (logFile);

        if (crash == Crash::stackOverflow)
            ::_exit (overflowTheStack (0));

        // The null write raises SIGSEGV; _exit(0) would be reached only if it did not.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        ::_exit (0);
    }

    int status = 0;
    ::waitpid (pid, &status, 0);
    return status;
}
} // namespace

TEST_F (LogTest, ACrashLeavesAReportAndTheProcessStillDies)
{
    if (vx::test::builtWithSanitizers())
        GTEST_SKIP() << "the sanitizers own the fatal signals";

    const auto file = vx::test::testRoot().getChildFile ("crash.txt");
    // Pre-filled so the test can check that the report is appended after what was there.
    file.replaceWithText ("before\r\n");

    const auto status = crashChild (file, false);
    // The child must die by the signal itself, not exit, after the report is written.
    ASSERT_TRUE (WIFSIGNALED (status));
    EXPECT_EQ (WTERMSIG (status), SIGSEGV);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("before\r\nVorlix Crash!\r\n-------------------\r\n")) << text;
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 4) << "a stack trace follows";
}

// The handler runs on a stack of its own: a thread that overflowed its stack has none left.
TEST_F (LogTest, AStackOverflowLeavesAReport)
{
    if (vx::test::builtWithSanitizers())
        GTEST_SKIP() << "the sanitizers own the fatal signals";

    const auto file = vx::test::testRoot().getChildFile ("crash-overflow.txt");
    file.deleteFile();

    const auto status = crashChild (file, false, Crash::stackOverflow);
    ASSERT_TRUE (WIFSIGNALED (status));
    EXPECT_EQ (WTERMSIG (status), SIGSEGV);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("Vorlix Crash!\r\n")) << file.loadFileAsString();
}

// A host that installed its own handler after ours keeps it when the last instance goes.
TEST_F (LogTest, UninstallingLeavesAHandlerInstalledAfterOurs)
{
    const auto before = currentAction (SIGSEGV);
    const auto busBefore = currentAction (SIGBUS);
    // Install first; then a handler set afterwards replaces ours on SIGSEGV only.
    vx::CrashHandler::install (vx::test::testRoot().getChildFile ("unused.txt"));

    struct sigaction later {};
    later.sa_handler = hostHandler;
    sigemptyset (&later.sa_mask);
    ::sigaction (SIGSEGV, &later, nullptr);

    // Uninstall puts back SIGBUS, which is still ours, but leaves the later SIGSEGV handler in
    // place.
    vx::CrashHandler::uninstall();
    EXPECT_EQ ((void*) currentAction (SIGSEGV).sa_handler, (void*) hostHandler);
    EXPECT_EQ ((void*) currentAction (SIGBUS).sa_handler, (void*) busBefore.sa_handler) << "still ours: put back";

    ::sigaction (SIGSEGV, &before, nullptr);
}

TEST_F (LogTest, ACrashIsHandedOnToTheHandlerThatWasThereBefore)
{
    if (vx::test::builtWithSanitizers())
        GTEST_SKIP() << "the sanitizers own the fatal signals";

    const auto file = vx::test::testRoot().getChildFile ("crash-chained.txt");
    file.deleteFile();

    const auto status = crashChild (file, true);
    // A normal exit with 42 means the report was written and then the earlier host handler ran.
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 42);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("Vorlix Crash!\r\n"));
}
