#pragma once

#include "ui/sequence/ChordConstrainer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

/** One chord of the chord track: a small pentagon on the beat where the chord starts. A left press
    selects the chord for the note selector and, for any chord but chord 0, starts a drag that snaps
    to free beats; the move is reported when the mouse is released. A right press asks for the
    chord's menu. Hovering shows the beat as "bar . beat" in a bubble. */
class DraggableChord : public juce::Component
{
public:
    enum MenuIds
    {
        deleteChordId = 1
    };

    DraggableChord (juce::AudioProcessorValueTreeState& state, int chordId);
    ~DraggableChord() override;

    int getId() const noexcept { return id; }
    bool isChordZero() const noexcept { return id == 0; }

    /** Where the track put the chord: its beat and its stored start tick. */
    void place (int beat, int start) noexcept;
    int getPlacedBeat() const noexcept { return placedBeat; }
    int getStart() const noexcept { return start; }

    /** The beat the marker is on now (while dragged, the beat it snapped to). */
    int getBeat() const noexcept { return constrainer.getCurrentBeat(); }
    bool isBeingDragged() const noexcept { return dragging; }

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    ChordConstrainer& getConstrainer() noexcept { return constrainer; }

    /** The chord's right-click menu: "Delete Chord". */
    static juce::PopupMenu buildMenu();

    /** The bubble's text: "bar . beat" of the marker's beat in the "nume" of the state. */
    juce::String positionText() const;

    /** The hover bubble while it is shown, else nullptr. */
    const juce::BubbleMessageComponent* getBubble() const noexcept;

    /** A right press on a chord other than chord 0. */
    std::function<void (DraggableChord&)> menuRequested;

    /** A drag ended on another beat than the chord's (chord id, new beat). */
    std::function<void (int, int)> moved;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;

    static constexpr int bubbleMilliseconds = 1500;

private:
    void showBubble();

    juce::AudioProcessorValueTreeState& parameters;
    const int id;
    bool selected = false;
    bool dragging = false;
    int placedBeat = 0, start = 0;

    juce::ComponentDragger dragger;
    ChordConstrainer constrainer;
    std::unique_ptr<juce::BubbleMessageComponent> bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableChord)
};
