/*
 * Renders the drawer's cached images: the beat grid, a copy of the grid with a centred status box
 * and text, and the note bars. Grid and status draw through a Graphics scaled by scale, so their
 * coordinates stay in drawer units. renderNotes instead lays bars out directly in the scaled
 * image's pixels. renderStatus recovers the drawer size by dividing the grid image's size by
 * scale, so it needs a grid made at the same scale.
 */
#include "ui/sequence/DrawerImages.h"
#include "ui/look/VXFonts.h"
#include "ui/look/VXPalette.h"
#include "ui/sequence/DrawerGeometry.h"

namespace vx::drawer
{
int scaledPixels (int size, float scale) noexcept
{
    return juce::roundToInt ((float) size * scale);
}

juce::Image renderGrid (int width, int height, int numerator, float loopLength, float scale)
{
    // jmax keeps the image at least one pixel each way, so a zero size still gives a valid image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, scaledPixels (width, scale)), juce::jmax (1, scaledPixels (height, scale)), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (const auto& line : gridLines (width, numerator, loopLength))
    {
        g.setColour (line.bright ? palette::drawerBarLine : palette::drawerBeatLine);
        g.drawLine (line.x, 0.0f, line.x, (float) height, 1.0f);
    }

    return image;
}

juce::Image renderStatus (const juce::Image& grid, const juce::String& text, juce::Colour boxColour, float scale)
{
    auto image = grid.createCopy();
    // Back to drawer units: a 300-pixel-wide grid at scale 1.5 gives w = 200.
    const auto w = juce::roundToInt ((float) image.getWidth() / scale), h = juce::roundToInt ((float) image.getHeight() / scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setColour (boxColour);
    // The box is centred on the drawer: at w = 200, h = 80 it spans 50 ... 150 by 20 ... 60.
    g.fillRect (w / 2 - 50, h / 2 - 20, 100, 40);

    juce::SharedResourcePointer<Fonts> fonts;
    g.setColour (palette::text);
    g.setFont (juce::Font (fonts->forText()).withHeight (32.0f));
    g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1);
    return image;
}

namespace
{
// Clips the bar to the image, then blends each touched pixel with alpha from the fraction of that
// pixel the bar covers. A bar whose right edge is at 2.75 covers pixel 2 horizontally by 0.75,
// giving alpha (int) (0.75 x 255 + 0.5) = 191 on a fully covered row.
void fillBar (juce::Image::BitmapData& data, juce::Rectangle<float> bar, juce::PixelARGB colour)
{
    const auto left = juce::jmax (0.0f, bar.getX()), right = juce::jmin ((float) data.width, bar.getRight());
    const auto top = juce::jmax (0.0f, bar.getY()), bottom = juce::jmin ((float) data.height, bar.getBottom());

    for (int y = (int) top; (float) y < bottom; ++y)
    {
        const auto rowCoverage = juce::jmin (bottom, (float) y + 1.0f) - juce::jmax (top, (float) y);
        auto* line = data.getLinePointer (y);

        for (int x = (int) left; (float) x < right; ++x)
        {
            const auto coverage = (juce::jmin (right, (float) x + 1.0f) - juce::jmax (left, (float) x)) * rowCoverage;
            const auto alpha = (juce::uint32) (coverage * 255.0f + 0.5f);
            // Pixels the bar merely touches round to alpha 0 and are left untouched.
            if (alpha > 0)
                reinterpret_cast<juce::PixelARGB*> (line + x * data.pixelStride)->blend (colour, alpha);
        }
    }
}
} // namespace

juce::Colour noteColour (juce::Colour accent, int velocity)
{
    // Brightness runs from 0.5 at velocity 0 to 1.0 at velocity 127; velocity 64 gives about 0.75.
    return accent.withBrightness ((float) velocity / 127.0f * 0.5f + 0.5f);
}

juce::Image renderNotes (const Sequence& sequence, int width, int height, int denominator, float loopLength,
                         juce::Colour accent, float scale)
{
    if (width <= 0 || height <= 0)
        return {};

    // The bars are blended pixel by pixel: at a scale they are laid out in the image's own pixels.
    width = scaledPixels (width, scale);
    height = scaledPixels (height, scale);
    if (width <= 0 || height <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // One colour per velocity, computed once, so each bar only looks one up instead of recomputing
    // brightness.
    std::array<juce::PixelARGB, 128> colours;
    for (size_t velocity = 0; velocity < colours.size(); ++velocity)
        colours[velocity] = noteColour (accent, (int) velocity).getPixelARGB();

    // A dense loop has far more notes than the image has pixels: each bar is blended straight into
    // the pixels it covers (with its edges' coverage, as the renderer's own fill would), which
    // costs a fraction of a graphics context's fill per note.
    forEachNoteBar (sequence, width, height, denominator, loopLength, [&] (const NoteBar& bar)
    {
        // The mask keeps the index inside the 128-entry table.
        fillBar (data, bar.area, colours[(size_t) (bar.velocity & 127)]);
    });

    return image;
}
} // namespace vx::drawer
