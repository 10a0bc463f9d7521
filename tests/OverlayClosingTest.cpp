// Each overlay of the editor closes with Escape and with a click on the dimmed background beside
// it, and its opener is switched off again.
#include "OverlayFixture.h"
#include "host/VXMouse.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

namespace
{
class OverlayClosingTest : public vx::test::OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor.createEditor()));
        shell().displayArea = [] { return std::optional<juce::Rectangle<int>>(); };
        shell().applySize();
    }

    void TearDown() override
    {
        editor = nullptr;
        OverlayFixture::TearDown();
    }

    EditorShell& shell() { return editor->getShell(); }
    juce::Component& child (const juce::String& id) { return *shell().findChildWithID (id); }

    void click (const juce::String& id)
    {
        dynamic_cast<juce::Button&> (child (id)).triggerClick();
        vx::test::runPendingMessages();
    }

    struct Overlay
    {
        const char* opener;
        const char* overlay;
        const char* toggle;            // the button that shows it as open, or nothing
        const char* focused;           // where the keyboard focus is while it is open
        juce::Point<int> besideIt;     // a point of the dimmed background
    };

    static constexpr Overlay overlays[] = {
        { "presetName", "presetBrowser", "presetName", "presetList", { 400, 600 } },
        { "cog", "sideMenu", "cog", "sideMenu", { 100, 400 } },
        { "saveAs", "saveDialog", nullptr, "name", { 50, 700 } },
    };

    juce::Component& focusedPart (const Overlay& o)
    {
        auto& overlay = child (o.overlay);
        if (juce::String (o.focused) == o.overlay)
            return overlay;
        return *overlay.findChildWithID (o.focused);
    }

    void expectClosed (const Overlay& o, const std::string& how)
    {
        EXPECT_FALSE (child (o.overlay).isVisible()) << o.overlay << " " << how;
        EXPECT_FALSE (child ("shade").isVisible()) << o.overlay << " " << how;
        if (o.toggle != nullptr)
        {
            EXPECT_FALSE (dynamic_cast<juce::Button&> (child (o.toggle)).getToggleState()) << o.overlay << " " << how;
        }
    }

    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
};
} // namespace

TEST_F (OverlayClosingTest, EscapeClosesEachOverlay)
{
    for (const auto& o : overlays)
    {
        click (o.opener);
        ASSERT_TRUE (child (o.overlay).isVisible()) << o.overlay;

        // The key reaches the focused part first; what it does not use goes up to its parents.
        const juce::KeyPress escape (juce::KeyPress::escapeKey);
        for (auto* c = &focusedPart (o); c != nullptr && ! c->keyPressed (escape); c = c->getParentComponent()) {}
        vx::test::runPendingMessages();  // a text field hands Escape on asynchronously

        expectClosed (o, "after Escape");
    }
}

TEST_F (OverlayClosingTest, AClickBesideEachOverlayClosesIt)
{
    for (const auto& o : overlays)
    {
        click (o.opener);
        ASSERT_TRUE (child (o.overlay).isVisible()) << o.overlay;

        auto* target = shell().getComponentAt (o.besideIt);
        ASSERT_NE (target, nullptr);
        vx::test::MouseGesture (*target, shell(), o.besideIt).press();

        expectClosed (o, "after a click beside it");
    }
}
