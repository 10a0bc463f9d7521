// Loads a built Vorlix 3 binary (VST3 bundle or LV2 bundle) through JUCE's plug-in hosting, as a host
// would, and checks its identity, its parameters, processing at common rates and block sizes, and
// that its state survives a save, restore and save byte for byte, and the programs a host lists.
//
//   vorlix3-plugincheck --format VST3|LV2 <path to the bundle>

#include "ExpectedParameters.h"
#include "core/VXStateChunk.h"
#include "host/VXMessagePump.h"
#include "host/VXTestHost.h"
#include "presets/VXSettingsStore.h"
#include "synth/VXKnownPlugins.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <fstream>
#include <malloc.h>
#include <iostream>
#include <random>
#include <thread>

namespace
{
constexpr const char* lv2Uri = VX3_LV2_URI;

int failures = 0;

/** A write to a closed pipe or socket ends the process without a word: say which thread did it. */
void reportBrokenPipe (int)
{
    static const char text[] = "  FAIL  SIGPIPE: a write to a closed pipe or socket, from:\n";
    [[maybe_unused]] auto written = ::write (2, text, sizeof (text) - 1);
    void* frames[64];
    backtrace_symbols_fd (frames, backtrace (frames, 64), 2);
    ::_exit (141);
}

void check (bool ok, const juce::String& what)
{
    std::cout << (ok ? "  ok    " : "  FAIL  ") << what << std::endl;
    if (! ok)
        ++failures;
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    if (name == "LV2")
        return std::make_unique<juce::LV2PluginFormat>();
    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::File& bundle,
                                                 juce::PluginDescription& description)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (format.getName() == "LV2")
    {
        // LV2 plug-ins are found by URI once the folder holding the bundle has been searched.
        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false);
        format.findAllTypesForFile (found, lv2Uri);
    }
    else
    {
        format.findAllTypesForFile (found, bundle.getFullPathName());
    }

    check (found.size() == 1, "the bundle holds one plug-in (found " + juce::String (found.size()) + ")");
    if (found.isEmpty())
        return nullptr;

    description = *found.getFirst();
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
    check (instance != nullptr, "it loads" + (error.isEmpty() ? juce::String() : ": " + error));
    return instance;
}

void checkIdentity (const juce::PluginDescription& d, juce::AudioPluginInstance& p)
{
    check (d.name == "Vorlix 3", "name is \"" + d.name + "\"");
    check (d.manufacturerName == "Vorlix Software", "manufacturer is \"" + d.manufacturerName + "\"");
    check (d.isInstrument, "it is an instrument");
    check (p.acceptsMidi() && p.producesMidi(), "MIDI in and out");
    check (p.getTotalNumInputChannels() == 2 && p.getTotalNumOutputChannels() == 2,
           "stereo in, stereo out (" + juce::String (p.getTotalNumInputChannels()) + " in, "
               + juce::String (p.getTotalNumOutputChannels()) + " out)");

    if (d.pluginFormatName == "VST3")
        check (d.version == "3.0.5", "version is \"" + d.version + "\"");
}

/** VST3 keeps the processor's parameter order; LV2 parameters carry no order, and JUCE's LV2 hosting
    lists them sorted, so there each expected parameter is looked up by name. */
void checkParameters (juce::AudioPluginInstance& p, bool ordered)
{
    const auto& parameters = p.getParameters();
    const int expectedCount = (int) std::size (vx::test::expectedParameters);
    check (parameters.size() >= expectedCount, juce::String (parameters.size()) + " parameters, at least "
                                                   + juce::String (expectedCount));
    if (parameters.size() < expectedCount)
        return;

    auto findByName = [&parameters] (const juce::String& name) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : parameters)
            if (parameter->getName (1024) == name)
                return parameter;
        return nullptr;
    };

    int wrongNames = 0, wrongDefaults = 0;

    for (const auto& expected : vx::test::expectedParameters)
    {
        auto* parameter = ordered ? parameters[expected.index] : findByName (expected.name);
        const auto defaultValue = (float) ((expected.defaultValue - expected.start) / (expected.end - expected.start));

        if (parameter == nullptr || parameter->getName (1024) != expected.name)
        {
            ++wrongNames;
            std::cout << "        parameter " << expected.index << " \"" << expected.name << "\" is "
                      << (parameter == nullptr ? juce::String ("missing") : "\"" + parameter->getName (1024) + "\"")
                      << std::endl;
            continue;
        }

        if (std::abs (parameter->getDefaultValue() - defaultValue) > 1.0e-4f)
        {
            ++wrongDefaults;
            std::cout << "        parameter " << expected.name << " defaults to " << parameter->getDefaultValue()
                      << ", expected " << defaultValue << std::endl;
        }
    }

    check (wrongNames == 0, ordered ? "parameter names in host order" : "every parameter present by name");
    check (wrongDefaults == 0, "parameter defaults");

    if (ordered)
    {
        // loopMode 0 ... 3: 2.4 shows Trigger, 2.6 shows Off.
        check (parameters[1]->getText (2.4f / 3.0f, 100) == "Trigger", "loopMode at 2.4 shows Trigger");
        check (parameters[1]->getText (2.6f / 3.0f, 100) == "Off", "loopMode at 2.6 shows Off");
        check (parameters[104]->getText (17.0f / 33.0f, 100) == "C Minor", "key at 17 shows C Minor");
    }
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

void checkProcessing (juce::AudioPluginInstance& p)
{
    auto* loopMode = parameterNamed (p, "Loop Mode");
    check (loopMode != nullptr, "Loop Mode found");
    if (loopMode == nullptr)
        return;

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int size : { 1, 64, 512, 1024 })
        {
            vx::test::TestHost host (p, rate, size);
            host.transport.setTempo (128.0);
            host.transport.play();

            const int blocks = juce::jmax (16, (int) (rate * 0.25) / size);

            for (int i = 0; i < blocks; ++i)
            {
                if (i % 8 == 0)
                    host.sendMidi (juce::MidiMessage::noteOn (1, 48 + (i / 8) % 24, (juce::uint8) 100));
                if (i % 8 == 4)
                    host.sendMidi (juce::MidiMessage::noteOff (1, 48 + (i / 8) % 24));
                if (i == blocks / 2)
                    loopMode->setValueNotifyingHost (1.0f); // Off

                host.processBlock();
            }

            loopMode->setValueNotifyingHost (0.0f);
            host.transport.stop();
            host.processBlock();

            check (host.audioWasFinite(), "no NaN or Inf at " + juce::String (rate) + " Hz, blocks of " + juce::String (size));
        }
    }
}

/** The host's preset menu: the programs the plug-in offers (for LV2, the presets its bundle
    describes) name the factory presets, and never the entry for a program that does not exist.
    (JUCE's VST3 wrapper offers no program list for a single program.) */
void checkPrograms (juce::AudioPluginInstance& p, bool listRequired)
{
    juce::StringArray names;
    for (int i = 0; i < p.getNumPrograms(); ++i)
        names.add (p.getProgramName (i));

    std::cout << "        programs: " << names.joinIntoString (", ") << std::endl;
    if (listRequired || ! names.isEmpty())
        check (names.contains ("Init"), "the programs name the factory preset \"Init\"");
    check (! names.contains ("Preset Error"), "no program is named \"Preset Error\"");
}

void checkStartsFromInit (juce::AudioPluginInstance& p)
{
    // "Init" sets a loop of 4 beats; the parameter's default is 1.
    auto* loopLength = parameterNamed (p, "Loop Length");
    check (loopLength != nullptr && std::abs (loopLength->getValue() - 3.0f / 127.0f) < 1.0e-4f,
           "it starts from the factory preset \"Init\" (loop length 4)");
}

void checkState (juce::AudioPluginInstance& p)
{
    // Move a few parameters off their defaults so the state has something to carry.
    for (auto* name : { "F#", "Loop Length", "Swing Amount" })
        if (auto* parameter = parameterNamed (p, name))
            parameter->setValueNotifyingHost (0.5f);

    // As a host saves some time after an edit: the changes reach the plug-in, and what they set off
    // on its message thread has run.
    vx::test::runMessagesUntil ([] { return false; }, 300);

    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    check (first.getSize() > 9, "state saved (" + juce::String ((int) first.getSize()) + " bytes)");

    p.setStateInformation (first.getData(), (int) first.getSize());
    p.getStateInformation (second);
    check (first == second, "state restored and saved again byte for byte");
}

/** The plug-in's own state inside what the host saved (JUCE's VST3 hosting wraps it in XML). */
juce::String pluginStateText (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return hostState.toString();

    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    auto chunk = vx::StateChunk::read (component.getData(), (int) component.getSize());
    return chunk != nullptr ? chunk->toString() : juce::String ("<unreadable>");
}

/** Writes the known-plug-in list that every new instance of the plug-in reads: the instrument bundle,
    as a scan would have found it. */
void makeInstrumentKnown (const juce::File& instrumentBundle)
{
    juce::KnownPluginList list;
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    list.scanAndAddFile (instrumentBundle.getFullPathName(), true, found, vst3);
    check (list.getNumTypes() == 1, "the instrument for the hosting check is found");

    vx::SettingsStore settings;
    vx::KnownPlugins::save (list, settings);
}

/** The host's saved state with the plug-in's own state changed by edit (JUCE's VST3 hosting keeps
    it in XML, with the wrapper's private data after the plug-in's chunk). */
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    if (component == nullptr)
        return {};

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (component->getAllSubText());
    auto chunk = vx::StateChunk::read (bytes.getData(), (int) bytes.getSize());
    if (chunk == nullptr)
        return {};

    const auto chunkSize = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4);
    edit (*chunk);

    juce::MemoryBlock edited;
    vx::StateChunk::write (*chunk, edited);
    if (chunkSize < bytes.getSize())
        edited.append (static_cast<const char*> (bytes.getData()) + chunkSize, bytes.getSize() - chunkSize);

    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

/** Runs the check's own message loop for a while (it has no loop of its own). */
void settle (int milliseconds)
{
    vx::test::runMessagesUntil ([] { return false; }, milliseconds);
}

/** A project that hosts an instrument: restored, the instrument loads and sounds through the
    plug-in, and the state with the instrument's own survives a save, restore and save. */
void checkHostedInstrument (juce::AudioPluginInstance& p, const juce::String& instrumentName)
{
    juce::MemoryBlock empty;
    p.getStateInformation (empty);
    const auto project = withPluginState (empty, [&] (juce::XmlElement& state)
    {
        state.setAttribute ("plugin", instrumentName);
        state.setAttribute ("macroID3", 1);
    });
    check (! project.isEmpty(), "a project naming the instrument is made");

    p.setStateInformation (project.getData(), (int) project.getSize());

    // Blocks come at about the pace of a real device: the instrument loads on the plug-in's message
    // thread and sounds once it has settled.
    vx::test::TestHost host (p, 48000.0, 512);
    host.transport.setTempo (120.0);
    host.transport.play();
    float loudest = 0.0f;
    for (int i = 0; i < 500 && loudest <= 0.01f; ++i)
    {
        host.processBlock();
        loudest = juce::jmax (loudest, host.getLastAudio().getMagnitude (0, 0, host.getLastBlockLength()));
        settle (10);
    }
    check (loudest > 0.01f, "the hosted instrument sounds through the plug-in (peak " + juce::String (loudest, 3) + ")");

    // Macro 3 drives the instrument's second parameter: as a host automates it, the next blocks take it.
    if (auto* macro = parameterNamed (p, "Macro 3"))
        macro->setValueNotifyingHost (0.25f);
    for (int i = 0; i < 4; ++i)
        host.processBlock();
    settle (100);

    host.transport.stop();
    host.processBlock();

    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    const auto text = pluginStateText (first);
    check (text.contains ("plugin=\"" + instrumentName + "\"") && text.contains ("pluginblob=\"") && text.contains ("macroID3=\"1\""),
           "the saved state holds the instrument, its state and the macro mapping");

    p.setStateInformation (first.getData(), (int) first.getSize());
    settle (100);
    p.getStateInformation (second);
    check (first == second, "a state with the instrument restored and saved again byte for byte");
}

/** A host whose own thread is not the plug-in's message thread (JUCE's VST3 wrapper then runs a
    message thread of its own, as in hosts without a run loop): an audio thread processes without
    pause while the host thread restores states, automates, switches the mode, presses Generate and
    saves, over and over, and then deletes the instance. */
void checkHostThreadRestores (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                              int instances, int rounds)
{
    bool savedRightAfterRestore = true, allSaved = true;

    for (int run = 0; run < instances; ++run)
    {
        juce::String error;
        auto p = format.createInstanceFromDescription (description, 48000.0, 128, error);
        if (p == nullptr)
        {
            check (false, "instance " + juce::String (run) + " loads: " + error);
            return;
        }

        vx::test::SimulatedTransport transport;
        transport.play();
        p->setPlayHead (&transport);
        p->prepareToPlay (48000.0, 128);

        auto* loopMode = parameterNamed (*p, "Loop Mode");
        auto* generate = parameterNamed (*p, "Generate");
        auto* loopLength = parameterNamed (*p, "Loop Length");
        auto* legatoMin = parameterNamed (*p, "Legato Min");
        auto* legatoMax = parameterNamed (*p, "Legato Max");

        // The pitch-class parameters of a newly loaded preset reach "chord.0" through the plug-in's
        // message thread a moment later: save states once they have.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));

        juce::MemoryBlock stateA, stateB;
        p->getStateInformation (stateA);
        if (loopLength != nullptr)
            loopLength->setValueNotifyingHost (0.1f);
        p->getStateInformation (stateB);

        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            midi.ensureSize (2048);
            while (! stop)
            {
                buffer.clear();
                midi.clear();
                p->processBlock (buffer, midi);
                transport.advance (128, 48000.0);
                ++blocks;
            }
        });

        // The loop length moved for state B reaches a VST3 plug-in with its first blocks: a host
        // delivers it even while it restores, so let it arrive before the first restore.
        for (const auto target = blocks.load() + 3; blocks.load() < target;)
            std::this_thread::yield();

        std::mt19937 random ((unsigned) run + 1);
        auto& parameters = p->getParameters();

        for (int round = 0; round < rounds; ++round)
        {
            const auto& state = round % 2 == 0 ? stateA : stateB;
            p->setStateInformation (state.getData(), (int) state.getSize());

            juce::MemoryBlock afterRestore;
            p->getStateInformation (afterRestore);
            // A Generate pressed in the round before may rightly finish its loop after this restore.
            const bool generatedJustBefore = round % 10 == 0 && round > 0;
            if (savedRightAfterRestore && ! generatedJustBefore && afterRestore != state)
            {
                savedRightAfterRestore = false;
                const auto a = pluginStateText (afterRestore), b = pluginStateText (state);
                int at = 0;
                while (at < a.length() && at < b.length() && a[at] == b[at])
                    ++at;
                std::cout << "  first difference at " << at << ":\n    saved    " << a.substring (at - 60, at + 60)
                          << "\n    restored " << b.substring (at - 60, at + 60) << std::endl;
            }

            for (int i = 0; i < 20; ++i)
                if (auto* parameter = parameters[(int) (random() % (unsigned) juce::jmin (116, parameters.size()))])
                    if (parameter != generate)
                        parameter->setValueNotifyingHost ((float) (random() % 1000) / 1000.0f);

            if (loopMode != nullptr)
                loopMode->setValueNotifyingHost ((float) (random() % 4) / 3.0f);
            if (generate != nullptr && round % 10 == 9)
            {
                generate->setValueNotifyingHost (1.0f);
                generate->setValueNotifyingHost (0.0f);
            }

            juce::MemoryBlock saved;
            p->getStateInformation (saved);
            allSaved = allSaved && saved.getSize() > 9;

            // Parameter changes reach a VST3 plug-in with its next blocks: let them arrive before
            // the next restore, or they would rightly move the restored values again.
            for (const auto target = blocks.load() + 3; blocks.load() < target;)
                std::this_thread::yield();

            // Crossed legato bounds are pulled together on the plug-in's message thread a moment
            // later, and that change, too, comes back with the next blocks.
            if (legatoMin != nullptr && legatoMax != nullptr)
            {
                const auto waitingSince = juce::Time::getMillisecondCounter();
                while (legatoMin->getValue() > legatoMax->getValue()
                       && juce::Time::getMillisecondCounter() - waitingSince < 10000)
                    std::this_thread::yield();

                for (const auto target = blocks.load() + 3; blocks.load() < target;)
                    std::this_thread::yield();
            }
        }

        stop = true;
        audio.join();
        p->releaseResources();
        p.reset();
    }

    check (savedRightAfterRestore, "a save right after a restore on the host's thread returns the restored state");
    check (allSaved, "states saved on the host's thread while the plug-in plays");
    check (true, juce::String (instances) + " instances survived " + juce::String (rounds)
                     + " rounds of restores, automation and saves on the host's thread");
}

/** Hosts that delete an instance right after using it: each instance is created, plays three
    blocks, is restored, generates, has every parameter moved or changes program, and is deleted at
    once on the host's thread while the plug-in's own message thread still runs. A watchdog turns a
    hang into a failure. */
void checkTeardown (juce::AudioPluginFormat& format, const juce::PluginDescription& description, int instances)
{
    std::atomic<int> progress { 0 };
    std::atomic<bool> finished { false };
    std::thread watchdog ([&]
    {
        int last = -1;
        for (auto lastMove = juce::Time::getMillisecondCounter(); ! finished; juce::Thread::sleep (50))
        {
            if (progress.load() != last)
            {
                last = progress.load();
                lastMove = juce::Time::getMillisecondCounter();
            }
            else if (juce::Time::getMillisecondCounter() - lastMove > 60000)
            {
                std::cout << "  FAIL  instance " << last << " hung while it was being deleted" << std::endl;
                std::_Exit (1);
            }
        }
    });

    // One instance stays for the whole loop, as in a project with more than one: the plug-in's
    // framework then starts and stops once, not once an instance (VX3_TEARDOWN_CHURN=1 tries that).
    std::unique_ptr<juce::AudioPluginInstance> keeper;
    if (std::getenv ("VX3_TEARDOWN_CHURN") == nullptr)
    {
        juce::String error;
        keeper = format.createInstanceFromDescription (description, 48000.0, 128, error);
    }

    juce::MemoryBlock restoredState;
    int created = 0;
    const char* const actions[] = { "a restore", "a Generate", "every parameter moved", "a program change" };

    for (int run = 0; run < instances; ++run, ++progress)
    {
        juce::String error;
        auto p = format.createInstanceFromDescription (description, 48000.0, 128, error);
        if (p == nullptr)
            continue;

        ++created;
        vx::test::SimulatedTransport transport;
        transport.play();
        p->setPlayHead (&transport);
        p->prepareToPlay (48000.0, 128);

        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int block = 0; block < 3; ++block)
        {
            buffer.clear();
            midi.clear();
            p->processBlock (buffer, midi);
            transport.advance (128, 48000.0);
        }

        if (restoredState.isEmpty())
            p->getStateInformation (restoredState);

        switch (run % 4)
        {
            case 0:
                p->setStateInformation (restoredState.getData(), (int) restoredState.getSize());
                break;
            case 1:
                if (auto* generate = parameterNamed (*p, "Generate"))
                    generate->setValueNotifyingHost (1.0f);
                break;
            case 2:
                for (auto* parameter : p->getParameters())
                    parameter->setValueNotifyingHost (std::fmod (parameter->getValue() + 0.37f, 1.0f));
                break;
            default:
                p->setCurrentProgram (juce::jmax (0, p->getNumPrograms() - 1 - run % 3));
                break;
        }

        p.reset();
    }

    keeper.reset();
    finished = true;
    watchdog.join();

    check (created == instances, juce::String (created) + " of " + juce::String (instances) + " instances load for the teardown check");
    juce::String done;
    for (auto* action : actions)
        done << (done.isEmpty() ? "" : ", ") << action;
    check (true, juce::String (instances) + " instances deleted on the host's thread right after " + done);
}

/** Resident memory of the process, in bytes. */
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

/** What each further prepared instance adds to the host's memory (a project has one per track). */
void reportMemoryPerInstance (juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    juce::String error;

    auto addOne = [&]
    {
        if (auto p = format.createInstanceFromDescription (description, 48000.0, 512, error))
        {
            p->prepareToPlay (48000.0, 512);
            instances.push_back (std::move (p));
        }
    };

    addOne();
    addOne();
    const auto before = residentBytes();
    const auto heapBefore = mallinfo2().uordblks;
    constexpr int further = 8;
    for (int i = 0; i < further; ++i)
        addOne();
    const auto perInstance = (residentBytes() - before) / further / (1024.0 * 1024.0);
    std::cout << "  heap of a further instance: " << (double) (mallinfo2().uordblks - heapBefore) / further / (1024.0 * 1024.0)
              << " MB" << std::endl;

    // Most of it is the 2048 MIDI-controller parameters of JUCE's VST3 wrapper, on the plug-in's
    // side and on the host's (they carry incoming controllers, so they stay).
    check (instances.size() == 2 + further, "instances for the memory figure load");
    check (perInstance < 5.0, "a further prepared instance adds " + juce::String (perInstance, 2)
                                  + " MB resident (" + juce::String (perInstance / 3.0, 2) + " of 3 MB)");
    instances.clear();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::signal (SIGPIPE, reportBrokenPipe);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const juce::String usage = "usage: vorlix3-plugincheck [--factory PRESET_FOLDER] [--instrument VST3_BUNDLE] --format VST3|LV2 <bundle>";

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage << std::endl;
        return 0;
    }

    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--factory" || args[i] == "--instrument" || args[i] == "--format")
            ++i;
        else if (args[i].startsWith ("-"))
        {
            std::cerr << "vorlix3-plugincheck: unknown option " << args[i] << " (see vorlix3-plugincheck --help)" << std::endl;
            return 2;
        }
    }

    // --instrument BUNDLE: a VST3 instrument the plug-in hosts in a project (VST3 only).
    juce::File instrumentBundle;
    if (const auto instrumentIndex = args.indexOf ("--instrument"); instrumentIndex >= 0 && instrumentIndex + 1 < args.size())
    {
        instrumentBundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[instrumentIndex + 1]);
        args.removeRange (instrumentIndex, 2);
    }

    // --factory FOLDER: the factory presets to install for the plug-in under check.
    juce::File factoryPresets;
    if (const auto factoryIndex = args.indexOf ("--factory"); factoryIndex >= 0 && factoryIndex + 1 < args.size())
    {
        factoryPresets = juce::File::getCurrentWorkingDirectory().getChildFile (args[factoryIndex + 1]);
        args.removeRange (factoryIndex, 2);
    }

    const auto formatIndex = args.indexOf ("--format");
    if (formatIndex < 0 || args.size() != 3 || formatIndex > 1)
    {
        std::cerr << "vorlix3-plugincheck: --format VST3|LV2 and one bundle are needed (see vorlix3-plugincheck --help)" << std::endl;
        return 2;
    }

    const auto formatName = args[formatIndex + 1];
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (args[formatIndex == 0 ? 2 : 0]));

    // Keep plug-ins installed for the user out of the search, so the built binary is the one checked.
    const auto home = juce::File::createTempFile ("vx3-plugincheck-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);

    if (factoryPresets != juce::File())
        factoryPresets.copyDirectoryTo (home.getChildFile (".local/share/Vorlix 3/Presets"));

    auto format = makeFormat (formatName);
    if (format == nullptr || ! bundle.exists())
    {
        std::cerr << "unknown format or missing bundle: " << formatName << " " << bundle.getFullPathName() << std::endl;
        home.deleteRecursively();
        return 2;
    }

    std::cout << "Checking " << formatName << ": " << bundle.getFullPathName() << std::endl;

    juce::String instrumentName;
    if (instrumentBundle != juce::File() && formatName == "VST3")
    {
        makeInstrumentKnown (instrumentBundle);
        instrumentName = instrumentBundle.getFileNameWithoutExtension();
    }

    {
        juce::PluginDescription description;
        if (auto instance = load (*format, bundle, description))
        {
            checkIdentity (description, *instance);
            checkParameters (*instance, formatName == "VST3");
            // An LV2 host sets every control port to its declared default when it connects the
            // ports, so only the VST3 instance still shows the preset's parameter values.
            if (factoryPresets != juce::File() && formatName == "VST3")
                checkStartsFromInit (*instance);
            if (factoryPresets != juce::File())
                checkPrograms (*instance, formatName == "LV2");
            checkProcessing (*instance);
            checkState (*instance);
            if (instrumentName.isNotEmpty())
                checkHostedInstrument (*instance, instrumentName);
        }

        if (failures == 0)
            checkTeardown (*format, description, 200);

        if (failures == 0 && formatName == "VST3")
        {
            checkHostThreadRestores (*format, description, 8, 200);
           #if ! defined (__SANITIZE_ADDRESS__)
            reportMemoryPerInstance (*format, description); // a sanitizer's shadow memory says nothing of ours
           #endif
        }
    }

    format.reset();
    home.deleteRecursively();

    std::cout << (failures == 0 ? "PASSED" : "FAILED") << " (" << failures << " failures)" << std::endl;
    return failures == 0 ? 0 : 1;
}
