#pragma once

#include "ui/look/VXDefaultLookAndFeel.h"
#include "ui/shell/EditorShell.h"
#include "ui/shell/ShortcutFocus.h"
#include "ui/shell/TransportBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The plug-in window: the editor shell, and above it the Standalone app's own transport. Its size
    follows the shell's (800 wide, 800 or 550 high, plus the transport bar in the app). */
class Vorlix3AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int transportBarHeight = 36;

    Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~Vorlix3AudioProcessorEditor() override;

    void resized() override;
    void childBoundsChanged (juce::Component*) override;
    bool keyPressed (const juce::KeyPress&) override;

    EditorShell& getShell() noexcept { return *shell; }
    NotificationToast& getNotifications() noexcept { return *toasts; }

private:
    void fitToShell();

    Vorlix3AudioProcessor& processor;
    juce::SharedResourcePointer<vx::DefaultLookAndFeel> defaultLook;  // before every child
    juce::SharedResourcePointer<NotificationToast> toasts;
    std::unique_ptr<TransportBar> transportBar;
    std::unique_ptr<ShortcutFocus> shortcutFocus;
    std::unique_ptr<EditorShell> shell;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vorlix3AudioProcessorEditor)
};
