#pragma once

#include "engine/VXSequence.h"
#include "ui/sequence/MidiDragOut.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** One clip slot: keeps a sequence in the state tree property "clip." N. A dropped ".mid" file
    fills it; pressing a filled slot writes its sequence to a MIDI file and drags that file out; its
    menu deletes the clip or exports it. A locked slot (outside Loop mode) refuses all of these. */
class MidiClip : public juce::TextButton,
                 public juce::FileDragAndDropTarget,
                 public juce::ValueTree::Listener,
                 private juce::AsyncUpdater
{
public:
    static constexpr int numSlots = 8;

    enum MenuItem
    {
        deleteItem = 1,
        exportItem = 2
    };

    MidiClip (juce::AudioProcessorValueTreeState& state, int slotNumber);
    ~MidiClip() override;

    const juce::Identifier& getProperty() const noexcept { return property; }
    const vx::Sequence& getSequence() const noexcept { return sequence; }
    bool hasEvents() const noexcept { return sequence.getNumEvents() > 0; }

    void setLocked (bool shouldBeLocked);
    bool isLocked() const noexcept { return locked; }

    /** Empties the slot and removes its property. */
    void clear();

    /** The tempo and time signature its files are written with; empty: 120 bpm in 4/4. */
    std::function<vx::MidiFiles::Timing()> fileTiming;

    /** Writes the slot to a new drag file in the private temporary folder. Returns that file, or an
        invalid File (logged) when it could not be written. */
    juce::File exportToFile() const;

    /** Exports and starts dragging the file out; no drag starts when the export failed, the slot
        is empty or locked, or another drag runs. */
    bool exportAndDrag();

    /** The operating system's drag; replaceable for tests. */
    MidiDragOut::StartDrag startExternalDrag = MidiDragOut::systemDrag();

    /** Offered as "Export MIDI..." in the slot's menu when set. */
    std::function<void (const vx::Sequence&, const juce::String& name)> exportMidi;

    /** The menu of a right press: "Delete Clip", and "Export MIDI..." when exporting is set up. */
    juce::PopupMenu buildMenu() const;
    void handleMenuResult (int itemId);

    /** Shows the menu at the mouse, asynchronously, and passes the choice to handleMenuResult;
        replaceable for tests. */
    std::function<void (juce::PopupMenu)> showMenu;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

private:
    void handleAsyncUpdate() override;
    void readFromTree();
    void applyAppearance();
    bool isUsable() const noexcept { return ! locked && hasEvents(); }
    vx::MidiFiles::Timing timing() const { return fileTiming != nullptr ? fileTiming() : vx::MidiFiles::Timing(); }

    juce::AudioProcessorValueTreeState& parameters;
    const juce::Identifier property;
    const int slotNumber;
    vx::Sequence sequence;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiClip)
};
