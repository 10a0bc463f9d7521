#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/LoopPreview.h"
#include "ui/NotificationToast.h"
#include "ui/TransportBar.h"

class Vorlix3AudioProcessor;

/** The plug-in window: fixed width 800, height 800 (or 550 when collapsed). */
class Vorlix3AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int editorWidth = 800;
    static constexpr int fullHeight = 800;

    Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~Vorlix3AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    NotificationToast& getNotifications() noexcept { return *toasts; }

private:
    Vorlix3AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<TransportBar> transportBar;
    juce::TextButton generateButton { "Generate" };
    juce::ComboBox modeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> modeAttachment;
    LoopPreview preview { processor };
    juce::SharedResourcePointer<NotificationToast> toasts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vorlix3AudioProcessorEditor)
};
