/*
 * Tests where AppPaths puts user settings, factory content, the error log and the private temp
 * folder. It covers both the layout under vx::test::testRoot() and the XDG environment variables
 * the code reads once that root is cleared. The AppPathsDefaults fixture clears the testing root
 * and lets each test set variables through setEnv. In TearDown it puts back every variable, the
 * program build folder, the user root and the testing root, so later tests see the usual test
 * layout again. The temp-folder tests also check its permission bits and that it refuses a
 * symbolic link planted in its place.
 */
#include "TestSupport.h"
#include "platform/VXAppPaths.h"
#include "presets/VXSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using vx::AppPaths;

namespace
{
// Uses lstat, so for a symbolic link it reports the link's own bits rather than its target's. The
// mask keeps only the permission bits: a directory whose st_mode is 040700 gives 0700. If lstat
// fails, the zeroed struct gives 0.
int modeOf (const juce::File& f)
{
    struct stat info {};
    ::lstat (f.getFullPathName().toRawUTF8(), &info);
    return (int) (info.st_mode & 0777);
}

/** Sets environment variables for one test and puts everything back afterwards, the test root included. */
class AppPathsDefaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random 64-bit suffix gives each test its own scratch folder under the test root, so
        // environment values pointing into it never meet another test's files.
        scratch = vx::test::testRoot().getChildFile ("paths-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        scratch.createDirectory();
        // An empty root makes AppPaths resolve from the environment, which is what these tests
        // exercise.
        AppPaths::setRootForTesting ({});
    }

    void TearDown() override
    {
        // Variables that were unset before the test (nullopt) are unset again rather than set to
        // an empty string. An empty XDG_CONFIG_HOME is itself a case that changes the result.
        for (auto& [name, value] : saved)
            value.has_value() ? ::setenv (name.c_str(), value->c_str(), 1) : ::unsetenv (name.c_str());

        // These resets run after the environment is restored. The testing root goes back last, so
        // the following tests see everything under it again.
        AppPaths::setProgramBuildFolder ({});
        AppPaths::setUserRoot ({});
        AppPaths::setRootForTesting (vx::test::testRoot());
        scratch.deleteRecursively();
    }

    void setEnv (const std::string& name, const juce::String& value)
    {
        // Only the first setEnv of a name records the old value; a later call would otherwise save
        // the test's own value and leave it behind. For example, setting XDG_CONFIG_HOME three
        // times in one test still restores the value from before the test.
        if (saved.count (name) == 0)
        {
            const char* old = std::getenv (name.c_str());
            saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
        }

        ::setenv (name.c_str(), value.toRawUTF8(), 1);
    }

    juce::File scratch;
    // Variable name to its value before the test; the map keeps one entry per variable.
    std::map<std::string, std::optional<std::string>> saved;
};
} // namespace

TEST (AppPaths, TestsPutEverythingBelowTheirRoot)
{
    const auto root = vx::test::testRoot();
    // With the test root in place, the user folder goes under the root's config folder and the
    // factory content under its share folder.
    EXPECT_EQ (AppPaths::userFolder(), root.getChildFile ("config/Vorlix 3"));
    EXPECT_EQ (AppPaths::factoryFolder(), root.getChildFile ("share/Vorlix 3"));
    EXPECT_EQ (AppPaths::logFile(), root.getChildFile ("config/Vorlix 3/VX3 Error Log.txt"));
    EXPECT_TRUE (AppPaths::privateTempFolder().isAChildOf (root));
}

TEST (AppPaths, PrivateTempFolderIsOnlyTheUsers)
{
    const auto folder = AppPaths::privateTempFolder();
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (modeOf (folder), 0700);

    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
    // Calling again on a loosened folder returns the same path and restores mode 0700, so the bits
    // are checked on each call, not only on the first.
    EXPECT_EQ (AppPaths::privateTempFolder(), folder);
    EXPECT_EQ (modeOf (folder), 0700) << "a loosened folder is tightened again";
}

TEST (AppPaths, PrivateTempFolderRefusesALinkPlantedInItsPlace)
{
    const auto folder = AppPaths::privateTempFolder();
    folder.deleteRecursively();

    const auto elsewhere = vx::test::testRoot().getChildFile ("elsewhere");
    elsewhere.createDirectory();
    // Puts a symbolic link at the folder's own path, pointing at a directory elsewhere in the test
    // root.
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true));

    // An empty File means the link is refused rather than followed into the directory it names.
    EXPECT_EQ (AppPaths::privateTempFolder(), juce::File());

    // deleteFile removes the link itself; the next call then creates a real folder at the same
    // path.
    folder.deleteFile();
    EXPECT_EQ (AppPaths::privateTempFolder(), folder);
}

TEST_F (AppPathsDefaults, UserFolderFollowsXdgConfigHome)
{
    setEnv ("XDG_CONFIG_HOME", scratch.getFullPathName());
    EXPECT_EQ (AppPaths::userFolder(), scratch.getChildFile ("Vorlix 3"));

    // An empty value falls back to ~/.config, and so does the relative one below.
    setEnv ("XDG_CONFIG_HOME", "");
    EXPECT_EQ (AppPaths::userFolder(), juce::File ("~/.config/Vorlix 3"));

    setEnv ("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ (AppPaths::userFolder(), juce::File ("~/.config/Vorlix 3")) << "a relative value is ignored";
}

TEST_F (AppPathsDefaults, FactoryFolderIsTheFirstInstalledDataFolder)
{
    const auto userData = scratch.getChildFile ("data-home");
    const auto systemData = scratch.getChildFile ("data-dir");
    setEnv ("XDG_DATA_HOME", userData.getFullPathName());
    // The first entry of the colon-separated list does not exist and is skipped. A data folder is
    // chosen only once it contains the Vorlix 3 folder.
    setEnv ("XDG_DATA_DIRS", scratch.getChildFile ("missing").getFullPathName() + ":" + systemData.getFullPathName());

    systemData.getChildFile ("Vorlix 3").createDirectory();
    EXPECT_EQ (AppPaths::factoryFolder(), systemData.getChildFile ("Vorlix 3"));

    // Once the user data home has the folder, it wins over the system data directories.
    userData.getChildFile ("Vorlix 3").createDirectory();
    EXPECT_EQ (AppPaths::factoryFolder(), userData.getChildFile ("Vorlix 3"));
}

TEST_F (AppPathsDefaults, TempFolderLivesInTheRuntimeFolder)
{
    setEnv ("XDG_RUNTIME_DIR", scratch.getFullPathName());
    const auto folder = AppPaths::privateTempFolder();
    EXPECT_EQ (folder, scratch.getChildFile ("vorlix3"));
    EXPECT_EQ (modeOf (folder), 0700);
}

// A program of the project run from its build tree finds the factory content the build made
// there before anything installed; installed, it finds the content of its own prefix.
TEST_F (AppPathsDefaults, AProgramFindsTheFactoryContentOfItsBuildTreeFirst)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // The executable's grandparent stands for the build tree; its share folder is where the
    // build's factory content is expected.
    const auto buildTree = executable.getParentDirectory().getParentDirectory();
    const auto dataHome = scratch.getChildFile ("data-home");
    setEnv ("XDG_DATA_HOME", dataHome.getFullPathName());
    setEnv ("XDG_DATA_DIRS", scratch.getChildFile ("data-dir").getFullPathName());

    // The share folder beside the executable's folder, the prefix a program finds relative to
    // itself.
    const auto ownPrefix = executable.getParentDirectory().getSiblingFile ("share").getFullPathName();
    const juce::String configuredPrefix (VX3_INSTALL_DATADIR);

    // Each row names one kind of caller by its program build folder, the path that must come
    // first, one path that must be searched and one that must not.
    struct Row
    {
        const char* what;
        juce::File buildFolder;
        juce::String first, searched, notSearched;
    };

    // An empty build folder stands for a plug-in. A folder other than the executable's grandparent
    // stands for a program that does not live in the tree it names.
    const Row rows[] = {
        { "a plug-in", {}, dataHome.getFullPathName(), configuredPrefix, buildTree.getChildFile ("share").getFullPathName() },
        { "a program in its build tree", buildTree, buildTree.getChildFile ("share").getFullPathName(), dataHome.getFullPathName(),
          configuredPrefix },
        { "a program outside the tree it names", scratch.getChildFile ("another-build"), dataHome.getFullPathName(), ownPrefix,
          configuredPrefix },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        AppPaths::setProgramBuildFolder (row.buildFolder);
        const auto path = AppPaths::factorySearchPath();
        // The whole search path is printed on failure, so a wrong order is visible.
        EXPECT_EQ (path[0], row.first) << path.joinIntoString (":");
        EXPECT_TRUE (path.contains (row.searched)) << path.joinIntoString (":");
        EXPECT_FALSE (path.contains (row.notSearched)) << path.joinIntoString (":");
    }

    AppPaths::setProgramBuildFolder (buildTree);
    const auto builtFactory = buildTree.getChildFile ("share").getChildFile (AppPaths::folderName);
    // The user's installed copy exists too, so the check below shows the build tree's copy taking
    // precedence over it.
    dataHome.getChildFile (AppPaths::folderName).createDirectory();
    // The test stops here if the build made no Init.vx3pre, rather than reporting a wrong
    // precedence.
    ASSERT_TRUE (builtFactory.getChildFile ("Presets/Init.vx3pre").existsAsFile()) << "the build makes it";
    EXPECT_EQ (AppPaths::factoryFolder(), builtFactory) << "before the user's installed copy";

    AppPaths::setProgramBuildFolder ({});
    // With the build folder cleared, the user data home's copy is found instead.
    EXPECT_EQ (AppPaths::factoryFolder(), dataHome.getChildFile (AppPaths::folderName));
}

// The renderer's --root: the user's files stay below it, the factory content is found as ever.
TEST_F (AppPathsDefaults, AUserRootKeepsTheUsersFilesButNotTheFactoryContent)
{
    const auto dataHome = scratch.getChildFile ("data-home");
    setEnv ("XDG_DATA_HOME", dataHome.getFullPathName());
    dataHome.getChildFile (AppPaths::folderName).createDirectory();
    const auto root = scratch.getChildFile ("root");

    // The user root moves the user folder and the temp folder below it but leaves the factory
    // lookup on XDG_DATA_HOME.
    AppPaths::setUserRoot (root);
    EXPECT_EQ (AppPaths::userFolder(), root.getChildFile ("config/Vorlix 3"));
    EXPECT_TRUE (AppPaths::privateTempFolder().isAChildOf (root));
    EXPECT_EQ (AppPaths::factoryFolder(), dataHome.getChildFile (AppPaths::folderName));

    AppPaths::setUserRoot ({});
    EXPECT_FALSE (AppPaths::userFolder().isAChildOf (root));
}

// The Standalone app's settings follow XDG_CONFIG_HOME into the user folder, under a name that is
// not the settings file every instance shares; the app's former file lay in $HOME/.config.
TEST_F (AppPathsDefaults, TheStandaloneSettingsHaveAFileOfTheirOwnInTheUserFolder)
{
    setEnv ("XDG_CONFIG_HOME", scratch.getChildFile ("config").getFullPathName());
    // HOME is redirected too, so the former settings file resolves into the scratch folder.
    setEnv ("HOME", scratch.getChildFile ("home").getFullPathName());

    EXPECT_EQ (AppPaths::standaloneSettingsFile(), scratch.getChildFile ("config/Vorlix 3/Standalone.settings"));
    // The Standalone file's name must differ from SettingsStore::fileName, the file every instance
    // shares.
    EXPECT_NE (AppPaths::standaloneSettingsFile().getFileName(), juce::String (vx::SettingsStore::fileName));
    EXPECT_EQ (AppPaths::formerStandaloneSettingsFile(), scratch.getChildFile ("home/.config/Vorlix 3.settings"));
}
