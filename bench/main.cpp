/*
 * Runs the benchmarks under a JUCE GUI initialiser, with the app's path root pointed at a
 * temporary folder that is removed afterwards.
 */
#include "platform/VXAppPaths.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Benchmarks write their log into a throw-away folder, never the user's.
    const auto root = juce::File::createTempFile ("vx3-bench");
    root.createDirectory();
    vx::AppPaths::setRootForTesting (root);

    benchmark::Initialize (&argc, argv);
    // Unrecognised arguments end the run with status 1, before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The root is reset before the folder is deleted.
    vx::AppPaths::setRootForTesting ({});
    root.deleteRecursively();
    return 0;
}
