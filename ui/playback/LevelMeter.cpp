/*
 * Draws the hosted instrument's level as a bar. It polls the source on a timer and repaints only
 * when the rounded bar height or the clipping flag changes.
 */
#include "ui/playback/LevelMeter.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

LevelMeter::LevelMeter (Source s) : source (std::move (s))
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    startTimer (intervalMs);
}

LevelMeter::~LevelMeter()
{
    stopTimer();
}

double LevelMeter::proportionFor (double level) noexcept
{
    const auto decibels = level > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (level)) : -100.0;
    // For example, 0.1 is -20 dB, giving 40 / 60 ≈ 0.67; 1.0 gives exactly 1; 2.0 (about +6 dB)
    // gives about 1.1, which shownFor clamps to 1.
    return (juce::jmax (-60.0, decibels) + 60.0) / 60.0;
}

LevelMeter::Shown LevelMeter::shownFor (const vx::SynthSlot::Levels& l) const noexcept
{
    const auto height = getHeight();
    const auto bar = juce::roundToInt (juce::jlimit (0.0, 1.0, proportionFor (l.peak)) * height);
    return { bar, l.peakHold > 1.0 };
}

bool LevelMeter::update()
{
    levels = source();
    const auto next = shownFor (levels);
    if (next == shown)
        return false;

    shown = next;
    repaint();
    return true;
}

void LevelMeter::resized()
{
    // The bar height scales with the component, so a resize recomputes it from the last levels
    // without waiting for a tick.
    shown = shownFor (levels);
}

void LevelMeter::paint (juce::Graphics& g)
{
    g.fillAll (VX3DigitalLookAndFeel::coloursOf (*this).background);

    if (shown.barHeight <= 0)
        return;

    g.setColour (shown.clipping ? vx::palette::meterClipping : vx::palette::meterLevel);
    g.fillRect (0, getHeight() - shown.barHeight, getWidth(), shown.barHeight);
}
