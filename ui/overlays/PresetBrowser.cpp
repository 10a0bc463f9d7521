#include "ui/overlays/PresetBrowser.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

PresetBrowser::PresetBrowser (vx::VXPresetManager2& m) : manager (m)
{
    setOpaque (true);
    list.setRowHeight (24);
    addAndMakeVisible (list);
}

void PresetBrowser::refresh()
{
    list.updateContent();
    list.selectRow (manager.current().index, true, true);
    repaint();
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);
    g.fillAll (colours.background);
    VX3DigitalLookAndFeel::fillFrame (g, getLocalBounds(), colours.raised, 2);
}

void PresetBrowser::resized()
{
    list.setBounds (getLocalBounds().reduced (10));
}

int PresetBrowser::getNumRows()
{
    return manager.count();
}

void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto info = manager.presetAt (row);
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);

    if (rowIsSelected)
        g.fillAll (colours.raised);

    g.setColour (vx::palette::text);
    g.setFont (0.7f * (float) height);
    g.drawText (info.name, 8, 0, width / 2, height, juce::Justification::centredLeft, true);

    g.setColour (vx::palette::hint);
    g.drawText (info.isFactory ? "Factory" : "User", width / 2, 0, width / 2 - 8, height, juce::Justification::centredRight, true);
}

void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    manager.load (row);
}
