/*
 * Writes and reads the host's state chunk: a four-byte tag, a little-endian length, single-line
 * UTF-8 XML and a terminating 0. Reading checks the tag and the length, then stops at the first 0
 * found within the data.
 */
#include "core/VXStateChunk.h"
#include "presets/VXSafeFiles.h"
#include "presets/VXXmlText.h"

namespace vx
{
namespace
{
constexpr char magic[4] = { 'V', 'C', '2', '!' };
}

void StateChunk::write (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto numBytes = text.getNumBytesAsUTF8();

    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.write (magic, sizeof (magic));
    // OutputStream::writeInt writes little-endian. For a text of 4 bytes the chunk is 13 bytes: 4
    // for the tag, 4 for the length, 4 for the text and 1 for the zero.
    out.writeInt ((int) numBytes);
    out.write (text.toRawUTF8(), numBytes);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> StateChunk::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, magic, sizeof (magic)) != 0)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length == 0 || (length & 0x80000000u) != 0)
        return nullptr;

    // Clamped to the bytes after the 8-byte header. A length of 1000 in a 13-byte chunk leaves 5,
    // and the zero then cuts that to 4.
    auto available = (size_t) juce::jmin ((juce::int64) length, (juce::int64) sizeInBytes - 8);

    // The text ends at the chunk's terminating 0, which a length running past the data includes.
    if (const auto* zero = std::memchr (bytes + 8, 0, available))
        available = (size_t) (static_cast<const char*> (zero) - (bytes + 8));

    const auto text = SafeFiles::textFromUtf8 (bytes + 8, available);
    // Text that textFromUtf8 rejects, or XML that does not parse, gives nullptr.
    return text.has_value() ? XmlText::parse (*text) : nullptr;
}
} // namespace vx
