#pragma once

#include "ui/look/VXDefaultLookAndFeel.h"
#include "ui/shell/EditorShell.h"
#include "ui/shell/KeyShortcuts.h"
#include "ui/shell/ShortcutFocus.h"
#include "ui/shell/TransportBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The plug-in window: the editor shell, and above it the Standalone app's own transport. Its
    content is 800 wide and 800 or 550 high (plus the transport bar in the app), drawn at the
    window size the user chose (75 ... 200 %): the content is scaled as a whole, so text and drawing
    are made at the scale rather than stretched. A host's own scale factor (setScaleFactor) comes on
    top of it. The editor answers the keyboard shortcuts of KeyShortcuts. */
class Vorlix3AudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::ComponentListener
{
public:
    static constexpr int transportBarHeight = 36;

    Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~Vorlix3AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    EditorShell& getShell() noexcept { return *shell; }
    NotificationToast& getNotifications() noexcept { return *toasts; }

    /** The content at its own size, before the window size scales it. */
    juce::Component& getContent() noexcept { return content; }

    /** The window size the user chose, 0.75 ... 2 (the host's scale factor not included). */
    float getWindowScale() const noexcept { return windowScale; }

    const vx::KeyShortcuts& getShortcuts() const noexcept { return shortcuts; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitToShell();
    void bindShortcuts();

    Vorlix3AudioProcessor& processor;
    juce::SharedResourcePointer<vx::DefaultLookAndFeel> defaultLook;  // before every child
    juce::SharedResourcePointer<NotificationToast> toasts;
    juce::Component content;
    std::unique_ptr<TransportBar> transportBar;
    std::unique_ptr<ShortcutFocus> shortcutFocus;
    std::unique_ptr<EditorShell> shell;
    vx::KeyShortcuts shortcuts;
    float windowScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vorlix3AudioProcessorEditor)
};
