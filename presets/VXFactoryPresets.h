#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vx
{
/** The factory content that ships with the instrument, built from code so that every curve's
    weights come from the same computation the editor uses. */
struct FactoryPresets
{
    static constexpr const char* initName = "Init";
    static constexpr const char* initAuthor = "Vorlix";
    static constexpr const char* initDescription = "The initial patch. A 1 bar loop in C Major.";
    static constexpr const char* initVersion = "3.0.0";

    /** The "Init" state, from a state tree that holds one PARAM child per parameter. */
    static juce::ValueTree makeInitState (const juce::ValueTree& parameterState);

    /** Writes "Init.vx3pre" into folder. */
    static bool writeInit (const juce::ValueTree& parameterState, const juce::File& folder);
};
} // namespace vx
