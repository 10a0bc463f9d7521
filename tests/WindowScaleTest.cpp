// The window size: the whole editor drawn at the size the user chose in the settings, with a host's
// own scale factor on top, and the window rounded up around it.
#include "EditorFixture.h"
#include "TestSupport.h"
#include "presets/VXSettingsStore.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/look/VXImages.h"
#include "ui/shell/EditorLayout.h"
#include "MidiTestFiles.h"
#include "platform/VXAppPaths.h"
#include "ui/overlays/InlineAlert.h"
#include "ui/widgets/IconButton.h"
#include "ui/widgets/ParameterSlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class WindowScaleTest : public vx::test::EditorFixture
{
protected:
    // Writes through the processor's own settings with setAndSave, so the value is both live and
    // on disk; the choice test reads a fresh SettingsStore afterwards to confirm the disk copy.
    void setSetting (const char* key, const juce::var& value) { fixture.processor.getSettings().setAndSave (key, value); }

    juce::Component& sideMenu() { return *shell().findChildWithID ("sideMenu"); }
    // The menu's size box is found by component ID and cast to a ComboBox by reference, so a wrong
    // type throws std::bad_cast instead of giving null.
    juce::ComboBox& windowSizeBox() { return dynamic_cast<juce::ComboBox&> (*sideMenu().findChildWithID ("windowSize")); }

    // The expected window size in whole pixels, rounding each side up: 800 x 550 at 150 % is 1200
    // x 825, and at 75 % 550 becomes 412.5, so 413.
    static juce::Point<int> scaledSize (int w, int h, float scale)
    {
        return { (int) std::ceil ((float) w * scale), (int) std::ceil ((float) h * scale) };
    }
};

/** Every showing component inside the content, with its name path for messages. */
void forEachShowing (juce::Component& parent, const juce::String& path,
                     const std::function<void (juce::Component&, const juce::String&)>& visit)
{
    // Walks the component tree depth first. A hidden or zero-sized child is skipped together with
    // everything under it, so only what can actually show is visited.
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;

        // Each step of the path is the component ID, or the component's name when it has no ID, so
        // failure messages can locate the rectangle.
        const auto name = path + "/" + (child->getComponentID().isNotEmpty() ? child->getComponentID() : child->getName());
        visit (*child, name);
        forEachShowing (*child, name, visit);
    }
}
} // namespace

// Every offered size is checked at both the full and the small height. Small mode is forced
// through the settings before each open.
TEST_F (WindowScaleTest, EveryRectangleIsScaledAndNoneCutOffAtEachSizeInBothHeights)
{
    for (auto collapsed : { false, true })
    {
        for (auto percent : vx::SettingsStore::windowSizes)
        {
            const auto row = juce::String (percent) + " %, " + (collapsed ? "550" : "800") + " high";
            setSetting (vx::SettingsStore::windowSizeKey, percent);
            setSetting (vx::SettingsStore::forceCollapseKey, collapsed);
            // A fresh editor is opened for each row so that it picks up the two settings just
            // written.
            open();
            const auto scale = (float) percent / 100.0f;
            const auto height = collapsed ? vx::layout::collapsedHeight : vx::layout::fullHeight;

            EXPECT_FLOAT_EQ (editor->getWindowScale(), scale) << row;
            // Scaling happens around the shell, so its own bounds stay at the unscaled layout size
            // whatever the percentage.
            EXPECT_EQ (shell().getBounds(), juce::Rectangle<int> (0, 0, vx::layout::editorWidth, height))
                << row << ": the layout itself does not change";
            // The editor itself is the scaled size, rounded up: for example 800 x 800 at 125 % is
            // 1000 x 1000.
            EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), scaledSize (vx::layout::editorWidth, height, scale))
                << row;

            // Overlays open too, so their rectangles are read back as well.
            sideMenu().setVisible (true);

            const auto window = editor->getLocalBounds().toFloat();
            int checked = 0;
            forEachShowing (editor->getContent(), "", [&] (juce::Component& c, const juce::String& name)
            {
                const auto own = c.getLocalBounds().toFloat();
                // logical is the component's box in the content's unscaled coordinates. shown is
                // the same box in the editor's coordinates, which include the window scale, so the
                // two should differ by exactly that factor.
                const auto logical = editor->getContent().getLocalArea (&c, own);
                const auto shown = editor->getLocalArea (&c, own);
                const auto expected = logical * scale;

                EXPECT_NEAR (shown.getX(), expected.getX(), 0.01f) << row << " " << name;
                EXPECT_NEAR (shown.getY(), expected.getY(), 0.01f) << row << " " << name;
                EXPECT_NEAR (shown.getWidth(), expected.getWidth(), 0.01f) << row << " " << name;
                EXPECT_NEAR (shown.getHeight(), expected.getHeight(), 0.01f) << row << " " << name;
                // Shrinking by 0.01 lets edges that land right on the window border pass despite
                // float rounding.
                EXPECT_TRUE (window.contains (shown.reduced (0.01f))) << row << " " << name << " is cut off: " << shown.toString();
                ++checked;
            });
            // Requiring more than 50 visits guards against a walk that silently reached almost
            // nothing, which would let every check above pass trivially.
            EXPECT_GT (checked, 50) << row;
        }
    }
}

// A new choice must resize at once, be stored, and be used by the next editor; small mode keeps
// the chosen percentage.
TEST_F (WindowScaleTest, TheChoiceIsKeptAndTheNextEditorOpensAtIt)
{
    open();
    ASSERT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), juce::Point<int> (800, 800));
    // With no stored value the box shows 100, the same default that unreadable values fall back
    // to.
    EXPECT_EQ (windowSizeBox().getSelectedId(), 100) << "100 % when nothing was chosen";

    juce::StringArray items;
    for (int i = 0; i < windowSizeBox().getNumItems(); ++i)
        items.add (windowSizeBox().getItemText (i));
    EXPECT_EQ (items, juce::StringArray ({ "75 %", "100 %", "125 %", "150 %", "200 %" }));

    windowSizeBox().setSelectedId (150, juce::sendNotificationSync);
    // The selection is sent synchronously, but the resize is awaited through the message loop
    // before the height is read.
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return editor->getWidth() == 1200; }));
    EXPECT_EQ (editor->getHeight(), 1200);
    EXPECT_EQ (vx::SettingsStore().windowSize(), 150) << "on disk at once";

    // The first editor is destroyed before reopening, so the new one can only know 150 % from the
    // stored setting.
    editor = nullptr;
    open();
    EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), juce::Point<int> (1200, 1200));
    EXPECT_EQ (windowSizeBox().getSelectedId(), 150);

    // Small mode keeps the size: 550 high at 150 %.
    setSetting (vx::SettingsStore::forceCollapseKey, true);
    shell().applySettings();
    // The small height is scaled like the full one: 550 x 1.5 = 825.
    EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), juce::Point<int> (1200, 825));
}

TEST_F (WindowScaleTest, ASizeTheMenuDoesNotOfferReadsAsTheDefault)
{
    // None of these values appears in the menu (130, a string, a negative, zero), so each must
    // read as 100 % and open the editor 800 wide.
    for (auto stored : { juce::var (130), juce::var ("big"), juce::var (-75), juce::var (0) })
    {
        setSetting (vx::SettingsStore::windowSizeKey, stored);
        EXPECT_EQ (vx::SettingsStore().windowSize(), 100) << stored.toString();
        open();
        EXPECT_EQ (editor->getWidth(), 800) << stored.toString();
    }
}

TEST_F (WindowScaleTest, TheHostsScaleFactorComesOnTopOfTheChoice)
{
    struct Case { int percent; float host; };
    // Pairs of a chosen size and a host factor, including a host factor of 1 and a 200 % choice,
    // so each scale can be seen on its own.
    const Case cases[] = { { 100, 1.0f }, { 100, 2.0f }, { 125, 1.5f }, { 150, 2.0f }, { 75, 1.25f }, { 200, 1.0f } };

    for (auto [percent, host] : cases)
    {
        const auto row = juce::String (percent) + " % with a host factor of " + juce::String (host);
        setSetting (vx::SettingsStore::windowSizeKey, percent);
        open();

        juce::Component hostWindow;
        hostWindow.addAndMakeVisible (*editor);
        // The host's factor goes on the editor as a component transform, separate from the
        // window-size scale.
        editor->setScaleFactor (host);

        const auto scale = (float) percent / 100.0f;
        const auto size = scaledSize (800, 800, scale);
        EXPECT_EQ (editor->getWidth(), size.x) << row << ": the host scales the editor's own size";
        // Seen from the parent the width is multiplied by both factors: 125 % with 1.5 gives 1000
        // x 1.5 = 1500. One pixel of slack allows for rounding.
        EXPECT_NEAR (editor->getBoundsInParent().getWidth(), (float) size.x * host, 1.0f) << row;

        auto& cog = *shell().findChildWithID ("cog");
        const auto cogInHost = hostWindow.getLocalArea (&cog, cog.getLocalBounds().toFloat());
        // The cog's layout rectangle at width 800, multiplied by the product of both scales, is
        // where the host window should see it.
        const auto expected = vx::layout::cog (800).toFloat() * (scale * host);
        EXPECT_NEAR (cogInHost.getX(), expected.getX(), 0.01f) << row;
        EXPECT_NEAR (cogInHost.getWidth(), expected.getWidth(), 0.01f) << row;
        EXPECT_NEAR (juce::Component::getApproximateScaleFactorForComponent (&cog), scale * host, 0.001f) << row;

        // A new choice while the host's factor holds: both still apply, the host's untouched.
        setSetting (vx::SettingsStore::windowSizeKey, 200);
        shell().applySettings();
        // After a new size is chosen, the editor's transform is still only the host's scale, so
        // the window-size scale must be applied below the editor rather than by replacing this
        // transform.
        EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (host)) << row;
        EXPECT_NEAR (juce::Component::getApproximateScaleFactorForComponent (&cog), 2.0f * host, 0.001f) << row;

        hostWindow.removeChildComponent (editor.get());
    }
}

TEST_F (WindowScaleTest, ADisplayTooLowForTheScaledFullHeightCollapses)
{
    // The scaled window itself must fit: 800 at 150 % is 1200, too high for 1100.
    struct Case { int percent, display, height; };
    // The window collapses when the scaled full height exceeds the display height. 150 % on 1200
    // is exactly 1200 and stays full; 75 % on 520 needs 600 and collapses; 200 % on 1500 needs
    // 1600 and collapses. The chosen scale is kept in every case.
    const Case cases[] = {
        { 100, 1000, 800 }, { 150, 1000, 550 }, { 150, 1100, 550 }, { 150, 1200, 800 }, { 75, 600, 800 }, { 75, 520, 550 },
        { 200, 1500, 550 }, { 200, 1600, 800 },
    };

    for (auto [percent, display, height] : cases)
    {
        setSetting (vx::SettingsStore::windowSizeKey, percent);
        open (display);
        EXPECT_EQ (shell().getHeight(), height) << percent << " % on a display " << display << " high";
        EXPECT_FLOAT_EQ (editor->getWindowScale(), (float) percent / 100.0f) << percent << " % on a display " << display << " high";
    }
}

TEST (WindowScalePictures, AnIconButtonPaintedAtAScaleShowsItsPictureMadeAtThatSize)
{
    // Painted at 150 % a 40-pixel button is 60 pixels: its arrow must be the one drawn 60 pixels
    // wide, not the 32-pixel picture stretched.
    IconButton button ("arrow-circle-right.png");
    button.setBounds (0, 0, 40, 40);

    for (auto scale : { 1.0f, 1.5f, 2.0f })
    {
        const auto shown = button.createComponentSnapshot (button.getLocalBounds(), true, scale);
        // The picture is made directly at the painted size: 40 x 1.5 / 32 = 1.875 times its
        // 32-pixel source, which gives the 60-pixel arrow.
        const auto crisp = vx::Images::make ("arrow-circle-right.png", 40.0f * scale / 32.0f);
        ASSERT_EQ (shown.getBounds(), crisp.getBounds()) << scale;

        int different = 0;
        // Counts pixels whose alpha differs by more than 16 out of 255 between the snapshot and
        // the picture made at that size.
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                different += std::abs (shown.getPixelAt (x, y).getAlpha() - crisp.getPixelAt (x, y).getAlpha()) > 16 ? 1 : 0;

        // At most 1 in 200 pixels may differ: 18 of the 3600 pixels at 60 x 60.
        EXPECT_LE (different, shown.getWidth() * shown.getHeight() / 200) << "at " << scale << " the arrow is stretched";
    }
}

TEST_F (WindowScaleTest, TheDrawersPicturesAreMadeAtTheScaleTheWindowPaintsThemAt)
{
    // A single note from 0 to 900 gives the drawer something to draw in its notes image.
    fixture.processor.setCurrentSequence ([]
    {
        vx::SequenceBuilder b;
        b.add (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        b.add (juce::MidiMessage::noteOff (1, 60), 900.0);
        return b.build();
    }(), true);

    for (auto percent : { 100, 150, 200, 75 })
    {
        setSetting (vx::SettingsStore::windowSizeKey, percent);
        open();
        // The predicate never becomes true, so this simply runs the message loop until its limit,
        // letting pending layout and timers settle.
        vx::test::runMessagesUntil ([] { return false; }, 100);
        // Taking a snapshot forces a paint, and the drawer makes its images during that paint at
        // the scale it is painted at.
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

        const auto scale = (float) percent / 100.0f;
        auto& drawer = dynamic_cast<SequenceSection&> (*shell().findChildWithID ("sequence")).getDrawer();
        EXPECT_FLOAT_EQ (drawer.getImageScale(), scale) << percent;
        EXPECT_EQ (drawer.getGridImage().getWidth(), juce::roundToInt ((float) drawer.getWidth() * scale)) << percent;
        EXPECT_EQ (drawer.getGridImage().getHeight(), juce::roundToInt ((float) drawer.getHeight() * scale)) << percent;
        // The notes image is 4 pixels narrower than the drawer before scaling.
        EXPECT_EQ (drawer.getNotesImage().getWidth(), juce::roundToInt ((float) (drawer.getWidth() - 4) * scale)) << percent;
    }
}

// Pop-ups are drawn at the window size, as everything else: a slider's value bubble, the chord
// track's bubble and "Manual Not Found" live in the scaled content, not on the unscaled window.
TEST_F (WindowScaleTest, PopupsAreDrawnAtTheWindowSize)
{
    // The manual is missing, as after a broken install; one the build made is put back afterwards.
    const auto manual = vx::AppPaths::manualFile();
    const auto aside = manual.getSiblingFile ("manual-put-aside.html");
    // hadManual is true only if the manual existed and the move succeeded, so the restore at the
    // end puts back only a file that was really moved.
    const auto hadManual = manual.existsAsFile() && manual.moveFileTo (aside);
    ASSERT_FALSE (manual.existsAsFile());

    for (auto percent : { 100, 150 })
    {
        setSetting (vx::SettingsStore::windowSizeKey, percent);
        open();
        const auto scale = (float) percent / 100.0f;
        const auto row = juce::String (percent) + " %";
        const auto scaleOf = [] (juce::Component* c) { return juce::Component::getApproximateScaleFactorForComponent (c); };

        auto* slider = vx::test::findDescendant<ParameterSlider> (shell());
        ASSERT_NE (slider, nullptr);
        slider->mouseDown (vx::test::mouseEventOn (*slider, juce::ModifierKeys::leftButtonModifier));
        auto* valueBubble = slider->getCurrentPopupDisplay();
        ASSERT_NE (valueBubble, nullptr) << row;
        // The value bubble's parent must be the scaled content, which is how it inherits the
        // window scale.
        EXPECT_EQ (valueBubble->getParentComponent(), &editor->getContent()) << row;
        EXPECT_NEAR (scaleOf (valueBubble), scale, 0.001f) << row << ": the value bubble";
        slider->mouseUp (vx::test::mouseEventOn (*slider, {}));

        auto& track = dynamic_cast<SequenceSection&> (*shell().findChildWithID ("sequence")).getChordTrack();
        auto* chord = track.getMarker (0);
        ASSERT_NE (chord, nullptr);
        chord->mouseEnter (vx::test::mouseEventOn (*chord, {}));
        ASSERT_NE (chord->getBubble(), nullptr) << row;
        // getBubble returns a const pointer, and the scale query takes a non-const component.
        EXPECT_NEAR (scaleOf (const_cast<juce::BubbleMessageComponent*> (chord->getBubble())), scale, 0.001f) << row << ": the chord bubble";

        auto& menuButton = dynamic_cast<juce::Button&> (*sideMenu().findChildWithID ("openManual"));
        sideMenu().setVisible (true);
        menuButton.triggerClick();
        // The alert appears only after pending messages are processed, following the click.
        vx::test::runPendingMessages();
        auto* alert = InlineAlert::find (editor->getContent());
        ASSERT_NE (alert, nullptr) << row << ": \"Manual Not Found\" over the editor's content";
        EXPECT_EQ (alert->getTitle(), "Manual Not Found");
        EXPECT_NEAR (scaleOf (alert), scale, 0.001f) << row << ": the alert";
        alert->press ("OK");
        // Each alert is dismissed and confirmed gone before the next size, so InlineAlert::find
        // cannot pick up a stale one.
        vx::test::runMessagesUntil ([this] { return InlineAlert::find (editor->getContent()) == nullptr; });
    }

    // The editor is destroyed before the manual is moved back.
    editor = nullptr;
    if (hadManual)
        aside.moveFileTo (manual);
}
