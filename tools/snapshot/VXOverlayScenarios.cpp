#include "VXOverlayScenarios.h"
#include "host/VXMessagePump.h"
#include "host/VXStandInFormat.h"
#include "platform/VXAppPaths.h"
#include "presets/VXPresetFormat.h"

#include <atomic>

namespace vx::snapshot::overlays
{
namespace
{
/** A plug-in format of two "files": the first is scanned at once, the second takes until the scan
    is asked to stop, so the progress line names it while the picture is taken. Their paths are
    none that another scenario makes known (a known file is skipped, not scanned). */
std::unique_ptr<test::StandInFormat> endlessFormat()
{
    auto calls = std::make_shared<std::atomic<int>> (0);
    return std::make_unique<test::StandInFormat> (
        "Snapshot", juce::StringArray { "/opt/snapshot/Brass Section.vst3", "/opt/snapshot/Tape Choir.vst3" },
        [calls] (auto&, const juce::String&)
        {
            if ((*calls)++ == 0)
                return;

            while (! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (5);
        });
}

void writeUserPreset (Session& s, const juce::String& name, const juce::String& author, const juce::String& description,
                      const juce::String& synth)
{
    auto state = s.processor.getParameterState().copyState();
    state.setProperty ("plugin", synth, nullptr);
    const auto file = AppPaths::userFolder().getChildFile ("Presets").getChildFile (name + ".vx3pre");
    PresetFormat::write (state, file, name, author, description);
}

void addKnownInstrument (Session& s, const juce::String& name)
{
    auto d = test::StandInFormat::instrument (name, "VST3");
    d.fileOrIdentifier = "/usr/lib/vst3/" + name + ".vst3";
    s.processor.getKnownPlugins().addType (d);
}
} // namespace

void browseUserFolder (Session& s)
{
    addKnownInstrument (s, "Analog Strings");
    writeUserPreset (s, "Evening Arpeggio", "Mara Lind",
                     "A slow arpeggio in A minor that opens up over eight bars. Try the velocity curve for softer attacks.",
                     "Analog Strings");
    writeUserPreset (s, "Bass Walk", "Mara Lind", "", "");
    writeUserPreset (s, "Choir Pulses", "Jon Ek", "Short chords on the off-beats.", "Tape Choir");
    writeUserPreset (s, "Sparse Bells", "Jon Ek", "Few notes, long rests.", "");

    auto& presets = s.processor.getPresetManager();
    presets.scan();
    presets.select ("Evening Arpeggio");
    presets.sendChangeMessage();
    s.settle (60);

    s.click ("presetName");
    if (auto* folders = dynamic_cast<juce::ListBox*> (s.child ("presetBrowser").findChildWithID ("folderList")))
        folders->selectRow (0);
}

void saveWithoutName (Session& s)
{
    s.click ("saveAs");
    auto& dialog = s.child ("saveDialog");

    // The dialog proposes the current preset's name: the user deletes it.
    if (auto* name = dynamic_cast<juce::TextEditor*> (dialog.findChildWithID ("name")))
        name->clear();

    if (auto* save = dynamic_cast<juce::Button*> (dialog.findChildWithID ("save")))
        save->triggerClick();
    s.settle (60);
}

void sideMenuScanning (Session& s)
{
    // Only the stand-in format is searched, never the machine's own plug-in folders.
    auto& formats = s.processor.getFormatManager();
    formats.addFormat (endlessFormat().release());
    auto& scanner = s.processor.getPluginScan().getScanner();
    for (auto* format : { "VST3", "LV2" })
        scanner.setDefaultSearchPath (format, juce::FileSearchPath());

    s.click ("cog");
    if (auto* scan = dynamic_cast<juce::Button*> (s.child ("sideMenu").findChildWithID ("scan")))
        scan->triggerClick();

    // The picture shows the scan held on the stand-in that never finishes; the machine's own LV2
    // instruments come before it, and on a slow machine take a while.
    test::runMessagesUntil ([&s] { return s.processor.getPluginScan().getStatus().contains ("Scanning: Brass Section"); }, 60000);
    s.settle (60);
}
void sideMenuUndo (Session& s)
{
    // Two edits, the second undone: both items name their edit.
    auto* quaver = s.processor.getParameterState().getParameter ("l.q");
    quaver->beginChangeGesture();
    quaver->setValueNotifyingHost (0.5f);
    quaver->endChangeGesture();
    {
        const UndoTransaction edit (s.processor.getUndoHistory(), "Clip fill");
        s.processor.getParameterState().state.setProperty ("clip.3", "NOn:60:100:0|NOff:60:480", nullptr);
    }
    s.processor.getUndoHistory().undo();

    s.click ("cog");
    s.settle (60);
}
} // namespace vx::snapshot::overlays
