#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The editor's fixed pixel layout as named numbers, and the column of sections it lays out with
    a flex box. Pure functions: tested as numbers. */
namespace vx::layout
{
constexpr int editorWidth = 800;
constexpr int fullHeight = 800;
constexpr int collapsedHeight = 550;
constexpr int collapseThreshold = 700;  // heights above this show Sequence and Parameters together
constexpr int topBarHeight = 30;
constexpr int sideMenuWidth = 280;
constexpr int presetBrowserHeight = 350;
constexpr int toggleOffset = 720;  // the section toggles sit at the right end of their title bars

// Grow factors of the three sections in the column.
constexpr float playbackGrow = 17.0f, sequenceGrow = 40.0f, parametersGrow = 35.0f;

inline const juce::Rectangle<int> saveButton { 520, 4, 50, 22 };
inline const juce::Rectangle<int> saveAsButton { 590, 4, 50, 22 };
inline const juce::Rectangle<int> tempoLabel { 70, 4, 50, 22 };
inline const juce::Rectangle<int> tempoCaption { 115, 4, 50, 22 };
inline const juce::Rectangle<int> signatureLabel { 170, 4, 100, 22 };
inline const juce::Rectangle<int> playIndicator { 25, 4, 35, 22 };
inline const juce::Rectangle<int> presetName { 300, 4, 200, 22 };
inline const juce::Rectangle<int> title { 550, 105, 225, 40 };

inline juce::Rectangle<int> topBar (int w) { return { 0, 0, w, topBarHeight }; }
inline juce::Rectangle<int> presetBrowser (int w) { return { 0, topBarHeight, w, presetBrowserHeight }; }
inline juce::Rectangle<int> sideMenu (int w, int h) { return { w - sideMenuWidth, 0, sideMenuWidth, h }; }
inline juce::Rectangle<int> cog (int w) { return { w - 22, 4, 22, 22 }; }

/** What the window shows the editor at: a window size in percent and the content's height. */
struct WindowFit
{
    int percent = 100;
    int height = fullHeight;

    bool operator== (const WindowFit& o) const noexcept { return percent == o.percent && height == o.height; }
};

/** What the window adds around the content: above it inside the editor (the Standalone app's
    transport bar, drawn at the window size too), and the window's own frame around the editor
    (title bar and borders, in screen pixels). */
struct WindowSurroundings
{
    int extraHeight = 0;
    juce::BorderSize<int> frame;
};

/** What a host's window adds above a plug-in's editor, which the plug-in cannot see: a title bar
    and the host's own row of plug-in controls. */
inline const juce::BorderSize<int> hostWindowFrame { 64, 0, 0, 0 };

/** The editor's size at a window size: the content and what lies above it, scaled and rounded up. */
juce::Rectangle<int> editorBounds (const WindowFit&, int extraHeight);

/** The window's size (editor and frame) at a window size. */
juce::Rectangle<int> windowBounds (const WindowFit&, const WindowSurroundings&);

/** The size and height the window opens at: the chosen size at the full height (the small height
    when forced); where that window does not fit the display's usable area, the small height, then
    each smaller size at the full height and at the small one; the smallest at the small height when
    nothing fits. With no display to ask (headless, some hosts) the choice as it is. */
WindowFit fitWindow (int chosenPercent, bool forceCollapse, std::optional<juce::Rectangle<int>> usableArea,
                     const WindowSurroundings&);

/** The window moved as little as it takes to lie on the display's usable area; a window larger
    than the area keeps its top left corner on it. */
juce::Rectangle<int> keptOnDisplay (juce::Rectangle<int> window, juce::Rectangle<int> usableArea);

/** The rows of the section column, as the flex box lays them out in (0, 0, w, h). A closed
    section's content rectangle is empty. */
struct SectionRows
{
    juce::Rectangle<int> playbackBar, playback, sequenceBar, sequence, parametersBar, parameters;
};

SectionRows layOutSections (juce::Rectangle<int> area, bool sequenceOpen, bool parametersOpen);

/** A section toggle's place on its title bar. */
juce::Rectangle<int> sectionToggle (juce::Rectangle<int> titleBar);
} // namespace vx::layout
