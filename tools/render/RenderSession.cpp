#include "RenderSession.h"
#include "RenderInstrument.h"
#include "core/Vorlix3AudioProcessor.h"
#include "host/VXMessagePump.h"
#include "host/VXTestHost.h"
#include "platform/VXAppPaths.h"
#include "platform/VXCapturedOutput.h"
#include "presets/VXPresetFormat.h"

namespace vx::render
{
namespace
{
using Events = std::vector<std::pair<juce::int64, juce::MidiMessage>>;

Outcome failure (const juce::String& message, int code = 1)
{
    return { code, message };
}

/** Every track of a MIDI file, merged, as (sample, message) pairs at the render's tempo. A file from
    a sequencer keeps its tempo map in the first track and the notes in others. */
bool readInput (const juce::File& file, double tempo, double sampleRate, Events& events, juce::String& error)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;

    if (! in.openedOk() || ! midi.readFrom (in, false) || midi.getNumTracks() == 0)
    {
        error = "cannot read the MIDI file " + file.getFullPathName();
        return false;
    }

    const auto format = midi.getTimeFormat();
    if (format <= 0)
    {
        error = "the MIDI file " + file.getFullPathName() + " counts time in SMPTE frames; only beat-based files are read";
        return false;
    }

    juce::MidiMessageSequence merged;
    for (int track = 0; track < midi.getNumTracks(); ++track)
        merged.addSequence (*midi.getTrack (track), 0.0);

    // Stable: events at the same time keep their order within a track, tracks in file order.
    merged.sort();

    for (auto* holder : merged)
    {
        const auto& m = holder->message;
        if (m.isMetaEvent() || m.isSysEx())
            continue;

        const auto quarters = m.getTimeStamp() / format;
        events.emplace_back ((juce::int64) (quarters * 60.0 / tempo * sampleRate), m);
    }

    return true;
}

/** One line when the render cannot start from the factory "Init" a new instance loads. */
juce::String startingPointWarning (Vorlix3AudioProcessor& processor)
{
    const auto init = processor.getPresetManager().find ("Init");
    if (! init.isEmpty() && init.isFactory)
        return {};

    const auto startsFrom = init.isEmpty() ? juce::String ("the parameter defaults (every note C3)")
                                           : "the user preset \"Init\" (" + init.file + ")";
    return "no factory content with the preset \"Init\" was found (looked for \"" + juce::String (AppPaths::folderName)
           + "/Presets\" in " + AppPaths::factorySearchPath().joinIntoString (", ") + "); the render starts from " + startsFrom;
}

bool writeMidi (const juce::MidiFile& file, const juce::File& target)
{
    // Written beside the target and moved over it only when complete: never a partial file.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! file.writeTo (out) || (out.flush(), out.getStatus().failed()))
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

Outcome renderToFiles (const Options& options, const CapturedOutput& output)
{
    juce::String error;
    Events input;
    if (options.input != juce::File() && ! readInput (options.input, options.tempo, options.sampleRate, input, error))
        return failure (error);

    if (options.root != juce::File())
    {
        if (! options.root.createDirectory())
            return failure ("cannot use the folder " + options.root.getFullPathName(), 2);

        AppPaths::setUserRoot (options.root);
    }

    std::unique_ptr<juce::XmlElement> preset;
    if (options.preset != juce::File() && (preset = PresetFormat::read (options.preset)) == nullptr)
        return failure ("cannot read the preset " + options.preset.getFullPathName(), 2);

    Vorlix3AudioProcessor processor;
    test::TestHost host (processor, options.sampleRate, options.blockSize);

    if (preset == nullptr)
        if (const auto warning = startingPointWarning (processor); warning.isNotEmpty())
            output.print ("vorlix3-render: " + warning);

    // The instrument asked for, or the preset's own, is scanned for when it is not known yet.
    const auto wantedInstrument = options.instrument.isNotEmpty() ? options.instrument
                                : preset != nullptr               ? preset->getStringAttribute ("plugin")
                                                                  : juce::String();
    if (wantedInstrument.isNotEmpty() && findInstrument (processor.getKnownPlugins(), wantedInstrument) < 0)
        scanFor (processor, wantedInstrument);

    if (preset != nullptr)
        processor.getParameterState().replaceState (PresetFormat::toState (*preset, processor.getParameterState()));

    if (options.instrument.isNotEmpty())
    {
        const auto index = findInstrument (processor.getKnownPlugins(), options.instrument);
        if (index < 0)
            return failure ("no instrument \"" + options.instrument + "\" was found; the instruments found are: "
                            + knownInstrumentNames (processor.getKnownPlugins()));

        if (! processor.loadSynth (index))
            return failure ("the instrument \"" + options.instrument + "\" could not be loaded: "
                            + processor.getSynthSlot().getLastError());
    }

    if (options.audio != juce::File() && processor.getSynthSlot().getInstance() == nullptr)
        return failure (preset != nullptr && preset->hasAttribute ("plugin")
                            ? "the preset's instrument \"" + preset->getStringAttribute ("plugin") + "\" was not found; the instruments found are: "
                                  + knownInstrumentNames (processor.getKnownPlugins())
                            : juce::String ("--audio needs an instrument: --instrument NAME, or a preset that hosts one"),
                        2);

    // An instrument sounds once it has settled, as in a host.
    if (processor.getSynthSlot().getInstance() != nullptr
        && ! test::runMessagesUntil ([&processor] { return processor.getSynthSlot().isReady(); }, 5000))
        return failure ("the instrument did not become ready");

    for (const auto& [id, value] : options.parameters)
    {
        auto* parameter = host.findParameter (id);
        if (parameter == nullptr)
            return failure ("there is no parameter \"" + id + "\" (--list-parameters shows them all)", 2);

        const auto range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
            return failure ("\"" + id + "\" takes values from " + juce::String (range.start) + " to " + juce::String (range.end), 2);

        host.setParameter (id, value);
    }

    // What is not given on the command line comes from the state the render starts from.
    if (options.timeSignature.has_value())
    {
        auto& state = processor.getParameterState().state;
        state.setProperty ("nume", options.timeSignature->first, nullptr);
        state.setProperty ("deno", options.timeSignature->second, nullptr);
    }

    if (options.mode.has_value())
        host.setParameter ("loopMode", (float) *options.mode);

    const auto signature = processor.getTimeSignature();
    const auto mode = (int) std::round (processor.getParameterState().getRawParameterValue ("loopMode")->load());
    host.transport.setTimeSignature (signature.numerator, signature.denominator);
    host.transport.setTempo (options.tempo);

    if (mode == Vorlix3AudioProcessor::modeLoop && (preset == nullptr || options.seed.has_value()))
        processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, options.seed), true);

    const double quarters = options.bars * signature.quartersPerBar();
    const auto length = (juce::int64) std::ceil (quarters * 60.0 / options.tempo * options.sampleRate);

    // A player plays an event that lies exactly at the end of a block in that block, at its last
    // sample. The transport stops on the last whole sample before the render's end, so what
    // starts the next bar (the loop's first note, say) is not pulled into this render.
    const auto played = length - 1;

    // What the instrument plays, with a second after the end for its notes to die away.
    const bool withAudio = options.audio != juce::File();
    const auto tail = (juce::int64) options.sampleRate;
    juce::AudioBuffer<float> rendered (2, withAudio ? (int) juce::jmin (length + tail, (juce::int64) std::numeric_limits<int>::max() / 2) : 0);
    rendered.clear();
    int renderedLength = 0;

    const auto processAndKeep = [&] (int blockLength)
    {
        host.processBlock (blockLength);
        if (! withAudio)
            return;

        const auto n = juce::jmin (host.getLastBlockLength(), rendered.getNumSamples() - renderedLength);
        for (int channel = 0; channel < 2; ++channel)
            rendered.copyFrom (channel, renderedLength, host.getLastAudio(), juce::jmin (channel, host.getLastAudio().getNumChannels() - 1), 0, n);
        renderedLength += n;
    };

    host.transport.play();
    size_t next = 0;

    while (host.getSamplesProcessed() < played)
    {
        const auto start = host.getSamplesProcessed();
        const auto blockLength = (int) juce::jmin ((juce::int64) options.blockSize, played - start);

        for (; next < input.size() && input[next].first < start + blockLength; ++next)
            host.sendMidi (input[next].second, (int) juce::jmax ((juce::int64) 0, input[next].first - start));

        processAndKeep (blockLength);
    }

    // Stop as a host does: the players end their notes, and the swing lets go of what it holds.
    host.transport.stop();
    processAndKeep (options.blockSize);
    for (int i = 0; i < 100000 && processor.getNumDelayedEvents() > 0; ++i)
        processAndKeep (options.blockSize);

    while (withAudio && renderedLength < rendered.getNumSamples())
        processAndKeep (options.blockSize);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::round (60000000.0 / options.tempo)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (signature.numerator, signature.denominator), 0.0);

    int notes = 0;
    for (const auto& e : host.getEvents())
    {
        auto message = e.message;
        message.setTimeStamp (std::round ((double) e.sample / options.sampleRate * options.tempo / 60.0 * ticksPerQuarter));
        track.addEvent (message);
        notes += e.message.isNoteOn() ? 1 : 0;
    }

    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (track);

    if (! writeMidi (file, options.output))
        return failure ("cannot write " + options.output.getFullPathName());

    juce::String message;

    if (withAudio)
    {
        if (! writeWav (options.audio, rendered, options.sampleRate))
            return failure ("cannot write " + options.audio.getFullPathName());

        message << "wrote " << juce::String (renderedLength / options.sampleRate, 2) << " s of \""
                << processor.getSynthSlot().getInstance()->getName() << "\" to " << options.audio.getFullPathName() << "\n";
    }

    message << "wrote " << (int) host.getEvents().size() << " events (" << notes << " notes, " << options.bars
            << " bars at " << options.tempo << " bpm) to " << options.output.getFullPathName();
    return { 0, message };
}
} // namespace vx::render
