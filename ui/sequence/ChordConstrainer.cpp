/*
 * Stores the track a marker moves on and turns every bounds request into the marker's rectangle on
 * a beat line. The marker changes beat only while it is being dragged.
 */
#include "ui/sequence/ChordConstrainer.h"
#include "ui/sequence/ChordPlacement.h"


void ChordConstrainer::setTrack (int trackWidth, int trackHeight, int beatCount, std::vector<int> occupiedBeats)
{
    width = trackWidth;
    height = trackHeight;
    beats = beatCount;
    occupied = std::move (occupiedBeats);
}

juce::Rectangle<int> ChordConstrainer::boundsOnBeat() const noexcept
{
    return { vx::chordtrack::markerX (currentBeat, width, beats), 0, vx::chordtrack::markerWidth, height };
}

void ChordConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                                    bool, bool, bool, bool)
{
    // With no width or no beats, no beat lies under the marker, so it keeps its current beat.
    if (dragging && vx::chordtrack::beatWidth (width, beats) > 0.0)
        currentBeat = vx::chordtrack::placeDraggedChord (vx::chordtrack::beatUnderMarker (bounds.getX(), width, beats), currentBeat, occupied, beats);

    // The requested rectangle is always discarded, so any move or resize lands exactly on the beat
    // line.
    bounds = boundsOnBeat();
}
