#pragma once

#include "synth/VXSynthSlot.h"

#include <array>
#include <atomic>

namespace vx
{

/** Eight macro parameters ("macro1" ... "macro8"), each driving at most one parameter of the hosted
    instrument, learnt by moving it. The link works both ways; mappings live in the state tree as
    "macroID1" ... "macroID8".

    Instruments report parameter changes on any thread, often the audio thread: the mapping itself
    changes at once, its tree property is written on the message thread (at once there, else at the
    owner's next flush: nothing is posted from the audio thread).

    The knob and its parameter agree at every moment: a macro moved sets the parameter through the
    instrument (so its own window and its listeners hear of it), the parameter moved by the
    instrument moves the knob, and when an instrument arrives (loaded, or with a restored state) the
    knobs' values drive their parameters: the knob is what the host saved and automates. */
class Macros : public juce::AudioProcessorListener,
               public SynthSlot::StageHook,
               private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numMacros = 8;
    static constexpr int unmapped = -1;

    Macros (juce::AudioProcessorValueTreeState& parameters, SynthSlot& slot);
    ~Macros() override;

    /** The instrument parameter macro position (0 ... 7) drives, or -1. */
    int getMapping (int position) const noexcept;

    /** The next parameter the instrument reports becomes this macro's target. */
    void learn (int position) noexcept;

    /** The mapping goes at the next parameter change the instrument reports. */
    void unmapAtNextChange (int position) noexcept;

    /** The mapping and its property go now (the user asked for it: nothing to wait for). Message thread. */
    void unmap (int position);

    int getPendingLearn() const noexcept { return pendingMapMacro.load(); }

    /** Every mapping and its property removed, every macro set to 0. Message thread. */
    void clearAll();

    /** The tree listener's share: a "macroID" + k property that the root holds sets mapping k.
        Message thread. */
    void propertyChanged (const juce::ValueTree& root, const juce::Identifier& property);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** Tree writes waiting for the message thread are made now. Message thread. */
    void flushPendingTreeWrites();

    bool hasPendingTreeWrites() const noexcept;

    /** Macro moves reach the instrument on the audio thread, right before its block (the slot is
        held there anyway). */
    void instrumentAboutToRun (juce::AudioPluginInstance&) noexcept override;

    /** Moves waiting reach the instrument now, if the slot is free: for when no audio runs. */
    void applyPendingMoves();

    /** Moves not yet made are dropped (the instrument they were for is gone). */
    void forgetPendingMoves() noexcept;

    /** Every mapped macro's value goes to its parameter before the instrument's next block (or at
        the owner's next tick when no audio runs): for an instrument that has just arrived. */
    void driveInstrument();

    /** While one lives, what the instrument reports is not heard (its state being restored moves
        its parameters; the knobs drive them afterwards). Message thread. */
    class ScopedReportsIgnored
    {
    public:
        explicit ScopedReportsIgnored (Macros& m) : macros (m) { macros.reportsIgnored = true; }
        ~ScopedReportsIgnored() { macros.reportsIgnored = false; }

    private:
        Macros& macros;
        JUCE_DECLARE_NON_COPYABLE (ScopedReportsIgnored)
    };

    /** True once after a macro set a parameter of the instrument (its state has changed). */
    bool takeInstrumentChange() noexcept { return instrumentChanged.exchange (false); }

    static juce::Identifier propertyFor (int position);

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void writeProperty (int position, int value);
    void moveInstrument (int position, juce::AudioPluginInstance&);

    static constexpr int noWrite = std::numeric_limits<int>::min();
    static constexpr float noMove = -1.0f;

    juce::AudioProcessorValueTreeState& parameters;
    SynthSlot& slot;
    std::array<juce::RangedAudioParameter*, numMacros> macroParameters {};

    std::array<std::atomic<int>, numMacros> macroMap;
    std::atomic<int> pendingMapMacro { unmapped }, pendingUnmapMacro { unmapped };

    // Per macro: the value its property is to take on the message thread (unmapped removes it).
    std::array<std::atomic<int>, numMacros> pendingTreeWrite;
    // Per macro: the value the instrument's parameter has yet to take (noMove when none).
    std::array<std::atomic<float>, numMacros> pendingMove;
    std::atomic<bool> instrumentChanged { false };
    std::atomic<bool> reportsIgnored { false };
    // The parameter a macro is setting right now: its report back is no control the user moved.
    std::atomic<int> parameterBeingMoved { unmapped };

    JUCE_DECLARE_NON_COPYABLE (Macros)
};
} // namespace vx
