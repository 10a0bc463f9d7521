/*
 * A dark look built on four colours (accent, raised, sunken, background) that the constructor
 * spreads over the framework's colour ids, including those of the framework's own dialogs.
 * Buttons, tick boxes, combo boxes, sliders and tooltips are drawn by hand from those colours, and
 * every font is mapped to one typeface. coloursOf gives any component the palette of the look it
 * uses, or the default palette, so components can paint in step with it.
 */
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

namespace
{
constexpr float tooltipFontHeight = 15.0f;
constexpr float tooltipMaxWidth = 400.0f;

// Used both to size a tooltip and to draw it, so the box always fits the lines drawn in it; line
// lengths are balanced within 400 px and centred.
juce::TextLayout layoutTooltip (const juce::String& text)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (tooltipFontHeight), vx::palette::text);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth);
    return layout;
}

// The hover colour of buttons: the same hue, saturation and alpha, half as bright again.
juce::Colour hovered (juce::Colour c)
{
    // Brightness 0.5 becomes 0.75; 0.8 would be 1.2 and is capped at 1.0.
    return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), juce::jmin (1.0f, c.getBrightness() * 1.5f), c.getFloatAlpha());
}
} // namespace

VX3DigitalLookAndFeel::VX3DigitalLookAndFeel()
    : colours { vx::palette::defaultAccent, vx::palette::raised, vx::palette::sunken, vx::palette::background }
{
    const auto white = vx::palette::text;

    setColour (juce::ComboBox::textColourId, white);
    setColour (juce::TextButton::textColourOnId, white);
    setColour (juce::TextButton::textColourOffId, white);
    setColour (juce::ToggleButton::textColourId, white);
    setColour (juce::Label::textColourId, colours.accent);
    setColour (juce::PopupMenu::backgroundColourId, colours.background);
    setColour (juce::PopupMenu::textColourId, white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, colours.raised);
    setColour (juce::ScrollBar::backgroundColourId, colours.sunken);
    setColour (juce::ScrollBar::trackColourId, colours.sunken);
    setColour (juce::ScrollBar::thumbColourId, colours.raised);
    setColour (juce::ListBox::backgroundColourId, colours.sunken);
    setColour (juce::TextEditor::backgroundColourId, colours.background);

    // Text, both outlines, selection and caret are all drawn in the accent colour.
    for (int id : { (int) juce::TextEditor::textColourId, (int) juce::TextEditor::outlineColourId, (int) juce::TextEditor::focusedOutlineColourId,
                    (int) juce::TextEditor::highlightColourId, (int) juce::CaretComponent::caretColourId })
        setColour (id, colours.accent);

    // Selected text is drawn in the background colour so it reads against the accent selection.
    setColour (juce::TextEditor::highlightedTextColourId, colours.background);

    setDialogColours();
    // Clears typefaces already cached so that fonts made from now on are looked up through
    // getTypefaceForFont.
    juce::Typeface::clearTypefaceCache();
}

void VX3DigitalLookAndFeel::setDialogColours()
{
    // The framework's own windows drawn with this look (the app's audio settings, the file chooser,
    // alert windows): light text on the dark palette, where the framework's defaults would put
    // black text on the dark fills of this look.
    const auto white = vx::palette::text;

    for (auto [id, colour] : std::initializer_list<std::pair<int, juce::Colour>> {
             { juce::ResizableWindow::backgroundColourId, colours.background },
             { juce::DocumentWindow::textColourId, white },
             { juce::AlertWindow::backgroundColourId, colours.background },
             { juce::AlertWindow::textColourId, white },
             { juce::AlertWindow::outlineColourId, colours.raised },
             { juce::ListBox::textColourId, white },
             { juce::ListBox::outlineColourId, colours.raised },
             { juce::ComboBox::backgroundColourId, colours.background },
             { juce::ComboBox::arrowColourId, white },
             { juce::ComboBox::outlineColourId, colours.raised },
             { juce::GroupComponent::textColourId, white },
             { juce::GroupComponent::outlineColourId, colours.raised },
             { juce::FileChooserDialogBox::titleTextColourId, white },
             { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, colours.background },
             { juce::FileBrowserComponent::currentPathBoxTextColourId, white },
             { juce::FileBrowserComponent::currentPathBoxArrowColourId, white },
             { juce::FileBrowserComponent::filenameBoxBackgroundColourId, colours.background },
             { juce::FileBrowserComponent::filenameBoxTextColourId, white },
             { juce::DirectoryContentsDisplayComponent::textColourId, white },
             { juce::DirectoryContentsDisplayComponent::highlightColourId, colours.raised },
             { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, white },
             { juce::TreeView::backgroundColourId, colours.sunken },
             { juce::TreeView::linesColourId, white } })
        setColour (id, colour);
}

juce::Button* VX3DigitalLookAndFeel::createFileBrowserGoUpButton()
{
    // The framework's arrow is black at 40 %, unseen on the dark dialog. The caller owns the button.
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrow;
    // An upward arrow from (50, 100) to (50, 0): shaft 40 wide, head 100 wide and 50 long.
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath image;
    image.setFill (vx::palette::text);
    image.setPath (arrow);

    button->setImages (&image);
    return button;
}

VX3DigitalLookAndFeel::Colours VX3DigitalLookAndFeel::coloursOf (juce::Component& component)
{
    // Falls back to the default palette when the component uses another look, so callers always
    // get four colours.
    if (auto* own = dynamic_cast<VX3DigitalLookAndFeel*> (&component.getLookAndFeel()))
        return own->getColours();

    return { vx::palette::defaultAccent, vx::palette::raised, vx::palette::sunken, vx::palette::background };
}

void VX3DigitalLookAndFeel::fillFrame (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, int t)
{
    // An empty rectangle means the area being painted, as given by the clip bounds.
    if (r.getWidth() < 1 || r.getHeight() < 1)
        r = g.getClipBounds();

    g.setColour (colour);
    // Four bars of thickness t inside r; for a 100 by 30 rectangle and t 2 the top and bottom bars
    // are 100 by 2 and the sides 2 by 30, overlapping at the corners.
    g.fillRect (r.getX(), r.getY(), r.getWidth(), t);
    g.fillRect (r.getX(), r.getY(), t, r.getHeight());
    g.fillRect (r.getX(), r.getBottom() - t, r.getWidth(), t);
    g.fillRect (r.getRight() - t, r.getY(), t, r.getHeight());
}

juce::Typeface::Ptr VX3DigitalLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    // The font asked for is ignored: every font gets the same typeface.
    return fonts->forText();
}

void VX3DigitalLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool shouldDrawButtonAsHighlighted, bool)
{
    // The colour passed in is ignored: accent when enabled, raised when disabled, then brightened
    // on hover.
    auto c = button.isEnabled() ? colours.accent : colours.raised;

    if (shouldDrawButtonAsHighlighted)
        c = hovered (c);

    g.fillAll (colours.background);

    const auto area = button.getLocalBounds();

    // On is a filled block, off a 2-px frame on the background.
    if (button.getToggleState())
    {
        g.setColour (c);
        g.fillRect (area);
    }
    else
    {
        fillFrame (g, area, c, 2);
    }
}

juce::Font VX3DigitalLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // 0.6 of the button's height, at most 20: a 30-px button gets 18, a 40-px one 20.
    return juce::Font (juce::jmin (20.0f, 0.6f * (float) buttonHeight));
}

void VX3DigitalLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto height = (float) button.getHeight();
    // For a 10-px button: font 7.5, tick area 8.25, placed at x 4 and y 0.875, with the text
    // starting 13 px in.
    const auto fontSize = juce::jmin (15.0f, 0.75f * height);
    const auto tickSize = 1.1f * fontSize;

    drawTickBox (g, button, 4.0f, (height - tickSize) * 0.5f, tickSize, tickSize, button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // A disabled button's text is drawn at half its alpha.
    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (fontSize);
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickSize) + 5).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void VX3DigitalLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float, float h,
                                         bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Paints the whole button's background before the box; drawToggleButton draws the text
    // afterwards.
    g.fillAll (colours.background);
    g.setColour (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown ? colours.accent.brighter (0.4f) : colours.accent);

    // The box is 0.7 of the tick area, centred vertically in it; the width argument is ignored, so
    // the box is square.
    const auto side = 0.7f * h;
    const juce::Rectangle<float> box (x, y + (h - side) * 0.5f, side, side);

    if (ticked)
        g.fillRect (box);
    else
        g.drawRect (box, 1.0f);
}

void VX3DigitalLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor&)
{
    g.fillAll (colours.background);
}

void VX3DigitalLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                          int buttonW, int buttonH, juce::ComboBox&)
{
    g.fillAll (colours.background);
    g.setColour (colours.accent);
    // A 2-px accent frame around the whole box; the arrow below is filled in the same colour.
    g.drawRect (juce::Rectangle<int> (width, height).toFloat(), 2.0f);

    const auto ax = (float) buttonX, ay = (float) buttonY, aw = (float) buttonW, ah = (float) buttonH;
    juce::Path arrow;
    // A downward triangle: the point at the middle of the arrow area and 65 % down, the base at 45
    // % from 30 % to 70 % across.
    arrow.addTriangle (ax + 0.5f * aw, ay + 0.65f * ah, ax + 0.7f * aw, ay + 0.45f * ah, ax + 0.3f * aw, ay + 0.45f * ah);
    g.fillPath (arrow);
}

void VX3DigitalLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    // The passed-in position and size are ignored; the bar is worked out from the slider's value
    // and its whole size.
    const auto proportion = slider.valueToProportionOfLength (slider.getValue());

    g.fillAll (colours.raised);
    g.setColour (colours.accent);

    if (style == juce::Slider::LinearVertical)
    {
        // Grows from the bottom: with height 100 and proportion 0.25 the bar is 25 high from y 75.
        const auto t = (int) ((double) h * proportion);
        g.fillRect (0, h - t, w, t);
    }
    else
    {
        g.fillRect (0, 0, (int) ((double) w * proportion), h);
    }
}

void VX3DigitalLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                              float startAngle, float endAngle, juce::Slider& slider)
{
    // Half the smaller side less 2: a 60 by 40 area gives 18; at 0 or below both paths stay empty
    // and nothing is drawn but the background.
    const auto radius = (float) (juce::jmin (width / 2, height / 2) - 2);
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;
    const auto angle = startAngle + position * (endAngle - startAngle);

    juce::Path track, value;

    if (radius > 0.0f)
    {
        track.addCentredArc (centreX, centreY, radius, radius, 0.0f, startAngle, endAngle, true);
        value.addCentredArc (centreX, centreY, radius, radius, 0.0f, startAngle, angle, true);
        // Closes the value arc to the centre, so the stroke shows a radius line at the current
        // angle.
        value.lineTo (centreX, centreY);
    }

    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.fillAll (colours.background);
    g.setColour (colours.raised);
    g.strokePath (track, stroke);

    // A disabled slider keeps the raised colour from the track, so its value arc draws in the
    // track's colour.
    if (slider.isEnabled())
        g.setColour (slider.isMouseOverOrDragging() ? colours.accent.brighter (0.4f) : colours.accent);

    g.strokePath (value, stroke);
}

juce::Slider::SliderLayout VX3DigitalLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // The framework's layout, except that a linear track is not shortened by a thumb radius: there
    // is no thumb, the bar runs the whole length.
    const auto position = slider.getTextBoxPosition();
    const bool sideBox = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    const auto bounds = slider.getLocalBounds();
    // A side box leaves at least 30 px for the track and a box above or below at least 15 px: a
    // 100-px-wide slider asking for a 90-px side box gets 70.
    const auto boxWidth = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), bounds.getWidth() - (sideBox ? 30 : 0)));
    const auto boxHeight = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), bounds.getHeight() - (sideBox ? 0 : 15)));

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = bounds;

    if (slider.isBar())
    {
        // A bar slider shows its text over the whole bar, and its track is inset by 1 px.
        if (position != juce::Slider::NoTextBox)
            layout.textBoxBounds = bounds;

        layout.sliderBounds.reduce (1, 1);
        return layout;
    }

    if (position == juce::Slider::NoTextBox)
        return layout;

    auto& box = layout.textBoxBounds;
    box.setSize (boxWidth, boxHeight);
    box.setX (position == juce::Slider::TextBoxLeft    ? 0
              : position == juce::Slider::TextBoxRight ? bounds.getWidth() - boxWidth
                                                       : (bounds.getWidth() - boxWidth) / 2);
    box.setY (position == juce::Slider::TextBoxAbove   ? 0
              : position == juce::Slider::TextBoxBelow ? bounds.getHeight() - boxHeight
                                                       : (bounds.getHeight() - boxHeight) / 2);

    switch (position)
    {
        case juce::Slider::TextBoxLeft:  layout.sliderBounds.removeFromLeft (boxWidth); break;
        case juce::Slider::TextBoxRight: layout.sliderBounds.removeFromRight (boxWidth); break;
        case juce::Slider::TextBoxAbove: layout.sliderBounds.removeFromTop (boxHeight); break;
        case juce::Slider::TextBoxBelow: layout.sliderBounds.removeFromBottom (boxHeight); break;
        case juce::Slider::NoTextBox:
        default: break;
    }

    return layout;
}

juce::Rectangle<int> VX3DigitalLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> mouse,
                                                              juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText);
    // 14 px of padding across and 6 down around the laid-out text.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // Opens away from the nearer edges: left of the mouse in the right half, above it in the lower
    // half, e.g. with an 800-wide parent, the mouse at x 600 and a 100-wide tip, x is 488; the
    // result is then moved inside the parent area.
    return juce::Rectangle<int> (mouse.x > parentArea.getCentreX() ? mouse.x - (w + 12) : mouse.x + 24,
                                 mouse.y > parentArea.getCentreY() ? mouse.y - (h + 6) : mouse.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void VX3DigitalLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> area (width, height);

    g.setColour (colours.background);
    g.fillRect (area);
    g.drawRect (area, 1);

    // The text fills the whole tooltip area, centred by the layout's justification.
    layoutTooltip (text).draw (g, area.toFloat());
}
