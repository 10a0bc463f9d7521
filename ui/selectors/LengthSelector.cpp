/*
 * Shows one probability slider per note-length column, each bound to its parameter, with the
 * column's symbol painted above it. The static columns table fixes the order: sixteen note lengths
 * from demisemiquaver to semibreve, then rest, staccato and tenuto. The sliders, the sprite's
 * symbols and the image and slider bounds all share that order, and the bounds step by
 * getColumnWidth.
 */
#include "ui/selectors/LengthSelector.h"
#include "ui/look/VXImages.h"

namespace
{
// spriteSmall.png holds the first sixteen symbols side by side, each 22 pixels wide at resolution
// 1.
constexpr int spriteSymbolWidth = 22, numSpriteSymbols = 16;
constexpr int lengthSliderInset = 2;
} // namespace

const std::array<LengthSelector::Column, LengthSelector::numColumns>& LengthSelector::columns()
{
    // Built once on first call. A column's index here is its slider's index and its symbol's place
    // in the sprite.
    static const std::array<Column, numColumns> all { {
        { "l.dsq", "Set the probability of a demisemiquaver (32nd note)" },
        { "l.dsqd", "Set the probability of a dotted demisemiquaver (dotted 32nd note)" },
        { "l.sq3", "Set the probability of a triplet semiquaver (triplet 16th note)" },
        { "l.sq", "Set the probability of a semiquaver (16th note)" },
        { "l.sqd", "Set the probability of a dotted semiquaver (dotted 16th note)" },
        { "l.q3", "Set the probability of a triplet quaver (triplet 8th note)" },
        { "l.q", "Set the probability of a quaver (8th note)" },
        { "l.qd", "Set the probability of a dotted quaver (dotted 8th note)" },
        { "l.c3", "Set the probability of a triplet crotchet (triplet quarter note)" },
        { "l.c", "Set the probability of a crotchet (quarter note)" },
        { "l.cd", "Set the probability of a dotted crotchet (dotted quarter note)" },
        { "l.m3", "Set the probability of a triplet minim (triplet half note)" },
        { "l.m", "Set the probability of a minim (half note)" },
        { "l.md", "Set the probability of a dotted minim (dotted half note)" },
        { "l.b3", "Set the probability of a triplet semibreve (triplet whole note)" },
        { "l.b", "Set the probability of a semibreve (whole note)" },
        { "l.rest", "Set the probability of a rest. The length of the rest is chosen with the same probability as a "
                    "non-rest note." },
        { "l.leg.low", "Set the probability of a staccato note. The lower this slider is, the shorter a note can be. A "
                       "note's length will be between the staccato and tenuto values." },
        { "l.leg.high", "Set the probability of a tenuto note. The higher this slider is, the longer a note will be. A "
                        "note's length will be between the staccato and tenuto values." },
    } };
    return all;
}

LengthSelector::LengthSelector (juce::AudioProcessorValueTreeState& state)
{
    setComponentID ("lengthSelector");

    for (const auto& column : columns())
    {
        // Sliders are added in table order, so sliders[i] belongs to column i in resized.
        auto* slider = sliders.add (new ParameterSlider (state, column.parameterId, column.tooltip));

        // The staccato and tenuto sliders, whose ids start with "l.leg.", show no text box.
        if (juce::String (column.parameterId).startsWith ("l.leg."))
            slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        addAndMakeVisible (slider);
    }
}

juce::Image LengthSelector::imageOf (int column, float resolution)
{
    if (column < numSpriteSymbols)
    {
        const auto sprite = vx::Images::get ("spriteSmall.png", resolution);
        // Both edges are rounded rather than the width, so neighbouring symbols meet: at
        // resolution 1.5, column 1 spans 33 ... 66 and column 2 spans 66 ... 99.
        const auto left = juce::roundToInt ((float) (spriteSymbolWidth * column) * resolution);
        const auto right = juce::roundToInt ((float) (spriteSymbolWidth * (column + 1)) * resolution);
        return sprite.getClippedImage ({ left, 0, right - left, sprite.getHeight() });
    }

    const char* names[] = { "RestSmall.png", "StaccatoSmall.png", "TenutoSmall.png" };
    // Columns 16, 17 and 18 take the rest, staccato and tenuto images; jlimit keeps any later
    // column on the tenuto image.
    return vx::Images::get (names[juce::jlimit (0, 2, column - numSpriteSymbols)], resolution);
}

juce::Rectangle<int> LengthSelector::imageBoundsOf (int column) const noexcept
{
    const auto c = getColumnWidth();
    // The symbols are 2 : 3; they may reach below the caption strip.
    const auto imageHeight = (int) ((float) (c / 100.0) * 150.0);
    return { getCaptionArea().getX() + column * c, getCaptionArea().getY(), c, imageHeight };
}

void LengthSelector::paint (juce::Graphics& g)
{
    VXSelector::paint (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Symbols made at the size they are shown at, in a scaled window too.
    const auto resolution = vx::Images::resolutionFor (g, (float) getColumnWidth(), (float) spriteSymbolWidth);

    for (int i = 0; i < numColumns; ++i)
        g.drawImage (imageOf (i, resolution), imageBoundsOf (i).toFloat(), juce::RectanglePlacement::stretchToFit);
}

void LengthSelector::resized()
{
    VXSelector::resized();
    const auto c = getColumnWidth();
    const auto& control = getControlArea();

    for (int i = 0; i < numColumns; ++i)
        sliders[i]->setBounds (control.getX() + i * c + lengthSliderInset, control.getY(), c - 2 * lengthSliderInset,
                               control.getHeight());
}
