#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The note selector's "Select Chord" and "Select Scale" menus for one song key, and the names
    their item ids stand for (entry 0 "Nothing", then entry id = the chord or scale name).

    Chord menu: a submenu per note in the key's spelling, C first, with the nine chord types
    (ids 1 + 9 x note + type, 1 ... 108); a separator; "In Key" with the key's seven chords
    (ids 109 ... 115, named without their numeral). Scale menu: a submenu per note with the twelve
    scales (ids 1 + 12 x note + scale, 1 ... 144). Notes with an accidental are drawn darker. */
struct NoteMenus
{
    static constexpr int firstInKeyId = 109;

    juce::PopupMenu chordMenu, scaleMenu;
    juce::StringArray chordNames, scaleNames;

    static NoteMenus build (const juce::String& keyName);

    /** The colour a note name is drawn in: the plain colour, made darker twice for a sharp or flat. */
    static juce::Colour colourOfNote (const juce::String& noteName, juce::Colour plain);
};
