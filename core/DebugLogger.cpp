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
    header << juce::newLine << juce::String::repeatedString ("*", 58) << juce::newLine
           << welcomeText << juce::newLine
           << "Log started: " << juce::Time::getCurrentTime().toString (true, true) << juce::newLine;
    return header;
}

SharedLog::SharedLog() : file (AppPaths::logFile())
{
    logger = std::make_unique<DebugLogger> (file);
    juce::Logger::setCurrentLogger (logger.get());
    CrashHandler::install (file);
}

SharedLog::~SharedLog()
{
    CrashHandler::uninstall();

    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger (nullptr);
}

void SharedLog::instanceStarted (bool isFirstInstance)
{
    if (! isFirstInstance)
        logger->logMessage (DebugLogger::sessionHeader());
}
} // namespace vx
