/*
 * Opens the Standalone app's own settings as an XML properties file at the path AppPaths gives.
 * Before opening, it moves a settings file from the former location into place, but only once:
 * when the new file is still absent and the former one exists.
 */
#include "presets/VXStandaloneSettings.h"
#include "platform/VXAppPaths.h"

namespace vx
{
juce::PropertiesFile::Options StandaloneSettings::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Vorlix 3 Standalone";
    o.filenameSuffix = "settings";
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    return o;
}

bool StandaloneSettings::takeOverFormerFile()
{
    const auto file = AppPaths::standaloneSettingsFile();
    const auto former = AppPaths::formerStandaloneSettingsFile();

    // A file already at the new path always wins, so the former file is never moved over it; with
    // nothing to move there is nothing to log.
    if (file.exists() || ! former.existsAsFile())
        return false;

    // Either failure is logged and leaves the former file where it was, so the next open tries the
    // move again.
    if (! file.getParentDirectory().createDirectory() || ! former.moveFileTo (file))
    {
        juce::Logger::writeToLog ("ERROR: The Standalone settings could not be moved from " + former.getFullPathName()
                                  + " to " + file.getFullPathName());
        return false;
    }

    juce::Logger::writeToLog ("The Standalone settings moved from " + former.getFullPathName() + " to " + file.getFullPathName());
    return true;
}

std::unique_ptr<juce::PropertiesFile> StandaloneSettings::open()
{
    // The result is ignored: whether or not the move worked, the properties file opens at the new
    // path, starting empty when nothing is there.
    takeOverFormerFile();
    return std::make_unique<juce::PropertiesFile> (AppPaths::standaloneSettingsFile(), options());
}
} // namespace vx
