#include "TestSupport.h"
#include "platform/VXAppPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace vx::test
{
namespace
{
juce::File root;
}

juce::File testRoot() { return root; }

juce::File builtInitPreset() { return juce::File (VX3_INIT_PRESET); }

namespace
{
juce::File factoryPresetFolder() { return AppPaths::factoryFolder().getChildFile ("Presets"); }
juce::File hiddenPresetFolder() { return AppPaths::factoryFolder().getChildFile ("Presets.hidden"); }
} // namespace

ScopedFactoryPresetsHidden::ScopedFactoryPresetsHidden() { factoryPresetFolder().moveFileTo (hiddenPresetFolder()); }
ScopedFactoryPresetsHidden::~ScopedFactoryPresetsHidden() { hiddenPresetFolder().moveFileTo (factoryPresetFolder()); }

void installFactoryPresets()
{
    const auto folder = AppPaths::factoryFolder().getChildFile ("Presets");
    folder.createDirectory();
    builtInitPreset().copyFileTo (folder.getChildFile ("Init.vx3pre"));
}
juce::File logFile() { return AppPaths::logFile(); }

ProgramRun runProgram (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    ProgramRun run;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    run.exitCode = (int) process.getExitCode();
    return run;
}

std::vector<EmittedEvent> noteOffsIn (const std::vector<EmittedEvent>& events)
{
    std::vector<EmittedEvent> result;
    for (auto& e : events)
        if (e.message.isNoteOff())
            result.push_back (e);
    return result;
}

std::vector<EmittedEvent> noteOnsIn (const std::vector<EmittedEvent>& events)
{
    std::vector<EmittedEvent> result;
    for (auto& e : events)
        if (e.message.isNoteOn())
            result.push_back (e);
    return result;
}
} // namespace vx::test

int main (int argc, char** argv)
{
   #if defined (__SANITIZE_ADDRESS__)
    // The framework unloads Xlib at its shutdown, before the leak check at the end of the process:
    // what Xlib keeps in its own variables for the life of the process (the quark tables of its
    // resource manager) would then have nothing left pointing at it, and be reported as a leak of a
    // module the report cannot name. Kept loaded, Xlib still holds it.
    ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    vx::test::root = juce::File::createTempFile ("vx3-tests");
    vx::test::root.createDirectory();
    vx::AppPaths::setRootForTesting (vx::test::root);
    vx::test::installFactoryPresets();

    const int result = RUN_ALL_TESTS();

    vx::AppPaths::setRootForTesting ({});
    vx::test::root.deleteRecursively();
    return result;
}
