#include "ui/overlays/SideMenuModal.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

SideMenuModal::SideMenuModal (vx::SettingsStore& store) : settings (store)
{
    const std::pair<const char*, const char*> rows[] = { { vx::SettingsStore::showTooltipsKey, "Show tooltips" },
                                                         { vx::SettingsStore::showAnimationsKey, "Show animations" },
                                                         { vx::SettingsStore::forceCollapseKey, "Collapse the window" } };

    for (auto [key, text] : rows)
    {
        Setting setting { key, juce::String (key) != vx::SettingsStore::forceCollapseKey, std::make_unique<juce::ToggleButton> (text) };
        setting.button->setComponentID (key);
        setting.button->onClick = [this, key = juce::String (key), button = setting.button.get()]
        {
            settings.setAndSave (key, button->getToggleState());
            sendChangeMessage();
        };
        addAndMakeVisible (*setting.button);
        toggles.push_back (std::move (setting));
    }

    refresh();
}

void SideMenuModal::refresh()
{
    for (auto& t : toggles)
        t.button->setToggleState (settings.getUserSettings().getBoolValue (t.key, t.defaultValue), juce::dontSendNotification);
}

void SideMenuModal::paint (juce::Graphics& g)
{
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);
    g.fillAll (colours.background);
    g.setColour (colours.raised);
    g.fillRect (0, 0, 2, getHeight());

    g.setColour (vx::palette::text);
    g.setFont (24.0f);
    g.drawText ("Settings", 20, 40, getWidth() - 40, 30, juce::Justification::centredLeft, true);
}

void SideMenuModal::resized()
{
    auto y = 90;
    for (auto& t : toggles)
    {
        t.button->setBounds (20, y, getWidth() - 40, 26);
        y += 34;
    }
}
