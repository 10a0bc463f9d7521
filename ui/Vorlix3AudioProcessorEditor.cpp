#include "ui/Vorlix3AudioProcessorEditor.h"
#include "core/Vorlix3AudioProcessor.h"
#include "ui/look/VXPalette.h"

#include <cmath>

Vorlix3AudioProcessorEditor::Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p), processor (p)
{
    setOpaque (true);
    addAndMakeVisible (content);

    if (auto* transport = processor.getStandaloneTransport())
    {
        transportBar = std::make_unique<TransportBar> (*transport, *toasts);
        content.addAndMakeVisible (*transportBar);
    }

    shell = std::make_unique<EditorShell> (p, state);
    content.addAndMakeVisible (*shell);
    shell->onWindowScaleChanged = [this] { fitToShell(); };
    shell->addComponentListener (this);

    // The shortcuts need the keyboard focus, wherever in the window the user clicked.
    setWantsKeyboardFocus (true);
    shortcutFocus = std::make_unique<ShortcutFocus> (*this);
    bindShortcuts();

    setResizable (false, false);
    fitToShell();
}

Vorlix3AudioProcessorEditor::~Vorlix3AudioProcessorEditor()
{
    shell->removeComponentListener (this);
    shortcutFocus = nullptr;
    shell = nullptr;
    transportBar = nullptr;
}

void Vorlix3AudioProcessorEditor::bindShortcuts()
{
    using Keys = vx::KeyShortcuts;
    auto& sequence = shell->getSequenceSection();

    shortcuts.bind (Keys::generate, [&sequence] { sequence.generate(); });
    shortcuts.bind (Keys::previous, [&sequence] { sequence.showHistoryStep (-1); });
    shortcuts.bind (Keys::next, [&sequence] { sequence.showHistoryStep (1); });
    shortcuts.bind (Keys::save, [this] { shell->save(); });
    shortcuts.bind (Keys::saveAs, [this] { shell->openSaveDialog(); });

    // Taken even when there is nothing to undo: the key is not passed on to the host.
    shortcuts.bind (Keys::undo, [this] { processor.getUndoHistory().undo(); });
    shortcuts.bind (Keys::redo, [this] { processor.getUndoHistory().redo(); });

    if (transportBar != nullptr)
        shortcuts.bind (Keys::playStop, [this] { transportBar->togglePlaying(); });
}

void Vorlix3AudioProcessorEditor::fitToShell()
{
    const auto top = transportBar != nullptr ? transportBarHeight : 0;
    const auto w = shell->getWidth(), h = top + shell->getHeight();

    if (transportBar != nullptr)
        transportBar->setBounds (0, 0, w, top);

    shell->setTopLeftPosition (0, top);
    content.setBounds (0, 0, w, h);

    // The whole content is drawn at the scale; the window rounds up, so nothing of it is cut off.
    windowScale = shell->getWindowScale();
    content.setTransform (juce::AffineTransform::scale (windowScale));
    setSize ((int) std::ceil ((float) w * windowScale), (int) std::ceil ((float) h * windowScale));
}

void Vorlix3AudioProcessorEditor::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The shell decides its own height (settings, display); the window follows.
    if (&component == shell.get() && wasResized)
        fitToShell();
}

void Vorlix3AudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only the rounded-up edge at some scales shows this.
    g.fillAll (vx::palette::background);
}

bool Vorlix3AudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return shortcuts.handle (key, juce::Component::getCurrentlyFocusedComponent());
}
