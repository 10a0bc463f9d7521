/*
 * A text button bound to one state-tree property that holds the slot's sequence as text. Every
 * change to that property, whether made by this button or by undo or a replaced state, is read
 * back asynchronously into the local sequence. A drop or delete changes the local sequence and
 * writes the property inside an UndoTransaction. applyAppearance then derives enabled state and
 * cursor from isUsable, which needs the slot unlocked and non-empty. The menu and the external
 * drag go through replaceable function members.
 */
#include "ui/sequence/MidiClip.h"
#include "core/VXUndoHistory.h"
#include "presets/VXMidiFiles.h"
#include "ui/sequence/MidiExporter.h"

MidiClip::MidiClip (juce::AudioProcessorValueTreeState& state, int slot)
    : parameters (state),
      property ("clip." + juce::String (slot)),
      slotNumber (slot)
{
    // The button may be deleted before the asynchronous menu returns, so the result goes through a
    // SafePointer.
    showMenu = [this] (juce::PopupMenu menu)
    {
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                            [safe = juce::Component::SafePointer<MidiClip> (this)] (int result)
                            {
                                if (safe != nullptr)
                                    safe->handleMenuResult (result);
                            });
    };

    setButtonText ("Clip " + juce::String (slotNumber));
    readFromTree();
    parameters.state.addListener (this);
}

MidiClip::~MidiClip()
{
    // Stopping the listener and any queued update keeps readFromTree from running on a destroyed
    // button.
    parameters.state.removeListener (this);
    cancelPendingUpdate();
}

void MidiClip::setLocked (bool shouldBeLocked)
{
    if (locked == shouldBeLocked)
        return;

    locked = shouldBeLocked;
    applyAppearance();
}

void MidiClip::clear()
{
    // The local sequence is emptied at once; the property removal then triggers a re-read that
    // finds no property and keeps the slot empty.
    sequence.clear();
    {
        // The braces end the transaction right after its single change.
        const vx::UndoTransaction edit (parameters, "Clip delete");
        parameters.state.removeProperty (property, nullptr);
    }

    applyAppearance();
    repaint();
}

juce::File MidiClip::exportToFile() const
{
    return MidiDragOut::writeFile (sequence, timing());
}

bool MidiClip::exportAndDrag()
{
    // The check comes first, so a locked or empty slot writes no file at all.
    return isUsable() && MidiDragOut::writeAndDrag (sequence, timing(), this, startExternalDrag);
}

juce::PopupMenu MidiClip::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (deleteItem, "Delete Clip");
    if (exportMidi != nullptr)
        menu.addItem (exportItem, MidiExporter::menuText);
    return menu;
}

void MidiClip::handleMenuResult (int itemId)
{
    // The menu was shown asynchronously: the slot may have been locked or emptied since.
    if (! isUsable())
        return;

    if (itemId == deleteItem)
        clear();
    else if (itemId == exportItem && exportMidi != nullptr)
        exportMidi (sequence, "Vorlix3 Clip " + juce::String (slotNumber));
}

bool MidiClip::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one file, with a lower-case ".mid" ending, and only while unlocked.
    return ! locked && files.size() == 1 && files[0].endsWith (".mid");
}

void MidiClip::fileDragEnter (const juce::StringArray&, int, int)
{
    applyAppearance();
}

void MidiClip::filesDropped (const juce::StringArray& files, int, int)
{
    // The lock is checked again: it may have changed while the file was being dragged over.
    if (locked || files.isEmpty())
        return;

    auto read = vx::MidiFiles::read (juce::File (files[0]));

    // A file that could not be read leaves the slot as it was.
    if (! read.has_value())
        return;

    sequence.swapWith (*read);
    {
        const vx::UndoTransaction edit (parameters, "Clip fill");
        parameters.state.setProperty (property, vx::sequenceToText (sequence), nullptr);
    }

    applyAppearance();
    repaint();
}

void MidiClip::mouseEnter (const juce::MouseEvent& e)
{
    // The base class runs first so the button's own hover handling still happens.
    juce::TextButton::mouseEnter (e);
    applyAppearance();
}

void MidiClip::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    applyAppearance();
}

void MidiClip::mouseDown (const juce::MouseEvent& event)
{
    // The framework delivers presses to disabled buttons too: a locked or empty slot ignores them.
    if (isUsable())
    {
        if (event.mods.isPopupMenu())
        {
            if (showMenu != nullptr)
                showMenu (buildMenu());
        }
        else if (event.mods.isLeftButtonDown())
        {
            exportAndDrag();
        }
    }

    // Appearance is refreshed after every press, used or not.
    applyAppearance();
}

void MidiClip::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& changed)
{
    // Only the property on the root state counts; a child tree with a property of the same name is
    // ignored.
    if (tree == parameters.state && changed == property)
        triggerAsyncUpdate();
}

void MidiClip::valueTreeRedirected (juce::ValueTree&)
{
    // A redirected tree means the whole state was replaced, so the slot re-reads its property.
    triggerAsyncUpdate();
}

void MidiClip::handleAsyncUpdate()
{
    readFromTree();
}

void MidiClip::readFromTree()
{
    const auto& state = parameters.state;

    // A missing property means an empty slot.
    if (state.hasProperty (property))
        sequence = vx::textToSequence (state[property].toString());
    else
        sequence.clear();

    applyAppearance();
    repaint();
}

void MidiClip::applyAppearance()
{
    // A locked or empty slot is disabled, and only a usable one shows the dragging hand.
    setEnabled (isUsable());
    setMouseCursor (isUsable() ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}
