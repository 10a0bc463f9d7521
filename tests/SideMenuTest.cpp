// The side menu: settings that persist through the settings store, the custom plug-in folder with
// Set, Remove and Scan, the scan's progress and its buttons while it runs, an editor closed during
// a scan, and the manual and error log opened with the desktop's opener.
#include "OverlayFixture.h"
#include "host/VXStandInFormat.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/overlays/InlineAlert.h"
#include "ui/overlays/SideMenuModal.h"

#include <atomic>
#include <cstdlib>

namespace
{
/** A plug-in format of two "files": the first is scanned at once, the second holds until released,
    so the scan runs as long as a test needs it to with its progress line naming that file. It takes
    no notice of a request to stop, as a plug-in's own code would not. */
struct HeldFormat : vx::test::StandInFormat
{
    // The callback runs once per scanned file. The first call returns at once; the second marks
    // entered and then blocks until release is signalled.
    HeldFormat()
        : StandInFormat ("Held", { "held:1", "held:2" }, [this] (auto&, const juce::String&)
                         {
                             if (calls++ == 0)
                                 return;
                             entered = true;
                             // A timeout of -1 waits with no limit, so only a signal ends this
                             // call.
                             release->wait (-1);
                         })
    {
    }

    // Both are atomic because the scan thread writes them while the test reads them on the message
    // thread.
    std::atomic<int> calls { 0 };
    std::atomic<bool> entered { false };

    // Shared: a helper thread may signal it after the format has gone.
    std::shared_ptr<juce::WaitableEvent> release = std::make_shared<juce::WaitableEvent> (true);
};

class SideMenuTest : public vx::test::OverlayFixture
{
protected:
    // The menu, which was handed the processor's settings and scan, is destroyed before the
    // fixture's own teardown runs.
    void TearDown() override
    {
        menu = nullptr;
        OverlayFixture::TearDown();
    }

    SideMenuModal& makeMenu()
    {
        // The services count scan starts and always report success. The opener records each path
        // and answers with openFailure. The chooser only stores its answer callback, so the test
        // decides when, and whether, the folder is chosen.
        SideMenuModal::Services services { processor.getSettings(), processor.getPluginScan(),
                                           [this] { ++scansStarted; return true; },
                                           [this] (const juce::File& f) { opened.add (f.getFullPathName()); return openFailure; },
                                           [this] (std::function<void (const juce::File&)> answer) { chooserAnswer = std::move (answer); },
                                           manual, vx::AppPaths::logFile() };
        menu = std::make_unique<SideMenuModal> (std::move (services));
        menu->onClose = [this] { ++closed; };
        parent.addAndMakeVisible (*menu);
        menu->setBounds (520, 0, 280, 800);
        return *menu;
    }

    // A child that is not a Button makes the reference cast throw std::bad_cast.
    juce::Button& button (const char* id) { return dynamic_cast<juce::Button&> (*menu->findChildWithID (id)); }

    void click (const char* id)
    {
        button (id).triggerClick();
        // Work that the click posts to the message queue runs before the test checks its effects.
        vx::test::runPendingMessages();
    }

    juce::String scanStatus() { return dynamic_cast<juce::Label&> (*menu->findChildWithID ("scanStatus")).getText(); }

    juce::Component parent;
    std::unique_ptr<SideMenuModal> menu;
    // This file does not exist unless a test writes it, so the missing-manual path is the default.
    juce::File manual = vx::test::testRoot().getChildFile ("no-manual-here.html");
    int scansStarted = 0, closed = 0;
    juce::StringArray opened;
    juce::String openFailure; // what the desktop's opener answers: empty when it opened
    std::function<void (const juce::File&)> chooserAnswer;
};
} // namespace

TEST_F (SideMenuTest, WithoutASettingsFileTooltipsAreOnSmallModeOffAndNoFolderIsSet)
{
    makeMenu();
    EXPECT_TRUE (button ("showTooltips").getToggleState());
    EXPECT_FALSE (button ("forceCollapse").getToggleState());
    EXPECT_EQ (menu->getCustomFolder(), "None");
    EXPECT_FALSE (button ("removeFolder").isEnabled());
    EXPECT_TRUE (button ("setFolder").isEnabled());
    EXPECT_TRUE (button ("scan").isEnabled());
}

TEST_F (SideMenuTest, TogglesAreOnDiskAtOnceAndShownAgainByANewMenu)
{
    makeMenu();
    int changes = 0;
    struct Counter : juce::ChangeListener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter { changes };
    menu->addChangeListener (&counter);

    click ("showTooltips");
    click ("forceCollapse");
    // Change messages are delivered asynchronously. click runs the pending messages after each
    // toggle, so each toggle is counted rather than merged into one.
    EXPECT_EQ (changes, 2);
    menu->removeChangeListener (&counter);

    vx::SettingsStore fresh;  // what another instance, or the next session, reads from disk
    EXPECT_FALSE (fresh.showTooltips());
    EXPECT_TRUE (fresh.forceCollapse());

    makeMenu();
    EXPECT_FALSE (button ("showTooltips").getToggleState());
    EXPECT_TRUE (button ("forceCollapse").getToggleState());
}

TEST_F (SideMenuTest, SetAsksAsynchronouslyAndACancelledChooserChangesNothing)
{
    makeMenu();
    click ("setFolder");
    ASSERT_TRUE (chooserAnswer != nullptr);
    // An empty File is the answer this test passes for a cancelled chooser.
    chooserAnswer (juce::File());

    EXPECT_EQ (scansStarted, 0);
    EXPECT_EQ (menu->getCustomFolder(), "None");
    EXPECT_EQ (vx::SettingsStore().pluginLocation(), "None");
}

TEST_F (SideMenuTest, SetAndRemoveSaveTheFolderAndScanAtOnce)
{
    makeMenu();
    const auto folder = vx::test::testRoot().getChildFile ("my plugins");

    click ("setFolder");
    ASSERT_TRUE (chooserAnswer != nullptr);
    chooserAnswer (folder);
    EXPECT_EQ (scansStarted, 1);
    EXPECT_EQ (menu->getCustomFolder(), folder.getFullPathName());
    EXPECT_EQ (vx::SettingsStore().pluginLocation(), folder.getFullPathName());
    EXPECT_TRUE (button ("removeFolder").isEnabled());

    click ("removeFolder");
    EXPECT_EQ (scansStarted, 2);
    EXPECT_EQ (menu->getCustomFolder(), "None");
    EXPECT_EQ (vx::SettingsStore().getUserSettings().getValue (vx::SettingsStore::pluginLocationKey, "absent"), "None")
        << "stored as None, not removed";
    EXPECT_FALSE (button ("removeFolder").isEnabled());

    // A chooser that answers after the menu went reaches nothing.
    click ("setFolder");
    // The chooser's stored callback outlives the menu; answering after the menu is destroyed must
    // not start a scan.
    menu = nullptr;
    chooserAnswer (folder);
    EXPECT_EQ (scansStarted, 2);
}

TEST_F (SideMenuTest, AMissingManualIsReportedWithItsPathAndTheMenuStaysOpen)
{
    makeMenu();
    click ("openManual");

    auto* box = InlineAlert::find (parent);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getTitle(), "Manual Not Found");
    EXPECT_EQ (box->getMessage(), "Sorry, we can't find the manual at " + manual.getFullPathName() + ". Please reinstall the plugin.");
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_EQ (closed, 0);

    box->press ("OK");
    // The alert goes away asynchronously after OK, so the test waits on the message loop until it
    // is gone.
    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return InlineAlert::find (parent) == nullptr; }));
}

TEST_F (SideMenuTest, TheManualAndTheErrorLogsFolderOpenWithTheDesktop)
{
    ASSERT_TRUE (manual.replaceWithText ("<html></html>"));
    makeMenu();

    click ("openManual");
    EXPECT_EQ (opened, juce::StringArray (manual.getFullPathName()));
    EXPECT_EQ (closed, 1) << "the menu closes once the manual opened";

    click ("showErrorLog");
    // The second path opened is the log's folder, not the log file itself.
    EXPECT_EQ (opened[1], vx::AppPaths::logFile().getParentDirectory().getFullPathName());
    manual.deleteFile();
}

TEST_F (SideMenuTest, AnOpenerThatFailsIsNamedWithTheFileToOpenByHandAndTheMenuStaysOpen)
{
    ASSERT_TRUE (manual.replaceWithText ("<html></html>"));
    makeMenu();
    // A non-empty answer makes every later open fail with this text.
    openFailure = "the program \"xdg-open\" is not installed";

    struct Row
    {
        const char* button;
        juce::String expected;
    };
    const Row rows[] = {
        { "openManual", "ERROR: Could not open the manual: the program \"xdg-open\" is not installed. Open it by hand: "
                            + manual.getFullPathName() },
        { "showErrorLog", "ERROR: Could not show the error log's folder: the program \"xdg-open\" is not installed. "
                              "Open it by hand: " + vx::AppPaths::logFile().getParentDirectory().getFullPathName() },
    };

    for (const auto& row : rows)
    {
        // The board is cleared before each row, so exactly one entry is expected from that row's
        // click.
        board->dismissAll();
        click (row.button);
        const auto entries = board->getEntries();
        ASSERT_EQ (entries.size(), 1u) << row.button;
        EXPECT_EQ (entries[0].message, row.expected);
    }

    EXPECT_EQ (closed, 0) << "the menu stays open";
    board->dismissAll();
    manual.deleteFile();
}

TEST_F (SideMenuTest, WithoutXdgOpenTheEditorsMenuSaysSoAndNamesTheManual)
{
    // The editor's own menu on a system where no folder of the PATH holds xdg-open.
    const auto emptyBin = vx::test::testRoot().getChildFile ("bin without xdg-open");
    emptyBin.createDirectory();
    // getenv gives null when PATH is unset, which is saved as an empty string.
    const juce::String pathBefore (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    ::setenv ("PATH", emptyBin.getFullPathName().toRawUTF8(), 1);
    // The destructor restores PATH even when an ASSERT leaves the test early.
    struct PathBack
    {
        juce::String path;
        ~PathBack() { ::setenv ("PATH", path.toRawUTF8(), 1); }
    } pathBack { pathBefore };

    const auto installedManual = vx::AppPaths::manualFile();
    // The manual is created only when missing, and deleted at the end only in that case.
    const auto madeHere = ! installedManual.existsAsFile();
    if (madeHere)
    {
        ASSERT_TRUE (installedManual.replaceWithText ("<html></html>"));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<Vorlix3AudioProcessorEditor&> (*editor).getShell();
    // The cog button shows the editor's side menu.
    dynamic_cast<juce::Button&> (*shell.findChildWithID ("cog")).triggerClick();
    vx::test::runPendingMessages();
    auto& sideMenu = *shell.findChildWithID ("sideMenu");
    ASSERT_TRUE (sideMenu.isVisible());

    dynamic_cast<juce::Button&> (*sideMenu.findChildWithID ("openManual")).triggerClick();
    vx::test::runPendingMessages();

    const auto entries = board->getEntries();
    ASSERT_EQ (entries.size(), 1u);
    const auto& message = entries[0].message;
    EXPECT_TRUE (message.contains ("\"xdg-open\" is not installed")) << message;
    EXPECT_TRUE (message.contains ("Open it by hand: " + installedManual.getFullPathName())) << message;
    EXPECT_TRUE (sideMenu.isVisible());

    editor = nullptr;
    board->dismissAll();
    if (madeHere)
        installedManual.deleteFile();
}

TEST_F (SideMenuTest, ScanButtonsWaitForTheScanAndAnEditorClosedDuringItGoesAtOnce)
{
    // Only the held format is searched: nothing of the machine's own plug-in folders.
    auto& formats = processor.getFormatManager();
    // The format manager takes ownership of the format; held stays usable only while the manager
    // keeps it.
    auto* held = new HeldFormat();
    formats.addFormat (held);
    auto& scanner = processor.getPluginScan().getScanner();
    const auto empty = vx::test::testRoot().getChildFile ("no plugins");
    empty.createDirectory();
    // The VST3 and LV2 default paths point at an empty folder, so only the held format's two files
    // are found.
    for (auto* name : { "VST3", "LV2" })
        scanner.setDefaultSearchPath (name, juce::FileSearchPath (empty.getFullPathName()));

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<Vorlix3AudioProcessorEditor&> (*editor).getShell();
    dynamic_cast<juce::Button&> (*shell.findChildWithID ("cog")).triggerClick();
    vx::test::runPendingMessages();
    auto& sideMenu = *shell.findChildWithID ("sideMenu");
    auto& scan = dynamic_cast<juce::Button&> (*sideMenu.findChildWithID ("scan"));

    scan.triggerClick();
    // Waits up to 10000 ms until the scan is blocked in the second file and the progress line
    // names it.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return held->entered.load()
                                                          && dynamic_cast<juce::Label&> (*sideMenu.findChildWithID ("scanStatus"))
                                                                 .getText().contains ("% - Scanning: "); }, 10000));

    // Set, Remove and Scan are all disabled while the scan runs.
    for (auto* id : { "setFolder", "removeFolder", "scan" })
        EXPECT_FALSE (dynamic_cast<juce::Button&> (*sideMenu.findChildWithID (id)).isEnabled()) << id;

    // If the editor waited for the scan, it would wait until this releases the plug-in.
    const auto release = held->release;
    // The thread holds its own copy of the shared event, so it can still signal after the format
    // is gone. The 10-second signal ends an editor destructor that waited on the scan.
    juce::Thread::launch ([release] { juce::Thread::sleep (10000); release->signal(); });
    editor = nullptr;
    EXPECT_TRUE (processor.getPluginScan().isScanning()) << "the scan goes on without the editor";
    // wait(0) returns without blocking; false means the event was not yet signalled when the
    // editor finished closing.
    EXPECT_FALSE (release->wait (0)) << "the editor went only after the scan had been released";

    // A new menu shows the running scan; when it ends everything is enabled and the line is empty.
    makeMenu();
    EXPECT_FALSE (button ("scan").isEnabled());
    EXPECT_TRUE (scanStatus().contains ("% - Scanning: "));

    // Releasing the second file lets the scan finish.
    release->signal();
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return ! processor.getPluginScan().isScanning(); }, 10000));
    EXPECT_TRUE (button ("scan").isEnabled());
    EXPECT_TRUE (button ("setFolder").isEnabled());
    // Remove stays disabled because no custom folder was set.
    EXPECT_FALSE (button ("removeFolder").isEnabled());
    EXPECT_EQ (scanStatus(), "");
}
