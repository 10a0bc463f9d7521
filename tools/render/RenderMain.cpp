// vorlix3-render: runs the real processor on a simulated host transport and writes what it plays
// to a standard MIDI file.

#include "RenderInstrument.h"
#include "RenderOptions.h"
#include "host/VXMessagePump.h"
#include "core/Vorlix3AudioProcessor.h"
#include "host/VXTestHost.h"
#include "platform/VXAppPaths.h"
#include "presets/VXPresetFormat.h"

#include <iostream>

namespace
{
int fail (const juce::String& message, int code = 1)
{
    std::cerr << "vorlix3-render: " << message << std::endl;
    return code;
}

/** Every track of a MIDI file, merged, as (sample, message) pairs at the render's tempo. A file from
    a sequencer keeps its tempo map in the first track and the notes in others. */
bool readInput (const juce::File& file, double tempo, double sampleRate, std::vector<std::pair<juce::int64, juce::MidiMessage>>& events,
                juce::String& error)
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
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto parsed = vx::render::parseOptions (args, error);

    if (! parsed.has_value())
    {
        if (error.isEmpty())
        {
            std::cout << vx::render::usage();
            return 0;
        }

        return fail (error + "\n" + vx::render::usage(), 2);
    }

    const auto& options = *parsed;

    std::vector<std::pair<juce::int64, juce::MidiMessage>> input;
    if (options.input != juce::File() && ! readInput (options.input, options.tempo, options.sampleRate, input, error))
        return fail (error);

    if (options.root != juce::File())
    {
        if (! options.root.createDirectory())
            return fail ("cannot use the folder " + options.root.getFullPathName(), 2);

        vx::AppPaths::setRootForTesting (options.root);
    }

    std::unique_ptr<juce::XmlElement> preset;
    if (options.preset != juce::File() && (preset = vx::PresetFormat::read (options.preset)) == nullptr)
        return fail ("cannot read the preset " + options.preset.getFullPathName(), 2);

    Vorlix3AudioProcessor processor;
    vx::test::TestHost host (processor, options.sampleRate, options.blockSize);

    // The instrument asked for, or the preset's own, is scanned for when it is not known yet.
    const auto wantedInstrument = options.instrument.isNotEmpty() ? options.instrument
                                : preset != nullptr               ? preset->getStringAttribute ("plugin")
                                                                  : juce::String();
    if (wantedInstrument.isNotEmpty() && vx::render::findInstrument (processor.getKnownPlugins(), wantedInstrument) < 0)
        vx::render::scanFor (processor, wantedInstrument);

    if (preset != nullptr)
        processor.getParameterState().replaceState (vx::PresetFormat::toState (*preset, processor.getParameterState()));

    if (options.instrument.isNotEmpty())
    {
        const auto index = vx::render::findInstrument (processor.getKnownPlugins(), options.instrument);
        if (index < 0)
            return fail ("no instrument \"" + options.instrument + "\" was found; the instruments found are: "
                         + vx::render::knownInstrumentNames (processor.getKnownPlugins()));

        if (! processor.loadSynth (index))
            return fail ("the instrument \"" + options.instrument + "\" could not be loaded: "
                         + processor.getSynthSlot().getLastError());
    }

    if (options.audio != juce::File() && processor.getSynthSlot().getInstance() == nullptr)
        return fail (preset != nullptr && preset->hasAttribute ("plugin")
                         ? "the preset's instrument \"" + preset->getStringAttribute ("plugin") + "\" was not found; the instruments found are: "
                               + vx::render::knownInstrumentNames (processor.getKnownPlugins())
                         : juce::String ("--audio needs an instrument: --instrument NAME, or a preset that hosts one"),
                     2);

    // An instrument sounds once it has settled, as in a host.
    if (processor.getSynthSlot().getInstance() != nullptr
        && ! vx::test::runMessagesUntil ([&processor] { return processor.getSynthSlot().isReady(); }, 5000))
        return fail ("the instrument did not become ready");

    for (const auto& [id, value] : options.parameters)
    {
        auto* parameter = host.findParameter (id);
        if (parameter == nullptr)
            return fail ("there is no parameter \"" + id + "\"", 2);

        const auto range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
            return fail ("\"" + id + "\" takes values from " + juce::String (range.start) + " to " + juce::String (range.end), 2);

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
    const auto total = (juce::int64) std::ceil (quarters * 60.0 / options.tempo * options.sampleRate);

    // What the instrument plays, with a second after the end for its notes to die away.
    const bool withAudio = options.audio != juce::File();
    const auto tail = (juce::int64) options.sampleRate;
    juce::AudioBuffer<float> rendered (2, withAudio ? (int) juce::jmin (total + tail, (juce::int64) std::numeric_limits<int>::max() / 2) : 0);
    rendered.clear();
    int renderedLength = 0;

    const auto processAndKeep = [&] (int length)
    {
        host.processBlock (length);
        if (! withAudio)
            return;

        const auto n = juce::jmin (host.getLastBlockLength(), rendered.getNumSamples() - renderedLength);
        for (int channel = 0; channel < 2; ++channel)
            rendered.copyFrom (channel, renderedLength, host.getLastAudio(), juce::jmin (channel, host.getLastAudio().getNumChannels() - 1), 0, n);
        renderedLength += n;
    };

    host.transport.play();
    size_t next = 0;

    while (host.getSamplesProcessed() < total)
    {
        const auto start = host.getSamplesProcessed();
        const auto length = (int) juce::jmin ((juce::int64) options.blockSize, total - start);

        for (; next < input.size() && input[next].first < start + length; ++next)
            host.sendMidi (input[next].second, (int) juce::jmax ((juce::int64) 0, input[next].first - start));

        processAndKeep (length);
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
        message.setTimeStamp (std::round ((double) e.sample / options.sampleRate * options.tempo / 60.0 * vx::ticksPerQuarter));
        track.addEvent (message);
        notes += e.message.isNoteOn() ? 1 : 0;
    }

    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (vx::ticksPerQuarter);
    file.addTrack (track);

    // Written beside the target and moved over it only when complete: never a partial file.
    juce::TemporaryFile temporary (options.output);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! file.writeTo (out) || (out.flush(), out.getStatus().failed()))
            return fail ("cannot write " + options.output.getFullPathName());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write " + options.output.getFullPathName());

    if (withAudio)
    {
        if (! vx::render::writeWav (options.audio, rendered, options.sampleRate))
            return fail ("cannot write " + options.audio.getFullPathName());

        std::cout << "wrote " << juce::String (renderedLength / options.sampleRate, 2) << " s of \""
                  << processor.getSynthSlot().getInstance()->getName() << "\" to " << options.audio.getFullPathName() << std::endl;
    }

    std::cout << "wrote " << host.getEvents().size() << " events (" << notes << " notes, " << options.bars
              << " bars at " << options.tempo << " bpm) to " << options.output.getFullPathName() << std::endl;
    return 0;
}
