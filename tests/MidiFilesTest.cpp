/*
 * Checks how MidiFiles converts between MIDI file bytes and sequences, and how MidiClip slots use
 * it. Reading keeps only the first track and rescales tick times to 960 per quarter note. Writing
 * produces format 1 with a single track that starts with one tempo and one time signature. In the
 * MidiClipTest fixture, every slot sits over one processor's parameter state and keeps its
 * sequence as text in the tree property "clip.N". Slots pick up tree changes only when pending
 * messages run, so the tests pump messages after every direct tree edit.
 */
#include "MidiTestFiles.h"
#include "TestSupport.h"
#include "platform/VXAppPaths.h"
#include "presets/VXMidiFiles.h"
#include "ui/sequence/MidiClip.h"

#include <gtest/gtest.h>

using vx::MidiFiles;
using vx::Sequence;

using vx::test::midiFile;
using vx::test::noteOnTimes;
using vx::test::oneNote;
using vx::test::writeTo;

// The note sits at tick 480 in every file, so the expected time is 480 / timeFormat * 960. At 480
// per quarter that is 960, at 96 it is 4800, and at 960 it is 480. Format 0 gives the same result
// as format 1.
TEST (MidiFileReading, TakesTheFirstTrackAtNineHundredSixtyTicksPerQuarter)
{
    struct Case
    {
        const char* name;
        short timeFormat;
        int format;
        double expectedOn;
    };
    const Case cases[] = {
        { "480 per quarter, format 0", 480, 0, 960.0 },
        { "96 per quarter", 96, 1, 4800.0 },
        { "960 per quarter", 960, 1, 480.0 },
    };

    for (const auto& c : cases)
    {
        constexpr double onTick = 480.0;
        const auto bytes = midiFile ({ oneNote (60, onTick, onTick + 10) }, c.timeFormat, c.format);
        const auto read = MidiFiles::read (bytes.getData(), bytes.getSize());
        EXPECT_TRUE (read.has_value()) << c.name;
        if (read.has_value())
        {
            EXPECT_EQ (noteOnTimes (*read), std::vector<double> { c.expectedOn }) << c.name;
        }
    }

    // Both tracks hold a note at the same time, so any note other than 60 could only have come
    // from the second track.
    const auto twoTracks = midiFile ({ oneNote (60, 0, 10), oneNote (72, 0, 10) }, 960);
    const auto read = MidiFiles::read (twoTracks.getData(), twoTracks.getSize());
    ASSERT_TRUE (read.has_value());
    for (auto* e : *read)
    {
        if (e->message.isNoteOnOrOff())
        {
            EXPECT_EQ (e->message.getNoteNumber(), 60) << "later tracks are ignored";
        }
    }
}

// With an SMPTE time format (25 frames, 40 subframes) there is no rescaling, so the note written
// at 123 reads back at 123.
TEST (MidiFileReading, SmpteTimesAreKeptAsTheyAre)
{
    juce::MidiFile file;
    file.setSmpteTimeFormat (25, 40);
    file.addTrack (oneNote (60, 123, 200));
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, 1);
    out.flush();

    const auto read = MidiFiles::read (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (noteOnTimes (*read), std::vector<double> { 123.0 });
}

// The first track is taken even when it holds only meta events. The second track's note does not
// take its place.
TEST (MidiFileReading, AFirstTrackOfMetaEventsOnlyGivesThoseEvents)
{
    Sequence meta;
    meta.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    meta.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0);
    const auto bytes = midiFile ({ meta, oneNote (60, 0, 10) }, 960);

    const auto read = MidiFiles::read (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.has_value());
    EXPECT_GE (read->getNumEvents(), 2);
    for (auto* e : *read)
        EXPECT_TRUE (e->message.isMetaEvent());
    // Meta events do not survive the text round trip, so a slot filled from this file shows as
    // empty.
    EXPECT_EQ (vx::textToSequence (vx::sequenceToText (*read)).getNumEvents(), 0) << "the slot reads back empty";
}

TEST (MidiFileReading, DataThatIsNotAMidiFileWithATrackGivesNothing)
{
    auto valid = midiFile ({ oneNote (60, 0, 960) }, 960);
    // The first 14 bytes are the MThd header chunk: a 4-byte id, a 4-byte length and 6 bytes of
    // data. Byte 11 is the low byte of the big-endian track count, and the high byte is already 0
    // for one track, so clearing it declares zero tracks.
    juce::MemoryBlock headerOnly (valid.getData(), 14);
    juce::MemoryBlock noTracks = headerOnly;
    static_cast<char*> (noTracks.getData())[11] = 0; // track count 0

    // The inputs are empty data, a bare chunk id, plain text, a header with no track chunk, and a
    // header declaring no tracks. Each must give nullopt.
    const juce::MemoryBlock cases[] = {
        {},
        juce::MemoryBlock ("MThd", 4),
        juce::MemoryBlock ("just some text that is long enough", 34),
        headerOnly,
        noTracks,
    };

    for (const auto& bytes : cases)
        EXPECT_FALSE (MidiFiles::read (bytes.getData(), bytes.getSize()).has_value()) << bytes.getSize();

    EXPECT_FALSE (MidiFiles::read (vx::test::testRoot().getChildFile ("absent.mid")).has_value());
}

TEST (MidiFileWriting, WritesFormatOneWithOneTrackLedByTheTempoAndTimeSignature)
{
    struct Row
    {
        const char* name;
        MidiFiles::Timing timing;
        double expectedBpm;
        int expectedNumerator, expectedDenominator;
    };
    // A zero tempo is written as 120 bpm. A denominator of 5 cannot be stored in MIDI's
    // power-of-two form and reads back as 8.
    const Row rows[] = {
        { "97 bpm in 4/4", { 97.0, 4, 4 }, 97.0, 4, 4 },
        { "140 bpm in 6/8", { 140.0, 6, 8 }, 140.0, 6, 8 },
        { "no tempo known", { 0.0, 3, 4 }, 120.0, 3, 4 },
        { "a denominator MIDI cannot hold", { 90.0, 7, 5 }, 90.0, 7, 8 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto file = vx::test::testRoot().getChildFile ("written.mid");

        // A meta event the sequence brings (from a file dropped earlier) is not written again.
        auto notes = oneNote (64, 960, 1440);
        // This tempo of 1,000,000 microseconds per quarter is 60 bpm. The single tempo expected
        // below has the row's bpm, so the one the sequence brings must have been dropped.
        notes.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);
        ASSERT_TRUE (MidiFiles::write (notes, file, row.timing));

        juce::FileInputStream in (file);
        juce::MidiFile read;
        int format = -1;
        ASSERT_TRUE (read.readFrom (in, true, &format));
        EXPECT_EQ (format, 1);
        EXPECT_EQ (read.getTimeFormat(), 960);
        ASSERT_EQ (read.getNumTracks(), 1);

        std::vector<std::pair<double, double>> tempos;
        std::vector<std::pair<int, int>> signatures;
        for (auto* e : *read.getTrack (0))
        {
            const auto& m = e->message;
            if (m.isTempoMetaEvent())
                tempos.push_back ({ m.getTimeStamp(), 60.0 / m.getTempoSecondsPerQuarterNote() });
            int n = 0, d = 0;
            if (m.isTimeSignatureMetaEvent())
            {
                m.getTimeSignatureInfo (n, d);
                signatures.push_back ({ n, d });
                EXPECT_EQ (m.getTimeStamp(), 0.0);
            }
        }

        ASSERT_EQ (tempos.size(), 1u);
        EXPECT_EQ (tempos[0].first, 0.0);
        EXPECT_NEAR (tempos[0].second, row.expectedBpm, 0.01);
        EXPECT_EQ (signatures, (std::vector<std::pair<int, int>> { { row.expectedNumerator, row.expectedDenominator } }));
        // The file is 960 per quarter, so reading it back leaves the note at 960 unchanged.
        EXPECT_EQ (noteOnTimes (*MidiFiles::read (file)), std::vector<double> { 960.0 });
    }
}

TEST (MidiFileWriting, EachDragFileIsNewAndLivesInThePrivateTemporaryFolder)
{
    const auto first = MidiFiles::newDragFile();
    ASSERT_EQ (first.getParentDirectory(), vx::AppPaths::privateTempFolder());
    EXPECT_TRUE (first.getFileName().startsWith ("Vorlix3 ")) << first.getFileName();
    EXPECT_TRUE (first.hasFileExtension (".mid"));
    ASSERT_TRUE (MidiFiles::write (oneNote (60, 0, 10), first, {}));

    // The second name must not exist yet, which shows that names are not reused even after the
    // first file was written.
    const auto second = MidiFiles::newDragFile();
    EXPECT_NE (second, first) << "the file of an earlier drag is never written again";
    EXPECT_FALSE (second.exists());
}

//==============================================================================
namespace
{
// Slots are numbered from 1 to match the "clip.N" properties, and slot (n) maps to index n - 1.
class MidiClipTest : public ::testing::Test, protected vx::test::ProcessorFixture
{
protected:
    // ValueTree is a shared handle, so a setProperty on the returned tree changes the processor's
    // own state.
    juce::ValueTree state() { return processor.getParameterState().state; }

    MidiClip& slot (int n) { return *slots[(size_t) n - 1]; }

    // Runs after the processor fixture is built, creating one MidiClip per slot number over the
    // same parameter state.
    void SetUp() override
    {
        for (int n = 1; n <= MidiClip::numSlots; ++n)
            slots.push_back (std::make_unique<MidiClip> (processor.getParameterState(), n));
    }

    std::vector<std::unique_ptr<MidiClip>> slots;
};
} // namespace

TEST_F (MidiClipTest, ADroppedMidiFileFillsTheSlotAndItsProperty)
{
    // A 480-per-quarter file with the note at 480 fills slot 2 with a note at 960. Only clip.2 is
    // written; clip.1 stays absent.
    const auto file = writeTo ("drop.mid", midiFile ({ oneNote (60, 480, 960) }, 480, 0));

    ASSERT_TRUE (slot (2).isInterestedInFileDrag ({ file.getFullPathName() }));
    slot (2).filesDropped ({ file.getFullPathName() }, 0, 0);

    EXPECT_TRUE (slot (2).hasEvents());
    EXPECT_EQ (noteOnTimes (slot (2).getSequence()), std::vector<double> { 960.0 });
    EXPECT_EQ (state()["clip.2"].toString(), vx::sequenceToText (slot (2).getSequence()));
    EXPECT_FALSE (state().hasProperty ("clip.1"));

    // Another file replaces the content.
    const auto other = writeTo ("other.mid", midiFile ({ oneNote (72, 0, 10) }, 960));
    // The second drop replaces the content rather than adding to it: only the note at 0 remains.
    slot (2).filesDropped ({ other.getFullPathName() }, 0, 0);
    EXPECT_EQ (noteOnTimes (slot (2).getSequence()), std::vector<double> { 0.0 });
}

TEST_F (MidiClipTest, OnlyOneFileEndingInDotMidIsAccepted)
{
    const auto file = writeTo ("x.mid", midiFile ({ oneNote (60, 0, 10) }, 960)).getFullPathName();

    // Interest is decided from the name alone, since "x.MID" and "x.midi" are refused without
    // existing. The check is case-sensitive, and two files or none are refused too.
    EXPECT_TRUE (slot (1).isInterestedInFileDrag ({ file }));
    EXPECT_FALSE (slot (1).isInterestedInFileDrag ({ file, file }));
    EXPECT_FALSE (slot (1).isInterestedInFileDrag ({ "x.MID" }));
    EXPECT_FALSE (slot (1).isInterestedInFileDrag ({ "x.midi" }));
    EXPECT_FALSE (slot (1).isInterestedInFileDrag ({}));
}

TEST_F (MidiClipTest, ABadFileChangesNothing)
{
    // This is two events, set directly in the tree. The slot only reads it after the message pump
    // runs.
    state().setProperty ("clip.4", "NOn:60:100:0|NOff:60:480", nullptr);
    vx::test::runPendingMessages();

    const auto bad = writeTo ("bad.mid", juce::MemoryBlock ("not midi at all", 15));
    slot (4).filesDropped ({ bad.getFullPathName() }, 0, 0);

    // A failed read leaves both the tree property and the slot's sequence as they were.
    EXPECT_EQ (state()["clip.4"].toString(), "NOn:60:100:0|NOff:60:480");
    EXPECT_EQ (slot (4).getSequence().getNumEvents(), 2);
}

TEST_F (MidiClipTest, ClearingOneSlotRemovesOnlyItsProperty)
{
    for (int n = 1; n <= 4; ++n)
        state().setProperty ("clip." + juce::String (n), "NOn:60:100:0|NOff:60:480", nullptr);
    vx::test::runPendingMessages();

    // Clearing removes the property outright rather than storing empty text.
    slot (3).clear();

    EXPECT_FALSE (state().hasProperty ("clip.3"));
    EXPECT_FALSE (slot (3).hasEvents());
    for (int n : { 1, 2, 4 })
    {
        EXPECT_TRUE (state().hasProperty ("clip." + juce::String (n)));
        EXPECT_TRUE (slot (n).hasEvents());
    }
}

TEST_F (MidiClipTest, SlotsFollowTheTreeAndAReplacedStateEmptiesThem)
{
    state().setProperty ("clip.5", "NOn:60:100:0|NOff:60:480|NOn:62:100:480|NOff:62:960", nullptr);
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return slot (5).hasEvents(); }));
    EXPECT_EQ (slot (5).getSequence().getNumEvents(), 4);

    // A state without any clip, as a preset without slots brings.
    juce::ValueTree replacement ("PluginTree");
    // The replacement tree has no clip properties, so every slot, not only slot 5, must become
    // empty.
    processor.getParameterState().replaceState (replacement);
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! slot (5).hasEvents(); }));
    for (int n = 1; n <= MidiClip::numSlots; ++n)
        EXPECT_FALSE (slot (n).hasEvents()) << n;
}

TEST_F (MidiClipTest, EachExportWritesAFileOfItsOwnAndKeepsTheEarlierOne)
{
    state().setProperty ("clip.1", "NOn:60:100:0|NOff:60:480", nullptr);
    state().setProperty ("clip.2", "NOn:67:100:960|NOff:67:1440", nullptr);
    vx::test::runPendingMessages();

    // Each export goes to a new file in the private temporary folder. The first file must still
    // hold its note after the second export.
    const auto first = slot (1).exportToFile();
    ASSERT_EQ (first.getParentDirectory(), vx::AppPaths::privateTempFolder());
    EXPECT_EQ (noteOnTimes (*MidiFiles::read (first)), std::vector<double> { 0.0 });

    const auto second = slot (2).exportToFile();
    EXPECT_NE (second, first);
    EXPECT_EQ (noteOnTimes (*MidiFiles::read (second)), std::vector<double> { 960.0 });
    EXPECT_EQ (noteOnTimes (*MidiFiles::read (first)), std::vector<double> { 0.0 }) << "a host may still read the first";
    EXPECT_EQ (state()["clip.1"].toString(), "NOn:60:100:0|NOff:60:480") << "nothing leaves the slot";
}

TEST_F (MidiClipTest, AnExportThatCannotBeWrittenIsLoggedAndStartsNoDrag)
{
    state().setProperty ("clip.1", "NOn:60:100:0|NOff:60:480", nullptr);
    vx::test::runPendingMessages();

    // A file where the private temporary folder belongs: no drag file can be had.
    const auto folder = vx::AppPaths::privateTempFolder();
    // The folder is swapped for a plain file of the same name, because File::create makes a file
    // and not a directory. Any write inside it then fails.
    folder.deleteRecursively();
    folder.create();

    juce::StringArray dragged;
    std::function<void()> ended;
    // This stub records the files it was handed and keeps the end callback instead of starting a
    // real drag.
    slot (1).startExternalDrag = [&] (const juce::StringArray& files, juce::Component*, std::function<void()> onEnd)
    {
        dragged.addArray (files);
        ended = std::move (onEnd);
        return true;
    };

    vx::test::ScopedLogCapture log;
    // A failed export returns a default File. exportAndDrag then returns false without calling the
    // stub, and the error is logged.
    EXPECT_EQ (slot (1).exportToFile(), juce::File());
    EXPECT_FALSE (slot (1).exportAndDrag());
    EXPECT_TRUE (dragged.isEmpty()) << "no drag of a file that was not written";
    EXPECT_TRUE (log.contains ("ERROR: Couldn't write the MIDI file to the temporary folder"));

    // With the blocking file gone, the export succeeds again and exactly one file is handed to the
    // drag.
    folder.deleteFile();
    EXPECT_TRUE (slot (1).exportAndDrag());
    ASSERT_EQ (dragged.size(), 1);
    EXPECT_EQ (noteOnTimes (*MidiFiles::read (juce::File (dragged[0]))), std::vector<double> { 0.0 });
    ASSERT_TRUE (ended != nullptr);
    // Calls the end callback the way a host would when the drag finishes.
    ended();
}

TEST_F (MidiClipTest, ALockedSlotRefusesDropsAndAnEmptySlotStartsNoDrag)
{
    // A locked slot both refuses drops and is disabled; unlocking restores drop interest.
    slot (6).setLocked (true);
    EXPECT_FALSE (slot (6).isInterestedInFileDrag ({ "x.mid" }));
    EXPECT_FALSE (slot (6).isEnabled());
    slot (6).setLocked (false);
    EXPECT_TRUE (slot (6).isInterestedInFileDrag ({ "x.mid" }));

    bool dragStarted = false;
    slot (7).startExternalDrag = [&dragStarted] (const juce::StringArray&, juce::Component*, std::function<void()>)
    {
        return dragStarted = true;
    };
    // Slot 7 is empty: the drag stub must not run and no file may be added to the temporary
    // folder.
    const auto filesBefore = vx::AppPaths::privateTempFolder().getNumberOfChildFiles (juce::File::findFiles);
    EXPECT_FALSE (slot (7).exportAndDrag());
    EXPECT_FALSE (dragStarted);
    EXPECT_EQ (vx::AppPaths::privateTempFolder().getNumberOfChildFiles (juce::File::findFiles), filesBefore);
}
