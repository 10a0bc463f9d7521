// The Save As dialog: the name is required (after trimming), a user preset of the same name is
// replaced only after the user agrees, a failed save keeps the dialog open, and what the user
// types never leaves the user preset folder.
#include "OverlayFixture.h"
#include "ui/overlays/InlineAlert.h"
#include "ui/overlays/SavePresetModal.h"

namespace
{
class SaveDialogTest : public vx::test::OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        // The dialog is built over the fixture's preset list, so each save, replace or load it
        // does shows up in presets() and in the user preset folder.
        dialog = std::make_unique<SavePresetModal> (presets());
        dialog->setBounds (0, 0, 800, 800);
        // Each close of the dialog adds one here; tests compare it with the number of saves or
        // cancels that should have closed it.
        dialog->onClose = [this] { ++closed; };
        // Each test starts with the dialog already open and visible.
        dialog->open();
    }

    void TearDown() override
    {
        // The dialog is destroyed first, and queued messages are delivered next, so anything it
        // posted runs while the fixture's presets and folders still exist.
        dialog = nullptr;
        vx::test::runPendingMessages();
        OverlayFixture::TearDown();
    }

    // The dialog's text fields are found by their component IDs "name" and "description".
    juce::TextEditor& field (const char* id) { return dynamic_cast<juce::TextEditor&> (*dialog->findChildWithID (id)); }

    void type (const juce::String& name, const juce::String& description = {})
    {
        // Both fields are always set, so a call with no description clears that field.
        field ("name").setText (name);
        field ("description").setText (description);
    }

    void clickSave()
    {
        // triggerClick only posts the click, so the messages must be run before the save has
        // happened.
        dynamic_cast<juce::Button&> (*dialog->findChildWithID ("save")).triggerClick();
        vx::test::runPendingMessages();
    }

    // Null while the dialog shows no alert.
    InlineAlert* alert() { return InlineAlert::find (*dialog); }

    void answer (const juce::String& button)
    {
        // A failed ASSERT here returns from this helper only, not from the calling test.
        ASSERT_NE (alert(), nullptr);
        ASSERT_TRUE (alert()->press (button));
        // The alert goes away through the message loop, so the helper waits until it is gone. The
        // next alert() call then cannot see the old one.
        ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return alert() == nullptr; }));
    }

    // Counts every file under the user preset folder, in subfolders too and of any extension.
    int userFiles() { return userPresets().findChildFiles (juce::File::findFiles, true, "*").size(); }

    std::unique_ptr<SavePresetModal> dialog;
    int closed = 0;
};
} // namespace

TEST_F (SaveDialogTest, ANameEmptyAfterTrimmingIsRefusedWithTheWarning)
{
    // Each of these names trims to nothing.
    for (auto name : { "", "   ", " \t " })
    {
        SCOPED_TRACE ("name \"" + std::string (name) + "\"");
        type (name, "only a description");
        clickSave();

        ASSERT_NE (alert(), nullptr);
        EXPECT_EQ (alert()->getTitle(), "Fields Required");
        EXPECT_EQ (alert()->getMessage(), "Presets require a name.");
        EXPECT_EQ (userFiles(), 0);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (field ("description").getText(), "only a description") << "the fields stay as they were";
        // Dismisses the warning so the next pass checks a fresh alert.
        answer ("OK");
    }

    // No description is given, so only the name is required.
    type ("Named now");
    clickSave();
    EXPECT_EQ (alert(), nullptr);
    EXPECT_EQ (presets().current().name, "Named now");
    EXPECT_FALSE (dialog->isVisible());
}

TEST_F (SaveDialogTest, TheNameIsTrimmedAndNoNameLeavesTheUserFolder)
{
    // A name that cannot be a file name is refused by the save (the dialog stays open with the
    // error); every other one becomes a file directly in the user preset folder.
    const std::pair<const char*, const char*> rows[] = {
        { "  Bright Pad  ", "Bright Pad" },
        { "../x", "../x" },
        { "a/b", "a/b" },
        { "/etc/passwd", "/etc/passwd" },
        { "..\\..\\y", "..\\..\\y" },
        { "..", nullptr },
        { " . ", nullptr },
    };

    // A null stored name marks a name the save must refuse.
    for (auto [typed, stored] : rows)
    {
        SCOPED_TRACE (typed);
        // A successful save closes the dialog, so it is reopened on each pass.
        dialog->open();
        type (typed);
        clickSave();
        // No alert is expected even for a refused name; the refusal goes to the message board.
        ASSERT_EQ (alert(), nullptr) << alert()->getMessage();

        if (stored == nullptr)
        {
            EXPECT_TRUE (dialog->isVisible());
            EXPECT_TRUE (board->getEntries().back().message.startsWith ("ERROR: Couldn't save preset! "));
            continue;
        }

        const auto current = presets().current();
        EXPECT_FALSE (dialog->isVisible());
        EXPECT_EQ (current.name, juce::String (stored));
        EXPECT_FALSE (current.isFactory);
        // Even names with slashes or ".." end up as a file directly in the user folder.
        EXPECT_EQ (juce::File (current.file).getParentDirectory(), userPresets()) << current.file;
    }

    // Five rows have a stored name, and each wrote one file.
    EXPECT_EQ (userFiles(), 5);
    // No .vx3pre file anywhere under the test root is outside the user and factory folders.
    for (auto& file : vx::test::testRoot().findChildFiles (juce::File::findFiles, true, "*.vx3pre"))
        EXPECT_TRUE (file.isAChildOf (userPresets()) || file.isAChildOf (presets().getFactoryFolder())) << file.getFullPathName();
}

TEST_F (SaveDialogTest, AUserPresetOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    // The question is asked about the name that is saved: blanks around it change nothing.
    const char* const typedNames[] = { "Mine", " Mine ", "\tMine  " };

    // Each pass ends with exactly one close, from the Replace; Cancel does not close.
    int row = 0;
    for (auto typed : typedNames)
    {
        SCOPED_TRACE ("name \"" + std::string (typed) + "\"");
        // Rewritten on each pass with description "first", which undoes the previous pass's
        // replace.
        const auto file = writeUserPreset ("Mine.vx3pre", "Mine", "first");
        const auto before = file.loadFileAsString();
        dialog->open();

        type (typed, "second");
        clickSave();
        ASSERT_NE (alert(), nullptr);
        EXPECT_EQ (alert()->getTitle(), "Replace Preset");
        // The question names the trimmed name, in quotes.
        EXPECT_TRUE (alert()->getMessage().contains ("\"Mine\"")) << alert()->getMessage();
        EXPECT_EQ (file.loadFileAsString(), before) << "nothing is written before the answer";

        answer ("Cancel");
        EXPECT_EQ (file.loadFileAsString(), before);
        EXPECT_TRUE (dialog->isVisible());
        // Cancel leaves the name as typed, blanks included.
        EXPECT_EQ (field ("name").getText(), typed);

        // Saving again asks again; Cancel is not remembered.
        clickSave();
        answer ("Replace");
        EXPECT_TRUE (file.loadFileAsString().contains ("second"));
        // The replace overwrote the same file instead of adding one.
        EXPECT_EQ (userFiles(), 1);
        EXPECT_EQ (presets().current().name, "Mine");
        EXPECT_FALSE (dialog->isVisible());
        EXPECT_EQ (closed, ++row);
    }
}

TEST_F (SaveDialogTest, AFactoryPresetsNameMakesAUserPresetWithoutAQuestion)
{
    type ("Init");
    clickSave();
    EXPECT_EQ (alert(), nullptr);
    EXPECT_EQ (userFiles(), 1);
    EXPECT_FALSE (dialog->isVisible());
}

TEST_F (SaveDialogTest, AFailedSaveKeepsTheDialogOpenWithTheErrorShown)
{
    // A file where the user preset folder should be: nothing can be written into it.
    userPresets().deleteRecursively();
    // Puts a plain file at the folder's path.
    ASSERT_TRUE (userPresets().replaceWithText ("not a folder"));

    type ("Cannot Be Written", "kept");
    clickSave();

    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (closed, 0);
    EXPECT_EQ (field ("name").getText(), "Cannot Be Written");
    EXPECT_EQ (field ("description").getText(), "kept");

    const auto entries = board->getEntries();
    ASSERT_FALSE (entries.empty());
    EXPECT_TRUE (entries.back().message.startsWith ("ERROR: Couldn't save preset! ")) << entries.back().message;

    // Removes that plain file.
    userPresets().deleteFile();
}

TEST_F (SaveDialogTest, FieldsOpenWithTheCurrentPresetEnterSavesAndEscapeCancels)
{
    type ("Left over", "from before");
    // Opening resets both fields to the current preset and drops what was typed before.
    dialog->open();
    const auto current = presets().current();
    // The current preset must not be empty, or the field checks below would prove nothing.
    ASSERT_FALSE (current.isEmpty());
    EXPECT_EQ (field ("name").getText(), current.name) << "what was typed before is gone";
    EXPECT_EQ (field ("description").getText(), current.description);

    type ("By Enter");
    // Return in the name field saves, just as the Save button does.
    field ("name").keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    vx::test::runPendingMessages();
    EXPECT_EQ (presets().current().name, "By Enter");
    EXPECT_FALSE (dialog->isVisible());

    dialog->open();
    type ("Escaped");
    // Escape closes without saving, so the current preset stays "By Enter".
    field ("name").keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    vx::test::runPendingMessages();
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (presets().current().name, "By Enter");
    // One close came from the Enter save and one from Escape.
    EXPECT_EQ (closed, 2);
}

TEST_F (SaveDialogTest, OpenedOverAUserPresetItReplacesItWithItsDescriptionKept)
{
    // The newline and quotes check that the description survives being written and read back.
    const juce::String description ("Warm keys\nin D minor, \"soft\"");
    const auto file = writeUserPreset ("Piano Dm.vx3pre", "Piano Dm", description);
    // A second preset shows that the replace rewrites the file in place: two files before and
    // after.
    writeUserPreset ("Other.vx3pre", "Other", "another one");
    presets().load (presetOfFile (file).index);
    ASSERT_EQ (presets().current().name, "Piano Dm");

    dialog->open();
    EXPECT_EQ (field ("name").getText(), "Piano Dm");
    EXPECT_EQ (field ("description").getText(), description);
    // "Piano Dm" has 8 characters, so (0, 8) is the whole name selected.
    EXPECT_EQ (field ("name").getHighlightedRegion(), juce::Range<int> (0, 8)) << "the name is selected: typing replaces it";

    // Saved as it opened, without retyping anything.
    clickSave();
    ASSERT_NE (alert(), nullptr);
    EXPECT_EQ (alert()->getTitle(), "Replace Preset");
    answer ("Replace");

    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (userFiles(), 2);
    const auto replaced = presetOfFile (file);
    EXPECT_EQ (replaced.name, "Piano Dm");
    EXPECT_EQ (replaced.description, description) << "the description is kept";
    // After the save, the current preset is the replaced file itself.
    EXPECT_EQ (presets().current().file, file.getFullPathName());

    // Opened again over the preset just saved, it shows the same.
    dialog->open();
    EXPECT_EQ (field ("description").getText(), description);
}

TEST (SaveDialogLayout, BoxRowsAndButtonsAsLaidOut)
{
    // layOut is a pure computation from the given size, so it needs no dialog.
    const auto l = SavePresetModal::layOut (800, 800);
    // A 400 by 400 box centred in 800 by 800: (800 - 400) / 2 = 200.
    EXPECT_EQ (l.box, juce::Rectangle<int> (200, 200, 400, 400));
    // The title is inset 10 from the box: x = 210, width 400 - 20 = 380.
    EXPECT_EQ (l.title, juce::Rectangle<int> (210, 210, 380, 38));
    // The label starts where the title ends: 210 + 38 = 248.
    EXPECT_EQ (l.nameLabel.getY(), 248);
    EXPECT_EQ (l.nameLabel.getHeight(), 20);
    // The field starts under the 20-high label: 248 + 20 = 268.
    EXPECT_EQ (l.name.getY(), 268);
    EXPECT_LT (l.cancel.getX(), l.save.getX()) << "Cancel on the left";
    EXPECT_EQ (l.cancel.getY(), l.save.getY());
}
