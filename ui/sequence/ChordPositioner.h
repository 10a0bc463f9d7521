#pragma once

#include "core/VXToastBoard.h"
#include "ui/sequence/DraggableChord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** The chord track: a strip as wide as the loop with a marker on the beat where each chord starts.
    The chords live in the state tree ("crds", "chord." + id, "selC"); the track shows them and
    changes them through the four edits below, each one function, and rebuilds its markers from the
    tree when the loop length or the whole state changes, when the chords change elsewhere, and once
    a second after it was made.

    A chord always starts on a free beat inside the loop: never at tick 0 besides chord 0, never
    where another chord starts. */
class ChordPositioner : public juce::Component,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private juce::ValueTree::Listener,
                        private juce::AsyncUpdater,
                        private juce::Timer
{
public:
    enum TrackMenuIds
    {
        addChordId = 1,
        clearAllId = 2,
        reloadId = 6
    };

    static constexpr int rebuildDelayMs = 1000;

    explicit ChordPositioner (juce::AudioProcessorValueTreeState&);
    ~ChordPositioner() override;

    //==============================================================================
    // The user's edits.

    /** Adds a chord with no weights where placeNewChord puts one asked for at the beat, selects it
        and returns its id; -1 (nothing changed) when the loop has no free beat. */
    int addChordAt (int beat);

    /** Moves a chord to a free beat inside the loop; false (the marker back on its beat) otherwise,
        for chord 0 and for a chord that is gone. */
    bool moveChord (int id, int beat);

    /** Deletes a chord other than chord 0; false when there is no such chord. */
    bool deleteChord (int id);

    /** Deletes every chord but chord 0. */
    void clearAllChords();

    //==============================================================================
    /** Builds the markers again from the tree. */
    void reloadChords();

    /** The menu of a right press on the track. "Add Chord" only while the loop has a free beat;
        "Reload Chords" only when asked for (Shift held). */
    juce::PopupMenu buildTrackMenu (bool withReload) const;

    /** What choosing a track menu item does; beat is where the track was pressed. */
    void handleTrackMenuResult (int itemId, int beat);

    /** What choosing a marker menu item does: it finds the chord by its id, and does nothing when the
        chord is gone (the markers may have been rebuilt while the menu was open). */
    void handleMarkerMenuResult (int itemId, int chordId);

    /** Shows a menu at the mouse, asynchronously, and passes the chosen item id (0: dismissed) to
        the callback; replaceable for tests. */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> showMenu;

    int getNumBeats() const noexcept { return beats; }
    int getNextId() const noexcept { return nextId; }
    int getNumMarkers() const noexcept { return markers.size(); }
    DraggableChord* getMarker (int index) const noexcept { return markers[index]; }
    DraggableChord* findMarker (int id) const noexcept;

    /** The beats that chords other than the marker's take (the marker may be nullptr): their
        markers' beats and the beats their stored starts lie on; always beat 0. */
    std::vector<int> occupiedBeats (const DraggableChord* except) const;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void parameterChanged (const juce::String&, float) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    void layOut();
    void updateConstrainers();
    void applySelection();
    bool markersMatchTree() const;
    void removeChord (int id);
    DraggableChord& addMarker (int id, int beat, int start);
    int readBeats() const;
    int denominator() const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::OwnedArray<DraggableChord> markers;
    int nextId = 0;
    int beats = 1;
    std::atomic<bool> rebuildRequested { false };

    juce::SharedResourcePointer<vx::ToastBoard> toasts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPositioner)
};
