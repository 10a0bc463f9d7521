#pragma once

#include "synth/VXMacros.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One of the eight macro knobs, attached to "macro" + k. A right click offers "Map" (the next
    parameter the instrument moves becomes its target) or "Unmap" (the mapping goes at once). Its
    tooltip and its label name the instrument parameter it drives when it has one. */
class MacroSlider : public juce::Slider
{
public:
    enum MenuItem
    {
        mapItem = 1,
        unmapItem = 2
    };

    static constexpr const char* helpText = "Assign a macro to a parameter of the embedded synth. Simply right click, select 'map', "
                                            "and move a parameter in the embedded synth. These macros are automatible in your host.";

    MacroSlider (juce::AudioProcessorValueTreeState&, vx::Macros&, const vx::SynthSlot&, int position);

    int getPosition() const noexcept { return position; }
    bool isMapped() const noexcept { return mapped; }

    /** The right-click menu as it is now (the mapped flag read again first). */
    juce::PopupMenu buildMenu();

    /** What choosing an item does; 0 (dismissed) does nothing. */
    void handleMenuResult (int result);

    juce::String getTooltip() override;

    /** The name of the instrument parameter it drives ("parameter " + number when the instrument
        is not there to name it); empty when unmapped. */
    juce::String targetName() const;

    /** What its label shows: "Learning..." while it waits for the instrument to move a parameter,
        the parameter's name once mapped, else "Macro " + number. */
    juce::String labelText() const;

    static constexpr const char* learningText = "Learning...";

    void mouseDown (const juce::MouseEvent&) override;

private:
    vx::Macros& macros;
    const vx::SynthSlot& slot;
    int position;
    bool mapped = false;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroSlider)
};
