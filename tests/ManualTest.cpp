// The user manual: the page made from its Markdown source, and the page the build installs with
// the factory content.
#include "TestSupport.h"
#include "factory/VXManualPage.h"
#include "ui/shell/KeyShortcuts.h"

#include <gtest/gtest.h>

// Inline conversion handles bold, italic and code spans, and escapes HTML's special characters in
// every case. A backtick with no closing partner stays as literal text. Inside a code span, markup
// such as ** is left alone but escaping still applies.
TEST (ManualPage, MarkdownBecomesHtmlWithEverythingElseEscaped)
{
    const std::pair<const char*, const char*> inlines[] = {
        { "plain", "plain" },
        { "**Save** and *Save As*", "<strong>Save</strong> and <em>Save As</em>" },
        { "`--bars 4` or `x", "<code>--bars 4</code> or `x" },
        { "<script>alert(\"x\")</script> & co", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; co" },
        { "`<b>**not bold**</b>`", "<code>&lt;b&gt;**not bold**&lt;/b&gt;</code>" },
    };

    for (auto [markdown, html] : inlines)
        EXPECT_EQ (vx::tools::inlineHtml (markdown), juce::String (html)) << markdown;

    // Adjacent lines are joined with a space into one paragraph, and an item's indented
    // continuation line joins that list item. The title is escaped like the body.
    const auto page = vx::tools::manualPage ("# Title\n\nOne\nparagraph.\n\n## Part\n- first\n  continued\n- second\n\nAfter.\n", "T <1>");
    EXPECT_TRUE (page.contains ("<title>T &lt;1&gt;</title>"));
    EXPECT_TRUE (page.contains ("<h1>Title</h1>\n<p>One paragraph.</p>\n<h2>Part</h2>\n<ul>\n<li>first continued</li>\n<li>second</li>\n</ul>\n<p>After.</p>\n"))
        << page;
}

TEST (ManualPage, TheBuildInstallsTheManualBesideThePresets)
{
    // The build's factory folder: share/Vorlix 3, holding Presets/Init.vx3pre.
    const auto page = juce::File (VX3_INIT_PRESET).getParentDirectory().getParentDirectory().getChildFile ("Vorlix 3 Manual.html");
    // ASSERT rather than EXPECT, since without the file there is nothing to load.
    ASSERT_TRUE (page.existsAsFile()) << page.getFullPathName();

    const auto html = page.loadFileAsString();
    for (auto* part : { "<h1>Vorlix 3 Manual</h1>", "<h2>The modes</h2>", "<h2>Presets</h2>", "<h2>Clip slots</h2>",
                        "<h2>The hosted instrument</h2>", "<h2>The renderer</h2>" })
        EXPECT_TRUE (html.contains (part)) << part;
}

TEST (ManualPage, TheManualListsEveryKeyboardShortcut)
{
    const auto manual = juce::File (VX3_SOURCE_DIR).getChildFile ("docs/manual.md").loadFileAsString();
    ASSERT_TRUE (manual.contains ("## Keyboard shortcuts"));
    // The section runs from its heading up to the next "\n## " heading, so a shortcut documented
    // under another section does not count.
    const auto section = manual.fromFirstOccurrenceOf ("## Keyboard shortcuts", false, false).upToFirstOccurrenceOf ("\n## ", false, false);

    // Each shortcut must appear as its described key in bold, one space, then its description. The
    // failure message names the action that is missing.
    for (const auto& key : vx::KeyShortcuts::keys())
        EXPECT_TRUE (section.contains ("**" + vx::KeyShortcuts::describe (key.key) + "** " + key.what)) << key.action;
}
