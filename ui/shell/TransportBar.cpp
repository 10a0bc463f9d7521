/*
 * Shows and edits the Standalone app's transport. The controls write straight to the transport
 * through their callbacks. showTransport copies the transport's state back into them, both on a 10
 * Hz timer and right after Play, so changes made elsewhere, such as a restored state, appear
 * within a tenth of a second. Writing back sends no notifications, so it does not call the setters
 * again.
 */
#include "ui/shell/TransportBar.h"
#include "core/StandaloneTransport.h"
#include "ui/NotificationToast.h"
#include "ui/look/VXPalette.h"

TransportBar::TransportBar (vx::StandaloneTransport& t, NotificationToast& toasts) : transport (t), notifications (toasts)
{
    playButton.setClickingTogglesState (false);
    playButton.onClick = [this] { togglePlaying(); };
    addAndMakeVisible (playButton);

    tempo.setRange (20.0, 400.0, 1.0);
    tempo.setTextValueSuffix (" bpm");
    tempo.setColour (juce::Slider::textBoxTextColourId, vx::palette::text);
    tempo.setColour (juce::Slider::textBoxBackgroundColourId, vx::palette::background);
    tempo.setColour (juce::Slider::textBoxOutlineColourId, vx::palette::raised);
    tempo.onValueChange = [this] { transport.setTempo (tempo.getValue()); };
    addAndMakeVisible (tempo);

    // The item ids are the numbers themselves, so getSelectedId gives the numerator or denominator
    // directly.
    for (int n = 1; n <= 16; ++n)
        numerator.addItem (juce::String (n), n);
    for (int d : { 2, 4, 8, 16 })
        denominator.addItem (juce::String (d), d);

    const auto applySignature = [this] { transport.setTimeSignature (numerator.getSelectedId(), denominator.getSelectedId()); };
    numerator.onChange = applySignature;
    denominator.onChange = applySignature;
    addAndMakeVisible (numerator);
    addAndMakeVisible (denominator);

    addAndMakeVisible (hint);

    showTransport();
    startTimerHz (10);
}

void TransportBar::togglePlaying()
{
    // A false return brings up the toast that points to the audio settings.
    if (! transport.togglePlayingIfAudioRuns())
        notifications.showInfo (noAudioDeviceMessage);

    // Updates the button at once instead of waiting up to 100 ms for the timer.
    showTransport();
}

void TransportBar::timerCallback()
{
    showTransport();
}

void TransportBar::showTransport()
{
    playButton.setButtonText (transport.isPlaying() ? "Stop" : "Play");

    // A restored state brings its own tempo and time signature.
    if (! tempo.isMouseButtonDown() && tempo.getValue() != transport.getTempo())
        tempo.setValue (transport.getTempo(), juce::dontSendNotification);

    if (numerator.getSelectedId() != transport.getNumerator())
        numerator.setSelectedId (transport.getNumerator(), juce::dontSendNotification);

    if (denominator.getSelectedId() != transport.getDenominator())
        denominator.setSelectedId (transport.getDenominator(), juce::dontSendNotification);

    const bool audio = transport.isAudioRunning();
    hint.setText (audio ? "Space: play / stop" : "No audio device: see Options > Audio/MIDI Settings", juce::dontSendNotification);
    hint.setColour (juce::Label::textColourId, audio ? vx::palette::hint : vx::palette::toastError.brighter (0.4f));
}

void TransportBar::resized()
{
    // Fixed widths from the left, with the hint getting the rest. At 600 wide, the margins leave
    // 588, and the controls and gaps take 374, which leaves 214 for the hint.
    auto area = getLocalBounds().reduced (6, 4);
    playButton.setBounds (area.removeFromLeft (70));
    area.removeFromLeft (10);
    tempo.setBounds (area.removeFromLeft (150));
    area.removeFromLeft (10);
    numerator.setBounds (area.removeFromLeft (60));
    area.removeFromLeft (4);
    denominator.setBounds (area.removeFromLeft (60));
    area.removeFromLeft (10);
    hint.setBounds (area);
}

void TransportBar::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::transportBar);
}
