#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A section's title bar: the title on the background, between two accent lines. */
class SectionHeader : public juce::Component
{
public:
    SectionHeader() = default;
    explicit SectionHeader (const juce::String& title) : text (title) {}

    void setTitleText (const juce::String& title);
    const juce::String& getTitleText() const noexcept { return text; }

    void paint (juce::Graphics&) override;

private:
    juce::String text { "TEXT" };
};
