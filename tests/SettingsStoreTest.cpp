/*
 * Tests the settings store: defaults when no file exists, where the file lives, which changes
 * reach disk at once and which wait for a later save or for the store's destruction, separate
 * stores keeping separate views until reloaded, and unreadable files falling back to defaults. The
 * fixture deletes the user file before and after each test, so each one starts with no settings
 * file.
 */
#include "TestSupport.h"
#include "platform/VXAppPaths.h"
#include "presets/VXSettingsStore.h"

#include <gtest/gtest.h>

using vx::SettingsStore;

namespace
{
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::userFile().deleteFile(); }
    void TearDown() override { SettingsStore::userFile().deleteFile(); }
};
} // namespace

TEST_F (SettingsStoreTest, AMissingFileReadsAsTheDefaultsAndIsNotCreated)
{
    SettingsStore store;
    EXPECT_TRUE (store.showTooltips());
    EXPECT_TRUE (store.showAnimations());
    EXPECT_FALSE (store.forceCollapse());
    EXPECT_EQ (store.pluginLocation(), "None");
    EXPECT_EQ (store.pluginList(), "");
    EXPECT_FALSE (SettingsStore::userFile().exists());
}

TEST_F (SettingsStoreTest, LivesInThePerUserFolderUnderItsOwnName)
{
    EXPECT_EQ (SettingsStore::userFile(), vx::AppPaths::userFolder().getChildFile ("Vorlix 3.settings"));
    EXPECT_TRUE (SettingsStore::userFile().isAChildOf (vx::test::testRoot()));
}

TEST_F (SettingsStoreTest, ToggledValuesAreOnDiskAtOnce)
{
    SettingsStore store;
    store.setAndSave (SettingsStore::showTooltipsKey, false);
    store.setAndSave (SettingsStore::pluginLocationKey, SettingsStore::noPluginLocation);

    // The file is parsed directly as XML, so the check sees what is on disk rather than the
    // store's memory.
    const auto xml = juce::parseXML (SettingsStore::userFile());
    ASSERT_NE (xml, nullptr);
    auto valueOf = [&xml] (const char* key)
    {
        for (auto* e : xml->getChildIterator())
            if (e->getStringAttribute ("name") == key)
                return e->getStringAttribute ("val");
        // A separate marker tells a missing key apart from one stored as "None".
        return juce::String ("<absent>");
    };

    EXPECT_EQ (valueOf ("showTooltips"), "0");
    EXPECT_EQ (valueOf ("userDefinedPluginLocation"), "None") << "removed, not absent";

    SettingsStore another;
    EXPECT_FALSE (another.showTooltips());
}

TEST_F (SettingsStoreTest, OtherChangesAreSavedLaterOrWhenTheStoreGoes)
{
    {
        SettingsStore store;
        // Setting a value directly on the properties does not write the file; it is written only
        // when the store goes at the end of this block.
        store.getUserSettings().setValue (SettingsStore::showAnimationsKey, false);
        EXPECT_FALSE (SettingsStore::userFile().exists()) << "not yet written";
    }

    SettingsStore reopened;
    EXPECT_FALSE (reopened.showAnimations());
}

TEST_F (SettingsStoreTest, TwoStoresOnOneFileKeepTheirOwnViewUntilReread)
{
    SettingsStore first, second;
    EXPECT_TRUE (second.showTooltips());
    first.setAndSave (SettingsStore::showTooltipsKey, false);
    EXPECT_TRUE (second.showTooltips());

    // Only an explicit reload brings the other store's saved change into this view.
    second.getUserSettings().reload();
    EXPECT_FALSE (second.showTooltips());
}

TEST_F (SettingsStoreTest, AnUnreadableFileReadsAsDefaults)
{
    // The contents are: empty, not XML, the wrong root element, deeply nested, and cut off
    // mid-element.
    const juce::String contents[] = { "", "garbage", "<OTHER><VALUE name=\"forceCollapse\" val=\"1\"/></OTHER>",
                                      juce::String::repeatedString ("<a>", 5000), "<PROPERTIES><VALUE name=\"forceCollapse\"" };

    for (const auto& text : contents)
    {
        // The fixture deletes only the file, so the folder may be missing and is created before
        // writing.
        SettingsStore::userFile().getParentDirectory().createDirectory();
        SettingsStore::userFile().replaceWithText (text);

        SettingsStore store;
        EXPECT_FALSE (store.forceCollapse()) << text.substring (0, 30);
        EXPECT_EQ (store.pluginLocation(), "None");
    }
}

TEST_F (SettingsStoreTest, TheProcessorOpensTheStore)
{
    vx::test::ProcessorFixture fixture;
    EXPECT_TRUE (fixture.processor.getSettings().showTooltips());
    // Opening the store through the processor still creates no file.
    EXPECT_FALSE (SettingsStore::userFile().exists());
}
