/*
 * A press either shows the given component or flips the bound bool parameter. Paint reads the
 * parameter on every call, so a change made by the host shows on the next repaint.
 */
#include "minimalButton.h"

#include "ParameterGesture.h"

using namespace juce;

minimalButton::minimalButton (AudioParameterBool& parameterToControl, const String& tooltip,
                              Component* componentToShowOnPress)
    : tooltipText (tooltip), parameter (&parameterToControl), componentToShow (componentToShowOnPress)
{
}

void minimalButton::mouseDown (const MouseEvent&)
{
    if (componentToShow != nullptr)
    {
        componentToShow->setVisible (true);
        return;
    }

    // Writes the opposite of the current value as one host gesture; repaint shows the new state at
    // once.
    tovra::ui::assignAsGesture (*parameter, ! parameter->get());
    repaint();
}

void minimalButton::paint (Graphics& g)
{
    g.fillAll (Colour (0x88FCAF2D));

    if (parameter->get())
    {
        // The insets are integer tenths: a 50 x 30 button gets insets of 5 and 3.
        const int insetX = getWidth() / 10;
        const int insetY = getHeight() / 10;
        g.setColour (Colour (0xFFFCAF2D));
        g.fillRect (insetX, insetY, getWidth() - 2 * insetX, getHeight() - 2 * insetY);
    }
}

String minimalButton::getTooltip()
{
    return tooltipText;
}
