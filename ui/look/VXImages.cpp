/*
 * Draws the editor's pictures in code at any resolution and caches them. A table pairs each
 * resource name with a nominal size and a drawing routine. make renders a picture into a blank
 * image scaled by the resolution, and get keeps the result in the framework's image cache. draw
 * derives the resolution from the context's physical pixel scale, so each picture is made exactly
 * as wide as it appears.
 */
#include "ui/look/VXImages.h"
#include "ui/look/VXFonts.h"
#include "ui/look/VXPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
namespace
{
// The note sprite is 16 cells of 22 x 33 side by side, one per entry of the note value table.
constexpr int symbolWidth = 22, symbolHeight = 33, numNoteValues = 16;

juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Each picture is drawn into its nominal size; the graphics context may scale it to any resolution.

void circledArrow (juce::Graphics& g, float angle)
{
    g.setColour (palette::text);
    g.drawEllipse (2.0f, 2.0f, 28.0f, 28.0f, 2.5f);

    juce::Path arrow;
    arrow.startNewSubPath (9.0f, 16.0f);
    arrow.lineTo (21.0f, 16.0f);
    arrow.startNewSubPath (16.0f, 10.5f);
    arrow.lineTo (21.5f, 16.0f);
    arrow.lineTo (16.0f, 21.5f);
    // Rotation is about the circle's centre (16, 16); since y grows downward, halfPi turns the
    // right-pointing arrow to point down.
    arrow.applyTransform (juce::AffineTransform::rotation (angle, 16.0f, 16.0f));
    g.strokePath (arrow, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void cog (juce::Graphics& g)
{
    constexpr int teeth = 8;
    constexpr float centre = 64.0f, outer = 60.0f, inner = 47.0f, hole = 20.0f;

    juce::Path gear;
    for (int i = 0; i < teeth; ++i)
    {
        const auto step = juce::MathConstants<float>::twoPi / teeth;
        const auto a = (float) i * step;
        const auto point = [&] (float radius, float angle)
        { return juce::Point<float> (centre + radius * std::sin (angle), centre - radius * std::cos (angle)); };

        // Each tooth is a trapezoid spanning ±0.30 of a step at the inner radius and ±0.18 at the
        // outer. With 8 teeth a step is 45°, so a tip is about 16° wide and a base about 27°.
        const auto p0 = point (inner, a - 0.30f * step), p1 = point (outer, a - 0.18f * step);
        const auto p2 = point (outer, a + 0.18f * step), p3 = point (inner, a + 0.30f * step);
        if (i == 0)
            gear.startNewSubPath (p0);
        else
            gear.lineTo (p0);
        gear.lineTo (p1);
        gear.lineTo (p2);
        gear.lineTo (p3);
    }
    gear.closeSubPath();
    gear.addEllipse (centre - hole, centre - hole, 2.0f * hole, 2.0f * hole);
    // Even-odd filling leaves the centre circle as a hole instead of filling over it.
    gear.setUsingNonZeroWinding (false);

    g.setColour (palette::text);
    g.fillPath (gear);
}

void windowRestore (juce::Graphics& g)
{
    g.setColour (palette::text);
    {
        // The window behind, hidden where the front one lies.
        const juce::Graphics::ScopedSaveState behind (g);
        // The excluded rectangle is the front window, so the back outline stops where the front
        // one lies. The saved state restores the clip before the front window is drawn.
        g.excludeClipRegion ({ 4, 12, 18, 16 });
        g.drawRect (10.0f, 4.0f, 18.0f, 16.0f, 2.0f);
    }
    g.drawRect (4.0f, 12.0f, 18.0f, 16.0f, 2.0f);
    g.fillRect (4, 12, 18, 4);
}

void synthIcon (juce::Graphics& g)
{
    const juce::Rectangle<float> body (8.0f, 28.0f, 112.0f, 72.0f);
    g.setColour (palette::text);
    g.drawRoundedRectangle (body, 6.0f, 4.0f);

    // The keyboard sits 8 inside the body and 14 lower, which leaves the strip at the top for the
    // three knobs.
    const auto keys = body.reduced (8.0f).withTrimmedTop (14.0f);
    g.drawRect (keys, 2.0f);
    const auto keyWidth = keys.getWidth() / 7.0f;
    for (int k = 1; k < 7; ++k)
        g.fillRect (keys.getX() + keyWidth * (float) k - 1.0f, keys.getY(), 2.0f, keys.getHeight());
    // Black keys sit centred on the dividers after white keys 1, 2, 4, 5 and 6, as on an octave,
    // 0.6 of a key wide and 0.6 high.
    for (int k : { 1, 2, 4, 5, 6 })
        g.fillRect (keys.getX() + keyWidth * (float) k - keyWidth * 0.3f, keys.getY(), keyWidth * 0.6f, keys.getHeight() * 0.6f);

    for (int knob = 0; knob < 3; ++knob)
        g.fillEllipse (body.getX() + 10.0f + 14.0f * (float) knob, body.getY() + 6.0f, 7.0f, 7.0f);
}

// One note symbol in a 22 x 33 cell at x0: a head, a stem, flags, an augmentation dot and a
// triplet's 3, as the note value asks.
struct NoteValue
{
    int flags;        // 3: 32nd ... 0: quarter and longer
    bool hollow;      // half and whole notes
    bool stem;        // all but the whole note
    bool dotted, triplet;
};

void drawNote (juce::Graphics& g, float x0, NoteValue v, const Fonts& fonts)
{
    // The head is fixed relative to x0 so every sprite cell lines up; it is tilted by -0.35
    // radians about its own centre.
    const juce::Rectangle<float> head (x0 + 4.0f, 24.0f, 8.5f, 6.0f);
    juce::Path headPath;
    headPath.addEllipse (head);
    headPath.applyTransform (juce::AffineTransform::rotation (-0.35f, head.getCentreX(), head.getCentreY()));

    if (v.hollow)
        g.strokePath (headPath, juce::PathStrokeType (1.5f));
    else
        g.fillPath (headPath);

    // The stem runs from y 7 down to the head's centre, and each flag hangs from it 4 lower than
    // the last.
    const auto stemX = head.getRight() - 1.2f;
    if (v.stem)
        g.fillRect (stemX, 7.0f, 1.3f, head.getCentreY() - 7.0f);

    for (int f = 0; f < v.flags; ++f)
    {
        const auto y = 7.0f + 4.0f * (float) f;
        juce::Path flag;
        flag.startNewSubPath (stemX + 0.6f, y);
        flag.quadraticTo (stemX + 6.0f, y + 3.0f, stemX + 5.0f, y + 7.0f);
        g.strokePath (flag, juce::PathStrokeType (1.4f));
    }

    if (v.dotted)
        g.fillEllipse (head.getRight() + 2.0f, head.getY() + 1.5f, 2.6f, 2.6f);

    if (v.triplet)
    {
        g.setFont (juce::Font (fonts.medium).withHeight (9.0f));
        g.drawText ("3", juce::Rectangle<float> (x0, 0.0f, 9.0f, 9.0f), juce::Justification::centred, false);
    }
}

void noteSprite (juce::Graphics& g)
{
    // Index i is drawn at x = 22 * i; for example, the plain quarter note (index 9) lands at x
    // 198.
    static const NoteValue values[numNoteValues] = {
        { 3, false, true, false, false }, { 3, false, true, true, false },  // 32nd, dotted 32nd
        { 2, false, true, false, true },  { 2, false, true, false, false }, { 2, false, true, true, false },  // 16th
        { 1, false, true, false, true },  { 1, false, true, false, false }, { 1, false, true, true, false },  // 8th
        { 0, false, true, false, true },  { 0, false, true, false, false }, { 0, false, true, true, false },  // quarter
        { 0, true, true, false, true },   { 0, true, true, false, false },  { 0, true, true, true, false },   // half
        { 0, true, false, false, true },  { 0, true, false, false, false }                                    // whole
    };

    juce::SharedResourcePointer<Fonts> fonts;
    g.setColour (palette::text);

    for (int i = 0; i < numNoteValues; ++i)
        drawNote (g, (float) (symbolWidth * i), values[i], *fonts);

}

void rest (juce::Graphics& g)
{
    juce::Path p;
    p.startNewSubPath (8.0f, 5.0f);
    p.lineTo (14.0f, 12.0f);
    p.lineTo (9.0f, 17.0f);
    p.lineTo (14.0f, 23.0f);
    p.quadraticTo (7.0f, 21.0f, 10.0f, 29.0f);
    g.setColour (palette::text);
    g.strokePath (p, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void articulation (juce::Graphics& g, bool tenuto)
{
    juce::SharedResourcePointer<Fonts> fonts;
    g.setColour (palette::text);
    // An articulation is a plain quarter note with a bar (tenuto) or a dot (staccato) above it.
    drawNote (g, 0.0f, { 0, false, true, false, false }, *fonts);

    if (tenuto)
        g.fillRect (3.0f, 2.0f, 11.0f, 2.0f);
    else
        g.fillEllipse (6.5f, 1.0f, 3.5f, 3.5f);

}
} // namespace

namespace
{
// A nominal size is the picture's pixel size at resolution 1.
struct Picture
{
    const char* name;
    int width, height;
    std::function<void (juce::Graphics&)> draw;
};

const std::vector<Picture>& pictures()
{
    // Built once and never changed, so the pointers find returns stay valid.
    static const std::vector<Picture> all {
        { "arrow-circle-right.png", 32, 32, [] (juce::Graphics& g) { circledArrow (g, 0.0f); } },
        { "arrow-circle-down.png", 32, 32, [] (juce::Graphics& g) { circledArrow (g, juce::MathConstants<float>::halfPi); } },
        { "cog.png", 128, 128, cog },
        { "window-restore.png", 32, 32, windowRestore },
        { "spriteSmall.png", symbolWidth * numNoteValues, symbolHeight, noteSprite },
        { "RestSmall.png", symbolWidth, symbolHeight, rest },
        { "StaccatoSmall.png", symbolWidth, symbolHeight, [] (juce::Graphics& g) { articulation (g, false); } },
        { "TenutoSmall.png", symbolWidth, symbolHeight, [] (juce::Graphics& g) { articulation (g, true); } },
        { "SynthIcon.png", 128, 128, synthIcon },
    };
    return all;
}

const Picture* find (const juce::String& name)
{
    for (auto& picture : pictures())
        if (name == picture.name)
            return &picture;

    return nullptr;
}

constexpr float minResolution = 1.0f / 128.0f, maxResolution = 16.0f;
constexpr float pixelTolerance = 0.001f;  // a size that is whole but for rounding stays whole

int pixelsOf (int nominal, float resolution)
{
    // Scales the size and rounds up, with a tolerance so float error just above a whole number
    // adds no pixel, and never goes below 1. Example: 32 at 1.5 gives 48, and 22 at 1/128 gives
    // 0.17, which rounds up to 1.
    return juce::jmax (1, (int) std::ceil ((float) nominal * resolution - pixelTolerance));
}
} // namespace

juce::StringArray Images::names()
{
    juce::StringArray result;
    for (auto& picture : pictures())
        result.add (picture.name);
    return result;
}

juce::Rectangle<int> Images::sizeOf (const juce::String& name)
{
    if (auto* picture = find (name))
        return { picture->width, picture->height };

    return {};
}

juce::Image Images::make (const juce::String& name, float resolution)
{
    auto* picture = find (name);
    // Writing the test as ! (resolution > 0) also rejects NaN.
    if (picture == nullptr || ! (resolution > 0.0f))
        return {};

    auto image = blank (pixelsOf (picture->width, resolution), pixelsOf (picture->height, resolution));
    juce::Graphics g (image);
    // The scale lets every routine draw in nominal coordinates, whatever the pixel size.
    g.addTransform (juce::AffineTransform::scale (resolution));
    picture->draw (g);
    return image;
}

juce::Image Images::get (const juce::String& name, float resolution)
{
    // The framework's image cache keeps each image while something uses it, and a while after.
    const auto hash = (juce::int64) (name + "@" + juce::String (resolution)).hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (hash); cached.isValid())
        return cached;

    auto image = make (name, resolution);
    // Invalid results are not cached, so an unknown name yields an empty image on every call.
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, hash);

    return image;
}

float Images::resolutionFor (juce::Graphics& g, float drawnSize, float nominalSize)
{
    if (! (nominalSize > 0.0f) || ! (drawnSize > 0.0f))
        return 1.0f;

    // Whole pixels across, so the picture is made exactly as wide as it is shown.
    const auto pixels = std::ceil (g.getInternalContext().getPhysicalPixelScaleFactor() * drawnSize - pixelTolerance);
    // Example: a 32-wide picture drawn 40 wide on a 2x display gives ceil (80) / 32 = 2.5. The
    // limits keep extreme sizes from making tiny or huge images.
    return juce::jlimit (minResolution, maxResolution, pixels / nominalSize);
}

void Images::draw (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area,
                   juce::RectanglePlacement placement)
{
    const auto nominal = sizeOf (name).toFloat();
    if (nominal.isEmpty() || area.isEmpty())
        return;

    // The placement fits the nominal rectangle into area; the default, centred, keeps its
    // proportions.
    const auto placed = placement.appliedTo (nominal, area);
    const auto image = get (name, resolutionFor (g, placed.getWidth(), nominal.getWidth()));
    // The image's pixel width equals the drawn width in physical pixels, so the stretch barely
    // resamples it.
    g.drawImage (image, placed, juce::RectanglePlacement::stretchToFit);
}
} // namespace vx
