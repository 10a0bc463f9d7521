#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vx
{
/** Applies a chord ("D Minor7") or scale ("F# Dorian") preset in the song key to the chord the
    note selector edits: chord 0 through the twelve pitch-class parameters, any other chord through
    its "chord." + id property (its start kept). A root the key does not name shows an error and
    changes nothing. Message thread. */
void applyChordPreset (juce::AudioProcessorValueTreeState& parameters, const juce::String& keyName,
                       const juce::String& presetName, bool isScale, int selectedChord,
                       const std::function<void (const juce::String&)>& showError);
} // namespace vx
