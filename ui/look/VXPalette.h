#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every colour the editor draws with, named by what it is for. Components take colours from here
    or from their look-and-feel, never as literals. */
namespace vx::palette
{
inline const juce::Colour text { 0xffffffff };
inline const juce::Colour background { 0xff1d1d1d };
inline const juce::Colour raised { 0xff363636 };
inline const juce::Colour sunken { 0xff252525 };
inline const juce::Colour topBar { 0xff292929 };
inline const juce::Colour shade { 0x88000000 };

inline const juce::Colour defaultAccent { 0xffffffff };
inline const juce::Colour parametersAccent { 0xff00dc96 };
inline const juce::Colour sequenceAccent { 0xff00a1ff };
inline const juce::Colour playbackAccent { 0xfffc4a09 };

inline const juce::Colour indicatorPlaying { 0xff1fdd00 };
inline const juce::Colour indicatorIdle { 0xff383838 };

inline const juce::Colour toastError { 0xffbc2c2c };
inline const juce::Colour toastInformation { 0xff2bbc6a };
inline const juce::Colour toastDimming { 0xcc000000 };

inline const juce::Colour hint { 0xff808080 };
inline const juce::Colour transportBar { 0xff2d2d2d };

inline const juce::Colour drawerBarLine { 0xff666666 };
inline const juce::Colour drawerBeatLine { 0xff222222 };
inline const juce::Colour drawerPlayHead { 0xff00a1ff };

inline const juce::Colour envelopeBorder { 0xffa1a1a1 };

// The chord track: a marker per chord, the one the note selector edits in the section's accent.
inline const juce::Colour chordMarker { 0xffa1a1a1 };
inline const juce::Colour chordMarkerSelected { sequenceAccent };
inline const juce::Colour chordBubble { background };
inline const juce::Colour chordBubbleOutline { 0xffa1a1a1 };

// Lists and texts of the preset browser, the save dialog and the side menu.
inline const juce::Colour browserBackground { 0xff000000 };
inline const juce::Colour rowSelected { 0xff6c6c6c };  // raised at twice its brightness
inline const juce::Colour browserDetails { rowSelected };
inline const juce::Colour dialogShade { 0xdd000000 };
inline const juce::Colour folderText { 0xffd3d3d3 };
inline const juce::Colour meterLevel { 0xff487d00 };
inline const juce::Colour meterClipping { 0xffe22b43 };
} // namespace vx::palette
