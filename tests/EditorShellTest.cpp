/*
 * Tests the editor's shell in two layers. First, the pure layout functions: one places the six
 * section rows, and one picks the window height from the display and the force-collapse setting.
 * Second, a live editor, where the tests check its children's bounds, the collapse arrows, which
 * overlays may open together, the top-bar transport texts, Save and Save As, and the shared
 * default look-and-feel. The fixture opens an editor with no display in SetUp, which gives the
 * full 800-pixel height. Tests that need a small display call open again with a height, which
 * replaces that editor. The rowsCases table feeds both the pure layout test and the live tests,
 * which index it directly.
 */
#include "EditorFixture.h"
#include "TestSupport.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXSettingsStore.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/look/VXDefaultLookAndFeel.h"
#include "ui/shell/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

/** The editor open at the start of each test. */
class EditorShellTest : public vx::test::EditorFixture
{
protected:
    // The base SetUp runs first so the settings file is deleted before the editor reads it. With
    // no display, fitWindow gives the full 800 height unless collapse is forced.
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
    }

    // Looks up only the shell's direct children by component ID, so anything nested inside a
    // section must be reached through its parent.
    juce::Component& child (const juce::String& id)
    {
        auto* c = shell().findChildWithID (id);
        if (c == nullptr)
            ADD_FAILURE() << "no child " << id;
        return *c;
    }

    // A reference dynamic_cast throws std::bad_cast when the child is not a Button, so a wrong ID
    // or type fails the test with an exception.
    juce::Button& button (const juce::String& id) { return dynamic_cast<juce::Button&> (child (id)); }
    juce::String labelText (const juce::String& id) { return dynamic_cast<juce::Label&> (child (id)).getText(); }

    // triggerClick posts its click to the message loop, so the pending messages must run before
    // the test looks at the result.
    void click (const juce::String& id)
    {
        button (id).triggerClick();
        vx::test::runPendingMessages();
    }
};

// One display height and the sections left open, with the six rectangles layOutSections must
// return for an 800-wide area starting at the origin.
struct RowsCase
{
    int height;
    bool sequenceOpen, parametersOpen;
    vx::layout::SectionRows expected;
};

// At 800 with both sections open, the fixed rows end at y 250. The sequence gets 245 and ends at
// 505, then after a 20-pixel gap the parameters bar sits at 525 to 565. Parameters takes 575 to
// 790, leaving a 10-pixel margin. At 550, the single open section takes 220 pixels, and a closed
// section is an empty Rect. Index 0 is the full-height layout, and indices 1 and 2 are the two
// states the small-display test swaps between.
const RowsCase rowsCases[] = {
    { 800, true, true, { Rect (10, 40, 500, 40), Rect (10, 90, 500, 100), Rect (10, 210, 780, 40), Rect (10, 260, 780, 245),
                         Rect (10, 525, 780, 40), Rect (10, 575, 780, 215) } },
    { 550, true, false, { Rect (10, 40, 500, 40), Rect (10, 90, 500, 100), Rect (10, 210, 780, 40), Rect (10, 260, 780, 220),
                          Rect (10, 500, 780, 40), Rect() } },
    { 550, false, true, { Rect (10, 40, 500, 40), Rect (10, 90, 500, 100), Rect (10, 210, 780, 40), Rect(),
                          Rect (10, 270, 780, 40), Rect (10, 320, 780, 220) } },
};

// Compares each row on its own so a failure names the row, and the three lower rows also print the
// actual rectangle.
void expectRows (const vx::layout::SectionRows& actual, const vx::layout::SectionRows& expected, const std::string& what)
{
    EXPECT_EQ (actual.playbackBar, expected.playbackBar) << what;
    EXPECT_EQ (actual.playback, expected.playback) << what;
    EXPECT_EQ (actual.sequenceBar, expected.sequenceBar) << what;
    EXPECT_EQ (actual.sequence, expected.sequence) << what << ": " << actual.sequence.toString();
    EXPECT_EQ (actual.parametersBar, expected.parametersBar) << what << ": " << actual.parametersBar.toString();
    EXPECT_EQ (actual.parameters, expected.parameters) << what << ": " << actual.parameters.toString();
}
} // namespace

//==============================================================================
TEST (EditorLayout, SectionRowsAreThoseOfTheFlexColumn)
{
    // The trace label is built from the height and the open sections, so a failing case can be
    // found in the table.
    for (const auto& c : rowsCases)
        expectRows (vx::layout::layOutSections ({ 0, 0, 800, c.height }, c.sequenceOpen, c.parametersOpen), c.expected,
                    "height " + std::to_string (c.height) + (c.sequenceOpen ? ", Sequence" : "") + (c.parametersOpen ? ", Parameters" : ""));
}

// When collapse is forced, every case is 550. Otherwise 800 is chosen only when a display exists
// and its usable height is at least 800, or when there is no display at all.
TEST (EditorLayout, HeightFollowsTheDisplayAndTheSetting)
{
    // At 100 % with no frame: the full height where 800 pixels fit the display's usable height.
    const std::tuple<std::optional<int>, bool, int> cases[] = {
        { std::nullopt, false, 800 },  // no display at all (headless, some hosts): never the first of none
        { std::nullopt, true, 550 },
        { 699, false, 550 },
        { 700, false, 550 },  // 800 pixels do not fit 700
        { 799, false, 550 },
        { 800, false, 800 },
        { 700, true, 550 },
        { 1050, false, 800 },
    };

    for (auto [display, force, height] : cases)
    {
        // The width of 1920 is wider than the window, so only the height decides the result.
        const auto area = display.has_value() ? std::optional (Rect (0, 0, 1920, *display)) : std::nullopt;
        // Only the height of the fitted window is checked, and -1 in the message stands for no
        // display.
        EXPECT_EQ (vx::layout::fitWindow (100, force, area, {}).height, height) << display.value_or (-1) << (force ? " forced" : "");
    }
}

// At full height the editor and its shell share one 800 by 800 rectangle.
TEST_F (EditorShellTest, FullHeightPlacesEveryChildAsLaidOut)
{
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 800));
    EXPECT_EQ (shell().getBounds(), Rect (0, 0, 800, 800));

    const std::pair<const char*, Rect> fixed[] = {
        { "save", { 520, 4, 50, 22 } },     { "saveAs", { 590, 4, 50, 22 } },       { "tempo", { 70, 4, 50, 22 } },
        { "bpmCaption", { 115, 4, 50, 22 } }, { "signature", { 170, 4, 100, 22 } }, { "playIndicator", { 25, 4, 35, 22 } },
        { "shade", { 0, 0, 800, 800 } },    { "presetBrowser", { 0, 30, 800, 350 } }, { "saveDialog", { 0, 0, 800, 800 } },
        { "presetName", { 300, 4, 200, 22 } }, { "sideMenu", { 520, 0, 280, 800 } }, { "cog", { 778, 4, 22, 22 } },
    };

    // The fixed table checks bounds only, not visibility, so overlays such as the shade, the save
    // dialog and the side menu are placed even when they are not shown.
    for (auto& [id, bounds] : fixed)
        EXPECT_EQ (child (id).getBounds(), bounds) << id;

    // The live shell must place its section children exactly where the pure layOutSections puts
    // them for the same 800-tall, both-open case.
    const auto& rows = rowsCases[0].expected;
    const std::pair<const char*, Rect> sections[] = {
        { "playbackBar", rows.playbackBar },     { "playback", rows.playback },     { "sequenceBar", rows.sequenceBar },
        { "sequence", rows.sequence },           { "parametersBar", rows.parametersBar }, { "parameters", rows.parameters },
    };

    for (auto& [id, bounds] : sections)
    {
        EXPECT_EQ (child (id).getBounds(), bounds) << id;
        EXPECT_TRUE (child (id).isVisible()) << id;
    }

    // At full height both arrows are hidden, because neither section can be collapsed there.
    EXPECT_FALSE (child ("sequenceToggle").isVisible());
    EXPECT_FALSE (child ("parametersToggle").isVisible());
    // The shared toast overlay must be the last child so it paints above every section and
    // overlay.
    EXPECT_EQ (shell().getIndexOfChildComponent (&toasts.get()), shell().getNumChildComponents() - 1) << "toasts on top";
}

TEST_F (EditorShellTest, ASmallDisplayCollapsesToSequenceAndTheArrowsSwapSections)
{
    // A 699-tall display cannot fit 800 pixels, so the new editor opens at 550 with only the
    // sequence section open.
    open (699);
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 550));

    // The sequence arrow stays at the right end of the sequence bar, x 730 being 790 minus its
    // 60-pixel width. The parameters arrow follows the parameters bar, which moves from y 500 to y
    // 270 when the sequence closes.
    const auto expectOpen = [&] (int row, const char* what)
    {
        const auto& rows = rowsCases[row].expected;
        EXPECT_EQ (child ("sequence").isVisible(), rowsCases[row].sequenceOpen) << what;
        EXPECT_EQ (child ("parameters").isVisible(), rowsCases[row].parametersOpen) << what;
        EXPECT_EQ (child ("parametersBar").getBounds(), rows.parametersBar) << what;
        EXPECT_EQ (child ("sequenceToggle").getBounds(), Rect (730, 210, 60, 40)) << what;
        EXPECT_EQ (child ("parametersToggle").getBounds(), rows.parametersBar.withX (730).withWidth (60)) << what;
        EXPECT_EQ (button ("sequenceToggle").getToggleState(), rowsCases[row].sequenceOpen) << what;
        EXPECT_TRUE (child ("sequenceToggle").isVisible() && child ("parametersToggle").isVisible()) << what;
        if (rowsCases[row].sequenceOpen)
            EXPECT_EQ (child ("sequence").getBounds(), rows.sequence) << what;
        else
            EXPECT_EQ (child ("parameters").getBounds(), rows.parameters) << what;
    };

    expectOpen (1, "at the start");
    // Each arrow swaps the open section, so at 550 exactly one section is open at a time. Clicking
    // the open sequence's arrow also opens parameters.
    click ("parametersToggle");
    expectOpen (2, "after the Parameters arrow");
    click ("parametersToggle");
    expectOpen (1, "after the Parameters arrow again");
    click ("sequenceToggle");
    expectOpen (2, "after the open Sequence's arrow");
}

TEST_F (EditorShellTest, ForceCollapseFromTheSideMenuResizesTheOpenWindow)
{
    click ("cog");
    auto& menu = child ("sideMenu");
    ASSERT_TRUE (menu.isVisible());

    // The side menu's toggle carries the settings key as its component ID.
    auto* collapse = dynamic_cast<juce::Button*> (menu.findChildWithID (vx::SettingsStore::forceCollapseKey));
    ASSERT_NE (collapse, nullptr);
    collapse->triggerClick();
    // The resize is waited for rather than checked at once, because it is not applied before the
    // pending messages run. The side menu then follows the new height.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return editor->getHeight() == 550; }));
    EXPECT_TRUE (fixture.processor.getSettings().forceCollapse());
    EXPECT_EQ (child ("sideMenu").getBounds(), Rect (520, 0, 280, 550));
    EXPECT_FALSE (child ("parameters").isVisible());

    collapse->triggerClick();
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return editor->getHeight() == 800; }));
    EXPECT_TRUE (child ("parameters").isVisible());
}

// The cog and the preset name are toggle buttons that refuse to turn on while the other's overlay
// is open. The shade shows whenever the browser does.
TEST_F (EditorShellTest, OneOverlayAtATime)
{
    click ("presetName");
    EXPECT_TRUE (child ("presetBrowser").isVisible());
    EXPECT_TRUE (child ("shade").isVisible());

    click ("cog");
    EXPECT_FALSE (button ("cog").getToggleState()) << "the cog refuses while the browser is open";
    EXPECT_FALSE (child ("sideMenu").isVisible());

    click ("presetName");
    EXPECT_FALSE (child ("presetBrowser").isVisible());
    EXPECT_FALSE (child ("shade").isVisible());

    click ("cog");
    EXPECT_TRUE (child ("sideMenu").isVisible());
    click ("presetName");
    EXPECT_FALSE (button ("presetName").getToggleState()) << "the preset name refuses while the menu is open";
    EXPECT_FALSE (child ("presetBrowser").isVisible());

    click ("cog");
    EXPECT_FALSE (child ("sideMenu").isVisible());
    EXPECT_FALSE (child ("shade").isVisible());

    // The save dialog blocks both of the other overlays.
    click ("saveAs");
    EXPECT_TRUE (child ("saveDialog").isVisible());
    click ("presetName");
    click ("cog");
    EXPECT_FALSE (child ("presetBrowser").isVisible() || child ("sideMenu").isVisible()) << "nothing opens over the save dialog";
}

TEST_F (EditorShellTest, TopBarShowsTheHostsTransport)
{
    // The host fixture's transport feeds the processor through processBlock. The shell's labels
    // change only when updateHostDisplay is called, so each case calls it after the block.
    auto& transport = fixture.host.transport;
    auto& indicator = dynamic_cast<PlaybackModeDisplay&> (child ("playIndicator"));

    EXPECT_EQ (labelText ("tempo"), "---") << "before any block";
    EXPECT_EQ (labelText ("signature"), "- / -");
    EXPECT_EQ (labelText ("bpmCaption"), "BPM");

    struct Case
    {
        double tempo;
        int numerator, denominator;
        bool play;
        const char *tempoText, *signatureText;
        bool playing;
    };

    const Case cases[] = {
        { 120.0, 4, 4, true, "120", "4 / 4", true },
        { 95.5, 7, 8, false, "95.5", "7 / 8", false },
        { 0.0, 4, 4, true, "---", "- / -", false },  // a host that reports an unusable tempo
    };

    for (const auto& c : cases)
    {
        transport.setTempo (c.tempo);
        transport.setTimeSignature (c.numerator, c.denominator);
        c.play ? transport.play() : transport.stop();
        fixture.host.processBlock();
        shell().updateHostDisplay();

        EXPECT_EQ (labelText ("tempo"), c.tempoText);
        EXPECT_EQ (labelText ("signature"), c.signatureText);
        EXPECT_EQ (indicator.isPlaying(), c.playing) << c.tempoText;
    }
}

// Tempo is shown without trailing zeros, giving 120, 95.5 and 133.333. Any unusable input, such as
// a tempo of 0, NaN or a denominator of 0, gives the placeholders and "not playing", whatever the
// playing flag says.
TEST (HostDisplay, TextsForTheTopBar)
{
    const std::tuple<double, int, int, bool, vx::HostDisplay> cases[] = {
        { 120.0, 4, 4, true, { "120", "4 / 4", true } },
        { 95.5, 3, 4, false, { "95.5", "3 / 4", false } },
        { 133.333, 6, 8, true, { "133.333", "6 / 8", true } },
        { 0.0, 4, 4, true, { "---", "- / -", false } },
        { 120.0, 4, 0, true, { "---", "- / -", false } },
        { std::numeric_limits<double>::quiet_NaN(), 4, 4, true, { "---", "- / -", false } },
    };

    for (auto [bpm, n, d, playing, expected] : cases)
    {
        const auto shown = vx::HostDisplay::describe (bpm, n, d, playing);
        EXPECT_EQ (shown.tempo, expected.tempo) << bpm;
        EXPECT_EQ (shown.signature, expected.signature) << bpm;
        EXPECT_EQ (shown.playing, expected.playing) << bpm;
    }
}

TEST_F (EditorShellTest, SaveRefusesAFactoryPresetAndWritesNothing)
{
    auto& presets = fixture.processor.getPresetManager();
    ASSERT_TRUE (presets.current().isFactory) << "a new instance starts from the factory Init";
    // Counts files recursively, so a preset written into a subfolder would still be noticed.
    const auto userFiles = [&] { return presets.getUserFolder().findChildFiles (juce::File::findFiles, true).size(); };
    const auto before = userFiles();
    const auto count = presets.count();

    click ("save");
    // The processor posts to the shared board; the overlay shows it at its next look.
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return toasts->getNumToasts() == 1; }));
    EXPECT_EQ (toasts->getToast (0)->getMessage(), "ERROR: You cannot overwite the factory presets");
    EXPECT_EQ (userFiles(), before);
    EXPECT_EQ (presets.count(), count);
}

TEST_F (EditorShellTest, SaveWritesTheCurrentUserPresetsOwnFileAndSaveAsMakesANewOne)
{
    auto& presets = fixture.processor.getPresetManager();

    // Save As through the dialog: a new user preset that becomes current.
    click ("saveAs");
    auto& dialog = dynamic_cast<SavePresetModal&> (child ("saveDialog"));
    dynamic_cast<juce::TextEditor*> (dialog.findChildWithID ("name"))->setText ("Shell Test Preset");
    dynamic_cast<juce::Button*> (dialog.findChildWithID ("save"))->triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (dialog.isVisible());

    const auto saved = presets.current();
    ASSERT_EQ (saved.name, "Shell Test Preset");
    ASSERT_FALSE (saved.isFactory);
    // The preset-name button is updated asynchronously, so the test waits for its text.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return button ("presetName").getButtonText() == saved.name; }));

    // Save: the same file takes the changed state; no other file appears.
    fixture.host.setParameter ("l.rest", 77.0f);
    const auto files = presets.getUserFolder().findChildFiles (juce::File::findFiles, true).size();
    click ("save");
    EXPECT_EQ (presets.getUserFolder().findChildFiles (juce::File::findFiles, true).size(), files);
    EXPECT_EQ (presets.current().file, saved.file);

    const auto text = juce::File (saved.file).loadFileAsString();
    EXPECT_TRUE (text.contains ("\"l.rest\"") && text.contains ("77")) << text.substring (0, 400);

    // The fixture clears only the settings file, so the test deletes its own preset and rescans to
    // keep the manager's list matching the folder.
    juce::File (saved.file).deleteFile();
    presets.scan();
}

// While any editor exists, the default look-and-feel is the plugin's own. It stays installed until
// the last editor is destroyed.
TEST_F (EditorShellTest, TwoEditorsShareTheDefaultLookAndFeel)
{
    auto* first = &juce::LookAndFeel::getDefaultLookAndFeel();
    ASSERT_NE (dynamic_cast<VX3DigitalLookAndFeel*> (first), nullptr);

    vx::test::ProcessorFixture other;
    std::unique_ptr<juce::AudioProcessorEditor> second (other.processor.createEditor());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first);

    // Closing the first leaves the second's menus and tooltips with a living look-and-feel.
    editor = nullptr;
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first);
    // A component with no look-and-feel of its own falls back to the default, which is how menus
    // and tooltips reach it.
    juce::Component withoutOwnLook;
    EXPECT_EQ (&withoutOwnLook.getLookAndFeel(), first);

    second = nullptr;
    EXPECT_EQ (dynamic_cast<VX3DigitalLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the last editor takes its default away";
}

TEST_F (EditorShellTest, TheDefaultIsLeftAloneWhenSomeoneElseInstalledOne)
{
    juce::LookAndFeel_V4 hostsOwn;
    juce::LookAndFeel::setDefaultLookAndFeel (&hostsOwn);
    editor = nullptr;
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &hostsOwn);
    // Resets the default before the local look-and-feel on the stack is destroyed, so no dangling
    // default is left.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
