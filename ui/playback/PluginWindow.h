#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The hosted instrument's own editor in a window of its own ("Plugin Window"). The window owns
    the editor and deletes it when it goes: whoever opens one closes it before the instance goes. */
class PluginWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* title = "Plugin Window";

    /** Holds editor (now owned), sized to it, not yet shown; close is called when the user closes
        the window. */
    PluginWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, std::function<void()> close);
    ~PluginWindow() override;

    /** The instance whose editor this is. */
    juce::AudioProcessor* getInstance() const noexcept { return instance; }

    void closeButtonPressed() override;

private:
    juce::AudioProcessor* instance;
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindow)
};
