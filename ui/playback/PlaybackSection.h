#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Playback section's frame under its title bar; its controls join it as they are built. */
class PlaybackSection : public juce::Component
{
};
