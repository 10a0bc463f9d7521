#pragma once

#include "engine/VXSequence.h"
#include "presets/VXMidiFiles.h"
#include "presets/VXSettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** "Export MIDI...": the file a drag would carry, written where the user chooses, for hosts whose
    drag and drop with a plug-in window does not work. The chooser is asynchronous; the last folder
    is remembered in the settings. Message thread. */
class MidiExporter
{
public:
    static constexpr const char* lastFolderKey = "lastMidiExportFolder";
    static constexpr const char* menuText = "Export MIDI...";

    explicit MidiExporter (vx::SettingsStore&);
    ~MidiExporter();

    /** Asks for a file, then writes the sequence there with the tempo and time signature (the
        chosen name gets ".mid" when it has no extension). Nothing happens when the chooser is
        cancelled. */
    void exportSequence (vx::Sequence sequence, const vx::MidiFiles::Timing& timing, const juce::String& suggestedName);

    /** The chooser's completion: writes through a temporary file and a rename, remembers the folder;
        an error toast and false when the file could not be written. */
    bool writeChosen (juce::File chosen, const vx::Sequence& sequence, const vx::MidiFiles::Timing& timing);

    /** Shows a save chooser starting at the file and calls back with the choice (invalid when
        cancelled); replaceable for tests. */
    std::function<void (const juce::File& start, std::function<void (const juce::File&)> chosen)> chooseFile;

    juce::File lastFolder();

private:
    vx::SettingsStore& settings;
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (MidiExporter)
};
