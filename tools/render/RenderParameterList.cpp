#include "RenderParameterList.h"

namespace vx::render
{
namespace
{
juce::String number (float value)
{
    return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
/** Text padded to a column's width, with at least one space after it. */
juce::String column (const juce::String& text, int width)
{
    return text.paddedRight (' ', width - 1) + " ";
}
} // namespace

juce::StringArray describeParameters (juce::AudioProcessor& processor)
{
    juce::StringArray lines;
    lines.add (column ("ID", 18) + column ("NAME", 26) + column ("RANGE", 14) + "DEFAULT");

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto range = ranged->getNormalisableRange();
        const auto normalisedDefault = ranged->getDefaultValue();
        const auto defaultValue = number (ranged->convertFrom0to1 (normalisedDefault));

        // A parameter that names its values (a mode, a key, on and off) shows the default's name.
        auto shown = defaultValue;
        if (const auto text = ranged->getText (normalisedDefault, 32).trim(); text.isNotEmpty() && ! text.containsOnly ("0123456789.-+eE"))
            shown << " (" << text << ")";

        lines.add (column (ranged->getParameterID(), 18) + column (ranged->getName (64), 26)
                   + column (number (range.start) + " ... " + number (range.end), 14) + shown);
    }

    return lines;
}
} // namespace vx::render
