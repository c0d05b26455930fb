// A preset loaded from the browser reaches the host as parameter changes, each inside a change gesture of
// its own, so that a host in touch or latch mode records the new values like any other edit.
#include "PresetBrowserFixture.h"

#include <vector>

using namespace juce;

namespace
{
// What the host hears, in order: "begin 19", "value 19", "end 19", ...
struct HostLog : AudioProcessorListener
{
    void audioProcessorParameterChanged (AudioProcessor*, int index, float) override { events.add ("value " + String (index)); }
    void audioProcessorChanged (AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int index) override { events.add ("begin " + String (index)); }
    void audioProcessorParameterChangeGestureEnd (AudioProcessor*, int index) override { events.add ("end " + String (index)); }
    StringArray events;
};
} // namespace

using PresetLoadGestureTest = PresetBrowserTest;

TEST_F (PresetLoadGestureTest, EveryValueALoadSendsIsInsideItsOwnGesture)
{
    writePresets ({ { "Clean", 1 } });
    start();
    HostLog host;
    processor->addListener (&host);

    clickSelector (170);   // loads "Kelm Defaults" (transpose 0) after the first entry "Clean"
    ASSERT_EQ (presetName(), "Kelm Defaults");
    clickSelector (170);   // and back to "Clean"
    ASSERT_EQ (transpose(), 1);
    processor->removeListener (&host);

    int values = 0;
    for (int i = 0; i < host.events.size(); ++i)
    {
        if (! host.events[i].startsWith ("value"))
            continue;
        ++values;
        const auto index = host.events[i].fromFirstOccurrenceOf (" ", false, false);
        ASSERT_GT (i, 0);
        ASSERT_LT (i + 1, host.events.size());
        EXPECT_EQ (host.events[i - 1], "begin " + index) << i;
        EXPECT_EQ (host.events[i + 1], "end " + index) << i;
    }
    EXPECT_EQ (values, 2 * TovraParameters::numParameters);   // every parameter, each time
    EXPECT_EQ (host.events.size(), 3 * values);
}
