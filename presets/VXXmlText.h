#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Parsing XML that came from outside (preset, settings and state files) without trusting it.

    The text is parsed from memory, so the parser has no file to resolve external entities from, and
    a document type is refused outright. The framework's parser recurses once per nesting level, so
    text nested deeper than maxDepth is refused before it gets there. */
struct XmlText
{
    static constexpr int maxDepth = 32;

    /** Returns nullptr for text that is not well-formed XML, carries a DOCTYPE or nests too deep. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** True when the UTF-8 text has no DOCTYPE and nests no deeper than maxDepth. It is strict
        where the framework's parser is lenient (a "<" inside a tag, an unbalanced closing tag), so
        that it never counts fewer levels than the parser would nest. */
    static bool isSafeToParse (const char* utf8, size_t numBytes);
    static bool isSafeToParse (const juce::String& text);

    /** The outer element's start tag only, as an element without children holding the attributes
        named in wanted (all of them when wanted is empty): what a listing needs, without parsing
        the rest of the document. nullptr when the text does not open with a complete start tag
        (after the declaration, comments and blank space) or carries a DOCTYPE. */
    static std::unique_ptr<juce::XmlElement> parseOuterElement (const char* utf8, size_t numBytes,
                                                                const juce::StringArray& wanted = {});
};
} // namespace vx
