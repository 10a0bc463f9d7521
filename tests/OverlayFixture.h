#pragma once

#include "TestSupport.h"
#include "platform/VXAppPaths.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXPresetManager2.h"
#include "presets/VXSettingsStore.h"

#include <gtest/gtest.h>

namespace vx::test
{
/** A processor with an empty user preset folder and settings file around each test, and writing
    user presets as the preset manager lists them. */
class OverlayFixture : public ::testing::Test, protected ProcessorFixture
{
protected:
    void SetUp() override
    {
        SettingsStore::userFile().deleteFile();
        userPresets().deleteRecursively();
        board->dismissAll();
    }

    void TearDown() override
    {
        userPresets().deleteRecursively();
        SettingsStore::userFile().deleteFile();
        board->dismissAll();
    }

    VXPresetManager2& presets() { return processor.getPresetManager(); }
    static juce::File userPresets() { return AppPaths::userFolder().getChildFile (VXPresetManager2::presetsFolderName); }

    /** Writes a user preset file (path relative to the user folder) and scans again. */
    juce::File writeUserPreset (const juce::String& path, const juce::String& name, const juce::String& description = {})
    {
        const auto file = userPresets().getChildFile (path);
        EXPECT_TRUE (PresetFormat::write (processor.getParameterState().copyState(), file, name, "Tester", description)) << path;
        presets().scan();
        return file;
    }

    /** The listed preset of a file; an empty record when it is not listed. */
    PresetInfo presetOfFile (const juce::File& file)
    {
        for (int i = 0; i < presets().count(); ++i)
            if (presets().presetAt (i).file == file.getFullPathName())
                return presets().presetAt (i);
        return {};
    }

    juce::SharedResourcePointer<ToastBoard> board;
};
} // namespace vx::test
