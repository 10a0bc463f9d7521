#include "ui/Vorlix3AudioProcessorEditor.h"
#include "core/Vorlix3AudioProcessor.h"
#include "ui/look/VXPalette.h"
#include "ui/shell/EditorLayout.h"
#include "ui/widgets/PopupParent.h"

#include <cmath>

Vorlix3AudioProcessorEditor::Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p), processor (p), standalone (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    setOpaque (true);
    addAndMakeVisible (content);
    vx::popups::markAsParent (content);

    if (auto* transport = processor.getStandaloneTransport())
    {
        transportBar = std::make_unique<TransportBar> (*transport, *toasts);
        content.addAndMakeVisible (*transportBar);
    }

    shell = std::make_unique<EditorShell> (p, state);
    content.addAndMakeVisible (*shell);
    shell->onWindowScaleChanged = [this] { fitToShell(); };
    shell->windowSurroundings = [this] { return surroundings(); };
    shell->addComponentListener (this);

    setWantsKeyboardFocus (true);
    focusRefusal = std::make_unique<FocusRefusal> (*this);
    bindShortcuts();
    applyKeyboardSetting();
    shell->onSettingsApplied = [this] { applyKeyboardSetting(); };

    setResizable (false, false);
    shell->applySize();
    fitToShell();
}

Vorlix3AudioProcessorEditor::~Vorlix3AudioProcessorEditor()
{
    shell->removeComponentListener (this);
    shell->onSettingsApplied = nullptr;
    shell->onWindowScaleChanged = nullptr;
    shell->windowSurroundings = nullptr;
    focusRefusal = nullptr;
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
    shortcuts.bind (Keys::save, [this] { shell->saveAfterAsking(); });
    shortcuts.bind (Keys::saveAs, [this] { shell->openSaveDialog(); });

    // Taken even when there is nothing to undo: the key is not passed on to the host.
    shortcuts.bind (Keys::undo, [this] { processor.getUndoHistory().undo(); });
    shortcuts.bind (Keys::redo, [this] { processor.getUndoHistory().redo(); });

    if (transportBar != nullptr)
        shortcuts.bind (Keys::playStop, [this] { transportBar->togglePlaying(); });
}

void Vorlix3AudioProcessorEditor::applyKeyboardSetting()
{
    const auto takes = processor.getSettings().keyboardShortcuts (processor.isInHost());

    // The shortcuts need the keyboard focus, wherever in the window the user clicked; without
    // them, nothing here takes it from the host.
    focusRefusal->setActive (! takes);

    if (takes && shortcutFocus == nullptr)
        shortcutFocus = std::make_unique<ShortcutFocus> (*this);
    else if (! takes)
        shortcutFocus = nullptr;
}

bool Vorlix3AudioProcessorEditor::isAnythingOpen() const
{
    if (shell->isOverlayOpen())
        return true;

    // Questions inside the window, and menus and alert windows of their own on the desktop.
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i); c != nullptr && (isParentOf (c) || c->isOnDesktop()))
            return true;

    return false;
}

vx::layout::WindowSurroundings Vorlix3AudioProcessorEditor::surroundings()
{
    vx::layout::WindowSurroundings around;
    around.extraHeight = transportBar != nullptr ? transportBarHeight : 0;

    auto* top = getTopLevelComponent();

    if (standalone && top != this)
    {
        // The app's own window: its title bar above the editor, its border on the other sides.
        const auto inWindow = top->getLocalArea (this, getLocalBounds());
        const auto side = juce::jmax (0, inWindow.getX());
        around.frame = { juce::jmax (0, inWindow.getY()), side, side, side };

        if (auto* peer = top->getPeer())
            if (const auto native = peer->getFrameSizeIfPresent())
                around.frame = native->addedTo (around.frame);
    }
    else if (processor.isInHost())
    {
        around.frame = vx::layout::hostWindowFrame;
    }

    return around;
}

void Vorlix3AudioProcessorEditor::parentHierarchyChanged()
{
    // In a window now (or another one): its frame and its display decide the size.
    if (shell != nullptr)
        shell->applySize();
}

void Vorlix3AudioProcessorEditor::keepWindowOnDisplay()
{
    // Only the app's own window is the editor's to move; a host places its windows itself.
    auto* top = getTopLevelComponent();
    if (! standalone || top == this || ! top->isOnDesktop() || ! shell->displayArea)
        return;

    if (const auto area = shell->displayArea())
    {
        const auto kept = vx::layout::keptOnDisplay (top->getBounds(), *area);
        if (kept != top->getBounds())
        {
            top->setTopLeftPosition (kept.getPosition());

            // Grown and moved at once: without a window manager, parts of it were left unpainted.
            top->repaint();
        }
    }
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
    keepWindowOnDisplay();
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
    // What is open owns the keys; Escape still closes an overlay.
    if (isAnythingOpen())
        return shell->keyPressed (key);

    if (! takesKeys())
        return false;

    return shortcuts.handle (key, juce::Component::getCurrentlyFocusedComponent());
}
