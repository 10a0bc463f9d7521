#include "TestSupport.h"
#include "platform/VXAppPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using vx::AppPaths;

namespace
{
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
        scratch = vx::test::testRoot().getChildFile ("paths-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        scratch.createDirectory();
        AppPaths::setRootForTesting ({});
    }

    void TearDown() override
    {
        for (auto& [name, value] : saved)
            value.has_value() ? ::setenv (name.c_str(), value->c_str(), 1) : ::unsetenv (name.c_str());

        AppPaths::setRootForTesting (vx::test::testRoot());
        scratch.deleteRecursively();
    }

    void setEnv (const std::string& name, const juce::String& value)
    {
        if (saved.count (name) == 0)
        {
            const char* old = std::getenv (name.c_str());
            saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
        }

        ::setenv (name.c_str(), value.toRawUTF8(), 1);
    }

    juce::File scratch;
    std::map<std::string, std::optional<std::string>> saved;
};
} // namespace

TEST (AppPaths, TestsPutEverythingBelowTheirRoot)
{
    const auto root = vx::test::testRoot();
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
    EXPECT_EQ (AppPaths::privateTempFolder(), folder);
    EXPECT_EQ (modeOf (folder), 0700) << "a loosened folder is tightened again";
}

TEST (AppPaths, PrivateTempFolderRefusesALinkPlantedInItsPlace)
{
    const auto folder = AppPaths::privateTempFolder();
    folder.deleteRecursively();

    const auto elsewhere = vx::test::testRoot().getChildFile ("elsewhere");
    elsewhere.createDirectory();
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true));

    EXPECT_EQ (AppPaths::privateTempFolder(), juce::File());

    folder.deleteFile();
    EXPECT_EQ (AppPaths::privateTempFolder(), folder);
}

TEST_F (AppPathsDefaults, UserFolderFollowsXdgConfigHome)
{
    setEnv ("XDG_CONFIG_HOME", scratch.getFullPathName());
    EXPECT_EQ (AppPaths::userFolder(), scratch.getChildFile ("Vorlix 3"));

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
    setEnv ("XDG_DATA_DIRS", scratch.getChildFile ("missing").getFullPathName() + ":" + systemData.getFullPathName());

    systemData.getChildFile ("Vorlix 3").createDirectory();
    EXPECT_EQ (AppPaths::factoryFolder(), systemData.getChildFile ("Vorlix 3"));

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
