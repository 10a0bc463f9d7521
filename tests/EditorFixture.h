#pragma once

#include "TestSupport.h"
#include "presets/VXSettingsStore.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <optional>

namespace vx::test
{
/** An editor on a processor that a host plays, with the settings file back at its defaults around
    each test and a display of the given usable height, wider than any window (none by default).
    open() makes the editor. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::userFile().deleteFile();
        toasts->dismissAll();
    }

    void TearDown() override
    {
        editor = nullptr;
        toasts->dismissAll();
        SettingsStore::userFile().deleteFile();
    }

    void open (std::optional<int> displayHeight = std::nullopt)
    {
        editor = nullptr;
        editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (fixture.processor.createEditor()));
        shell().displayArea = [displayHeight]
        {
            return displayHeight.has_value() ? std::optional (juce::Rectangle<int> (0, 0, wideDisplay, *displayHeight)) : std::nullopt;
        };
        shell().applySize();
    }

    EditorShell& shell() { return editor->getShell(); }

    /** The width of a display given by its height only: wider than any window. */
    static constexpr int wideDisplay = 4000;

    ProcessorFixture fixture;
    juce::SharedResourcePointer<NotificationToast> toasts;
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
};
} // namespace vx::test
