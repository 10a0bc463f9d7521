/*
 * Turns a named chord or scale preset into twelve pitch-class fractions for the song key, then
 * writes them to the pitch-class parameters (chord 0) or into the selected chord's text property.
 */
#include "engine/VXChordPresetApply.h"
#include "engine/VXChords.h"

namespace vx
{
void applyChordPreset (juce::AudioProcessorValueTreeState& parameters, const juce::String& keyName,
                       const juce::String& presetName, bool isScale, int selectedChord,
                       const std::function<void (const juce::String&)>& showError)
{
    std::array<float, 12> fractions {};

    if (! ChordPresets::weightsFor (presetName, isScale, keyName, fractions))
    {
        const auto root = presetName.upToFirstOccurrenceOf (" ", false, false);
        // A failed lookup reports the name's first word as the root and writes nothing.
        if (showError != nullptr)
            showError (juce::String (isScale ? "Error working out the scale root key for " : "Error working out the chord root key for ")
                       + root + "!");
        return;
    }

    static const char* const pitchClassIds[] = { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" };

    if (selectedChord <= 0)
    {
        // Fractions 0 ... 1 go in directly as normalised parameter values.
        for (int pc = 0; pc < 12; ++pc)
            if (auto* parameter = parameters.getParameter (pitchClassIds[pc]))
                parameter->setValueNotifyingHost (fractions[(size_t) pc]);
        return;
    }

    const auto property = "chord." + juce::String (selectedChord);
    auto chord = parameters.state.hasProperty (property) ? readChordText (parameters.state[property].toString()) : ChordRecord {};

    if (! parameters.state.hasProperty (property))
    {
        chord.weights.fill (0);
        // A chord with no property yet starts at tick 0 instead of the default 960.
        chord.start = 0;
    }

    // Fractions are truncated onto 0 ... 127: 0.7 gives 88 and 0.4 gives 50.
    for (size_t pc = 0; pc < 12; ++pc)
        chord.weights[pc] = (uint8_t) (int) (fractions[pc] * 127.0f);

    chord.updateSum();
    parameters.state.setProperty (property, chordToText (chord), nullptr);
}
} // namespace vx
