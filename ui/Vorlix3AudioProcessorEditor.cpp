#include "ui/Vorlix3AudioProcessorEditor.h"
#include "core/Vorlix3AudioProcessor.h"
#include "ui/shell/UndoKeys.h"

Vorlix3AudioProcessorEditor::Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p), processor (p)
{
    setOpaque (true);

    if (auto* transport = processor.getStandaloneTransport())
    {
        transportBar = std::make_unique<TransportBar> (*transport, *toasts);
        addAndMakeVisible (*transportBar);
    }

    // The keyboard shortcuts (undo, and the app's space bar) work wherever the user clicked.
    setWantsKeyboardFocus (true);
    shortcutFocus = std::make_unique<ShortcutFocus> (*this);

    shell = std::make_unique<EditorShell> (p, state);
    addAndMakeVisible (*shell);

    setResizable (false, false);
    fitToShell();
}

Vorlix3AudioProcessorEditor::~Vorlix3AudioProcessorEditor()
{
    shortcutFocus = nullptr;
    shell = nullptr;
    transportBar = nullptr;
}

void Vorlix3AudioProcessorEditor::fitToShell()
{
    const auto top = transportBar != nullptr ? transportBarHeight : 0;
    setSize (shell->getWidth(), top + shell->getHeight());
}

void Vorlix3AudioProcessorEditor::resized()
{
    const auto top = transportBar != nullptr ? transportBarHeight : 0;

    if (transportBar != nullptr)
        transportBar->setBounds (0, 0, getWidth(), top);

    shell->setTopLeftPosition (0, top);
}

void Vorlix3AudioProcessorEditor::childBoundsChanged (juce::Component* child)
{
    // The shell decides its own height (settings, display); the window follows.
    if (child == shell.get())
        fitToShell();
}

bool Vorlix3AudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (vx::undoKeys::handle (key, processor.getUndoHistory()))
        return true;

    if (transportBar != nullptr && key == juce::KeyPress::spaceKey)
    {
        transportBar->togglePlaying();
        return true;
    }

    return false;
}
