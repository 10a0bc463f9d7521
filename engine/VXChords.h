#pragma once

#include "engine/VXSeqLock.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx
{
/** The sum of twelve pitch-class weights, or 1 when that is 0. */
int sumOfWeights (const std::array<uint8_t, 12>& weights) noexcept;

/** A chord of the chord track: twelve pitch-class weights (C ... B) active from a start tick. */
struct ChordRecord
{
    std::array<uint8_t, 12> weights { 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    int sum = 127;   // sum of the weights, or 1 when that is 0
    int start = 960;
    int beat = -1;   // working value of the chord track while dragging; never stored
    int id = -1;

    void updateSum() noexcept;
    bool operator== (const ChordRecord& other) const noexcept
    {
        return weights == other.weights && sum == other.sum && start == other.start && id == other.id;
    }
};

/** "w0|w1|...|w11|sum|start". */
juce::String chordToText (const ChordRecord& chord);

/** Reads chord text. Missing fields read as 0; weights keep their low 8 bits; the stored sum is not
    read but recomputed; the id stays -1. */
ChordRecord readChordText (const juce::String& text);

/** The chord at a tick, as a pitch choice needs it. */
struct ActiveChord
{
    std::array<uint8_t, 12> weights {};
    int sum = 1;
    int index = 0; // in the chord list; chord 0 is always first
};

/** The note creator's chords, read by pitch choices on any thread (the audio thread included) and
    changed by tree listeners. Readers never wait: a sequence lock lets them retry if a change
    crossed their read. Chord 0 always exists and stays first. */
class ChordList
{
public:
    static constexpr int capacity = 512;

    ChordList();

    /** A "chord." + id property arrived (text) or was removed (nullptr). Removing chord 0 resets it
        to the default chord at tick 0. Returns false when the list is full and the chord was dropped. */
    bool applyChordProperty (int id, const juce::String* text);

    /** Applies a "crds" id list: removes every chord whose id is not listed, except chord 0. */
    void applyIdList (const juce::String& ids);

    /** The chord with the greatest start among those with 0 < start <= tick (the first in list order
        on ties), else the first chord. */
    ActiveChord activeChordAt (int tick) const noexcept;
    int activeIndexAt (int tick) const noexcept;

    /** Index of the first chord with that id, or the number of chords when there is none. */
    int indexOfId (int id) const noexcept;

    /** A copy of chord 0 (its weights are the pitch-class parameters). */
    ChordRecord chordZero() const;

    std::vector<ChordRecord> getChords() const;
    int size() const noexcept { return count.load (std::memory_order_acquire); }

    /** True while a change is being written (readers then retry). */
    bool isBeingChanged() const noexcept { return lock.isWriting(); }

private:
    struct Slot
    {
        std::array<std::atomic<uint8_t>, 12> weights {};
        std::atomic<int> start { 0 };
        std::atomic<int> id { -1 };
    };

    void store (int index, const ChordRecord& chord) noexcept;
    ChordRecord load (int index) const noexcept;
    int findId (int id) const noexcept;
    int findActive (int tick) const noexcept;

    std::array<Slot, capacity> slots;
    std::atomic<int> count { 0 };
    SeqLock lock;
};

//==============================================================================
/** The preset chord types and scales with their weight rows (fractions of 127 per semitone above
    the root), and the chords belonging to a song key. */
struct ChordPresets
{
    using Row = std::array<float, 12>;

    static const juce::StringArray& chordTypes();
    static const juce::StringArray& scales();
    static const Row& chordRow (int typeIndex);
    static const Row& scaleRow (int scaleIndex);

    struct KeyChord
    {
        juce::String displayText; // "A Minor (I)"
        juce::String chordName;   // "A Minor"
    };

    /** The seven chords of a key, one per scale degree; empty when the key's root is not a note name. */
    static std::vector<KeyChord> chordsInKey (const juce::String& keyName);

    /** The weights a chord or scale name gives, placed on the pitch classes above its root named in
        the key's spelling. Returns false (and leaves weights alone) when the root is not one of the
        key's note names or the name ends in no known type. */
    static bool weightsFor (const juce::String& name, bool isScale, const juce::String& keyName,
                            std::array<float, 12>& fractions);
};
} // namespace vx
