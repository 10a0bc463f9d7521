#include "presets/VXXmlText.h"

namespace vx
{
namespace
{
using Chars = juce::String::CharPointerType;

bool startsWith (Chars p, const char* prefix)
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

/** Moves p past the first occurrence of terminator; false when the text ends first. */
bool skipPast (Chars& p, const char* terminator)
{
    const auto length = (int) std::strlen (terminator);

    for (; ! p.isEmpty(); ++p)
    {
        if (startsWith (p, terminator))
        {
            p += length;
            return true;
        }
    }

    return false;
}

/** Moves p past the '>' that ends a tag, honouring quoted attribute values. Sets selfClosing when
    the tag ends with "/>". */
bool skipTag (Chars& p, bool& selfClosing)
{
    juce::juce_wchar quote = 0, previous = 0;

    for (; ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            selfClosing = previous == '/';
            ++p;
            return true;
        }

        previous = c;
    }

    return false;
}

/** Skips the declaration, processing instructions, comments and blank space before the outer
    element. Returns false on a DOCTYPE or when the text ends. */
bool skipProlog (Chars& p)
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();

        if (p.isEmpty())
            return false;

        if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "?>"))
                return false;
        }
        else if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return false;
        }
        else
        {
            return *p == '<' && ! startsWith (p, "<!");
        }
    }
}
} // namespace

bool XmlText::isSafeToParse (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return true; // unterminated: the parser refuses it
        }
        else if (startsWith (p, "<![CDATA["))
        {
            if (! skipPast (p, "]]>"))
                return true;
        }
        else if (startsWith (p, "<!"))
        {
            return false; // DOCTYPE, ENTITY and friends
        }
        else if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "?>"))
                return true;
        }
        else if (startsWith (p, "</"))
        {
            --depth;
            bool ignored = false;
            if (! skipTag (p, ignored))
                return true;
        }
        else
        {
            bool selfClosing = false;
            if (! skipTag (p, selfClosing))
                return depth < maxDepth;

            if (! selfClosing && ++depth > maxDepth)
                return false;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> XmlText::parse (const juce::String& text)
{
    if (text.isEmpty() || ! isSafeToParse (text))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> XmlText::parseOuterElement (const juce::String& text)
{
    auto p = text.getCharPointer();

    if (! skipProlog (p))
        return {};

    const auto start = p;
    bool selfClosing = false;

    if (! skipTag (p, selfClosing))
        return {};

    auto startTag = juce::String (start, p);

    if (! selfClosing)
        startTag = startTag.dropLastCharacters (1) + "/>";

    juce::XmlDocument document (startTag);
    return document.getDocumentElement();
}
} // namespace vx
