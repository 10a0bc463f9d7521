// Files from outside (presets, curves, MIDI files, settings) that are broken or hostile: none of them
// may crash, change the state when refused, or damage a file.
#include "TestSupport.h"
#include "platform/VXAppPaths.h"
#include "presets/VXCurve.h"
#include "presets/VXMidiFiles.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXSettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Each BadPresetTest starts and ends with this folder empty, so a scan lists only the files the
// test wrote.
juce::File userPresets() { return vx::AppPaths::userFolder().getChildFile ("Presets"); }

// The init preset made by the build is the valid text that every altered preset below starts from.
juce::String initText() { return vx::test::builtInitPreset().loadFileAsString(); }

/** A valid preset text with one root attribute set to a value (added when missing). */
juce::String initWith (const juce::String& attribute, const juce::String& value)
{
    // Parses the whole text. setAttribute replaces an existing root attribute or adds a new one,
    // and toFileText writes the result back out as preset file text.
    auto xml = juce::parseXML (initText());
    xml->setAttribute (attribute, value);
    return vx::PresetFormat::toFileText (*xml);
}

/** A valid preset text with one parameter's value set. */
juce::String initWithParameter (const juce::String& id, const juce::String& value)
{
    auto xml = juce::parseXML (initText());
    // The id must name a PARAM child of the init preset: getChildByAttribute gives null otherwise,
    // and this line dereferences its result.
    xml->getChildByAttribute ("id", id)->setAttribute ("value", value);
    return vx::PresetFormat::toFileText (*xml);
}

enum class Outcome
{
    refused,   // not listed, or listed and not loaded: the state stays as it was
    loaded     // taken, with every value kept sane
};

// Combines a gtest fixture with ProcessorFixture, which supplies processor and host. Every preset
// goes through the user's own path of scanning, listing and loading.
class BadPresetTest : public ::testing::Test, protected vx::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        userPresets().deleteRecursively();
        userPresets().createDirectory();
    }

    void TearDown() override { userPresets().deleteRecursively(); }

    juce::String liveState() { return processor.getParameterState().copyState().toXmlString(); }

    /** Lists and loads a file of the user folder as the user would, and checks the outcome. */
    Outcome tryPreset (const juce::String& label, const juce::File& file, std::optional<Outcome> expected)
    {
        SCOPED_TRACE (label.toStdString());
        // The file's bytes are kept only below 1 MiB, to check afterwards that reading left them
        // alone. Larger files, and empty ones, skip that check, because an empty snapshot turns it
        // off.
        const auto bytesBefore = file.getSize() < 1024 * 1024 ? file.loadFileAsString() : juce::String();

        // A change made before (the instance's first preset, an earlier row) tells the host a second
        // later, which on a slow machine falls inside this row: tell it now, so the snapshot below
        // holds the counter the host has already seen.
        auto& notifier = processor.getHostNotifier();
        notifier.flush();
        // Snapshot of the whole parameter state as XML, compared against the state after a
        // refusal.
        const auto stateBefore = liveState();

        auto& manager = processor.getPresetManager();
        // Rescans the user folder so the file just written is listed; a file the scan rejects
        // never appears.
        manager.scan();
        // Finds the listing entry for this exact file by full path. A default PresetInfo, which
        // isEmpty, means the file was not listed and so counts as refused.
        const auto byFile = [&manager, &file]
        {
            for (int i = 0; i < manager.count(); ++i)
                if (manager.presetAt (i).file == file.getFullPathName())
                    return manager.presetAt (i);
            return vx::PresetInfo();
        }();

        vx::test::ScopedLogCapture log;
        bool loaded = false;

        if (! byFile.isEmpty())
        {
            manager.load (byFile.index);
            // The outcome is read from the log: a load that writes the loading error counts as
            // refused.
            loaded = ! log.contains ("Error loading preset data");
        }

        // Pending messages run before any comparison, so work the load posted to the message
        // thread has landed.
        vx::test::runPendingMessages();

        // A nullopt expectation, used by the mutation test, checks only the state and the file,
        // not the outcome.
        if (expected.has_value())
        {
            EXPECT_EQ (loaded ? Outcome::loaded : Outcome::refused, *expected);
        }

        if (! loaded)
        {
            EXPECT_EQ (liveState(), stateBefore) << "a refused file leaves the state alone";
        }

        // Runs for loaded and refused files alike.
        expectSaneState();

        if (bytesBefore.isNotEmpty())
        {
            EXPECT_EQ (file.loadFileAsString(), bytesBefore) << "reading never changes the file";
        }

        return loaded ? Outcome::loaded : Outcome::refused;
    }

    Outcome tryPresetText (const juce::String& label, const juce::String& text, std::optional<Outcome> expected)
    {
        const auto file = userPresets().getChildFile ("bad.vx3pre");
        file.replaceWithText (text);
        return tryPreset (label, file, expected);
    }

    void expectSaneState()
    {
        // Normalised parameter values must stay finite and within 0 to 1; a NaN fails both the
        // isfinite test and the range comparisons.
        for (auto* parameter : processor.getParameters())
        {
            const auto value = parameter->getValue();
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (40);
        }

        const auto signature = processor.getTimeSignature();
        EXPECT_TRUE (signature.numerator >= 1 && signature.numerator <= 1000);
        EXPECT_TRUE (signature.denominator >= 1 && signature.denominator <= 1000);
        // The root type must still be PluginTree after any load.
        EXPECT_EQ (processor.getParameterState().state.getType().toString(), "PluginTree");

        // The engine still runs on whatever was loaded.
        host.transport.play();
        for (int i = 0; i < 4; ++i)
            host.processBlock();
        host.transport.stop();
        host.processBlock();
    }
};
} // namespace

TEST_F (BadPresetTest, BrokenAndHostileFilesAreRefused)
{
    const auto valid = initText();
    // The random bytes come from a fixed seed of 7, so the binary case is the same on every run.
    juce::MemoryBlock binary (4096);
    std::mt19937 random (7);
    for (size_t i = 0; i < binary.getSize(); ++i)
        binary[i] = (char) random();

    struct Case
    {
        const char* label;
        juce::String text;
    };
    // Each text is either structurally broken or uses an XML feature a preset is refused for: a
    // document type, an external entity, or nesting 200,000 levels deep.
    const Case cases[] = {
        { "empty", "" },
        { "truncated in the middle", valid.substring (0, valid.length() / 2) },
        { "truncated before the children end", valid.upToLastOccurrenceOf ("<PARAM", false, false) },
        { "cut in the start tag", valid.substring (0, 200) },
        { "wrong root", "<?xml version=\"1.0\"?><Preset presetname=\"Bad\"/>" },
        { "doctype with an external entity",
          "<?xml version=\"1.0\"?><!DOCTYPE PluginTree [<!ENTITY e SYSTEM \"/etc/passwd\">]>"
          "<PluginTree presetname=\"Bad\" description=\"&e;\"/>" },
        { "doctype without entities", "<!DOCTYPE PluginTree><PluginTree presetname=\"Bad\"/>" },
        { "deeply nested", "<PluginTree presetname=\"Bad\">" + juce::String::repeatedString ("<a>", 200000)
                               + juce::String::repeatedString ("</a>", 200000) + "</PluginTree>" },
        { "text", "Bad preset, not XML at all" },
    };

    // All cases reuse bad.vx3pre, overwritten each time.
    for (const auto& c : cases)
        tryPresetText (c.label, c.text, Outcome::refused);

    // Byte-level tricks: each one would make the framework's parser nest 200,000 levels deep, or
    // read past the end of the text, if the safety scan saw the document differently.
    const auto deep = [] (const char* open) { return juce::String::repeatedString (open, 200000).toStdString(); };
    // Kept as std::string so the raw bytes, the embedded NUL and the invalid UTF-8 included, reach
    // the file exactly through replaceWithData.
    const std::pair<const char*, std::string> tricks[] = {
        { "quote in a closing tag", "<PluginTree presetname=\"Bad\"><a></a\">" + deep ("<b>") + "\"></PluginTree>" },
        { "quote without an attribute", "<PluginTree presetname=\"Bad\"><a b \"" + deep ("<b>") + "\"></a></PluginTree>" },
        { "comment inside a tag", "<PluginTree presetname=\"Bad\">< <!--\"-->a>" + deep ("<b>") + "</PluginTree>" },
        { "overlong <", "<PluginTree presetname=\"Bad\">" + juce::String::repeatedString ("\xc0\xbc" "b>", 200000).toStdString() + "</PluginTree>" },
        { "overlong < before a DOCTYPE", "\xc0\xbc!DOCTYPE PluginTree [<!ENTITY e SYSTEM \"/etc/passwd\">]><PluginTree presetname=\"&e;\"/>" },
        { "invalid sequence hiding the rest", "<PluginTree presetname=\"Bad\">\xe0\x81\xf0" + deep ("<b>") + "</PluginTree>" },
        { "truncated sequence at the end", "<PluginTree presetname=\"Bad\">x\xf0\x81" },
        { "NUL in the start tag", std::string ("<PluginTree presetname=\"Bad") + '\0' + "\xff\xfe\"/>" },
        { "processing instruction in the content", "<PluginTree presetname=\"Bad\"><?x " + deep ("<b>") + "?></PluginTree>" },
        { "more closing tags than opening", "<PluginTree presetname=\"Bad\"></a></a>" + deep ("<b>") + "</PluginTree>" },
    };

    for (const auto& [label, bytes] : tricks)
    {
        const auto file = userPresets().getChildFile ("trick.vx3pre");
        file.replaceWithData (bytes.data(), bytes.size());
        tryPreset (label, file, Outcome::refused);
    }

    // 4096 random bytes stored under a preset file name.
    const auto binaryFile = userPresets().getChildFile ("binary.vx3pre");
    binaryFile.replaceWithData (binary.getData(), binary.getSize());
    tryPreset ("binary", binaryFile, Outcome::refused);
}

TEST_F (BadPresetTest, AHugeFileIsNotRead)
{
    const auto file = userPresets().getChildFile ("huge.vx3pre");
    {
        juce::FileOutputStream out (file);
        out.writeText ("<PluginTree presetname=\"Bad\"/>", false, false, nullptr);
        out.setPosition (vx::PresetFormat::maxFileBytes + 10); // sparse: no real disk space used
        out.writeByte (' ');
    }
    // The sparse write leaves the file 11 bytes past maxFileBytes. The size check alone must
    // refuse it, although its start is a valid preset.
    ASSERT_GT (file.getSize(), vx::PresetFormat::maxFileBytes);
    tryPreset ("huge", file, Outcome::refused);
}

TEST_F (BadPresetTest, OddValuesAreLoadedAndKeptSane)
{
    struct Case
    {
        const char* label;
        juce::String text;
    };
    // Every case is a loadable preset with one value out of range, of the wrong type or of the
    // wrong shape. Each must load with its values brought back into range rather than be refused.
    const Case cases[] = {
        { "nan parameter", initWithParameter ("looplength", "nan") },
        { "infinite parameter", initWithParameter ("swingamount", "-inf") },
        { "huge parameter", initWithParameter ("n.c", "1e300") },
        { "negative parameter", initWithParameter ("looplength", "-5") },
        { "text parameter", initWithParameter ("key", "abc") },
        { "version a.b.c", initWith ("version", "a.b.c") },
        { "version with a huge number", initWith ("version", "99999999999.0.0") },
        { "numerator 0", initWith ("nume", "0") },
        { "denominator -4", initWith ("deno", "-4") },
        { "denominator abc", initWith ("deno", "abc") },
        { "weights not a list", initWith ("v.w", "nan") },
        { "weights nested deep", initWith ("cc.1.w", juce::String::repeatedString ("[", 100000)) },
        { "weights out of range", initWith ("v.w", "[1e300, -5, nan, 300]") },
        { "nodes out of range", initWith ("pitch.n", "[[9, -9], [\"x\", null]]") },
        { "controller number out of range", initWith ("cc.1.cc", "100000") },
        { "chord text garbage", initWith ("chord.0", "||||x|" + juce::String::repeatedString ("9", 400)) },
        { "chord ids garbage", initWith ("crds", "-1,99999999999,abc") },
        { "loop garbage", initWith ("midiClip", "NOn:999:999:-99999999999|NOff|:::|CC:1:2:nan") },
        { "clip garbage", initWith ("clip.3", juce::String::repeatedString ("NOn:60:100:0|", 3) + "\x01\x02") },
    };

    for (const auto& c : cases)
        tryPresetText (c.label, c.text, Outcome::loaded);
}

TEST_F (BadPresetTest, UnknownAndRepeatedParametersAreHandled)
{
    auto xml = juce::parseXML (initText());
    auto* unknown = xml->createNewChildElement ("PARAM");
    unknown->setAttribute ("id", "no.such.parameter");
    unknown->setAttribute ("value", "3");
    auto* repeated = xml->createNewChildElement ("PARAM");
    repeated->setAttribute ("id", "looplength");
    repeated->setAttribute ("value", "64");
    xml->createNewChildElement ("SOMETHING")->setAttribute ("x", "1");

    // An extra PARAM with an unknown id, a second looplength and an element of an unknown type
    // must not stop the load.
    tryPresetText ("unknown and repeated ids", vx::PresetFormat::toFileText (*xml), Outcome::loaded);
    // looplength keeps the init preset's value of 4 rather than the repeated 64, so the first
    // PARAM with a given id wins.
    EXPECT_EQ (processor.getParameterState().getRawParameterValue ("looplength")->load(), 4.0f) << "the first one counts";
    // The unknown PARAM is kept in the state tree rather than dropped.
    EXPECT_TRUE (processor.getParameterState().state.getChildWithProperty ("id", "no.such.parameter").isValid());
}

TEST_F (BadPresetTest, TimeSignaturesThatMakeNoSenseReadAsFourFour)
{
    // A numerator of 0 reads as 4, and below, a denominator of -4 reads as 4 as well, while the
    // rest of the preset loads.
    tryPresetText ("numerator 0", initWith ("nume", "0"), Outcome::loaded);
    EXPECT_EQ (processor.getTimeSignature().numerator, 4);
    tryPresetText ("denominator -4", initWith ("deno", "-4"), Outcome::loaded);
    EXPECT_EQ (processor.getTimeSignature().denominator, 4);
}

TEST_F (BadPresetTest, MutatedPresetsNeverCrashOrDamageTheState)
{
    // The seed preset carries a clip and a non-ASCII character, so mutations hit both the clip
    // format and multi-byte UTF-8.
    const auto seedText = initWith ("clip.1", "NOn:60:100:0|NOff:60:480|CC:1:64:0 \xc3\xa9").toStdString();
    // The fixed seed makes the mutations the same on each run. The 20-second deadline bounds the
    // loop on a slow machine.
    std::mt19937 random (20261213);
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    const auto file = userPresets().getChildFile ("bad.vx3pre");
    int runs = 0, loaded = 0;

    // Mutations of the bytes: cuts, deletions, any byte inserted or overwritten (UTF-8 lead and
    // continuation bytes included), copied runs, and the characters that structure the text.
    for (; runs < 300 && juce::Time::getMillisecondCounter() < deadline; ++runs)
    {
        auto bytes = seedText;
        // One to four edits per run: random() % 4 plus one.
        const int edits = 1 + (int) (random() % 4);

        for (int e = 0; e < edits; ++e)
        {
            // jmax keeps the modulus at least 1 once edits have emptied the text. The position can
            // then be 0 on an empty string, which is why case 4 checks the bound.
            const auto at = (size_t) random() % juce::jmax<size_t> (1, bytes.size());
            // Runs of 1 to 64 bytes; erase and substr clamp them at the end of the text.
            const auto length = (size_t) (1 + random() % 64);

            switch (random() % 6)
            {
                // Cuts the text off at the position.
                case 0: bytes.resize (at); break;
                case 1: bytes.erase (at, length); break;
                case 2: bytes.insert (at, 1, (char) random()); break;
                // Inserts a copy of the run starting at the position just before that run.
                case 3: bytes.insert (at, bytes.substr (at, length)); break;
                case 4: if (at < bytes.size()) bytes[at] = (char) random(); break;
                // Inserts one byte from the table of characters that give XML, the list formats
                // and UTF-8 their structure.
                default: bytes.insert (at, 1, "<>\"'&=/[],:|!?-\x80\xc0"[random() % 18]); break;
            }
        }

        file.replaceWithData (bytes.data(), bytes.size());
        if (tryPreset ("mutation " + juce::String (runs), file, std::nullopt) == Outcome::loaded)
            ++loaded;

        // Stops at the first failing run and reports up to 2000 bytes of the text that caused it.
        if (HasFailure())
        {
            ADD_FAILURE() << "the mutated text was:\n" << bytes.substr (0, 2000);
            break;
        }
    }

    // At least 20 runs must fit before the deadline, and at least one mutation must load and at
    // least one must be refused, so both paths are exercised.
    EXPECT_GE (runs, 20);
    EXPECT_GT (loaded, 0) << "some mutations still load";
    EXPECT_LT (loaded, runs) << "some are refused";
}

//==============================================================================
TEST (BadCurveText, BracketsInStringsAndEndlessSeparatorsAreHarmless)
{
    // A quoted string holding 100,000 closing brackets, followed by 100,000 unclosed opening
    // brackets. Brackets inside quotes must not count as nesting, and the text must give no nodes.
    const auto deep = "[\"" + juce::String::repeatedString ("]", 100000) + "\", " + juce::String::repeatedString ("[", 100000);
    EXPECT_TRUE (vx::Curve::nodesFromText (deep).empty());

    const auto nodes = vx::Curve::fromFileText (juce::String::repeatedString ("|", 1000000));
    // A million separators give exactly maxNodes nodes, so the node count is capped rather than
    // growing with the input.
    EXPECT_EQ (nodes.size(), vx::Curve::maxNodes);
}

TEST (BadCurveText, MutatedCurvesGiveWeightsInRange)
{
    std::mt19937 random (5);
    // One seed per text form: pipe-separated x,y pairs and a bracketed list of pairs. Both readers
    // run on both forms.
    const juce::String seeds[] = { "0,1|0.5,0|1,1", "[[0, 1], [0.48014440433212996, 0], [1, 1]]" };

    for (int run = 0; run < 2000; ++run)
    {
        auto text = seeds[run % 2];
        for (int e = 0; e < 3; ++e)
        {
            // Each of three edits replaces zero to two characters at a random position with one
            // character from the table, so the text can grow or shrink.
            const int at = (int) (random() % (unsigned) juce::jmax (1, text.length()));
            text = text.replaceSection (at, (int) (random() % 3), juce::String::charToString ("0123456789.,|[]-e\"n"[random() % 19]));
        }

        // For any text, both readers must give nodes with x and y within 0 to 1, and weights
        // within 0 to 127.
        for (const auto& nodes : { vx::Curve::fromFileText (text), vx::Curve::nodesFromText (text) })
        {
            for (const auto& node : nodes)
                ASSERT_TRUE (node.x >= 0.0 && node.x <= 1.0 && node.y >= 0.0 && node.y <= 1.0) << text;

            for (auto w : vx::Curve::weightsFromNodes (nodes, {}))
                ASSERT_TRUE (w >= 0 && w <= 127) << text;
        }
    }
}

TEST (BadMidiFiles, MutatedFilesAreReadOrRefusedWithoutHarm)
{
    // A valid one-track file: 16 notes 240 ticks apart at 480 ticks per quarter, each released 200
    // ticks after it starts, plus a tempo event.
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), i * 240.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i), i * 240.0 + 200.0);
    }
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    file.addTrack (track);
    juce::MemoryBlock valid;
    {
        juce::MemoryOutputStream out (valid, false);
        // Written as a format 1 file.
        file.writeTo (out, 1);
    }

    std::mt19937 random (11);
    const auto deadline = juce::Time::getMillisecondCounter() + 15000;

    for (int run = 0; run < 3000 && juce::Time::getMillisecondCounter() < deadline; ++run)
    {
        auto bytes = valid;
        auto* data = static_cast<juce::uint8*> (bytes.getData());

        // Runs rotate through three kinds of damage: truncation, four random bytes anywhere, and
        // one random byte in the header or track length fields.
        switch (run % 3)
        {
            // Always shorter than the valid file, and possibly empty.
            case 0: bytes.setSize (random() % valid.getSize()); break;
            case 1:
                for (int e = 0; e < 4; ++e)
                    data[random() % bytes.getSize()] = (juce::uint8) random();
                break;
            default: data[8 + random() % 14] = (juce::uint8) random(); break; // header and track lengths
        }

        // read() may refuse by returning an empty optional; any events it does return must have
        // finite timestamps.
        if (const auto read = vx::MidiFiles::read (bytes.getData(), bytes.getSize()))
        {
            for (auto* e : *read)
                ASSERT_TRUE (std::isfinite (e->message.getTimeStamp()));
        }
    }
}

TEST (BadMidiFiles, ManyNotesWithoutNoteOffsAreReadAndClosed)
{
    // One long track of note-ons in running status, none of them released: each later note-on of
    // the same key closes the one before, as the framework's own matching would.
    juce::MemoryOutputStream track;
    // The first event has delta 0, a note-on status byte and key 60. Each following event gives
    // only a delta of 10 and the two data bytes, reusing that status.
    track.writeByte (0);
    track.writeByte ((char) 0x90);
    track.writeByte (60);
    track.writeByte (64);
    constexpr int numNotes = 100000;
    for (int i = 1; i < numNotes; ++i)
    {
        track.writeByte (10);
        track.writeByte (60);
        track.writeByte (64);
    }
    // The end-of-track meta event closes the track.
    track.writeByte (0);
    track.writeByte ((char) 0xff);
    track.writeByte (0x2f);
    track.writeByte (0);

    juce::MemoryOutputStream file;
    // A standard MIDI file header (length 6, format 0, one track, 960 ticks per quarter), then one
    // MTrk chunk carrying the track's byte length.
    file.write ("MThd", 4);
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (0);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (960);
    file.write ("MTrk", 4);
    file.writeIntBigEndian ((int) track.getDataSize());
    file.write (track.getData(), track.getDataSize());

    const auto read = vx::MidiFiles::read (file.getData(), file.getDataSize());
    ASSERT_TRUE (read.has_value());

    int ons = 0, matched = 0;
    for (auto* e : *read)
    {
        if (e->message.isNoteOn())
        {
            ++ons;
            matched += e->noteOffObject != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ (ons, numNotes);
    // Each of the 100,000 note-ons except the last gets its note-off from the next note-on of key
    // 60.
    EXPECT_EQ (matched, numNotes - 1) << "only the last note is left open";
}

TEST (BadMidiFiles, OddTimingAndEmptyTracksAreHandled)
{
    // Writes a one-track format 1 file, with the given ticks per quarter and events, into a memory
    // block.
    auto build = [] (short timeFormat, std::initializer_list<juce::MidiMessage> events)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (timeFormat);
        juce::MidiMessageSequence track;
        for (const auto& m : events)
            track.addEvent (m);
        file.addTrack (track);
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        file.writeTo (out, 1);
        out.flush();
        return bytes;
    };

    const auto onlyMeta = build (960, { juce::MidiMessage::tempoMetaEvent (400000) });
    const auto read = vx::MidiFiles::read (onlyMeta.getData(), onlyMeta.getSize());
    ASSERT_TRUE (read.has_value());
    // A file holding only a tempo event reads without gaining any non-meta events.
    for (auto* e : *read)
        EXPECT_TRUE (e->message.isMetaEvent());

    const auto emptyTrack = build (960, {});
    // A track with no events must still be read rather than refused.
    EXPECT_TRUE (vx::MidiFiles::read (emptyTrack.getData(), emptyTrack.getSize()).has_value());
}

//==============================================================================
TEST (BadSettingsFiles, UnsafeFilesAreSetAsideAndTheDefaultsUsed)
{
    // One settings file declares an external entity that names a file beside it; the other nests
    // 100,000 elements.
    const juce::String contents[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY e SYSTEM \"secret.txt\">]>"
        "<PROPERTIES><VALUE name=\"userDefinedPluginLocation\" val=\"&e;\"/></PROPERTIES>",
        "<PROPERTIES>" + juce::String::repeatedString ("<VALUE>", 100000) + "</PROPERTIES>",
    };

    const auto file = vx::SettingsStore::userFile();
    file.getParentDirectory().createDirectory();
    // The entity's target exists, so a reader that resolved it would put that file's text into the
    // plug-in location.
    file.getSiblingFile ("secret.txt").replaceWithText ("the secret");

    // Set-aside files carry the .unreadable extension in the settings folder.
    auto setAsideFiles = [&file] { return file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable"); };

    for (const auto& text : contents)
    {
        SCOPED_TRACE (text.substring (0, 60).toStdString());
        // Leftovers from the previous text are removed, so exactly one set-aside file is expected
        // each time.
        for (const auto& old : setAsideFiles())
            old.deleteFile();

        file.replaceWithText (text);
        {
            // The store is destroyed at the end of this scope, before the folder is checked.
            vx::SettingsStore store;
            // The default applies: the plug-in location reads None, not the text of the entity's
            // target.
            EXPECT_EQ (store.pluginLocation(), "None");
        }

        const auto setAside = setAsideFiles();
        EXPECT_FALSE (file.exists()) << "the defaults live in memory until the next save";
        EXPECT_EQ (setAside.size(), 1);
        if (setAside.isEmpty())
            continue;

        EXPECT_EQ (setAside[0].loadFileAsString(), text) << "the user's file is kept";
        setAside[0].deleteFile();
    }

    file.getSiblingFile ("secret.txt").deleteFile();
}
