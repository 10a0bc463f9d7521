// vorlix3-snapshot: draws the editor in a named state into a PNG, with no display needed.
#include "VXSnapshotScenarios.h"
#include "platform/VXAppPaths.h"

#include <iostream>
#include <optional>

namespace
{
// Printed to standard output by --help, one line for each way to call the program and what that
// call produces.
const char* const usageText = "usage: vorlix3-snapshot --list                           the scenario names, one a line\n"
                              "       vorlix3-snapshot --scenario NAME --output FILE.png  one scenario\n"
                              "       vorlix3-snapshot --all --output-dir FOLDER          every scenario, as NAME.png\n"
                              "       vorlix3-snapshot --help\n";

// Reports a command-line mistake on standard error and returns exit status 2, the same status
// renderTo gives for an unknown scenario name, so a script can tell a bad request (2) from a
// failed write (1).
int usageError (const juce::String& problem)
{
    std::cerr << "vorlix3-snapshot: " << problem << " (see vorlix3-snapshot --help)" << std::endl;
    return 2;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // Written beside the target and moved over it, so a failed write never leaves half a file.
    file.getParentDirectory().createDirectory();
    // The temporary file is made next to the target, so the later overwrite replaces the target
    // only once a whole PNG exists.
    juce::TemporaryFile temporary (file);
    {
        // The stream lives in the inner block so it is closed and flushed before the temporary
        // file is moved over the target.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

int renderTo (const juce::String& name, const juce::File& file)
{
    // render returns an invalid image when no scenario has this name, and this is the only check
    // that reports a name as unknown.
    const auto image = vx::snapshot::render (name);
    if (! image.isValid())
    {
        std::cerr << "vorlix3-snapshot: unknown scenario \"" << name << "\"; the scenarios are:\n";
        for (auto& known : vx::snapshot::names())
            std::cerr << "  " << known << "\n";
        return 2;
    }

    if (! writePng (image, file))
    {
        std::cerr << "vorlix3-snapshot: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    // Each written file is echoed with its pixel size, for example "/work/full.png (800 x 800)".
    std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}

// The pictures depend on nothing the user saved: the per-user and temporary folders are a fresh
// temporary folder, and the factory content is the build's own.
struct PrivateRoot
{
    // main constructs this after the JUCE initialiser, so the paths are redirected before any
    // Session reads them, and the folder is created before it becomes the user root.
    PrivateRoot()
    {
        root.createDirectory();
        vx::AppPaths::setProgramBuildFolder (juce::File (VX3_BUILD_DIR));
        vx::AppPaths::setUserRoot (root);
    }

    // The user root is cleared before the folder is deleted, so no path is left pointing at a
    // folder that is gone.
    ~PrivateRoot()
    {
        vx::AppPaths::setUserRoot ({});
        root.deleteRecursively();
    }

    // createTempFile only picks an unused name in the temporary folder, and the constructor turns
    // that name into a folder.
    juce::File root = juce::File::createTempFile ("vx3-snapshot");
};

struct Request
{
    bool help = false, list = false, all = false;
    juce::String scenario, output, outputDir;
};

// Reads the arguments once, left to right, so flags can come in any order and a repeated value
// option keeps its last value. It stops at the first unknown option, stray word or missing value
// and puts the reason in error, for example "--output" as the last argument gives "--output needs
// a value".
std::optional<Request> parse (const juce::StringArray& args, juce::String& error)
{
    Request request;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& name = args[i];

        if (name == "--help" || name == "-h")
            request.help = true;
        else if (name == "--list")
            request.list = true;
        else if (name == "--all")
            request.all = true;
        else if (name == "--scenario" || name == "--output" || name == "--output-dir")
        {
            if (i + 1 >= args.size())
            {
                error = name + " needs a value";
                return std::nullopt;
            }

            // The outer test lets in only three names, so anything that is neither --scenario nor
            // --output must be --output-dir.
            auto& target = name == "--scenario" ? request.scenario : name == "--output" ? request.output : request.outputDir;
            // The pre-increment uses up the value so the loop does not read it as an option, which
            // means a value that starts with "-" is still taken as a value.
            target = args[++i];
        }
        else
        {
            error = name.startsWith ("-") ? "unknown option " + name : "unexpected argument " + name;
            return std::nullopt;
        }
    }

    return request;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    juce::String error;
    const auto request = parse (args, error);
    if (! request.has_value())
        return usageError (error);

    // Requests are checked in a fixed order: help, then list, then rendering, so "--list --all"
    // only lists.
    if (request->help)
    {
        std::cout << usageText;
        return 0;
    }

    if (request->list)
    {
        for (auto& name : vx::snapshot::names())
            std::cout << name << "\n";
        return 0;
    }

    if (request->all && request->outputDir.isEmpty())
        return usageError ("--all needs --output-dir FOLDER");

    // When --all is given, --scenario and --output are ignored, and without --all both of them are
    // required.
    if (! request->all && (request->scenario.isEmpty() || request->output.isEmpty()))
        return usageError ("--scenario NAME and --output FILE.png are both needed");

    // GUI start-up and the private folder happen only when something is rendered, so --help and
    // --list need neither; the initialiser is declared first so it outlives the folder and every
    // Session.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PrivateRoot privateRoot;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (request->all)
    {
        for (auto& name : vx::snapshot::names())
            if (const auto result = renderTo (name, cwd.getChildFile (request->outputDir).getChildFile (name + ".png")); result != 0)
                return result;
        return 0;
    }

    return renderTo (request->scenario, cwd.getChildFile (request->output));
}
