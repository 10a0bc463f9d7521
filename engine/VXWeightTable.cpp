/*
 * Reads a JSON list of weights into byte values. The text's bracket nesting is checked before JUCE
 * parses it. Each element, whether a number or a numeric string, is then truncated and wrapped
 * into 0 ... 255.
 */
#include "engine/VXWeightTable.h"

#include <cmath>

namespace vx
{
namespace
{
/** Truncates toward zero and keeps the low 8 bits, as an 8-bit cache does; non-numbers give 0. */
int toWeightByte (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    // Example: 300.7 truncates to 300 and wraps to 44. For -1.5, truncation gives -1, fmod keeps
    // -1, and adding 256 gives 255. fmod also keeps huge values in range for the int cast.
    const auto whole = std::fmod (std::trunc (value), 256.0);
    return ((int) whole + 256) % 256;
}

} // namespace

bool isShallowJson (const juce::String& text, int maxDepth)
{
    int depth = 0;

    // Brackets are counted anywhere, including inside JSON strings. A closing bracket with no
    // opener rejects the text.
    for (auto c : text)
    {
        if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && --depth < 0)
        {
            return false;
        }
    }

    return true;
}

std::vector<int> parseWeightList (const juce::String& json, int maxEntries)
{
    std::vector<int> result;

    // Too deep a nesting, a failed parse or a value that is not an array all give an empty list.
    if (! isShallowJson (json, 4))
        return result;

    const auto parsed = juce::JSON::parse (json);

    if (const auto* array = parsed.getArray())
    {
        // A maxEntries of zero or below reserves nothing and reads no element.
        const int count = juce::jmin (array->size(), maxEntries);
        result.reserve ((size_t) juce::jmax (0, count));

        for (int i = 0; i < count; ++i)
        {
            const auto& element = array->getReference (i);
            // A string is read by its leading number; any other element goes through var's
            // conversion to double.
            result.push_back (element.isString() ? toWeightByte (element.toString().getDoubleValue())
                                                 : toWeightByte ((double) element));
        }
    }

    return result;
}
} // namespace vx
