#include "platform/VXDesktopOpener.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vx
{
juce::StringArray DesktopOpener::commandFor (const juce::File& target, const juce::String& program)
{
    return { program, target.getFullPathName() };
}

juce::File DesktopOpener::findProgram (const juce::String& program, const juce::String& searchPath)
{
    if (program.isEmpty())
        return {};

    if (program.containsChar ('/'))
    {
        const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (program));
        return file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0 ? file : juce::File();
    }

    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto file = juce::File (folder).getChildFile (program);
        if (file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
            return file;
    }

    return {};
}

juce::String DesktopOpener::failureReason (const juce::String& program)
{
    if (findProgram (program) == juce::File())
        return "the program \"" + program + "\" is not installed" + (program == defaultProgram ? " (package xdg-utils)" : "");

    return "\"" + program + "\" could not be started";
}

bool DesktopOpener::open (const juce::File& target, const juce::String& program)
{
    const auto executable = findProgram (program);
    if (executable == juce::File())
        return false;

    // Everything the children use is made here: between fork and exec only async-signal-safe
    // calls are allowed (the host has threads of its own).
    const auto command = commandFor (target, program);
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const auto programPath = executable.getFullPathName().toStdString();
    const auto maxDescriptor = (int) juce::jlimit (256L, 65536L, ::sysconf (_SC_OPEN_MAX));
    const auto devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);

    // The pipe closes when the program has started (close-on-exec); a failed exec writes its errno.
    int started[2] = { -1, -1 };
    if (::pipe2 (started, O_CLOEXEC) != 0)
    {
        if (devNull >= 0)
            ::close (devNull);
        return false;
    }

    // Forked twice: the middle child ends at once, so the opener is adopted by init and this
    // process has nothing to wait for later.
    const auto child = ::fork();

    if (child == 0)
    {
        const auto grandchild = ::fork();

        if (grandchild == 0)
        {
            ::setsid();

            if (devNull >= 0)
            {
                ::dup2 (devNull, STDIN_FILENO);
                ::dup2 (devNull, STDOUT_FILENO);
                ::dup2 (devNull, STDERR_FILENO);
            }

            // The host's files and sockets stay with the host.
            for (int fd = STDERR_FILENO + 1; fd < maxDescriptor; ++fd)
                if (fd != started[1])
                    ::close (fd);

            ::execve (programPath.c_str(), argv.data(), environ);

            const int error = errno;
            [[maybe_unused]] const auto written = ::write (started[1], &error, sizeof (error));
            ::_exit (127);
        }

        ::_exit (grandchild < 0 ? 1 : 0);
    }

    ::close (started[1]);
    if (devNull >= 0)
        ::close (devNull);

    bool ok = false;

    if (child > 0)
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}

        int error = 0;
        ssize_t got = 0;
        do
            got = ::read (started[0], &error, sizeof (error));
        while (got < 0 && errno == EINTR);

        ok = WIFEXITED (status) && WEXITSTATUS (status) == 0 && got == 0;
    }

    ::close (started[0]);
    return ok;
}
} // namespace vx
