#include "presets/VXSettingsStore.h"
#include "platform/VXAppPaths.h"
#include "presets/VXSafeFiles.h"
#include "presets/VXXmlText.h"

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

namespace
{
constexpr juce::int64 maxSettingsBytes = 4 * 1024 * 1024;

/** The framework parses a settings file straight from disk, resolving external entities beside it
    and recursing once per nesting level. A file it should not see is set aside (kept, for the user)
    and the settings start from their defaults. Returns whether the file may be opened. */
bool isSafeToOpen (const juce::File& file, bool setAsideWhenUnsafe)
{
    if (! file.existsAsFile())
        return true;

    const auto text = SafeFiles::readText (file, maxSettingsBytes);

    if (text.has_value() && XmlText::isSafeToParse (*text))
        return true;

    juce::Logger::writeToLog ("ERROR: Unreadable settings file ignored: " + file.getFullPathName());

    // Once set aside the file is out of the way; one that cannot be moved is never opened.
    return setAsideWhenUnsafe
           && file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));
}
} // namespace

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
        const auto commonFile = AppPaths::factoryFolder().getChildFile (fileName);
        common = std::make_unique<juce::PropertiesFile> (isSafeToOpen (commonFile, false) ? commonFile : juce::File(),
                                                         commonOptions);

        // An unsafe file that stays in place is not opened: the settings then live in memory only.
        user = std::make_unique<juce::PropertiesFile> (isSafeToOpen (userFile(), true) ? userFile() : juce::File(), options());
        user->setFallbackPropertySet (common.get());
    }

    return *user;
}

int SettingsStore::windowSize()
{
    const auto stored = getUserSettings().getIntValue (windowSizeKey, defaultWindowSize);

    for (auto size : windowSizes)
        if (size == stored)
            return size;

    return defaultWindowSize;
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
