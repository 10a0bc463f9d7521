/*
 * Drives the render program as a child process and checks the MIDI files it writes and the lines
 * it prints. runRender gives each run a root below the test folder unless the arguments bring
 * their own. runWithEmptyHome runs a program through env with its home and data folders pointed
 * into an emptied folder, and runRenderWithoutFactory does the same with a copy of the binary
 * placed away from the build tree. The tests read the output back with readMidi and judge it with
 * balancedNotes, noteOnTicks, pitchClasses and notesByBar.
 */
#include "TestSupport.h"
#include "core/VXParameters.h"
#include "presets/VXPresetFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace
{
using Result = vx::test::ProgramRun;

/** Runs the renderer with its files kept below the test run's folder: run from the build tree, it
    starts from the factory "Init" the build made, whatever this machine has installed. */
Result runRender (juce::StringArray args)
{
    // Only an exact "--root" element counts. A test that passes its own root keeps it, and the
    // others share one fixed folder.
    if (! args.contains ("--root"))
    {
        // The value is inserted first and the option second, so they end up in the order --root,
        // folder.
        args.insert (0, vx::test::testRoot().getChildFile ("render-root").getFullPathName());
        args.insert (0, "--root");
    }

    // The program path goes in front last, as the first element of the command.
    args.insert (0, VX3_RENDER_PATH);
    return vx::test::runProgram (args);
}

/** Runs a program as a user with a fresh, empty home does: no settings, nothing in the data folders. */
Result runWithEmptyHome (const juce::String& program, const juce::StringArray& args)
{
    const auto home = vx::test::testRoot().getChildFile ("empty-home");
    // Emptied and made again on every call, so no settings or data from an earlier run are found.
    home.deleteRecursively();
    home.createDirectory();

    // env sets these variables for the child alone. XDG_DATA_DIRS names a folder inside the home
    // that is never created, so the data folders it lists hold nothing.
    juce::StringArray command { "/usr/bin/env",
                                "HOME=" + home.getFullPathName(),
                                "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                                "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
                                "XDG_DATA_DIRS=" + home.getChildFile ("system-share").getFullPathName(),
                                program };
    command.addArray (args);
    return vx::test::runProgram (command);
}

/** The renderer as installed somewhere without its factory content, run from an empty home: there
    is no factory content anywhere it looks, and it starts from the parameter defaults. */
Result runRenderWithoutFactory (const juce::StringArray& args)
{
    const auto copy = vx::test::testRoot().getChildFile ("installed-without-factory/bin/vorlix3-render");
    // The copy is made once and reused by later calls while it exists.
    if (! copy.existsAsFile())
    {
        copy.getParentDirectory().createDirectory();
        juce::File (VX3_RENDER_PATH).copyFileTo (copy);
        // The execute permission is set on the copy explicitly so that it can be run.
        copy.setExecutePermission (true);
    }

    return runWithEmptyHome (copy.getFullPathName(), args);
}

juce::File scratch (const juce::String& name)
{
    auto folder = vx::test::testRoot().getChildFile ("render");
    folder.createDirectory();
    return folder.getChildFile (name);
}

/** Writes the keys as a one-track file at 960 ticks a quarter note. */
bool writeKeys (const juce::MidiMessageSequence& keys, const juce::File& file)
{
    juce::MidiFile keyFile;
    keyFile.setTicksPerQuarterNote (960);
    keyFile.addTrack (keys);
    // Deleted first because a FileOutputStream on an existing file appends to it, which would
    // leave the old bytes in front of the new ones.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return keyFile.writeTo (stream);
}

std::unique_ptr<juce::MidiFile> readMidi (const juce::File& file)
{
    juce::FileInputStream in (file);
    auto midi = std::make_unique<juce::MidiFile>();
    // Null when the file cannot be opened or is not a MIDI file, so callers can assert on the
    // result.
    return in.openedOk() && midi->readFrom (in) ? std::move (midi) : nullptr;
}

/** Note-ons and note-offs pair up per note, in order. Returns the number of notes. */
int balancedNotes (const juce::MidiMessageSequence& track)
{
    // Counts sounding note-ons per note number. Channels are not told apart, and operator[] starts
    // each new number at zero.
    std::map<int, int> sounding;
    int notes = 0;
    for (auto* holder : track)
    {
        const auto& m = holder->message;
        if (m.isNoteOn())
        {
            ++notes;
            // The post-increment checks that the note was silent: a second note-on of the same
            // number before its note-off fails here.
            EXPECT_EQ (sounding[m.getNoteNumber()]++, 0) << "at tick " << m.getTimeStamp();
        }
        else if (m.isNoteOff() && sounding[m.getNoteNumber()] > 0)
        {
            // A note-off for a note that is not sounding is ignored, so the count never drops
            // below zero.
            --sounding[m.getNoteNumber()];
        }
    }

    // A count left above zero is a note-on with no matching note-off by the end of the track.
    for (auto& [note, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << note << " never ends";
    // The count covers every note-on, balanced or not, so callers can compare it with the total
    // they expect.
    return notes;
}
} // namespace

TEST (RenderTool, RendersThirtyTwoBarsOfTheDefaultsWithBalancedNotes)
{
    const auto out = scratch ("default.mid");
    // The copy without factory content starts from the parameter defaults, which the checks below
    // rely on.
    const auto result = runRenderWithoutFactory ({ "--bars", "32", "--tempo", "120", "--seed", "5", "--output", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto midi = readMidi (out);
    ASSERT_NE (midi, nullptr);
    // A positive time format is ticks per quarter note, so 960 matches the tick values checked
    // below.
    EXPECT_EQ (midi->getTimeFormat(), 960);
    ASSERT_EQ (midi->getNumTracks(), 1);

    const auto& track = *midi->getTrack (0);
    // 32 bars × 4 beats × 2 eighths = 256 notes.
    EXPECT_EQ (balancedNotes (track), 32 * 4 * 2) << "a one-beat loop of two eighth notes, over and over";

    // The default loop: eighth notes of C, each held 100/127 of its length.
    int index = 0;
    for (auto* holder : track)
    {
        if (! holder->message.isNoteOn())
            continue;
        // The nth note-on sits at n × 480 ticks, one eighth at 960 ticks a quarter.
        EXPECT_NEAR (holder->message.getTimeStamp(), index * 480.0, 1.0) << index;
        ASSERT_NE (holder->noteOffObject, nullptr);
        // An eighth held 100/127 of its length lasts 480 × 100 / 127 ≈ 377.95 ticks, which is
        // within one tick of 377.
        EXPECT_NEAR (holder->noteOffObject->message.getTimeStamp() - holder->message.getTimeStamp(), 377.0, 1.0);
        ++index;
    }
    // The track may end at most one beat past the 122880 ticks of 32 bars.
    EXPECT_LE (track.getEndTime(), 32 * 4 * 960 + 960);
}

TEST (RenderTool, APresetPlaysItsOwnLoopUnlessASeedAsksForANewOne)
{
    const auto out = scratch ("init.mid");
    // The preset is the Init the build made. With no seed, its stored loop is what plays.
    const auto preset = vx::test::builtInitPreset().getFullPathName();
    const auto result = runRender ({ "--preset", preset, "--bars", "4", "--output", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto midi = readMidi (out);
    ASSERT_NE (midi, nullptr) << result.output;

    std::vector<int> pitches;
    for (auto* holder : *midi->getTrack (0))
        if (holder->message.isNoteOn())
            pitches.push_back (holder->message.getNoteNumber());

    // One bar of the preset's loop. Four bars must repeat it exactly, 32 note-ons in all.
    const std::vector<int> bar { 60, 60, 72, 67, 72, 67, 67, 67 };
    ASSERT_EQ (pitches.size(), 4 * bar.size());
    for (size_t i = 0; i < pitches.size(); ++i)
        EXPECT_EQ (pitches[i], bar[i % bar.size()]) << i;

    const auto seeded = scratch ("init-seeded.mid");
    ASSERT_EQ (runRender ({ "--preset", preset, "--seed", "3", "--bars", "4", "--output", seeded.getFullPathName() }).exitCode, 0);
    juce::MemoryBlock seededBytes, presetBytes;
    // Compared byte for byte: a seed makes a new loop from the preset's settings, so the two files
    // must differ.
    ASSERT_TRUE (seeded.loadFileAsData (seededBytes) && out.loadFileAsData (presetBytes));
    EXPECT_NE (seededBytes, presetBytes) << "a new loop from the preset's settings";

    const auto missing = runRender ({ "--preset", "/nonexistent.vx3pre", "--output", out.getFullPathName() });
    // A preset that cannot be read ends with exit code 2 and a message naming the problem.
    EXPECT_EQ (missing.exitCode, 2);
    EXPECT_TRUE (missing.output.contains ("cannot read the preset"));
}

TEST (RenderTool, RendersEveryModeWithSettingsAndInput)
{
    // A keyboard part for Trigger: four notes, each held for half a beat.
    juce::MidiMessageSequence keys;
    // Four keys, 60 to 63, one per beat at 960 ticks a quarter, each released 480 ticks later.
    for (int i = 0; i < 4; ++i)
    {
        keys.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), i * 960.0);
        keys.addEvent (juce::MidiMessage::noteOff (1, 60 + i), i * 960.0 + 480.0);
    }
    const auto input = scratch ("keys.mid");
    ASSERT_TRUE (writeKeys (keys, input));

    // Every mode runs with the same options: 6/8 at 90 BPM, 128-sample blocks at 44100 Hz, a loop
    // length of 6 with swing, thru=0 and the keys as input.
    for (const char* mode : { "loop", "freestyle", "trigger", "off" })
    {
        SCOPED_TRACE (mode);
        const auto out = scratch (juce::String (mode) + ".mid");
        const auto result = runRender ({ "--mode", mode, "--bars", "2", "--tempo", "90", "--time-signature", "6/8",
                                         "--block-size", "128", "--sample-rate", "44100", "--set", "looplength=6",
                                         "--set", "l.sq=100", "--set", "swingamount=0.6", "--set", "thru=0",
                                         "--input", input.getFullPathName(), "--output", out.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << result.output;

        const auto midi = readMidi (out);
        // EXPECT rather than ASSERT, so one mode's failure does not stop the other modes from
        // being rendered.
        EXPECT_NE (midi, nullptr);
        if (midi == nullptr)
            continue;

        const int notes = balancedNotes (*midi->getTrack (0));
        // Every mode except off must produce notes, and off must produce none.
        EXPECT_EQ (notes > 0, juce::String (mode) != "off") << notes;
        if (juce::String (mode) == "trigger")
        {
            // In trigger mode the four keys must give exactly four notes.
            EXPECT_EQ (notes, 4);
        }
    }
}

// The transport stops on an off-beat eighth: the last note-offs wait in the swing, and the file
// must still have them.
TEST (RenderTool, NotesEndEvenWhenSwingHoldsTheLastNoteOffs)
{
    const auto out = scratch ("swung.mid");
    const auto result = runRender ({ "--time-signature", "7/8", "--bars", "1", "--set", "swingamount=0.75",
                                     "--set", "swingdivision=1", "--set", "l.leg.high=127", "--set", "l.leg.low=127",
                                     "--set", "looplength=7", "--output", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto midi = readMidi (out);
    ASSERT_NE (midi, nullptr);
    // balancedNotes is the check that fails if a note-off held back by the swing is missing from
    // the file.
    EXPECT_GT (balancedNotes (*midi->getTrack (0)), 0);
}

TEST (RenderTool, BadOptionsFailClearlyAndWriteNothing)
{
    const auto out = scratch ("bad.mid");
    const auto kept = scratch ("kept.mid");
    // A file with known text stands in the place of an earlier render, so a failed run can be
    // checked for leaving it untouched.
    kept.replaceWithText ("an earlier render");

    struct Case { juce::StringArray args; const char* message; };
    // Each case pairs a bad option with a piece of text the message must contain: zero or
    // non-numeric tempo, negative bars, an unknown mode, a bad denominator or zero numerator, an
    // unknown or out-of-range parameter, --set without "=", a missing input, an unknown option,
    // and an option with no value.
    const Case cases[] = {
        { { "--tempo", "0" }, "--tempo" },
        { { "--tempo", "fast" }, "--tempo" },
        { { "--bars", "-2" }, "--bars" },
        { { "--mode", "dance" }, "--mode" },
        { { "--time-signature", "4/3" }, "--time-signature" },
        { { "--time-signature", "0/4" }, "--time-signature" },
        { { "--set", "nothere=1" }, "no parameter" },
        { { "--set", "n.c=500" }, "takes values" },
        { { "--set", "n.c" }, "--set" },
        { { "--input", "/nonexistent/keys.mid" }, "cannot read" },
        { { "--frobnicate", "1" }, "unknown option" },
        { { "--bars" }, "--bars" },
    };

    for (const auto& c : cases)
    {
        // Each case runs twice: once to a file that does not exist, and once to the kept file,
        // which must survive the failure.
        for (const auto& target : { out, kept })
        {
            auto args = c.args;
            args.addArray (juce::StringArray { "--output", target.getFullPathName() });
            const auto result = runRender (args);
            EXPECT_NE (result.exitCode, 0) << args.joinIntoString (" ");
            EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        }

        // Checked after both runs, so neither run created the new file.
        EXPECT_FALSE (out.exists()) << c.args.joinIntoString (" ");
        EXPECT_EQ (kept.loadFileAsString(), "an earlier render") << "a failed render leaves the old file whole";
    }

    // --bars given last with nothing after it must be reported as needing a value.
    const auto dangling = runRender ({ "--output", out.getFullPathName(), "--bars" });
    EXPECT_TRUE (dangling.output.contains ("needs a value"));

    const auto noOutput = runRender ({ "--bars", "2" });
    EXPECT_NE (noOutput.exitCode, 0);
    EXPECT_TRUE (noOutput.output.contains ("--output is missing"));

    // The folder /proc/nope does not exist and cannot be made, so writing there must fail.
    const auto unwritable = runRender ({ "--output", "/proc/nope/out.mid" });
    EXPECT_NE (unwritable.exitCode, 0);
    EXPECT_TRUE (unwritable.output.contains ("cannot write"));
}

namespace
{
/** The built "Init" with some attributes and parameters changed, written as a preset file. */
juce::File initVariant (const juce::String& name, const std::map<juce::String, juce::String>& attributes,
                        const std::map<juce::String, double>& parameters)
{
    // Read from the built Init, so every setting not changed here stays as the build made it.
    auto xml = vx::PresetFormat::read (vx::test::builtInitPreset());
    EXPECT_NE (xml, nullptr);
    // Attributes are set on the preset's root element.
    for (const auto& [attribute, value] : attributes)
        xml->setAttribute (attribute, value);
    // Each ID must name a parameter child of the preset, found by its id attribute, and that
    // child's value attribute is replaced.
    for (const auto& [id, value] : parameters)
        xml->getChildByAttribute ("id", id)->setAttribute ("value", value);

    const auto file = scratch (name + ".vx3pre");
    // Written through the preset format's own text form, so the renderer reads it as it would read
    // a saved preset.
    EXPECT_TRUE (file.replaceWithText (vx::PresetFormat::toFileText (*xml)));
    return file;
}

std::vector<double> noteOnTicks (const juce::MidiFile& midi)
{
    std::vector<double> ticks;
    for (auto* holder : *midi.getTrack (0))
        if (holder->message.isNoteOn())
            ticks.push_back (holder->message.getTimeStamp());
    return ticks;
}
} // namespace

// A 6/8 loop of six eighth notes: each bar is full, with no silence after each pass.
TEST (RenderTool, APresetKeepsItsTimeSignatureUnlessTheOptionIsGiven)
{
    juce::String loop;
    for (int i = 0; i < 6; ++i)
        loop << (i > 0 ? "|" : "") << "NOn:" << (60 + i) << ":100:" << i * 480 << "|NOff:" << (60 + i) << ":" << i * 480 + 240;
    // The root attributes nume and deno set 6/8, midiClip holds the loop, and looplength is set to
    // 6 to match.
    const auto preset = initVariant ("six-eight", { { "nume", "6" }, { "deno", "8" }, { "midiClip", loop } },
                                     { { "looplength", 6.0 } });

    struct Case { juce::StringArray extra; int numerator, denominator, notes; };
    // With no option the preset's 6/8 holds, six notes a bar and 24 in four bars. With 12/8, each
    // bar holds the loop twice, 48 notes.
    const Case cases[] = {
        { {}, 6, 8, 4 * 6 },
        { { "--time-signature", "12/8" }, 12, 8, 4 * 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.extra.joinIntoString (" "));
        const auto out = scratch ("six-eight.mid");
        auto args = juce::StringArray { "--preset", preset.getFullPathName(), "--bars", "4", "--output", out.getFullPathName() };
        args.addArray (c.extra);
        const auto result = runRender (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        const auto midi = readMidi (out);
        EXPECT_NE (midi, nullptr);
        if (midi == nullptr)
            continue;

        juce::MidiMessageSequence signatures;
        midi->findAllTimeSigEvents (signatures);
        // The file must hold exactly one time signature event.
        EXPECT_EQ (signatures.getNumEvents(), 1);
        int numerator = 0, denominator = 0;
        if (signatures.getNumEvents() > 0)
            signatures.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
        EXPECT_EQ (numerator, c.numerator);
        EXPECT_EQ (denominator, c.denominator);

        // The loop is six eighths long: notes every eighth, from start to end.
        auto ticks = noteOnTicks (*midi);
        // 3840 ticks make a whole note at 960 a quarter, so four bars of 6/8 end at 4 × 6 × 480 =
        // 11520. Subtracting one tick means a note-on at the end itself is dropped.
        const auto end = 4 * c.numerator * 3840.0 / c.denominator - 1.0;
        ticks.erase (std::remove_if (ticks.begin(), ticks.end(), [end] (double t) { return t >= end; }), ticks.end());
        EXPECT_EQ ((int) ticks.size(), c.notes);
        // Note-ons every 480 ticks with no gap show that the loop fills each bar.
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR (ticks[i], (double) i * 480.0, 1.0) << i;
    }
}

TEST (RenderTool, TheModeComesFromTheOptionsGivenOrThePresetAndAConflictIsAnError)
{
    // A preset whose loopMode is 3, the value these cases treat as off.
    const auto offPreset = initVariant ("off", {}, { { "loopMode", 3.0 } });

    struct Case { juce::StringArray args; int exitCode; bool plays; };
    // Either --mode or --set loopMode overrides the preset. When both are given they must agree,
    // and a disagreement fails with exit code 2.
    const Case cases[] = {
        { { "--preset", offPreset.getFullPathName() }, 0, false },
        { { "--preset", offPreset.getFullPathName(), "--mode", "loop" }, 0, true },
        { { "--preset", offPreset.getFullPathName(), "--set", "loopMode=0" }, 0, true },
        { { "--set", "loopMode=3" }, 0, false },
        { { "--set", "loopMode=3", "--mode", "off" }, 0, false },
        { { "--set", "loopMode=3", "--mode", "loop" }, 2, false },
        { { "--mode", "freestyle", "--set", "loopMode=0" }, 2, false },
    };

    for (const auto& c : cases)
    {
        const auto out = scratch ("mode.mid");
        // Deleted first, so the exists check after a failure shows that this run wrote nothing.
        out.deleteFile();
        auto args = c.args;
        args.addArray (juce::StringArray { "--bars", "2", "--seed", "4", "--output", out.getFullPathName() });
        SCOPED_TRACE (args.joinIntoString (" "));

        const auto result = runRender (args);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;

        if (c.exitCode != 0)
        {
            EXPECT_TRUE (result.output.contains ("disagree")) << result.output;
            EXPECT_FALSE (out.exists());
            continue;
        }

        const auto midi = readMidi (out);
        EXPECT_NE (midi, nullptr);
        if (midi != nullptr)
        {
            EXPECT_EQ (noteOnTicks (*midi).empty(), ! c.plays);
        }
    }
}

// A sequencer writes a type-1 file: its tempo map in the first track, the notes in the next.
TEST (RenderTool, InputReadsEveryTrack)
{
    juce::MidiMessageSequence conductor, keys, more;
    // 500000 microseconds a quarter note is 120 BPM; the tempo and a 4/4 signature both sit at
    // tick 0 of the first track.
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    for (int i = 0; i < 4; ++i)
    {
        // Even notes go to the second track and odd ones to the third, each on its own eighth at
        // 480 ticks a quarter.
        auto& track = i % 2 == 0 ? keys : more;
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i), i * 480.0 + 240.0);
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (conductor);
    file.addTrack (keys);
    file.addTrack (more);
    const auto input = scratch ("type1.mid");
    {
        input.deleteFile();
        juce::FileOutputStream stream (input);
        // The 1 asks for a type-1 file, so the tracks are kept apart instead of merged.
        ASSERT_TRUE (file.writeTo (stream, 1));
    }

    const auto out = scratch ("type1-answer.mid");
    const auto result = runRender ({ "--mode", "trigger", "--bars", "2", "--set", "thru=0", "--input", input.getFullPathName(),
                                     "--output", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto midi = readMidi (out);
    ASSERT_NE (midi, nullptr);

    EXPECT_EQ (balancedNotes (*midi->getTrack (0)), 4) << "one answer for each note of both tracks";
}

namespace
{
std::set<int> pitchClasses (const juce::MidiFile& midi)
{
    // Pitch classes of the first track's note-ons: notes 60 and 72 both count as 0.
    std::set<int> classes;
    for (auto* holder : *midi.getTrack (0))
        if (holder->message.isNoteOn())
            classes.insert (holder->message.getNoteNumber() % 12);
    return classes;
}

juce::StringArray outputLines (const Result& result)
{
    // Trimmed first, so a final line break leaves no empty line to be counted.
    return juce::StringArray::fromLines (result.output.trim());
}
} // namespace

// What a new user runs first, from a fresh home after the build: the render starts from the
// factory "Init" the build made, with or without --root, so it plays more than one note.
TEST (RenderTool, AFreshHomeAfterTheBuildStartsFromInit)
{
    struct Row { const char* what; juce::StringArray args; };
    // Each row is a command a new user might start with, including one that brings its own root.
    const Row rows[] = {
        { "the first example", { "--bars", "32", "--tempo", "120" } },
        { "a seed", { "--seed", "3" } },
        { "Freestyle", { "--mode", "freestyle", "--time-signature", "6/8" } },
        { "a private root", { "--root", vx::test::testRoot().getChildFile ("fresh-root").getFullPathName() } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto out = scratch ("fresh.mid");
        out.deleteFile();
        auto args = row.args;
        args.addArray ({ "--output", out.getFullPathName() });

        // The built program is run here, not runRenderWithoutFactory's copy, so the factory Init
        // the build made is within its reach.
        const auto result = runWithEmptyHome (VX3_RENDER_PATH, args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        // The single line expected is the report of what was written.
        EXPECT_EQ (outputLines (result).size(), 1) << "only what it wrote: " << result.output;
        EXPECT_FALSE (result.output.contains ("factory")) << result.output;

        const auto midi = readMidi (out);
        ASSERT_NE (midi, nullptr);
        EXPECT_GT (pitchClasses (*midi).size(), 1u) << "Init plays more than one pitch";
    }
}

// Without factory content anywhere the renderer still renders, after one line on what is missing
// and what it starts from instead.
TEST (RenderTool, WithoutFactoryContentItSaysWhatItStartsFrom)
{
    const auto out = scratch ("no-factory.mid");
    const auto result = runRenderWithoutFactory ({ "--bars", "2", "--output", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto lines = outputLines (result);
    // Exactly two lines: the notice about the missing content, then the report of the write.
    ASSERT_EQ (lines.size(), 2) << result.output;
    EXPECT_TRUE (lines[0].startsWith ("vorlix3-render: no factory content with the preset \"Init\" was found")) << lines[0];
    EXPECT_TRUE (lines[0].contains ("starts from the parameter defaults")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("wrote ")) << "said before the render: " << result.output;

    const auto midi = readMidi (out);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (pitchClasses (*midi), std::set<int> { 0 }) << "the defaults: every note a C";
}

// The render covers its bars and no more: the note that would start the next bar is not in it.
TEST (RenderTool, NoNoteStartsAtOrAfterTheEndOfTheRender)
{
    // Keys for Trigger on every eighth, through and past the end of the longest render.
    juce::MidiMessageSequence keys;
    // 67 eighths, from tick 0 to 66 × 480 = 31680, which runs past the 30720 ticks of eight 4/4
    // bars.
    for (int i = 0; i <= 8 * 8 + 2; ++i)
    {
        keys.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 100), i * 480.0);
        keys.addEvent (juce::MidiMessage::noteOff (1, 60 + i % 12), i * 480.0 + 240.0);
    }
    const auto input = scratch ("eighths.mid");
    ASSERT_TRUE (writeKeys (keys, input));

    const auto init = vx::test::builtInitPreset().getFullPathName();

    for (const char* mode : { "loop", "freestyle", "trigger", "off" })
    {
        for (int bars = 1; bars <= 8; ++bars)
        {
            const auto row = juce::String (mode) + ", " + juce::String (bars) + " bars";
            const auto out = scratch ("end.mid");
            out.deleteFile();
            // Each mode is rendered at every length from one to eight bars, with the same keys and
            // thru=0.
            const auto result = runRender ({ "--preset", init, "--mode", mode, "--bars", juce::String (bars), "--set", "thru=0",
                                             "--input", input.getFullPathName(), "--output", out.getFullPathName() });
            ASSERT_EQ (result.exitCode, 0) << row << ": " << result.output;
            const auto midi = readMidi (out);
            ASSERT_NE (midi, nullptr) << row;

            // The render's end in ticks: three bars is 3 × 4 × 960 = 11520, and every note-on must
            // come before it.
            const auto end = bars * 4 * 960.0;
            const auto ticks = noteOnTicks (*midi);
            for (auto tick : ticks)
                EXPECT_LT (tick, end) << row;

            // Init's own loop: eight eighths a bar, every bar.
            if (juce::String (mode) == "loop")
                EXPECT_EQ ((int) ticks.size(), bars * 8) << row;
            else if (juce::String (mode) == "off")
                EXPECT_TRUE (ticks.empty()) << row;
            else
                EXPECT_FALSE (ticks.empty()) << row;

            // balancedNotes also checks that each of these note-ons ends within the file,
            // including those just before the end.
            EXPECT_EQ (balancedNotes (*midi->getTrack (0)), (int) ticks.size()) << row;
        }
    }
}

// --set takes the IDs --list-parameters lists, one a line with its name, range and default.
TEST (RenderTool, ListsEveryParameterWithItsRangeAndDefault)
{
    const auto result = runRender ({ "--list-parameters" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto lines = outputLines (result);
    // One heading line, plus one line for each of the numParameters parameters.
    EXPECT_EQ (lines.size(), 1 + vx::Parameters::numParameters) << "a heading, then one line a parameter";

    struct Row { const char* id; const char* name; const char* range; const char* defaultValue; };
    const Row rows[] = {
        { "l.sq", "Semiquaver", "0 ... 127", "0" },
        { "p.2", "2 Notes", "0 ... 127", "0" },
        { "l.q", "Quaver", "0 ... 127", "127" },
        { "looplength", "Loop Length", "1 ... 128", "1" },
        { "swingamount", "Swing Amount", "0.5 ... 0.75", "0.5" },
        { "loopMode", "Loop Mode", "0 ... 3", "0 (Loop)" },
        { "thru", "MIDI Thru", "0 ... 1", "1 (On)" },
    };

    for (const auto& row : rows)
    {
        int found = 0;
        for (const auto& line : lines)
        {
            // The space after the ID stops an ID from matching a longer one that begins with it.
            if (! line.startsWith (juce::String (row.id) + " "))
                continue;

            ++found;
            // Each line is read as ID, name, range and default in that order, with each part
            // removed from the front in turn, so what is left must equal the default exactly.
            const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();
            EXPECT_TRUE (rest.startsWith (row.name)) << line;
            const auto afterName = rest.substring ((int) strlen (row.name)).trim();
            EXPECT_TRUE (afterName.startsWith (row.range)) << line;
            EXPECT_EQ (afterName.substring ((int) strlen (row.range)).trim(), row.defaultValue) << line;
        }
        // Exactly once: a missing ID and a repeated ID both fail.
        EXPECT_EQ (found, 1) << row.id;
    }

    // An ID that is not there points to the list.
    const auto unknown = runRender ({ "--set", "l.semiquaver=100", "--output", scratch ("never.mid").getFullPathName() });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.output.contains ("--list-parameters")) << unknown.output;
}

//==============================================================================
namespace
{
/** The arguments of the first example of the renderer in a document (a line with
    "vorlix3-render --"), up to the end of its code, its output put in the test run's folder. */
juce::StringArray firstRenderExampleIn (const juce::String& document, const juce::File& output)
{
    // Scans line by line and uses only the first line that mentions the program followed by an
    // option.
    for (const auto& line : juce::StringArray::fromLines (document))
    {
        const auto at = line.indexOf ("vorlix3-render --");
        if (at < 0)
            continue;

        // Takes the text after the program name, cut at a backtick (the end of inline code) and at
        // "#" (a shell comment). For `vorlix3-render --bars 32 -o loop.mid` it gives " --bars 32
        // -o loop.mid".
        const auto command = line.substring (at + (int) std::strlen ("vorlix3-render"))
                                 .upToFirstOccurrenceOf ("`", false, false)
                                 .upToFirstOccurrenceOf ("#", false, false);
        // Splits at spaces, with double quotes keeping a spaced value together. Empty tokens left
        // by repeated spaces are dropped.
        auto args = juce::StringArray::fromTokens (command, " ", "\"");
        args.removeEmptyStrings();
        args.trim();

        // The value after --output or -o is replaced, so the example writes into the test folder
        // instead of the path the document names.
        for (int i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--output" || args[i] == "-o")
                args.set (i + 1, output.getFullPathName());

        return args;
    }

    // When no line has an example the result is empty, which fails the test's check for --bars.
    return {};
}

/** The note-ons of each bar, as (tick in the bar, pitch). */
std::vector<std::vector<std::pair<int, int>>> notesByBar (const juce::MidiMessageSequence& track, int bars, int barTicks)
{
    // One list per bar, so a bar without notes still has an empty entry to compare.
    std::vector<std::vector<std::pair<int, int>>> byBar ((size_t) bars);
    for (auto* holder : track)
        if (const auto& m = holder->message; m.isNoteOn())
            if (const auto tick = juce::roundToInt (m.getTimeStamp()); tick < bars * barTicks)
                byBar[(size_t) (tick / barTicks)].push_back ({ tick % barTicks, m.getNoteNumber() });
    return byBar;
}
} // namespace

TEST (RenderTool, TheFirstExampleOfTheReadmeAndTheManualRendersThirtyTwoBarsOfOneNewLoop)
{
    for (auto* document : { "README.md", "docs/manual.md" })
    {
        SCOPED_TRACE (document);
        // The documents are read from the source tree, so a change to either example is tested.
        const auto text = juce::File (VX3_SOURCE_DIR).getChildFile (document).loadFileAsString();
        const auto out = scratch ("example.mid");
        out.deleteFile();
        const auto args = firstRenderExampleIn (text, out);
        ASSERT_TRUE (args.contains ("--bars")) << args.joinIntoString (" ");

        const auto result = runRender (args);
        ASSERT_EQ (result.exitCode, 0) << args.joinIntoString (" ") << "\n" << result.output;
        const auto midi = readMidi (out);
        ASSERT_NE (midi, nullptr);

        // It says 32 bars of a new loop: no shorter loop repeats in them.
        constexpr int bars = 32, barTicks = 4 * 960;
        const auto byBar = notesByBar (*midi->getTrack (0), bars, barTicks);

        // A period p counts as a repeat when every bar equals the bar p later; for p = 1 that
        // compares bars 0 to 30 with bars 1 to 31. The inner loop stops at the first difference.
        for (int period : { 1, 2, 4, 8, 16 })
        {
            bool repeats = true;
            for (int bar = 0; bar + period < bars && repeats; ++bar)
                repeats = byBar[(size_t) bar] == byBar[(size_t) (bar + period)];
            EXPECT_FALSE (repeats) << "a loop of " << period << " bars played over and over";
        }
    }
}
