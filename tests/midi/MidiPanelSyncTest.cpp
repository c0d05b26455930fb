// The panel's controls follow the parameters after a preset load, and a value a control cannot show is
// shown as near as the control can and stays in its parameter: showing writes nothing.
#include "MidiPanelFixture.h"

using namespace juce;

namespace
{
using Parameter = RangedAudioParameter* (*) (TovraAudioProcessor&);

// One accessor per parameter, so each table row can name the parameter it loads.
RangedAudioParameter* key (TovraAudioProcessor& p) { return p.keyParam; }
RangedAudioParameter* mode (TovraAudioProcessor& p) { return p.modeParam; }
RangedAudioParameter* port (TovraAudioProcessor& p) { return p.portParam; }
RangedAudioParameter* velocityLimit (TovraAudioProcessor& p) { return p.velocityLimitParam; }
RangedAudioParameter* pitchBendRange (TovraAudioProcessor& p) { return p.pitchBendRangeParam; }
RangedAudioParameter* transpose (TovraAudioProcessor& p) { return p.transposeParam; }
RangedAudioParameter* chord2 (TovraAudioProcessor& p) { return p.chordParams[2]; }
} // namespace

TEST_F (MidiPanelTest, AValueAControlCannotShowIsShownAsNearAsItCanAndKept)
{
    // Loaded over the defaults (key C, chromatic, channel 1, bend range 2, velocity 127, no transposition,
    // no chord notes), so that each loaded value moves its control.
    const struct
    {
        const char* control;
        Parameter parameter;
        // The plain value loaded into the parameter, which may lie outside what the control
        // offers.
        float loaded;
        double shownValue;      // a knob's value, or a box's selected id
        const char* shownText;  // a box's text (nullptr for knobs)
    } cases[] = {
        { "VELOCITY LIMIT",   velocityLimit,  0.0f,   1.0,  nullptr },
        { "VELOCITY LIMIT",   velocityLimit,  64.0f,  64.0, nullptr },
        { "PB RANGE",         pitchBendRange, 1.5f,   1.5,  nullptr },
        { "PB RANGE",         pitchBendRange, 1.234f, 1.23, nullptr },
        { "PB RANGE",         pitchBendRange, 0.456f, 0.46, nullptr },
        { "PB RANGE",         pitchBendRange, 0.0f,   0.0,  nullptr },
        { "TRANSPOSE",        transpose,      -12.0f, -12.0, nullptr },
        { "harmonySlider2",   chord2,         -3.0f,  -3.0, nullptr },
        { "autoTuneKeyBox",   key,            13.0f,  13.0, "B" },
        { "autoTuneKeyBox",   key,            1.0f,   1.0,  "Off" },
        { "autoTuneKeyBox",   key,            0.0f,   0.0,  "" },
        { "autoTuneKeyBox",   key,            14.0f,  0.0,  "" },
        { "autoTuneKeyBox",   key,            100.0f, 0.0,  "" },
        { "autoTuneModeBox",  mode,           8.0f,   8.0,  "Locrian" },
        { "autoTuneModeBox",  mode,           9.0f,   0.0,  "" },
        { "autoTuneModeBox",  mode,           0.0f,   0.0,  "" },
        { "channelSelectBox", port,           16.0f,  16.0, "Ch. 16" },
        { "channelSelectBox", port,           17.0f,  16.0, "Ch. 16" },   // the channel the MIDI stage uses
        { "channelSelectBox", port,           100.0f, 16.0, "Ch. 16" },
        { "channelSelectBox", port,           0.0f,   1.0,  "Ch. 1" },
    };

    openPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (String (c.control) + " loaded with " + String (c.loaded));
        auto* parameter = c.parameter (*processor);
        // The parameter is first reset to its default, converted from 0..1 to plain units, and
        // synced, so the case's own load is always a change the control must follow.
        load (parameter, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        panel->syncWithProcessor();
        deliverEchoes();

        load (parameter, c.loaded);
        // The normalised value right after loading; the parameter must still hold exactly this at
        // the end, proving that showing the value did not write it back.
        const float loaded = parameter->getValue();
        // Listening starts after the load, so only writes caused by the sync are recorded.
        listenAsHost();
        panel->syncWithProcessor();
        deliverEchoes();

        // Knobs clamp and round to their step: velocity 0 shows as the minimum 1, and bend 1.234
        // at step 0.01 shows as 1.23. Key and mode boxes show nothing for a value they lack, but
        // the channel box clamps 0 up to 1 and 17 or 100 down to 16.
        if (c.shownText == nullptr)
        {
            EXPECT_NEAR (knob (c.control).getValue(), c.shownValue, 1e-9);
        }
        else
        {
            EXPECT_EQ (box (c.control).getSelectedId(), (int) c.shownValue);
            EXPECT_EQ (box (c.control).getText(), String (c.shownText));
        }
        EXPECT_EQ (parameter->getValue(), loaded);
        // describe() prints the recorded events when the expectation fails.
        EXPECT_TRUE (host.events.empty()) << host.describe();
        processor->removeListener (&host);
    }
}

TEST_F (MidiPanelTest, AControlThatAlreadyShowsTheValueSendsNoEcho)
{
    // A velocity limit of 1 then 0: the knob shows 1 both times, so the 0 is not rewritten.
    load (processor->velocityLimitParam, 1.0f);
    openPanel();
    // The load comes after openPanel, so only the following sync can react to it.
    load (processor->velocityLimitParam, 0.0f);
    listenAsHost();
    panel->syncWithProcessor();
    deliverEchoes();

    EXPECT_EQ (knob ("VELOCITY LIMIT").getValue(), 1.0);
    // The plain parameter value stays 0, below the knob's minimum of 1.
    EXPECT_EQ (processor->velocityLimitParam->get(), 0);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (MidiPanelTest, SyncingUnchangedParametersWritesNothing)
{
    load (processor->keyParam, 7.0f);
    load (processor->modeParam, 3.0f);
    load (processor->pitchBendRangeParam, 0.37f);
    // Chord values -4, -2, 0, 2 and 4.
    for (int n = 0; n < 5; ++n)
        load (processor->chordParams[n], (float) (n * 2 - 4));
    openPanel();

    listenAsHost();
    // Both sync paths run, each followed by echo delivery, and neither may write back values that
    // are already shown. Key 7 is F and mode 3 is Dorian in the box lists checked below.
    panel->syncControls();
    deliverEchoes();
    panel->syncWithProcessor();
    deliverEchoes();

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (box ("autoTuneKeyBox").getText(), "F");
    EXPECT_EQ (box ("autoTuneModeBox").getText(), "Dorian");
    EXPECT_NEAR (knob ("PB RANGE").getValue(), 0.37, 1e-9);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ (harmonyKnob (n).getValue(), n * 2 - 4);
}

TEST_F (MidiPanelTest, HarmonyKnobsAreDisabledWhileTheKeyIsOffAndKeepTheirValues)
{
    // Only key 1, Off, disables the knobs; 0 and 14, which the key box shows as nothing selected,
    // leave them enabled.
    const struct { float key; bool enabled; } cases[] = {
        { 1.0f, false }, { 2.0f, true }, { 13.0f, true }, { 0.0f, true }, { 14.0f, true },
    };
    openPanel();
    // Chord values 1 to 5 are loaded once, and every key case checks that neither the knobs nor
    // the parameters lose them.
    for (int n = 0; n < 5; ++n)
        load (processor->chordParams[n], (float) (n + 1));

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("key " + String (c.key));
        load (processor->keyParam, c.key);
        panel->syncWithProcessor();

        // At once, while the sync sets the key box.
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ (harmonyKnob (n).isEnabled(), c.enabled) << "chord " << n;

        // The enabled state must still hold after the echoes run, and disabling must not have
        // changed any chord value.
        deliverEchoes();
        for (int n = 0; n < 5; ++n)
        {
            EXPECT_EQ (harmonyKnob (n).isEnabled(), c.enabled) << "chord " << n;
            EXPECT_EQ (harmonyKnob (n).getValue(), n + 1);
            EXPECT_EQ (processor->chordParams[n]->get(), n + 1);
        }
    }
}

TEST_F (MidiPanelTest, ChoosingAKeyEnablesTheHarmonyKnobsAndOffDisablesThem)
{
    openPanel();
    auto& keys = box ("autoTuneKeyBox");

    keys.setSelectedId (1);   // as a choice from the box's menu, which notifies asynchronously
    deliverEchoes();
    EXPECT_FALSE (harmonyKnob (0).isEnabled());
    EXPECT_EQ (processor->keyParam->get(), 1);

    // Id 6 is E, a real key, so the knobs come back.
    keys.setSelectedId (6);
    deliverEchoes();
    EXPECT_TRUE (harmonyKnob (4).isEnabled());
    EXPECT_EQ (processor->keyParam->get(), 6);
}

TEST_F (MidiPanelTest, NewPanelStartsWithHarmonyDisabledWhenTheKeyIsOff)
{
    // Key 1 is Off; the knobs must start disabled when the panel is built, not only after a later
    // sync.
    load (processor->keyParam, 1.0f);
    openPanel();
    for (int n = 0; n < 5; ++n)
        EXPECT_FALSE (harmonyKnob (n).isEnabled());
}

TEST_F (MidiPanelTest, BoxesOfferTheValuesTheMidiStageReads)
{
    openPanel();
    // The same flattening as in the port box test, joined into one string.
    const auto itemsOf = [] (ComboBox& b)
    {
        StringArray items;
        for (int i = 0; i < b.getNumItems(); ++i)
            items.add (String (b.getItemId (i)) + "=" + b.getItemText (i));
        return items.joinIntoString (" ");
    };

    // Ids start at 1, so a parameter value equals its item id: key 2 is C, mode 7 is Minor, and
    // channel n is Ch. n.
    EXPECT_EQ (itemsOf (box ("autoTuneKeyBox")),
               "1=Off 2=C 3=C# 4=D 5=D# 6=E 7=F 8=F# 9=G 10=G# 11=A 12=A# 13=B");
    EXPECT_EQ (itemsOf (box ("autoTuneModeBox")),
               "1=Chromatic 2=Major 3=Dorian 4=Phrygian 5=Lydian 6=Mixolydian 7=Minor 8=Locrian");
    EXPECT_EQ (itemsOf (box ("channelSelectBox")),
               "1=Ch. 1 2=Ch. 2 3=Ch. 3 4=Ch. 4 5=Ch. 5 6=Ch. 6 7=Ch. 7 8=Ch. 8 9=Ch. 9 10=Ch. 10 11=Ch. 11 "
               "12=Ch. 12 13=Ch. 13 14=Ch. 14 15=Ch. 15 16=Ch. 16");
    EXPECT_EQ (box ("channelSelectBox").getTextWhenNothingSelected(), "Select channel..");

    // Knob ranges and steps: the value a knob can reach is what the parameter gets.
    const struct { const char* knob; double minimum, maximum, step; } knobs[] = {
        { "harmonySlider0", -36, 36, 1 }, { "harmonySlider4", -36, 36, 1 }, { "PB RANGE", 0, 2, 0.01 },
        { "TRANSPOSE", -36, 36, 1 }, { "VELOCITY LIMIT", 1, 127, 1 },
    };
    // Ranges and steps are compared exactly; the PB RANGE step of 0.01 is what rounds 1.234 to
    // 1.23 when syncing.
    for (const auto& k : knobs)
    {
        EXPECT_EQ (knob (k.knob).getMinimum(), k.minimum) << k.knob;
        EXPECT_EQ (knob (k.knob).getMaximum(), k.maximum) << k.knob;
        EXPECT_EQ (knob (k.knob).getInterval(), k.step) << k.knob;
    }
}
