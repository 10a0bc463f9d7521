/*
 * Shows one slot's MIDI clip, kept as text in the state tree property "clip.<slot>". Every change
 * of that property, or of the whole tree, triggers an asynchronous re-read into sequence. A
 * dropped .mid file is written back to the tree. A left press on a clip with events writes it to a
 * file and starts a system drag, and a right press offers deletion.
 */
#include "ui/MidiClip.h"
#include "presets/VXMidiFiles.h"

MidiClip::MidiClip (juce::AudioProcessorValueTreeState& state, int slot)
    : parameters (state),
      property ("clip." + juce::String (slot)),
      slotNumber (slot)
{
    // The default starts a system drag that does not let the target move the files; exportAndDrag
    // calls it with one path and returns its result.
    startExternalDrag = [this] (const juce::StringArray& files)
    {
        return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this);
    };

    readFromTree();
    parameters.state.addListener (this);
}

MidiClip::~MidiClip()
{
    parameters.state.removeListener (this);
    // Drops a re-read still queued by the listener, so none runs while the clip is torn down.
    cancelPendingUpdate();
}

void MidiClip::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;
    applyAppearance();
}

void MidiClip::clear()
{
    sequence.clear();
    // Removing the property also notifies the listener, whose queued re-read then finds no
    // property and keeps the clip empty.
    parameters.state.removeProperty (property, nullptr);
    applyAppearance();
    repaint();
}

juce::File MidiClip::exportToFile() const
{
    const auto file = vx::MidiFiles::dragFile();

    // An empty File means no drag file could be chosen; it and a failed write are logged, and both
    // give an empty File.
    if (file == juce::File() || ! vx::MidiFiles::write (sequence, file))
    {
        juce::Logger::writeToLog ("ERROR: Couldn't write the clip to "
                                  + (file == juce::File() ? juce::String ("the temporary folder") : file.getFullPathName()));
        return {};
    }

    return file;
}

bool MidiClip::exportAndDrag()
{
    if (! hasEvents())
        return false;

    const auto file = exportToFile();

    if (file == juce::File())
        return false;

    // False when the file could not be written or the drag did not start.
    return startExternalDrag != nullptr && startExternalDrag ({ file.getFullPathName() });
}

bool MidiClip::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One file only, and the suffix check is case-sensitive: "a.mid" is accepted, "a.MID" is not.
    return ! locked && files.size() == 1 && files[0].endsWith (".mid");
}

void MidiClip::fileDragEnter (const juce::StringArray&, int, int)
{
    applyAppearance();
}

void MidiClip::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;

    // Only the first file is read; one that cannot be read leaves the clip as it was.
    auto read = vx::MidiFiles::read (juce::File (files[0]));

    if (! read.has_value())
        return;

    sequence.swapWith (*read);
    // The listener then re-reads this text, so the clip shows what the tree holds.
    parameters.state.setProperty (property, vx::sequenceToText (sequence), nullptr);
    applyAppearance();
    repaint();
}

void MidiClip::mouseDown (const juce::MouseEvent& event)
{
    // A clip with no events ignores every press, so an empty clip offers no Delete menu either.
    if (! hasEvents())
        return;

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        // The menu is asynchronous; the SafePointer skips the clear if the clip was deleted first.
        menu.addItem ("Delete Clip", [safe = juce::Component::SafePointer<MidiClip> (this)]
                      {
                          if (safe != nullptr)
                              safe->clear();
                      });
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
        return;
    }

    if (event.mods.isLeftButtonDown())
        exportAndDrag();
}

void MidiClip::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& changed)
{
    if (tree == parameters.state && changed == property)
        triggerAsyncUpdate();
}

void MidiClip::valueTreeRedirected (juce::ValueTree&)
{
    // The whole tree was replaced, so the clip is read again without any property change.
    triggerAsyncUpdate();
}

void MidiClip::handleAsyncUpdate()
{
    readFromTree();
}

void MidiClip::readFromTree()
{
    const auto& state = parameters.state;

    if (state.hasProperty (property))
        sequence = vx::textToSequence (state[property].toString());
    else
        sequence.clear();

    applyAppearance();
    repaint();
}

void MidiClip::applyAppearance()
{
    setButtonText ("Clip " + juce::String (slotNumber));
    setEnabled (! locked);
    // The drag cursor shows only when a press would start a drag: unlocked and with events.
    setMouseCursor (! locked && hasEvents() ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}
