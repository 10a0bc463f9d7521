#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The plug-in's error log: a file logger that only ever appends ("\r\n" after each message). */
class DebugLogger : public juce::FileLogger
{
public:
    static constexpr const char* welcomeText = "Vorlix 3 Error Log";

    explicit DebugLogger (const juce::File& file);

    /** The block a new session starts with: asterisk line, welcome text and start time. */
    static juce::String sessionHeader();
};

/** One logger per process, shared by every instance and counted through SharedResourcePointer.

    The first instance creates the log file's logger, makes it the current logger and installs the
    crash handler; each later instance appends its own session header. When the last instance goes,
    the current logger is cleared and the previous signal handlers are restored, so an unloaded
    plug-in leaves nothing dangling behind. */
class SharedLog
{
public:
    SharedLog();
    ~SharedLog();

    /** Called by each instance once it holds the shared log: a second instance logs a new header. */
    void instanceStarted (bool isFirstInstance);

    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;
    std::unique_ptr<DebugLogger> logger;

    JUCE_DECLARE_NON_COPYABLE (SharedLog)
};
} // namespace vx
