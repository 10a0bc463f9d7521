/*
 * Draws one chord marker as a pentagon pointing down and turns mouse input into selection, drags
 * and menu requests. A left press writes the marker's id to "selC". For chords other than chord 0,
 * the press also starts a drag whose bounds pass through the marker's ChordConstrainer. On release
 * the marker reports its new beat through moved, and the owner decides whether it stays. A popup
 * press hands the marker to menuRequested. While hovered or dragged, the marker shows its bar and
 * beat in a bubble placed in the window.
 */
#include "ui/sequence/DraggableChord.h"
#include "ui/look/VXPalette.h"
#include "ui/sequence/ChordPlacement.h"
#include "ui/widgets/PopupParent.h"

DraggableChord::DraggableChord (juce::AudioProcessorValueTreeState& state, int chordId) : parameters (state), id (chordId)
{
    setRepaintsOnMouseActivity (false);
}

DraggableChord::~DraggableChord() = default;

void DraggableChord::place (int beat, int startTick) noexcept
{
    // placedBeat is the committed beat; the constrainer's beat moves during a drag and is reset
    // here, so placing again snaps the marker back.
    placedBeat = beat;
    start = startTick;
    constrainer.setCurrentBeat (beat);
}

void DraggableChord::setSelected (bool shouldBeSelected)
{
    // Repaints only on a real change.
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

juce::PopupMenu DraggableChord::buildMenu()
{
    juce::PopupMenu menu;
    menu.addItem (deleteChordId, "Delete Chord");
    return menu;
}

juce::String DraggableChord::positionText() const
{
    // Chord 0 always reads "1 . 1"; the numerator is 4 when "nume" is missing.
    return vx::chordtrack::positionText (isChordZero() ? 0 : getBeat(), (int) parameters.state.getProperty ("nume", 4));
}

const juce::BubbleMessageComponent* DraggableChord::getBubble() const noexcept
{
    // nullptr when no bubble was made yet or it is hidden.
    return bubble != nullptr && bubble->isVisible() ? bubble.get() : nullptr;
}

void DraggableChord::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    juce::Path pentagon;
    pentagon.startNewSubPath (0.0f, 0.0f);
    pentagon.lineTo (w, 0.0f);
    pentagon.lineTo (w, h / 2.0f);
    // The tip at (w / 2, h) sits on the beat line, since markers are centred on it.
    pentagon.lineTo (w / 2.0f, h);
    pentagon.lineTo (0.0f, h / 2.0f);
    pentagon.closeSubPath();

    g.setColour (selected ? vx::palette::chordMarkerSelected : vx::palette::chordMarker);
    g.fillPath (pentagon);
}

void DraggableChord::mouseDown (const juce::MouseEvent& e)
{
    // Clears any earlier drag, so a release after an ignored press does nothing.
    dragging = false;

    // Dragging and the menu start here only: a disabled marker ignores the press.
    if (! isEnabled())
        return;

    if (e.mods.isPopupMenu())
    {
        // Chord 0 gets no menu, since it cannot be deleted.
        if (! isChordZero() && menuRequested != nullptr)
            menuRequested (*this);
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;

    // Every left press selects the chord, chord 0 included; the track hears the tree change and
    // updates all markers.
    parameters.state.setProperty ("selC", id, nullptr);

    if (isChordZero())
        return;

    dragging = true;
    // Only while dragging does the constrainer move the marker to a new beat.
    constrainer.setDragging (true);
    dragger.startDraggingComponent (this, e);
}

void DraggableChord::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // The constrainer snaps each drag step to a free beat or keeps the previous one.
    dragger.dragComponent (this, e, &constrainer);
    showBubble();
}

void DraggableChord::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;
    // With dragging off, the constrainer holds its beat, so bounds changes keep the marker there
    // until the owner places it.
    constrainer.setDragging (false);

    // Only a changed beat is reported; the owner may refuse it and place the marker back.
    if (getBeat() != placedBeat && moved != nullptr)
        moved (id, getBeat());
}

void DraggableChord::mouseEnter (const juce::MouseEvent&)
{
    showBubble();
}

void DraggableChord::mouseMove (const juce::MouseEvent&)
{
    showBubble();
}

void DraggableChord::showBubble()
{
    // The bubble lives in the window, so it can stand outside the thin track, and is drawn at the
    // window size.
    auto* window = &vx::popups::parentFor (*this);
    // When parentFor returns the marker itself, no bubble is shown.
    if (window == this)
        return;

    if (bubble == nullptr)
    {
        bubble = std::make_unique<juce::BubbleMessageComponent>();
        bubble->setAllowedPlacement (juce::BubbleComponent::above | juce::BubbleComponent::below);
        bubble->setColour (juce::BubbleComponent::backgroundColourId, vx::palette::chordBubble);
        bubble->setColour (juce::BubbleComponent::outlineColourId, vx::palette::chordBubbleOutline);
        bubble->setColour (juce::TooltipWindow::textColourId, vx::palette::text);
        bubble->setInterceptsMouseClicks (false, false);
    }

    // Attached on first use and again whenever the window changes.
    if (bubble->getParentComponent() != window)
        window->addChildComponent (*bubble);

    juce::AttributedString text;
    text.append (positionText(), juce::Font (15.0f), vx::palette::text);
    // Each call refreshes the text, so the bubble follows the beat during a drag and disappears
    // after bubbleMilliseconds.
    bubble->showAt (this, text, bubbleMilliseconds, false, false);
    bubble->toFront (false);
}
