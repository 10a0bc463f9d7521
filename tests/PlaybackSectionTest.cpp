/*
 * Tests the playback section: its layout numbers, the level meter's mapping and bar, the Load menu
 * builder, and the section itself on a processor that knows the in-process test instruments. A
 * choice in the Load menu only marks a change as pending, and the change runs later from the
 * message loop, so the tests wait on isChangePending. The window tests use TestInstrument's static
 * counters to check that the instrument's window closes before its instance is deleted, whatever
 * replaces the instance: an unload, a restore or preset load from a host thread, a pick in the
 * browser, or a new menu choice. Further tests cover macro mapping, the meter's repaints and the
 * scan behind the Load menu.
 */
#include "ScopedXErrorsIgnored.h"
#include "SynthFixture.h"
#include "TestPlugins.h"
#include "ui/playback/InstrumentMenu.h"
#include "ui/playback/LevelMeter.h"
#include "ui/playback/PlaybackLayout.h"
#include "ui/playback/PlaybackSection.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/overlays/PresetBrowser.h"

#include <gtest/gtest.h>

#include <thread>

using vx::test::TestInstrument;
using Rect = juce::Rectangle<int>;

namespace
{
/** The texts of a menu's items, sub-menus by their name followed by their items ("LV2/Name"). */
juce::StringArray itemTexts (const juce::PopupMenu& menu, const juce::String& prefix = {})
{
    // Walks the menu recursively, prefixing each submenu's items with its name and a slash, and
    // leaves out separators.
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            texts.addArray (itemTexts (*item.subMenu, prefix + item.text + "/"));
        else if (! item.isSeparator)
            texts.add (prefix + item.text);
    }
    return texts;
}

/** The id of the item with this text (searched in sub-menus too), or 0. */
int idOf (const juce::PopupMenu& menu, const juce::String& text)
{
    // A depth-first search that returns the first item with this text, so a duplicate found deeper
    // in the menu is never returned.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            // A match inside a submenu ends the search at once.
            if (const auto id = idOf (*item.subMenu, text); id != 0)
                return id;
        }
        else if (item.text == text)
        {
            return item.itemID;
        }
    }
    return 0;
}

/** The section on a processor that knows the in-process test instruments, with the tests' own
    look at what it shows: no box or window system needed. */
class PlaybackSectionTest : public ::testing::Test, protected vx::test::SynthFixture
{
protected:
    PlaybackSectionTest()
    {
        section.setBounds (0, 0, 500, 100);
        // The box is replaced by a counter, so no modal box opens during the tests.
        section.showNoPluginsBox = [this] { ++boxesShown; };
        // The counters are static and outlive each test, so they are reset here.
        TestInstrument::deletedWithEditor = 0;
        TestInstrument::editorsClosedInTime = 0;
    }

    // This runs before the members and the SynthFixture base are destroyed, so the window closes
    // while its instrument still exists.
    ~PlaybackSectionTest() override { section.closePluginWindow(); }

    template <typename Type = juce::Component>
    Type& child (const juce::String& id)
    {
        auto* found = dynamic_cast<Type*> (section.findChildWithID (id));
        // Throws instead of using ASSERT, because a gtest assertion cannot return from a function
        // that returns a reference.
        if (found == nullptr)
            throw std::runtime_error (("no child " + id).toStdString());
        return *found;
    }

    juce::String loadText() { return child<juce::Button> ("load").getButtonText(); }
    bool editEnabled() { return child ("edit").isEnabled(); }

    /** Chooses an instrument in the Load menu and lets the deferred change run. */
    void chooseInMenu (const juce::String& text)
    {
        const auto id = idOf (section.buildLoadMenu(), text);
        ASSERT_NE (id, 0) << text;
        // This only marks the change as pending. The wait that follows lets it run.
        section.handleLoadMenuResult (id);
        ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! section.isChangePending(); }));
    }

    juce::String loadedName()
    {
        auto* instance = processor.getSynthSlot().getInstance();
        return instance != nullptr ? instance->getName() : juce::String ("none");
    }

    void loadAndOpenWindow()
    {
        // Loads the instrument, waits until it is ready, and polls the section before the click,
        // because the Edit button does nothing until the instrument is ready.
        chooseInMenu ("VX Test Instrument");
        ASSERT_TRUE (waitUntilReady());
        section.poll();
        section.editButtonClicked();
        ASSERT_NE (section.getPluginWindow(), nullptr);
    }

    /** After the instance in the window went: the window went first, and no instance died with its
        editor still there. */
    void expectWindowClosedInTime()
    {
        EXPECT_EQ (section.getPluginWindow(), nullptr);
        EXPECT_EQ (TestInstrument::deletedWithEditor.load(), 0);
        EXPECT_EQ (TestInstrument::editorsClosedInTime.load(), 1);
    }

    // The instrument's window is a real one, on a screen with no window manager.
    vx::test::ScopedXErrorsIgnored xErrors;
    // Declared after xErrors, so the section is built while X errors are ignored and destroyed
    // before that stops.
    PlaybackSection section { processor, processor.getParameterState() };
    int boxesShown = 0;
};
} // namespace

//==============================================================================
TEST (PlaybackLayout, PlacesEveryControlOfTheSectionAsNumbers)
{
    // Uses the same 500 by 100 area as the fixture's section. The swing column is 130 wide, the
    // synth column starts at x 145, and the macro knobs are four to a row from x 310, in rows at y
    // 0 and y 50.
    const auto l = vx::playback::layOut ({ 0, 0, 500, 100 });

    const std::pair<const char*, std::pair<Rect, Rect>> rows[] = {
        { "swing label", { l.swingLabel, { 0, 0, 130, 15 } } },          { "swing knob", { l.swingKnob, { 0, 15, 65, 30 } } },
        { "amount label", { l.amountLabel, { 0, 45, 65, 15 } } },        { "division", { l.divisionButton, { 68, 18, 59, 24 } } },
        { "division label", { l.divisionLabel, { 65, 45, 65, 15 } } },   { "mode label", { l.modeLabel, { 0, 60, 130, 20 } } },
        { "mode box", { l.modeBox, { 0, 80, 130, 20 } } },               { "synth label", { l.synthLabel, { 145, 0, 150, 20 } } },
        { "load", { l.loadButton, { 145, 20, 125, 20 } } },              { "edit", { l.editButton, { 275, 20, 20, 20 } } },
        { "cc only", { l.ccOnly, { 145, 60, 62, 20 } } },                { "thru", { l.thru, { 145, 80, 62, 20 } } },
        { "gain knob", { l.gainKnob, { 220, 50, 38, 30 } } },            { "gain label", { l.gainLabel, { 220, 83, 38, 20 } } },
        { "meter", { l.meter, { 270, 50, 8, 30 } } },                    { "macro 1", { l.macroKnobs[0], { 310, 0, 48, 40 } } },
        { "macro 1 label", { l.macroLabels[0], { 310, 40, 48, 10 } } },  { "macro 2", { l.macroKnobs[1], { 357, 0, 48, 40 } } },
        { "macro 4", { l.macroKnobs[3], { 452, 0, 48, 40 } } },          { "macro 5", { l.macroKnobs[4], { 310, 50, 48, 40 } } },
        { "macro 8", { l.macroKnobs[7], { 452, 50, 48, 40 } } },         { "macro 8 label", { l.macroLabels[7], { 452, 90, 48, 10 } } },
    };

    for (const auto& [name, rects] : rows)
        EXPECT_EQ (rects.first, rects.second) << name << ": " << rects.first.toString() << " instead of " << rects.second.toString();
}

TEST (PlaybackLayout, ANarrowSectionGivesNoNegativeSizes)
{
    // A 30 by 40 area squeezes every column.
    const auto l = vx::playback::layOut ({ 0, 0, 30, 40 });
    EXPECT_EQ (l.loadButton.getWidth(), 0) << "the synth column is under 11 pixels wide: no width at all";

    // No rectangle may come out with a negative width or height.
    for (auto r : { l.swingKnob, l.divisionButton, l.modeBox, l.loadButton, l.ccOnly, l.gainKnob, l.meter, l.macroKnobs[0] })
        EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();
}

TEST (PlaybackLayout, TheInstrumentWindowOpensFromTheDisplayCentreOrCentredOnTheEditor)
{
    const Rect editor { 100, 50, 800, 800 }, window { 0, 0, 240, 120 };
    // The display's centre is (640, 512), and the expected corner lies 150 pixels up and to the
    // left of it.
    EXPECT_EQ (vx::playback::pluginWindowPosition (Rect (0, 0, 1280, 1024), editor, window), juce::Point<int> (490, 362));
    // Centred on the editor: the editor's centre is (500, 450), minus half the window's size (120,
    // 60), giving (380, 390).
    EXPECT_EQ (vx::playback::pluginWindowPosition (std::nullopt, editor, window), juce::Point<int> (380, 390))
        << "with no display listed the window is centred on the editor";
}

TEST (LevelMeterMap, LevelsMapToTheShareOfTheHeightWithAFloorAtMinus60Decibels)
{
    // Levels are in decibels with a floor at -60 dB. For example, 0.01 is -40 dB, which maps to
    // (−40 + 60) / 60 = 1/3. Zero, negative and very small levels map to 0, and 2.0 maps above 1.
    const std::pair<double, double> rows[] = {
        { 0.0, 0.0 },        { -0.5, 0.0 },          { 1.0e-6, 0.0 },         { 0.001, 0.0 },
        { 0.01, 1.0 / 3.0 }, { 0.1, 2.0 / 3.0 },     { 0.5, (20.0 * std::log10 (0.5) + 60.0) / 60.0 },
        { 1.0, 1.0 },        { 2.0, (20.0 * std::log10 (2.0) + 60.0) / 60.0 },
    };

    for (auto [level, expected] : rows)
        EXPECT_NEAR (LevelMeter::proportionFor (level), expected, 1.0e-9) << "level " << level;
}

//==============================================================================
TEST (InstrumentMenuTest, ListsByFormatAndNameWithRemoveOnlyWhenReadyAndScanAtTheEnd)
{
    juce::KnownPluginList known;
    vx::test::TestInstrumentFormat::addAllTo (known);

    InstrumentMenu menu;
    // With only one format known the menu has no submenus. Instruments are listed by name, and the
    // scan item comes last.
    EXPECT_EQ (itemTexts (menu.build (known, false, {})),
               juce::StringArray ("VX Test Broken", "VX Test Instrument", "VX Test Instrument 2", "Scan for instruments"));
    // Passing true for readiness puts Remove Synth first, with id -400.
    EXPECT_EQ (itemTexts (menu.build (known, true, {}))[0], "Remove Synth");
    EXPECT_EQ (idOf (menu.build (known, true, {}), "Remove Synth"), -400);

    auto lv2 = vx::test::TestInstrumentFormat::describe ("instrument");
    lv2.pluginFormatName = "LV2";
    lv2.name = "Aa Piano";
    lv2.fileOrIdentifier = "urn:aa";
    known.addType (lv2);

    // Once a second format is known, each format gets a submenu of its own, ordered by format
    // name.
    const auto built = menu.build (known, false, {});
    EXPECT_EQ (itemTexts (built), juce::StringArray ("LV2/Aa Piano", "VX3Test/VX Test Broken", "VX3Test/VX Test Instrument",
                                                     "VX3Test/VX Test Instrument 2", "Scan for instruments"));

    // Each id stands for the instrument whose name it shows.
    for (auto name : { "Aa Piano", "VX Test Instrument 2" })
    {
        // instrumentFor turns a menu id back into the description of the instrument shown with
        // that id.
        const auto chosen = menu.instrumentFor (idOf (built, name));
        ASSERT_TRUE (chosen.has_value()) << name;
        EXPECT_EQ (chosen->name, name);
    }
    EXPECT_FALSE (menu.instrumentFor (0).has_value());
    // Neither 0 nor the remove id stands for an instrument.
    EXPECT_FALSE (menu.instrumentFor (InstrumentMenu::removeId).has_value());
}

TEST (InstrumentMenuTest, AnEmptyListOffersTheScanAndARunningScanShowsItsProgress)
{
    juce::KnownPluginList known;
    InstrumentMenu menu;

    EXPECT_EQ (itemTexts (menu.build (known, false, {})), juce::StringArray ("No instruments known", "Scan for instruments"));

    // While a scan is running, its progress text replaces the scan item's text and the item is
    // disabled.
    const auto scanning = menu.build (known, false, "40% - Scanning: mda.lv2");
    juce::PopupMenu::MenuItemIterator it (scanning);
    bool found = false;
    while (it.next())
        if (it.getItem().itemID == InstrumentMenu::scanId)
        {
            found = true;
            EXPECT_EQ (it.getItem().text, "40% - Scanning: mda.lv2");
            EXPECT_FALSE (it.getItem().isEnabled) << "one scan at a time";
        }
    EXPECT_TRUE (found);
}

//==============================================================================
TEST_F (PlaybackSectionTest, ShowsEveryControlWithItsTextAndTooltip)
{
    EXPECT_EQ (loadText(), "Load");
    EXPECT_FALSE (editEnabled());
    EXPECT_EQ (child<juce::ComboBox> ("mode").getNumItems(), 4);
    EXPECT_EQ (child<juce::ComboBox> ("mode").getItemText (2), "Trigger");
    EXPECT_EQ (child<juce::Button> ("ccOnly").getButtonText(), "CC Only");
    EXPECT_EQ (child<juce::Button> ("thru").getButtonText(), "MIDI Thru");

    const std::pair<const char*, const char*> tooltips[] = {
        { "gain", "Set the gain of your synth." },
        { "swing", "Set the amount of swing, from straight to dotted." },
        { "load", "Load a synth plugin to embed in Vorlix." },
        { "edit", "Open the GUI of the embedded synth." },
        { "ccOnly", "Only generates CC controller data, no notes." },
        { "thru", "Allows incoming MIDI to pass through to the synth/output." },
        { "macro5", MacroSlider::helpText },
    };
    for (auto [id, text] : tooltips)
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (child (id)).getTooltip(), text) << id;

    // Only the start of the mode box's tooltip is compared.
    EXPECT_TRUE (child<juce::ComboBox> ("mode").getTooltip().startsWith ("Choose the way MIDI is generated. \nLoop:"));
}

TEST_F (PlaybackSectionTest, TheDivisionButtonReadsSixteenthOrEighth)
{
    auto& division = child<juce::Button> ("division");
    for (auto [value, text] : { std::pair { 0.0f, "16th" }, std::pair { 1.0f, "8th" } })
    {
        // The division follows the host parameter: 0 shows 16th, and 1 shows 8th with the button
        // toggled on.
        host.setParameter ("swingdivision", value);
        division.createComponentSnapshot (division.getLocalBounds());
        EXPECT_EQ (division.getButtonText(), text) << value;
        EXPECT_EQ (division.getToggleState(), value > 0.5f);
    }
}

TEST_F (PlaybackSectionTest, LoadingFromTheMenuHappensLaterAndShowsTheInstrument)
{
    const auto id = idOf (section.buildLoadMenu(), "VX Test Instrument");
    ASSERT_NE (id, 0);
    EXPECT_EQ (idOf (section.buildLoadMenu(), "Remove Synth"), 0) << "nothing to remove yet";

    section.handleLoadMenuResult (id);
    // The instrument is not loaded inside the menu's callback, only after the message loop runs.
    EXPECT_EQ (processor.getSynthSlot().getInstance(), nullptr) << "never inside the menu's callback";
    EXPECT_TRUE (section.isChangePending());

    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! section.isChangePending(); }));
    EXPECT_EQ (loadedName(), "VX Test Instrument");
    EXPECT_EQ (loadText(), "VX Test Instrument");
    // Loaded but not yet ready, so Edit stays disabled until readiness arrives later through the
    // message loop.
    EXPECT_FALSE (editEnabled()) << "not ready yet";

    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return editEnabled(); }));
    EXPECT_TRUE (processor.getSynthSlot().isReady());
    EXPECT_NE (idOf (section.buildLoadMenu(), "Remove Synth"), 0);
}

TEST_F (PlaybackSectionTest, RemoveSynthEmptiesTheSlotAndClearsTheMacros)
{
    chooseInMenu ("VX Test Instrument");
    ASSERT_TRUE (waitUntilReady());
    auto& root = processor.getParameterState().state;
    // macroID2 maps macro 2, at index 1, to the instrument's parameter 3.
    root.setProperty ("macroID2", 3, nullptr);
    host.setParameter ("macro2", 0.7f);
    ASSERT_EQ (processor.getMacros().getMapping (1), 3);

    section.handleLoadMenuResult (InstrumentMenu::removeId);
    // Removing is deferred as well, so the instrument is still loaded here.
    EXPECT_NE (processor.getSynthSlot().getInstance(), nullptr);
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! section.isChangePending(); }));

    EXPECT_EQ (processor.getSynthSlot().getInstance(), nullptr);
    EXPECT_EQ (loadText(), "Load");
    EXPECT_FALSE (editEnabled());
    // Removing the instrument also clears every trace of the mapping: the mapping itself, the
    // stored property, and the macro's value, which goes back to 0.
    EXPECT_EQ (processor.getMacros().getMapping (1), -1);
    EXPECT_FALSE (root.hasProperty ("macroID2"));
    EXPECT_EQ (host.getParameter ("macro2"), 0.0f);
    EXPECT_EQ (idOf (section.buildLoadMenu(), "Remove Synth"), 0);
}

TEST_F (PlaybackSectionTest, AScanBetweenTheMenuAndTheChangeStillLoadsTheChosenInstrument)
{
    const auto id = idOf (section.buildLoadMenu(), "VX Test Instrument 2");
    section.handleLoadMenuResult (id);

    // A scan rebuilds the list meanwhile: the entries move.
    auto& known = processor.getKnownPlugins();
    // Rebuilding the list puts a different instrument at the chosen entry's old index. The later
    // load of instrument 2 shows that the pending change does not depend on that index.
    known.clear();
    for (auto* identifier : { "error", "instrument", "second" })
        known.addType (vx::test::TestInstrumentFormat::describe (identifier));
    ASSERT_EQ (known.getTypes()[1].name, "VX Test Instrument") << "the chosen entry's old place holds another now";

    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! section.isChangePending(); }));
    EXPECT_EQ (loadedName(), "VX Test Instrument 2");
    EXPECT_EQ (loadText(), "VX Test Instrument 2");
}

TEST_F (PlaybackSectionTest, RestoringAProjectShowsItsInstrumentBeforeItIsReady)
{
    ASSERT_NE (loadTestInstrument ("VX Test Instrument 2"), nullptr);
    juce::MemoryBlock project;
    processor.getStateInformation (project);
    // Empties the slot so the restore has something to put back.
    processor.unloadSynth (false);
    ASSERT_EQ (loadText(), "Load");

    processor.setStateInformation (project.getData(), (int) project.getSize());
    // The restored instrument's name shows at once, while Edit waits for it to become ready.
    EXPECT_EQ (loadText(), "VX Test Instrument 2");
    EXPECT_FALSE (editEnabled());
}

TEST_F (PlaybackSectionTest, CcOnlyIsHiddenInTriggerMode)
{
    auto& ccOnly = child ("ccOnly");
    const std::pair<int, bool> rows[] = { { Vorlix3AudioProcessor::modeTrigger, false }, { Vorlix3AudioProcessor::modeLoop, true },
                                          { Vorlix3AudioProcessor::modeFreestyle, true }, { Vorlix3AudioProcessor::modeTrigger, false },
                                          { Vorlix3AudioProcessor::modeOff, true } };
    for (auto [mode, visible] : rows)
    {
        // Visibility follows the mode through the message loop, so each row waits for it.
        host.setParameter ("loopMode", (float) mode);
        EXPECT_TRUE (vx::test::runMessagesUntil ([&ccOnly, visible = visible] { return ccOnly.isVisible() == visible; }))
            << "mode " << mode;
    }
}

//==============================================================================
TEST_F (PlaybackSectionTest, TheWindowShowsTheInstrumentsEditorAndClosesBeforeAnUnload)
{
    loadAndOpenWindow();
    auto* window = section.getPluginWindow();
    EXPECT_EQ (window->getName(), "Plugin Window");
    // The window's content is the instrument's editor, and the check expects it to be 240 pixels
    // wide.
    EXPECT_EQ (window->getContentComponent()->getWidth(), 240);
    EXPECT_EQ (window->getInstance(), processor.getSynthSlot().getInstance());

    section.editButtonClicked();
    // A second click on Edit keeps the one open window rather than opening another.
    EXPECT_EQ (section.getPluginWindow(), window) << "one window at a time";

    processor.unloadSynth (false);
    expectWindowClosedInTime();
}

TEST_F (PlaybackSectionTest, TheWindowsCloseButtonClosesItAndTheEditButtonOpensItAgain)
{
    loadAndOpenWindow();
    section.getPluginWindow()->closeButtonPressed();
    // The close button closes the window later, so the test waits for it.
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return section.getPluginWindow() == nullptr; }));
    EXPECT_EQ (TestInstrument::editorsClosedInTime.load(), 1);
    EXPECT_NE (processor.getSynthSlot().getInstance(), nullptr) << "closing the window keeps the instrument";

    section.editButtonClicked();
    EXPECT_NE (section.getPluginWindow(), nullptr);
}

TEST_F (PlaybackSectionTest, TheEditButtonDoesNothingUntilTheInstrumentIsReady)
{
    section.editButtonClicked();
    EXPECT_EQ (section.getPluginWindow(), nullptr) << "no instrument";

    const auto id = idOf (section.buildLoadMenu(), "VX Test Instrument");
    section.handleLoadMenuResult (id);
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! section.isChangePending(); }));
    ASSERT_FALSE (processor.getSynthSlot().isReady());
    // The instrument is loaded but not yet ready, so the click opens nothing.
    section.editButtonClicked();
    EXPECT_EQ (section.getPluginWindow(), nullptr) << "loaded, not ready";
}

TEST_F (PlaybackSectionTest, TheWindowClosesBeforeARestoreFromAHostThreadReplacesTheInstrument)
{
    // The project is saved with instrument 2, and the window is then opened on the other
    // instrument that replaces it.
    ASSERT_NE (loadTestInstrument ("VX Test Instrument 2"), nullptr);
    juce::MemoryBlock project;
    processor.getStateInformation (project);

    loadAndOpenWindow();
    // The restore runs on another thread, and this thread then runs messages until instrument 2
    // has taken over the slot.
    std::thread ([&] { processor.setStateInformation (project.getData(), (int) project.getSize()); }).join();

    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return loadedName() == "VX Test Instrument 2"; }));
    expectWindowClosedInTime();
}

TEST_F (PlaybackSectionTest, TheWindowClosesBeforeAPresetLoadedFromAHostThreadReplacesTheInstrument)
{
    auto& presets = processor.getPresetManager();
    ASSERT_NE (loadTestInstrument ("VX Test Instrument 2"), nullptr);
    ASSERT_EQ (presets.save ("Playback window test", {}), vx::VXPresetManager2::SaveResult::saved);
    const auto preset = presets.find ("Playback window test");
    ASSERT_FALSE (preset.isEmpty());

    loadAndOpenWindow();
    std::thread ([&] { processor.setCurrentProgram (preset.index); }).join();

    const auto loaded = vx::test::runMessagesUntil ([this] { return loadedName() == "VX Test Instrument 2"; });
    // The preset file is deleted before the assertion, so it goes even when the assertion fails
    // and returns early.
    juce::File (preset.file).deleteFile();
    ASSERT_TRUE (loaded);
    expectWindowClosedInTime();
}

TEST_F (PlaybackSectionTest, APresetPickedInTheEditorsBrowserClosesTheInstrumentsWindowBeforeTheInstrumentGoes)
{
    // A user preset without an instrument, and the instrument's window open in the editor.
    auto& presets = processor.getPresetManager();
    ASSERT_EQ (presets.save ("Without an instrument", {}), vx::VXPresetManager2::SaveResult::saved);
    const juce::File presetFile (presets.find ("Without an instrument").file);
    // Loading Init after the save means that picking the saved preset in the browser really
    // changes the preset.
    presets.load (presets.find ("Init").index);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Searches the whole editor tree depth first for a component ID, because the browser's lists
    // are nested.
    const auto find = [&editor] (const juce::String& id)
    {
        std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
        {
            for (auto* child : c.getChildren())
            {
                if (child->getComponentID() == id)
                    return child;
                if (auto* found = search (*child))
                    return found;
            }
            return nullptr;
        };
        return search (*editor);
    };

    PlaybackSection* editorsSection = nullptr;
    // Records each PlaybackSection it meets, so the last one found is used.
    std::function<void (juce::Component&)> findSection = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* s = dynamic_cast<PlaybackSection*> (child))
                editorsSection = s;
            findSection (*child);
        }
    };
    findSection (*editor);
    ASSERT_NE (editorsSection, nullptr);

    ASSERT_NE (loadTestInstrument(), nullptr);
    ASSERT_TRUE (waitUntilReady());
    editorsSection->poll();
    editorsSection->editButtonClicked();
    ASSERT_NE (editorsSection->getPluginWindow(), nullptr);

    // Picked in the browser: the USER folder, its one preset.
    auto* folders = dynamic_cast<juce::ListBox*> (find ("folderList"));
    auto* presetRows = dynamic_cast<juce::ListBox*> (find ("presetList"));
    ASSERT_NE (folders, nullptr);
    ASSERT_NE (presetRows, nullptr);
    // Selecting the rows picks the first folder and its first preset, and the load then follows
    // through the message loop.
    folders->selectRow (0);
    presetRows->selectRow (0);

    const auto loaded = vx::test::runMessagesUntil ([this] { return processor.getSynthSlot().getInstance() == nullptr; });
    // The file is deleted before the assertion for the same reason as in the test above.
    presetFile.deleteFile();
    ASSERT_TRUE (loaded);
    EXPECT_EQ (presets.current().name, "Without an instrument");
    EXPECT_EQ (editorsSection->getPluginWindow(), nullptr);
    EXPECT_EQ (TestInstrument::deletedWithEditor.load(), 0) << "the window went before its instrument";
    EXPECT_EQ (TestInstrument::editorsClosedInTime.load(), 1);
}

TEST_F (PlaybackSectionTest, ChoosingAnInstrumentClosesTheWindowFirst)
{
    loadAndOpenWindow();
    section.handleLoadMenuResult (idOf (section.buildLoadMenu(), "VX Test Instrument 2"));
    // A menu choice closes the window at once, before the deferred change runs.
    EXPECT_EQ (section.getPluginWindow(), nullptr);
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! section.isChangePending(); }));
    EXPECT_EQ (loadedName(), "VX Test Instrument 2");
    EXPECT_EQ (TestInstrument::deletedWithEditor.load(), 0);
}

//==============================================================================
TEST_F (PlaybackSectionTest, MapLearnsTheNextParameterAndUnmapTakesEffectAtOnce)
{
    chooseInMenu ("VX Test Instrument");
    ASSERT_TRUE (waitUntilReady());
    auto* instrument = dynamic_cast<TestInstrument*> (processor.getSynthSlot().getInstance());
    auto& macro = section.getMacro (2);
    auto& root = processor.getParameterState().state;

    EXPECT_EQ (itemTexts (macro.buildMenu()), juce::StringArray ("Map"));
    // Puts macro 3, at index 2, into learning mode. The next parameter the instrument moves in a
    // processed block becomes its mapping.
    macro.handleMenuResult (MacroSlider::mapItem);
    instrument->moveParameterInNextBlock (2, 0.8f);
    host.processBlock();
    // The mapping is stored as macroID3, under the macro's number counted from 1.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&root] { return root.hasProperty ("macroID3"); }));

    EXPECT_EQ (processor.getMacros().getMapping (2), 2);
    EXPECT_EQ (itemTexts (macro.buildMenu()), juce::StringArray ("Unmap"));
    EXPECT_TRUE (macro.isMapped());
    EXPECT_EQ (macro.getTooltip(), juce::String ("Macro 3: Param 3\n") + MacroSlider::helpText);

    // No instrument activity after the choice: the mapping still goes.
    macro.handleMenuResult (MacroSlider::unmapItem);
    EXPECT_EQ (processor.getMacros().getMapping (2), -1);
    EXPECT_FALSE (root.hasProperty ("macroID3"));
    EXPECT_FALSE (macro.isMapped());
    EXPECT_EQ (itemTexts (macro.buildMenu()), juce::StringArray ("Map"));
    EXPECT_EQ (macro.getTooltip(), MacroSlider::helpText);

    // And a later parameter report leaves the macro alone.
    const auto before = host.getParameter ("macro3");
    // Once unmapped, a move of the same parameter leaves macro3 unchanged.
    instrument->moveParameterInNextBlock (2, 0.1f);
    host.processBlock();
    EXPECT_EQ (host.getParameter ("macro3"), before);
}

TEST_F (PlaybackSectionTest, AMacrosLabelShowsItIsLearningAndThenNamesItsParameter)
{
    chooseInMenu ("VX Test Instrument");
    ASSERT_TRUE (waitUntilReady());
    auto* instrument = dynamic_cast<TestInstrument*> (processor.getSynthSlot().getInstance());
    auto& macro = section.getMacro (2);
    auto& label = child<juce::Label> ("macroLabel3");
    const auto labelShows = [&] (const juce::String& text)
    { return vx::test::runMessagesUntil ([&] { return label.getText() == text; }); };

    EXPECT_EQ (label.getText(), "Macro 3");

    macro.handleMenuResult (MacroSlider::mapItem);
    EXPECT_TRUE (labelShows (MacroSlider::learningText)) << label.getText();
    // Only the macro that is learning changes its label.
    EXPECT_EQ (child<juce::Label> ("macroLabel2").getText(), "Macro 2") << "only the macro that learns";

    // Moving parameter index 1 makes the label read Param 2.
    instrument->moveParameterInNextBlock (1, 0.8f);
    host.processBlock();
    EXPECT_TRUE (labelShows ("Param 2")) << label.getText();

    macro.handleMenuResult (MacroSlider::unmapItem);
    EXPECT_TRUE (labelShows ("Macro 3")) << label.getText();

    // A section made while a macro is mapped names its parameter at once.
    processor.getParameterState().state.setProperty ("macroID5", 3, nullptr);
    // A new section reads the stored mapping (macroID5 set to 3) when it is constructed, and
    // labels the macro Param 4.
    PlaybackSection another { processor, processor.getParameterState() };
    EXPECT_EQ (dynamic_cast<juce::Label*> (another.findChildWithID ("macroLabel5"))->getText(), "Param 4");
}

TEST_F (PlaybackSectionTest, AMappedMacroWithNoInstrumentNamesTheParameterByNumber)
{
    processor.getParameterState().state.setProperty ("macroID1", 11, nullptr);
    // With no instrument loaded, parameter index 11 is named by number, counted from 1, as
    // parameter 12.
    EXPECT_EQ (section.getMacro (0).getTooltip(), juce::String ("Macro 1: parameter 12\n") + MacroSlider::helpText);
}

//==============================================================================
TEST_F (PlaybackSectionTest, TheMeterFollowsAPlayingInstrumentAndRepaintsOnlyOnChange)
{
    chooseInMenu ("VX Test Instrument");
    ASSERT_TRUE (waitUntilReady());
    auto& meter = section.getMeter();
    EXPECT_EQ (meter.getBarHeight(), 0);

    host.transport.play();
    host.sendMidi (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127));
    host.processBlock();
    // update reports whether the meter must repaint. A second call with nothing new returns false.
    EXPECT_TRUE (meter.update());
    EXPECT_GT (meter.getBarHeight(), 0);
    EXPECT_FALSE (meter.isClipping());
    EXPECT_FALSE (meter.update()) << "nothing new: no repaint";

}

TEST (LevelMeterTest, TheBarFillsItsShareOfTheHeightGreenOrRedWhileThePeakHoldIsAboveFullScale)
{
    vx::SynthSlot::Levels levels { 0.0, 0.0, 0.0 };
    LevelMeter meter ([&levels] { return levels; });
    meter.setBounds (0, 0, 8, 60);

    struct Row
    {
        const char* name;
        vx::SynthSlot::Levels levels;
        int barHeight;
        bool clipping, repaints;
    };
    // The first level sets the bar as a share of its 60-pixel height: 0.1 gives 2/3 × 60 = 40, and
    // 0.01 gives 20. The third level is compared with full scale to decide clipping. A row
    // repaints only when the bar height or the clipping state changes: 0.1001 keeps the bar at 40,
    // so it does not repaint.
    const Row rows[] = {
        { "silence", { 0.0, 0.0, 0.0 }, 0, false, false },
        { "-20 dB", { 0.1, 0.05, 0.1 }, 40, false, true },
        { "the same bar", { 0.1001, 0.05, 0.1 }, 40, false, false },
        { "full scale", { 1.0, 0.5, 1.0 }, 60, false, true },
        { "peak-hold above full scale", { 1.0, 0.5, 1.0005 }, 60, true, true },
        { "over full scale: the bar stays inside", { 1.001, 0.5, 1.001 }, 60, true, false },
        { "falling, still held", { 0.01, 0.005, 1.001 }, 20, true, true },
        { "hold over", { 0.01, 0.005, 0.01 }, 20, false, true },
    };

    for (const auto& row : rows)
    {
        levels = row.levels;
        EXPECT_EQ (meter.update(), row.repaints) << row.name;
        EXPECT_EQ (meter.getBarHeight(), row.barHeight) << row.name;
        EXPECT_EQ (meter.isClipping(), row.clipping) << row.name;

        if (row.barHeight > 0)
        {
            const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
            // The pixel in the bar's bottom row has one colour while clipping and another while
            // not.
            EXPECT_EQ (image.getPixelAt (4, 59), row.clipping ? juce::Colour (0xffe22b43) : juce::Colour (0xff487d00)) << row.name;
            if (row.barHeight < 60)
            {
                // The pixel just above the bar must differ from the bar itself, so the bar stops
                // at its height.
                EXPECT_NE (image.getPixelAt (4, 60 - row.barHeight - 1), image.getPixelAt (4, 59)) << row.name;
            }
        }
    }
}

TEST (PlaybackSectionEmptyList, AnEmptyListIsOneClickFromAScanAndTheBoxComesWhenTheScanFindsNothing)
{
    vx::test::ProcessorFixture fixture;
    vx::test::ScopedXErrorsIgnored xErrors;
    auto& known = fixture.processor.getKnownPlugins();
    known.clear();

    PlaybackSection section (fixture.processor, fixture.processor.getParameterState());
    int boxes = 0, scans = 0;
    section.showNoPluginsBox = [&boxes] { ++boxes; };
    // The scan is replaced by a counter, so choosing the scan item starts no real scan.
    section.startScan = [&scans] { ++scans; };

    EXPECT_EQ (itemTexts (section.buildLoadMenu()), juce::StringArray ("No instruments known", "Scan for instruments"));
    section.handleLoadMenuResult (InstrumentMenu::scanId);
    EXPECT_EQ (scans, 1);
    EXPECT_EQ (boxes, 0) << "no box before a scan";

    // The scan ends having found nothing: the box says so, and says it again on the next Load.
    section.scanFinished();
    EXPECT_EQ (boxes, 1) << PlaybackSection::noPluginsTitle;
    // With the list still empty, Load shows the box again, and nothing is loaded.
    section.loadButtonClicked();
    EXPECT_EQ (boxes, 2);
    EXPECT_EQ (fixture.processor.getSynthSlot().getInstance(), nullptr);

    // A scan that found instruments shows no box.
    vx::test::SynthFixture::addTestFormat (fixture.processor);
    // Once the test format has added instruments, a finished scan shows no box.
    section.scanFinished();
    EXPECT_EQ (boxes, 2);
}

// The Load menu's scan is the processor's own: it runs on the scanner's thread, the menu shows its
// progress, and the menu lists what it found.
TEST (PlaybackSectionScan, TheMenusScanIsTheProcessorsAndTheMenuListsWhatItFound)
{
    vx::test::ProcessorFixture fixture;
    vx::test::ScopedXErrorsIgnored xErrors;
    auto& processor = fixture.processor;
    processor.getKnownPlugins().clear();

    const auto empty = vx::test::testRoot().getChildFile ("no-instruments");
    empty.createDirectory();
    auto& scanner = processor.getPluginScan().getScanner();
    // The default VST3 and LV2 search paths point at an empty folder, and the plugin location
    // setting points at the test instruments.
    for (auto* format : { "VST3", "LV2" })
        scanner.setDefaultSearchPath (format, juce::FileSearchPath (empty.getFullPathName()));
    processor.getSettings().getUserSettings().setValue (vx::SettingsStore::pluginLocationKey,
                                                         vx::test::TestPlugins::instruments().getFullPathName());

    PlaybackSection section (processor, processor.getParameterState());
    int boxes = 0;
    section.showNoPluginsBox = [&boxes] { ++boxes; };

    section.handleLoadMenuResult (InstrumentMenu::scanId);
    EXPECT_TRUE (processor.getPluginScan().isScanning());
    // A second request while a scan is running starts no other scan.
    section.handleLoadMenuResult (InstrumentMenu::scanId);  // one scan at a time

    ASSERT_TRUE (vx::test::runMessagesUntil ([&processor] { return ! processor.getPluginScan().isScanning(); }, 60000));
    // Runs whatever messages the end of the scan left behind, so the section has handled them
    // before the checks.
    vx::test::runPendingMessages();
    EXPECT_EQ (boxes, 0) << "the scan found instruments";

    const auto items = itemTexts (section.buildLoadMenu());
    // The machine's own LV2 instruments may be listed too, each format in a submenu of its own.
    EXPECT_TRUE (items.contains (juce::String ("VST3/") + vx::test::TestPlugins::synth)) << items.joinIntoString (", ");
    EXPECT_TRUE (items.contains ("Scan for instruments")) << items.joinIntoString (", ");
}
