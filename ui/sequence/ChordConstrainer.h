#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Snaps a chord marker to the beat lines of the chord track. While the marker is dragged it takes
    the free beat under it inside the track, or stays where it was; otherwise it keeps its beat, so
    any other bounds change (a new size of the track) puts it back on that beat. */
class ChordConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    /** The track as the marker's neighbours leave it: its size, its beats and the beats the other
        chords take (beat 0 is always taken, by chord 0). */
    void setTrack (int trackWidth, int trackHeight, int beatCount, std::vector<int> occupiedBeats);

    /** Puts the marker on a beat, wherever it was. */
    void setCurrentBeat (int beat) noexcept { currentBeat = beat; }
    int getCurrentBeat() const noexcept { return currentBeat; }

    void setDragging (bool isDragging) noexcept { dragging = isDragging; }

    /** The marker's bounds on its current beat. */
    juce::Rectangle<int> boundsOnBeat() const noexcept;

    const std::vector<int>& getOccupiedBeats() const noexcept { return occupied; }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    int width = 0, height = 0, beats = 0;
    int currentBeat = 0;
    bool dragging = false;
    std::vector<int> occupied { 0 };
};
