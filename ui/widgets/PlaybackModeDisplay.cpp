/*
 * Paints a play triangle and a stop square, lit by turn; setPlaying repaints only when the state
 * changes.
 */
#include "ui/widgets/PlaybackModeDisplay.h"
#include "ui/look/VXPalette.h"

void PlaybackModeDisplay::setPlaying (bool shouldShowPlaying)
{
    if (playing != shouldShowPlaying)
    {
        playing = shouldShowPlaying;
        repaint();
    }
}

void PlaybackModeDisplay::paint (juce::Graphics& g)
{
    constexpr float sin60 = 0.86602540378f;
    const auto h = getHeight();
    // b is the side both shapes share: the triangle is b*sin60 wide, so it is equilateral. For
    // h=30, b=22, and the square begins 4 px past the triangle, at x≈23.
    const auto b = (float) (h - 8);

    juce::Path triangle;
    triangle.addTriangle (0.0f, 4.0f, b * sin60, (float) (h / 2), 0.0f, (float) (h - 4));

    g.setColour (playing ? vx::palette::indicatorPlaying : vx::palette::indicatorIdle);
    g.fillPath (triangle);
    g.setColour (playing ? vx::palette::indicatorIdle : vx::palette::text);
    g.fillRect (juce::Rectangle<float> (b * sin60 + 4.0f, 4.0f, b, b));
}
