/*
 * Editor-side setters write atomics, getPosition builds each block's PositionInfo from them, and
 * advance moves the quarter-note position and sample count on after the block. A pending rewind
 * makes positions read 0 until advance consumes it. Tempo and time signature travel as XML
 * attributes of the saved state.
 */
#include "core/StandaloneTransport.h"

namespace vx
{
namespace
{
constexpr const char* tempoAttribute = "transport.tempo";
constexpr const char* numeratorAttribute = "transport.numerator";
constexpr const char* denominatorAttribute = "transport.denominator";
} // namespace

void StandaloneTransport::storeIn (juce::XmlElement& state) const
{
    state.setAttribute (tempoAttribute, getTempo());
    state.setAttribute (numeratorAttribute, getNumerator());
    state.setAttribute (denominatorAttribute, getDenominator());
}

void StandaloneTransport::restoreFrom (const juce::XmlElement& state) noexcept
{
    // A missing attribute falls back to the current tempo, and a non-finite one is skipped.
    if (const auto bpm = state.getDoubleAttribute (tempoAttribute, getTempo()); std::isfinite (bpm))
        setTempo (bpm);

    // Both attributes are required, so a half-stored signature changes nothing.
    if (state.hasAttribute (numeratorAttribute) && state.hasAttribute (denominatorAttribute))
        setTimeSignature (state.getIntAttribute (numeratorAttribute), state.getIntAttribute (denominatorAttribute));
}

void StandaloneTransport::removeFrom (juce::XmlElement& state)
{
    for (auto* name : { tempoAttribute, numeratorAttribute, denominatorAttribute })
        state.removeAttribute (name);
}

void StandaloneTransport::setPlaying (bool shouldPlay) noexcept
{
    // Play starts from the top, as a musician expects of a simple transport.
    if (shouldPlay && ! playing.load())
        rewind = true;

    // Only a change from stopped to playing requests a rewind, so play pressed while already
    // playing keeps the position.
    playing = shouldPlay;
}

void StandaloneTransport::setAudioRunning (bool running) noexcept
{
    audioRunning = running;

    if (! running)
        setPlaying (false);
}

bool StandaloneTransport::togglePlayingIfAudioRuns() noexcept
{
    // Stopping is always allowed; only starting needs a running device.
    if (! isPlaying() && ! isAudioRunning())
        return false;

    togglePlaying();
    return true;
}

void StandaloneTransport::setTimeSignature (int n, int d) noexcept
{
    numerator = juce::jlimit (1, 32, n);
    // For example, 3/6 becomes 3/4 and 5/64 becomes 5/32.
    denominator = juce::isPowerOfTwo (d) ? juce::jlimit (1, 32, d) : 4;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> StandaloneTransport::getPosition() const
{
    PositionInfo info;
    // While a rewind is pending, the block right after play is pressed reports 0 before advance
    // resets the stored position.
    const auto ppq = rewind.load() ? 0.0 : position.load();
    const auto bpm = tempo.load();
    const auto n = numerator.load(), d = denominator.load();

    info.setIsPlaying (playing.load());
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { n, d });
    info.setPpqPosition (ppq);
    info.setTimeInSamples (samples.load());
    info.setTimeInSeconds (ppq * 60.0 / bpm);

    // A bar lasts n × 4 / d quarters, so 6/8 gives 3, and at ppq 7.5 the last bar started at 6.
    const double barLength = n * 4.0 / d;
    info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength) * barLength);
    return info;
}

void StandaloneTransport::advance (int numSamples, double sampleRate, const PositionInfo& played) noexcept
{
    // A rewind asked for before the block was already seen by it (it played from 0); one asked
    // for during the block applies now.
    double from = played.getPpqPosition().orFallback (position.load());

    // The exchange clears the flag, so only one block handles the rewind; a block that was not
    // playing just parks the position at 0.
    if (rewind.exchange (false))
    {
        samples = 0;
        if (! played.getIsPlaying())
        {
            position = 0.0;
            return;
        }
        from = 0.0;
    }

    if (! played.getIsPlaying() || sampleRate <= 0.0)
        return;

    // For example, 480 samples at 48 kHz and 120 bpm add 0.01 s × 2 beats/s = 0.02 quarters.
    position = from + numSamples / sampleRate * played.getBpm().orFallback (tempo.load()) / 60.0;
    samples = samples.load() + numSamples;
}
} // namespace vx
