/*
 * Turns a small Markdown subset into one standalone HTML page. Each line becomes a heading of
 * level one to three, a bullet-list item (with indented continuation lines), or part of a
 * paragraph whose lines are joined with spaces. The text of each of these passes through
 * inlineHtml, which splits on backticks for code spans, escapes HTML characters and then pairs **
 * and * into strong and em. manualPage wraps the result in a page with an escaped title and a
 * fixed style sheet.
 */
#include "VXManualPage.h"

namespace vx::tools
{
namespace
{
// & is replaced first so the ampersands of the later entities are not escaped again, e.g. "a<b" →
// "a&lt;b".
juce::String escaped (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;");
}

/** Replaces pairs of marker around text by the element; an unpaired marker stays as text. */
juce::String pairUp (const juce::String& html, const juce::String& marker, const juce::String& element)
{
    // With marker "*", "a *b* c *d" gives "a <em>b</em> c *d".
    juce::String result;
    auto rest = html;

    for (;;)
    {
        const auto open = rest.indexOf (marker);
        const auto close = open < 0 ? -1 : rest.indexOf (open + marker.length(), marker);

        if (close < 0)
            return result + rest;

        result << rest.substring (0, open) << "<" << element << ">" << rest.substring (open + marker.length(), close)
               << "</" << element << ">";
        rest = rest.substring (close + marker.length());
    }
}

const char* const style = "body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;line-height:1.5;"
                          "color:#222}h1,h2,h3{line-height:1.2}code{background:#eee;padding:0 .2em}";
} // namespace

juce::String inlineHtml (const juce::String& text)
{
    // Code first, so marks inside it stay as they are.
    juce::String result;
    // Parts at odd indices lie between backticks, e.g. "x `y` z" gives "x ", "y" and " z", with
    // the middle part in code.
    const auto parts = juce::StringArray::fromTokens (text, "`", {});

    const auto n = parts.size();

    for (int i = 0; i < n; ++i)
    {
        const auto part = escaped (parts[i]);
        const bool afterBacktick = i % 2 == 1;
        // An even part count means the last backtick had no partner, e.g. "a `b" → "a ", "b"; that
        // part gets its backtick back and is treated as ordinary text.
        const bool lastBacktickUnpaired = n % 2 == 0 && i == n - 1;

        if (afterBacktick && ! lastBacktickUnpaired)
        {
            result << "<code>" << part << "</code>";
            continue;
        }

        if (afterBacktick)
            result << "`";
        // ** is paired before * so bold markers are not read as empty em pairs.
        result << pairUp (pairUp (part, "**", "strong"), "*", "em");
    }

    return result;
}

juce::String manualPage (const juce::String& markdown, const juce::String& title)
{
    juce::String body;
    juce::StringArray paragraph;
    bool inList = false;

    const auto endParagraph = [&]
    {
        if (! paragraph.isEmpty())
            body << "<p>" << inlineHtml (paragraph.joinIntoString (" ")) << "</p>\n";
        paragraph.clear();
    };

    const auto endList = [&]
    {
        if (inList)
            body << "</ul>\n";
        inList = false;
    };

    for (const auto& rawLine : juce::StringArray::fromLines (markdown))
    {
        const auto line = rawLine.trimEnd();
        int level = 0;
        // At most three # count, so "#### x" leaves "# x" after level 3, and without the space it
        // becomes paragraph text.
        while (level < line.length() && level < 3 && line[level] == '#')
            ++level;

        if (level > 0 && line.substring (level).startsWithChar (' '))
        {
            endParagraph();
            endList();
            const auto tag = "h" + juce::String (level);
            body << "<" << tag << ">" << inlineHtml (line.substring (level + 1).trim()) << "</" << tag << ">\n";
        }
        else if (line.startsWith ("- "))
        {
            endParagraph();
            if (! inList)
                body << "<ul>\n";
            inList = true;
            // The closing "</li>\n" is 6 characters, which an indented continuation line drops in
            // order to extend this item.
            body << "<li>" << inlineHtml (line.substring (2).trim()) << "</li>\n";
        }
        else if (line.trim().isEmpty())
        {
            endParagraph();
            endList();
        }
        else if (inList && rawLine.startsWith ("  "))
        {
            // A list item continued on the next line.
            body = body.dropLastCharacters (6) + " " + inlineHtml (line.trim()) + "</li>\n";
        }
        else
        {
            // Any other text line ends an open list, even without a blank line, and joins the
            // current paragraph.
            endList();
            paragraph.add (line.trim());
        }
    }

    // Flushes whatever paragraph or list the last line left open.
    endParagraph();
    endList();

    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped (title)
           + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}
} // namespace vx::tools
