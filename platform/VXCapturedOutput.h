#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** While it is capturing, what the process writes to its standard output and error (file
    descriptors 1 and 2, where libraries and hosted plug-ins print) goes to an anonymous temporary
    file instead of the terminal. The owner still reaches the terminal through print. */
class CapturedOutput
{
public:
    CapturedOutput();
    ~CapturedOutput();

    /** Puts the original descriptors back and returns everything captured (once). */
    juce::String finish();

    /** Writes a line to the original standard error (or output), capturing or not. */
    void print (const juce::String& line, bool toError = true) const;

    /** The lines of text that report an error or a failure, in order. */
    static juce::StringArray errorLines (const juce::String& text);

private:
    int savedOut = -1, savedErr = -1;
    std::FILE* capture = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CapturedOutput)
};
} // namespace vx
