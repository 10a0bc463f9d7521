/*
 * Wraps a hosted instrument's editor in a native-titled window that owns it and remembers the
 * editor's processor. The close button does not delete the window; it only calls the owner's
 * callback.
 */
#include "ui/playback/PluginWindow.h"
#include "ui/look/VXPalette.h"

PluginWindow::PluginWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, std::function<void()> close)
    : juce::DocumentWindow (title, vx::palette::background,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      instance (&editor->processor),
      onClose (std::move (close))
{
    setUsingNativeTitleBar (true);
    setContentOwned (editor.release(), true);
}

PluginWindow::~PluginWindow()
{
    // The editor goes first, while its instance is certain to exist.
    clearContentComponent();
}

void PluginWindow::closeButtonPressed()
{
    // Without a callback the close button does nothing.
    if (onClose)
        onClose();
}
