// Every widget that writes a parameter does so inside a host change gesture, so that a host records the
// editor's moves as automation: an interaction's value changes lie inside exactly one begin/end pair, and
// nothing reaches the host as a value when the parameter already holds it. A drag is a touch from
// mouse-down to mouse-up, also when it moves nothing.
#include "InertProcessor.h"
#include "UiTestSupport.h"

#include "minimalButton.h"
#include "minimalSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace juce;
using namespace uitest;

namespace
{
// The widgets' parameters, attached to a processor as in the plug-in.
struct GestureHost : tovra_test::InertProcessor
{
    GestureHost()
    {
        addParameter (level = new AudioParameterInt ("level", "level", 0, 100, 50));
        addParameter (toggle = new AudioParameterBool ("toggle", "toggle", false));
    }

    AudioParameterInt* level;
    AudioParameterBool* toggle;
};

// What a host hears, in order: "begin", "end", and "value" for each value change.
struct HostLog : AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { events.add ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    StringArray events;
};

struct Widgets
{
    explicit Widgets (GestureHost& host)
        : slider (std::make_unique<minimalSlider> (*host.level, "")),
          button (*host.toggle, {}),
          panelButton (*host.toggle, {}, &panel)
    {
        slider->setSize (48, 144);
        button.setSize (48, 48);
        panelButton.setSize (48, 48);
    }

    // The slider is pressed at y 100; a drag goes to `y` (up raises the value).
    void press() { slider->mouseDown (mouseAt (*slider, { 10.0f, 100.0f })); }
    void dragTo (float y) { slider->mouseDrag (mouseAt (*slider, { 10.0f, y }, { 10.0f, 100.0f })); }
    void release (float y) { slider->mouseUp (mouseAt (*slider, { 10.0f, y }, { 10.0f, 100.0f })); }
    static void click (Component& c) { c.mouseDown (mouseAt (c, { 5.0f, 5.0f })); }

    Component panel;
    std::unique_ptr<minimalSlider> slider;
    minimalButton button, panelButton;
};

class ParameterGestureTest : public UiTest
{
protected:
    ParameterGestureTest()
    {
        host.level->addListener (&log);
        host.toggle->addListener (&log);
    }

    ~ParameterGestureTest() override
    {
        host.level->removeListener (&log);
        host.toggle->removeListener (&log);
    }

    GestureHost host;
    HostLog log;
};
} // namespace

TEST_F (ParameterGestureTest, EachInteractionIsOneGestureAroundItsWrites)
{
    const struct
    {
        const char* what;
        int level;
        bool toggle;
        std::function<void (Widgets&)> interact;
        const char* heard;
    } cases[] = {
        { "slider: a drag of one step", 50, false, [] (Widgets& w) { w.press(); w.dragTo (96); w.release (96); },
          "begin value end" },
        { "slider: a drag up, down and back", 50, false,
          [] (Widgets& w) { w.press(); w.dragTo (96); w.dragTo (90); w.dragTo (104); w.release (104); },
          "begin value value value end" },
        { "slider: drag events that repeat the value", 50, false,
          [] (Widgets& w) { w.press(); w.dragTo (96); w.dragTo (96); w.dragTo (96); w.release (96); },
          "begin value end" },
        { "slider: a drag too small for a step", 50, false, [] (Widgets& w) { w.press(); w.dragTo (99); w.release (99); },
          "" },
        { "slider: a drag past the top it already holds", 100, false,
          [] (Widgets& w) { w.press(); w.dragTo (20); w.release (20); }, "" },
        { "slider: a press and release", 50, false, [] (Widgets& w) { w.press(); w.release (100); }, "" },
        { "slider: two drags", 50, false,
          [] (Widgets& w) { w.press(); w.dragTo (96); w.release (96); w.press(); w.dragTo (104); w.release (104); },
          "begin value end begin value end" },
        { "slider: a press after a mouse-up that never came", 50, false,
          [] (Widgets& w) { w.press(); w.dragTo (96); w.press(); w.dragTo (96); w.release (96); },
          "begin value end begin value end" },
        { "slider: removed in the middle of a drag", 50, false,
          [] (Widgets& w) { w.press(); w.dragTo (96); w.slider.reset(); }, "begin value end" },
        { "button: a click turns it on", 50, false, [] (Widgets& w) { Widgets::click (w.button); }, "begin value end" },
        { "button: a click turns it off", 50, true, [] (Widgets& w) { Widgets::click (w.button); }, "begin value end" },
        { "button: two clicks", 50, false,
          [] (Widgets& w) { Widgets::click (w.button); Widgets::click (w.button); }, "begin value end begin value end" },
        { "button that shows a panel: a click", 50, false, [] (Widgets& w) { Widgets::click (w.panelButton); }, "" },
    };

    for (const auto& c : cases)
    {
        *host.level = c.level;
        *host.toggle = c.toggle;
        log.events.clear();
        {
            Widgets widgets (host);
            c.interact (widgets);
        }
        EXPECT_EQ (log.events.joinIntoString (" "), String (c.heard)) << c.what;
    }
}
