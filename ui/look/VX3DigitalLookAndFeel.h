#pragma once

#include "ui/look/VXFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's look: a dark palette, one accent colour per instance (each section has its own)
    and the embedded typeface for every text, whatever font is asked for. */
class VX3DigitalLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** The four colours of one instance. */
    struct Colours
    {
        juce::Colour accent, raised, sunken, background;
    };

    VX3DigitalLookAndFeel();

    /** The accent only reaches drawing that reads it directly: the colour ids registered by the
        constructor keep the accent the instance was made with. */
    void setAccent (juce::Colour newAccent) noexcept { colours.accent = newAccent; }
    void setBackground (juce::Colour newBackground) noexcept { colours.background = newBackground; }
    const Colours& getColours() const noexcept { return colours; }

    /** The colours of the look-and-feel a component draws with; the palette's when it is not one of
        these. */
    static Colours coloursOf (juce::Component&);

    /** The frame routine: four bars of the given thickness along the rectangle's edges. A rectangle
        narrower or lower than one pixel means the graphics context's clip bounds. */
    static void fillFrame (juce::Graphics&, juce::Rectangle<int>, juce::Colour, int thickness);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Button* createFileBrowserGoUpButton() override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    void setDialogColours();

    juce::SharedResourcePointer<vx::Fonts> fonts;
    Colours colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VX3DigitalLookAndFeel)
};
