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

/** The current logger for as long as the library is loaded. It writes to the log file while an
    instance lives and nowhere otherwise, so a thread that logs while the last instance ends never
    reaches a logger being deleted. Any thread. */
class LibraryLogger : public juce::Logger
{
public:
    static LibraryLogger& getInstance();
    ~LibraryLogger() override;

    void open (const juce::File& file);
    void close();

    /** The log file's logger while an instance lives, else nullptr. */
    DebugLogger* getFileLogger() const noexcept { return fileLogger.get(); }

    void logMessage (const juce::String& message) override;

private:
    LibraryLogger() = default;

    juce::CriticalSection lock;
    std::unique_ptr<DebugLogger> fileLogger;
};

/** One log file per process, shared by every instance and counted through SharedResourcePointer.

    The first instance opens the log file behind the library's logger, makes that the current
    logger and installs the crash handler; each later instance appends its own session header.
    When the last instance goes, the file is closed and the previous signal handlers are restored,
    so an unloaded plug-in leaves nothing dangling behind. */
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

    JUCE_DECLARE_NON_COPYABLE (SharedLog)
};
} // namespace vx
