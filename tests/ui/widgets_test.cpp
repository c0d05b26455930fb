/*
 * Drives each custom widget through direct mouse calls, then checks both the pixels it paints and
 * what it tells change listeners and its parameter. The slider tests share a fixture: it attaches
 * a ParameterWatcher to the parameter when the test is built and detaches it when the test ends.
 * pressAndDrag always presses at y 100, so each expected value in those tests comes from the
 * distance to 100. Host gestures are read through ParameterRecorder as a text of begin, "=value"
 * and end entries, which each case compares in full.
 */
#include "UiTestSupport.h"

#include "MinimalDropdown.h"
#include "minimalButton.h"
#include "minimalMenuItem.h"
#include "minimalSlider.h"

#include "ParameterRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace juce;
using namespace uitest;

namespace
{
const auto orange = over (0xFFFCAF2D);
const auto translucentOrange = over (0x88FCAF2D);

// Counts the notifications a parameter sends (the host would get the same ones).
struct ParameterWatcher : AudioProcessorParameter::Listener
{
    // Gesture callbacks are ignored, so changes counts only value notifications.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    int changes = 0;
};
} // namespace

using MenuItemTest = UiTest;

TEST_F (MenuItemTest, SelectedIsBlackOnWhiteAndUnselectedWhiteOnTheParent)
{
    // A parent colour that is neither black nor white shows whether the unselected item paints a
    // background of its own.
    constexpr uint32 parentColour = 0xFF203040;
    minimalMenuItem item;
    item.setName ("CONVERSION");
    item.setSize (120, 64);

    for (bool selected : { false, true })
    {
        item.selected = selected;
        const auto image = painted (item, parentColour);
        const auto background = selected ? Colour (0xFFFFFFFF) : Colour (parentColour);
        const auto text = selected ? Colour (0xFF000000) : Colour (0xFFFFFFFF);
        SCOPED_TRACE (selected ? "selected" : "unselected");

        // The opposite corners 0,0 and 119,63 show that the background covers the whole 120 × 64
        // area.
        EXPECT_TRUE (pixelIs (image, 0, 0, background, 0));
        EXPECT_TRUE (pixelIs (image, 119, 63, background, 0));

        // The name is drawn centred left to right in the upper three quarters.
        const auto textBounds = boundsOf (image, text, 4);
        ASSERT_FALSE (textBounds.isEmpty());
        EXPECT_NEAR (textBounds.getCentreX(), 60, 3);
        EXPECT_LT (textBounds.getBottom(), 48);
    }
}

TEST_F (MenuItemTest, PressSendsAChangeMessageButDoesNotSelect)
{
    minimalMenuItem item;
    item.setSize (120, 64);
    ChangeCounter counter;
    item.addChangeListener (&counter);

    // Change messages are delivered only when dispatchPendingMessages runs, so the count is read
    // after it; each press adds exactly one, and selection is left to whoever listens.
    for (int press = 1; press <= 2; ++press)
    {
        item.mouseDown (mouseAt (item, { 10.0f, 10.0f }));
        item.dispatchPendingMessages();
        EXPECT_EQ (counter.count, press);
        EXPECT_FALSE (item.selected);
    }

    // Also an item that is already selected sends one, and stays selected.
    item.selected = true;
    item.mouseDown (mouseAt (item, { 10.0f, 10.0f }));
    item.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 3);
    EXPECT_TRUE (item.selected);
    item.removeChangeListener (&counter);
}

class MinimalSliderTest : public UiTest
{
protected:
    // The watcher is attached here and removed in the destructor, before the parameter member is
    // destroyed.
    MinimalSliderTest()
    {
        slider.setSize (48, 144);
        parameter.addListener (&watcher);
    }
    ~MinimalSliderTest() override { parameter.removeListener (&watcher); }

    // Press at y 100, then drag through the given y positions.
    void pressAndDrag (std::initializer_list<int> ys)
    {
        // Every drag event is made with the press point 10,100 as its second argument, and the
        // expected values treat each y as a distance from 100.
        slider.mouseDown (mouseAt (slider, { 10.0f, 100.0f }));
        for (int y : ys)
            slider.mouseDrag (mouseAt (slider, { 10.0f, (float) y }, { 10.0f, 100.0f }));
    }

    AudioParameterInt parameter { "filter", "filter", 0, 100, 50 };
    minimalSlider slider { parameter, "Filter amount" };
    ParameterWatcher watcher;
};

TEST_F (MinimalSliderTest, DragMovesThreeQuartersOfTheDistanceAndSmallMovesAddUp)
{
    // Each case presses again from its start value. A single 4 px move gives 3 steps and 1 px
    // gives none, but 99 then 98 gives one step, and four single pixels give 2, not 3. Dragging 8
    // px down and back to 100 ends where it began, and the last three cases stay clamped to
    // 0..100.
    const struct { const char* what; int start; std::initializer_list<int> drag; int expected; } cases[] = {
        { "4 px up raises 3", 50, { 96 }, 53 },
        { "1 px up raises nothing", 50, { 99 }, 50 },
        { "a second pixel makes one step", 50, { 99, 98 }, 51 },
        { "slow drag of 4 single pixels", 50, { 99, 98, 97, 96 }, 52 },
        { "4 px down lowers 3", 50, { 104 }, 47 },
        { "down and back up", 50, { 108, 100 }, 50 },
        { "stops at 100", 95, { 60 }, 100 },
        { "stops at 0", 5, { 140 }, 0 },
        { "far beyond stays in range", 50, { -1000 }, 100 },
    };
    for (const auto& c : cases)
    {
        // The start value is set on the parameter alone, which the next test shows is what a drag
        // starts from.
        parameter = c.start;
        pressAndDrag (c.drag);
        EXPECT_EQ (parameter.get(), c.expected) << c.what;
        EXPECT_EQ (slider.value, c.expected) << c.what;
    }
}

TEST_F (MinimalSliderTest, DragStartsFromTheParameterEvenWhenItMovedSinceTheLastPaint)
{
    // After the paint at 20 the parameter moves to 70 unseen, and a 4 px drag must give 73, not
    // 23.
    parameter = 20;
    painted (slider);
    parameter = 70;    // moved by the host or a preset; the slider has not been repainted
    pressAndDrag ({ 96 });
    EXPECT_EQ (parameter.get(), 73);
}

TEST_F (MinimalSliderTest, EveryDragEventSendsAChangeAndTheHostHearsOnlyRealChanges)
{
    ChangeCounter counter;
    slider.addChangeListener (&counter);

    slider.mouseDown (mouseAt (slider, { 10.0f, 100.0f }));
    // The moves are 1 px (no step), then 4 px (one step to 53), then 4 px again (no new value);
    // each one sends a change message, but only one value notification reaches the parameter.
    for (int y : { 99, 96, 96 })
    {
        slider.mouseDrag (mouseAt (slider, { 10.0f, (float) y }, { 10.0f, 100.0f }));
        slider.dispatchPendingMessages();
    }

    EXPECT_EQ (counter.count, 3);
    EXPECT_EQ (watcher.changes, 1);   // only the 4 px step changed the value
    slider.removeChangeListener (&counter);
}

TEST_F (MinimalSliderTest, ADragIsOneHostGestureAndAClickIsNone)
{
    ParameterRecorder recorder (parameter);
    // A gesture appears only with the first real step, so a click or a move below one step records
    // nothing, while a drag back to 50 still records both values.
    const struct { const char* what; std::initializer_list<int> drag; const char* events; } cases[] = {
        { "two steps up", { 96, 92 }, "begin =53 =56 end" },
        { "a click", {}, "" },
        { "a move too small for a step", { 99 }, "" },
        { "up and back to the start", { 96, 100 }, "begin =53 =50 end" },
    };
    for (const auto& c : cases)
    {
        parameter = 50;
        recorder.clear();
        pressAndDrag (c.drag);
        slider.mouseUp (mouseAt (slider, { 10.0f, 100.0f }));
        EXPECT_EQ (recorder.events(), c.events) << c.what;
    }

    // A slider deleted in the middle of a drag closes its gesture.
    recorder.clear();
    {
        // The slider is destroyed at the closing brace with no mouseUp, yet the record must still
        // end with end.
        minimalSlider doomed (parameter, {});
        doomed.setSize (48, 144);
        doomed.mouseDown (mouseAt (doomed, { 10.0f, 100.0f }));
        doomed.mouseDrag (mouseAt (doomed, { 10.0f, 96.0f }, { 10.0f, 100.0f }));
    }
    EXPECT_EQ (recorder.events(), "begin =53 end");
}

TEST_F (MinimalSliderTest, BarShowsTheParameter)
{
    // The bar fills from the bottom: emptyRows = 144 × (1 − value / 100), so a value of 25 leaves
    // 108 empty rows above 36 filled ones; at 0 and 100 one of the two checks has no rows and is
    // skipped.
    const struct { int value; int emptyRows; } cases[] = { { 0, 144 }, { 50, 72 }, { 100, 0 }, { 25, 108 } };
    for (const auto& c : cases)
    {
        parameter = c.value;
        const auto image = painted (slider);
        SCOPED_TRACE ("value " + String (c.value));

        if (c.emptyRows > 0)
        {
            EXPECT_TRUE (pixelIs (image, 0, 0, translucentOrange));
            EXPECT_TRUE (pixelIs (image, 47, c.emptyRows - 1, translucentOrange));
        }
        if (c.emptyRows < 144)
        {
            EXPECT_TRUE (pixelIs (image, 0, c.emptyRows, orange));
            EXPECT_TRUE (pixelIs (image, 47, 143, orange));
        }
    }
}

TEST_F (MinimalSliderTest, TooltipIsTheOneGiven)
{
    EXPECT_EQ (slider.getTooltip(), String ("Filter amount"));
}

class MinimalButtonTest : public UiTest
{
protected:
    AudioParameterBool parameter { "wet", "wet", false };
};

TEST_F (MinimalButtonTest, OnShowsAnInsetSquareAndOffOnlyTheBackground)
{
    minimalButton button (parameter, "Monitor the input");
    button.setSize (48, 48);
    EXPECT_EQ (button.getTooltip(), String ("Monitor the input"));

    for (bool on : { false, true })
    {
        parameter = on;
        const auto image = painted (button);
        SCOPED_TRACE (on ? "on" : "off");

        // Inset by a tenth (4 px of 48) on every side.
        for (auto p : { Point<int> (0, 0), Point<int> (3, 24), Point<int> (47, 47), Point<int> (24, 44) })
            EXPECT_TRUE (pixelIs (image, p.x, p.y, translucentOrange));
        // Points 4,4 to 43,43 lie inside the square, while 3,24 and 24,44 are just outside its
        // left and bottom edges, which pins the inset at exactly 4 px.
        for (auto p : { Point<int> (4, 4), Point<int> (24, 24), Point<int> (43, 43) })
            EXPECT_TRUE (pixelIs (image, p.x, p.y, on ? orange : translucentOrange));
    }
}

TEST_F (MinimalButtonTest, PressFlipsTheParameter)
{
    minimalButton button (parameter, {});
    button.setSize (48, 48);
    ChangeCounter counter;
    button.addChangeListener (&counter);

    ParameterRecorder recorder (parameter);

    // Each press flips the value at once and is a complete gesture of its own.
    button.mouseDown (mouseAt (button, { 5.0f, 5.0f }));
    EXPECT_TRUE (parameter.get());
    button.mouseDown (mouseAt (button, { 5.0f, 5.0f }));
    EXPECT_FALSE (parameter.get());
    EXPECT_EQ (recorder.events(), "begin =On end begin =Off end");   // each press a gesture of its own

    // Pending messages are dispatched first, so a queued change would already be counted when zero
    // is checked.
    button.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);
    button.removeChangeListener (&counter);
}

TEST_F (MinimalButtonTest, WithAComponentToShowAPressOnlyShowsIt)
{
    Component panel;
    panel.setVisible (false);
    // With a panel given, a press only makes the panel visible and leaves the parameter as it was,
    // whether it started on or off.
    minimalButton button (parameter, {}, &panel);
    button.setSize (48, 48);

    for (bool initial : { false, true })
    {
        parameter = initial;
        // The panel is hidden again before each press, so each press on its own has to show it.
        panel.setVisible (false);
        button.mouseDown (mouseAt (button, { 5.0f, 5.0f }));
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (parameter.get(), initial);
    }
}

using MinimalDropdownTest = UiTest;

TEST_F (MinimalDropdownTest, DrawsATwoPixelOrangeOutlineOnly)
{
    MinimalDropdown dropdown;
    dropdown.setSize (184, 48);
    const auto image = painted (dropdown);

    // Points within 2 px of the border are orange, while 2,2, the centre and 181,45 keep the
    // backdrop: the outline is two pixels wide and nothing is filled.
    for (auto p : { Point<int> (0, 0), Point<int> (1, 1), Point<int> (183, 47), Point<int> (182, 20), Point<int> (90, 46) })
        EXPECT_TRUE (pixelIs (image, p.x, p.y, orange));
    for (auto p : { Point<int> (2, 2), Point<int> (90, 24), Point<int> (181, 45) })
        EXPECT_TRUE (pixelIs (image, p.x, p.y, Colour (backdrop)));
}
