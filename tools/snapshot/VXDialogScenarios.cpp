/*
 * Sets up the scenarios for two of the framework's own dialogs, each built as a component and
 * stored as the Session's subject so the picture shows it instead of the editor. For the audio
 * settings, a device type registered only in that component's own device manager lists a single
 * device with fixed channels, rate and block size that never runs a callback. For Export MIDI, two
 * files are written into a freshly emptied folder and a save-mode browser is wrapped in a dialog
 * box held inside the component. Messages are then pumped until the browser's list shows both
 * files, because the framework reads the folder off the message thread.
 */
#include "VXDialogScenarios.h"
#include "host/VXMessagePump.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace vx::snapshot::dialogs
{
namespace
{
/** A device that only says what it has: two outputs, one rate, one block size. Nothing runs. */
struct QuietDevice : juce::AudioIODevice
{
    // This device name must match the one that QuietDeviceType lists and that createDevice
    // accepts.
    QuietDevice() : juce::AudioIODevice ("Snapshot Output", "Snapshot") {}

    juce::StringArray getOutputChannelNames() override { return { "Output 1", "Output 2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }

    // Inputs, rate and block size are ignored; only the output mask is kept so
    // getActiveOutputChannels reports what the setup asked for, and the empty string means the
    // open succeeded.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        active = outputs;
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is never stored or called, so no audio is ever processed; only the flag
    // changes.
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 24; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    juce::BigInteger active;
    bool opened = false, playing = false;
};

struct QuietDeviceType : juce::AudioIODeviceType
{
    QuietDeviceType() : juce::AudioIODeviceType ("Snapshot") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("Snapshot Output");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // Any non-null device is index 0 as an output and -1 as an input, which agrees with
    // getDeviceNames listing one output and no inputs.
    int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override { return d != nullptr && ! asInput ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        // An empty name or the one listed name gives a new device; any other name gives null, so
        // the manager cannot open a device this type does not list.
        return output.isEmpty() || output == "Snapshot Output" ? new QuietDevice() : nullptr;
    }
};

/** The app's settings dialog as the framework lays it out, with its device manager. */
struct AudioSettings : juce::Component
{
    AudioSettings()
    {
        devices.addAudioDeviceType (std::make_unique<QuietDeviceType>());
        // The type is made current before the setup below, so "Snapshot Output" is looked up among
        // this type's devices.
        devices.setCurrentAudioDeviceType ("Snapshot", true);

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Snapshot Output";
        // Only bit 0 is set, so the selector shows the first of the two outputs on and the second
        // off.
        setup.outputChannels.setBit (0);
        setup.useDefaultOutputChannels = false;
        devices.setAudioDeviceSetup (setup, true);

        // Zero to zero inputs and one to two outputs; the first three false flags turn off the
        // MIDI input options, the MIDI output selector and stereo pairs.
        selector = std::make_unique<juce::AudioDeviceSelectorComponent> (devices, 0, 0, 1, 2, false, false, false, false);
        addAndMakeVisible (*selector);
        setSize (500, 300);
    }

    // The selector refers to the device manager, so it is released in the destructor body before
    // any member is destroyed.
    ~AudioSettings() override { selector = nullptr; }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }
    void resized() override { selector->setBounds (getLocalBounds()); }

    juce::AudioDeviceManager devices;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
};

/** The chooser's dialog as the framework makes it without a desktop dialog of its own. */
struct ExportChooser : juce::Component
{
    // Member order matters: filter is declared before browser, which takes its address, and
    // browser comes before box, which wraps it.
    explicit ExportChooser (const juce::File& folder)
        : browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, folder.getChildFile ("Loop.mid"),
                   &filter, nullptr),
          // Inside this component rather than a window of its own on the desktop.
          box ("Export MIDI", {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId), this)
    {
        setSize (600, 420);
    }

    void resized() override { box.setBounds (getLocalBounds()); }

    // Accepts both .mid and .midi names, while "*" as the folder pattern keeps every subfolder
    // visible.
    juce::WildcardFileFilter filter { "*.mid;*.midi", "*", "MIDI files" };
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
};
// Depth-first search for the first ListBox under parent, returning null if there is none; here it
// finds the browser's file list.
juce::ListBox* listIn (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* list = dynamic_cast<juce::ListBox*> (child))
            return list;
        if (auto* found = listIn (*child))
            return found;
    }
    return nullptr;
}
} // namespace

void audioSettings (Session& s)
{
    s.subject = std::make_unique<AudioSettings>();
}

void exportChooser (Session& s)
{
    // A folder of its own with files of fixed dates, so the list reads the same on every machine.
    const auto folder = juce::File ("/tmp/vorlix3-snapshot/Exports");
    // Emptying the folder first means every run starts with exactly these two files, whatever an
    // earlier run left behind.
    folder.deleteRecursively();
    folder.createDirectory();
    for (auto name : { "Evening Arpeggio.mid", "Loop 1.mid" })
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("MThd");
        // The time is set after the text is written, because writing would otherwise stamp the
        // current time.
        file.setLastModificationTime (juce::Time (2024, 2, 3, 14, 30));
    }

    auto chooser = std::make_unique<ExportChooser> (folder);
    // The pointer is taken before ownership moves into the Session, and it stays valid because the
    // Session now keeps the chooser alive.
    auto* list = listIn (chooser->browser);
    s.subject = std::move (chooser);

    // The folder is read on a thread of the framework's.
    test::runMessagesUntil ([list] { return list != nullptr && list->getModel() != nullptr && list->getModel()->getNumRows() == 2; }, 3000);
}
} // namespace vx::snapshot::dialogs
