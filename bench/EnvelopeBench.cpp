#include "ui/envelope/DrawableEnvelope.h"

#include <benchmark/benchmark.h>

// Rebuilding an envelope's node squares after a curve is loaded, at the velocity curve's size.
// Budget: under 1 ms.
namespace
{
void BM_EnvelopeRebuildAfterCurveLoad (benchmark::State& state)
{
    DrawableEnvelope envelope;
    envelope.setSize (444, 163);

    vx::CurveNodes nodes;
    const auto count = (int) state.range (0);
    for (int i = 0; i < count; ++i)
        nodes.push_back ({ (double) i / juce::jmax (1, count - 1), 0.5 + 0.4 * std::sin (i * 0.7) });

    for (auto _ : state)
    {
        envelope.applyNodes (nodes);
        benchmark::DoNotOptimize (envelope.getPolyline().getBounds());
    }
}
BENCHMARK (BM_EnvelopeRebuildAfterCurveLoad)->Arg (5)->Arg (32)->Arg (128)->Unit (benchmark::kMicrosecond);
} // namespace
