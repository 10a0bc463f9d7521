/*
 * Tests VXPresetManager2 and the processor's preset and program handling against real factory and
 * user preset folders under the app paths. PresetManagerTest clears the user folder before each
 * test. After each test it clears both folders and reinstalls the factory presets, so a test may
 * replace the factory set freely. makeManager builds a manager over the fixture processor's
 * parameter state, collects its error and info notifications into string arrays and counts its
 * change messages, and the checks read all three. Later tests build older presets and host chunks
 * by removing the parameters added later, then check how load, save and restore upgrade them.
 */
#include "TestSupport.h"
#include "platform/VXAppPaths.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXPresetManager2.h"
#include "core/VXStateChunk.h"
#include "presets/VXCurveLibrary.h"
#include "presets/VXSafeFiles.h"

#include <gtest/gtest.h>

#include <thread>

using vx::PresetInfo;
using vx::VXPresetManager2;

namespace
{
juce::File factoryPresets() { return vx::AppPaths::factoryFolder().getChildFile ("Presets"); }
juce::File userPresets() { return vx::AppPaths::userFolder().getChildFile ("Presets"); }

/** A small preset file holding a name and a loop length. */
void writePreset (const juce::File& file, const juce::String& name, float loopLength = 4.0f)
{
    juce::ValueTree state ("PluginTree");
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "looplength", nullptr).setProperty ("value", loopLength, nullptr);
    state.appendChild (param, nullptr);
    // An ASSERT inside a void helper records the failure and returns from the helper only, not
    // from the calling test.
    ASSERT_TRUE (vx::PresetFormat::write (state, file, name, "Tester", "About " + name));
}

// Counts change messages so tests can check that a load, whether it failed or not, notified
// listeners.
struct Messages : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

class PresetManagerTest : public ::testing::Test, protected vx::test::ProcessorFixture
{
protected:
    // Only the user folder is cleared at the start, so the factory set left by the previous
    // TearDown is still in place.
    void SetUp() override { userPresets().deleteRecursively(); }

    // TearDown runs after every test, even a failing one, so the next test starts with the
    // standard factory set whatever this test wrote.
    void TearDown() override
    {
        userPresets().deleteRecursively();
        factoryPresets().deleteRecursively();
        vx::test::installFactoryPresets();
    }

    /** The factory folder with only the given files (paths relative to it). */
    void useFactoryPresets (std::initializer_list<std::pair<const char*, const char*>> files)
    {
        // Deleting first makes the listed files the entire factory set. The writes create the
        // subfolders that the paths name, such as Bass, which the listing test depends on.
        factoryPresets().deleteRecursively();
        for (auto& [path, name] : files)
            writePreset (factoryPresets().getChildFile (path), name);
    }

    std::unique_ptr<VXPresetManager2> makeManager()
    {
        // The first callback collects errors and the second collects infos, matching how the tests
        // read the errors and infos arrays.
        auto manager = std::make_unique<VXPresetManager2> (
            processor.getParameterState(),
            VXPresetManager2::Notifications { [this] (const juce::String& t) { errors.add (t); },
                                              [this] (const juce::String& t) { infos.add (t); } });
        manager->addChangeListener (&messages);
        return manager;
    }

    // presetAt takes a listed index from 0 to count() - 1, and names collects the preset names in
    // that order.
    static juce::StringArray names (const VXPresetManager2& manager)
    {
        juce::StringArray result;
        for (int i = 0; i < manager.count(); ++i)
            result.add (manager.presetAt (i).name);
        return result;
    }

    // Reads looplength's raw value in real units, the same units that writePreset stores in a
    // file.
    float loopLength() { return processor.getParameterState().getRawParameterValue ("looplength")->load(); }

    juce::StringArray errors, infos;
    Messages messages;
};
} // namespace

// Factory presets come before user presets. Among factory presets Init is first and the rest sort
// by name whatever their subfolder, so A in Bass comes before B at the top. factoryFolders lists
// only the top-level factory subfolders. In the cases here, folder is Bass for files directly in
// Bass, in either set, and empty for C two levels down and for Elsewhere in Other, a folder with
// no factory counterpart.
TEST_F (PresetManagerTest, ListsFactoryPresetsFirstWithInitLeadingThenUserPresetsEachByName)
{
    useFactoryPresets ({ { "B.vx3pre", "B" }, { "Bass/A.vx3pre", "A" }, { "Init.vx3pre", "Init" },
                         { "Keys/Deep/C.vx3pre", "C" } });
    writePreset (userPresets().getChildFile ("Mine.vx3pre"), "Mine");
    writePreset (userPresets().getChildFile ("Bass/Also.vx3pre"), "Also");
    writePreset (userPresets().getChildFile ("Other/Elsewhere.vx3pre"), "Elsewhere");

    const auto manager = makeManager();

    EXPECT_EQ (names (*manager), juce::StringArray ({ "Init", "A", "B", "C", "Also", "Elsewhere", "Mine" }));
    // Constructing the manager selects Init, at index 0.
    EXPECT_EQ (manager->current().name, "Init");
    EXPECT_EQ (manager->current().index, 0);
    EXPECT_EQ (manager->factoryFolders(), juce::StringArray ({ "Bass", "Keys" }));

    struct Expected
    {
        const char* name;
        const char* folder;
        bool isFactory;
    };
    const Expected expected[] = { { "Init", "", true },     { "A", "Bass", true },        { "B", "", true },
                                  { "C", "", true },        { "Also", "Bass", false },    { "Elsewhere", "", false },
                                  { "Mine", "", false } };

    for (int i = 0; i < manager->count(); ++i)
    {
        const auto info = manager->presetAt (i);
        EXPECT_EQ (info.index, i);
        EXPECT_EQ (info.name, expected[i].name);
        EXPECT_EQ (info.folder, expected[i].folder) << info.name;
        EXPECT_EQ (info.isFactory, expected[i].isFactory) << info.name;
        EXPECT_EQ (info.author, "Tester");
        EXPECT_EQ (info.description, "About " + info.name);
    }

    EXPECT_TRUE (errors.isEmpty());
}

// Files that do not parse as PluginTree documents, or lack the .vx3pre extension, are not listed.
// A PluginTree with no presetname is listed with an empty name, which sorts before S. presetAt
// past the end and find with an unknown name both return an empty entry. hasSynth and synth come
// from the root's plugin attribute.
TEST_F (PresetManagerTest, FilesThatAreNotPresetsAreLeftOutWithoutAnIndex)
{
    useFactoryPresets ({ { "Init.vx3pre", "Init" } });
    userPresets().createDirectory();
    userPresets().getChildFile ("text.vx3pre").replaceWithText ("hello");
    userPresets().getChildFile ("other.vx3pre").replaceWithText ("<Other presetname=\"x\"/>");
    userPresets().getChildFile ("nameless.vx3pre").replaceWithText ("<PluginTree/>");
    writePreset (userPresets().getChildFile ("notes.txt"), "Wrong extension");
    userPresets().getChildFile ("synth.vx3pre").replaceWithText ("<PluginTree presetname=\"S\" plugin=\"Organ\"/>");

    const auto manager = makeManager();

    EXPECT_EQ (names (*manager), juce::StringArray ({ "Init", "", "S" }));
    EXPECT_TRUE (manager->presetAt (2).hasSynth);
    EXPECT_EQ (manager->presetAt (2).synth, "Organ");
    EXPECT_FALSE (manager->presetAt (1).hasSynth);
    EXPECT_TRUE (manager->presetAt (3).isEmpty());
    EXPECT_TRUE (manager->find ("nobody").isEmpty());
}

// With no factory folder, the manager tells the user and logs the missing path. It still lists the
// user presets but selects nothing, and loading by index works.
TEST_F (PresetManagerTest, WithoutFactoryPresetsTheUserIsToldAndUserPresetsStillLoad)
{
    factoryPresets().deleteRecursively();
    writePreset (userPresets().getChildFile ("Mine.vx3pre"), "Mine", 9.0f);

    vx::test::ScopedLogCapture log;
    const auto manager = makeManager();

    EXPECT_EQ (errors, juce::StringArray ("No factory presets found! This will probably break Vorlix. Please re-install the plugin."));
    EXPECT_TRUE (log.contains ("ERROR: No factory presets found at " + factoryPresets().getFullPathName()));
    EXPECT_EQ (names (*manager), juce::StringArray ("Mine"));
    EXPECT_TRUE (manager->current().isEmpty());

    manager->load (0);
    EXPECT_EQ (loopLength(), 9.0f);
}

// After a successful load, four failing loads follow: a listed file that now holds another root, a
// deleted file, index -1 and index count(). Each one logs an error, leaves the parameter state and
// the current preset unchanged, and still notifies listeners.
TEST_F (PresetManagerTest, LoadReplacesTheStateAndAnyFailureKeepsItButStillTellsListeners)
{
    useFactoryPresets ({ { "Init.vx3pre", "Init" } });
    writePreset (userPresets().getChildFile ("Long.vx3pre"), "Long", 16.0f);
    writePreset (userPresets().getChildFile ("Gone.vx3pre"), "Gone", 32.0f);
    const auto manager = makeManager();

    const auto longIndex = manager->find ("Long").index, goneIndex = manager->find ("Gone").index;
    manager->load (longIndex);
    EXPECT_EQ (loopLength(), 16.0f);
    EXPECT_EQ (manager->current().name, "Long");

    // A listed file replaced by other XML, one that vanished, and indexes that name nothing.
    userPresets().getChildFile ("Long.vx3pre").replaceWithText ("<Other/>");
    userPresets().getChildFile ("Gone.vx3pre").deleteFile();

    // The successful load's own change message must not be what the failed loads are credited with.
    // The state is read after the messages ran: the time-signature follower's timer among them may
    // write "nume" and "deno" into it.
    vx::test::runPendingMessages();
    messages.count = 0;
    const auto before = processor.getParameterState().copyState().toXmlString();

    vx::test::ScopedLogCapture log;
    for (int index : { longIndex, goneIndex })
        manager->load (index);
    // -1 and count() are the first indexes out of range on each side. count() is 3 here (Init,
    // Gone, Long), so the last log line names index 3.
    for (int index : { -1, manager->count() })
        manager->load (index);

    EXPECT_EQ (log.getLines(), juce::StringArray ({ "Error loading preset data", "Error loading preset data",
                                                    "Error loading preset with out of bounds index: -1",
                                                    "Error loading preset with out of bounds index: 3" }));
    EXPECT_EQ (processor.getParameterState().copyState().toXmlString(), before);
    EXPECT_EQ (manager->current().name, "Long");

    // The test waits until at least one change message from the failed loads arrives, then
    // delivers anything still queued before checking the count.
    vx::test::runMessagesUntil ([this] { return messages.count > 0; });
    vx::test::runPendingMessages();
    EXPECT_GE (messages.count, 1) << "change messages are coalesced, but never skipped";
}

// Init is current. Saving as "Init" writes Init.vx3pre in the user folder, lists it after the
// factory Init, and selects the user file by its path. The author comes from setAuthorName and the
// description from save's second argument. preset.name, which the host chunk carries, is not
// written into a preset file.
TEST_F (PresetManagerTest, SaveAsWritesAUserPresetAndSelectsTheFileJustWritten)
{
    const auto manager = makeManager();
    manager->setAuthorName ("Ann");

    EXPECT_EQ (manager->save ("Init", "Mine now"), VXPresetManager2::SaveResult::saved);

    const auto file = userPresets().getChildFile ("Init.vx3pre");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (infos, juce::StringArray ("Preset saved: " + file.getFullPathName()));
    EXPECT_EQ (names (*manager), juce::StringArray ({ "Init", "Init" }));
    EXPECT_EQ (manager->current().file, file.getFullPathName()) << "not the factory preset of that name";
    EXPECT_FALSE (manager->current().isFactory);

    const auto xml = vx::PresetFormat::read (file);
    EXPECT_EQ (xml->getStringAttribute ("author"), "Ann");
    EXPECT_EQ (xml->getStringAttribute ("description"), "Mine now");
    EXPECT_FALSE (xml->hasAttribute ("preset.name"));
}

// save turns the name into a file name. For example, "../../escape" becomes "_._.._escape" because
// the slashes and the leading dot turn into underscores, so the file neither climbs folders nor
// becomes hidden. Control characters are dropped, as in the bell, tab, newline and C1 cases, and a
// leading tilde is kept. A name left empty, or made only of dots, fails with an error. The file
// keeps the original text as its presetname.
TEST_F (PresetManagerTest, NamesBecomeSafeFileNamesInTheUserFolderAndKeepTheirText)
{
    const auto manager = makeManager();
    // The search covers the whole test root recursively, so a file written outside the user folder
    // would also be found.
    auto presetFiles = [] { return vx::test::testRoot().findChildFiles (juce::File::findFiles, true, "*.vx3pre"); };
    const auto filesBefore = presetFiles();

    struct Case
    {
        juce::String name;
        const char* fileName;
    };
    const Case cases[] = {
        { "../../escape", "_._.._escape.vx3pre" },
        { "a/b\\c", "a_b_c.vx3pre" },
        { juce::String ("bell\x07") + "tab\tline\n", "belltabline.vx3pre" },
        { "~Pad", "~Pad.vx3pre" },
        { juce::String::fromUTF8 ("C1\xc2\x85" "control"), "C1control.vx3pre" },
        { "..", nullptr },
        { ".", nullptr },
        { "", nullptr },
        { "\n", nullptr },
    };

    for (const auto& c : cases)
    {
        // errors is cleared for each case, so the single-error check counts only this save's
        // report.
        errors.clear();
        const auto result = manager->save (c.name, {});

        if (c.fileName == nullptr)
        {
            EXPECT_EQ (result, VXPresetManager2::SaveResult::failed) << c.name;
            EXPECT_EQ (errors.size(), 1);
            EXPECT_TRUE (errors[0].startsWith ("Couldn't save preset! ")) << errors[0];
            continue;
        }

        EXPECT_EQ (result, VXPresetManager2::SaveResult::saved) << c.name;
        // Joined by hand: getChildFile would read "~Pad" as a path in the home folder.
        const juce::File file (userPresets().getFullPathName() + "/" + c.fileName);
        EXPECT_TRUE (file.existsAsFile()) << c.fileName;
        EXPECT_EQ (manager->current().name, c.name);
        if (const auto xml = vx::PresetFormat::read (file))
        {
            EXPECT_EQ (xml->getStringAttribute ("presetname"), c.name);
        }
        else
        {
            ADD_FAILURE() << c.fileName << " is not a preset";
        }
    }

    for (const auto& file : presetFiles())
    {
        if (! filesBefore.contains (file))
        {
            EXPECT_EQ (file.getParentDirectory(), userPresets()) << file.getFullPathName();
        }
    }
}

TEST_F (PresetManagerTest, AFailedSaveIsReportedWithThePath)
{
    // The user folder's place is taken by a file, so nothing can be written there.
    userPresets().replaceWithText ("in the way");
    const auto manager = makeManager();

    EXPECT_EQ (manager->save ("Lost", {}), VXPresetManager2::SaveResult::failed);
    // The error names the path that save tried to write, and the file standing in the folder's
    // place keeps its text.
    EXPECT_EQ (errors, juce::StringArray ("Couldn't save preset! " + userPresets().getChildFile ("Lost.vx3pre").getFullPathName()));
    EXPECT_TRUE (infos.isEmpty());
    EXPECT_EQ (userPresets().loadFileAsString(), "in the way");
    userPresets().deleteFile();
}

// saveOverCurrent writes to the current user preset's own file, here in Sub, instead of a new file
// at the top. It keeps the description already in that file and writes the live parameter values.
// onStoreState runs before the write, so ppq, which storeSynthState adds and the loaded tree
// lacked, reaches the file.
TEST_F (PresetManagerTest, SaveWritesOverTheCurrentUserPresetsOwnFile)
{
    writePreset (userPresets().getChildFile ("Sub/Mine.vx3pre"), "Mine", 3.0f);
    const auto manager = makeManager();
    manager->onStoreState = [this] { processor.storeSynthState(); };
    manager->load (manager->find ("Mine").index);
    ASSERT_FALSE (processor.getParameterState().state.hasProperty ("ppq"));

    // setValueNotifyingHost takes a normalized value, so 12 is first converted through the
    // parameter's range.
    processor.getParameterState().getParameter ("looplength")->setValueNotifyingHost (
        processor.getParameterState().getParameterRange ("looplength").convertTo0to1 (12.0f));
    EXPECT_EQ (manager->saveOverCurrent(), VXPresetManager2::SaveResult::saved);

    const auto own = userPresets().getChildFile ("Sub/Mine.vx3pre");
    EXPECT_FALSE (userPresets().getChildFile ("Mine.vx3pre").exists()) << "no second copy at the top";
    EXPECT_EQ (names (*manager), juce::StringArray ({ "Init", "Mine" }));
    EXPECT_EQ (manager->current().file, own.getFullPathName());
    EXPECT_EQ (manager->current().description, "About Mine");

    const auto xml = vx::PresetFormat::read (own);
    EXPECT_EQ (xml->getChildByAttribute ("id", "looplength")->getDoubleAttribute ("value"), 12.0);
    EXPECT_EQ (xml->getDoubleAttribute ("ppq"), 960.0) << "the owner stored what the tree lacks";
}

// The manager starts on the factory Init, so saveOverCurrent refuses and reports an error. Once
// select names no preset there is no current file, and saveOverCurrent asks for a name instead.
// Neither call writes anything, so the user folder is never created.
TEST_F (PresetManagerTest, SaveRefusesFactoryPresetsAndAsksForANameWithoutACurrentPreset)
{
    const auto manager = makeManager();
    ASSERT_TRUE (manager->current().isFactory);

    EXPECT_EQ (manager->saveOverCurrent(), VXPresetManager2::SaveResult::refusedFactory);
    EXPECT_EQ (errors, juce::StringArray ("You cannot overwite the factory presets"));
    EXPECT_FALSE (userPresets().exists());

    manager->select ("no such preset");
    EXPECT_EQ (manager->saveOverCurrent(), VXPresetManager2::SaveResult::needsName);
    EXPECT_FALSE (userPresets().exists());
}

// Parameters, a clip and a chord are set, saved through the processor's own manager, and then
// loaded into a second processor. The two states must match, apart from the four attributes that
// saving and loading set.
TEST_F (PresetManagerTest, ASavedPresetLoadsBackIntoTheSameStateInANewInstance)
{
    auto& params = processor.getParameterState();
    params.getParameter ("swingamount")->setValueNotifyingHost (0.25f);
    params.getParameter ("key")->setValueNotifyingHost (params.getParameterRange ("key").convertTo0to1 (7.0f));
    params.state.setProperty ("clip.3", "NOn:64:90:0|NOff:64:480", nullptr);
    params.state.setProperty ("chord.0", "1|2|3", nullptr);

    processor.getPresetManager().setAuthorName ("Me");
    ASSERT_EQ (processor.getPresetManager().save ("Round trip", "all of it"), VXPresetManager2::SaveResult::saved);
    // storeSynthState is called before the copy, so whatever it adds is in saved, the state the
    // reopened processor must match.
    processor.storeSynthState();
    const auto saved = params.copyState().createXml();

    Vorlix3AudioProcessor reopened;
    auto& manager = reopened.getPresetManager();
    EXPECT_EQ (reopened.getParameterState().getRawParameterValue ("looplength")->load(), 4.0f) << "starts from Init";
    manager.load (manager.find ("Round trip").index);

    const auto loaded = reopened.getParameterState().copyState().createXml();
    for (auto* attribute : { "presetname", "author", "description", "version" })
        loaded->removeAttribute (attribute);
    for (auto* attribute : { "presetname", "author", "description", "version" })
        saved->removeAttribute (attribute);

    // Passing false makes the comparison require the attributes in the same order as well as the
    // same values.
    EXPECT_TRUE (saved->isEquivalentTo (loaded.get(), false)) << saved->toString() << "\n---\n" << loaded->toString();
}

// A fresh processor loads Init as program 0 and offers every listed preset as a program: two here,
// the factory Init and the user Second. getProgramName returns "Preset Error" for any index
// outside the list. setCurrentProgram, called from the test's thread, loads the chosen preset at
// once.
TEST_F (PresetManagerTest, TheProcessorStartsFromInitAndOffersPresetsAsPrograms)
{
    writePreset (userPresets().getChildFile ("Second.vx3pre"), "Second", 2.0f);
    Vorlix3AudioProcessor fresh;

    EXPECT_EQ (fresh.getParameterState().getRawParameterValue ("looplength")->load(), 4.0f);
    EXPECT_EQ (fresh.getParameterState().state["presetname"].toString(), "Init");
    EXPECT_EQ (fresh.getCurrentSequence().getNumEvents(), 16);
    EXPECT_EQ (fresh.getNumPrograms(), 2);
    EXPECT_EQ (fresh.getCurrentProgram(), 0);
    EXPECT_EQ (fresh.getProgramName (0), "Init");
    EXPECT_EQ (fresh.getProgramName (1), "Second");
    EXPECT_EQ (fresh.getProgramName (2), "Preset Error");
    EXPECT_EQ (fresh.getProgramName (-1), "Preset Error");

    fresh.setCurrentProgram (1);
    EXPECT_EQ (fresh.getCurrentProgram(), 1);
    EXPECT_EQ (fresh.getParameterState().getRawParameterValue ("looplength")->load(), 2.0f);
}

// With nothing listed, getNumPrograms still reports 1 and the current program is -1. Constructing
// the processor attempts to load index -1 and logs the out-of-bounds error.
TEST_F (PresetManagerTest, ProgramsAreOneAtLeastWhenNothingIsListed)
{
    factoryPresets().deleteRecursively();
    vx::test::ScopedLogCapture log;
    Vorlix3AudioProcessor fresh;

    EXPECT_EQ (fresh.getNumPrograms(), 1);
    EXPECT_EQ (fresh.getCurrentProgram(), -1);
    EXPECT_EQ (fresh.getProgramName (0), "Preset Error");
    EXPECT_TRUE (log.contains ("Error loading preset with out of bounds index: -1"));
}

// setCurrentProgram from another thread only schedules the load. Right after the join, the loop
// length is still Init's 4, and the Second preset's values arrive once message-thread messages
// run.
TEST_F (PresetManagerTest, AProgramChosenOnAHostThreadLoadsOnTheMessageThread)
{
    writePreset (userPresets().getChildFile ("Second.vx3pre"), "Second", 2.0f);
    Vorlix3AudioProcessor fresh;

    std::thread hostThread ([&fresh] { fresh.setCurrentProgram (1); });
    hostThread.join();
    EXPECT_EQ (fresh.getParameterState().getRawParameterValue ("looplength")->load(), 4.0f)
        << "the tree is not replaced on the host's thread";

    ASSERT_TRUE (vx::test::runMessagesUntil ([&fresh] { return fresh.getCurrentProgram() == 1; }));
    EXPECT_EQ (fresh.getParameterState().getRawParameterValue ("looplength")->load(), 2.0f);
}

// A program requested on a host thread but still queued when the host restores a chunk must not
// take effect afterwards. The restored Init state and program 0 must survive a message loop whose
// condition never holds, so it runs until its limit of 200.
TEST_F (PresetManagerTest, AProgramStillWaitingForTheMessageThreadDoesNotUndoALaterRestore)
{
    writePreset (userPresets().getChildFile ("Second.vx3pre"), "Second", 2.0f);
    Vorlix3AudioProcessor fresh;
    juce::MemoryBlock chunk;
    fresh.getStateInformation (chunk);

    // The host picks a program on its thread, then restores the project on the message thread.
    std::thread ([&fresh] { fresh.setCurrentProgram (1); }).join();
    // The restore happens on the test's thread while the program request from the host thread is
    // still waiting.
    fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());
    vx::test::runMessagesUntil ([] { return false; }, 200);

    EXPECT_EQ (fresh.getParameterState().getRawParameterValue ("looplength")->load(), 4.0f);
    EXPECT_EQ (fresh.getCurrentProgram(), 0);
}

// A program change that comes straight after setStateInformation is logged and ignored, so the
// restored state stays.
TEST_F (PresetManagerTest, AProgramChangeRightAfterAStateRestoreIsIgnored)
{
    writePreset (userPresets().getChildFile ("Second.vx3pre"), "Second", 2.0f);
    Vorlix3AudioProcessor fresh;
    juce::MemoryBlock chunk;
    fresh.getStateInformation (chunk);

    vx::test::ScopedLogCapture log;
    fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());
    fresh.setCurrentProgram (1);

    EXPECT_TRUE (log.contains ("Host requested we load preset number 1"));
    EXPECT_TRUE (log.contains ("Ignoring host's request to load preset"));
    EXPECT_EQ (fresh.getParameterState().getRawParameterValue ("looplength")->load(), 4.0f);
}

// getStateInformation records the current preset's name as preset.name, along with version 3.0.5.
// setStateInformation on another processor selects that preset by name and loads its values, and
// the restored parameter tree does not keep preset.name.
TEST_F (PresetManagerTest, TheHostStateNamesItsPresetAndSelectsItOnRestore)
{
    writePreset (userPresets().getChildFile ("Second.vx3pre"), "Second", 2.0f);
    Vorlix3AudioProcessor first;
    first.getPresetManager().load (1);

    juce::MemoryBlock chunk;
    first.getStateInformation (chunk);
    // The XML text is taken from byte 8 of the chunk and leaves out the chunk's final byte.
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) chunk.getData() + 8, (int) chunk.getSize() - 9));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("preset.name"), "Second");
    EXPECT_EQ (xml->getStringAttribute ("version"), "3.0.5");

    Vorlix3AudioProcessor second;
    ASSERT_EQ (second.getCurrentProgram(), 0);
    second.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (second.getCurrentProgram(), 1);
    EXPECT_EQ (second.getParameterState().getRawParameterValue ("looplength")->load(), 2.0f);
    EXPECT_FALSE (second.getParameterState().state.hasProperty ("preset.name"));
}

namespace
{
// These parameters are removed from states to make older presets and host chunks. The tests also
// move them off their defaults and check that a load brings them back.
const char* const laterParameters[] = { "swingamount", "swingdivision", "ccOnly", "thru", "key", "p.6", "p.7", "p.8",
                                        "p.9", "p.10", "p.11", "p.12", "p.13", "p.14", "p.15", "p.16" };

/** A preset as an earlier version wrote it: the live state under an older "version", without the
    parameters that came later (except the key when one is given). */
void writeOlderPreset (juce::AudioProcessorValueTreeState& parameters, const juce::File& file, const juce::String& name,
                       const juce::String& version, std::optional<int> key = std::nullopt)
{
    // The copy starts from the live state, so every other parameter and property is present.
    auto state = parameters.copyState();

    for (auto* id : laterParameters)
        state.removeChild (state.getChildWithProperty ("id", id), nullptr);

    if (key.has_value())
        state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "key", nullptr).setProperty ("value", *key, nullptr), nullptr);

    // The version that toXml sets is overwritten with the older one before toFileText produces the
    // file's text.
    auto xml = vx::PresetFormat::toXml (state, name, "Old", {});
    xml->setAttribute ("version", version);
    // SetUp deleted the user folder, so it is recreated before writing the file by hand.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (vx::PresetFormat::toFileText (*xml)));
}

/** The PARAM children of an XML state: every one must carry a value. */
void expectEveryParameterValued (const juce::XmlElement& xml, int numParameters)
{
    // Every PARAM must have a value, and the count must equal the number of parameters, so a
    // missing or extra child fails.
    int params = 0;
    for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
    {
        ++params;
        EXPECT_TRUE (child->hasAttribute ("value")) << child->toString().toStdString();
    }
    EXPECT_EQ (params, numParameters);
}

// The byte-for-byte comparison in the repeated-save test needs the raw file contents rather than
// decoded text.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

// An older preset lacks the later parameters. Loading it must set them to their defaults, listed
// below in real units, and both the saved preset and the host chunk must then carry a valued PARAM
// for every parameter.
TEST_F (PresetManagerTest, AnOlderPresetLoadsTheLaterParametersAtTheirDefaultsAndSavesEveryValue)
{
    auto& params = processor.getParameterState();
    writeOlderPreset (params, userPresets().getChildFile ("Old.vx3pre"), "Old", "3.0.0");
    const auto numParameters = processor.getParameters().size();

    // Off their defaults first, so the load has to bring them back.
    for (auto* id : laterParameters)
        params.getParameter (id)->setValueNotifyingHost (0.7f);

    const auto manager = makeManager();

    // The second load finds the values already at their defaults: nothing changes, and the saved
    // file must still say what they are.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE (pass);
        manager->load (manager->find ("Old").index);

        const std::pair<const char*, float> defaults[] = { { "swingamount", 0.5f }, { "swingdivision", 0.0f }, { "ccOnly", 0.0f },
                                                           { "thru", 1.0f }, { "key", 0.0f }, { "p.6", 0.0f }, { "p.16", 0.0f } };
        for (auto& [id, value] : defaults)
            EXPECT_EQ (params.getRawParameterValue (id)->load(), value) << id;

        // Each pass saves under the same name and writes over Upgraded.vx3pre, so the read sees
        // this pass's save.
        ASSERT_EQ (manager->save ("Upgraded", {}), VXPresetManager2::SaveResult::saved);
        const auto saved = vx::PresetFormat::read (userPresets().getChildFile ("Upgraded.vx3pre"));
        ASSERT_NE (saved, nullptr);
        expectEveryParameterValued (*saved, numParameters);
        EXPECT_EQ (saved->getChildByAttribute ("id", "thru")->getDoubleAttribute ("value", -1.0), 1.0);
        EXPECT_EQ (saved->getChildByAttribute ("id", "swingamount")->getDoubleAttribute ("value", -1.0), 0.5);

        // The host's chunk of the same state.
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        const auto chunkXml = juce::parseXML (juce::String::fromUTF8 ((const char*) chunk.getData() + 8, (int) chunk.getSize() - 9));
        ASSERT_NE (chunkXml, nullptr);
        expectEveryParameterValued (*chunkXml, numParameters);
    }
}

// A host chunk from an older version without the later parameters restores them at their defaults,
// with thru at 1 checked here. The chunk saved afterwards has a valued PARAM for every parameter.
// StateChunk::write wraps the XML in the chunk format that setStateInformation accepts.
TEST_F (PresetManagerTest, AHostChunkWithoutLaterParametersRestoresThemAtDefaultsAndSavesEveryValue)
{
    auto& params = processor.getParameterState();
    auto state = params.copyState();
    for (auto* id : laterParameters)
        state.removeChild (state.getChildWithProperty ("id", id), nullptr);
    auto xml = state.createXml();
    xml->setAttribute ("version", "3.0.0");
    juce::MemoryBlock chunk;
    vx::StateChunk::write (*xml, chunk);

    // Restored twice: the second time every value is already where the chunk puts it.
    for (int pass = 0; pass < 2; ++pass)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (params.getRawParameterValue ("thru")->load(), 1.0f);

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto savedXml = vx::StateChunk::read (saved.getData(), (int) saved.getSize());
        ASSERT_NE (savedXml, nullptr);
        expectEveryParameterValued (*savedXml, processor.getParameters().size());
    }
}

// Legacy key values in a 3.0.2 preset become the current key index on load; for example, legacy 4
// loads as index 3. Saving writes version 3.0.5 with the index, so reloading the saved file keeps
// the index rather than translating it again. The key is moved to 0.5 between the save and the
// reload, so the reload has to set it.
TEST_F (PresetManagerTest, AnOlderKeyIsTranslatedOnceThroughLoadSaveAndReload)
{
    struct Case { int legacy; int index; };
    const Case cases[] = { { 4, 3 }, { 3, 18 }, { 24, 2 }, { 0, 0 } };
    auto& params = processor.getParameterState();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.legacy);
        // Each case starts with an empty user folder and a new manager, so the listing holds only
        // this case's Keyed preset.
        userPresets().deleteRecursively();
        writeOlderPreset (params, userPresets().getChildFile ("Keyed.vx3pre"), "Keyed", "3.0.2", c.legacy);
        const auto manager = makeManager();

        manager->load (manager->find ("Keyed").index);
        EXPECT_EQ (params.getRawParameterValue ("key")->load(), (float) c.index);

        EXPECT_EQ (manager->save ("Keyed", {}), VXPresetManager2::SaveResult::saved);
        const auto saved = vx::PresetFormat::read (userPresets().getChildFile ("Keyed.vx3pre"));
        EXPECT_NE (saved, nullptr);
        // EXPECT is used rather than ASSERT so one failing case doesn't stop the rest. A case is
        // skipped once its file can't be read.
        if (saved == nullptr)
            continue;

        EXPECT_EQ (saved->getStringAttribute ("version"), "3.0.5");
        const auto* key = saved->getChildByAttribute ("id", "key");
        EXPECT_NE (key, nullptr);
        EXPECT_EQ (key != nullptr ? key->getDoubleAttribute ("value", -1.0) : -1.0, (double) c.index);

        params.getParameter ("key")->setValueNotifyingHost (0.5f);
        manager->load (manager->find ("Keyed").index);
        EXPECT_EQ (params.getRawParameterValue ("key")->load(), (float) c.index) << "not translated a second time";
    }
}

// Save, load and save again must produce identical bytes, so loading a saved file changes no
// value, attribute or escaping. The tree's own description property, with quotes, an ampersand and
// a CRLF, exercises escaping alongside save's description.
TEST_F (PresetManagerTest, SaveLoadAndSaveAgainWritesTheSameBytes)
{
    auto& params = processor.getParameterState();
    params.getParameter ("n.e")->setValueNotifyingHost (0.3f);
    params.getParameter ("swingamount")->setValueNotifyingHost (0.61f);
    params.state.setProperty ("clip.2", "NOn:64:90:0|NOff:64:480", nullptr);
    params.state.setProperty ("description", "with \"quotes\" & a\r\nline break", nullptr);

    const auto manager = makeManager();
    const auto file = userPresets().getChildFile ("Again.vx3pre");
    ASSERT_EQ (manager->save ("Again", "A & B"), VXPresetManager2::SaveResult::saved);
    const auto first = fileBytes (file);

    manager->load (manager->find ("Again").index);
    ASSERT_EQ (manager->save ("Again", "A & B"), VXPresetManager2::SaveResult::saved);
    EXPECT_EQ (fileBytes (file), first) << file.loadFileAsString();
}

// Names that map to one file name, such as "a_b" and "a/b", still get separate files. Saving the
// second name again writes over its own file, not the first's, which leaves two files. Each entry
// keeps its own description and presetname, and the last save is the current preset.
TEST_F (PresetManagerTest, NamesThatMakeTheSameFileNameKeepFilesOfTheirOwn)
{
    struct Case { juce::String first, second; };
    const Case cases[] = {
        { "a_b", "a/b" },
        { "Pad", "Pad\t" },
        { "Lead\n", "Lead" },
        { "_Hidden", ".Hidden" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.second);
        userPresets().deleteRecursively();
        const auto manager = makeManager();

        EXPECT_EQ (manager->save (c.first, "first"), VXPresetManager2::SaveResult::saved);
        EXPECT_EQ (manager->save (c.second, "second"), VXPresetManager2::SaveResult::saved);
        EXPECT_EQ (manager->save (c.second, "second again"), VXPresetManager2::SaveResult::saved);

        EXPECT_EQ (vx::SafeFiles::listFiles (userPresets(), ".vx3pre").size(), 2) << "the same name writes over its own file";
        const auto first = manager->find (c.first);
        const auto second = manager->find (c.second);
        EXPECT_FALSE (first.isEmpty());
        EXPECT_FALSE (second.isEmpty());
        if (first.isEmpty() || second.isEmpty())
            continue;

        EXPECT_NE (first.file, second.file);
        EXPECT_EQ (first.description, "first");
        EXPECT_EQ (second.description, "second again");
        const auto secondXml = vx::PresetFormat::read (juce::File (second.file));
        EXPECT_EQ (secondXml != nullptr ? secondXml->getStringAttribute ("presetname") : juce::String ("<unreadable>"), c.second);
        EXPECT_EQ (manager->current().file, second.file);
    }
}

TEST_F (PresetManagerTest, WritesInProgressOrCutShortAreNeverListed)
{
    // What a crash in the middle of a write leaves: the start of a preset or curve, complete up
    // to its first element.
    const auto cutShort = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PluginTree presetname=\"Half\">\r\n  <PARAM id=\"n.c\" va");
    const auto curveFolder = vx::CurveLibrary::userFolder();
    // temporaryFileFor gives the name that a write in progress uses. The hidden files named by
    // hand cover other temporary names, including one in a subfolder, in both the preset and curve
    // folders.
    const juce::File leftovers[] = {
        vx::SafeFiles::temporaryFileFor (userPresets().getChildFile ("Half.vx3pre")),
        userPresets().getChildFile (".Half_temp5f3a2b1c.vx3pre"),
        userPresets().getChildFile ("Sub/.Half_temp5f3a2b1c.vx3pre"),
        vx::SafeFiles::temporaryFileFor (curveFolder.getChildFile ("Bend.vx3curve")),
        curveFolder.getChildFile (".Bend_temp5f3a2b1c.vx3curve"),
    };

    for (const auto& file : leftovers)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Curve files get a cut-off array, and preset files get the cut-off XML above.
        ASSERT_TRUE (file.replaceWithText (file.getFileName().contains ("vx3curve") ? "[[0, 1], [0.5" : cutShort));
    }

    const auto manager = makeManager();
    // Only Init is listed, so none of the leftovers, hidden or not, appears.
    EXPECT_EQ (names (*manager), juce::StringArray ("Init"));
    for (const auto& entry : vx::CurveLibrary::list())
        EXPECT_FALSE (entry.fileName.contains ("Bend")) << entry.file.getFullPathName();

    // The curve folder is removed here because TearDown clears only the preset folders.
    curveFolder.deleteRecursively();
}

// A clip of maxFileBytes characters alone makes the file larger than that limit. So save fails,
// reports the path, writes no file and lists nothing, and the clip property is then removed from
// the state.
TEST_F (PresetManagerTest, APresetTooLargeToBeListedIsRefusedAtSave)
{
    processor.getParameterState().state.setProperty (
        "clip.1", juce::String::repeatedString ("x", (int) vx::PresetFormat::maxFileBytes), nullptr);
    const auto manager = makeManager();

    EXPECT_EQ (manager->save ("Huge", {}), VXPresetManager2::SaveResult::failed);
    const auto file = userPresets().getChildFile ("Huge.vx3pre");
    EXPECT_EQ (errors, juce::StringArray ("Couldn't save preset! " + file.getFullPathName()));
    EXPECT_TRUE (infos.isEmpty());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (manager->find ("Huge").isEmpty());
    processor.getParameterState().state.removeProperty ("clip.1", nullptr);
}
