#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vx
{
/** The Standalone app's own settings (its audio device and the state it last had): a file of its
    own in the user folder, apart from the settings every instance shares. The app kept them in
    $HOME/.config before; that file is taken over once, so the user's device choice survives. */
struct StandaloneSettings
{
    /** Moves the former file into place when the app has none yet. Returns whether it did. */
    static bool takeOverFormerFile();

    /** The settings, read from their file (after taking over the former one). */
    static std::unique_ptr<juce::PropertiesFile> open();

    static juce::PropertiesFile::Options options();
};
} // namespace vx
