#include "ui/look/VXImages.h"
#include "ui/look/VXFonts.h"
#include "ui/look/VXPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
namespace
{
constexpr int symbolWidth = 22, symbolHeight = 33, numNoteValues = 16;

juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

juce::Image circledArrow (float angle)
{
    auto image = blank (32, 32);
    juce::Graphics g (image);
    g.setColour (palette::text);
    g.drawEllipse (2.0f, 2.0f, 28.0f, 28.0f, 2.5f);

    juce::Path arrow;
    arrow.startNewSubPath (9.0f, 16.0f);
    arrow.lineTo (21.0f, 16.0f);
    arrow.startNewSubPath (16.0f, 10.5f);
    arrow.lineTo (21.5f, 16.0f);
    arrow.lineTo (16.0f, 21.5f);
    arrow.applyTransform (juce::AffineTransform::rotation (angle, 16.0f, 16.0f));
    g.strokePath (arrow, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Image cog()
{
    auto image = blank (128, 128);
    juce::Graphics g (image);
    constexpr int teeth = 8;
    constexpr float centre = 64.0f, outer = 60.0f, inner = 47.0f, hole = 20.0f;

    juce::Path gear;
    for (int i = 0; i < teeth; ++i)
    {
        const auto step = juce::MathConstants<float>::twoPi / teeth;
        const auto a = (float) i * step;
        const auto point = [&] (float radius, float angle)
        { return juce::Point<float> (centre + radius * std::sin (angle), centre - radius * std::cos (angle)); };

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
    gear.setUsingNonZeroWinding (false);

    g.setColour (palette::text);
    g.fillPath (gear);
    return image;
}

juce::Image windowRestore()
{
    auto image = blank (32, 32);
    juce::Graphics g (image);
    g.setColour (palette::text);
    g.drawRect (10.0f, 4.0f, 18.0f, 16.0f, 2.0f);
    image.clear ({ 4, 12, 18, 16 });
    g.setColour (palette::text);
    g.drawRect (4.0f, 12.0f, 18.0f, 16.0f, 2.0f);
    g.fillRect (4, 12, 18, 4);
    return image;
}

juce::Image synthIcon()
{
    auto image = blank (128, 128);
    juce::Graphics g (image);
    const juce::Rectangle<float> body (8.0f, 28.0f, 112.0f, 72.0f);
    g.setColour (palette::text);
    g.drawRoundedRectangle (body, 6.0f, 4.0f);

    const auto keys = body.reduced (8.0f).withTrimmedTop (14.0f);
    g.drawRect (keys, 2.0f);
    const auto keyWidth = keys.getWidth() / 7.0f;
    for (int k = 1; k < 7; ++k)
        g.fillRect (keys.getX() + keyWidth * (float) k - 1.0f, keys.getY(), 2.0f, keys.getHeight());
    for (int k : { 1, 2, 4, 5, 6 })
        g.fillRect (keys.getX() + keyWidth * (float) k - keyWidth * 0.3f, keys.getY(), keyWidth * 0.6f, keys.getHeight() * 0.6f);

    for (int knob = 0; knob < 3; ++knob)
        g.fillEllipse (body.getX() + 10.0f + 14.0f * (float) knob, body.getY() + 6.0f, 7.0f, 7.0f);
    return image;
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
    const juce::Rectangle<float> head (x0 + 4.0f, 24.0f, 8.5f, 6.0f);
    juce::Path headPath;
    headPath.addEllipse (head);
    headPath.applyTransform (juce::AffineTransform::rotation (-0.35f, head.getCentreX(), head.getCentreY()));

    if (v.hollow)
        g.strokePath (headPath, juce::PathStrokeType (1.5f));
    else
        g.fillPath (headPath);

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

juce::Image noteSprite()
{
    static const NoteValue values[numNoteValues] = {
        { 3, false, true, false, false }, { 3, false, true, true, false },  // 32nd, dotted 32nd
        { 2, false, true, false, true },  { 2, false, true, false, false }, { 2, false, true, true, false },  // 16th
        { 1, false, true, false, true },  { 1, false, true, false, false }, { 1, false, true, true, false },  // 8th
        { 0, false, true, false, true },  { 0, false, true, false, false }, { 0, false, true, true, false },  // quarter
        { 0, true, true, false, true },   { 0, true, true, false, false },  { 0, true, true, true, false },   // half
        { 0, true, false, false, true },  { 0, true, false, false, false }                                    // whole
    };

    juce::SharedResourcePointer<Fonts> fonts;
    auto image = blank (symbolWidth * numNoteValues, symbolHeight);
    juce::Graphics g (image);
    g.setColour (palette::text);

    for (int i = 0; i < numNoteValues; ++i)
        drawNote (g, (float) (symbolWidth * i), values[i], *fonts);

    return image;
}

juce::Image rest()
{
    auto image = blank (symbolWidth, symbolHeight);
    juce::Graphics g (image);
    juce::Path p;
    p.startNewSubPath (8.0f, 5.0f);
    p.lineTo (14.0f, 12.0f);
    p.lineTo (9.0f, 17.0f);
    p.lineTo (14.0f, 23.0f);
    p.quadraticTo (7.0f, 21.0f, 10.0f, 29.0f);
    g.setColour (palette::text);
    g.strokePath (p, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Image articulation (bool tenuto)
{
    juce::SharedResourcePointer<Fonts> fonts;
    auto image = blank (symbolWidth, symbolHeight);
    juce::Graphics g (image);
    g.setColour (palette::text);
    drawNote (g, 0.0f, { 0, false, true, false, false }, *fonts);

    if (tenuto)
        g.fillRect (3.0f, 2.0f, 11.0f, 2.0f);
    else
        g.fillEllipse (6.5f, 1.0f, 3.5f, 3.5f);

    return image;
}
} // namespace

juce::StringArray Images::names()
{
    return { "arrow-circle-right.png", "arrow-circle-down.png", "cog.png", "window-restore.png", "spriteSmall.png",
             "RestSmall.png", "StaccatoSmall.png", "TenutoSmall.png", "SynthIcon.png" };
}

juce::Image Images::make (const juce::String& name)
{
    if (name == "arrow-circle-right.png") return circledArrow (0.0f);
    if (name == "arrow-circle-down.png")  return circledArrow (juce::MathConstants<float>::halfPi);
    if (name == "cog.png")                return cog();
    if (name == "window-restore.png")     return windowRestore();
    if (name == "spriteSmall.png")        return noteSprite();
    if (name == "RestSmall.png")          return rest();
    if (name == "StaccatoSmall.png")      return articulation (false);
    if (name == "TenutoSmall.png")        return articulation (true);
    if (name == "SynthIcon.png")          return synthIcon();
    return {};
}

juce::Image Images::get (const juce::String& name)
{
    // The framework's image cache keeps each image while something uses it, and a while after.
    const auto hash = (juce::int64) name.hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (hash); cached.isValid())
        return cached;

    auto image = make (name);
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, hash);

    return image;
}
} // namespace vx
