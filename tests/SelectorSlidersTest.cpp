/*
 * Checks the Length, Octave, Poly and Velocity selectors at 464 x 211: each column's parameter,
 * tooltip, caption and bounds, the two-way link between sliders and parameters, double-click reset
 * to the default, and dragging with and without shift. SelectorSlidersTest builds the selectors
 * over one processor's parameter state. Gestures listens to a parameter, so a test can count the
 * begin and end gestures that one mouse action produces.
 */
#include "TestSupport.h"
#include "host/VXMessagePump.h"
#include "host/VXMouse.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/selectors/SelectorSelector.h"

#include <gtest/gtest.h>

using Rect = juce::Rectangle<int>;

namespace
{
/** The selectors at the size the 800-pixel editor gives them (464 x 211). */
class SelectorSlidersTest : public ::testing::Test
{
protected:
    // At this size the inner area is 444 x 191, the control area 163 high from y 10 and the
    // caption strip 29 high from y 172; the bounds checked below rely on these.
    void SetUp() override
    {
        for (auto* selector : std::initializer_list<juce::Component*> { &length, &octave, &poly, &velocity })
            selector->setSize (464, 211);
    }

    juce::AudioProcessorValueTreeState& state() { return fixture.processor.getParameterState(); }
    // The raw value is in the parameter's own range, 0 to 127 here, not normalised.
    float valueOf (const juce::String& id) { return state().getRawParameterValue (id)->load(); }

    // Takes a value in the parameter's range and normalises it before setting. It then runs
    // pending messages, so anything that follows the parameter on the message thread has caught up
    // before the caller checks it.
    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = state().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        vx::test::runPendingMessages();
    }

    // Declared before the selectors, so the state they are built on exists during their
    // construction; members are constructed in declaration order.
    vx::test::ProcessorFixture fixture;
    LengthSelector length { state() };
    OctaveSelector octave { state() };
    PolySelector poly { state() };
    VelocitySelector velocity { state() };
};

/** Counts a parameter's gesture begins and ends. */
struct Gestures : juce::AudioProcessorParameter::Listener
{
    // Registers at once and deregisters in the destructor, so a Gestures must not outlive its
    // parameter.
    explicit Gestures (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~Gestures() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // Each start adds to begins and each finish adds to ends.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};
} // namespace

TEST_F (SelectorSlidersTest, LengthColumnsHoldTheirParametersTooltipsAndSymbols)
{
    const char* ids[] = { "l.dsq", "l.dsqd", "l.sq3", "l.sq", "l.sqd", "l.q3", "l.q", "l.qd", "l.c3", "l.c",
                          "l.cd", "l.m3", "l.m", "l.md", "l.b3", "l.b", "l.rest", "l.leg.low", "l.leg.high" };
    // 19 columns of 23 pixels take 437 of the 444 inner pixels.
    ASSERT_EQ (length.getColumnWidth(), 23);

    for (int i = 0; i < LengthSelector::numColumns; ++i)
    {
        auto& slider = length.getSlider (i);
        EXPECT_EQ (slider.getParameterId(), ids[i]) << i;
        EXPECT_EQ (slider.getTooltip(), LengthSelector::columns()[(size_t) i].tooltip) << ids[i];
        // Each slider is its column less 2 pixels on each side; column 3, for example, spans x 81
        // to 100.
        EXPECT_EQ (slider.getBounds(), Rect (10 + 23 * i + 2, 10, 19, 163)) << ids[i];
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical) << ids[i];
        // The last two columns, l.leg.low and l.leg.high, have no text box.
        EXPECT_EQ (slider.getTextBoxPosition(), i >= 17 ? juce::Slider::NoTextBox : juce::Slider::TextBoxLeft) << ids[i];
        // The symbol box is 23 x 34 from y 172, one pixel larger each way than the 22 x 33 image.
        EXPECT_EQ (length.imageBoundsOf (i), Rect (10 + 23 * i, 172, 23, 34)) << ids[i];
        const auto image = LengthSelector::imageOf (i);
        EXPECT_EQ (image.getWidth(), 22) << ids[i];
        EXPECT_EQ (image.getHeight(), 33) << ids[i];
    }

    // Spot checks of the texts: the spellings are the product's.
    EXPECT_EQ (length.getSlider (0).getTooltip(), "Set the probability of a demisemiquaver (32nd note)");
    EXPECT_TRUE (length.getSlider (16).getTooltip().startsWith ("Set the probability of a rest. The length"));
    EXPECT_TRUE (length.getSlider (18).getTooltip().startsWith ("Set the probability of a tenuto note."));
}

TEST_F (SelectorSlidersTest, OctaveAndPolyColumnsHoldTheirParametersCaptionsAndTooltips)
{
    ASSERT_EQ (octave.getColumnWidth(), 38);
    ASSERT_EQ (octave.getNumColumns(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (octave.getSlider (i).getParameterId(), "o." + juce::String (i));
        // Captions run from -2 at index 0 to 7 at index 9, matching the octave number in the
        // tooltip.
        EXPECT_EQ (octave.getCaption (i).getText(), juce::String (i - 2));
        EXPECT_EQ (octave.getSlider (i).getTooltip(), "Set the probablity of notes being in octave " + juce::String (i - 2) + ".");
        // Octave sliders are inset 5 pixels on each side of their 38-pixel columns, leaving 28.
        EXPECT_EQ (octave.getSlider (i).getBounds(), Rect (10 + 38 * i + 5, 10, 28, 163)) << i;
        EXPECT_EQ (octave.getCaption (i).getBounds(), Rect (10 + 38 * i, 172, 38, 29)) << i;
    }
    EXPECT_EQ (octave.getSlider (0).getTooltip(), "Set the probablity of notes being in octave -2.");

    ASSERT_EQ (poly.getColumnWidth(), 27);
    ASSERT_EQ (poly.getNumColumns(), 16);
    // Poly parameters and captions count notes from 1, so n notes is column n - 1. Sliders are
    // their 27-pixel column less 10.
    for (int n = 1; n <= 16; ++n)
    {
        EXPECT_EQ (poly.getSlider (n - 1).getParameterId(), "p." + juce::String (n));
        EXPECT_EQ (poly.getCaption (n - 1).getText(), juce::String (n));
        EXPECT_EQ (poly.getSlider (n - 1).getTooltip(), "Set the probablity of " + juce::String (n) + " notes being played.");
        EXPECT_EQ (poly.getSlider (n - 1).getBounds(), Rect (10 + 27 * (n - 1) + 5, 10, 17, 163)) << n;
    }
}

TEST_F (SelectorSlidersTest, VelocityShowsTheCurveOverItsCaptions)
{
    // The curve wrapper fills the control area, and the two captions split the 444-wide caption
    // strip into 222-pixel halves.
    EXPECT_EQ (velocity.getWrapper().getBounds(), Rect (10, 10, 444, 163));
    EXPECT_EQ (velocity.getWrapper().getPrefix(), "v");
    EXPECT_EQ (velocity.getLowCaption().getText(), "0");
    EXPECT_EQ (velocity.getLowCaption().getBounds(), Rect (10, 172, 222, 29));
    EXPECT_EQ (velocity.getHighCaption().getText(), "127");
    EXPECT_EQ (velocity.getHighCaption().getBounds(), Rect (232, 172, 222, 29));
    EXPECT_TRUE (velocity.getHighCaption().getJustificationType().testFlags (juce::Justification::right));
}

TEST_F (SelectorSlidersTest, EverySliderAndItsParameterMoveTogether)
{
    // Velocity has no sliders here, only the curve, so it is left out.
    std::vector<ParameterSlider*> sliders;
    for (int i = 0; i < LengthSelector::numColumns; ++i)
        sliders.push_back (&length.getSlider (i));
    for (int i = 0; i < octave.getNumColumns(); ++i)
        sliders.push_back (&octave.getSlider (i));
    for (int i = 0; i < poly.getNumColumns(); ++i)
        sliders.push_back (&poly.getSlider (i));

    for (auto* slider : sliders)
    {
        const auto& id = slider->getParameterId();
        // 33 and 90 are in-range values that differ from each other, so a move in each direction
        // can be seen.
        setParameter (id, 33.0f);
        EXPECT_NEAR (slider->getValue(), 33.0, 1e-3) << id << ": the parameter moves the slider";
        // A synchronous notification, so the parameter changes without running messages.
        slider->setValue (90.0, juce::sendNotificationSync);
        EXPECT_NEAR (valueOf (id), 90.0f, 1e-3f) << id << ": the slider moves the parameter";
        EXPECT_DOUBLE_EQ (slider->getMaximum(), 127.0) << id;
    }
}

TEST_F (SelectorSlidersTest, DoubleClickReturnsEverySliderToItsDefault)
{
    struct Case
    {
        ParameterSlider* slider;
        float expectedDefault;
    };
    // Defaults differ per column, so the cases cover both ends of the range and a middle value,
    // l.leg.low at 100.
    const Case cases[] = {
        { &length.getSlider (6), 127.0f },   // l.q
        { &length.getSlider (0), 0.0f },     // l.dsq
        { &length.getSlider (17), 100.0f },  // l.leg.low
        { &octave.getSlider (4), 127.0f },   // o.4
        { &octave.getSlider (9), 0.0f },     // o.9
        { &poly.getSlider (0), 127.0f },     // p.1
        { &poly.getSlider (15), 0.0f },      // p.16
    };

    for (const auto& c : cases)
    {
        const auto& id = c.slider->getParameterId();
        auto* parameter = state().getParameter (id);
        // Checks the default itself first, so a wrong default fails here rather than in the reset
        // below.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), c.expectedDefault) << id;

        // Set to 64, away from every default here, so the reset is visible. Gestures is made
        // afterwards, so it counts only the double click.
        setParameter (id, 64.0f);
        Gestures gestures (*parameter);
        vx::test::MouseGesture (*c.slider, *c.slider, { 5, 40 }).doubleClick();
        EXPECT_FLOAT_EQ (valueOf (id), c.expectedDefault) << id;
        EXPECT_EQ (gestures.begins, 1) << id;
        EXPECT_EQ (gestures.ends, 1) << id;
    }
}

TEST_F (SelectorSlidersTest, ADragIsOneGestureAndShiftMakesItFine)
{
    // The editor's look: its sliders' tracks run the whole height.
    VX3DigitalLookAndFeel look;
    juce::Component window;
    window.setSize (800, 800);
    window.addAndMakeVisible (poly);
    window.setLookAndFeel (&look);

    auto& slider = poly.getSlider (0);  // 163 high
    const auto id = slider.getParameterId();
    auto* parameter = state().getParameter (id);

    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        float expectedValue;
    };
    // From the middle, 40 pixels up: the plain drag follows the mouse, the fine one moves a tenth
    // of a track per track of movement.
    const auto plain = juce::ModifierKeys::leftButtonModifier;
    const auto fine = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // Pressing at y 81 on the 163-high track maps to 127 x (1 - 81/163), about 63.9, so a plain
    // press jumps there.
    const auto centreValue = 127.0f * (1.0f - 81.0f / 163.0f);
    // The plain drag ends at y 41, giving 127 x (1 - 41/163), about 95.1. The shift drag starts
    // from the value, not the mouse, giving 64 + 12.7 x 40/163, about 67.1.
    const Case cases[] = {
        { "plain", plain, 127.0f * (1.0f - 41.0f / 163.0f) },
        { "shift", fine, 64.0f + 127.0f * 0.1f * 40.0f / 163.0f },
    };

    for (const auto& c : cases)
    {
        setParameter (id, 64.0f);
        Gestures gestures (*parameter);
        vx::test::MouseGesture drag (slider, slider, { 8, 81 }, c.mods);
        drag.press();
        if (c.mods.isShiftDown())
            EXPECT_NEAR (valueOf (id), 64.0f, 0.01f) << "a fine drag does not jump to the mouse";
        else
            EXPECT_NEAR (valueOf (id), centreValue, 1.0f) << c.name;

        // Nine positions 5 pixels apart from 81 to 41, the first at the press point, all within
        // one gesture.
        for (int y = 81; y >= 41; y -= 5)
            drag.dragTo ({ 8, y });
        drag.release();

        EXPECT_NEAR (valueOf (id), c.expectedValue, 1.0f) << c.name;
        EXPECT_EQ (gestures.begins, 1) << c.name;
        EXPECT_EQ (gestures.ends, 1) << c.name;
    }

    // poly belongs to the fixture and outlives window and look, so it is detached and the
    // look-and-feel cleared before they are destroyed.
    window.removeChildComponent (&poly);
    window.setLookAndFeel (nullptr);
}
