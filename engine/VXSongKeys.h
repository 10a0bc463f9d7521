#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vx
{
/** The song keys of the `key` parameter, their legacy codes, and the naming of notes in a key. */
struct SongKeys
{
    static constexpr int numKeys = 34;

    /** Name of key index i, or "NoSig" when i is not an index of the list. */
    static juce::String nameOf (int index);

    /** The legacy code older presets store for key index i, or -1 outside the list. */
    static int legacyCodeOf (int index);

    /** The key index of a legacy code, or -1 when no key has it. */
    static int indexOfLegacyCode (int code);

    /** True for the keys whose notes are named with sharps. */
    static bool usesSharps (const juce::String& keyName);

    /** The twelve note names a key uses, C first. */
    static const juce::StringArray& noteNames (const juce::String& keyName);

    static const juce::StringArray& sharpNames();
    static const juce::StringArray& flatNames();

    /** Pitch class of a note name in either spelling ("D#" and "Eb" both give 3), or -1. */
    static int pitchClassOf (const juce::String& noteName);
};
} // namespace vx
