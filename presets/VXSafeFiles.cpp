#include "presets/VXSafeFiles.h"

#include <cstring>
#include <limits>

namespace vx
{
juce::String SafeFiles::fileNameFor (const juce::String& name)
{
    juce::String result;
    result.preallocateBytes (name.getNumBytesAsUTF8());

    for (auto c : name)
    {
        if (c == '/' || c == '\\')
            result += '_';
        else if (c >= 0x20 && ! (c >= 0x7f && c <= 0x9f))
            result += juce::String::charToString (c);
    }

    if (result.isEmpty() || result == "." || result == "..")
        return {};

    if (result.startsWithChar ('.'))
        result = "_" + result.substring (1);

    return result;
}

juce::File SafeFiles::childFor (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    const auto fileName = fileNameFor (name);

    if (fileName.isEmpty() || folder == juce::File())
        return {};

    // Joined by hand: the framework reads a name starting with "~" as a path in the home folder.
    const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + fileName + extension);
    return child.getParentDirectory() == folder && child.getFileName() == fileName + extension ? child : juce::File();
}

juce::Array<juce::File> SafeFiles::listFiles (const juce::File& folder, const juce::String& extension)
{
    return folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*" + extension,
                                  juce::File::FollowSymlinks::noCycles);
}

juce::File SafeFiles::temporaryFileFor (const juce::File& target)
{
    const auto prefix = target.getParentDirectory().getFullPathName() + juce::File::getSeparatorString() + "."
                        + target.getFileName() + ".";
    juce::File file;

    do
    {
        file = juce::File (prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".tmp");
    } while (file.exists());

    return file;
}

bool SafeFiles::replaceWithData (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target, temporaryFileFor (target));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

bool SafeFiles::replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

namespace
{
/** The file opened for reading, or nullptr when it is missing, unreadable or larger than maxBytes. */
std::unique_ptr<juce::FileInputStream> openWithin (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return nullptr;

    auto in = std::make_unique<juce::FileInputStream> (file);
    return in->openedOk() ? std::move (in) : nullptr;
}
} // namespace

std::optional<juce::MemoryBlock> SafeFiles::readBytes (const juce::File& file, juce::int64 maxBytes)
{
    const auto stream = openWithin (file, maxBytes);

    if (stream == nullptr)
        return std::nullopt;

    auto& in = *stream;

    // Read in one go into a block of the file's size (and a byte more), then on to the end of the
    // file or one byte past the limit, in case the file changed since its size was taken.
    const auto expected = (size_t) juce::jlimit ((juce::int64) 0, maxBytes, in.getTotalLength());
    juce::MemoryBlock bytes (expected + 1);
    const auto numRead = in.read (bytes.getData(), (int) bytes.getSize());

    if (numRead < 0 || in.getStatus().failed())
        return std::nullopt;

    bytes.setSize ((size_t) numRead);

    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1 - (ssize_t) bytes.getSize());

    if (bytes.getSize() > (size_t) maxBytes || in.getStatus().failed())
        return std::nullopt;

    return bytes;
}

bool SafeFiles::isStrictUtf8 (const void* data, size_t numBytes) noexcept
{
    auto* p = static_cast<const unsigned char*> (data);
    auto* end = p + numBytes;

    while (p < end)
    {
        // Runs of plain ASCII without NUL, eight bytes at a time: nearly all of any preset.
        while (end - p >= 8)
        {
            juce::uint64 word;
            std::memcpy (&word, p, 8);
            constexpr juce::uint64 ones = 0x0101010101010101ull, highBits = 0x8080808080808080ull;

            if ((word & highBits) != 0 || ((word - ones) & ~word & highBits) != 0)
                break;

            p += 8;
        }

        if (p == end)
            break;

        const auto lead = *p;

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        int length = 0;
        juce::uint32 value = 0, minimum = 0;

        if (lead >= 0xc2 && lead <= 0xdf)       { length = 2; value = lead & 0x1fu; minimum = 0x80; }
        else if (lead >= 0xe0 && lead <= 0xef)  { length = 3; value = lead & 0x0fu; minimum = 0x800; }
        else if (lead >= 0xf0 && lead <= 0xf4)  { length = 4; value = lead & 0x07u; minimum = 0x10000; }
        else                                    return false;

        if (end - p < length)
            return false;

        for (int i = 1; i < length; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;

            value = (value << 6) | (p[i] & 0x3fu);
        }

        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;

        p += length;
    }

    return true;
}

std::optional<juce::String> SafeFiles::textFromUtf8 (const void* data, size_t numBytes)
{
    auto* bytes = static_cast<const char*> (data);

    if (numBytes >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (numBytes > (size_t) std::numeric_limits<int>::max() || ! isStrictUtf8 (bytes, numBytes))
        return std::nullopt;

    // Checked above, so the bytes are copied as they are instead of decoded to measure them first.
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + numBytes));
}

std::optional<juce::String> SafeFiles::readText (const juce::File& file, juce::int64 maxBytes)
{
    const auto stream = openWithin (file, maxBytes);

    if (stream == nullptr)
        return std::nullopt;

    auto& in = *stream;

    // Read straight into the string's own storage (a large preset is a megabyte or more, and every
    // copy of it counts), then checked there. A file that changed size since it was measured is
    // read the careful way.
    const auto expected = (int) juce::jlimit ((juce::int64) 0, maxBytes, in.getTotalLength());
    juce::String text;
    text.preallocateBytes ((size_t) expected + 1);
    auto* buffer = text.getCharPointer().getAddress();
    const auto numRead = in.read (buffer, expected + 1);

    if (numRead != expected || in.getStatus().failed())
    {
        const auto bytes = readBytes (file, maxBytes);
        return bytes.has_value() ? textFromUtf8 (bytes->getData(), bytes->getSize()) : std::nullopt;
    }

    buffer[numRead] = 0;
    const auto bomLength = numRead >= 3 && std::memcmp (buffer, "\xef\xbb\xbf", 3) == 0 ? 3 : 0;

    if (! isStrictUtf8 (buffer + bomLength, (size_t) (numRead - bomLength)))
        return std::nullopt;

    if (bomLength > 0)
        std::memmove (buffer, buffer + bomLength, (size_t) (numRead - bomLength + 1));

    return text;
}
} // namespace vx
