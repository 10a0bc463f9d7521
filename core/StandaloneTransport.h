#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** The transport of the Standalone app, which has no host to follow: play and stop, tempo and
    time signature, set from the editor and read by the audio thread through atomics. The audio
    thread moves the position on after every block. Inside a plug-in host it is never used. */
class StandaloneTransport : public juce::AudioPlayHead
{
public:
    void setPlaying (bool shouldPlay) noexcept;
    void togglePlaying() noexcept { setPlaying (! isPlaying()); }
    bool isPlaying() const noexcept { return playing.load(); }

    void setTempo (double bpm) noexcept { tempo = juce::jlimit (20.0, 400.0, bpm); }
    double getTempo() const noexcept { return tempo.load(); }

    void setTimeSignature (int numerator, int denominator) noexcept;
    int getNumerator() const noexcept { return numerator.load(); }
    int getDenominator() const noexcept { return denominator.load(); }

    /** Quarter notes since play was pressed. */
    double getPpqPosition() const noexcept { return position.load(); }

    juce::Optional<PositionInfo> getPosition() const override;

    /** Audio thread, after each block, with the position the block was played at: a press of play
        or a tempo change during the block takes effect from the next one. */
    void advance (int numSamples, double sampleRate, const PositionInfo& played) noexcept;

private:
    std::atomic<bool> playing { false };
    std::atomic<bool> rewind { false };
    std::atomic<double> tempo { 120.0 };
    std::atomic<int> numerator { 4 }, denominator { 4 };
    std::atomic<double> position { 0.0 };
    std::atomic<juce::int64> samples { 0 };
};
} // namespace vx
