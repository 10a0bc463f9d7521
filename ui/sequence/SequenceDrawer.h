#pragma once

#include "engine/VXSequence.h"
#include "playback/LoopPlayer.h"
#include "ui/sequence/FollowerLine.h"
#include "ui/sequence/MidiDragOut.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The piano roll of the loop that plays, over a beat grid, with a play head that follows the host.
    Outside Loop mode it shows the mode's name instead. A loop leaves it as a MIDI file dragged
    with the mouse (or exported from its menu), holding exactly what plays (up to the loop's end)
    with the tempo and time signature, and enters it as one MIDI file dropped on it.

    Everything it draws is prepared into images when the loop, the size, the mode, the time
    signature or the loop length changes; painting only copies them. */
class SequenceDrawer : public juce::Component,
                       public juce::FileDragAndDropTarget,
                       private juce::ValueTree::Listener,
                       private juce::Timer,
                       private juce::AudioProcessorValueTreeState::Listener,
                       private juce::AsyncUpdater
{
public:
    enum MenuItem
    {
        exportItem = 1
    };

    SequenceDrawer (juce::AudioProcessorValueTreeState&, Vorlix3AudioProcessor&);
    ~SequenceDrawer() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The operating system's drag; replaceable for tests. */
    MidiDragOut::StartDrag startExternalDrag = MidiDragOut::systemDrag();

    /** Offered as "Export MIDI..." in the menu when set. */
    std::function<void (const vx::Sequence&, const juce::String& name)> exportMidi;

    /** The menu of a right press; empty when there is nothing to export. */
    juce::PopupMenu buildMenu() const;
    void handleMenuResult (int itemId);

    /** The timer's work: mode, play head and a new loop. */
    void update();

    /** Whether loops may enter and leave: the mode last played is Loop (or, before anything was
        played, the mode parameter is). */
    bool acceptsLoops() const noexcept;

    int getSeenMode() const noexcept { return seenMode; }
    const FollowerLine& getPlayHead() const noexcept { return playHead; }
    const juce::Image& getNotesImage() const noexcept { return notesImage; }
    const juce::Image& getGridImage() const noexcept { return gridImage; }
    const vx::Sequence& getShownSequence() const noexcept;

    /** Rebuilds every image now (what a refresh does). */
    void rebuildImages();

    /** The pixels per unit the images are made at: the scale the drawer was last painted at. */
    float getImageScale() const noexcept { return imageScale; }

private:
    void timerCallback() override { update(); }
    void handleAsyncUpdate() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void takePlayingLoop();
    void rebuildGridImages();
    void rebuildNotesImage();
    float loopLength() const noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    Vorlix3AudioProcessor& processor;
    std::shared_ptr<const vx::LoopPlayer::Loop> shown;
    FollowerLine playHead;
    juce::Image notesImage, gridImage;
    std::array<juce::Image, 3> statusImages; // Freestyle, Trigger, Off
    int seenMode = 0;
    float imageScale = 1.0f;
    juce::File pressedFile; // written by the last press, dragged by the drag that follows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceDrawer)
};
