#include "presets/VXSafeFiles.h"

#include <cstring>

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
        else if (c >= 0x20 && c != 0x7f)
            result += juce::String::charToString (c);
    }

    if (result.isEmpty() || result == "." || result == "..")
        return {};

    return result;
}

juce::File SafeFiles::childFor (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    const auto fileName = fileNameFor (name);

    if (fileName.isEmpty() || folder == juce::File())
        return {};

    const auto child = folder.getChildFile (fileName + extension);
    return child.getParentDirectory() == folder ? child : juce::File();
}

bool SafeFiles::replaceWithData (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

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

std::optional<juce::MemoryBlock> SafeFiles::readBytes (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    juce::MemoryBlock bytes;

    // Read at most one byte past the limit, in case the file grew since its size was taken.
    if (in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1) > (size_t) maxBytes || in.getStatus().failed())
        return std::nullopt;

    return bytes;
}

std::optional<juce::String> SafeFiles::readText (const juce::File& file, juce::int64 maxBytes)
{
    auto bytes = readBytes (file, maxBytes);

    if (! bytes.has_value())
        return std::nullopt;

    // The framework's UTF-8 decoding trusts a lead byte's length; zeros after the end keep a
    // truncated sequence in a broken file from reading past the buffer.
    const auto textSize = bytes->getSize();
    bytes->append ("\0\0\0\0", 4);

    auto* data = static_cast<const char*> (bytes->getData());
    auto size = textSize;

    if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
    {
        data += 3;
        size -= 3;
    }

    return juce::String::fromUTF8 (data, (int) size);
}
} // namespace vx
