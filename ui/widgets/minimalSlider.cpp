#include "minimalSlider.h"

#include "ParameterGesture.h"

using namespace juce;

minimalSlider::minimalSlider (AudioParameterInt& parameterToControl, const String& tooltip)
    : value (parameterToControl.get()), parameter (&parameterToControl), tooltipText (tooltip)
{
}

minimalSlider::~minimalSlider()
{
    // Deleted in the middle of a drag: the host must not be left inside the gesture.
    endGesture();
}

void minimalSlider::mouseDown (const MouseEvent& e)
{
    lastDragY = e.y;
    // Start from what the parameter holds now: the host or a preset may have moved it since the last paint.
    value = parameter->get();

    endGesture();   // a press whose release never arrived
}

void minimalSlider::mouseUp (const MouseEvent&)
{
    endGesture();
}

void minimalSlider::endGesture()
{
    if (gestureOpen)
        parameter->endChangeGesture();
    gestureOpen = false;
}

void minimalSlider::mouseDrag (const MouseEvent& e)
{
    const auto step = (int) ((float) (lastDragY - e.y) * -0.75f);
    value -= step;

    // Only a whole step moves the reference point, so slow drags still add up.
    if (step != 0)
        lastDragY = e.y;

    value = jlimit (0, 100, value);

    // One host gesture per drag, opened by its first change, so that a host records the drag as one
    // automation move and a mere click as nothing.
    if (! gestureOpen && value != parameter->get())
    {
        parameter->beginChangeGesture();
        gestureOpen = true;
    }
    tovra::ui::assignAsGesture (*parameter, value, gestureOpen);

    sendChangeMessage();
    repaint();
}

void minimalSlider::paint (Graphics& g)
{
    value = parameter->get();

    g.fillAll (Colour (0x88FCAF2D));

    const auto emptyProportion = (float) (100 - value) / 100.0f;
    const auto top = (int) ((float) getHeight() * emptyProportion);
    g.setColour (Colour (0xFFFCAF2D));
    g.fillRect (0, top, getWidth(), getHeight() - top);
}

String minimalSlider::getTooltip()
{
    return tooltipText;
}
