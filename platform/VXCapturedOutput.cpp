/*
 * Sends file descriptors 1 and 2 into an anonymous tmpfile while a CapturedOutput lives, and puts
 * them back in finish or the destructor. The constructor keeps duplicates of the original
 * descriptors; print writes through those duplicates to reach the terminal, and finish restores
 * them, reads the whole file into a string and closes it. A later finish returns an empty string,
 * as does every finish when tmpfile failed and nothing was redirected.
 */
#include "platform/VXCapturedOutput.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace vx
{
namespace
{
// C++ and C buffers are both flushed before each descriptor swap, so earlier text reaches the
// terminal and text written while capturing lands in the file.
void flushStandardStreams()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush (stdout);
    std::fflush (stderr);
}

// Loops because write may take fewer bytes than asked; it stops quietly on an error or a zero-byte
// write.
void writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= (size_t) written;
    }
}
} // namespace

CapturedOutput::CapturedOutput()
{
    capture = std::tmpfile();
    if (capture == nullptr)
        return;

    flushStandardStreams();
    // A failed dup leaves -1, which finish skips and print replaces with the live descriptor.
    savedOut = ::dup (STDOUT_FILENO);
    savedErr = ::dup (STDERR_FILENO);
    ::dup2 (::fileno (capture), STDOUT_FILENO);
    ::dup2 (::fileno (capture), STDERR_FILENO);
}

CapturedOutput::~CapturedOutput()
{
    finish();
}

juce::String CapturedOutput::finish()
{
    if (capture == nullptr)
        return {};

    flushStandardStreams();

    if (savedOut >= 0)
    {
        ::dup2 (savedOut, STDOUT_FILENO);
        ::close (savedOut);
        savedOut = -1;
    }

    if (savedErr >= 0)
    {
        ::dup2 (savedErr, STDERR_FILENO);
        ::close (savedErr);
        savedErr = -1;
    }

    juce::MemoryOutputStream text;
    std::rewind (capture);
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0, so captures of any length are collected.
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), capture)) > 0;)
        text.write (buffer, n);

    std::fclose (capture);
    capture = nullptr;
    return text.toUTF8();
}

void CapturedOutput::print (const juce::String& line, bool toError) const
{
    // While capturing, the saved duplicates point at the original output; after finish they are -1
    // and the restored descriptors are used.
    const auto fd = toError ? (savedErr >= 0 ? savedErr : STDERR_FILENO)
                            : (savedOut >= 0 ? savedOut : STDOUT_FILENO);
    flushStandardStreams();
    const auto text = line + "\n";
    writeAll (fd, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::StringArray CapturedOutput::errorLines (const juce::String& text)
{
    juce::StringArray result;
    // Matching is a case-insensitive substring test, so "Failed to load" and "FATAL" both count.
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.containsIgnoreCase ("error") || line.containsIgnoreCase ("fatal") || line.containsIgnoreCase ("failed"))
            result.add (line);
    return result;
}
} // namespace vx
