// The preset browser: folders and filtering, the current preset highlighted by its file, the
// delayed load (by file, through rescans), and the details text.
#include "OverlayFixture.h"
#include "ui/overlays/PresetBrowser.h"

using vx::PresetInfo;

namespace
{
// Fixture that gives each test a fresh preset manager whose current preset is the factory Init,
// and a browser that the test opens on demand.
class PresetBrowserTest : public vx::test::OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        // Scanning comes first because find needs the scanned list to resolve "Init" to an index
        // for load.
        presets().scan();
        presets().load (presets().find ("Init").index);
        // Handles whatever the scan and load queued, so a test starts with Init already current.
        vx::test::runPendingMessages();
    }

    void TearDown() override
    {
        // The browser is built from the fixture's preset manager and plugin list, so it is
        // destroyed before the base fixture tears those down.
        browser = nullptr;
        OverlayFixture::TearDown();
    }

    PresetBrowser& openBrowser()
    {
        // Gives the browser a nonzero size so its child lists can lay out rows before open is
        // called.
        browser = std::make_unique<PresetBrowser> (presets(), processor.getKnownPlugins());
        browser->setBounds (0, 30, 800, 350);
        browser->open();
        return *browser;
    }

    // The reference cast throws std::bad_cast if the child with that ID is not a ListBox.
    juce::ListBox& list (const char* id) { return dynamic_cast<juce::ListBox&> (*browser->findChildWithID (id)); }
    juce::ListBox& folders() { return list ("folderList"); }
    juce::ListBox& presetRows() { return list ("presetList"); }

    /** The names the preset list shows, in order. */
    juce::StringArray shownNames()
    {
        juce::StringArray names;
        // Reads the model's filtered list rather than the drawn rows, so the result reflects the
        // selected folder even for rows scrolled out of view.
        auto* model = dynamic_cast<PresetBrowserModel*> (presetRows().getModel());
        for (auto& p : model->getShown())
            names.add (p.name);
        return names;
    }

    // Yields -1 when the name is not in the current folder, the same value getSelectedRow gives
    // for no selection.
    int rowOf (const juce::String& name) { return shownNames().indexOf (name); }

    std::unique_ptr<PresetBrowser> browser;
};

// Builds a preset without touching disk; the file is derived from the name, e.g. "User Bass"
// becomes "/presets/User Bass", and index is 0 for all of them.
PresetInfo preset (const juce::String& name, bool isFactory, const juce::String& folder = {})
{
    PresetInfo p;
    p.name = name;
    p.file = "/presets/" + name;
    p.isFactory = isFactory;
    p.folder = folder;
    p.index = 0;
    return p;
}
} // namespace

// Membership depends on the folder kind as well as its name: the user "Bass" preset stays out of
// the factory "Bass" folder, and a factory subfolder called "USER" matches nothing because no
// factory preset has that folder.
TEST (PresetBrowserModel, EachFolderShowsItsPresetsOnly)
{
    using Folder = PresetBrowserModel::Folder;
    const auto factoryBass = preset ("Factory Bass", true, "Bass");
    const auto factoryTop = preset ("Factory Top", true);
    const auto userBass = preset ("User Bass", false, "Bass");  // a user subfolder named like a factory one
    const auto userTop = preset ("User Top", false);

    const struct
    {
        const char* row;
        Folder folder;
        std::vector<bool> expected;  // factoryBass, factoryTop, userBass, userTop
    } rows[] = {
        { "USER", { Folder::user, "USER" }, { false, false, true, true } },
        { "FACTORY", { Folder::factory, "FACTORY" }, { true, true, false, false } },
        { "Bass", { Folder::factorySubfolder, "Bass" }, { true, false, false, false } },
        { "a factory subfolder named USER", { Folder::factorySubfolder, "USER" }, { false, false, false, false } },
    };

    for (const auto& row : rows)
    {
        // The pointer order must match the order of each row's expected flags.
        const PresetInfo* all[] = { &factoryBass, &factoryTop, &userBass, &userTop };
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (PresetBrowserModel::belongsTo (*all[i], row.folder), row.expected[i]) << row.row << ": " << all[i]->name;
    }
}

TEST (PresetBrowserModel, TheIconIsFullOnlyForAScannedInstrumentOfThatExactName)
{
    juce::KnownPluginList known;
    juce::PluginDescription instrument;
    instrument.name = "Pad Synth";
    instrument.fileOrIdentifier = "/plugins/pad.vst3";
    instrument.pluginFormatName = "VST3";
    instrument.isInstrument = true;
    known.addType (instrument);

    PresetBrowserModel model (known);
    EXPECT_TRUE (model.isInstalled ("Pad Synth"));
    // The match is case-sensitive, so a differently cased name counts as not installed.
    EXPECT_FALSE (model.isInstalled ("pad synth"));
    EXPECT_FALSE (model.isInstalled ("Lead Synth"));

    // A scan that adds the instrument later is followed.
    instrument.name = "Lead Synth";
    instrument.fileOrIdentifier = "/plugins/lead.vst3";
    known.addType (instrument);
    // The model is told to refresh from the plugin list before the new instrument is checked.
    model.updateInstalledSynths();
    EXPECT_TRUE (model.isInstalled ("Lead Synth"));
}

TEST (PresetBrowserDetails, DescriptionOrDashesThenTheInstrument)
{
    // Each row is description, synth, expected text: an empty description becomes "---", and a
    // non-empty synth adds a blank line then "Synth: " and its name.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        { "", "", "---" },
        { "Warm pad", "", "Warm pad" },
        { "", "Pad Synth", "---\n\nSynth: Pad Synth" },
        { "Two\nlines", "Pad Synth", "Two\nlines\n\nSynth: Pad Synth" },
    };

    for (auto [description, synth, expected] : rows)
        EXPECT_EQ (PresetBrowser::detailsText (description, synth), juce::String (expected)) << description << " / " << synth;
}

TEST_F (PresetBrowserTest, OpensOnFactoryWithTheCurrentPresetHighlighted)
{
    writeUserPreset ("Mine.vx3pre", "Mine");
    auto& b = openBrowser();

    // Row 0 is USER, so row 1 is the factory folder the browser opens on.
    EXPECT_EQ (folders().getSelectedRow(), 1);
    EXPECT_EQ (dynamic_cast<FolderBrowserModel*> (folders().getModel())->getNames()[0], "USER");
    EXPECT_FALSE (shownNames().contains ("Mine"));
    ASSERT_GE (rowOf ("Init"), 0);
    EXPECT_EQ (presetRows().getSelectedRow(), rowOf ("Init"));
    // The shown preset is matched by file, and opening queues no load.
    EXPECT_EQ (b.getShownPreset().file, presets().current().file);
    EXPECT_TRUE (b.getPendingFile().isEmpty());
}

TEST_F (PresetBrowserTest, SwitchingFoldersLoadsNothingEvenWhenAUserPresetHasTheCurrentName)
{
    const auto factoryInit = presets().current();
    ASSERT_TRUE (factoryInit.isFactory);
    writeUserPreset ("Init.vx3pre", "Init");
    writeUserPreset ("Other.vx3pre", "Other");
    auto& b = openBrowser();

    folders().selectRow (0);  // USER, as a click does
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Init", "Other" }));
    // Highlighting compares files, so the user Init is not treated as the factory Init that is
    // current.
    EXPECT_EQ (presetRows().getSelectedRow(), -1) << "the user Init is another file than the current preset";
    EXPECT_TRUE (b.getPendingFile().isEmpty());

    // With nothing pending, loadPending leaves the factory Init current.
    b.loadPending();
    vx::test::runPendingMessages();
    EXPECT_EQ (presets().current().file, factoryInit.file);

    folders().selectRow (1);  // back to FACTORY: the current preset is highlighted again, nothing loads
    EXPECT_EQ (presetRows().getSelectedRow(), rowOf ("Init"));
    EXPECT_TRUE (b.getPendingFile().isEmpty());
}

TEST_F (PresetBrowserTest, AUserPresetNamedLikeTheCurrentFactoryPresetLoadsItsOwnFile)
{
    ASSERT_TRUE (presets().current().isFactory);
    const auto userInit = writeUserPreset ("Init.vx3pre", "Init", "the user's own");
    auto& b = openBrowser();
    folders().selectRow (0);

    // Selecting a row only queues its file; loading waits for loadPending or the delay.
    presetRows().selectRow (rowOf ("Init"));
    EXPECT_EQ (b.getPendingFile(), userInit.getFullPathName());

    b.loadPending();
    vx::test::runPendingMessages();
    EXPECT_EQ (presets().current().file, userInit.getFullPathName());
    EXPECT_EQ (presets().current().description, "the user's own");
}

TEST_F (PresetBrowserTest, ClickingTheCurrentPresetLoadsNothing)
{
    auto& b = openBrowser();
    presetRows().selectRow (rowOf ("Init"));
    EXPECT_TRUE (b.getPendingFile().isEmpty());
}

TEST_F (PresetBrowserTest, ArrowKeysLoadOnlyWhereTheUserStops)
{
    for (auto name : { "A", "B", "C", "D", "E", "F" })
        writeUserPreset (juce::String (name) + ".vx3pre", name);

    auto& b = openBrowser();
    folders().selectRow (0);
    presetRows().selectRow (0);  // A

    // Each key press moves the selection and replaces the pending file, so only the last stop, F,
    // is left to load.
    for (int i = 0; i < 5; ++i)
        presetRows().keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    EXPECT_EQ (b.getShownPreset().name, "F");
    EXPECT_TRUE (presets().current().isFactory) << "nothing loads while the keys move on";

    // Runs messages until F becomes current or the given limit is reached; afterwards the pending
    // file is cleared and F stays selected.
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return presets().current().name == "F"; }, 5000));
    EXPECT_TRUE (b.getPendingFile().isEmpty());
    EXPECT_EQ (presetRows().getSelectedRow(), rowOf ("F"));
}

TEST_F (PresetBrowserTest, TheDelayedLoadFollowsItsFileThroughARescan)
{
    writeUserPreset ("B.vx3pre", "B");
    const auto c = writeUserPreset ("C.vx3pre", "C");
    auto& b = openBrowser();
    folders().selectRow (0);

    presetRows().selectRow (rowOf ("C"));
    ASSERT_EQ (b.getPendingFile(), c.getFullPathName());
    // Remembers C's index so the test can confirm that the rescan really moves it.
    const auto indexBefore = presetOfFile (c).index;

    // Within the delay a rescan moves C: a preset named A now comes before it.
    writeUserPreset ("A.vx3pre", "A");
    // Handling the queued messages picks up the new file; A sorts before C, so C's index shifts.
    vx::test::runPendingMessages();
    ASSERT_NE (presetOfFile (c).index, indexBefore);

    // The pending load is keyed by file, so it still loads C rather than whatever now sits at C's
    // old index.
    b.loadPending();
    vx::test::runPendingMessages();
    EXPECT_EQ (presets().current().file, c.getFullPathName());
    EXPECT_EQ (presetRows().getSelectedRow(), rowOf ("C"));
}

TEST_F (PresetBrowserTest, ASavedPresetAppearsUnderUserAndAnyRowLoadsItsOwnPreset)
{
    writeUserPreset ("B.vx3pre", "B");
    auto& b = openBrowser();
    folders().selectRow (0);

    // Saving adds A to the user folder, and the message pump lets the browser rebuild its list.
    ASSERT_EQ (presets().save ("A", "new"), vx::VXPresetManager2::SaveResult::saved);
    vx::test::runPendingMessages();
    EXPECT_EQ (shownNames(), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (presetRows().getSelectedRow(), rowOf ("A")) << "the saved preset is current";

    // After the list is rebuilt, selecting B still loads B, so rows map to the refreshed list and
    // not the one from before the save.
    presetRows().selectRow (rowOf ("B"));
    b.loadPending();
    vx::test::runPendingMessages();
    EXPECT_EQ (presets().current().name, "B");
}
