/*
 * Computes each Playback control's rectangle as arithmetic on the section bounds, touching no
 * components, so the section's resized only copies the results. The bounds split 28/32/40 percent
 * into three columns, each filled by one helper writing into a shared Layout. pluginWindowPosition
 * separately places the instrument's editor window.
 */
#include "ui/playback/PlaybackLayout.h"
#include "ui/look/VXRectangles.h"

namespace vx::playback
{
namespace
{
using Rect = juce::Rectangle<int>;

int nonNegative (int size) { return juce::jmax (0, size); }

/** Moved right by dx and narrower by shrink; no width at all when it would be too narrow. */
Rect inset (Rect r, int dx, int shrink)
{
    // For example, width 8 with shrink 10 gives width 0 rather than -2.
    return { r.getX() + dx, r.getY(), r.getWidth() > shrink ? r.getWidth() - shrink : 0, r.getHeight() };
}

void layOutSwingAndMode (Rect a, Layout& l)
{
    // The top 60 percent holds the swing knob and division button side by side; the bottom 40
    // percent holds the mode box.
    const auto rows = splitRowsByPercent (a, { 60, 40 });
    const auto a1 = rows[0], a2 = rows[1];
    const auto half = a1.getWidth() / 2;
    const auto rightHalf = nonNegative (a1.getWidth() - half);

    l.swingLabel = { a1.getX(), a1.getY(), a1.getWidth(), 15 };
    // A 15-pixel caption sits above the knob and one below it, hence the height minus 30.
    l.swingKnob = { a1.getX(), a1.getY() + 15, nonNegative (a1.getWidth() - half), nonNegative (a1.getHeight() - 30) };
    l.amountLabel = { a1.getX(), l.swingKnob.getBottom(), l.swingKnob.getWidth(), 15 };
    l.divisionButton = { a1.getX() + half + 3, a1.getY() + 18, nonNegative (rightHalf - 6), nonNegative (a1.getHeight() - 36) };
    l.divisionLabel = { a1.getX() + half, a1.getBottom() - 15, rightHalf, 15 };

    l.modeLabel = { a2.getX(), a2.getY(), a2.getWidth(), 20 };
    l.modeBox = { a2.getX(), a2.getY() + 20, a2.getWidth(), nonNegative (a2.getHeight() - 20) };
}

void layOutInstrument (Rect b, Layout& l)
{
    // 25 pixels on the right are kept for the 20-pixel edit button and a gap.
    const auto loadWidth = nonNegative (b.getWidth() - 25);
    l.synthLabel = { b.getX(), b.getY(), b.getWidth(), 20 };
    l.loadButton = { b.getX(), b.getY() + 20, loadWidth, 20 };
    l.editButton = { b.getRight() - 20, b.getY() + 20, 20, 20 };
    l.ccOnly = { b.getX(), b.getY() + 60, loadWidth / 2, 20 };
    l.thru = { b.getX(), b.getY() + 80, loadWidth / 2, 20 };

    const auto half = b.getWidth() / 2;
    // The right half minus a quarter of the width: at 200 wide that is 100 - 50 = 50 pixels.
    const auto knobWidth = nonNegative (nonNegative (b.getWidth() - half) - b.getWidth() / 4);
    l.gainKnob = { b.getX() + half, b.getY() + 50, knobWidth, nonNegative (b.getHeight() - 70) };
    l.gainLabel = { l.gainKnob.getX(), l.gainKnob.getBottom() + 3, knobWidth, 20 };
    // The meter is an 8-pixel strip 12 pixels right of the gain knob, as tall as the knob.
    l.meter = { l.gainKnob.getRight() + 12, l.gainKnob.getY(), 8, l.gainKnob.getHeight() };
}

void layOutMacros (Rect r, Layout& l)
{
    // One cell per macro in order; the top 80 percent of each cell holds the knob and the rest its
    // label.
    const auto cells = splitGrid (r, 2, 4);
    for (size_t k = 0; k < l.macroKnobs.size(); ++k)
    {
        const auto parts = splitRowsByPercent (cells[k], { 80, 20 });
        l.macroKnobs[k] = parts[0];
        l.macroLabels[k] = parts[1];
    }
}
} // namespace

Layout layOut (juce::Rectangle<int> bounds)
{
    const auto columns = splitColumnsByPercent (bounds, { 28, 32, 40 });
    // The first column loses 10 pixels on its right as a gap before the instrument column.
    const auto a = columns[0].withWidth (nonNegative (columns[0].getWidth() - 10));

    Layout l;
    layOutSwingAndMode (a, l);
    layOutInstrument (inset (columns[1], 5, 10), l);
    layOutMacros (inset (columns[2], 10, 10), l);
    return l;
}

juce::Point<int> pluginWindowPosition (std::optional<juce::Rectangle<int>> mainDisplay, juce::Rectangle<int> editorOnScreen,
                                       juce::Rectangle<int> window)
{
    if (mainDisplay.has_value())
        return mainDisplay->getCentre() - juce::Point<int> (150, 150);

    return editorOnScreen.getCentre() - juce::Point<int> (window.getWidth() / 2, window.getHeight() / 2);
}
} // namespace vx::playback
