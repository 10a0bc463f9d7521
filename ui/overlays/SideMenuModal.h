#pragma once

#include "presets/VXSettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings menu the cog opens, down the editor's right side: the display settings, each
    saved at once, with a change message so the editor applies them. */
class SideMenuModal : public juce::Component,
                      public juce::ChangeBroadcaster
{
public:
    explicit SideMenuModal (vx::SettingsStore&);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Sets the toggles from the settings file (when the menu opens). */
    void refresh();

private:
    struct Setting
    {
        const char* key;
        bool defaultValue;
        std::unique_ptr<juce::ToggleButton> button;
    };

    vx::SettingsStore& settings;
    std::vector<Setting> toggles;
};
