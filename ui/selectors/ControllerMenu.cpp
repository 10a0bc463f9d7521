/*
 * Turns MIDI controller numbers into menu texts and builds the Current CC menu from them, mapping
 * item ids to controllers and back by a fixed offset. describe finds the run of controllers a
 * number falls in and names it, and nameOf puts the number in front. build groups all 128 items
 * into four submenus with the current one ticked, and controllerOf undoes the offset on the menu's
 * result.
 */
#include "ui/selectors/ControllerMenu.h"

namespace
{
juce::String describe (int c)
{
    // A run gives one text to controllers first ... last. A numbered run adds "#" and a count from
    // firstIndex, and the suffix follows the whole text.
    struct Run
    {
        int first, last;
        const char* text;
        int firstIndex; // numbered runs: "#" + index; 0 for plain texts
        const char* suffix;
    };

    // Runs of consecutive controllers with one text; numbered runs count up from firstIndex.
    static const Run runs[] = {
        { 0, 0, "Bank Select", 0, "" },
        { 1, 1, "Modulation Wheel", 0, "" },
        { 2, 2, "Breath Contoller", 0, "" },
        { 3, 3, "Undefined", 0, "" },
        { 4, 4, "Foot Controller", 0, "" },
        { 5, 5, "Portamento Time", 0, "" },
        { 6, 6, "Data Entry MSB", 0, "" },
        { 7, 7, "Main Volume", 0, "" },
        { 8, 8, "Balance", 0, "" },
        { 9, 9, "Undefined", 0, "" },
        { 10, 10, "Pan", 0, "" },
        { 11, 11, "Expression", 0, "" },
        { 12, 12, "Effect Control 1", 0, "" },
        { 13, 13, "Effect Control 2", 0, "" },
        { 14, 15, "Undefined", 0, "" },
        { 16, 19, "General Purpose", 1, "" },
        { 20, 31, "Undefined", 0, "" },
        { 32, 63, "LSB Controller", 1, "" },
        { 64, 64, "Damper Pedal", 0, "" },
        { 65, 65, "Portamento", 0, "" },
        { 66, 66, "Sostenuto", 0, "" },
        { 67, 67, "Soft Pedal", 0, "" },
        { 68, 68, "Legato Footswitch", 0, "" },
        { 69, 69, "Hold 2", 0, "" },
        { 70, 70, "Sound Controller", 1, " (Sound Variation)" },
        { 71, 71, "Sound Controller", 2, " (Timbre)" },
        { 72, 72, "Sound Controller", 3, " (Release Time)" },
        { 73, 73, "Sound Controller", 4, " (Attack Time)" },
        { 74, 74, "Sound Controller", 5, " (Brightness)" },
        { 75, 79, "Sound Controller", 6, " (No Default)" },
        { 80, 83, "General Purpose", 5, "" },
        { 84, 84, "Portamento Control", 0, "" },
        { 85, 90, "Undefined", 0, "" },
        { 91, 91, "FX", 1, " (Reverb)" },
        { 92, 92, "FX", 2, " (Tremolo)" },
        { 93, 93, "FX", 3, " (Chorus)" },
        { 94, 94, "FX", 4, " (Detune)" },
        { 95, 95, "FX", 5, " (Phaser)" },
        { 96, 96, "Data Increment", 0, "" },
        { 97, 97, "Data Decrement", 0, "" },
        { 98, 98, "Non-Registered Parameter Number LSB", 0, "" },
        { 99, 99, "Non-Registered Parameter Number MSB", 0, "" },
        { 100, 100, "Registered Parameter Number LSB", 0, "" },
        { 101, 101, "Registered Parameter Number MSB", 0, "" },
        { 102, 120, "Undefined", 0, "" },
        { 121, 121, "Reset All Controllers", 0, "" },
        { 122, 122, "Local Control", 0, "" },
        { 123, 123, "All Notes Off", 0, "" },
        { 124, 124, "Omni Off", 0, "" },
        { 125, 125, "Omni On", 0, "" },
        { 126, 126, "Mono On (Poly Off)", 0, "" },
        { 127, 127, "Poly On (Mono Off)", 0, "" },
    };

    // A linear search. The runs cover 0 to 127 with no gaps, so nameOf, which rejects other
    // numbers, never gets the empty string from the end.
    for (const auto& run : runs)
    {
        if (c < run.first || c > run.last)
            continue;

        juce::String text (run.text);
        // The count starts at firstIndex: 82 in the run 80 ... 83 gives 5 + 82 - 80, "General
        // Purpose #7", and 40 gives "LSB Controller #9".
        if (run.firstIndex > 0)
            text << " #" << (run.firstIndex + c - run.first);

        return text + run.suffix;
    }

    return {};
}
} // namespace

juce::String ControllerMenu::nameOf (int controllerNumber)
{
    if (controllerNumber < 0 || controllerNumber > 127)
        return {};

    // For example, 17 gives "17 - General Purpose #2".
    return juce::String (controllerNumber) + " - " + describe (controllerNumber);
}

juce::PopupMenu ControllerMenu::build (int currentController)
{
    juce::PopupMenu menu;

    // first takes 0, 32, 64 and 96. A submenu is ticked when the current controller falls in it,
    // so 74 ticks "64-95" and an out-of-range number ticks none.
    for (int first = 0; first < 128; first += 32)
    {
        juce::PopupMenu range;
        for (int c = first; c < first + 32; ++c)
            range.addItem (c + itemIdOffset, nameOf (c), true, c == currentController);

        menu.addSubMenu (juce::String (first) + "-" + juce::String (first + 31), range, true, nullptr,
                         currentController >= first && currentController < first + 32);
    }

    menu.addItem (sendLearnId, "Send MIDI Learn");
    return menu;
}

int ControllerMenu::controllerOf (int itemId) noexcept
{
    // 10 gives 0 and 137 gives 127; 0 gives -10 and 1000 gives 990, so both of those return -1.
    const auto c = itemId - itemIdOffset;
    return c >= 0 && c <= 127 ? c : -1;
}
