#pragma once

#include "core/VXUndoHistory.h"
#include "presets/VXSettingsStore.h"
#include "synth/VXPluginScanService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The settings menu the cog opens down the editor's right side: Undo and Redo naming the edit
    they would undo or redo (disabled when there is none), the display settings, the window size
    and whether the window answers its keyboard shortcuts (each saved at once, with a change
    message so the editor applies them), the custom plug-in folder with Set, Remove and Scan and
    the scan's progress, the manual and the error log's folder.

    The scan belongs to the processor: the menu starts it and shows its progress, and may go while
    it runs. Set, Remove and Scan stay disabled while a scan runs; Remove only works with a folder set. */
class SideMenuModal : public juce::Component,
                      public juce::ChangeBroadcaster,
                      private juce::Button::Listener,
                      private juce::ChangeListener
{
public:
    /** What the menu works with. */
    struct Services
    {
        vx::SettingsStore& settings;
        vx::PluginScanService& scan;

        /** Starts a scan with the settings' custom folder. */
        std::function<bool()> startScan;

        /** Opens a file or folder with the desktop's program for it; returns why that failed
            (the program missing, say), empty when it opened. */
        std::function<juce::String (const juce::File&)> openWithDesktop;

        /** Asks the user for a folder, asynchronously; an invalid File when cancelled. Empty: the
            framework's folder chooser. */
        std::function<void (std::function<void (const juce::File&)>)> chooseFolder;

        juce::File manual, errorLog;

        /** The instance's edits, undone and redone from the menu; none: no such items work. */
        vx::UndoHistory* undoHistory = nullptr;

        /** Whether the editor is a plug-in's in a host: its "Keyboard Shortcuts" are kept apart
            from the Standalone app's. */
        bool inHost = false;
    };

    static constexpr const char* chooserTitle = "Please select your custom VST directory...";

    explicit SideMenuModal (Services);
    ~SideMenuModal() override;

    /** Reads the settings and the scan's state again (when the menu opens). */
    void refresh();

    /** Called on Escape and after the manual opened. */
    std::function<void()> onClose;

    /** The custom folder as shown: a path, or "None". */
    const juce::String& getCustomFolder() const noexcept { return customFolder; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void chooseFolder();
    void setCustomFolder (const juce::String& folder);
    void startScan();
    void updateButtons();
    void openManual();
    void showErrorLog();
    juce::String openWithDesktop (const juce::File&) const;
    void windowSizeChosen();
    void updateUndoButtons();

    Services services;
    juce::String customFolder;

    juce::Label scanStatus;
    juce::TextButton setButton { "Set" }, removeButton { "Remove" }, scanButton { "Scan" };
    juce::ToggleButton smallMode { "Force GUI Small Mode" }, tooltips { "Show Tooltips" };
    juce::ToggleButton keyboardShortcuts { "Keyboard Shortcuts" };
    juce::TextButton manualButton { "Open Manual" }, errorLogButton { "Show Error Log" };
    juce::Label windowSizeCaption { {}, "Window Size" };
    juce::ComboBox windowSize;
    juce::TextButton undoButton { "Undo" }, redoButton { "Redo" };
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideMenuModal)
};
