#pragma once

#include "synth/VXSynthSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The hosted instrument's output level as a vertical bar rising from the bottom: green, red while
    the peak-hold level is above full scale. Every 33 ms it reads the slot's published levels and
    repaints itself only when what it shows has changed. */
class LevelMeter : public juce::Component,
                   private juce::Timer
{
public:
    static constexpr int intervalMs = 33;

    using Source = std::function<vx::SynthSlot::Levels()>;

    /** source gives the latest levels (peak, average, peak-hold). */
    explicit LevelMeter (Source source);
    ~LevelMeter() override;

    /** The share of the height a level fills: (max (-60, L) + 60) / 60, L the level in dB, taken
        as -100 at or below silence. Above full scale the share is above 1. */
    static double proportionFor (double level) noexcept;

    /** What one tick does: reads the levels, and repaints when the bar's height or colour moved.
        Returns whether it asked for a repaint. */
    bool update();

    void paint (juce::Graphics&) override;

    int getBarHeight() const noexcept { return shown.barHeight; }
    bool isClipping() const noexcept { return shown.clipping; }

private:
    struct Shown
    {
        int barHeight = 0;
        bool clipping = false;
        bool operator== (const Shown& o) const noexcept { return barHeight == o.barHeight && clipping == o.clipping; }
    };

    void timerCallback() override { update(); }
    void resized() override;
    Shown shownFor (const vx::SynthSlot::Levels&) const noexcept;

    Source source;
    vx::SynthSlot::Levels levels { 0.0, 0.0, 0.0 };
    Shown shown;
};
