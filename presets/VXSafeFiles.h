#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vx
{
/** File names made from what a user typed (or a downloaded file carried), and writes that never
    leave a half-written file behind. */
struct SafeFiles
{
    /** The name as a file name: "/" and "\" become "_", control characters (C0, DEL and C1) are
        dropped, and a leading "." becomes "_" (listings skip hidden files). Returns an empty string
        for a name that is empty, "." or ".." afterwards. */
    static juce::String fileNameFor (const juce::String& name);

    /** folder / (fileNameFor (name) + extension), or an invalid File when the name is refused or
        the result would not be a direct child of folder. */
    static juce::File childFor (const juce::File& folder, const juce::String& name, const juce::String& extension);

    /** Files below folder, at any depth, whose names end with extension, without hidden files
        and folders (which is where a write in progress, or one a crash cut short, lives). */
    static juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& extension);

    /** The hidden file beside target that a write goes through before it is renamed over target.
        Its name never ends with target's extension, so no listing picks it up. */
    static juce::File temporaryFileFor (const juce::File& target);

    /** Writes the bytes to a temporary file beside target and renames it over target, creating
        missing parent folders. On any failure target is left as it was and false is returned. */
    static bool replaceWithData (const juce::File& target, const void* data, size_t size);
    static bool replaceWithText (const juce::File& target, const juce::String& text);

    /** The file's bytes, or nothing when it cannot be read or is larger than maxBytes. */
    static std::optional<juce::MemoryBlock> readBytes (const juce::File& file, juce::int64 maxBytes);

    /** True when the bytes are well-formed UTF-8 without NUL characters: no overlong forms,
        surrogates, values past U+10FFFF or truncated sequences. The framework's decoding trusts a
        lead byte's length and decodes overlong forms, so anything else is refused before it. */
    static bool isStrictUtf8 (const void* data, size_t numBytes) noexcept;

    /** The text of UTF-8 bytes (a leading byte-order mark skipped), or nothing when they are not
        strict UTF-8. */
    static std::optional<juce::String> textFromUtf8 (const void* data, size_t numBytes);

    /** The file's text (strict UTF-8), or nothing when it cannot be read, is larger than maxBytes
        or is not strict UTF-8. */
    static std::optional<juce::String> readText (const juce::File& file, juce::int64 maxBytes);
};
} // namespace vx
