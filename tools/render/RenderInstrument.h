#pragma once

#include "core/Vorlix3AudioProcessor.h"

namespace vx::render
{
/** The known instrument a command line names: by name, by LV2 URI or by VST3 path; -1 when none. */
int findInstrument (const juce::KnownPluginList& list, const juce::String& wanted);

/** Makes an instrument known: a VST3 path is looked at directly, anything else (a name, an LV2 URI)
    by scanning every plug-in folder. */
void scanFor (Vorlix3AudioProcessor& processor, const juce::String& wanted);

/** The names of the instruments the list holds, for an error message. */
juce::String knownInstrumentNames (const juce::KnownPluginList& list);

/** Writes audio as a 24-bit WAV file, through a temporary file, so a failed write leaves no part. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace vx::render
