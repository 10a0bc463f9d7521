#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The block of bytes a host stores for the plug-in: "VC2!", the length n of the XML text as an
    unsigned little-endian 32-bit number, n bytes of UTF-8 XML on one line without a declaration,
    and a terminating 0. */
struct StateChunk
{
    static void write (const juce::XmlElement& xml, juce::MemoryBlock& destination);

    /** Parses a chunk. Returns nullptr when it is shorter than 9 bytes, the magic is wrong, n is 0 or
        has its top bit set, or the text is not XML. A length that runs past the data reads what is
        there. */
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
};
} // namespace vx
