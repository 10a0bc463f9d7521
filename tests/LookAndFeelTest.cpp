/*
 * Tests for the plug-in's look and feel, rectangle-splitting helpers, custom widgets and embedded
 * images. Most checks render a component to an image with draw and sample single pixels against
 * palette colours or the accent that Accented sets on a VX3DigitalLookAndFeel. Tests that attach a
 * look detach it with setLookAndFeel(nullptr) before the component and look go out of scope. The
 * mouse tests build MouseEvents by hand and call the handlers directly, with no window on screen.
 * The dialog test computes text contrast ratios from the look's colour ids.
 */
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXImages.h"
#include "ui/look/VXPalette.h"
#include "ui/look/VXRectangles.h"
#include "ui/NotificationToast.h"
#include "ui/widgets/ModalBackground.h"
#include "ui/widgets/MomentaryButton.h"
#include "ui/widgets/PlaybackModeDisplay.h"
#include "ui/widgets/PresetDropdown.h"
#include "ui/widgets/SectionHeader.h"
#include "ui/widgets/TextButtonDifferent.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Snapshot of the whole component, its children included, at scale 1, so image pixels map
// one-to-one to component coordinates.
juce::Image draw (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// Counts exact ARGB matches only; anti-aliased edge pixels in blended shades do not count.
int countPixels (const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;
    return n;
}

// accent is declared before look, so it is initialised first; the constructor then hands it to the
// look.
struct Accented
{
    Accented() { look.setAccent (accent); }

    const juce::Colour accent { 0xff00a1ff };
    VX3DigitalLookAndFeel look;
};
} // namespace

//==============================================================================
struct SplitCase
{
    const char* what;
    vx::Rectangles actual;
    vx::Rectangles expected;
};

TEST (Rectangles, SplitsAsTheLayoutsNeedThem)
{
    // Rows of 770 from y 30: 193, 309 and 270 high at 30, 222 and 530, so each row starts one
    // pixel before the last one ends (223, 531) and the third ends at 800. 300 / 3 gives 99-wide
    // columns, leaving x 297 to 299 empty. Grid rows of 154 are 31, 32, 32, 32 and 31 high,
    // starting at 0, 30, 61, 92 and 123 and overlapping by one. Zero parts give an empty list.
    const SplitCase cases[] = {
        { "rows 25/40/35 of the window below the top bar", vx::splitRowsByPercent ({ 0, 30, 800, 770 }, { 25, 40, 35 }),
          { Rect (0, 30, 800, 193), Rect (0, 222, 800, 309), Rect (0, 530, 800, 270) } },
        { "columns by percent", vx::splitColumnsByPercent ({ 10, 5, 200, 20 }, { 50, 25, 25 }),
          { Rect (10, 5, 100, 20), Rect (110, 5, 50, 20), Rect (160, 5, 50, 20) } },
        { "three even columns leave the last 1 % empty", vx::splitColumnsEvenly ({ 0, 0, 300, 10 }, 3),
          { Rect (0, 0, 99, 10), Rect (99, 0, 99, 10), Rect (198, 0, 99, 10) } },
        { "even rows", vx::splitRowsEvenly ({ 0, 0, 10, 100 }, 4),
          { Rect (0, 0, 10, 25), Rect (0, 25, 10, 25), Rect (0, 50, 10, 25), Rect (0, 75, 10, 25) } },
        { "5 x 2 grid: rows overlap by one pixel", vx::splitGrid ({ 0, 0, 156, 154 }, 5, 2),
          { Rect (0, 0, 78, 31), Rect (78, 0, 78, 31), Rect (0, 30, 78, 32), Rect (78, 30, 78, 32),
            Rect (0, 61, 78, 32), Rect (78, 61, 78, 32), Rect (0, 92, 78, 32), Rect (78, 92, 78, 32),
            Rect (0, 123, 78, 31), Rect (78, 123, 78, 31) } },
        { "no parts", vx::splitColumnsEvenly ({ 0, 0, 100, 10 }, 0), {} },
    };

    for (const auto& c : cases)
    {
        // Lengths are checked on their own, and the loop stops at the shorter list, so a length
        // mismatch is reported without indexing past either end.
        EXPECT_EQ (c.actual.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < std::min (c.actual.size(), c.expected.size()); ++i)
            EXPECT_EQ (c.actual[i], c.expected[i]) << c.what << ", part " << i << ": " << c.actual[i].toString();
    }
}

//==============================================================================
TEST (LookAndFeel, AToggledButtonIsFilledAndAnUntoggledOneFramed)
{
    Accented a;
    juce::TextButton button;
    button.setLookAndFeel (&a.look);
    button.setBounds (0, 0, 60, 30);

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = draw (button);
    // The accent at (0, 0) and (59, 29) means the fill reaches the corners.
    for (auto [x, y] : { std::pair { 0, 0 }, { 30, 15 }, { 5, 5 }, { 59, 29 } })
        EXPECT_EQ (on.getPixelAt (x, y), a.accent) << x << ", " << y;

    button.setToggleState (false, juce::dontSendNotification);
    const auto off = draw (button);
    // Accent at x 0 and 1 but background at x 2: the frame is two pixels wide on the left.
    for (auto [x, y] : { std::pair { 0, 15 }, { 1, 15 }, { 58, 15 }, { 30, 0 }, { 30, 29 } })
        EXPECT_EQ (off.getPixelAt (x, y), a.accent) << "frame at " << x << ", " << y;
    for (auto [x, y] : { std::pair { 2, 15 }, { 57, 3 }, { 5, 27 } })
        EXPECT_EQ (off.getPixelAt (x, y), vx::palette::background) << "inside at " << x << ", " << y;

    button.setEnabled (false);
    // Disabling changes the frame colour from the accent to raised.
    EXPECT_EQ (draw (button).getPixelAt (0, 15), vx::palette::raised) << "a disabled button is framed in raised";
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ADisabledKnobShowsNoAccent)
{
    Accented a;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&a.look);
    knob.setBounds (0, 0, 60, 60);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.7);

    const auto enabled = draw (knob);
    // More than 20 pixels each: the value arc in the accent and the track in raised.
    EXPECT_GT (countPixels (enabled, a.accent), 20);
    EXPECT_GT (countPixels (enabled, vx::palette::raised), 20);

    knob.setEnabled (false);
    const auto disabled = draw (knob);
    EXPECT_EQ (countPixels (disabled, a.accent), 0);
    EXPECT_GT (countPixels (disabled, vx::palette::raised), countPixels (enabled, vx::palette::raised))
        << "track and value are both drawn in raised";
    knob.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ProbabilitySlidersAreBarsWithoutAThumb)
{
    Accented a;
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setLookAndFeel (&a.look);
    vertical.setBounds (0, 0, 20, 100);
    vertical.setRange (0.0, 127.0);
    // A quarter of 127 fills the bottom quarter of 100 px, about y 75 to 99; rows 76 and 74 are
    // sampled to stay clear of the rounded edge.
    vertical.setValue (127.0 * 0.25);

    const auto image = draw (vertical);
    EXPECT_EQ (image.getPixelAt (10, 99), a.accent);
    EXPECT_EQ (image.getPixelAt (10, 76), a.accent);
    EXPECT_EQ (image.getPixelAt (10, 74), vx::palette::raised);
    EXPECT_EQ (image.getPixelAt (10, 0), vx::palette::raised);

    // The track runs the whole length: no thumb radius is taken off either end.
    EXPECT_EQ (a.look.getSliderLayout (vertical).sliderBounds, Rect (0, 0, 20, 100));
    vertical.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, EveryTextUsesTheEmbeddedTypeface)
{
    VX3DigitalLookAndFeel look;
    // SharedResourcePointer shares a single vx::Fonts among all live pointers, so this is the same
    // instance the look holds.
    juce::SharedResourcePointer<vx::Fonts> fonts;

    // Fonts with other names, sizes and styles all resolve to the one typeface from
    // fonts->forText().
    for (const auto& font : { juce::Font ("Arial", 12.0f, juce::Font::bold), juce::Font (30.0f), juce::Font ("Futura PT", 14.0f, juce::Font::plain) })
        EXPECT_EQ (look.getTypefaceForFont (font).get(), fonts->forText().get());

    EXPECT_EQ (fonts->medium->getStyle(), "Medium");
    EXPECT_EQ (fonts->light->getStyle(), "Light");
    EXPECT_EQ (fonts->light->getName(), fonts->medium->getName()) << "one family in two weights";
}

TEST (LookAndFeel, ColourIdsKeepTheAccentOfConstruction)
{
    Accented a;
    // Colour ids come from the look itself, not from a component.
    EXPECT_EQ (a.look.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (a.look.findColour (juce::PopupMenu::backgroundColourId), vx::palette::background);
    EXPECT_EQ (a.look.getColours().accent, a.accent);
}

//==============================================================================
TEST (Widgets, PlayIndicatorLightsTriangleOrSquare)
{
    PlaybackModeDisplay indicator;
    indicator.setBounds (0, 0, 35, 22);

    // Triangle around (4, 11), square from x 16.
    auto image = draw (indicator);
    // Idle: the triangle shows indicatorIdle and the square the text colour; playing swaps them to
    // indicatorPlaying and indicatorIdle.
    EXPECT_EQ (image.getPixelAt (3, 11), vx::palette::indicatorIdle);
    EXPECT_EQ (image.getPixelAt (22, 11), vx::palette::text);

    indicator.setPlaying (true);
    image = draw (indicator);
    EXPECT_EQ (image.getPixelAt (3, 11), vx::palette::indicatorPlaying);
    EXPECT_EQ (image.getPixelAt (22, 11), vx::palette::indicatorIdle);
}

TEST (Widgets, SectionHeaderHasAccentLinesTopAndBottom)
{
    Accented a;
    SectionHeader header ("Sequence");
    header.setLookAndFeel (&a.look);
    header.setBounds (0, 0, 300, 40);

    const auto image = draw (header);
    // Rows 0, 1, 38 and 39 in the accent: lines two pixels thick at top and bottom, with
    // background between.
    for (int y : { 0, 1, 38, 39 })
        EXPECT_EQ (image.getPixelAt (250, y), a.accent) << y;
    EXPECT_EQ (image.getPixelAt (250, 20), vx::palette::background);
    // Clipping to the left part between the lines keeps the accent lines out of the count.
    EXPECT_GT (countPixels (image.getClippedImage ({ 0, 2, 200, 36 }), vx::palette::text), 50) << "the title is drawn";
    header.setLookAndFeel (nullptr);
}

TEST (Widgets, PresetDropdownArrowPointsUpWhileOpen)
{
    PresetDropdown dropdown;
    dropdown.setBounds (0, 0, 200, 22);

    // The arrow spans y 11 to 7 (open) or 11 to 14 (closed) around x 185.
    auto closed = draw (dropdown);
    EXPECT_EQ (closed.getPixelAt (185, 13), vx::palette::text);
    EXPECT_NE (closed.getPixelAt (185, 8), vx::palette::text);

    // The toggle state stands for the open menu.
    dropdown.setToggleState (true, juce::dontSendNotification);
    auto open = draw (dropdown);
    EXPECT_EQ (open.getPixelAt (185, 9), vx::palette::text);
    EXPECT_NE (open.getPixelAt (185, 13), vx::palette::text);
}

TEST (Widgets, TextButtonDifferentShowsItsStateOnlyInItsText)
{
    Accented a;
    TextButtonDifferent button ("Locked", "Unlocked");
    button.setLookAndFeel (&a.look);
    button.setBounds (0, 0, 80, 30);
    button.setClickingTogglesState (true);

    const auto off = draw (button);
    // Off shows the second constructor text, on shows the first.
    EXPECT_EQ (button.getButtonText(), "Unlocked");

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = draw (button);
    EXPECT_EQ (button.getButtonText(), "Locked");
    EXPECT_EQ (on.getPixelAt (0, 15), a.accent) << "framed";
    EXPECT_EQ (on.getPixelAt (4, 4), vx::palette::background) << "never filled, even when on";
    EXPECT_EQ (off.getPixelAt (4, 4), vx::palette::background);
    button.setLookAndFeel (nullptr);
}

TEST (Widgets, MomentaryButtonClicksOnPressAndOnRelease)
{
    MomentaryButton button ("Generate");
    button.setBounds (0, 0, 80, 30);
    std::vector<bool> states;
    // Records the toggle state at each click: expected true on press, false on release.
    button.onClick = [&] { states.push_back (button.getToggleState()); };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Main mouse source at (10, 10), pressure 1, zero orientation, rotation and tilt, the button
    // as both event component and originator, one click, not dragged.
    const auto event = [&] (juce::ModifierKeys mods)
    {
        const juce::Point<float> p (10.0f, 10.0f);
        return juce::MouseEvent (source, p, mods, 1.0f, 0, 0, 0, 0, &button, &button, juce::Time::getCurrentTime(), p,
                                 juce::Time::getCurrentTime(), 1, false);
    };

    button.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (button.getToggleState());
    button.mouseUp (event ({}));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (states, (std::vector<bool> { true, false }));
}

// The framework's own dialogs (the app's audio settings, the file chooser, alert windows) drawn
// with this look: every text reads against what it is drawn on (WCAG's 4.5 : 1 for body text).
TEST (LookAndFeel, TheFrameworksDialogsAreReadable)
{
    // WCAG relative luminance: each channel is linearised, then weighted; channel 255 gives 1.0
    // and 0 gives 0.
    const auto luminance = [] (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            const auto x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const auto contrast = [&] (juce::Colour a, juce::Colour b)
    {
        const auto la = luminance (a), lb = luminance (b);
        // Lighter over darker, so argument order does not matter: white on black gives 1.05 / 0.05
        // = 21, and equal colours give 1.
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    };

    VX3DigitalLookAndFeel look;
    const auto id = [&look] (int colourId) { return look.findColour (colourId); };
    const auto filled = look.getColours().background;  // what combo boxes and text fields are filled with

    const std::tuple<const char*, juce::Colour, juce::Colour> rows[] = {
        { "channel and file lists", id (juce::ListBox::textColourId), id (juce::ListBox::backgroundColourId) },
        { "dialog captions", id (juce::Label::textColourId), id (juce::ResizableWindow::backgroundColourId) },
        { "window titles", id (juce::DocumentWindow::textColourId), id (juce::ResizableWindow::backgroundColourId) },
        { "the chooser's path", id (juce::FileBrowserComponent::currentPathBoxTextColourId), filled },
        { "the chooser's file name", id (juce::FileBrowserComponent::filenameBoxTextColourId), filled },
        { "files", id (juce::DirectoryContentsDisplayComponent::textColourId), id (juce::ListBox::backgroundColourId) },
        { "the file picked", id (juce::DirectoryContentsDisplayComponent::highlightedTextColourId),
          id (juce::DirectoryContentsDisplayComponent::highlightColourId) },
        { "the chooser's title", id (juce::FileChooserDialogBox::titleTextColourId), id (juce::AlertWindow::backgroundColourId) },
        { "alert texts", id (juce::AlertWindow::textColourId), id (juce::AlertWindow::backgroundColourId) },
        { "combo box texts", id (juce::ComboBox::textColourId), filled },
        { "text fields", id (juce::TextEditor::textColourId), filled },
    };

    // Each row pairs a text colour id with the colour it is drawn on; the row name goes to the
    // message on failure.
    for (auto [what, text, background] : rows)
        EXPECT_GE (contrast (text, background), 4.5) << what << ": " << text.toDisplayString (true) << " on " << background.toDisplayString (true);

    // The ticked box of an open output channel shows filled, unlike an unticked one.
    juce::Component list;
    list.setBounds (0, 0, 40, 20);
    for (auto ticked : { true, false })
    {
        // A fresh, cleared image per pass, so the ticked drawing cannot show up in the unticked
        // check.
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        // A 15 by 15 box at (5, 2.5), enabled, not hovered or pressed; (12, 10) lies inside it.
        look.drawTickBox (g, list, 5.0f, 2.5f, 15.0f, 15.0f, ticked, true, true, false);
        EXPECT_EQ (image.getPixelAt (12, 10) == look.getColours().accent, ticked) << (ticked ? "ticked" : "unticked");
    }
}

// The framework delivers mouse presses to disabled components: each custom handler ignores them.
TEST (Widgets, ADisabledWidgetIgnoresPresses)
{
    struct Row
    {
        const char* name;
        // make builds a widget whose action bumps the counter passed in.
        std::function<std::unique_ptr<juce::Component> (int& acted)> make;
    };

    const Row rows[] = {
        { "MomentaryButton", [] (int& acted)
          {
              auto b = std::make_unique<MomentaryButton> ("Generate");
              b->onClick = [&acted] { ++acted; };
              return std::unique_ptr<juce::Component> (std::move (b));
          } },
        { "ModalBackground", [] (int& acted)
          {
              auto shade = std::make_unique<ModalBackground>();
              shade->onClick = [&acted] { ++acted; };
              return std::unique_ptr<juce::Component> (std::move (shade));
          } },
        { "Toast's DISMISS", [] (int& acted)
          {
              struct Counting : Toast, juce::ChangeListener
              {
                  // The toast listens to its own change messages; the destructor removes the
                  // listener while the object is still whole.
                  Counting (int& a) : Toast ("message", Toast::error), acted (a) { addChangeListener (this); }
                  ~Counting() override { removeChangeListener (this); }
                  void changeListenerCallback (juce::ChangeBroadcaster*) override { ++acted; }
                  int& acted;
              };
              return std::unique_ptr<juce::Component> (std::make_unique<Counting> (acted));
          } },
    };

    auto source = juce::Desktop::getInstance().getMainMouseSource();

    for (const auto& row : rows)
    {
        // Enabled first as a control, so a widget that never acts fails rather than passing the
        // disabled check.
        for (auto enabled : { true, false })
        {
            int acted = 0;
            auto widget = row.make (acted);
            widget->setBounds (0, 0, 80, 30);
            widget->setEnabled (enabled);

            // Inside DISMISS, the toast's right-hand end.
            const juce::Point<float> p (75.0f, 10.0f);
            const auto event = [&] (juce::ModifierKeys mods)
            {
                return juce::MouseEvent (source, p, mods, 1.0f, 0, 0, 0, 0, widget.get(), widget.get(), juce::Time::getCurrentTime(),
                                         p, juce::Time::getCurrentTime(), 1, false);
            };

            widget->mouseDown (event (juce::ModifierKeys::leftButtonModifier));
            widget->mouseUp (event ({}));
            // Change messages are delivered asynchronously; dispatching them here updates the
            // counter before the check.
            if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (widget.get()))
                broadcaster->dispatchPendingMessages();

            if (enabled)
                EXPECT_GT (acted, 0) << row.name << " acts when enabled";
            else
                EXPECT_EQ (acted, 0) << row.name << " acted while disabled";
        }
    }
}

//==============================================================================
TEST (Images, EveryImageIsDrawnAtItsSize)
{
    const std::tuple<const char*, int, int> sizes[] = {
        { "arrow-circle-right.png", 32, 32 }, { "arrow-circle-down.png", 32, 32 }, { "cog.png", 128, 128 },
        { "window-restore.png", 32, 32 },     { "spriteSmall.png", 352, 33 },      { "RestSmall.png", 22, 33 },
        { "StaccatoSmall.png", 22, 33 },      { "TenutoSmall.png", 22, 33 },       { "SynthIcon.png", 128, 128 },
    };

    // The counts must match, so no image is left out of the table.
    EXPECT_EQ (vx::Images::names().size(), (int) std::size (sizes));

    for (auto [name, w, h] : sizes)
    {
        const auto image = vx::Images::get (name);
        EXPECT_TRUE (image.isValid()) << name;
        if (! image.isValid())
            continue;

        EXPECT_EQ (image.getWidth(), w) << name;
        EXPECT_EQ (image.getHeight(), h) << name;
        // More than 10 white pixels: drawn in white.
        EXPECT_GT (countPixels (image, juce::Colours::white), 10) << name << " is drawn in white";
        // A transparent top-left pixel: transparent background.
        EXPECT_TRUE (image.getPixelAt (0, 0).isTransparent()) << name << " has a transparent background";
    }

    // The 16 note values are 16 different pictures.
    const auto sprite = vx::Images::get ("spriteSmall.png");
    // The 352-wide sprite holds 16 frames of 22 px; each frame is compared with the one before it.
    for (int i = 1; i < 16; ++i)
    {
        const auto a = sprite.getClippedImage ({ 22 * (i - 1), 0, 22, 33 }), b = sprite.getClippedImage ({ 22 * i, 0, 22, 33 });
        bool differ = false;
        for (int y = 0; y < 33 && ! differ; ++y)
            for (int x = 0; x < 22 && ! differ; ++x)
                differ = a.getPixelAt (x, y) != b.getPixelAt (x, y);
        EXPECT_TRUE (differ) << "symbols " << i - 1 << " and " << i;
    }

    // A name outside the list gives an invalid image.
    EXPECT_FALSE (vx::Images::get ("Background.png").isValid());
}
