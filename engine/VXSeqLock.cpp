/*
 * Reads the leading integer of a text field; the String overload hands its characters to the
 * pointer overload.
 */
#include "engine/VXSeqLock.h"

#include <limits>

namespace vx
{
int readLeadingInt (const juce::String& field) noexcept
{
    return readLeadingInt (field.getCharPointer());
}

int readLeadingInt (juce::CharPointer_UTF8 p) noexcept
{
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;
    while (p.isDigit())
    {
        value = value * 10 + (p.getAndAdvance() - '0');

        // Saturates as soon as the value passes the int maximum and skips the remaining digits, so
        // it never overflows; "-99999999999" gives -2147483647.
        if (value > std::numeric_limits<int>::max())
        {
            value = std::numeric_limits<int>::max();
            while (p.isDigit())
                ++p;
        }
    }

    return (int) (negative ? -value : value);
}
} // namespace vx
