/*
 * Lets the user save a sequence as a MIDI file in a place they choose. exportSequence moves the
 * sequence into shared storage and opens chooseFile at the remembered folder. The chooser's
 * callback hands the choice to writeChosen, which writes the file and stores its folder in the
 * settings. The alive flag is shared with every pending callback and cleared by the destructor, so
 * a callback that arrives after the exporter is gone does nothing.
 */
#include "ui/sequence/MidiExporter.h"
#include "core/VXToastBoard.h"
#include "presets/VXMidiFiles.h"

MidiExporter::MidiExporter (vx::SettingsStore& s) : settings (s)
{
    chooseFile = [this] (const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        // Kept in a member so it outlives this call while shown asynchronously; a second export
        // destroys the chooser of the one before.
        chooser = std::make_unique<juce::FileChooser> ("Export MIDI", start, "*.mid;*.midi");
        const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;
        chooser->launchAsync (flags, [chosen] (const juce::FileChooser& c) { chosen (c.getResult()); });
    };
}

MidiExporter::~MidiExporter()
{
    *alive = false;
}

juce::File MidiExporter::lastFolder()
{
    // A remembered path counts only while it is absolute and still names a folder; otherwise the
    // home folder is offered.
    const auto remembered = settings.getUserSettings().getValue (lastFolderKey);
    if (juce::File::isAbsolutePath (remembered) && juce::File (remembered).isDirectory())
        return juce::File (remembered);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void MidiExporter::exportSequence (vx::Sequence sequence, const vx::MidiFiles::Timing& timing, const juce::String& suggestedName)
{
    // Swapped into a shared_ptr so the callback, which may run after this returns, holds the
    // sequence itself.
    auto shared = std::make_shared<vx::Sequence>();
    shared->swapWith (sequence);
    const auto start = lastFolder().getChildFile (suggestedName + ".mid");

    chooseFile (start, [this, shared, timing, alive = alive] (const juce::File& chosen)
    {
        // An invalid File is the chooser's cancellation.
        if (*alive && chosen != juce::File())
            writeChosen (chosen, *shared, timing);
    });
}

bool MidiExporter::writeChosen (juce::File chosen, const vx::Sequence& sequence, const vx::MidiFiles::Timing& timing)
{
    // "loop.txt" becomes "loop.mid", "loop" becomes "loop.mid", and "loop.midi" stays as it is.
    if (! chosen.hasFileExtension (".mid;.midi"))
        chosen = chosen.withFileExtension (".mid");

    if (! vx::MidiFiles::write (sequence, chosen, timing))
    {
        juce::SharedResourcePointer<vx::ToastBoard>()->showError ("Couldn't export the MIDI file to "
                                                                  + chosen.getFullPathName());
        return false;
    }

    // The folder is remembered only after a successful write.
    settings.setAndSave (lastFolderKey, chosen.getParentDirectory().getFullPathName());
    return true;
}
