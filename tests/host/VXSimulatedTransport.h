#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vx::test
{
/** A host transport for headless runs: play and stop, position in quarter notes, tempo, time
    signature and a cycle (loop) range. The host advances it after every block; a cycle wraps at a
    block boundary, as most hosts do. Any field may be withheld to imitate hosts that leave it out. */
class SimulatedTransport : public juce::AudioPlayHead
{
public:
    void play() noexcept                          { playing = true; }
    void stop() noexcept                          { playing = false; }
    bool isPlaying() const noexcept               { return playing; }

    void setTempo (double bpm) noexcept           { tempo = bpm; }
    void withholdTempo() noexcept                 { tempo.reset(); }
    void setTimeSignature (int numerator, int denominator) noexcept { signature = TimeSignature { numerator, denominator }; }
    void withholdTimeSignature() noexcept         { signature.reset(); }

    /** Moves the play position (a seek, as when the user clicks in the host's timeline). */
    void setPpqPosition (double ppq) noexcept     { position = ppq; }
    double getPpqPosition() const noexcept        { return position; }

    void setCycle (double startPpq, double endPpq) noexcept;
    void clearCycle() noexcept                    { cycling = false; }

    /** When false, getPosition answers with nothing (a host that offers a play head but no position). */
    void setPositionAvailable (bool available) noexcept { positionAvailable = available; }

    /** Changes what getPosition reports, as hosts that round or leave fields out do; returning false
        reports no position at all for that call. The transport itself keeps exact time. */
    std::function<bool (PositionInfo&)> shapeReport;

    /** Lets the tempo change steadily while playing, by bpmPerSecond, as a tempo ramp does. The
        position follows the ramp sample by sample; the tempo reported is the one at the block's start. */
    void setTempoRamp (double bpmPerSecond) noexcept { tempoRamp = bpmPerSecond; }

    juce::Optional<PositionInfo> getPosition() const override;

    /** Moves time on by one block. Called by the host after the processor has seen the block. */
    void advance (int numSamples, double sampleRate) noexcept;

    juce::int64 getTimeInSamples() const noexcept { return timeInSamples; }

    /** Samples until the cycle's end is reached, or -1 when no cycle end lies ahead while playing. */
    juce::int64 samplesToCycleEnd (double sampleRate) const noexcept;

private:
    bool playing = false;
    bool positionAvailable = true;
    double position = 0.0;
    std::optional<double> tempo { 120.0 };
    std::optional<TimeSignature> signature { TimeSignature { 4, 4 } };
    double tempoRamp = 0.0;
    bool cycling = false;
    double cycleStart = 0.0, cycleEnd = 0.0;
    juce::int64 timeInSamples = 0;
};
} // namespace vx::test
