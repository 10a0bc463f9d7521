#include "VXSnapshotScenarios.h"

#include <benchmark/benchmark.h>

// Opening the editor and its first paint, and a repaint of the whole window, as the snapshot tool
// draws them (software renderer, 800 x 800). Budget: under 100 ms.
namespace
{
void BM_EditorOpenAndFirstPaint (benchmark::State& state)
{
    Vorlix3AudioProcessor processor;
    vx::test::TestHost host { processor, 48000.0, 512 };
    processor.setCurrentSequence (vx::snapshot::fixedLoop(), true);
    host.transport.play();
    host.processBlock();

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (400, 400));
    }
}
BENCHMARK (BM_EditorOpenAndFirstPaint)->Unit (benchmark::kMillisecond);

void BM_FullWindowSnapshot (benchmark::State& state)
{
    vx::snapshot::Session session;

    for (auto _ : state)
    {
        auto image = session.snapshot();
        benchmark::DoNotOptimize (image.getPixelAt (400, 400));
    }
}
BENCHMARK (BM_FullWindowSnapshot)->Unit (benchmark::kMillisecond);
} // namespace
