/*
 * Runs a settings side menu from the `Services` bundle it is given. That bundle supplies the
 * settings store, the plugin scan, an optional undo history and callbacks for choosing a folder,
 * starting a scan and opening files. Every button reports to `buttonClicked`. Toggles and the
 * window-size box save to the settings and call `sendChangeMessage` so listeners can apply them.
 * Changes from the scan and the undo history arrive through `changeListenerCallback`, which
 * refreshes the status text and the enabled state of the buttons. `refresh()` reads all shown
 * state back from the settings without sending notifications.
 */
#include "ui/overlays/SideMenuModal.h"
#include "core/VXToastBoard.h"
#include "ui/look/VXPalette.h"
#include "ui/look/VXRectangles.h"
#include "ui/overlays/InlineAlert.h"
#include "ui/widgets/PopupParent.h"

namespace
{
// Fixed vertical positions of the rows. `linesY` holds the separator lines that `paint()` draws
// between the groups.
constexpr int margin = 22, rowHeight = 27, buttonGap = 4;
constexpr int windowSizeY = 140, keyboardShortcutsY = 176;
constexpr int undoY = 60, redoY = 92;
constexpr int statusY = 284, buttonRowY = 350, smallModeY = 404, tooltipsY = 424, manualY = 450, errorLogY = 480;
constexpr int lineThickness = 2;
constexpr int linesY[] = { 45, 278, 392, 485 };
const juce::Rectangle<int> titleArea { margin, 15, 0, 30 };
constexpr float menuTitleHeight = 24.0f, folderTextHeight = 18.0f;
constexpr int folderCaptionY = 306, folderTextY = 324, folderTextHeightPx = 20;
} // namespace

SideMenuModal::SideMenuModal (Services s) : services (std::move (s))
{
    setWantsKeyboardFocus (true);

    scanStatus.setComponentID ("scanStatus");
    scanStatus.setColour (juce::Label::textColourId, vx::palette::text);
    addAndMakeVisible (scanStatus);

    // Each entry is a button, its component ID and its tooltip; the loop below gives every button
    // all three and a listener.
    const std::tuple<juce::Button*, const char*, const char*> buttons[] = {
        { &setButton, "setFolder", "Sets a custom plugin folder. Vorlix 3 will automatically try to detect your VST plugin folder, but you can set a custom one here in addition." },
        { &removeButton, "removeFolder", "Removes the custom plugin folder, and will only check the default location." },
        { &scanButton, "scan", "Rescans the plugin folder(s), looking for instruments" },
        { &smallMode, "forceCollapse", "Forces the GUI to show in the small mode with collapsable sections." },
        { &tooltips, "showTooltips", "Show or hide the tooltips. Hover over any part of the Vorlix interface to get help on that particular object." },
        { &keyboardShortcuts, "keyboardShortcuts", "Lets the window answer its keys (Space, G, Left, Right, Ctrl+S, Ctrl+Z ...) after a click in it. "
                                                   "Off, the keys stay with the DAW (the window takes them only while you type into a field)." },
        { &manualButton, "openManual", "Opens the manual for Vorlix 3." },
        { &errorLogButton, "showErrorLog", "Shows the location of the error log in your file system." },
        { &undoButton, "undo", "Undoes the last edit (Ctrl+Z)." },
        { &redoButton, "redo", "Redoes the last edit undone (Ctrl+Shift+Z or Ctrl+Y)." },
    };

    for (auto [button, id, tip] : buttons)
    {
        button->setComponentID (id);
        button->setTooltip (tip);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    windowSizeCaption.setComponentID ("windowSizeCaption");
    windowSizeCaption.setColour (juce::Label::textColourId, vx::palette::text);
    addAndMakeVisible (windowSizeCaption);

    windowSize.setComponentID ("windowSize");
    windowSize.setTooltip ("Scales the whole window. The host's own scaling, if it has one, comes on top.");
    // Each item's ID is the percent itself, so `getSelectedId` returns the size and
    // `setSelectedId` takes the stored value.
    for (auto percent : vx::SettingsStore::windowSizes)
        windowSize.addItem (juce::String (percent) + " %", percent);
    windowSize.onChange = [this] { windowSizeChosen(); };
    addAndMakeVisible (windowSize);

    services.scan.addChangeListener (this);
    // The undo history is optional; with none, the undo and redo buttons stay disabled.
    if (services.undoHistory != nullptr)
        services.undoHistory->addChangeListener (this);

    refresh();
}

SideMenuModal::~SideMenuModal()
{
    // A running scan goes on without the menu: it belongs to the processor.
    services.scan.removeChangeListener (this);
    if (services.undoHistory != nullptr)
        services.undoHistory->removeChangeListener (this);

    // The same ten buttons the constructor listens to.
    for (auto* button : std::initializer_list<juce::Button*> { &setButton, &removeButton, &scanButton, &smallMode, &tooltips,
                                                               &keyboardShortcuts, &manualButton, &errorLogButton, &undoButton,
                                                               &redoButton })
        button->removeListener (this);
}

void SideMenuModal::refresh()
{
    auto& settings = services.settings;
    customFolder = settings.pluginLocation();
    // `dontSendNotification` keeps these updates from running `buttonClicked` or
    // `windowSizeChosen`, which would save the values again.
    smallMode.setToggleState (settings.forceCollapse(), juce::dontSendNotification);
    tooltips.setToggleState (settings.showTooltips(), juce::dontSendNotification);
    // The key used here and in `buttonClicked` depends on `inHost`.
    keyboardShortcuts.setToggleState (settings.keyboardShortcuts (services.inHost), juce::dontSendNotification);
    windowSize.setSelectedId (settings.windowSize(), juce::dontSendNotification);
    scanStatus.setText (services.scan.getStatus(), juce::dontSendNotification);
    updateButtons();
    updateUndoButtons();
    repaint();
}

void SideMenuModal::updateUndoButtons()
{
    const auto* history = services.undoHistory;
    const auto canUndo = history != nullptr && history->canUndo();
    const auto canRedo = history != nullptr && history->canRedo();

    // The button text names the action, "Undo " followed by the undo name; without a history, or
    // with nothing to undo, it reads "Undo" and is disabled.
    undoButton.setButtonText (canUndo ? "Undo " + history->getUndoName() : juce::String ("Undo"));
    redoButton.setButtonText (canRedo ? "Redo " + history->getRedoName() : juce::String ("Redo"));
    undoButton.setEnabled (canUndo);
    redoButton.setEnabled (canRedo);
}

void SideMenuModal::updateButtons()
{
    // While a scan runs, the folder and scan buttons are disabled. Remove also needs a custom
    // folder to be set.
    const auto idle = ! services.scan.isScanning();
    setButton.setEnabled (idle);
    scanButton.setEnabled (idle);
    removeButton.setEnabled (idle && customFolder != vx::SettingsStore::noPluginLocation);
}

void SideMenuModal::buttonClicked (juce::Button* button)
{
    if (button == &setButton)
        chooseFolder();
    else if (button == &removeButton)
        setCustomFolder (vx::SettingsStore::noPluginLocation);
    else if (button == &scanButton)
        startScan();
    else if (button == &manualButton)
        openManual();
    else if (button == &errorLogButton)
        showErrorLog();
    else if ((button == &undoButton || button == &redoButton) && services.undoHistory != nullptr)
    {
        if (button == &undoButton)
            services.undoHistory->undo();
        else
            services.undoHistory->redo();

        // Refreshed right away rather than only when the history broadcasts a change.
        updateUndoButtons();
    }
    else if (button == &smallMode || button == &tooltips || button == &keyboardShortcuts)
    {
        const auto* key = button == &smallMode   ? vx::SettingsStore::forceCollapseKey
                          : button == &tooltips ? vx::SettingsStore::showTooltipsKey
                                                : vx::SettingsStore::keyboardShortcutsKeyFor (services.inHost);
        // Saves the button's new toggle state and tells listeners that a setting changed.
        services.settings.setAndSave (key, button->getToggleState());
        sendChangeMessage();
    }
}

void SideMenuModal::windowSizeChosen()
{
    const auto percent = windowSize.getSelectedId();
    // An ID of 0 means nothing is selected. Choosing the size already stored saves nothing and
    // broadcasts nothing.
    if (percent <= 0 || percent == services.settings.windowSize())
        return;

    services.settings.setAndSave (vx::SettingsStore::windowSizeKey, percent);
    sendChangeMessage();
}

void SideMenuModal::chooseFolder()
{
    juce::Component::SafePointer<SideMenuModal> menu (this);
    // The SafePointer drops the answer if the menu is gone. A default `File`, which is what a
    // cancelled chooser gives, is ignored as well.
    auto answer = [menu] (const juce::File& folder)
    {
        if (menu != nullptr && folder != juce::File())
            menu->setCustomFolder (folder.getFullPathName());
    };

    // A folder chooser from the services takes the place of the built-in one.
    if (services.chooseFolder)
    {
        services.chooseFolder (std::move (answer));
        return;
    }

    // Owned by the menu, so a menu that goes takes its chooser with it.
    chooser = std::make_unique<juce::FileChooser> (chooserTitle, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [answer] (const juce::FileChooser& c) { answer (c.getResult()); });
}

// Both setting and removing a folder save it and start a new scan; the repaint shows the new path.
void SideMenuModal::setCustomFolder (const juce::String& folder)
{
    customFolder = folder;
    services.settings.setAndSave (vx::SettingsStore::pluginLocationKey, folder);
    repaint();
    startScan();
}

void SideMenuModal::startScan()
{
    if (services.startScan)
        services.startScan();

    // The status is read right after the start, so a scan that has begun shows at once.
    scanStatus.setText (services.scan.getStatus(), juce::dontSendNotification);
    updateButtons();
}

void SideMenuModal::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == services.undoHistory)
    {
        updateUndoButtons();
        return;
    }

    // Any source other than the undo history is taken to be the scan.
    scanStatus.setText (services.scan.getStatus(), juce::dontSendNotification);
    updateButtons();
}

void SideMenuModal::openManual()
{
    const auto& manual = services.manual;

    if (! manual.existsAsFile())
    {
        // The alert is shown over the component that `parentFor` returns, not over the menu
        // itself.
        InlineAlert::show (vx::popups::parentFor (*this), "Manual Not Found",
                               "Sorry, we can't find the manual at " + manual.getFullPathName() + ". Please reinstall the plugin.",
                               { "OK" });
        return;
    }

    // An empty reason means the file opened, and only then does the menu close.
    if (const auto why = openWithDesktop (manual); why.isNotEmpty())
    {
        juce::SharedResourcePointer<vx::ToastBoard>()->showError ("Could not open the manual: " + why
                                                                  + ". Open it by hand: " + manual.getFullPathName());
        return;
    }

    if (onClose)
        onClose();
}

void SideMenuModal::showErrorLog()
{
    // The folder holding the log is opened, not the log file; the menu stays open either way.
    const auto folder = services.errorLog.getParentDirectory();

    if (const auto why = openWithDesktop (folder); why.isNotEmpty())
        juce::SharedResourcePointer<vx::ToastBoard>()->showError ("Could not show the error log's folder: " + why
                                                                  + ". Open it by hand: " + folder.getFullPathName());
}

juce::String SideMenuModal::openWithDesktop (const juce::File& target) const
{
    // Returns the reason opening failed, empty on success. Without an `openWithDesktop` service it
    // gives a fixed reason, so the callers report a failure.
    return services.openWithDesktop != nullptr ? services.openWithDesktop (target) : juce::String ("nothing opens files here");
}

bool SideMenuModal::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && onClose)
    {
        onClose();
        return true;
    }

    return false;
}

void SideMenuModal::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    g.fillAll (vx::palette::background);

    g.setColour (vx::palette::text);
    g.setFont (menuTitleHeight);
    g.drawText ("Settings", titleArea.withWidth (w - 2 * margin), juce::Justification::centred, true);

    // Separator lines run between the margins, and their width is clamped at zero for very narrow
    // menus.
    for (auto y : linesY)
        g.fillRect (margin, y, juce::jmax (0, w - 2 * margin), lineThickness);

    g.setFont (folderTextHeight);
    g.drawText ("Custom Plugin Folder:", margin, folderCaptionY, w - 2 * margin, folderTextHeightPx, juce::Justification::centredLeft, true);
    g.setColour (vx::palette::folderText);
    // The custom folder's path is drawn in its own colour under its caption.
    g.drawText (customFolder, margin, folderTextY, w - 2 * margin, folderTextHeightPx, juce::Justification::centredLeft, true);
}

void SideMenuModal::resized()
{
    const auto width = juce::jmax (0, getWidth() - 2 * margin);
    // Every row spans the menu between the 22 px margins; only its y position changes.
    const auto row = [width] (int y) { return juce::Rectangle<int> (margin, y, width, rowHeight); };

    // The window-size caption and box share one row split in half, with 4 px taken off the facing
    // sides.
    const auto sizeRow = vx::splitColumnsEvenly (row (windowSizeY), 2);
    windowSizeCaption.setBounds (sizeRow[0].withTrimmedRight (buttonGap));
    windowSize.setBounds (sizeRow[1].withTrimmedLeft (buttonGap));
    keyboardShortcuts.setBounds (row (keyboardShortcutsY));

    undoButton.setBounds (row (undoY));
    redoButton.setBounds (row (redoY));
    scanStatus.setBounds (row (statusY));

    // The three folder buttons share one row in equal columns. The middle one is trimmed on both
    // sides, so each pair is 8 px apart.
    const auto columns = vx::splitColumnsEvenly (row (buttonRowY), 3);
    setButton.setBounds (columns[0].withTrimmedRight (buttonGap));
    removeButton.setBounds (columns[1].reduced (buttonGap, 0));
    scanButton.setBounds (columns[2].withTrimmedLeft (buttonGap));

    smallMode.setBounds (row (smallModeY));
    tooltips.setBounds (row (tooltipsY));
    manualButton.setBounds (row (manualY));
    errorLogButton.setBounds (row (errorLogY));
}
