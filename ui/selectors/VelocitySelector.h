#pragma once

#include "ui/envelope/EnvelopeWrapper.h"
#include "ui/selectors/VXSelector.h"

/** The velocity curve: an envelope editor over the velocities 0 ... 127, bound to the curve "v". */
class VelocitySelector : public VXSelector
{
public:
    explicit VelocitySelector (juce::AudioProcessorValueTreeState&);

    EnvelopeWrapper& getWrapper() noexcept { return wrapper; }
    juce::Label& getLowCaption() noexcept { return lowCaption; }
    juce::Label& getHighCaption() noexcept { return highCaption; }

    void resized() override;

private:
    EnvelopeWrapper wrapper;
    juce::Label lowCaption { {}, "0" }, highCaption { {}, "127" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocitySelector)
};
