/*
 * Names the song keys by index, maps each index to its legacy code and back, and picks sharp or
 * flat note names from a key's name. Keys are looked up by index in one table. Note spelling
 * depends only on whether the exact key name appears in the sharp list.
 */
#include "engine/VXSongKeys.h"

namespace vx
{
namespace
{
struct Key
{
    const char* name;
    int code;
};

// The position in this list is the key index. Enharmonic spellings such as "C# Major" and "Db
// Major" are separate entries, each with its own code.
const Key keys[SongKeys::numKeys] = {
    { "C Major", 0 },   { "C# Major", 2 },  { "Db Major", 24 }, { "D Major", 4 },   { "D# Major", 6 },
    { "Eb Major", 25 }, { "E Major", 8 },   { "F Major", 10 },  { "F# Major", 12 }, { "Gb Major", 26 },
    { "G Major", 14 },  { "G# Major", 16 }, { "Ab Major", 27 }, { "A Major", 18 },  { "A# Major", 20 },
    { "Bb Major", 28 }, { "B Major", 22 },
    { "C Minor", 1 },   { "C# Minor", 3 },  { "Db Minor", 29 }, { "D Minor", 5 },   { "D# Minor", 7 },
    { "Eb Minor", 30 }, { "E Minor", 9 },   { "F Minor", 11 },  { "F# Minor", 13 }, { "Gb Minor", 31 },
    { "G Minor", 15 },  { "G# Minor", 17 }, { "Ab Minor", 32 }, { "A Minor", 19 },  { "A# Minor", 21 },
    { "Bb Minor", 33 }, { "B Minor", 23 }
};

// Key names whose notes are spelled with sharps. Any other name, including an unknown one or
// "NoSig", gets the flat spellings from noteNames.
const char* const sharpKeys[] = { "C Major", "A Minor", "G Major", "E Minor", "D Major", "B Minor",
                                  "A Major", "F# Minor", "E Major", "C# Minor", "B Major", "G# Minor",
                                  "F# Major", "D# Minor", "C# Major", "A# Minor" };
} // namespace

juce::String SongKeys::nameOf (int index)
{
    return index >= 0 && index < numKeys ? juce::String (keys[index].name) : juce::String ("NoSig");
}

int SongKeys::legacyCodeOf (int index)
{
    return index >= 0 && index < numKeys ? keys[index].code : -1;
}

int SongKeys::indexOfLegacyCode (int code)
{
    // Linear search that returns the first entry with the code; a code no entry has gives -1.
    for (int i = 0; i < numKeys; ++i)
        if (keys[i].code == code)
            return i;

    return -1;
}

bool SongKeys::usesSharps (const juce::String& keyName)
{
    // Exact, case-sensitive comparison of the whole name, so "c major" does not match.
    for (auto* name : sharpKeys)
        if (keyName == name)
            return true;

    return false;
}

const juce::StringArray& SongKeys::sharpNames()
{
    // Built once on the first call and returned by reference, so callers may keep the reference.
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

const juce::StringArray& SongKeys::flatNames()
{
    static const juce::StringArray names { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    return names;
}

const juce::StringArray& SongKeys::noteNames (const juce::String& keyName)
{
    return usesSharps (keyName) ? sharpNames() : flatNames();
}

int SongKeys::pitchClassOf (const juce::String& noteName)
{
    // The sharp spellings are tried first. Natural names have the same index in both lists. "Eb"
    // misses the sharp list and gives 3 from the flat list.
    if (const auto i = sharpNames().indexOf (noteName); i >= 0)
        return i;

    return flatNames().indexOf (noteName);
}
} // namespace vx
