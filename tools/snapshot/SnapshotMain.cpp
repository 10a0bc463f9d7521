// vorlix3-snapshot: draws the editor in a named state into a PNG, with no display needed.
#include "VXSnapshotScenarios.h"
#include "platform/VXAppPaths.h"

#include <iostream>

namespace
{
int usage (const juce::String& problem)
{
    std::cerr << "vorlix3-snapshot: " << problem << "\n"
              << "usage: vorlix3-snapshot --list\n"
              << "       vorlix3-snapshot --scenario NAME --output FILE.png\n"
              << "       vorlix3-snapshot --all --output-dir FOLDER\n"
              << "scenarios:\n";
    for (auto& name : vx::snapshot::names())
        std::cerr << "  " << name << "\n";
    return 2;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // Written beside the target and moved over it, so a failed write never leaves half a file.
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

int renderTo (const juce::String& name, const juce::File& file)
{
    const auto image = vx::snapshot::render (name);
    if (! image.isValid())
        return usage ("unknown scenario \"" + name + "\"");

    if (! writePng (image, file))
    {
        std::cerr << "vorlix3-snapshot: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}

// The snapshot depends on nothing installed or saved by the user: its per-user and factory folders
// are a fresh temporary folder holding the factory "Init" of this build.
struct PrivateRoot
{
    PrivateRoot()
    {
        root.createDirectory();
        vx::AppPaths::setRootForTesting (root);
        const auto presets = vx::AppPaths::factoryFolder().getChildFile ("Presets");
        presets.createDirectory();
        juce::File (VX3_INIT_PRESET).copyFileTo (presets.getChildFile ("Init.vx3pre"));
    }

    ~PrivateRoot()
    {
        vx::AppPaths::setRootForTesting ({});
        root.deleteRecursively();
    }

    juce::File root = juce::File::createTempFile ("vx3-snapshot");
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PrivateRoot privateRoot;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto valueOf = [&] (const char* option) -> juce::String
    {
        const auto index = args.indexOf (option);
        return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
    };

    if (args.contains ("--list"))
    {
        for (auto& name : vx::snapshot::names())
            std::cout << name << "\n";
        return 0;
    }

    if (args.contains ("--all"))
    {
        const auto folder = valueOf ("--output-dir");
        if (folder.isEmpty())
            return usage ("--all needs --output-dir FOLDER");

        for (auto& name : vx::snapshot::names())
            if (const auto result = renderTo (name, juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (name + ".png")); result != 0)
                return result;
        return 0;
    }

    const auto name = valueOf ("--scenario");
    const auto output = valueOf ("--output");
    if (name.isEmpty() || output.isEmpty())
        return usage ("--scenario NAME and --output FILE.png are both needed");

    return renderTo (name, juce::File::getCurrentWorkingDirectory().getChildFile (output));
}
