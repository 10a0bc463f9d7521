/*
 * A process-wide logger sends log messages under a lock to a file logger, or to debug output while
 * no file is open. SharedLog opens the app's log file, makes the process-wide logger JUCE's
 * current logger, and installs the crash handler. Its destructor uninstalls the crash handler and
 * closes the file. instanceStarted writes a session header only when the instance is not the
 * first.
 */
#include "core/DebugLogger.h"
#include "platform/VXAppPaths.h"
#include "platform/VXCrashHandler.h"

namespace vx
{
// A negative size limit: the log is never trimmed.
DebugLogger::DebugLogger (const juce::File& f) : juce::FileLogger (f, welcomeText, -1) {}

juce::String DebugLogger::sessionHeader()
{
    // Same block as the file logger writes when it is created.
    juce::String header;
    // Fifty-eight asterisks, the welcome text, and the current date and time with seconds.
    header << juce::newLine << juce::String::repeatedString ("*", 58) << juce::newLine
           << welcomeText << juce::newLine
           << "Log started: " << juce::Time::getCurrentTime().toString (true, true) << juce::newLine;
    return header;
}

LibraryLogger& LibraryLogger::getInstance()
{
    // Destroyed when the library is unloaded, after every instance.
    static LibraryLogger logger;
    return logger;
}

LibraryLogger::~LibraryLogger()
{
    // Clears JUCE's current logger only if it is still this one, leaving any other installed
    // logger in place.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (nullptr);
}

void LibraryLogger::open (const juce::File& file)
{
    // Built before taking the lock, so opening the file does not hold it.
    auto opened = std::make_unique<DebugLogger> (file);
    const juce::ScopedLock sl (lock);
    fileLogger = std::move (opened);
}

void LibraryLogger::close()
{
    std::unique_ptr<DebugLogger> closing;
    {
        const juce::ScopedLock sl (lock);
        // The logger is moved out under the lock. It is destroyed when closing leaves scope, after
        // the lock is released.
        closing = std::move (fileLogger);
    }
}

void LibraryLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);

    // With no file open, messages fall back to debug output.
    if (fileLogger != nullptr)
        fileLogger->logMessage (message);
    else
        juce::Logger::outputDebugString (message);
}

//==============================================================================
SharedLog::SharedLog() : file (AppPaths::logFile())
{
    auto& logger = LibraryLogger::getInstance();
    logger.open (file);
    juce::Logger::setCurrentLogger (&logger);
    CrashHandler::install (file);
}

SharedLog::~SharedLog()
{
    // Undoes the constructor's steps in reverse order.
    CrashHandler::uninstall();
    LibraryLogger::getInstance().close();
}

void SharedLog::instanceStarted (bool isFirstInstance)
{
    if (! isFirstInstance)
        LibraryLogger::getInstance().logMessage (DebugLogger::sessionHeader());
}
} // namespace vx
