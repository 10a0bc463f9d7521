#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vx
{
/** File names made from what a user typed (or a downloaded file carried), and writes that never
    leave a half-written file behind. */
struct SafeFiles
{
    /** The name as a file name: "/" and "\" become "_", control characters are dropped. Returns an
        empty string for a name that is empty, "." or ".." afterwards. */
    static juce::String fileNameFor (const juce::String& name);

    /** folder / (fileNameFor (name) + extension), or an invalid File when the name is refused or
        the result would not be a direct child of folder. */
    static juce::File childFor (const juce::File& folder, const juce::String& name, const juce::String& extension);

    /** Writes the bytes to a temporary file beside target and renames it over target, creating
        missing parent folders. On any failure target is left as it was and false is returned. */
    static bool replaceWithData (const juce::File& target, const void* data, size_t size);
    static bool replaceWithText (const juce::File& target, const juce::String& text);

    /** The file's bytes, or nothing when it cannot be read or is larger than maxBytes. */
    static std::optional<juce::MemoryBlock> readBytes (const juce::File& file, juce::int64 maxBytes);

    /** The file's text (UTF-8), or nothing when it cannot be read or is larger than maxBytes. */
    static std::optional<juce::String> readText (const juce::File& file, juce::int64 maxBytes);
};
} // namespace vx
