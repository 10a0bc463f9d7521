#include "engine/VXSongKeys.h"

namespace vx
{
namespace
{
const char* const keyNames[SongKeys::numKeys] = {
    "C Major", "C# Major", "Db Major", "D Major", "D# Major", "Eb Major", "E Major", "F Major",
    "F# Major", "Gb Major", "G Major", "G# Major", "Ab Major", "A Major", "A# Major", "Bb Major",
    "B Major",
    "C Minor", "C# Minor", "Db Minor", "D Minor", "D# Minor", "Eb Minor", "E Minor", "F Minor",
    "F# Minor", "Gb Minor", "G Minor", "G# Minor", "Ab Minor", "A Minor", "A# Minor", "Bb Minor",
    "B Minor"
};
} // namespace

juce::String SongKeys::nameOf (int index)
{
    if (index < 0 || index >= numKeys)
        return "NoSig";

    return keyNames[index];
}
} // namespace vx
