// The window fits the display it opens on: the chosen window size at the full height where it
// fits, else the small height, else a smaller size; the app's window is kept on the display.
#include "ScopedXErrorsIgnored.h"
#include "TestSupport.h"
#include "presets/VXSettingsStore.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/shell/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;
using vx::layout::WindowFit;

const Rect display1024x600 { 0, 0, 1024, 600 }, display1280x1024 { 0, 0, 1280, 1024 }, display1920x1080 { 0, 0, 1920, 1080 };

// The app's window as it was measured: its transport bar, a 26-pixel title bar and 1-pixel
// borders (1002 x 1073 at 125 % on 1280 x 1024).
const vx::layout::WindowSurroundings appAround { 36, { 27, 1, 1, 1 } };
const vx::layout::WindowSurroundings pluginAround { 0, vx::layout::hostWindowFrame };

std::unique_ptr<Vorlix3AudioProcessor> fitProcessor (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<Vorlix3AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

juce::String fitCase (const Rect& display, int percent)
{
    return juce::String (display.getWidth()) + "x" + juce::String (display.getHeight()) + " at " + juce::String (percent) + " %";
}
} // namespace

TEST (WindowFit, EverySizeOnTheThreeDisplaysAsNumbers)
{
    struct Row
    {
        Rect display;
        int percent;
        WindowFit app, plugin;
    };

    const Row rows[] = {
        // 1024 x 600: even 100 % at the small height is 614 high with the app's frame.
        { display1024x600, 75, { 75, 550 }, { 75, 550 } },
        { display1024x600, 100, { 75, 550 }, { 75, 550 } },
        { display1024x600, 125, { 75, 550 }, { 75, 550 } },
        { display1024x600, 150, { 75, 550 }, { 75, 550 } },
        { display1024x600, 200, { 75, 550 }, { 75, 550 } },
        // 1280 x 1024: 125 % is 1073 high in full; 200 % is too display1920x1080 at any height.
        { display1280x1024, 75, { 75, 800 }, { 75, 800 } },
        { display1280x1024, 100, { 100, 800 }, { 100, 800 } },
        { display1280x1024, 125, { 125, 550 }, { 125, 550 } },
        { display1280x1024, 150, { 150, 550 }, { 150, 550 } },
        { display1280x1024, 200, { 150, 550 }, { 150, 550 } },
        // 1920 x 1080: 125 % fits in full (1073, and 1064 in a host); 200 % display1024x600 is 1200 high.
        { display1920x1080, 75, { 75, 800 }, { 75, 800 } },
        { display1920x1080, 100, { 100, 800 }, { 100, 800 } },
        { display1920x1080, 125, { 125, 800 }, { 125, 800 } },
        { display1920x1080, 150, { 150, 550 }, { 150, 550 } },
        { display1920x1080, 200, { 150, 550 }, { 150, 550 } },
    };

    for (const auto& row : rows)
    {
        const auto what = fitCase (row.display, row.percent);
        const auto inApp = vx::layout::fitWindow (row.percent, false, row.display, appAround);
        const auto inHost = vx::layout::fitWindow (row.percent, false, row.display, pluginAround);
        EXPECT_TRUE (inApp == row.app) << what << ", app: " << inApp.percent << " % " << inApp.height;
        EXPECT_TRUE (inHost == row.plugin) << what << ", plug-in: " << inHost.percent << " % " << inHost.height;

        for (auto [fit, around] : { std::pair { inApp, appAround }, std::pair { inHost, pluginAround } })
        {
            const auto window = vx::layout::windowBounds (fit, around);
            EXPECT_TRUE (row.display.contains (window)) << what << ": " << window.toString();
        }
    }

    // The measured window: 1002 x 1073 at 125 % in full.
    EXPECT_EQ (vx::layout::windowBounds ({ 125, 800 }, appAround), Rect (0, 0, 1002, 1073));
    EXPECT_EQ (vx::layout::windowBounds ({ 100, 550 }, appAround), Rect (0, 0, 802, 614));

    // Forced display1024x600: never the full height, smaller sizes only when the display1024x600 one does not fit.
    EXPECT_TRUE (vx::layout::fitWindow (100, true, display1920x1080, appAround) == (WindowFit { 100, 550 }));
    EXPECT_TRUE (vx::layout::fitWindow (200, true, display1920x1080, appAround) == (WindowFit { 150, 550 }));

    // Nothing known of a display: the choice as it is.
    EXPECT_TRUE (vx::layout::fitWindow (200, false, std::nullopt, appAround) == (WindowFit { 200, 800 }));

    // A display too display1024x600 for anything: the smallest window.
    EXPECT_TRUE (vx::layout::fitWindow (150, false, Rect (0, 0, 640, 400), appAround) == (WindowFit { 75, 550 }));
}

TEST (WindowFit, AWindowIsMovedOnlyAsFarAsItTakesToLieOnTheDisplay)
{
    const std::tuple<Rect, Rect, Rect> rows[] = {
        { { 239, 0, 1202, 907 }, display1280x1024, { 78, 0, 1202, 907 } },        // grew to 150 % where it was centred at 100 %
        { { 100, 50, 802, 614 }, display1280x1024, { 100, 50, 802, 614 } },       // on it already
        { { -40, 900, 802, 614 }, display1280x1024, { 0, 410, 802, 614 } },
        { { 10, 10, 1300, 1100 }, display1280x1024, { 0, 0, 1300, 1100 } },       // larger than the display: its top left on it
        { { 3000, 100, 802, 614 }, Rect (1280, 0, 1920, 1080), { 2398, 100, 802, 614 } },  // a second display
    };

    for (auto [window, display, expected] : rows)
        EXPECT_EQ (vx::layout::keptOnDisplay (window, display), expected) << window.toString() << " on " << display.toString();
}

namespace
{
/** The app's window as the framework makes it: the editor as content, a title bar of its own. */
struct FitAppWindow : juce::DocumentWindow
{
    explicit FitAppWindow (juce::Component& editor) : juce::DocumentWindow ("Vorlix 3", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }

    ~FitAppWindow() override { clearContentComponent(); }
    void closeButtonPressed() override {}
};

class WindowFitTest : public ::testing::Test
{
protected:
    void SetUp() override { vx::SettingsStore::userFile().deleteFile(); }
    void TearDown() override { vx::SettingsStore::userFile().deleteFile(); }

    static void choose (Vorlix3AudioProcessorEditor& editor, int percent)
    {
        dynamic_cast<Vorlix3AudioProcessor*> (editor.getAudioProcessor())->getSettings().setAndSave (vx::SettingsStore::windowSizeKey, percent);
        editor.getShell().applySettings();
    }

    static void useDisplay (Vorlix3AudioProcessorEditor& editor, Rect display)
    {
        editor.getShell().displayArea = [display] { return std::optional (display); };
    }

    vx::test::ScopedXErrorsIgnored xErrors;
};
} // namespace

// The real window of the app, at every size on each display: on the display, at the size and
// height the decision gives for its own frame.
TEST_F (WindowFitTest, TheAppsWindowFitsEachDisplayAtEverySize)
{
    auto processor = fitProcessor (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor->createEditor()));
    FitAppWindow window (*editor);

    for (auto display : { display1024x600, display1280x1024, display1920x1080 })
    {
        for (auto percent : vx::SettingsStore::windowSizes)
        {
            const auto what = fitCase (display, percent);
            // Centred at the size it had, then grown or shrunk from its top left corner.
            window.setCentrePosition (display.getCentre());
            useDisplay (*editor, display);
            choose (*editor, percent);

            const auto frameTop = editor->getScreenY() - window.getScreenY();
            const auto side = editor->getScreenX() - window.getScreenX();
            const auto expected = vx::layout::fitWindow (percent, false, display, { 36, { frameTop, side, side, side } });

            EXPECT_FLOAT_EQ (editor->getWindowScale(), (float) expected.percent / 100.0f) << what;
            EXPECT_EQ (editor->getShell().getHeight(), expected.height) << what;
            EXPECT_EQ (editor->getBounds().withZeroOrigin(), vx::layout::editorBounds (expected, 36)) << what;
            EXPECT_TRUE (display.contains (window.getBounds())) << what << ": the window is " << window.getBounds().toString();
        }
    }

    // What a musician met: 125 % on 1280 x 1024 opened 1073 high; 150 % ran off to the right.
    useDisplay (*editor, display1280x1024);
    choose (*editor, 100);
    window.setTopLeftPosition (239, 0);
    choose (*editor, 150);
    EXPECT_LE (window.getRight(), 1280) << window.getBounds().toString();
    EXPECT_EQ (editor->getShell().getHeight(), 550);
    choose (*editor, 125);
    EXPECT_LE (window.getBottom(), 1024) << window.getBounds().toString();
    EXPECT_FLOAT_EQ (editor->getWindowScale(), 1.25f);

    window.clearContentComponent();
}

// A plug-in's editor in a host's window: sized for the display with room for the host's frame; the
// host places its window itself.
TEST_F (WindowFitTest, APluginsEditorFitsEachDisplayWithRoomForTheHostsFrame)
{
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2 })
    {
        auto processor = fitProcessor (wrapper);
        std::unique_ptr<Vorlix3AudioProcessorEditor> editor (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor->createEditor()));
        juce::Component hostWrapper;
        hostWrapper.addAndMakeVisible (*editor);

        for (auto display : { display1024x600, display1280x1024, display1920x1080 })
        {
            for (auto percent : vx::SettingsStore::windowSizes)
            {
                const auto what = fitCase (display, percent);
                useDisplay (*editor, display);
                choose (*editor, percent);

                const auto expected = vx::layout::fitWindow (percent, false, display, pluginAround);
                EXPECT_EQ (editor->getBounds().withZeroOrigin(), vx::layout::editorBounds (expected, 0)) << what;
                EXPECT_LE (editor->getHeight() + vx::layout::hostWindowFrame.getTop(), display.getHeight()) << what;
                EXPECT_LE (editor->getWidth(), display.getWidth()) << what;
            }
        }

        hostWrapper.removeChildComponent (editor.get());
    }
}
