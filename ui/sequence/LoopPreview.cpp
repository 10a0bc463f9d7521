/*
 * Polls the processor 30 times a second and draws the loop player's notes as bars over beat lines,
 * with a play-head line. The timer rebuilds the note list and pitch range only when it takes the
 * processor's loopLengthChanged flag, which exchange clears. It repaints everything when either
 * that happens or the loop's length in ticks changes. Otherwise it repaints only the narrow
 * columns under the old and new play head. paint reads just what the timer stored.
 */
#include "ui/sequence/LoopPreview.h"
#include "core/Vorlix3AudioProcessor.h"
#include "ui/look/VXPalette.h"

LoopPreview::LoopPreview (Vorlix3AudioProcessor& p) : processor (p)
{
    // Raising the flag makes the first timer callback load the current notes.
    processor.loopLengthChanged = true;
    startTimerHz (30);
}

void LoopPreview::timerCallback()
{
    const auto signature = processor.getTimeSignature();
    const auto beats = processor.getParameterState().getRawParameterValue ("looplength")->load();
    const auto newLoopTicks = vx::loopLengthInTicks (signature.denominator, beats);
    bool redrawAll = newLoopTicks != loopTicks;
    loopTicks = newLoopTicks;

    if (processor.loopLengthChanged.exchange (false))
    {
        redrawAll = true;
        notes.clear();
        lowest = 127;
        highest = 0;

        for (auto* holder : processor.getLoopPlayer().copyEvents())
        {
            const auto& m = holder->message;
            if (! m.isNoteOn())
                continue;

            // A note with no note-off is drawn 120 ticks long.
            const auto end = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : m.getTimeStamp() + 120.0;
            notes.push_back ({ m.getTimeStamp(), end, m.getNoteNumber() });
            lowest = juce::jmin (lowest, m.getNoteNumber());
            highest = juce::jmax (highest, m.getNoteNumber());
        }

        // With no notes the view falls back to the range 60 ... 72.
        if (notes.empty())
        {
            lowest = 60;
            highest = 72;
        }

        // At least two octaves around the notes, so a single pitch reads as a line, not a wall.
        const int missing = juce::jmax (0, 24 - (highest - lowest));
        // A single pitch 60 leaves 24 missing, giving 48 ... 72; the clamps to 0 ... 127 can leave
        // a narrower span at the ends.
        lowest = juce::jmax (0, lowest - missing / 2);
        highest = juce::jmin (127, highest + (missing - missing / 2));
    }

    const auto* transport = processor.getStandaloneTransport();
    // Without a standalone transport the play head is treated as playing.
    const bool playing = transport == nullptr || transport->isPlaying();
    const auto previousTick = playTick;
    // A tick of -1 hides the play head; it shows only in Loop mode.
    playTick = playing && processor.getCurrentMode() == Vorlix3AudioProcessor::modeLoop
                   ? std::fmod (processor.getLastPpqPosition() * vx::ticksPerQuarter, loopTicks)
                   : -1.0;

    // Between new loops only the play head moves: repaint the columns it left and reached.
    if (redrawAll)
        repaint();
    else if (playTick != previousTick)
        for (auto tick : { previousTick, playTick })
            if (tick >= 0.0)
                repaint (playHeadColumn (tick));
}

juce::Rectangle<int> LoopPreview::playHeadColumn (double tick) const
{
    // Three pixels wide around x, so the one-pixel line at x is covered wherever it was drawn.
    const auto x = (int) ((float) (tick / loopTicks) * (float) getWidth());
    return { x - 1, 0, 3, getHeight() };
}

void LoopPreview::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (vx::palette::sunken);
    g.fillRoundedRectangle (area, 4.0f);

    // One row per pitch; the lowest pitch sits in the bottom row.
    const auto span = (float) juce::jmax (1, highest - lowest + 1);
    const auto rowHeight = area.getHeight() / span;
    const auto xOf = [&] (double tick) { return area.getX() + (float) (tick / loopTicks) * area.getWidth(); };

    // Beat lines.
    const auto beatTicks = 4.0 * vx::ticksPerQuarter / processor.getTimeSignature().denominator;
    g.setColour (vx::palette::previewGrid);
    for (double beat = beatTicks; beat < loopTicks; beat += beatTicks)
        g.drawVerticalLine ((int) xOf (beat), area.getY(), area.getBottom());

    g.setColour (vx::palette::previewNote);
    for (const auto& note : notes)
    {
        const auto y = area.getBottom() - (float) (note.pitch - lowest + 1) * rowHeight;
        // At least 2 pixels each way, so very short notes or crowded rows stay visible.
        g.fillRect (juce::Rectangle<float> (xOf (note.start), y + 1.0f,
                                            juce::jmax (2.0f, xOf (note.end) - xOf (note.start)), juce::jmax (2.0f, rowHeight - 2.0f)));
    }

    if (playTick >= 0.0)
    {
        g.setColour (vx::palette::text);
        g.drawVerticalLine ((int) xOf (playTick), area.getY(), area.getBottom());
    }

    if (notes.empty())
    {
        g.setColour (vx::palette::hint);
        g.setFont (16.0f);
        g.drawText ("No loop yet: press Generate", getLocalBounds(), juce::Justification::centred);
    }
}
