/*
 * Draws the playing loop and moves loops into and out of the plug-in. A timer calls update, which
 * moves the play head and asks for an asynchronous rebuild when the mode changes or the processor
 * flags a new loop length; the time signature and loop length listeners ask for the same rebuild.
 * handleAsyncUpdate re-renders the grid, status and notes images, and paint only copies them,
 * rebuilding first when the pixel scale changes. A left press writes the loop to a drag file that
 * the following drag carries out. A right press opens the export menu, and a dropped MIDI file
 * becomes the current sequence under one undo entry.
 */
#include "ui/sequence/SequenceDrawer.h"
#include "core/Vorlix3AudioProcessor.h"
#include "presets/VXMidiFiles.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"
#include "ui/sequence/DrawerGeometry.h"
#include "ui/sequence/DrawerImages.h"
#include "ui/sequence/MidiExporter.h"

namespace
{
// About 30 frames a second.
constexpr int drawerFrameIntervalMs = 33;
constexpr int frameThickness = 2, notesInset = 2;
// In the order of statusImages, which paint picks for seenMode 1 to 3.
const char* const statusTexts[] = { "Freestyle", "Trigger", "Off" };
} // namespace

SequenceDrawer::SequenceDrawer (juce::AudioProcessorValueTreeState& state, Vorlix3AudioProcessor& p)
    : parameters (state), processor (p), playHead (vx::palette::drawerPlayHead)
{
    addAndMakeVisible (playHead);
    // The state tree carries the time signature as the "nume" and "deno" properties watched below.
    parameters.state.addListener (this);
    parameters.addParameterListener ("looplength", this);
    startTimer (drawerFrameIntervalMs);
}

SequenceDrawer::~SequenceDrawer()
{
    parameters.removeParameterListener ("looplength", this);
    parameters.state.removeListener (this);
    // Drops a rebuild that is still queued, so it cannot run on a destroyed drawer.
    cancelPendingUpdate();
}

const vx::Sequence& SequenceDrawer::getShownSequence() const noexcept
{
    // Before a loop has been taken, an empty sequence is returned.
    static const vx::Sequence none;
    return shown != nullptr ? shown->sequence : none;
}

float SequenceDrawer::loopLength() const noexcept
{
    return parameters.getRawParameterValue ("looplength")->load();
}

bool SequenceDrawer::acceptsLoops() const noexcept
{
    // A negative seenMode lets the mode parameter decide; otherwise the mode last seen from the
    // processor does.
    if (seenMode < 0)
        return juce::roundToInt (parameters.getRawParameterValue ("loopMode")->load()) == Vorlix3AudioProcessor::modeLoop;

    return seenMode == Vorlix3AudioProcessor::modeLoop;
}

//==============================================================================
void SequenceDrawer::update()
{
    const auto signature = processor.getTimeSignature();
    // The head's x comes from the host's last position, the denominator and the loop length, and
    // it is moved every tick.
    playHead.setBounds (vx::drawer::playHeadX (getWidth(), processor.getLastPpqPosition(), signature.denominator, loopLength()),
                        0, 1, getHeight());

    if (processor.getCurrentMode() != seenMode)
    {
        seenMode = processor.getCurrentMode();
        triggerAsyncUpdate();
    }

    // exchange reads and clears the flag in one step, so each new loop length is taken once.
    if (processor.loopLengthChanged.exchange (false))
    {
        takePlayingLoop();
        triggerAsyncUpdate();
    }
}

void SequenceDrawer::takePlayingLoop()
{
    // Holding the shared_ptr keeps the shown loop alive even after the player moves on.
    shown = processor.getLoopPlayer().currentLoop();
}

void SequenceDrawer::handleAsyncUpdate()
{
    rebuildImages();
    repaint();
}

void SequenceDrawer::rebuildImages()
{
    rebuildGridImages();
    rebuildNotesImage();
}

void SequenceDrawer::rebuildGridImages()
{
    // Images cannot be rendered at zero size; a later resize rebuilds them.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto signature = processor.getTimeSignature();
    gridImage = vx::drawer::renderGrid (getWidth(), getHeight(), signature.numerator, loopLength(), imageScale);

    const auto background = VX3DigitalLookAndFeel::coloursOf (*this).background;
    // Each status image is drawn over the grid image, so the grid must be rendered first.
    for (size_t i = 0; i < statusImages.size(); ++i)
        statusImages[i] = vx::drawer::renderStatus (gridImage, statusTexts[i], background, imageScale);
}

void SequenceDrawer::rebuildNotesImage()
{
    // The notes sit inset by notesInset on each side: a 200 by 100 drawer gets a 196 by 96 area.
    notesImage = vx::drawer::renderNotes (getShownSequence(), getWidth() - 2 * notesInset, getHeight() - 2 * notesInset,
                                          processor.getTimeSignature().denominator, loopLength(),
                                          VX3DigitalLookAndFeel::coloursOf (*this).accent, imageScale);
}

void SequenceDrawer::paint (juce::Graphics& g)
{
    // Painted at another scale (the window's size, the host's or the display's): the images are
    // made again at that scale, as the framework's own cached component images are.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Small differences are ignored, and so is a zero scale; moving the window from a 1.0 to a 2.0
    // display rebuilds the images once, at 2.
    if (std::abs (scale - imageScale) > 0.001f && scale > 0.0f)
    {
        imageScale = scale;
        rebuildImages();
    }

    // Each image's pixels are the context's pixels: drawn at the inverse of the scale, and copied
    // pixel for pixel rather than blended where the drawer sits between two of them.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto drawAt = [&g, this] (const juce::Image& image, int x, int y)
    {
        // Drawing at 1 / imageScale lets an image made at scale 2 cover half as many units as it
        // has pixels.
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / imageScale).translated ((float) x, (float) y));
    };

    // Modes 0 and below draw the grid and notes. 1 to 3 draw statusImages[seenMode - 1]: 2 gives
    // "Trigger". Anything higher draws only the frame.
    if (seenMode <= 0)
    {
        drawAt (gridImage, 0, 0);
        if (notesImage.isValid())
            drawAt (notesImage, notesInset, notesInset);
    }
    else if (seenMode <= (int) statusImages.size())
    {
        drawAt (statusImages[(size_t) seenMode - 1], 0, 0);
    }

    // The frame goes last, over whichever image was drawn.
    VX3DigitalLookAndFeel::fillFrame (g, getLocalBounds(), VX3DigitalLookAndFeel::coloursOf (*this).accent, frameThickness);
}

void SequenceDrawer::resized()
{
    // The head's height follows even when the size is zero.
    playHead.setSize (1, getHeight());

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The loop and grid are taken now; the notes follow through the asynchronous rebuild.
    takePlayingLoop();
    rebuildGridImages();
    triggerAsyncUpdate();
}

void SequenceDrawer::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Time signature changes alter both the grid and the note positions.
    if (property == juce::Identifier ("nume") || property == juce::Identifier ("deno"))
        triggerAsyncUpdate();
}

void SequenceDrawer::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

//==============================================================================
void SequenceDrawer::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so a drag can never carry a file from an earlier press.
    pressedFile = juce::File();

    // With no "midiClip" property in the state, neither dragging nor the menu is offered.
    if (! isEnabled() || ! acceptsLoops() || ! parameters.state.hasProperty ("midiClip"))
        return;

    if (e.mods.isPopupMenu())
    {
        auto menu = buildMenu();
        if (menu.getNumItems() > 0)
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                                [safe = juce::Component::SafePointer<SequenceDrawer> (this)] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->handleMenuResult (result);
                                });
        return;
    }

    // The file is written on the press so the drag can start at once; no file is written while
    // another drag runs.
    if (e.mods.isLeftButtonDown() && ! MidiDragOut::isDragging())
        pressedFile = MidiDragOut::writeFile (processor.getLoopAsPlayed(), processor.getFileTiming());
}

void SequenceDrawer::mouseDrag (const juce::MouseEvent& e)
{
    // The mode is checked again, since it may have left Loop between the press and the drag.
    if (pressedFile == juce::File() || ! e.mods.isLeftButtonDown() || ! acceptsLoops())
        return;

    // One drag per press: the file goes once.
    const auto file = std::exchange (pressedFile, juce::File());
    // exchange empties pressedFile, so later drag events of the same press do nothing.
    MidiDragOut::drag (file, this, startExternalDrag);
}

juce::PopupMenu SequenceDrawer::buildMenu() const
{
    juce::PopupMenu menu;
    // Without exportMidi the menu stays empty and mouseDown shows nothing. The item is greyed out
    // when the mode or the "midiClip" property forbids export.
    if (exportMidi != nullptr)
        menu.addItem (exportItem, MidiExporter::menuText, acceptsLoops() && parameters.state.hasProperty ("midiClip"));
    return menu;
}

void SequenceDrawer::handleMenuResult (int itemId)
{
    // Checked again because the menu is asynchronous and the mode may have changed.
    if (itemId == exportItem && exportMidi != nullptr && acceptsLoops())
        exportMidi (processor.getLoopAsPlayed(), "Vorlix3 Loop");
}

bool SequenceDrawer::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only a single file whose name ends in ".mid" or ".midi" is accepted; endsWith is
    // case-sensitive, so "LOOP.MID" is refused.
    if (! acceptsLoops() || files.size() > 1)
        return false;

    for (const auto& file : files)
        if (! file.endsWith (".mid") && ! file.endsWith (".midi"))
            return false;

    return true;
}

void SequenceDrawer::filesDropped (const juce::StringArray& files, int, int)
{
    if (! acceptsLoops() || files.isEmpty())
        return;

    // An unreadable file yields no value and the drop is ignored.
    auto track = vx::MidiFiles::read (juce::File (files[0]));
    if (! track.has_value())
        return;

    // The loop length stays: notes beyond it lie past the right edge.
    {
        // The block limits the transaction's lifetime to setCurrentSequence, ahead of the redraw.
        const vx::UndoTransaction edit (processor.getUndoHistory(), "Loop drop");
        processor.setCurrentSequence (*track, true);
    }

    // The notes are redrawn now, and the queued rebuild then refreshes everything else.
    takePlayingLoop();
    rebuildNotesImage();
    triggerAsyncUpdate();
}
