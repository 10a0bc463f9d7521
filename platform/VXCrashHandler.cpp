#include "platform/VXCrashHandler.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace vx
{
namespace
{
constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int numFatalSignals = (int) std::size (fatalSignals);

// Everything the handler reads is prepared at install time: it must not allocate.
char logPath[4096] {};
struct sigaction previousActions[numFatalSignals] {};
volatile sig_atomic_t handling = 0;
bool installed = false;

/** A stack of its own for the handler on one thread, so a stack overflow there still writes its
    report. A thread that already has one (some hosts give their threads one) keeps it. */
struct AlternateStack
{
    static constexpr size_t size = 64 * 1024;

    AlternateStack()
    {
        stack_t current {};
        if (::sigaltstack (nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
            return;

        memory = std::make_unique<char[]> (size);
        stack_t ours {};
        ours.ss_sp = memory.get();
        ours.ss_size = size;
        if (::sigaltstack (&ours, nullptr) != 0)
            memory.reset();
    }

    ~AlternateStack()
    {
        if (memory == nullptr)
            return;

        stack_t current {};
        if (::sigaltstack (nullptr, &current) == 0 && current.ss_sp == memory.get() && (current.ss_flags & SS_ONSTACK) == 0)
        {
            stack_t off {};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack (&off, nullptr);
        }
    }

    std::unique_ptr<char[]> memory;
};

std::mutex& installLock()
{
    static std::mutex lock;
    return lock;
}

void writeText (int fd, const char* text)
{
    auto remaining = std::strlen (text);

    while (remaining > 0)
    {
        const auto written = ::write (fd, text, remaining);
        if (written <= 0)
            return;

        text += written;
        remaining -= (size_t) written;
    }
}

void restorePrevious (int signal)
{
    for (int i = 0; i < numFatalSignals; ++i)
        if (fatalSignals[i] == signal)
            ::sigaction (signal, &previousActions[i], nullptr);
}

void onFatalSignal (int signal, siginfo_t*, void*)
{
    if (handling == 0)
    {
        handling = 1;
        const int fd = ::open (logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);

        if (fd >= 0)
        {
            writeText (fd, CrashHandler::crashText);
            writeText (fd, "\r\n");
            writeText (fd, CrashHandler::separatorText);
            writeText (fd, "\r\n");

            void* frames[64];
            const int numFrames = ::backtrace (frames, 64);
            ::backtrace_symbols_fd (frames, numFrames, fd);
            writeText (fd, "\r\n");
            ::close (fd);
        }
    }

    // Hand the signal to whoever handled it before; it is delivered again once this returns.
    restorePrevious (signal);
    ::raise (signal);
}
} // namespace

void CrashHandler::install (const juce::File& logFile)
{
    const std::lock_guard<std::mutex> sl (installLock());

    if (installed)
        return;

    const auto path = logFile.getFullPathName();
    if (path.getNumBytesAsUTF8() >= sizeof (logPath))
        return;

    std::strncpy (logPath, path.toRawUTF8(), sizeof (logPath) - 1);

    // The first call to backtrace loads the unwinder, which may allocate: do it now.
    void* frames[4];
    ::backtrace (frames, 4);

    CrashHandler::useAlternateStackOnThisThread();

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset (&action.sa_mask);

    for (int i = 0; i < numFatalSignals; ++i)
        ::sigaction (fatalSignals[i], &action, &previousActions[i]);

    handling = 0;
    installed = true;
}

void CrashHandler::uninstall()
{
    const std::lock_guard<std::mutex> sl (installLock());

    if (! installed)
        return;

    // A handler someone installed after ours stays: putting back what was there before ours
    // would remove theirs.
    for (int i = 0; i < numFatalSignals; ++i)
    {
        struct sigaction current {};
        if (::sigaction (fatalSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0
            && current.sa_sigaction == onFatalSignal)
            ::sigaction (fatalSignals[i], &previousActions[i], nullptr);
    }

    installed = false;
}

void CrashHandler::useAlternateStackOnThisThread()
{
    thread_local AlternateStack stack;
    juce::ignoreUnused (stack);
}

bool CrashHandler::isInstalled()
{
    const std::lock_guard<std::mutex> sl (installLock());
    return installed;
}
} // namespace vx
