/*
 * Keeps the chord track: a chord's text form, a fixed list of up to 512 chords, and the preset
 * rows placed on a key. Tree listeners change the list and pitch choices read it from any thread.
 * Writers (applyChordProperty, applyIdList) change slots inside lock.write, shifting later chords
 * down on removal. Readers copy what they need inside lock.read, which retries while a write
 * crosses it. Every slot field is a separate relaxed atomic, so only the sequence lock makes a
 * read see one whole chord. The constructor makes chord 0, which is reset but never removed and
 * stays first.
 */
#include "engine/VXChords.h"
#include "engine/VXSongKeys.h"

#include <optional>

namespace vx
{
int sumOfWeights (const std::array<uint8_t, 12>& weights) noexcept
{
    int total = 0;
    for (auto w : weights)
        total += w;
    // All-zero weights give 1, so a chord's sum is never 0.
    return total > 0 ? total : 1;
}

void ChordRecord::updateSum() noexcept
{
    sum = sumOfWeights (weights);
}

juce::String chordToText (const ChordRecord& chord)
{
    juce::String text;
    for (auto w : chord.weights)
        text << (int) w << "|";
    // The default chord reads "127|0|0|0|0|0|0|0|0|0|0|0|127|960".
    text << chord.sum << "|" << chord.start;
    return text;
}

ChordRecord readChordText (const juce::String& text)
{
    ChordRecord chord;
    // Fields 0 ... 11 are the weights and field 13 is the start; field 12, the sum, is skipped.
    const auto fields = juce::StringArray::fromTokens (text, "|", {});

    // A weight of 300 keeps its low byte, 44.
    for (int i = 0; i < 12; ++i)
        chord.weights[(size_t) i] = (uint8_t) (readLeadingInt (fields[i]) & 0xff);

    chord.updateSum();
    chord.start = readLeadingInt (fields[13]);
    return chord;
}

//==============================================================================
ChordList::ChordList()
{
    ChordRecord first;
    first.start = 0;
    first.id = 0;
    // Chord 0 begins with the default weights (127 on C) at tick 0 with id 0, the only chord.
    store (0, first);
    count = 1;
}

// Outside the constructor each call here is made inside lock.write; the field stores are relaxed,
// and readers rely on the sequence lock to see a whole chord.
void ChordList::store (int index, const ChordRecord& chord) noexcept
{
    auto& slot = slots[(size_t) index];
    for (size_t i = 0; i < 12; ++i)
        slot.weights[i].store (chord.weights[i], std::memory_order_relaxed);
    slot.start.store (chord.start, std::memory_order_relaxed);
    slot.id.store (chord.id, std::memory_order_relaxed);
}

// Slots hold no sum, so it is recomputed from the loaded weights.
ChordRecord ChordList::load (int index) const noexcept
{
    const auto& slot = slots[(size_t) index];
    ChordRecord chord;
    for (size_t i = 0; i < 12; ++i)
        chord.weights[i] = slot.weights[i].load (std::memory_order_relaxed);
    chord.start = slot.start.load (std::memory_order_relaxed);
    chord.id = slot.id.load (std::memory_order_relaxed);
    chord.updateSum();
    return chord;
}

int ChordList::findId (int id) const noexcept
{
    const int n = count.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (slots[(size_t) i].id.load (std::memory_order_relaxed) == id)
            return i;
    // A missing id returns n, which applyChordProperty uses as the append position.
    return n;
}

bool ChordList::applyChordProperty (int id, const juce::String* text)
{
    // Texts are read before the write section: readers retry while it lasts.
    std::optional<ChordRecord> chord;
    if (text != nullptr)
    {
        chord = readChordText (*text);
        // readChordText leaves the id at -1, so the property's id is set here.
        chord->id = id;
    }

    bool stored = true;

    lock.write ([&]
           {
               const int n = count.load (std::memory_order_relaxed);
               const int index = findId (id);

               if (! chord.has_value())
               {
                   if (id == 0)
                   {
                       // Removing chord 0 resets it in place to the default weights at tick 0, so
                       // it stays first.
                       ChordRecord reset;
                       reset.start = 0;
                       reset.id = 0;
                       store (index, reset);
                   }
                   else if (index < n)
                   {
                       // Removing index 2 of 5 chords moves 3 to 2 and 4 to 3, keeping list order,
                       // and the count becomes 4.
                       for (int i = index + 1; i < n; ++i)
                           store (i - 1, load (i));
                       count.store (n - 1, std::memory_order_relaxed);
                   }
                   return;
               }

               // A known id is overwritten where it stands; a new one goes at the end, or is
               // dropped with false once 512 chords exist.
               if (index < n)
                   store (index, *chord);
               else if (n < capacity)
               {
                   store (n, *chord);
                   count.store (n + 1, std::memory_order_relaxed);
               }
               else
                   stored = false;
           });

    return stored;
}

void ChordList::applyIdList (const juce::String& ids)
{
    // An id is listed when a token is exactly its decimal text.
    std::vector<int> listed;
    // Tokens such as "05" or " 7" never equal an int's decimal text, so they list nothing.
    for (auto& token : juce::StringArray::fromTokens (ids, ",", {}))
        if (const auto id = readLeadingInt (token); juce::String (id) == token)
            listed.push_back (id);

    lock.write ([&]
           {
               int n = count.load (std::memory_order_relaxed);

               // Walking down from the end means a removal only shifts chords already checked.
               for (int i = n; --i >= 0;)
               {
                   const auto id = slots[(size_t) i].id.load (std::memory_order_relaxed);
                   if (id == 0 || std::find (listed.begin(), listed.end(), id) != listed.end())
                       continue;

                   for (int j = i + 1; j < n; ++j)
                       store (j - 1, load (j));
                   --n;
               }

               count.store (n, std::memory_order_relaxed);
           });
}

int ChordList::findActive (int tick) const noexcept
{
    int best = 0, bestStart = 0;
    const int n = count.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        const auto start = slots[(size_t) i].start.load (std::memory_order_relaxed);
        // A start of 0 or below never matches, and the strict > keeps the first chord on equal
        // starts. With starts 0, 960 and 1920 in list order, tick 1500 picks index 1 and tick 500
        // falls back to index 0.
        if (start > 0 && start <= tick && start > bestStart)
        {
            bestStart = start;
            best = i;
        }
    }

    return best;
}

int ChordList::activeIndexAt (int tick) const noexcept
{
    int result = 0;
    // The result is assigned, not accumulated, so a retried read leaves only its last value.
    lock.read ([&] { result = findActive (tick); });
    return result;
}

ActiveChord ChordList::activeChordAt (int tick) const noexcept
{
    ActiveChord chord;

    lock.read ([&]
               {
                   chord.index = findActive (tick);
                   const auto& slot = slots[(size_t) chord.index];
                   for (size_t w = 0; w < 12; ++w)
                       chord.weights[w] = slot.weights[w].load (std::memory_order_relaxed);
               });

    // The sum comes from the copied weights after the read, outside the lock.
    chord.sum = sumOfWeights (chord.weights);
    return chord;
}

int ChordList::indexOfId (int id) const noexcept
{
    int index = 0;
    lock.read ([&] { index = findId (id); });
    return index;
}

ChordRecord ChordList::chordZero() const
{
    ChordRecord chord;
    lock.read ([&] { chord = load (findId (0)); });
    return chord;
}

std::vector<ChordRecord> ChordList::getChords() const
{
    std::vector<ChordRecord> chords;
    // Reserving all 512 up front keeps push_back inside the read from reallocating.
    chords.reserve (capacity);

    lock.read ([&]
          {
              // Clearing first makes a retried read start from an empty vector.
              chords.clear();
              const int n = count.load (std::memory_order_relaxed);
              for (int i = 0; i < n; ++i)
                  chords.push_back (load (i));
          });

    return chords;
}

//==============================================================================
namespace
{
ChordPresets::Row row (std::initializer_list<std::pair<int, float>> entries)
{
    ChordPresets::Row r {};
    // Semitones not listed stay 0.
    for (auto [semitone, weight] : entries)
        r[(size_t) semitone] = weight;
    return r;
}

// Main degrees weigh 1.0 and the other scale degrees 0.5; the rest stay 0.
ChordPresets::Row scaleRow (std::initializer_list<int> main, std::initializer_list<int> other)
{
    ChordPresets::Row r {};
    for (auto s : main)
        r[(size_t) s] = 1.0f;
    for (auto s : other)
        r[(size_t) s] = 0.5f;
    return r;
}

// Rows follow chordTypes() order; weightsFor picks a row by the index of the matching type name.
const std::array<ChordPresets::Row, 9> chordRows {
    row ({ { 0, 1.0f }, { 4, 0.4f }, { 7, 0.7f } }),
    row ({ { 0, 1.0f }, { 3, 0.4f }, { 7, 0.7f } }),
    row ({ { 0, 1.0f }, { 4, 0.4f }, { 7, 0.7f }, { 10, 0.2f } }),
    row ({ { 0, 1.0f }, { 4, 0.4f }, { 7, 0.7f }, { 11, 0.2f } }),
    row ({ { 0, 1.0f }, { 3, 0.4f }, { 7, 0.7f }, { 10, 0.2f } }),
    row ({ { 0, 1.0f }, { 5, 0.4f }, { 7, 0.7f } }),
    row ({ { 0, 1.0f }, { 3, 0.4f }, { 6, 0.7f } }),
    row ({ { 0, 1.0f }, { 4, 0.4f }, { 8, 0.7f } }),
    row ({ { 0, 1.0f }, { 7, 0.7f } }),
};

// Rows follow scales() order, index for index.
const std::array<ChordPresets::Row, 12> scaleRows {
    scaleRow ({ 0, 4, 7 }, { 2, 5, 9, 11 }),
    scaleRow ({ 0, 3, 7 }, { 2, 5, 8, 11 }),
    scaleRow ({ 0, 3, 7 }, { 2, 5, 8, 10 }),
    scaleRow ({ 0, 3, 7 }, { 2, 5, 9, 10 }),
    scaleRow ({ 0, 3, 7 }, { 1, 5, 8, 10 }),
    scaleRow ({ 0, 4, 7 }, { 2, 6, 9, 11 }),
    scaleRow ({ 0, 4, 7 }, { 2, 6, 9, 10 }),
    scaleRow ({ 0, 4, 7 }, { 2, 5, 9, 10 }),
    scaleRow ({ 0, 3, 6 }, { 1, 5, 8, 10 }),
    scaleRow ({ 0, 3, 7 }, { 2, 5, 9, 11 }),
    scaleRow ({ 0, 2, 4, 7, 9 }, {}),
    scaleRow ({ 0, 3, 5, 7, 10 }, {}),
};
} // namespace

const juce::StringArray& ChordPresets::chordTypes()
{
    static const juce::StringArray names { "Major", "Minor", "Dom7", "Major7", "Minor7", "Sus4", "Dim", "Aug", "Fifth" };
    return names;
}

const juce::StringArray& ChordPresets::scales()
{
    static const juce::StringArray names { "Major (Ionian)", "Harmonic Minor", "Natural Minor", "Dorian", "Phryrgian",
                                           "Lydian", "Lydian Flat 7", "Mixolydian", "Locrian", "Jazz Melodic Minor",
                                           "Pentatonic Major", "Pentatonic Minor" };
    return names;
}

// Indices must lie within the row tables (0 ... 8 for chords, 0 ... 11 for scales); none is
// checked here.
const ChordPresets::Row& ChordPresets::chordRow (int typeIndex) { return chordRows[(size_t) typeIndex]; }
const ChordPresets::Row& ChordPresets::scaleRow (int scaleIndex) { return scaleRows[(size_t) scaleIndex]; }

std::vector<ChordPresets::KeyChord> ChordPresets::chordsInKey (const juce::String& keyName)
{
    static const char* const numerals[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
    static const char* const majorTypes[] = { "Major", "Minor", "Minor", "Major", "Major", "Minor", "Dim" };
    static const char* const minorTypes[] = { "Minor", "Dim", "Major", "Minor", "Minor", "Major", "Major" };
    static const int majorSteps[] = { 2, 2, 1, 2, 2, 2, 1 };
    static const int minorSteps[] = { 2, 1, 2, 2, 1, 2, 2 };

    // "A Minor" gives root A and mode Minor; any mode but "Major" uses the minor tables.
    const auto root = keyName.upToFirstOccurrenceOf (" ", false, false);
    const auto mode = keyName.fromLastOccurrenceOf (" ", false, false);
    const bool isMajor = mode == "Major";
    const auto& names = SongKeys::noteNames (keyName);

    // The root is found by pitch class in either spelling; chords are named in the key's own spelling.
    int r = SongKeys::pitchClassOf (root);
    if (r < 0)
        return {};

    std::vector<KeyChord> chords;

    for (int i = 0; i < 7; ++i)
    {
        // Each step adds 1 or 2 semitones and wraps here: an A Minor key yields A Minor, B Dim, C
        // Major, D Minor, E Minor, F Major and G Major.
        r %= 12;
        const juce::String type = isMajor ? majorTypes[i] : minorTypes[i];
        const auto name = names[r] + " " + type;
        chords.push_back ({ name + " (" + numerals[i] + ")", name });
        r += isMajor ? majorSteps[i] : minorSteps[i];
    }

    return chords;
}

bool ChordPresets::weightsFor (const juce::String& name, bool isScale, const juce::String& keyName,
                               std::array<float, 12>& fractions)
{
    const auto root = name.upToFirstOccurrenceOf (" ", false, false);
    // Unlike chordsInKey, the root must match one of the key's note names exactly, so a root
    // spelled differently fails.
    const int r = SongKeys::noteNames (keyName).indexOf (root);
    if (r < 0)
        return false;

    const auto& types = isScale ? scales() : chordTypes();
    const Row* match = nullptr;

    // Matched on the end of the name, so "C Major7" is Major7, not Major.
    for (int i = 0; i < types.size() && match == nullptr; ++i)
        if (name.endsWith (types[i]))
            match = isScale ? &scaleRows[(size_t) i] : &chordRows[(size_t) i];

    if (match == nullptr)
        return false;

    // D Minor7 in a key naming D at 2 puts 1.0 on 2, 0.4 on 5, 0.7 on 9 and 0.2 on 0; every entry
    // is written.
    for (int n = 0; n < 12; ++n)
        fractions[(size_t) ((r + n) % 12)] = (*match)[(size_t) n];

    return true;
}
} // namespace vx
