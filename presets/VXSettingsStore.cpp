#include "presets/VXSettingsStore.h"
#include "platform/VXAppPaths.h"

namespace vx
{
juce::PropertiesFile::Options SettingsStore::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Vorlix 3";
    o.filenameSuffix = "settings";
    o.folderName = {};
    o.osxLibrarySubFolder = "Preferences";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 3000;
    o.commonToAllUsers = false;
    return o;
}

juce::File SettingsStore::userFile()
{
    // The file is named here rather than by the framework, whose Linux default is a hidden folder
    // in the home directory.
    return AppPaths::userFolder().getChildFile (fileName);
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore()
{
    if (user != nullptr)
        user->saveIfNeeded();
}

juce::PropertiesFile& SettingsStore::getUserSettings()
{
    if (user == nullptr)
    {
        auto commonOptions = options();
        commonOptions.commonToAllUsers = true;
        common = std::make_unique<juce::PropertiesFile> (AppPaths::factoryFolder().getChildFile (fileName), commonOptions);

        user = std::make_unique<juce::PropertiesFile> (userFile(), options());
        user->setFallbackPropertySet (common.get());
    }

    return *user;
}

void SettingsStore::setAndSave (const juce::String& key, const juce::var& value)
{
    auto& settings = getUserSettings();
    settings.setValue (key, value);

    // The folder may not exist yet on a first run.
    userFile().getParentDirectory().createDirectory();
    settings.saveIfNeeded();
}
} // namespace vx
