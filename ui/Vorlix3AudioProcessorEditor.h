#pragma once

#include "ui/look/VXDefaultLookAndFeel.h"
#include "ui/shell/EditorShell.h"
#include "ui/shell/FocusRefusal.h"
#include "ui/shell/KeyShortcuts.h"
#include "ui/shell/ShortcutFocus.h"
#include "ui/shell/TransportBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The plug-in window: the editor shell, and above it the Standalone app's own transport. Its
    content is 800 wide and 800 or 550 high (plus the transport bar in the app), drawn at the
    window size the user chose (75 ... 200 %): the content is scaled as a whole, so text and drawing
    are made at the scale rather than stretched. A host's own scale factor (setScaleFactor) comes on
    top of it. The window size and height are chosen so that the window fits the display it is on.

    The editor answers the keyboard shortcuts of KeyShortcuts when the setting "Keyboard Shortcuts"
    is on (by default in the Standalone app): it then keeps the keyboard focus wherever in the window
    the user clicked. Off (by default in the plug-ins), nothing in it takes the keyboard focus but a
    text field being typed into, so the keys stay with the DAW. While an overlay, a question or a
    menu is open, the keys belong to it and no shortcut acts. */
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

    /** Whether the editor answers its shortcuts and takes the keyboard focus (the setting). */
    bool takesKeys() const noexcept { return shortcutFocus != nullptr; }

    /** Whether something open owns the keys: an overlay, or a question or menu of this window. */
    bool isAnythingOpen() const;

    void parentHierarchyChanged() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitToShell();
    void keepWindowOnDisplay();
    vx::layout::WindowSurroundings surroundings();
    void bindShortcuts();
    void applyKeyboardSetting();

    Vorlix3AudioProcessor& processor;
    juce::SharedResourcePointer<vx::DefaultLookAndFeel> defaultLook;  // before every child
    juce::SharedResourcePointer<NotificationToast> toasts;
    juce::Component content;
    std::unique_ptr<TransportBar> transportBar;
    std::unique_ptr<ShortcutFocus> shortcutFocus;
    std::unique_ptr<EditorShell> shell;
    std::unique_ptr<FocusRefusal> focusRefusal;
    vx::KeyShortcuts shortcuts;
    const bool standalone;
    float windowScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vorlix3AudioProcessorEditor)
};
