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

    /** Whether an audio device runs the processor (between its prepareToPlay and releaseResources).
        Without one no block is played and time stands still; losing it stops the transport. */
    void setAudioRunning (bool running) noexcept;
    bool isAudioRunning() const noexcept { return audioRunning.load(); }

    /** The Play button and the space bar: stops, or starts when an audio device runs. Returns false
        when play was refused for want of one. */
    bool togglePlayingIfAudioRuns() noexcept;

    void setTempo (double bpm) noexcept { tempo = juce::jlimit (20.0, 400.0, bpm); }
    double getTempo() const noexcept { return tempo.load(); }

    void setTimeSignature (int numerator, int denominator) noexcept;
    int getNumerator() const noexcept { return numerator.load(); }
    int getDenominator() const noexcept { return denominator.load(); }

    /** The tempo and time signature as attributes of a saved state, read back from one (what it
        lacks stays as it is), and taken out of one. */
    void storeIn (juce::XmlElement& state) const;
    void restoreFrom (const juce::XmlElement& state) noexcept;
    static void removeFrom (juce::XmlElement& state);

    /** Quarter notes since play was pressed. */
    double getPpqPosition() const noexcept { return position.load(); }

    juce::Optional<PositionInfo> getPosition() const override;

    /** Audio thread, after each block, with the position the block was played at: a press of play
        or a tempo change during the block takes effect from the next one. */
    void advance (int numSamples, double sampleRate, const PositionInfo& played) noexcept;

private:
    std::atomic<bool> playing { false };
    std::atomic<bool> audioRunning { false };
    std::atomic<bool> rewind { false };
    std::atomic<double> tempo { 120.0 };
    std::atomic<int> numerator { 4 }, denominator { 4 };
    std::atomic<double> position { 0.0 };
    std::atomic<juce::int64> samples { 0 };
};
} // namespace vx
