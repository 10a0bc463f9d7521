/*
 * Tests vx::PresetFormat's upgrade of legacy state, its version comparison and its conversion of
 * parsed XML into a parameter state, then its writing and reading of real files, and the strict
 * UTF-8 checks and whole-file reading of vx::SafeFiles. The helpers build a PluginTree with a
 * version and a single PARAM whose id is "key", so the upgrade tests read back only that child's
 * value. PresetFileTest empties a "format" folder under the test root before each test, so every
 * file test starts with no files and can count what a write leaves behind. Most tests loop over a
 * table of cases and tag each failure with that case's inputs.
 */
#include "TestSupport.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXSafeFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using vx::PresetFormat;

namespace
{
// An empty version leaves the property out entirely rather than setting it to an empty string. The
// key value stays a string, so inputs such as "3.6" or "nan" reach upgrade exactly as written.
juce::ValueTree stateWithKey (const juce::String& version, const juce::String& keyValue)
{
    juce::ValueTree state ("PluginTree");
    if (version.isNotEmpty())
        state.setProperty ("version", version, nullptr);

    juce::ValueTree key ("PARAM");
    key.setProperty ("id", "key", nullptr);
    key.setProperty ("value", keyValue, nullptr);
    state.appendChild (key, nullptr);
    return state;
}

// Reads the key child's value back as text, so a value that upgrade leaves alone compares equal to
// its input string exactly.
juce::String keyAfterUpgrade (const juce::ValueTree& state)
{
    return PresetFormat::upgrade (state).getChildWithProperty ("id", "key")["value"].toString();
}

class PresetFileTest : public ::testing::Test
{
protected:
    juce::File folder = vx::test::testRoot().getChildFile ("format");
    // Deleting and then recreating the folder keeps files from an earlier test or run out of the
    // file counts that the tests check.
    void SetUp() override { folder.deleteRecursively(); folder.createDirectory(); }
};
} // namespace

// Only versions older than 3.0.4 translate the key. The current version, later versions, missing
// ones, unparsable ones and a first part too large for an int all leave the value as it was.
// Values with no translation, negatives and "nan" come back as the same text.
TEST (PresetUpgrade, TranslatesLegacySongKeysOnlyBeforeVersion304)
{
    struct Case
    {
        const char* version;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        { "3.0.0", "4", "3" },    // D Major
        { "3.0.0", "3", "18" },   // C# Minor
        { "3.0.0", "24", "2" },   // Db Major
        { "3.0.0", "0", "0" },
        { "3.0.0", "3.6", "3" },  // rounded first: 4 is D Major
        { "3.0.0", "34", "34" },  // no key has that code
        { "3.0.0", "-1", "-1" },
        { "3.0.0", "nan", "nan" },
        { "2.9.9", "4", "3" },
        { "3.0.4", "4", "4" },
        { "3.0.10", "4", "4" },
        { "", "4", "4" },         // no version: "nover"
        { "a.b.c", "4", "4" },
        { "99999999999.0.0", "4", "4" },
        { "3.1", "4", "4" },
    };

    // The failure message names both the version and the key, because a single test runs every
    // row.
    for (const auto& c : cases)
        EXPECT_EQ (keyAfterUpgrade (stateWithKey (c.version, c.key)), c.expected) << c.version << " " << c.key;
}

// upgrade logs a need to upgrade for 3.0.4 and for a missing version, naming 3.0.5 as the target,
// but logs nothing for 3.0.5 itself. In every case it returns the tree with its version property
// unchanged.
TEST (PresetUpgrade, LogsEveryVersionButTheCurrentOneAndLeavesTheVersionAlone)
{
    {
        // Each block has its own ScopedLogCapture, so lines logged by one upgrade cannot satisfy
        // another block's check.
        vx::test::ScopedLogCapture log;
        PresetFormat::upgrade (stateWithKey ("3.0.5", "4"));
        EXPECT_TRUE (log.getLines().isEmpty());
    }
    {
        vx::test::ScopedLogCapture log;
        const auto upgraded = PresetFormat::upgrade (stateWithKey ("3.0.4", "4"));
        EXPECT_TRUE (log.contains ("Need to upgrade preset from 3.0.4 to 3.0.5"));
        EXPECT_EQ (upgraded["version"].toString(), "3.0.4");
    }
    {
        vx::test::ScopedLogCapture log;
        PresetFormat::upgrade (stateWithKey ({}, "4"));
        EXPECT_TRUE (log.contains ("Need to upgrade preset from nover to 3.0.5"));
    }
}

// The returned tree is compared with the input, so upgrade must neither add a key child nor touch
// the version when no key parameter exists.
TEST (PresetUpgrade, AStateWithoutAKeyParameterIsLeftAlone)
{
    juce::ValueTree state ("PluginTree");
    state.setProperty ("version", "3.0.0", nullptr);
    EXPECT_TRUE (PresetFormat::upgrade (state).isEquivalentTo (state));
}

// isOlder(a, b) compares the dotted parts as numbers. So "3.0.10" is not older than "3.0.4"
// because 10 > 4, and "003.000.003" is older because leading zeros count for nothing. Unparsable
// text, "3.1" against three parts in either order, a trailing dot, a negative part or a huge first
// part on the left all give false. A huge part on the right still makes 3.0.4 older.
TEST (PresetUpgrade, VersionOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool older;
    };
    const Case cases[] = {
        { "3.0.3", "3.0.4", true },   { "2.9.9", "3.0.4", true },    { "3.0.10", "3.0.4", false },
        { "3.0.4", "3.0.4", false },  { "3.1", "3.0.4", false },     { "3.0.4", "3.1", false },
        { "nover", "3.0.4", false },  { "a.b.c", "3.0.4", false },   { "3.0.", "3.0.4", false },
        { "99999999999.0.0", "3.0.4", false }, { "3.0.4", "99999999999999999999999.0.0", true },
        { "003.000.003", "3.0.4", true }, { "-1.0.0", "3.0.4", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetFormat::isOlder (c.a, c.b), c.older) << c.a << " < " << c.b;
}

// toState replaces a PARAM value that is not a finite number with the parameter's default in real
// units. That covers nan, inf, plain text, and 1e999, which overflows a double. A negative number
// and a number padded with spaces are kept as their original text. An id that names no parameter
// has no default, so its non-numeric value is removed rather than replaced.
TEST (PresetState, ParameterValuesThatAreNotNumbersGiveWayToTheDefault)
{
    vx::test::DefaultsProcessorFixture fixture;
    const auto& parameters = fixture.processor.getParameterState();
    auto xml = juce::parseXML (R"(<PluginTree version="3.0.5">
        <PARAM id="n.c" value="nan"/><PARAM id="swingamount" value="inf"/><PARAM id="thru" value="abc"/>
        <PARAM id="l.q" value="1e999"/><PARAM id="synthgain" value="-10.5"/><PARAM id="looplength" value=" 7 "/>
        <PARAM id="unknown" value="nan"/></PluginTree>)");
    ASSERT_NE (xml, nullptr);
    const auto state = PresetFormat::toState (*xml, parameters);

    // The values are compared as doubles, because the default is stored as a number while the
    // input was text.
    for (auto* id : { "n.c", "swingamount", "thru", "l.q" })
    {
        const auto* parameter = parameters.getParameter (id);
        EXPECT_EQ ((double) state.getChildWithProperty ("id", id)["value"],
                   (double) parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
    }

    EXPECT_EQ (state.getChildWithProperty ("id", "synthgain")["value"].toString(), "-10.5");
    EXPECT_EQ (state.getChildWithProperty ("id", "looplength")["value"].toString(), " 7 ");
    EXPECT_FALSE (state.getChildWithProperty ("id", "unknown").hasProperty ("value")) << "not a parameter: no default";
}

// Only the first PARAM for an id stays, in its original place. Later PARAM duplicates are removed,
// but a child of another type carrying the same id is kept. Because the n.c duplicates at input
// positions 2 and 4 are gone, child 2 of the result is n.d.
TEST (PresetState, ARepeatedParameterCountsOnceWithItsFirstValue)
{
    vx::test::DefaultsProcessorFixture fixture;
    auto xml = juce::parseXML (R"(<PluginTree version="3.0.5"><PARAM id="n.c" value="1"/><OTHER id="n.c"/>
        <PARAM id="n.c" value="2"/><PARAM id="n.d" value="3"/><PARAM id="n.c" value="4"/></PluginTree>)");
    const auto state = vx::PresetFormat::toState (*xml, fixture.processor.getParameterState());

    EXPECT_EQ (state.getChild (0)["value"].toString(), "1");
    EXPECT_TRUE (state.getChild (1).hasType ("OTHER"));
    EXPECT_EQ (state.getChild (2)["id"].toString(), "n.d");

    // Only PARAM children with id n.c are counted, so the OTHER child with that id does not add to
    // the total.
    int count = 0;
    for (const auto& child : state)
        count += child.hasType ("PARAM") && child["id"] == juce::var ("n.c") ? 1 : 0;
    EXPECT_EQ (count, 1);
}

// Every parameter has a valued PARAM child once a state is read, so a state that lacks some (an
// older version's preset) writes the values it plays with, not whatever a later default will be.
TEST (PresetState, EveryParameterGetsAValuedChildAtItsDefault)
{
    vx::test::DefaultsProcessorFixture fixture;
    const auto& parameters = fixture.processor.getParameterState();
    // The input has one valued PARAM and one PARAM without a value. toState must end with exactly
    // one child per parameter, adding the missing ones and giving the empty one its default.
    auto xml = juce::parseXML (R"(<PluginTree version="3.0.0"><PARAM id="n.c" value="127"/><PARAM id="thru"/></PluginTree>)");
    const auto state = PresetFormat::toState (*xml, parameters);

    EXPECT_EQ (state.getNumChildren(), fixture.processor.getParameters().size());
    for (auto* p : fixture.processor.getParameters())
    {
        // The cast relies on every parameter being ranged, which paramID and convertFrom0to1
        // require.
        const auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*p);
        const auto child = state.getChildWithProperty ("id", parameter.paramID);
        EXPECT_TRUE (child.hasProperty ("value")) << parameter.paramID;
        // n.c is skipped here because its value from the file, 127, must survive instead of the
        // default; that is checked below.
        if (child.hasProperty ("value") && parameter.paramID != "n.c")
        {
            EXPECT_EQ ((double) child["value"], (double) parameter.convertFrom0to1 (parameter.getDefaultValue()))
                << parameter.paramID;
        }
    }
    EXPECT_EQ (state.getChildWithProperty ("id", "n.c")["value"].toString(), "127");
}

// write sets presetname, author and description from its arguments and sets version to 3.0.5. The
// text must start with an XML declaration and a blank line, contain no DOCTYPE, indent children by
// two spaces and end every line with CRLF.
TEST_F (PresetFileTest, IsWrittenAsUtf8XmlWithCrLfLinesAndTheFourDescriptiveAttributes)
{
    juce::ValueTree state ("PluginTree");
    // presetname is set first so that, after write replaces its value, the test can check its
    // position among the root's attributes.
    state.setProperty ("presetname", "old name", nullptr);
    state.setProperty ("midiClip", "NOn:60:100:0|NOff:60:10", nullptr);
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "looplength", nullptr).setProperty ("value", 8.0, nullptr);
    state.appendChild (param, nullptr);

    const auto file = folder.getChildFile ("A.vx3pre");
    ASSERT_TRUE (PresetFormat::write (state, file, "New", "Someone", "Text"));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PluginTree ")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("DOCTYPE"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"looplength\" value=\"8"));
    // After every CRLF is removed, no LF may remain, which proves no line ends with a bare LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = PresetFormat::read (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "New");
    EXPECT_EQ (xml->getAttributeName (0), "presetname") << "an existing attribute keeps its place";
    EXPECT_EQ (xml->getStringAttribute ("author"), "Someone");
    EXPECT_EQ (xml->getStringAttribute ("description"), "Text");
    EXPECT_EQ (xml->getStringAttribute ("version"), "3.0.5");
    EXPECT_EQ (xml->getNumChildElements(), 1);
}

// Ampersands, quotes, angle brackets, an apostrophe, CR, LF, a tab and the trailing bytes must all
// survive escaping. This holds both for an ordinary state attribute and for the three attributes
// that write sets. readHeader keeps the descriptive attributes but not chord.0.
TEST_F (PresetFileTest, AwkwardTextComesBackUnchanged)
{
    const juce::String awkward = "Tom & \"Jerry\" <'s>\r\nsecond line\n\ttabbed \xc3\xa9";
    juce::ValueTree state ("PluginTree");
    state.setProperty ("chord.0", awkward, nullptr);

    const auto file = folder.getChildFile ("B.vx3pre");
    ASSERT_TRUE (PresetFormat::write (state, file, awkward, awkward, awkward));
    const auto xml = PresetFormat::read (file);
    ASSERT_NE (xml, nullptr);

    for (auto* attribute : { "chord.0", "presetname", "author", "description" })
        EXPECT_EQ (xml->getStringAttribute (attribute), awkward) << attribute;

    const auto header = PresetFormat::readHeader (file);
    ASSERT_NE (header, nullptr);
    for (auto* attribute : { "presetname", "author", "description" })
        EXPECT_EQ (header->getStringAttribute (attribute), awkward) << "listed: " << attribute;
    EXPECT_FALSE (header->hasAttribute ("chord.0")) << "a listing keeps only what it shows";
}

// Two writes under one name must leave a single file holding the second write's content.
TEST_F (PresetFileTest, SavingTwiceUnderOneNameLeavesOneFileWithTheSecondContent)
{
    const auto file = folder.getChildFile ("Twice.vx3pre");
    juce::ValueTree state ("PluginTree");
    state.setProperty ("midiClip", "first", nullptr);
    ASSERT_TRUE (PresetFormat::write (state, file, "Twice", "", ""));
    state.setProperty ("midiClip", "second", nullptr);
    ASSERT_TRUE (PresetFormat::write (state, file, "Twice", "", ""));

    // The first count skips hidden files and the second includes them. Both being 1 rules out a
    // leftover hidden temporary file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";
    EXPECT_EQ (PresetFormat::read (file)->getStringAttribute ("midiClip"), "second");
}

TEST_F (PresetFileTest, AWriteThatFailsReportsItAndLeavesTheOldFileWhole)
{
    const auto file = folder.getChildFile ("Kept.vx3pre");
    juce::ValueTree state ("PluginTree");
    state.setProperty ("midiClip", "small", nullptr);
    ASSERT_TRUE (PresetFormat::write (state, file, "Kept", "", ""));
    const auto before = file.loadFileAsString();

    // A file-size limit makes the write fail part-way, whoever runs the test (root included).
    state.setProperty ("midiClip", juce::String::repeatedString ("NOn:60:100:0|", 20000), nullptr);
    // The clip is 13 characters repeated 20000 times, which is 260000 bytes and far above the 64
    // KiB soft limit set below, so the write fails partway through.
    rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored while the limit holds, because its default action ends the process. Going
    // over the limit then makes the write call return an error instead.
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    const bool written = PresetFormat::write (state, file, "Kept", "", "");

    // The limit and the handler are restored before any check, so later tests in this process
    // write without the limit.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    // The earlier file's text must be unchanged, so the failed write has not touched the target.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";
}

// read accepts only a complete, well-formed document whose root is PluginTree and which has no
// DOCTYPE. readHeader is satisfied by a complete PluginTree start tag, so a document cut after
// that tag is listed but cannot be read.
TEST_F (PresetFileTest, OnlyPluginTreeDocumentsAreRead)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool isPreset;
        bool isListed;   // listing reads the outer start tag only
    };
    const Case cases[] = {
        { "plain", "<PluginTree presetname=\"x\"/>", true, true },
        { "declared", "<?xml version=\"1.0\"?>\n<!-- c -->\n<PluginTree presetname=\"x\"></PluginTree>", true, true },
        { "empty", "", false, false },
        { "text", "just some words", false, false },
        { "other root", "<Other presetname=\"x\"/>", false, false },
        { "truncated", "<PluginTree presetname=\"x\"><PARAM id=\"a\" value=\"1\"/>", false, true },
        { "cut in the start tag", "<PluginTree presetname=\"x", false, false },
        { "doctype", "<!DOCTYPE PluginTree [<!ENTITY e SYSTEM \"/etc/passwd\">]><PluginTree presetname=\"&e;\"/>", false, false },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".vx3pre");
        // Each case writes its own file named after the case, so one case's text cannot be read as
        // another's.
        file.replaceWithText (c.text);
        EXPECT_EQ (PresetFormat::read (file) != nullptr, c.isPreset) << c.name;
        EXPECT_EQ (PresetFormat::readHeader (file) != nullptr, c.isListed) << c.name;
    }
}

// readHeader returns the root's attributes with their escaping undone, including plugin with its
// '>' and a description with quotes, and it drops every child element.
TEST_F (PresetFileTest, TheHeaderHoldsTheRootAttributesWithoutChildren)
{
    const auto file = folder.getChildFile ("H.vx3pre");
    juce::ValueTree state ("PluginTree");
    state.setProperty ("plugin", "Synth > 1", nullptr);
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "thru", nullptr).setProperty ("value", 1.0, nullptr);
    state.appendChild (param, nullptr);
    ASSERT_TRUE (PresetFormat::write (state, file, "Head", "Me", "About \"it\""));

    const auto header = PresetFormat::readHeader (file);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->getStringAttribute ("plugin"), "Synth > 1");
    EXPECT_EQ (header->getStringAttribute ("presetname"), "Head");
    EXPECT_EQ (header->getStringAttribute ("description"), "About \"it\"");
    EXPECT_EQ (header->getNumChildElements(), 0);
}

// Plain ASCII is checked eight bytes at a time: whatever breaks a run must be found at any offset.
TEST (StrictUtf8, FindsWhatBreaksTheTextAtAnyOffset)
{
    struct Case { const char* bytes; size_t size; bool valid; };
    const Case cases[] = {
        { "\xc3\xa9", 2, true },           { "\xe2\x82\xac", 3, true },      { "\xf0\x9f\x8e\xb9", 4, true },
        { "\0", 1, false },                { "\xc0\x80", 2, false },         { "\xed\xa0\x80", 3, false },
        { "\xf4\x90\x80\x80", 4, false },  { "\x80", 1, false },             { "\xff", 1, false },
    };

    for (const auto& c : cases)
    {
        // "before" runs from 0 to 17 'a's, so the case bytes start at every offset across two full
        // eight-byte blocks and into a third. "after" adds 0, 1 or 9 'b's, so the bytes also end
        // at the very end, mid-block or ahead of a full block.
        for (size_t before = 0; before <= 17; ++before)
        {
            for (const size_t after : { (size_t) 0, (size_t) 1, (size_t) 9 })
            {
                std::string text (before, 'a');
                text.append (c.bytes, c.size);
                text.append (after, 'b');
                EXPECT_EQ (vx::SafeFiles::isStrictUtf8 (text.data(), text.size()), c.valid)
                    << juce::String::toHexString (c.bytes, (int) c.size) << " after " << before << ", then " << after;

                // Cutting a valid multi-byte sequence short by its last byte must make the text
                // invalid, because an incomplete sequence at the end is rejected.
                if (c.valid && c.size > 1)
                {
                    EXPECT_FALSE (vx::SafeFiles::isStrictUtf8 (text.data(), before + c.size - 1)) << "cut short after " << before;
                }
            }
        }
    }
}

// readText(file, 99) returns the whole text when the file is strict UTF-8 of at most 99 bytes, and
// it drops a leading UTF-8 byte order mark. An empty file, or one holding only the mark, gives an
// empty string. A NUL byte, invalid UTF-8 or a file over the limit gives no value at all.
TEST_F (PresetFileTest, TextIsReadWholeAndStrictly)
{
    // The string is built with an explicit length because constructing it from the literal alone
    // would stop at the NUL.
    const auto nul = std::string ("<a>\0</a>", 8);
    struct Case { std::string bytes; std::optional<juce::String> text; };
    const Case cases[] = {
        { "", juce::String() },
        { "<PluginTree a=\"1\"/>", juce::String ("<PluginTree a=\"1\"/>") },
        { "\xef\xbb\xbf<b/>", juce::String ("<b/>") },
        { "\xef\xbb\xbf", juce::String() },
        { "caf\xc3\xa9 cr\xc3\xa8me", juce::String::fromUTF8 ("caf\xc3\xa9 cr\xc3\xa8me") },
        { nul, std::nullopt },
        { "caf\xe9", std::nullopt },
        { std::string (100, 'x'), std::nullopt }, // over the limit below
    };

    for (const auto& c : cases)
    {
        // Only the first 30 bytes go into the trace, which keeps the 100-byte case readable.
        SCOPED_TRACE (c.bytes.substr (0, 30));
        const auto file = folder.getChildFile ("text.txt");
        // Each case deletes and recreates the file. The empty case keeps the freshly created empty
        // file because there is no data to write.
        file.deleteFile();
        const bool written = file.create() && (c.bytes.empty() || file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE (written);
        if (! written)
            continue;

        const auto text = vx::SafeFiles::readText (file, 99);
        EXPECT_EQ (text.has_value(), c.text.has_value()) << c.bytes;
        if (text.has_value() && c.text.has_value())
        {
            EXPECT_EQ (*text, *c.text);
        }
    }
}
