#include "ui/sequence/DrawerImages.h"
#include "ui/look/VXFonts.h"
#include "ui/look/VXPalette.h"
#include "ui/sequence/DrawerGeometry.h"

namespace vx::drawer
{
juce::Image renderGrid (int width, int height, int numerator, float loopLength)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);

    for (const auto& line : gridLines (width, numerator, loopLength))
    {
        g.setColour (line.bright ? palette::drawerBarLine : palette::drawerBeatLine);
        g.drawLine (line.x, 0.0f, line.x, (float) height, 1.0f);
    }

    return image;
}

juce::Image renderStatus (const juce::Image& grid, const juce::String& text, juce::Colour boxColour)
{
    auto image = grid.createCopy();
    const auto w = image.getWidth(), h = image.getHeight();
    juce::Graphics g (image);
    g.setColour (boxColour);
    g.fillRect (w / 2 - 50, h / 2 - 20, 100, 40);

    juce::SharedResourcePointer<Fonts> fonts;
    g.setColour (palette::text);
    g.setFont (juce::Font (fonts->forText()).withHeight (32.0f));
    g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1);
    return image;
}

juce::Colour noteColour (juce::Colour accent, int velocity)
{
    return accent.withBrightness ((float) velocity / 127.0f * 0.5f + 0.5f);
}

juce::Image renderNotes (const Sequence& sequence, int width, int height, int denominator, float loopLength,
                         juce::Colour accent)
{
    if (width <= 0 || height <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    int colourVelocity = -1;

    forEachNoteBar (sequence, width, height, denominator, loopLength, [&] (const NoteBar& bar)
    {
        if (bar.velocity != colourVelocity)
        {
            colourVelocity = bar.velocity;
            g.setColour (noteColour (accent, bar.velocity));
        }

        g.fillRect (bar.area);
    });

    return image;
}
} // namespace vx::drawer
