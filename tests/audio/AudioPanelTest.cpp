// The audio panel: which parameter each control works on, the host gestures of its bars and toggles, the
// values under the bars, and that every text fits its place.
#include "AudioPanel.h"

#include "ParameterRecorder.h"
#include "TemporaryHome.h"
#include "UiTestSupport.h"

using namespace juce;
using namespace uitest;

namespace
{
class AudioPanelTest : public ::testing::Test
{
protected:
    tovra_test::TemporaryHome home;
    TovraAudioProcessor processor;
    AudioPanel panel { processor };
};
} // namespace

TEST_F (AudioPanelTest, ControlsSitWhereTheyShouldOnTheirParameters)
{
    // The panel has a fixed size of 400 by 280, and the other tests rely on it: the digit columns
    // below run down to y 280, and the layout bounds are checked against it.
    EXPECT_EQ (panel.getBounds(), Rectangle<int> (0, 0, 400, 280));

    // Each row pairs a bar with the parameter it must drive and the exact place it must have. The
    // bars are 48 wide and sit 64 apart, at x 216, 280 and 344.
    const struct { minimalSlider* bar; AudioParameterInt* parameter; Rectangle<int> bounds; } bars[] = {
        { panel.filterSlider.get(), processor.filterParam,    { 216, 104, 48, 144 } },
        { panel.gainSlider.get(),   processor.audioGainParam, { 280, 104, 48, 144 } },
        { panel.compSlider.get(),   processor.compParam,      { 344, 104, 48, 144 } },
    };
    for (const auto& b : bars)
    {
        // The parameter ID is streamed into each failure so that the message names the row that
        // broke, since the rows are otherwise alike.
        EXPECT_EQ (b.bar->parameter, b.parameter) << b.parameter->getParameterID();
        EXPECT_EQ (b.bar->getBounds(), b.bounds) << b.parameter->getParameterID();
        EXPECT_TRUE (b.bar->getTooltip().isNotEmpty());
    }

    const struct { minimalButton* toggle; AudioParameterBool* parameter; Rectangle<int> bounds; } toggles[] = {
        { panel.channel1Button.get(), processor.channel1Param, { 88, 112, 40, 40 } },
        { panel.channel2Button.get(), processor.channel2Param, { 152, 112, 40, 40 } },
        { panel.onButton.get(),       processor.onParam,       { 88, 208, 40, 40 } },
        { panel.wetButton.get(),      processor.wetParam,      { 152, 208, 40, 40 } },
    };
    for (const auto& t : toggles)
    {
        EXPECT_EQ (t.toggle->parameter, t.parameter) << t.parameter->getParameterID();
        EXPECT_EQ (t.toggle->getBounds(), t.bounds) << t.parameter->getParameterID();
        // None of these toggles may have a component set to show, so a press only changes its
        // parameter.
        EXPECT_EQ (t.toggle->componentToShow, nullptr);
    }
}

TEST_F (AudioPanelTest, ADragIsOneGestureAndItsValueShowsUnderTheBar)
{
    ParameterRecorder gain (*processor.audioGainParam);
    auto& bar = *panel.gainSlider;
    const auto start = processor.audioGainParam->get();

    // The press at y 100 sends nothing. Each drag 4 pixels further up raises gain by 3 from its
    // start: at y 96 it is start + 3, at y 92 it is start + 6. The release then closes the gesture
    // with "end". This assumes the default gain leaves room for 6 more steps.
    bar.mouseDown (mouseAt (bar, { 10.0f, 100.0f }));
    bar.mouseDrag (mouseAt (bar, { 10.0f, 96.0f }, { 10.0f, 100.0f }));
    bar.mouseDrag (mouseAt (bar, { 10.0f, 92.0f }, { 10.0f, 100.0f }));
    bar.mouseUp (mouseAt (bar, { 10.0f, 92.0f }, { 10.0f, 100.0f }));

    EXPECT_EQ (processor.audioGainParam->get(), start + 6);
    EXPECT_EQ (gain.events(), "begin =" + String (start + 3) + " =" + String (start + 6) + " end");
    // Index 1 is read as the gain bar's text, following the filter, gain and comp order of the
    // bars.
    EXPECT_EQ (panel.valueTexts()[1], String (start + 6));

    // A click without a move tells the host nothing.
    gain.clear();
    // A press and release at one point make no move, so not even "begin" may be recorded. The
    // gesture only opens with the first value change.
    bar.mouseDown (mouseAt (bar, { 10.0f, 50.0f }));
    bar.mouseUp (mouseAt (bar, { 10.0f, 50.0f }));
    EXPECT_EQ (gain.events(), "");
}

// The toggles act on mouseDown alone, so the whole gesture must already be complete before any
// release. A bool parameter shows in the recorder as "On" or "Off".
TEST_F (AudioPanelTest, EachTogglePressFlipsItsParameterAsOneGesture)
{
    for (auto* toggle : { panel.channel1Button.get(), panel.channel2Button.get(), panel.onButton.get(),
                          panel.wetButton.get() })
    {
        ParameterRecorder recorder (*toggle->parameter);
        const bool before = toggle->parameter->get();
        toggle->mouseDown (mouseAt (*toggle, { 5.0f, 5.0f }));
        EXPECT_EQ (toggle->parameter->get(), ! before);
        EXPECT_EQ (recorder.events(), String ("begin =") + (before ? "Off" : "On") + " end");
    }
}

TEST_F (AudioPanelTest, EveryTextFitsItsPlace)
{
    // Whole, and not shrunk out of its row's size: at most a seventh smaller than asked for.
    for (const auto& t : AudioPanel::paintedTexts())
    {
        // A null text marks a painted value field. It is measured with "100", the three-digit
        // value.
        const String text = t.text != nullptr ? String (t.text) : String ("100");
        const auto font = AudioPanel::fittingFont (text, t.height, t.area.getWidth());
        EXPECT_LT (font.getStringWidthFloat (text), (float) t.area.getWidth()) << text;
        // 0.86 is one seventh less than the asked height (1 − 1/7 ≈ 0.857), rounded up a little.
        EXPECT_GE (font.getHeight(), 0.86f * t.height) << text;
        EXPECT_LE (font.getHeight(), (float) t.area.getHeight()) << text;
    }
}

TEST_F (AudioPanelTest, EveryControlAndTextLiesWhollyInsideThePanel)
{
    const auto inside = panel.getLocalBounds();
    for (auto* child : panel.getChildren())
        EXPECT_TRUE (inside.contains (child->getBounds())) << child->getName() << " " << child->getBounds().toString();
    for (const auto& t : AudioPanel::paintedTexts())
        EXPECT_TRUE (inside.contains (t.area)) << (t.text != nullptr ? t.text : "value") << " " << t.area.toString();

    // The values drawn: each one's digits stand whole under its bar, clear of the panel's bottom edge.
    *processor.filterParam = 100;
    *processor.audioGainParam = 38;
    *processor.compParam = 0;
    const auto image = painted (panel);
    // This draws a single "0" in the value colour and font on its own, and measures it the same
    // way as the panel's digits. That gives the full height a whole digit must reach.
    const auto wholeDigitHeight = boundsOf (drawn (100, 100, [] (Graphics& g) {
        g.setColour (Colour (0xFFFCAF2D));
        g.setFont (Font (30.7f, Font::plain));
        g.drawText ("0", Rectangle<float> (0, 0, 100, 100), Justification::centred, false);
    }), Colour (0xFFFCAF2D), 60).getHeight();

    for (auto* bar : { panel.filterSlider.get(), panel.gainSlider.get(), panel.compSlider.get() })
    {
        // The column starts 9 pixels left of the bar and is 65 wide, so it runs 8 past the 48-wide
        // bar's right edge. It reaches from the bar's bottom to the panel's bottom at 280. The
        // bar's centre lies 33 into the column, which the check of 32 ± 3 accepts.
        const Rectangle<int> column (bar->getX() - 9, bar->getBottom(), 65, 280 - bar->getBottom());
        const auto digits = boundsOf (image.getClippedImage (column), Colour (0xFFFCAF2D), 60);
        SCOPED_TRACE (bar->getTooltip() + " digits " + digits.toString());
        EXPECT_GE (digits.getHeight(), wholeDigitHeight);
        EXPECT_GT (digits.getY(), 0);                       // clear of the bar
        EXPECT_LT (digits.getBottom(), column.getHeight()); // clear of the bottom edge
        EXPECT_NEAR (digits.getCentreX(), 32, 3);           // centred under the bar
    }
}

TEST_F (AudioPanelTest, Picture)
{
    *processor.filterParam = 70;
    *processor.audioGainParam = 25;
    *processor.compParam = 100;
    *processor.channel1Param = true;
    *processor.wetParam = true;
    // This only saves an image for a person to look at and asserts nothing. The values set above
    // make the bars and toggles differ from their defaults.
    saveReference (painted (panel), "AudioPanel");
}
