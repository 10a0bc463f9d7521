/*
 * Builds the chord and scale popup menus for one song key and fills each menu's name list in step
 * with it, so that an item's id is its index in that list. Entry 0 of each list is "Nothing", so
 * numbered items start at 1. Every added item takes the list's current size as its id before its
 * name is appended.
 */
#include "ui/selectors/NoteMenus.h"
#include "engine/VXChords.h"
#include "engine/VXSongKeys.h"
#include "ui/look/VXPalette.h"

namespace
{
// Wraps a prepared submenu in an item labelled with the note. The item is coloured the same way as
// the note labels, so notes with an accidental read darker.
void addNoteSubMenu (juce::PopupMenu& menu, const juce::String& note, juce::PopupMenu subMenu)
{
    juce::PopupMenu::Item item (note);
    item.subMenu = std::make_unique<juce::PopupMenu> (std::move (subMenu));
    item.colour = NoteMenus::colourOfNote (note, vx::palette::text);
    menu.addItem (std::move (item));
}

/** One submenu per note with note + " " + type for every type; ids continue from names' size. */
void fillPerNote (juce::PopupMenu& menu, juce::StringArray& names, const juce::StringArray& notes,
                  const juce::StringArray& types)
{
    for (const auto& note : notes)
    {
        juce::PopupMenu subMenu;
        for (const auto& type : types)
        {
            const auto name = note + " " + type;
            // The id is taken before the name is added, so it equals the index where the name
            // lands. With names holding only "Nothing", the first item gets id 1.
            subMenu.addItem (names.size(), name);
            names.add (name);
        }
        addNoteSubMenu (menu, note, std::move (subMenu));
    }
}
} // namespace

NoteMenus NoteMenus::build (const juce::String& keyName)
{
    NoteMenus menus;
    const auto& notes = vx::SongKeys::noteNames (keyName);

    menus.chordNames.add ("Nothing");
    fillPerNote (menus.chordMenu, menus.chordNames, notes, vx::ChordPresets::chordTypes());

    menus.chordMenu.addSeparator();
    juce::PopupMenu inKey;
    for (const auto& chord : vx::ChordPresets::chordsInKey (keyName))
    {
        // In-key chords continue the same numbering after the per-note items. Their names can
        // repeat earlier entries, and handleMenuResult maps such ids back to the first entry with
        // that name.
        inKey.addItem (menus.chordNames.size(), chord.displayText);
        menus.chordNames.add (chord.chordName);
    }
    menus.chordMenu.addSubMenu ("In Key", inKey);

    menus.scaleNames.add ("Nothing");
    fillPerNote (menus.scaleMenu, menus.scaleNames, notes, vx::ChordPresets::scales());
    return menus;
}

juce::Colour NoteMenus::colourOfNote (const juce::String& noteName, juce::Colour plain)
{
    // Each character is tested on its own, so a lowercase b anywhere in the name counts as a flat.
    return noteName.containsAnyOf ("#b") ? plain.darker().darker() : plain;
}
