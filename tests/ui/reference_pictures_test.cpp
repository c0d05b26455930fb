/*
 * Saves one image per widget through saveReference and asserts nothing. Plain components go
 * through saveComponent, which paints the whole component as it is at that moment. Rotary sliders
 * are drawn through drawKnob, which calls the look and feel's drawRotarySlider directly with the
 * slider's bounds. Where a widget is shown in two states, one object is reused and its name, size
 * or state is changed between saves, so each save shows the state set just before it.
 */
#include "UiTestSupport.h"

#include "MinimalDropdown.h"
#include "NoteViewer.h"
#include "PopUpBox.h"
#include "minimalButton.h"
#include "minimalMenuItem.h"
#include "minimalSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One picture of each component at the size the editor gives it, on the editor's black background, for a
// person to look at: written to <build>/ui-reference/<name>.png.

using namespace juce;
using namespace uitest;

namespace
{
void saveComponent (Component& component, const String& name)
{
    // painted takes the component as it is now, so callers set its size and state before this
    // call.
    saveReference (painted (component), name);
}

Image drawKnob (tovra_lookandfeel& lnf, Slider& slider)
{
    // The look and feel wants the value as a proportion of the range: 0.6 on 0..1 stays 0.6, and 7
    // on -36..36 becomes (7 + 36) / 72 ≈ 0.597.
    const auto position = (float) slider.valueToProportionOfLength (slider.getValue());
    return drawn (slider.getWidth(), slider.getHeight(), [&] (Graphics& g)
    {
        // Start 1.2π and end 2.8π give a 1.6π sweep, leaving a 0.4π gap.
        lnf.drawRotarySlider (g, 0, 0, slider.getWidth(), slider.getHeight(), position,
                              MathConstants<float>::pi * 1.2f, MathConstants<float>::pi * 2.8f, slider);
    });
}
} // namespace

using ReferencePictures = UiTest;

TEST_F (ReferencePictures, TabItems)
{
    minimalMenuItem item;
    item.setName ("CONVERSION");
    item.setSize (120, 64);
    item.selected = true;
    saveComponent (item, "minimalMenuItem-selected");
    // The same item is reused for the unselected picture, so name, width and selection all change
    // before the second save.
    item.setName ("MIDI");
    item.setSize (88, 64);
    item.selected = false;
    saveComponent (item, "minimalMenuItem");
}

TEST_F (ReferencePictures, ParameterWidgets)
{
    // Declared before the slider, so the parameter is destroyed after the widget built on it; 60
    // of 0..100 is the value the picture shows.
    AudioParameterInt level ("filter", "filter", 0, 100, 60);
    minimalSlider slider (level, "Filter");
    slider.setSize (48, 144);
    saveComponent (slider, "minimalSlider");

    AudioParameterBool on ("wet", "wet", true);
    minimalButton button (on, "Monitor");
    button.setSize (48, 48);
    saveComponent (button, "minimalButton");

    MinimalDropdown dropdown;
    dropdown.setSize (184, 48);
    saveComponent (dropdown, "MinimalDropdown");
}

TEST_F (ReferencePictures, NoteViewerAndPopUpBox)
{
    NoteViewer viewer;
    viewer.setSize (168, 199);
    viewer.noteName = "C#";
    saveComponent (viewer, "NoteViewer");

    // The text opens with a newline, and no setSize is called, so the box is saved at whatever
    // size it already has.
    PopUpBox box ("WARNING", "\nYour audio signal peaks. This prevents Tovra from accurately tracking the signal. "
                             "Please lower the input gain.");
    saveComponent (box, "PopUpBox");
}

TEST_F (ReferencePictures, LookAndFeelDrawings)
{
    ToggleButton toggle ("BENDS");
    toggle.setSize (200, 60);
    saveComponent (toggle, "toggle-off");
    // dontSendNotification changes only the toggle state and calls no listeners.
    toggle.setToggleState (true, dontSendNotification);
    saveComponent (toggle, "toggle-on");

    TextButton more ("showInternalGUI");
    more.setButtonText ("More");
    more.setSize (64, 24);
    saveComponent (more, "textButton");

    // The CONFIDENCE knob of the conversion tab: ring with its name above the value.
    Slider confidence ("CONFIDENCE");
    confidence.setSliderStyle (Slider::RotaryVerticalDrag);
    // With range 0.01..1.5, 0.78 sits at (0.78 − 0.01) / 1.49 ≈ 0.517 of the sweep.
    confidence.setRange (0.01, 1.5, 0.01);
    confidence.setValue (0.78, dontSendNotification);
    confidence.setColour (Slider::thumbColourId, Colour (0xFFFFFFFF));
    confidence.setColour (Slider::rotarySliderFillColourId, Colour (0xFFB0CB07));
    confidence.setColour (Slider::rotarySliderOutlineColourId, Colour (0xFF31411B));
    confidence.setSize (120, 120);
    saveReference (drawKnob (*lookAndFeel, confidence), "knob-ring");

    // A harmony knob of the MIDI tab: ring with the value alone.
    Slider harmony ("harmonySlider0");
    harmony.setSliderStyle (Slider::RotaryVerticalDrag);
    // On -36..36, a value of 7 is 43/72 ≈ 0.597 of the sweep; this knob also sets a text-box
    // outline colour, which the confidence knob leaves alone.
    harmony.setRange (-36.0, 36.0, 1.0);
    harmony.setValue (7.0, dontSendNotification);
    harmony.setColour (Slider::thumbColourId, Colour (0xFFFFFFFF));
    harmony.setColour (Slider::rotarySliderFillColourId, Colour (0xFFFCAF2D));
    harmony.setColour (Slider::rotarySliderOutlineColourId, Colour (0xFF424242));
    harmony.setColour (Slider::textBoxOutlineColourId, Colour (0xFFFFFFFF));
    harmony.setSize (64, 64);
    saveReference (drawKnob (*lookAndFeel, harmony), "knob-ring-value-only");

    Slider arc ("arc");
    arc.setSliderStyle (Slider::RotaryVerticalDrag);
    arc.setRange (0.0, 1.0);
    arc.setValue (0.6, dontSendNotification);
    arc.setSize (96, 96);
    saveReference (drawKnob (*lookAndFeel, arc), "knob-arc");
    // The same knob is saved twice, and only the enabled flag differs between the two pictures.
    arc.setEnabled (false);
    saveReference (drawKnob (*lookAndFeel, arc), "knob-arc-disabled");

    Slider bar ("bar");
    bar.setSliderStyle (Slider::LinearVertical);
    // With no text box, the whole 48 × 144 area is given to the bar.
    bar.setTextBoxStyle (Slider::NoTextBox, false, 0, 0);
    bar.setRange (0.0, 100.0);
    bar.setValue (60.0, dontSendNotification);
    bar.setSize (48, 144);
    saveComponent (bar, "linearSlider");
}
