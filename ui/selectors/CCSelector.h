#pragma once

#include "engine/CCGenerator.h"
#include "ui/envelope/EnvelopeWrapper.h"
#include "ui/selectors/VXSelector.h"
#include "ui/widgets/MessageThreadReaction.h"
#include "ui/widgets/ParameterSlider.h"

/** One controller lane's editor: its value curve, its chance and glide chance, the glide default
    switch and value, and (for the eight free lanes "cc.1" ... "cc.8") the "Current CC" button that
    shows and changes the controller the lane sends, or asks for it to be sent for MIDI learn (the
    action message "SendCC " + prefix). The modulation and pitch-bend lanes are reduced forms.

    The button shows the controller the lane sends, following its prefix + ".cc" property on the
    message thread, whatever thread changed it (a loaded preset, a restored project). */
class CCSelector : public VXSelector,
                   public juce::ChangeBroadcaster,
                   public juce::ActionBroadcaster,
                   private juce::Button::Listener,
                   private juce::ValueTree::Listener
{
public:
    enum LaneKind
    {
        controllerLane = 0,
        modulationLane = 1,
        pitchBendLane = 2
    };

    static constexpr int bottomRowHeight = 20, envelopeGap = 25, labelGap = 15, headerGap = 5;

    /** The editor of the lane with that prefix; lane is the generator, whose controller number the
        button shows (a state without the lane's ".cc" property leaves it sending its own). */
    CCSelector (juce::AudioProcessorValueTreeState&, const juce::String& prefix, const vx::CCGenerator& lane);
    ~CCSelector() override;

    /** The modulation form sends controller 1 and hides the controller button; the pitch-bend form
        also hides the glide default switch and value. */
    void configureLaneKind (int kind);

    /** Shows c on the button; a free lane stores it as prefix + ".cc". Sends a change message. */
    void setControllerNumber (int c);
    int getControllerNumber() const noexcept { return controllerNumber; }

    const juce::String& getPrefix() const noexcept { return prefix; }
    bool isFreeLane() const noexcept { return freeLane; }

    /** What choosing an item of ControllerMenu does (0: dismissed). */
    void handleControllerMenuResult (int itemId);

    juce::TextButton& getControllerButton() noexcept { return controllerButton; }
    ParameterSlider& getChanceSlider() noexcept { return chance; }
    ParameterSlider& getGlideSlider() noexcept { return glide; }
    ParameterSlider& getDefaultValueSlider() noexcept { return defaultValue; }
    juce::ToggleButton& getGlideDefaultToggle() noexcept { return glideDefault; }
    juce::Label& getChanceLabel() noexcept { return chanceLabel; }
    juce::Label& getGlideLabel() noexcept { return glideLabel; }
    EnvelopeWrapper& getWrapper() noexcept { return wrapper; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    void readStoredNumber();
    void showControllerMenu();

    juce::AudioProcessorValueTreeState& state;
    const juce::String prefix;
    const juce::Identifier numberId;
    const bool freeLane;
    const vx::CCGenerator& lane;
    int controllerNumber = 0;

    EnvelopeWrapper wrapper;
    juce::TextButton controllerButton;
    ParameterSlider chance, glide, defaultValue;
    juce::Label chanceLabel { {}, "Chance" }, glideLabel { {}, "Glide Chance" };
    juce::ToggleButton glideDefault { "Glide Default Value: " };
    juce::AudioProcessorValueTreeState::ButtonAttachment glideDefaultAttachment;

    MessageThreadReaction storedNumberChanged { [this] { readStoredNumber(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCSelector)
};
