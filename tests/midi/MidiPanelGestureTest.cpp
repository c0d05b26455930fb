// What the host hears from the panel's controls: each knob drag is one change gesture holding every write
// of the drag; each box choice is a gesture of its own; a value already held is not written again.
#include "MidiPanelFixture.h"

#include "UiTestSupport.h"

using namespace juce;

namespace
{
// A vertical drag upwards through `steps`, pixels above the knob's centre.
void drag (Slider& knob, std::initializer_list<float> steps)
{
    // The press lands on the centre, and every later event also passes the centre as a second
    // point, so each drag position is read against where the press began.
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (uitest::mouseAt (knob, centre));
    Point<float> last = centre;
    for (auto up : steps)
    {
        // Each step is measured from the centre, not from the previous step: the steps 10, 20, 30,
        // -15 end 15 pixels below the centre.
        last = centre.translated (0.0f, -up);
        knob.mouseDrag (uitest::mouseAt (knob, last, centre));
    }
    // The release is sent at the last dragged point; with no steps that is the centre itself, so
    // the drag becomes a plain click.
    knob.mouseUp (uitest::mouseAt (knob, last, centre));
}
} // namespace

TEST_F (MidiPanelTest, EachKnobDragIsOneGestureHoldingAllItsWrites)
{
    // Each row pairs a knob's name with a function that picks its parameter from the processor, so
    // one loop can check every knob against its own parameter.
    const struct { const char* knob; RangedAudioParameter* (*parameter) (TovraAudioProcessor&); } knobs[] = {
        { "harmonySlider0", [] (TovraAudioProcessor& p) -> RangedAudioParameter* { return p.chordParams[0]; } },
        { "harmonySlider3", [] (TovraAudioProcessor& p) -> RangedAudioParameter* { return p.chordParams[3]; } },
        { "TRANSPOSE",      [] (TovraAudioProcessor& p) -> RangedAudioParameter* { return p.transposeParam; } },
        { "PB RANGE",       [] (TovraAudioProcessor& p) -> RangedAudioParameter* { return p.pitchBendRangeParam; } },
        { "VELOCITY LIMIT", [] (TovraAudioProcessor& p) -> RangedAudioParameter* { return p.velocityLimitParam; } },
    };
    // Bend range and velocity start at their maximum: drag them down instead.
    openPanel();
    // These middle values give the upward steps room to move both knobs; the sync and echo
    // delivery then bring the knobs to them before any host listener is attached.
    load (processor->pitchBendRangeParam, 1.0f);
    load (processor->velocityLimitParam, 64.0f);
    panel->syncWithProcessor();
    deliverEchoes();

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.knob);
        auto* parameter = k.parameter (*processor);
        // Every pass expects exactly one begin and one end, so listening starts afresh for each
        // knob and stops again at the end of the pass.
        listenAsHost();
        // Four moves, up to 30 and back to 15 below the centre; the test asks for at least three
        // writes between the single begin and end.
        drag (knob (k.knob), { 10.0f, 20.0f, 30.0f, -15.0f });
        deliverEchoes();

        EXPECT_EQ (host.count (HostRecorder::Kind::begin), 1);
        EXPECT_EQ (host.count (HostRecorder::Kind::end), 1);
        EXPECT_GE (host.count (HostRecorder::Kind::change), 3);
        EXPECT_TRUE (host.wellFormed());
        // Every event must name this knob's parameter, so one drag writes to no other parameter.
        for (const auto& e : host.events)
            EXPECT_EQ (e.index, parameter->getParameterIndex());
        // The parameter must end at the knob's resting value, so the last write carries the final
        // position.
        EXPECT_FLOAT_EQ (plainValueOf (parameter), (float) knob (k.knob).getValue());
        processor->removeListener (&host);
    }
}

TEST_F (MidiPanelTest, AClickOnAKnobThatMovesNothingWritesNothing)
{
    openPanel();
    listenAsHost();
    // No steps: a press and a release at the same point, which must not move the value.
    drag (knob ("TRANSPOSE"), {});
    deliverEchoes();

    EXPECT_EQ (host.count (HostRecorder::Kind::change), 0);
    EXPECT_TRUE (host.wellFormed());
}

TEST_F (MidiPanelTest, EachBoxChoiceIsAGestureOfItsOwnAndTheSameChoiceAgainIsSilent)
{
    const struct { const char* box; int id; int (*held) (TovraAudioProcessor&); } choices[] = {
        { "autoTuneKeyBox",   9, [] (TovraAudioProcessor& p) { return p.keyParam->get(); } },
        { "autoTuneModeBox",  7, [] (TovraAudioProcessor& p) { return p.modeParam->get(); } },
        { "channelSelectBox", 10, [] (TovraAudioProcessor& p) { return p.portParam->get(); } },
    };
    openPanel();
    for (const auto& c : choices)
    {
        SCOPED_TRACE (c.box);
        listenAsHost();
        box (c.box).setSelectedId (c.id);
        deliverEchoes();
        // The chosen item id must equal the parameter's plain value read back as an int; for
        // example, id 9 on the key box is key 9.
        EXPECT_EQ (c.held (*processor), c.id);
        EXPECT_EQ (host.count (HostRecorder::Kind::begin), 1);
        EXPECT_EQ (host.count (HostRecorder::Kind::change), 1);
        EXPECT_TRUE (host.wellFormed());

        // Events are cleared but listening goes on, so the second choice of the same id must
        // record nothing, not even an empty begin and end.
        host.events.clear();
        box (c.box).setSelectedId (c.id);
        deliverEchoes();
        EXPECT_TRUE (host.events.empty());
        processor->removeListener (&host);
    }
}

TEST_F (MidiPanelTest, ClosingThePanelInTheMiddleOfADragClosesTheGesture)
{
    openPanel();
    listenAsHost();
    auto& transpose = knob ("TRANSPOSE");
    const auto centre = transpose.getLocalBounds().getCentre().toFloat();
    transpose.mouseDown (uitest::mouseAt (transpose, centre));
    transpose.mouseDrag (uitest::mouseAt (transpose, centre.translated (0.0f, -40.0f), centre));
    // The panel is destroyed while the button is still down; no mouseUp ever arrives, so the
    // recorded end must come from the panel's teardown.
    panel.reset();

    EXPECT_EQ (host.count (HostRecorder::Kind::begin), 1);
    EXPECT_EQ (host.count (HostRecorder::Kind::end), 1);
    EXPECT_TRUE (host.wellFormed());
}
