#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button showing one of the editor's images (vx::Images), fitted into its bounds and centred:
    the down image while pressed or on, the normal one otherwise. The image is made at the
    resolution the button is painted at, so it stays crisp in a scaled window. */
class IconButton : public juce::Button
{
public:
    explicit IconButton (const juce::String& normalImage, const juce::String& downImage = {});

    const juce::String& getImageName (bool down) const noexcept { return down ? downName : normalName; }

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::String normalName, downName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
