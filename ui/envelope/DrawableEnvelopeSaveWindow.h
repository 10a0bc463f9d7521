#pragma once

#include "ui/envelope/DrawableEnvelope.h"

/** The curve-name window: a name field with "Save" and "Cancel" over the whole envelope. Enter
    saves, Escape cancels. It stays open when the name is refused. */
class DrawableEnvelope::SaveWindow : public juce::Component, private juce::Button::Listener
{
public:
    explicit SaveWindow (DrawableEnvelope& owner);
    ~SaveWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

private:
    void buttonClicked (juce::Button*) override;
    void save();

    DrawableEnvelope& envelope;
    juce::TextEditor nameEditor;
    juce::TextButton saveButton { "Save" }, cancelButton { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveWindow)
};
