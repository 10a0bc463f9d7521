#include "presets/VXXmlText.h"
#include "presets/VXSafeFiles.h"

#include <cstring>

namespace vx
{
namespace
{
/** A cursor over UTF-8 bytes. Every character the scanner looks for is ASCII, and no byte of a
    multi-byte UTF-8 sequence is, so the text can be scanned byte by byte. */
struct Bytes
{
    const char* p;
    const char* end;

    bool atEnd() const noexcept { return p >= end; }

    bool startsWith (const char* prefix) const noexcept
    {
        const auto length = std::strlen (prefix);
        return (size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
    }

    /** Moves past the first occurrence of terminator; false when the text ends first. */
    bool skipPast (const char* terminator) noexcept
    {
        const auto length = std::strlen (terminator);

        while (auto* found = static_cast<const char*> (std::memchr (p, terminator[0], (size_t) (end - p))))
        {
            p = found;

            if (startsWith (terminator))
            {
                p += length;
                return true;
            }

            ++p;
        }

        p = end;
        return false;
    }

    void skipBlanks() noexcept
    {
        while (! atEnd() && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    }

    /** Moves past the '>' that ends a tag, honouring quoted attribute values. Sets selfClosing when
        the tag ends with "/>". */
    bool skipTag (bool& selfClosing) noexcept
    {
        char previous = 0;

        while (! atEnd())
        {
            const auto c = *p++;

            if (c == '"' || c == '\'')
            {
                const auto* close = static_cast<const char*> (std::memchr (p, c, (size_t) (end - p)));
                if (close == nullptr)
                    break;
                p = close + 1;
            }
            else if (c == '>')
            {
                selfClosing = previous == '/';
                return true;
            }

            previous = c;
        }

        p = end;
        return false;
    }

    /** Skips the declaration, processing instructions, comments and blank space before the outer
        element. Returns false on a DOCTYPE or when the text ends. */
    bool skipProlog() noexcept
    {
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        for (;;)
        {
            skipBlanks();

            if (atEnd())
                return false;

            if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else
            {
                return *p == '<' && ! startsWith ("<!");
            }
        }
    }
};

bool isNameCharacter (char c) noexcept
{
    return c != 0 && std::strchr (" \t\r\n=/>\"'<", c) == nullptr;
}

/** Attribute text with the five named entities and numeric references resolved; anything else is
    kept as it stands. */
juce::String decodeAttribute (const char* start, const char* end)
{
    if (std::memchr (start, '&', (size_t) (end - start)) == nullptr)
        return juce::String::fromUTF8 (start, (int) (end - start));

    juce::MemoryOutputStream out;

    for (auto* p = start; p < end;)
    {
        const auto* semicolon = *p == '&' ? static_cast<const char*> (std::memchr (p, ';', (size_t) juce::jmin<ptrdiff_t> (end - p, 12)))
                                          : nullptr;

        if (semicolon == nullptr)
        {
            out.writeByte (*p++);
            continue;
        }

        const juce::String entity (p + 1, (size_t) (semicolon - p - 1));
        juce::juce_wchar character = 0;

        if (entity == "amp")        character = '&';
        else if (entity == "lt")    character = '<';
        else if (entity == "gt")    character = '>';
        else if (entity == "quot")  character = '"';
        else if (entity == "apos")  character = '\'';
        else if (entity.startsWith ("#x") || entity.startsWith ("#X"))
            character = (juce::juce_wchar) entity.substring (2).getHexValue32();
        else if (entity.startsWith ("#"))
            character = (juce::juce_wchar) entity.substring (1).getIntValue();

        if (character > 0 && character <= 0x10ffff)
        {
            out << juce::String::charToString (character);
            p = semicolon + 1;
        }
        else
        {
            out.writeByte (*p++);
        }
    }

    return out.toUTF8();
}
} // namespace

bool XmlText::isSafeToParse (const char* utf8, size_t numBytes)
{
    // The scan must see every tag the framework's parser sees. It is strict where the two could
    // differ: no "<" inside a tag or a quoted value, closing tags end at their first ">",
    // processing instructions and declarations only before the outer element.
    Bytes text { utf8, utf8 + numBytes };
    int depth = 0;
    bool inProlog = true;

    while (auto* open = static_cast<const char*> (std::memchr (text.p, '<', (size_t) (text.end - text.p))))
    {
        text.p = open;

        if (text.startsWith ("<!--"))
        {
            if (! text.skipPast ("-->"))
                return false;
        }
        else if (text.startsWith ("<![CDATA["))
        {
            if (inProlog || ! text.skipPast ("]]>"))
                return false;
        }
        else if (text.startsWith ("<!"))
        {
            return false; // DOCTYPE, ENTITY and friends
        }
        else if (text.startsWith ("<?"))
        {
            if (! inProlog || ! text.skipPast ("?>"))
                return false;
        }
        else if (text.startsWith ("</"))
        {
            const auto* close = static_cast<const char*> (std::memchr (text.p + 1, '>', (size_t) (text.end - text.p - 1)));
            if (close == nullptr || std::memchr (text.p + 1, '<', (size_t) (close - text.p - 1)) != nullptr || --depth < 0)
                return false;

            text.p = close + 1;
        }
        else
        {
            inProlog = false;
            const auto* start = text.p;
            bool selfClosing = false;

            if (! text.skipTag (selfClosing) || std::memchr (start + 1, '<', (size_t) (text.p - start - 1)) != nullptr)
                return false;

            if (! selfClosing && ++depth > maxDepth)
                return false;
        }
    }

    return true;
}

bool XmlText::isSafeToParse (const juce::String& text)
{
    // The text's bytes end at its terminating null (the framework's own count walks them slower).
    const auto* utf8 = text.toRawUTF8();
    return isSafeToParse (utf8, std::strlen (utf8));
}

std::unique_ptr<juce::XmlElement> XmlText::parse (const juce::String& text)
{
    if (text.isEmpty() || ! isSafeToParse (text))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> XmlText::parseOuterElement (const char* utf8, size_t numBytes,
                                                              const juce::StringArray& wanted)
{
    Bytes text { utf8, utf8 + numBytes };

    if (! text.skipProlog())
        return {};

    // Everything read below lies inside the start tag; it must be complete and valid UTF-8.
    {
        auto tagEnd = text;
        bool selfClosing = false;

        if (! tagEnd.skipTag (selfClosing) || ! SafeFiles::isStrictUtf8 (text.p, (size_t) (tagEnd.p - text.p)))
            return {};

        text.end = tagEnd.p;
    }

    ++text.p;
    const auto* nameStart = text.p;

    while (! text.atEnd() && isNameCharacter (*text.p))
        ++text.p;

    const juce::String tagName (juce::CharPointer_UTF8 (nameStart), juce::CharPointer_UTF8 (text.p));

    if (! juce::XmlElement::isValidXmlName (tagName))
        return {};

    auto element = std::make_unique<juce::XmlElement> (tagName);

    for (;;)
    {
        text.skipBlanks();

        if (text.atEnd())
            return {};

        if (*text.p == '>' || text.startsWith ("/>"))
            return element;

        const auto* attributeStart = text.p;

        while (! text.atEnd() && isNameCharacter (*text.p))
            ++text.p;

        const juce::String name (juce::CharPointer_UTF8 (attributeStart), juce::CharPointer_UTF8 (text.p));
        text.skipBlanks();

        if (name.isEmpty() || text.atEnd() || *text.p != '=')
            return {};

        ++text.p;
        text.skipBlanks();

        if (text.atEnd() || (*text.p != '"' && *text.p != '\''))
            return {};

        const auto quote = *text.p++;
        const auto* close = static_cast<const char*> (std::memchr (text.p, quote, (size_t) (text.end - text.p)));

        if (close == nullptr)
            return {};

        if ((wanted.isEmpty() || wanted.contains (name)) && juce::XmlElement::isValidXmlName (name)
            && ! element->hasAttribute (name))
            element->setAttribute (juce::Identifier (name), decodeAttribute (text.p, close));

        text.p = close + 1;
    }
}
} // namespace vx
