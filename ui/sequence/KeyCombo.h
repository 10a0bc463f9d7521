#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The song-key box: the keys in two columns, at least as wide as the box, the chosen one ticked
    and kept in view; an empty box shows one disabled item "Empty". */
class KeyCombo : public juce::ComboBox
{
public:
    /** Adds the song keys in list order, item id = key index + 1 (empty names skipped), and selects
        the first. */
    KeyCombo();

    void showPopup() override;

    /** The pop-up's items, as shown. */
    juce::PopupMenu buildPopup() const;
    juce::PopupMenu::Options popupOptions();
};
