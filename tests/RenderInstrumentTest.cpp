/*
 * Runs the renderer as a separate program with an instrument and checks what it writes. The MIDI
 * file gives the note-on times, and the WAV file is read back so that its peak level just after
 * each of them can be measured. render gives each run an emptied root folder of its own, and
 * scratch holds the output files. expectSoundWhereNotesStart ties the two files together. Two
 * further tests check that a wrong instrument, or --audio without one, fails with the tool's own
 * message and writes no audio.
 */
#include "TestPlugins.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr const char* debianInstrument = "http://drobilla.net/plugins/mda/Piano";

/** Runs the renderer in a fresh folder of its own: no settings, no scanned plug-ins. */
vx::test::ProgramRun render (const juce::String& name, juce::StringArray args)
{
    // The root is deleted before each run, so no settings or scanned plug-ins from an earlier run
    // with the same name carry over.
    const auto root = vx::test::testRoot().getChildFile ("render-instrument").getChildFile (name);
    root.deleteRecursively();
    // Each insert goes to the front, so the three calls in reverse give the command line: program,
    // --root, the folder, then the caller's arguments.
    args.insert (0, root.getFullPathName());
    args.insert (0, "--root");
    args.insert (0, VX3_RENDER_PATH);
    return vx::test::runProgram (args, 120000);
}

juce::File scratch (const juce::String& name)
{
    auto folder = vx::test::testRoot().getChildFile ("render-instrument-out");
    folder.createDirectory();
    return folder.getChildFile (name);
}

/** The note-on times of a rendered MIDI file, in seconds (the renderer writes one tempo). */
std::vector<double> noteStarts (const juce::File& file, double tempo)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    std::vector<double> starts;
    // A file that cannot be opened or parsed gives no start times, which makes
    // expectSoundWhereNotesStart fail its first check.
    if (! in.openedOk() || ! midi.readFrom (in))
        return starts;

    // Tick time stamps divided by the ticks per quarter note give beats, and 60 / tempo turns
    // beats into seconds: tick 1920 at 960 ticks and 120 BPM is 2 beats, or 1.0 s. The file's own
    // tempo events are not read, so the caller must pass the tempo used.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (auto* holder : *midi.getTrack (t))
            if (holder->message.isNoteOn())
                starts.push_back (holder->message.getTimeStamp() / midi.getTimeFormat() * 60.0 / tempo);
    // Sorted because gathering track by track leaves the times in track order, and callers use
    // front() as the earliest.
    std::sort (starts.begin(), starts.end());
    return starts;
}

struct Wav
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;

    // Both times become sample indices clamped to the buffer, so a window past the end is cut
    // short: at 48000 Hz, 0.5 to 0.52 s covers samples 24000 to 24960.
    float peak (double from, double to) const
    {
        const auto start = juce::jlimit (0, audio.getNumSamples(), (int) (from * sampleRate));
        const auto end = juce::jlimit (0, audio.getNumSamples(), (int) (to * sampleRate));
        float result = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            result = juce::jmax (result, audio.getMagnitude (c, start, end - start));
        return result;
    }
};

std::optional<Wav> readWav (const juce::File& file)
{
    juce::WavAudioFormat format;
    // A missing file or one that is not WAV yields no reader, and so no value.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
        return std::nullopt;

    Wav wav;
    wav.sampleRate = reader->sampleRate;
    wav.bitsPerSample = reader->bitsPerSample;
    wav.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&wav.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return wav;
}

/** The sound starts with the first note, not before; most notes start sound within a few ms. */
void expectSoundWhereNotesStart (const Wav& wav, const std::vector<double>& starts, double window)
{
    ASSERT_FALSE (starts.empty());
    EXPECT_GT (wav.peak (0.0, wav.audio.getNumSamples() / wav.sampleRate), 0.05f) << "not silent";
    // Everything until one millisecond before the first note must stay below 1e-4, so sound that
    // starts early fails.
    EXPECT_LT (wav.peak (0.0, starts.front() - 0.001), 1.0e-4f) << "silent before the first note";

    int sounding = 0;
    for (auto start : starts)
        sounding += wav.peak (start, start + window) > 1.0e-3f ? 1 : 0;
    // At least nine in ten, kept in integers: with 40 notes, 36 must pass the 1e-3 level.
    EXPECT_GE (sounding * 10, (int) starts.size() * 9) << sounding << " of " << starts.size() << " notes sound";
}
} // namespace

TEST (RenderInstrument, TheDebianLv2InstrumentPlaysTheGeneratedLoop)
{
    if (! juce::File ("/usr/lib/lv2/mda.lv2").isDirectory())
        GTEST_SKIP() << "mda-lv2 is not installed";

    const auto midi = scratch ("mda.mid"), audio = scratch ("mda.wav");
    const auto run = render ("mda", { "--instrument", debianInstrument, "--seed", "7", "--bars", "4",
                                        "--audio", audio.getFullPathName(), "--output", midi.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto wav = readWav (audio);
    ASSERT_TRUE (wav.has_value());
    EXPECT_EQ (wav->bitsPerSample, 24u);
    EXPECT_EQ (wav->sampleRate, 48000.0);
    expectSoundWhereNotesStart (*wav, noteStarts (midi, 120.0), 0.02);
}

TEST (RenderInstrument, AVst3PathIsScannedAndItsNotesSoundWhereTheyStart)
{
    const auto path = vx::test::TestPlugins::bundle (vx::test::TestPlugins::synth).getFullPathName();
    const auto midi = scratch ("vst3.mid"), audio = scratch ("vst3.wav");
    const auto run = render ("vst3", { "--instrument", path, "--seed", "3", "--bars", "2", "--set", "synthgain=-6",
                                       "--audio", audio.getFullPathName(), "--output", midi.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto wav = readWav (audio);
    ASSERT_TRUE (wav.has_value());
    expectSoundWhereNotesStart (*wav, noteStarts (midi, 120.0), 0.005);
    // -6 dB is a gain of about 0.501, so a peak below 0.51 over the whole file shows synthgain
    // took effect. The 100 s end is clamped to the file's length.
    EXPECT_LT (wav->peak (0.0, 100.0), 0.51f) << "-6 dB of the instrument's full scale";
}

TEST (RenderInstrument, MistakesNameWhatWasFoundAndWriteNothing)
{
    const auto audio = scratch ("none.wav");
    // Deleted first, so the exists check after each case shows that this case wrote no audio.
    audio.deleteFile();

    struct Case { const char* what; juce::StringArray args; const char* message; };
    const Case cases[] = {
        { "an unknown name", { "--instrument", "No Such Synth", "--audio", audio.getFullPathName() }, "no instrument \"No Such Synth\" was found; the instruments found are: " },
        { "audio without an instrument", { "--audio", audio.getFullPathName() }, "--audio needs an instrument" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto args = c.args;
        args.addArray ({ "--bars", "1", "--output", scratch ("none.mid").getFullPathName() });
        const auto run = render ("mistakes", args);
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_FALSE (audio.exists());
    }
}

// A scan loads libraries and plug-ins that print what they like; the user sees only the tool's own
// message (an unknown instrument's name, with the list of those found), as its last line.
TEST (RenderInstrument, AScanPrintsNothingButTheToolsOwnMessage)
{
    const auto run = render ("quiet-scan", { "--instrument", "No Such Synth", "--bars", "1",
                                             "--output", scratch ("quiet.mid").getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);

    // Trimming drops the final line break, so the single message counts as exactly one line, and
    // any line printed by a scanned library makes the count fail.
    const auto lines = juce::StringArray::fromLines (run.output.trim());
    ASSERT_EQ (lines.size(), 1) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("vorlix3-render: no instrument \"No Such Synth\" was found; the instruments found are: ")) << lines[0];
}
