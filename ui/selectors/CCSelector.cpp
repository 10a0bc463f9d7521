/*
 * Builds and lays out one controller lane's editor and keeps its "Current CC" number in step with
 * the lane's stored property. A free lane writes the chosen number to prefix + ".cc" in the state
 * tree. When that property changes or the tree is redirected, it re-reads the number through
 * storedNumberChanged. The modulation and pitch-bend lanes never store or read the property.
 * Choices come from ControllerMenu, shown asynchronously, and reach listeners as change messages
 * or as the "SendCC" action for MIDI learn.
 */
#include "ui/selectors/CCSelector.h"
#include "core/VXUndoHistory.h"
#include "ui/look/VXPalette.h"
#include "ui/selectors/ControllerMenu.h"

namespace
{
void makeHorizontal (ParameterSlider& slider)
{
    // As the other probability sliders: a bar over the whole area, the value in a bubble while dragged.
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

// Pixel width of the label's text in its font, truncated; resized uses it to start each slider
// just after its caption.
int textWidthOf (const juce::Label& label)
{
    return (int) label.getFont().getStringWidthFloat (label.getText());
}
} // namespace

// freeLane is false only for the prefixes "mod" and "pitch". The attachment binds glideDefault to
// prefix + ".de", so the toggle must be constructed before the attachment, as the header's member
// order ensures.
CCSelector::CCSelector (juce::AudioProcessorValueTreeState& s, const juce::String& lanePrefix, const vx::CCGenerator& generator)
    : state (s),
      prefix (lanePrefix),
      numberId (lanePrefix + ".cc"),
      freeLane (lanePrefix != "mod" && lanePrefix != "pitch"),
      lane (generator),
      wrapper (s, lanePrefix),
      chance (s, lanePrefix + ".c", "Set the probabilty of a CC occuring."),
      glide (s, lanePrefix + ".g", "Set the probabilty of the CC change being a slide."),
      defaultValue (s, lanePrefix + ".d", "Set the value of the default value of a slide, if the default slide is activated."),
      glideDefaultAttachment (s, lanePrefix + ".de", glideDefault)
{
    addAndMakeVisible (wrapper);

    controllerButton.setComponentID ("currentCC");
    controllerButton.setTooltip ("Change the CC controller number that this CC will send. You can also use this to send a value to a synth for MIDI learn.");
    glideDefault.setComponentID ("glideDefault");
    glideDefault.setTooltip ("Set whether a slide should start at a pre-determined value.");

    for (auto* button : std::initializer_list<juce::Button*> { &controllerButton, &glideDefault })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    for (auto* slider : { &chance, &glide, &defaultValue })
    {
        makeHorizontal (*slider);
        addAndMakeVisible (slider);
    }

    for (auto* label : { &chanceLabel, &glideLabel })
    {
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, vx::palette::text);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    // The number is read once here, before listening starts; later changes arrive through
    // valueTreePropertyChanged.
    readStoredNumber();
    state.state.addListener (this);
}

CCSelector::~CCSelector()
{
    state.state.removeListener (this);
    controllerButton.removeListener (this);
    glideDefault.removeListener (this);
}

void CCSelector::configureLaneKind (int kind)
{
    // Modulation lanes are not free, so setControllerNumber (1) only shows 1 and sends a change
    // message, storing nothing. controllerLane and any other kind change nothing.
    if (kind == modulationLane)
    {
        setControllerNumber (1);
        controllerButton.setVisible (false);
    }
    else if (kind == pitchBendLane)
    {
        controllerButton.setVisible (false);
        glideDefault.setVisible (false);
        defaultValue.setVisible (false);
    }
}

void CCSelector::setControllerNumber (int c)
{
    controllerNumber = c;
    controllerButton.setButtonText ("Current CC: " + juce::String (c));

    // Storing the number makes valueTreePropertyChanged request a re-read, which finds the same
    // number back for any c in 0 ... 127.
    if (freeLane)
        state.state.setProperty (numberId, c, nullptr);

    sendChangeMessage();
}

void CCSelector::readStoredNumber()
{
    if (! freeLane)
        return;

    // The number the lane sends: the property's, as the lane reads it (the lane may hear of the
    // property after this runs), or without one the number the lane kept.
    const auto& root = state.state;
    // The mask keeps the number in 0 ... 127, so a stored 130 reads as 2.
    controllerNumber = root.hasProperty (numberId) ? ((int) root[numberId] & 127) : lane.getControllerNumber();
    controllerButton.setButtonText ("Current CC: " + juce::String (controllerNumber));
}

void CCSelector::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only this lane's own property on the root tree matters. The re-read is requested rather than
    // done here, so it happens on the message thread whichever thread made the change.
    if (freeLane && property == numberId && tree == state.state)
        storedNumberChanged.request();
}

void CCSelector::valueTreeRedirected (juce::ValueTree&)
{
    // A redirected tree may carry a different number or none, so it is re-read the same deferred
    // way.
    if (freeLane)
        storedNumberChanged.request();
}

void CCSelector::buttonClicked (juce::Button* button)
{
    if (button == &glideDefault)
        sendChangeMessage();
    else if (button == &controllerButton)
        showControllerMenu();
}

void CCSelector::showControllerMenu()
{
    // The menu is asynchronous; the SafePointer drops the result if this selector was deleted
    // while the menu was open.
    ControllerMenu::build (controllerNumber)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&controllerButton),
                        [safe = juce::Component::SafePointer<CCSelector> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleControllerMenuResult (result);
                        });
}

void CCSelector::handleControllerMenuResult (int itemId)
{
    // sendLearnId leaves the number alone and only asks, by action message, for this lane's
    // controller to be sent for learning.
    if (itemId == ControllerMenu::sendLearnId)
    {
        sendActionMessage ("SendCC " + prefix);
        return;
    }

    // Dismissal (0) maps to -10, so controllerOf gives -1 and nothing changes.
    const auto c = ControllerMenu::controllerOf (itemId);
    if (c < 0)
        return;

    // The number is set and the synchronous change message is sent while the transaction is alive,
    // so both fall within the "Controller choice" edit.
    const vx::UndoTransaction edit (state, "Controller choice");
    setControllerNumber (c);
    sendSynchronousChangeMessage();
}

void CCSelector::resized()
{
    VXSelector::resized();
    const auto& content = getControlArea();
    const auto& strip = getCaptionArea();
    const auto x = content.getX(), y = content.getY(), w = content.getWidth(), h = content.getHeight();

    // The curve stops envelopeGap above the bottom, leaving room for the chance row; jmax keeps a
    // too-short area at zero height.
    wrapper.setBounds (x, y, w, juce::jmax (0, h - envelopeGap));

    const auto rowY = y + h - bottomRowHeight;
    // q is a quarter of the width, rounded up: w = 402 gives 402 - 301 = 101. The chance and glide
    // labels start at x and x + 2q, each slider just past its label's text.
    const auto q = w - (int) (w * 0.75);
    chanceLabel.setBounds (x, rowY, q, bottomRowHeight);
    chance.setBounds (x + textWidthOf (chanceLabel) + labelGap, rowY, q, bottomRowHeight);
    glideLabel.setBounds (x + 2 * q, rowY, q, bottomRowHeight);
    glide.setBounds (x + 2 * q + textWidthOf (glideLabel) + labelGap, rowY, q, bottomRowHeight);

    const auto W = strip.getWidth();
    // itemWidth is a third of the strip, rounded up: W = 300 gives 300 - 199 = 101. The three
    // items step by W / 3.
    const auto itemWidth = W - (int) (W * 0.6666);
    const auto itemY = strip.getY() + headerGap;
    const auto itemHeight = juce::jmax (0, strip.getHeight() - headerGap);
    controllerButton.setBounds (x, itemY, itemWidth, itemHeight);
    glideDefault.setBounds (x + W / 3, itemY, itemWidth, itemHeight);
    defaultValue.setBounds (x + 2 * (W / 3), itemY, itemWidth, itemHeight);
}
