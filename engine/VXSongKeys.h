#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The song keys a user picks for chord and scale presets, in the order of the `key` parameter. */
struct SongKeys
{
    static constexpr int numKeys = 34;

    /** Name of key index i, or "NoSig" when i is not an index of the list. */
    static juce::String nameOf (int index);
};
} // namespace vx
