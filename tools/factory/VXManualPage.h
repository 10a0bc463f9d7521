#pragma once

#include <juce_core/juce_core.h>

namespace vx::tools
{
/** Turns the manual's Markdown source into one HTML page. The source uses a small part of
    Markdown: headings ("#" to "###"), paragraphs, lists ("- "), **bold**, *emphasis* and `code`.
    Everything else is text: "<", ">", "&" and quotes are escaped, never passed through. */
juce::String manualPage (const juce::String& markdown, const juce::String& title);

/** The inline marks of one line as HTML, the text escaped. */
juce::String inlineHtml (const juce::String& text);
} // namespace vx::tools
