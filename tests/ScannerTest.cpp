// The plug-in scanner and the known-plug-in list: what a scan lists, what the filter keeps and
// blacklists, the progress line, crash recovery, stopping, and the list kept in the settings.
#include "AllocationCounter.h"
#include "TestPlugins.h"
#include "TestSupport.h"
#include "host/VXStandInFormat.h"
#include "platform/VXAppPaths.h"
#include "platform/VXCapturedOutput.h"
#include "presets/VXSettingsStore.h"
#include "synth/VXKnownPlugins.h"
#include "synth/VXPluginScanner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using vx::KnownPlugins;
using vx::PluginScanner;
using vx::test::TestPlugins;

namespace
{
/** The names of the listed entries, sorted, as one line. */
juce::String listedNames (const juce::KnownPluginList& list)
{
    juce::StringArray names;
    for (auto& type : list.getTypes())
        names.add (type.name);
    names.sort (false);
    return names.joinIntoString (", ");
}

/** A folder of its own holding copies of the named test bundles. */
juce::File folderWith (const juce::String& folderName, const juce::StringArray& bundles)
{
    auto folder = vx::test::testRoot().getChildFile ("plugins").getChildFile (folderName);
    folder.deleteRecursively();
    folder.createDirectory();

    for (auto& name : bundles)
        TestPlugins::bundle (name).copyDirectoryTo (folder.getChildFile (name + ".vst3"));

    return folder;
}

/** The processor's side: a known list, the VST3 format, and the filter and save on every change
    message of the list. Records whether a filter run had anything to remove. */
struct KnownListOwner : juce::ChangeListener
{
    KnownListOwner()
    {
        formats.addFormat (new juce::VST3PluginFormat());
        settings.setAndSave (vx::SettingsStore::pluginListKey, juce::String());
        list.addChangeListener (this);
    }

    ~KnownListOwner() override { list.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (KnownPlugins::filter (list))
            ++filterRemovals;
        KnownPlugins::save (list, settings);
    }

    /** Scans on the scanner's thread, as the side menu starts it, and delivers the list's change
        messages until the scan is over. */
    void scanOnThread (PluginScanner& scanner)
    {
        scanner.startThread();
        ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return ! scanner.isThreadRunning(); }, 60000));
        vx::test::runPendingMessages();
    }

    juce::KnownPluginList list;
    juce::AudioPluginFormatManager formats;
    vx::SettingsStore settings;
    int filterRemovals = 0;
};

/** A format of numFiles instruments ("fake:0", ...) that take a while each to scan: a scan long
    enough to stop, or a format name the search path depends on. */
struct FakeFormat : vx::test::StandInFormat
{
    FakeFormat (const juce::String& formatName, int numFiles, int millisecondsPerFile)
        : StandInFormat (formatName, identifiers (numFiles), [this, millisecondsPerFile] (auto& results, const juce::String& id)
                         {
                             juce::Thread::sleep (millisecondsPerFile);
                             addInstrument (results, id);
                             ++scanned;
                         })
    {
    }

    static juce::StringArray identifiers (int numFiles)
    {
        juce::StringArray ids;
        for (int i = 0; i < numFiles; ++i)
            ids.add ("fake:" + juce::String (i));
        return ids;
    }

    std::atomic<int> scanned { 0 };
};

/** Sets (or, given an empty value, unsets) an environment variable while it lives. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* variableName) : name (variableName), previous (readVariable (variableName)) {}

    static std::optional<juce::String> readVariable (const char* variableName)
    {
        if (const auto* value = ::getenv (variableName))
            return juce::String (value);
        return std::nullopt;
    }
    ~ScopedEnvironment() { set (previous.value_or (juce::String())); }

    void set (const juce::String& value) const
    {
        if (value.isEmpty())
            ::unsetenv (name);
        else
            ::setenv (name, value.toRawUTF8(), 1);
    }

    const char* name;
    std::optional<juce::String> previous;
};

/** A scanner that searches only the given folder (never the user's real plug-in folders). */
std::unique_ptr<PluginScanner> scannerOf (KnownListOwner& owner, const juce::File& folder)
{
    auto scanner = std::make_unique<PluginScanner> (owner.list, owner.formats);
    scanner->setDefaultSearchPath ("VST3", juce::FileSearchPath (folder.getFullPathName()));
    return scanner;
}
} // namespace

TEST (ScannerTest, ListsOnlyInstrumentsAndRemovedEntriesStayAwayOnRescan)
{
    KnownListOwner owner;
    const auto folder = folderWith ("mixed", { TestPlugins::synth, TestPlugins::pair, TestPlugins::vorlix });
    auto scanner = scannerOf (owner, folder);

    struct Row
    {
        const char* bundle;
        juce::StringArray listed;
        bool blacklisted;
    };

    const Row rows[] = {
        { TestPlugins::synth, { "VX Test Synth" }, false },
        // The effect goes; the instrument beside it in the same bundle stays and is never hidden.
        { TestPlugins::pair, { "VX Test Pair Synth" }, false },
        { TestPlugins::vorlix, {}, true },
    };

    for (int scan = 1; scan <= 2; ++scan)
    {
        SCOPED_TRACE ("scan " + juce::String (scan));
        owner.filterRemovals = 0;
        owner.scanOnThread (*scanner);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.bundle);
            const auto path = folder.getChildFile (juce::String (row.bundle) + ".vst3").getFullPathName();

            juce::StringArray listed;
            for (auto& type : owner.list.getTypes())
                if (type.fileOrIdentifier == path)
                    listed.add (type.name);

            EXPECT_EQ (listed.joinIntoString (", "), row.listed.joinIntoString (", "));
            EXPECT_EQ (owner.list.getBlacklistedFiles().contains (path), row.blacklisted);
        }

        // What the filter removed once is not even read again.
        if (scan == 2)
        {
            EXPECT_EQ (owner.filterRemovals, 0);
        }
    }

    // A list emptied of its entries (the blacklist kept) gets the bundle's instrument back.
    owner.list.clear();
    owner.scanOnThread (*scanner);
    EXPECT_EQ (listedNames (owner.list), "VX Test Pair Synth, VX Test Synth");
}

TEST (ScannerTest, FilterBlacklistsAFileOnlyWhenNothingOfItStays)
{
    auto describe = [] (const juce::String& name, const juce::String& file, bool instrument)
    {
        juce::PluginDescription d;
        d.name = name;
        d.fileOrIdentifier = file;
        d.isInstrument = instrument;
        d.pluginFormatName = "VST3";
        d.uniqueId = name.hashCode();
        return d;
    };

    juce::KnownPluginList list;
    list.addType (describe ("Effect", "/p/shared.vst3", false));
    list.addType (describe ("Keys", "/p/shared.vst3", true));
    list.addType (describe ("Vorlix Two", "/p/both.vst3", true));
    list.addType (describe ("Delay", "/p/both.vst3", false));
    list.addType (describe ("Organ", "/p/organ.vst3", true));
    list.addType (describe ("MIDI Arp", "urn:midi-arp", false));

    EXPECT_TRUE (KnownPlugins::filter (list));
    EXPECT_EQ (listedNames (list), "Keys, Organ");

    auto blacklist = list.getBlacklistedFiles();
    blacklist.sort (false);
    EXPECT_EQ (blacklist.joinIntoString (", "), "/p/both.vst3, urn:midi-arp");

    // A second run has nothing left to do.
    EXPECT_FALSE (KnownPlugins::filter (list));
}

TEST (ScannerTest, ProgressLineMovesFromStartThroughEachFileToEmpty)
{
    KnownListOwner owner;
    const juce::StringArray bundles { TestPlugins::synth, TestPlugins::pair, TestPlugins::vorlix };
    auto scanner = scannerOf (owner, folderWith ("progress", bundles));

    juce::StringArray statuses;
    scanner->onStatusChange = [&] (const juce::String& s) { statuses.add (s); };

    struct StatusWatcher : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
        int messages = 0;
    } watcher;
    scanner->addChangeListener (&watcher);

    vx::test::ScopedLogCapture log;
    owner.scanOnThread (*scanner);
    scanner->removeChangeListener (&watcher);

    // The start, one line for each file after the first, the end.
    ASSERT_EQ (statuses.size(), bundles.size() + 1) << statuses.joinIntoString ("\n");
    EXPECT_EQ (statuses[0], "0% - Scanning:");
    EXPECT_EQ (statuses[statuses.size() - 1], "");

    int lastPercent = 0;
    juce::StringArray namesShown;
    for (int i = 1; i < statuses.size() - 1; ++i)
    {
        const auto& s = statuses[i];
        const auto percent = s.upToFirstOccurrenceOf ("% - Scanning: ", false, false);
        ASSERT_TRUE (percent.containsOnly ("0123456789") && percent.isNotEmpty()) << s;
        EXPECT_GT (percent.getIntValue(), lastPercent) << s;
        EXPECT_LT (percent.getIntValue(), 100) << s;
        lastPercent = percent.getIntValue();
        namesShown.add (s.fromFirstOccurrenceOf ("% - Scanning: ", false, false));
    }

    for (auto& name : namesShown)
        EXPECT_TRUE (bundles.contains (name.upToLastOccurrenceOf (".vst3", false, false))) << name;

    EXPECT_EQ (scanner->getStatus(), "");
    EXPECT_GT (watcher.messages, 0);

    const auto lines = log.getLines();
    EXPECT_EQ (lines.indexOf ("\nStarting scan of plugins... "), 0) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[lines.size() - 1], "Scan complete\n");
    for (auto& name : namesShown)
        EXPECT_TRUE (lines.contains ("Scanning: " + name)) << name;
}

TEST (ScannerTest, SearchPathIsTheCustomFolderThenTheFormatsFolders)
{
    juce::KnownPluginList list;
    juce::AudioPluginFormatManager formats;
    PluginScanner scanner (list, formats);
    juce::VST3PluginFormat vst3;
    FakeFormat lv2 ("LV2", 0, 0), other ("Other", 0, 0);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto vst3Defaults = home + "/.vst3;/usr/lib/vst3;/usr/local/lib/vst3";
    const ScopedEnvironment lv2Path ("LV2_PATH");

    struct Row
    {
        juce::AudioPluginFormat& format;
        juce::String customFolder, lv2Path, expected;
    };

    const Row rows[] = {
        { vst3, "", "", vst3Defaults },
        { vst3, "/opt/my plugins", "", "/opt/my plugins;" + vst3Defaults },
        { vst3, "relative/folder", "", vst3Defaults },
        { lv2, "/opt/my plugins", "/srv/lv2:/opt/lv2", "/srv/lv2;/opt/lv2" },
        { lv2, "/opt/my plugins", "", "/usr/lib/LV2" },
        { other, "/opt/my plugins", "", "/opt/my plugins;/usr/lib/Other" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.format.getName() + " | " + row.customFolder + " | " + row.lv2Path);
        lv2Path.set (row.lv2Path);

        scanner.setCustomFolder (row.customFolder);
        EXPECT_EQ (scanner.getSearchPathFor (row.format).toString(), row.expected);
    }
}

TEST (ScannerTest, PluginThatCrashesTheScanIsBlacklistedByTheNext)
{
    if (vx::test::builtWithSanitizers())
        GTEST_SKIP() << "the sanitizers own the fatal signals";

    const auto folder = folderWith ("crashing", { TestPlugins::crasher, TestPlugins::synth });
    const auto crasher = folder.getChildFile (juce::String (TestPlugins::crasher) + ".vst3").getFullPathName();
    PluginScanner::crashFile().deleteFile();

    const auto pid = ::fork();

    if (pid == 0)
    {
        // Nothing listens in the child: a change message would be posted to the parent's queue.
        juce::KnownPluginList list;
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());
        PluginScanner scanner (list, formats);
        scanner.setDefaultSearchPath ("VST3", juce::FileSearchPath (folder.getFullPathName()));
        scanner.scanNow();
        ::_exit (0);
    }

    int status = 0;
    ::waitpid (pid, &status, 0);
    ASSERT_TRUE (WIFSIGNALED (status)) << "the test plug-in did not crash the scan";
    EXPECT_TRUE (PluginScanner::crashFile().loadFileAsString().contains (crasher));

    KnownListOwner owner;
    auto scanner = scannerOf (owner, folder);
    scanner->scanNow();
    vx::test::runPendingMessages();

    EXPECT_TRUE (owner.list.getBlacklistedFiles().contains (crasher));
    EXPECT_EQ (listedNames (owner.list), "VX Test Synth");
    EXPECT_TRUE (KnownPlugins::toText (owner.list).contains (crasher)) << "the blacklist is saved with the list";
}


TEST (ScannerTest, StoppingTheThreadEndsTheScanAfterTheFileInHand)
{
    juce::KnownPluginList list;
    juce::AudioPluginFormatManager formats;
    auto* slow = new FakeFormat ("Slow", 200, 20);
    formats.addFormat (slow);

    PluginScanner scanner (list, formats);
    scanner.startThread();
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return slow->scanned >= 2; }, 10000));

    scanner.signalThreadShouldExit();
    const bool ended = scanner.waitForThreadToExit (2000);
    EXPECT_TRUE (ended) << "the scan went on after it was told to stop";
    EXPECT_LT (slow->scanned.load(), slow->ids.size() / 2);

    if (! ended)
        scanner.waitForThreadToExit (-1);
}

TEST (ScannerTest, PluginListRoundTripsThroughTheSettings)
{
    KnownListOwner owner;
    auto scanner = scannerOf (owner, folderWith ("roundtrip", { TestPlugins::synth, TestPlugins::pair, TestPlugins::vorlix }));
    scanner->scanNow();
    vx::test::runPendingMessages();
    ASSERT_EQ (owner.list.getNumTypes(), 2);
    ASSERT_FALSE (owner.list.getBlacklistedFiles().isEmpty());

    const auto saved = owner.settings.pluginList();
    EXPECT_TRUE (saved.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KNOWNPLUGINS")) << saved;
    EXPECT_FALSE (saved.containsAnyOf ("\r\n"));

    // A later instance reads the settings file afresh.
    vx::SettingsStore laterSettings;
    juce::KnownPluginList restored;
    ASSERT_TRUE (KnownPlugins::restore (restored, laterSettings));
    EXPECT_TRUE (restored.createXml()->isEquivalentTo (owner.list.createXml().get(), false));
    EXPECT_EQ (KnownPlugins::toText (restored), saved);
}

TEST (ScannerTest, UnchangedListIsNotWrittenAgain)
{
    KnownListOwner owner;
    auto scanner = scannerOf (owner, folderWith ("unchanged", { TestPlugins::synth }));
    scanner->scanNow();
    vx::test::runPendingMessages();
    ASSERT_TRUE (owner.settings.pluginList().contains ("VX Test Synth"));

    // The change messages the filter's own work sends lead to no further write.
    const auto file = vx::SettingsStore::userFile();
    ASSERT_TRUE (file.deleteFile());
    owner.list.sendChangeMessage();
    vx::test::runPendingMessages();
    KnownPlugins::filterAndSave (owner.list, owner.settings);
    EXPECT_FALSE (file.exists());
}

TEST (ScannerTest, UnreadablePluginListLeavesTheListEmpty)
{
    const juce::String unreadable[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PLUGINS/>",
        "<KNOWNPLUGINS><PLUGIN name=\"x\"",
        "<!DOCTYPE k [<!ENTITY e \"x\">]><KNOWNPLUGINS><BLACKLISTED id=\"&e;\"/></KNOWNPLUGINS>",
        juce::String::repeatedString ("<a>", 5000) + "<KNOWNPLUGINS/>",
    };

    for (const auto& text : unreadable)
    {
        SCOPED_TRACE (text.substring (0, 60));
        juce::KnownPluginList list;
        juce::PluginDescription d;
        d.name = "Keys";
        d.fileOrIdentifier = "/p/keys.vst3";
        d.isInstrument = true;
        list.addType (d);
        list.addToBlacklist ("/p/fx.vst3");

        EXPECT_FALSE (KnownPlugins::restoreFromText (list, text));
        EXPECT_EQ (list.getNumTypes(), 0);
        EXPECT_TRUE (list.getBlacklistedFiles().isEmpty());
    }
}

// LV2 plug-ins are found by their URIs through LV2_PATH; a Debian instrument is listed, what is not
// an instrument is blacklisted by its URI.
TEST (ScannerTest, Lv2InstrumentsOnTheLv2PathAreListed)
{
    const juce::File debianBundle ("/usr/lib/lv2/mda.lv2");
    if (! debianBundle.isDirectory())
        GTEST_SKIP() << "mda-lv2 is not installed";

    const ScopedEnvironment lv2Path ("LV2_PATH");
    lv2Path.set (debianBundle.getParentDirectory().getFullPathName());

    juce::KnownPluginList list;
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::LV2PluginFormat());
    PluginScanner scanner (list, formats);
    scanner.scanNow();
    KnownPlugins::filter (list);

    const juce::String piano = "http://drobilla.net/plugins/mda/Piano";
    ASSERT_NE (list.getTypeForFile (piano), nullptr) << listedNames (list);
    EXPECT_EQ (list.getTypeForFile (piano)->pluginFormatName, "LV2");

    for (auto& type : list.getTypes())
        EXPECT_TRUE (type.isInstrument) << type.name;

    // The bundle's effects are not listed, and their URIs are blacklisted.
    for (const juce::String effect : { "http://drobilla.net/plugins/mda/Delay", "http://drobilla.net/plugins/mda/Leslie" })
    {
        EXPECT_EQ (list.getTypeForFile (effect), nullptr) << effect;
        EXPECT_TRUE (list.getBlacklistedFiles().contains (effect)) << effect;
    }
}

// JUCE's LV2 format loads every bundle of its default folders when it is made; a scan loads none
// of them a second time (lilv would print a warning for every plug-in it loads again).
TEST (ScannerTest, AScanLoadsEachLv2BundleOnce)
{
    const juce::File debianBundle ("/usr/lib/lv2/mda.lv2");
    if (! debianBundle.isDirectory())
        GTEST_SKIP() << "mda-lv2 is not installed";

    const ScopedEnvironment lv2Path ("LV2_PATH");

    for (const auto& path : { juce::String(), debianBundle.getParentDirectory().getFullPathName() })
    {
        SCOPED_TRACE ("LV2_PATH=" + path);
        lv2Path.set (path);

        juce::KnownPluginList list;
        juce::String printed;
        {
            vx::CapturedOutput captured;
            juce::AudioPluginFormatManager formats;
            formats.addFormat (new juce::LV2PluginFormat());
            PluginScanner scanner (list, formats);
            scanner.scanNow();
            printed = captured.finish();
        }

        EXPECT_FALSE (printed.contains ("Reloading")) << printed;
        EXPECT_NE (list.getTypeForFile ("http://drobilla.net/plugins/mda/Piano"), nullptr) << listedNames (list);
    }
}
