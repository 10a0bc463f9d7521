#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Writes a crash report to the log file when the process dies of a fatal signal.

    The handler uses only async-signal-safe calls (open, write, close, backtrace_symbols_fd), then
    restores the handler that was there before and re-raises the signal, so hosts keep their own
    crash handling. */
struct CrashHandler
{
    static constexpr const char* crashText = "Vorlix Crash!";
    static constexpr const char* separatorText = "-------------------";

    static void install (const juce::File& logFile);
    /** Puts back the handlers that were there before, for each signal whose handler is still ours. */
    static void uninstall();

    /** Gives the calling thread a stack of its own for the handler (the installing thread gets one),
        so a stack overflow on it still leaves a report. */
    static void useAlternateStackOnThisThread();
    static bool isInstalled();
};
} // namespace vx
