/*
 * Composes the startup description from JUCE's SystemStats, physical memory from sysconf, the host
 * description, the wrapper format and the plug-in version. The parts are joined with " - " on two
 * CRLF-ended lines, and the text closes with three dashes.
 */
#include "core/VXSystemInfo.h"

#include <unistd.h>

namespace vx
{
namespace
{
juce::int64 installedMegabytes()
{
    const auto pages = ::sysconf (_SC_PHYS_PAGES);
    const auto pageSize = ::sysconf (_SC_PAGESIZE);

    // sysconf gives -1 when it cannot tell. The memory then reads 0.
    if (pages <= 0 || pageSize <= 0)
        return 0;

    // The quotient in whole megabytes, plus one. For example, 2097152 pages of 4096 bytes give
    // 8192 + 1 = 8193.
    return (juce::int64) pages * (juce::int64) pageSize / 1048576 + 1;
}

juce::String formatName (juce::AudioProcessor::WrapperType wrapperType)
{
    // An undefined wrapper type reads Unknown instead of JUCE's description of it.
    if (wrapperType == juce::AudioProcessor::wrapperType_Undefined)
        return "Unknown";

    return juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
}
} // namespace

juce::String systemLine (juce::AudioProcessor::WrapperType wrapperType)
{
    using juce::SystemStats;

    const auto osName = SystemStats::getOperatingSystemName();

    juce::String line;
    line << (osName.isEmpty() ? juce::String ("Unknown OS") : osName)
         << " - " << (SystemStats::isOperatingSystem64Bit() ? "64-Bit" : "32-Bit") << " - "
         << SystemStats::getCpuVendor() << " " << SystemStats::getNumCpus() << " "
         << SystemStats::getCpuSpeedInMegahertz()
         << " - " << installedMegabytes() << "\r\n"
         << juce::PluginHostType().getHostDescription()
         << " - " << formatName (wrapperType)
         << " - " << JucePlugin_VersionString << "\r\n"
         << "---";
    return line;
}
} // namespace vx
