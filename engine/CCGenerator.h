#pragma once

#include "engine/VXNoteChoice.h"
#include "engine/VXParameterLinks.h"
#include "engine/VXWeightTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** One controller lane: eight free controller lanes ("cc.1" ... "cc.8"), the modulation wheel
    ("mod") and pitch bend ("pitch"). At a note step the lane decides by chance whether it moves,
    and then jumps to a value drawn from its curve or glides to it over the note's duration.

    Events are handed to a callback in time order with times relative to the step, so the players
    can use a lane on the audio thread without allocating. */
class CCGenerator : public juce::ValueTree::Listener
{
public:
    enum Kind
    {
        controllerLane = 0,
        pitchBendLane = 1
    };

    static constexpr int pitchCentre = 8192;

    CCGenerator (juce::AudioProcessorValueTreeState& parameters, const juce::String& prefix);
    ~CCGenerator() override;

    void initialise();

    void setKind (Kind newKind) noexcept            { kind = newKind; }
    void setControllerNumber (int number) noexcept  { controllerNumber = number & 127; }
    int getControllerNumber() const noexcept        { return controllerNumber.load(); }
    bool isPitchBend() const noexcept               { return kind.load() == pitchBendLane; }
    const juce::String& getPrefix() const noexcept  { return prefix; }

    /** One step's movement. remaining is the last relative tick a glide may still reach, minus one;
        -1 means no limit. Calls emit (relativeTick, message) for each event, in time order. */
    template <typename Emit>
    void generate (const NoteChoice& note, bool isFirstStep, int remaining, Emit&& emit);

    /** As generate, into a sequence with times relative to the step. */
    juce::MidiMessageSequence generateSequence (const NoteChoice& note, bool isFirstStep, int remaining);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    int getPreviousTarget() const noexcept { return previousTarget.load(); }
    int getLastSent() const noexcept { return lastSent.load(); }

private:
    void parameterChanged (int index, float value) noexcept;
    int chooseValue() const noexcept { return weights.snapshot().choose (100); }
    juce::MidiMessage eventFor (int value) const noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    const juce::String prefix;
    bool initialised = false;

    std::atomic<int> kind { controllerLane };
    std::atomic<int> controllerNumber { 16 };
    WeightTable<128> weights;
    std::atomic<int> chance { 0 }, glideChance { 0 }, defaultValue { 0 };
    std::atomic<bool> glideDefaults { false };
    std::atomic<int> previousTarget { -1 }, lastSent { -1 };

    // Last, so it is gone before anything it reports to.
    ParameterLinks links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCGenerator)
};

//==============================================================================
template <typename Emit>
void CCGenerator::generate (const NoteChoice& note, bool isFirstStep, int remaining, Emit&& emit)
{
    const int laneChance = chance.load (std::memory_order_relaxed);
    if (laneChance == 0)
        return;

    if (previousTarget.load() == -1 || lastSent.load() == -1)
    {
        const auto initial = chooseValue();
        previousTarget = initial;
        lastSent = initial;
    }

    const bool bends = isPitchBend();
    int start = previousTarget.load();
    int target = chooseValue();

    if (bends)
    {
        target *= 128;
        start = pitchCentre;
    }

    const bool moves = (uint8_t) (Random::draw() % 127) <= (uint8_t) laneChance || isFirstStep;
    if (! moves)
        return;

    const bool glides = (uint8_t) (Random::draw() % 127) < (uint8_t) glideChance.load (std::memory_order_relaxed);
    const int length = note.duration;

    if (! glides)
    {
        emit (0, eventFor (target));
        lastSent = target;
        previousTarget = target;
    }
    else
    {
        if (glideDefaults.load (std::memory_order_relaxed))
            start = defaultValue.load (std::memory_order_relaxed);

        // Single precision on purpose: the accumulated sum decides which ticks carry events.
        const float increment = length > 0 ? (float) (target - start) / (float) length : 0.0f;
        float g = (float) start;

        if (length > 0)
        {
            int sent = lastSent.load();

            for (int i = 0;; ++i)
            {
                const int v = (int) g;
                if (v != sent)
                {
                    emit (i, eventFor (v));
                    sent = v;
                }

                g += increment;

                if (i + 1 == length || (remaining != -1 && i > remaining))
                    break;
            }

            lastSent = sent;
        }

        previousTarget = (int) g;
    }

    if (bends)
        emit (length, eventFor (pitchCentre));
}
} // namespace vx
