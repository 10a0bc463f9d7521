#include "engine/NoteCreator.h"

namespace vx
{
namespace
{
const char* const lengthIds[] = { "l.dsq", "l.dsqd", "l.sq3", "l.sq", "l.sqd", "l.q3", "l.q", "l.qd",
                                  "l.c3", "l.c", "l.cd", "l.m3", "l.m", "l.md", "l.b3", "l.b" };
const char* const pitchClassIds[] = { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" };

// Places in listenedParameters().
constexpr int legatoLowIndex = 16, legatoHighIndex = 17, restIndex = 18, firstPitchClass = 19, firstPolyphony = 31,
              firstOctave = 47;

uint8_t toWeight (float value) noexcept
{
    return (uint8_t) juce::jlimit (0, 255, (int) value);
}

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

const juce::StringArray& NoteCreator::listenedParameters()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray list (lengthIds, 16);
        list.addArray (juce::StringArray { "l.leg.low", "l.leg.high", "l.rest" });
        list.addArray (juce::StringArray (pitchClassIds, 12));
        for (int n = 1; n <= 16; ++n)
            list.add ("p." + juce::String (n));
        for (int n = 0; n <= 9; ++n)
            list.add ("o." + juce::String (n));
        return list;
    }();

    return ids;
}

NoteCreator::NoteCreator (juce::AudioProcessorValueTreeState& p)
    : parameters (p), links (p, [this] (int index, float value) { parameterChanged (index, value); })
{
    for (auto& weight : pendingPitchWeights)
        weight = noPendingWeight;

    std::array<int, 128> ramp {};
    for (int i = 0; i < 128; ++i)
        ramp[(size_t) i] = i;
    velocityWeights.assign (ramp.data(), 128);

    const int octaves[10] = { 0, 0, 0, 0, 0, 127, 0, 0, 0, 0 };
    octaveWeights.assign (octaves, 10);

    const int lengths[16] {};
    lengthWeights.assign (lengths, 16);

    const int voices[16] = { 127 };
    polyphonyWeights.assign (voices, 16);
}

NoteCreator::~NoteCreator()
{
    stopTimer();

    if (initialised)
        parameters.state.removeListener (this);
}

void NoteCreator::initialise()
{
    legatoLowParameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter ("l.leg.low"));
    legatoHighParameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter ("l.leg.high"));
    links.attach (listenedParameters());

    parameters.state.addListener (this);

    // Until a curve arrives the initial weights stay.
    if (parameters.state.hasProperty ("v.w"))
        valueTreePropertyChanged (parameters.state, "v.w");
    initialised = true;
    startTimer (20);
}

//==============================================================================
int NoteCreator::pitchAt (int tick) const
{
    const auto octaves = octaveWeights.snapshot();
    const int octave = octaves.total <= 1 ? 4 : octaves.choose (100);

    const auto chord = chordAt (tick);
    int pitchClass = 0;

    if (chord.sum > 1)
    {
        WeightSnapshot<12> classes;
        classes.weights = chord.weights;
        classes.size = 12;
        classes.total = chord.sum;
        pitchClass = classes.choose (100);
    }

    return juce::jlimit (0, 127, pitchClass + 12 * octave);
}

int NoteCreator::chooseVelocity() const
{
    const auto velocity = velocityWeights.snapshot().choose (100);
    return juce::jlimit (1, 127, velocity);
}

int NoteCreator::firstEnabledLength() const
{
    const auto lengths = lengthWeights.snapshot();

    for (int i = 0; i < lengths.size; ++i)
        if (lengths.weights[(size_t) i] > 0)
            return lengthTicks[(size_t) i];

    return 960;
}

ActiveChord NoteCreator::chordAt (int tick) const noexcept
{
    // Read before the chord: an edit the timer writes meanwhile is found in the one or the other.
    std::array<int, 12> waiting;
    for (size_t pitchClass = 0; pitchClass < 12; ++pitchClass)
        waiting[pitchClass] = pendingPitchWeights[pitchClass].load();

    auto chord = chords.activeChordAt (tick);

    if (chord.index == 0)
    {
        for (size_t pitchClass = 0; pitchClass < 12; ++pitchClass)
            if (waiting[pitchClass] != noPendingWeight)
                chord.weights[pitchClass] = (uint8_t) waiting[pitchClass];

        chord.sum = sumOfWeights (chord.weights);
    }

    return chord;
}

StepNotes NoteCreator::createNotes (int tick) const
{
    StepNotes result;

    const auto voices = polyphonyWeights.snapshot();
    const int count = voices.total > 1 ? juce::jlimit (1, StepNotes::capacity, voices.choose (100) + 1) : 1;

    NoteChoice first;
    first.pitch = pitchAt (tick);
    first.velocity = (uint8_t) chooseVelocity();

    // One draw always; all-zero weights fall back to the 180-tick step.
    const auto lengths = lengthWeights.snapshot();
    const int lengthIndex = lengths.chooseWith (Random::draw(), 1);
    first.step = lengthTicks[(size_t) juce::jlimit (0, 15, lengthIndex)];

    const int low = legatoLow.load (std::memory_order_relaxed);
    const int high = legatoHigh.load (std::memory_order_relaxed);

    int legato = low;
    if (low != high)
        legato = (low + Random::draw() % (high - low)) % 256;

    // Bounds that crossed for a moment (they follow each other one callback apart) could give more
    // than 127: a note never outlasts its step.
    first.duration = juce::jlimit (1, first.step, (int) (legato / 127.0 * first.step));
    first.isRest = (uint8_t) (Random::draw() % 127) < (uint8_t) restChance.load (std::memory_order_relaxed);
    result.add (first);

    if (first.isRest)
        return result;

    std::array<bool, 128> used {};
    used[(size_t) first.pitch] = true;

    for (int n = 1; n < count; ++n)
    {
        int pitch = pitchAt (tick);
        for (int retry = 0; retry < 20 && used[(size_t) pitch]; ++retry)
            pitch = pitchAt (tick);

        const auto velocity = (uint8_t) chooseVelocity();

        if (used[(size_t) pitch])
            continue;

        used[(size_t) pitch] = true;
        result.add ({ pitch, velocity, first.step, first.duration, false });
    }

    return result;
}

//==============================================================================
void NoteCreator::parameterChanged (int index, float value)
{
    // A bound that passes the other pulls it along, on the next timer callback. Pulling from inside
    // a parameter's notification would hold that parameter's listener lock while taking the
    // other's, in one order for one bound and the other order for the other: deferred, no thread
    // ever holds both.
    const auto pull = [this, value] (juce::RangedAudioParameter* other)
    {
        if (other == nullptr)
            return;

        // The latest move wins: a pull of the bound just moved, still waiting, is dropped.
        const size_t bound = other == legatoHighParameter ? 1 : 0;
        pendingLegatoPull[1 - bound].store (-1.0f);
        pendingLegatoPull[bound].store (value);
    };

    if (index < legatoLowIndex)
    {
        lengthWeights.set (index, toWeight (value));
    }
    else if (index == legatoLowIndex)
    {
        legatoLow = (int) value;
        if (value > (float) legatoHigh.load())
            pull (legatoHighParameter);
    }
    else if (index == legatoHighIndex)
    {
        legatoHigh = (int) value;
        if ((float) legatoLow.load() > value)
            pull (legatoLowParameter);
    }
    else if (index == restIndex)
    {
        restChance = (int) value;
    }
    else if (index < firstPolyphony)
    {
        pitchClassChanged (index - firstPitchClass, toWeight (value));
    }
    else if (index < firstOctave)
    {
        polyphonyWeights.set (index - firstPolyphony, toWeight (value));
    }
    else
    {
        octaveWeights.set (index - firstOctave, toWeight (value));
    }
}

void NoteCreator::pitchClassChanged (int pitchClass, int weight)
{
    pendingPitchWeights[(size_t) pitchClass] = weight;

    if (isMessageThread())
        writePendingPitchClass (pitchClass);
}

void NoteCreator::applyPendingLegatoPulls()
{
    // Callers may hold a parameter's listener lock (a gesture starting an undo step), while a restore
    // on a host thread holds this lock and sets parameters: waiting here could deadlock. A restore
    // drops the pending pulls anyway, so there is nothing to apply while it runs.
    const std::unique_lock<std::mutex> hold (legatoPullLock, std::try_to_lock);
    if (! hold.owns_lock())
        return;

    for (size_t bound = 0; bound < 2; ++bound)
    {
        const auto value = pendingLegatoPull[bound].exchange (-1.0f);
        auto* parameter = bound == 0 ? legatoLowParameter : legatoHighParameter;

        // Only while the bounds are still crossed: a later move may have settled them.
        if (value >= 0.0f && parameter != nullptr && legatoLow.load() > legatoHigh.load())
            parameter->setValueNotifyingHost (value / 127.0f);
    }
}

std::unique_lock<std::mutex> NoteCreator::holdLegatoPullsForRestore()
{
    std::unique_lock<std::mutex> hold (legatoPullLock);

    for (auto& pull : pendingLegatoPull)
        pull.store (-1.0f);

    return hold;
}

void NoteCreator::flushPendingChordEdits()
{
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        writePendingPitchClass (pitchClass);
}

void NoteCreator::addPendingChordEditsTo (juce::ValueTree& savedState) const
{
    auto chord = readChordText (savedState.getProperty ("chord.0").toString());
    bool edited = false;

    for (size_t pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        if (const auto weight = pendingPitchWeights[pitchClass].load(); weight != noPendingWeight)
        {
            chord.weights[pitchClass] = (uint8_t) weight;
            edited = true;
        }
    }

    if (! edited)
        return;

    chord.updateSum();
    savedState.setProperty ("chord.0", chordToText (chord), nullptr);
}

void NoteCreator::writePendingPitchClass (int pitchClass)
{
    auto& pending = pendingPitchWeights[(size_t) pitchClass];
    auto weight = pending.load();

    if (weight == noPendingWeight)
        return;

    writeChordZeroWeight (pitchClass, weight);

    // Only once the chord list holds it; an edit that arrived meanwhile waits for the next round.
    pending.compare_exchange_strong (weight, noPendingWeight);
}

void NoteCreator::writeChordZeroWeight (int pitchClass, int weight)
{
    auto chord = chords.chordZero();
    chord.weights[(size_t) pitchClass] = (uint8_t) weight;
    chord.updateSum();
    parameters.state.setProperty ("chord.0", chordToText (chord), nullptr);
}

void NoteCreator::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != parameters.state)
        return;

    const auto name = property.toString();

    if (name == "v.w")
    {
        const auto weights = parseWeightList (tree.getProperty (property).toString(), 128);
        velocityWeights.assign (weights.data(), (int) weights.size());
    }
    else if (name.startsWith ("crds"))
    {
        chords.applyIdList (tree.getProperty (property).toString());
    }
    else if (name.startsWith ("chord"))
    {
        const auto id = name.containsChar ('.') ? name.fromFirstOccurrenceOf (".", false, false).getIntValue() : 0;

        if (tree.hasProperty (property))
        {
            const auto text = tree.getProperty (property).toString();
            if (! chords.applyChordProperty (id, &text))
                juce::Logger::writeToLog ("ERROR: Too many chords; chord " + juce::String (id) + " was not added");
        }
        else
        {
            chords.applyChordProperty (id, nullptr);
        }
    }
}
} // namespace vx
