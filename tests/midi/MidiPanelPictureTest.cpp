// Pictures of the MIDI tab at its real size, for a person to look at: <build>/ui-reference/MidiPanel*.png.
#include "MidiPanelFixture.h"

#include "UiTestSupport.h"

using namespace juce;

TEST_F (MidiPanelTest, ReferencePictures)
{
    // A usual setting: E minor with a third and a fifth added, an octave down, a softer velocity cap.
    load (processor->keyParam, 6.0f);
    load (processor->modeParam, 7.0f);
    load (processor->portParam, 2.0f);
    load (processor->chordParams[0], 2.0f);
    load (processor->chordParams[1], 4.0f);
    load (processor->chordParams[2], -7.0f);
    load (processor->transposeParam, -12.0f);
    load (processor->pitchBendRangeParam, 1.5f);
    load (processor->velocityLimitParam, 110.0f);
    openPanel();
    ASSERT_EQ (panel->getBounds(), Rectangle<int> (0, 0, 400, 280));
    uitest::saveReference (uitest::painted (*panel), "MidiPanel");

    // No key: the harmony rings turn grey.
    load (processor->keyParam, 1.0f);
    panel->syncWithProcessor();
    deliverEchoes();
    uitest::saveReference (uitest::painted (*panel), "MidiPanel-keyOff");
}
