#include "minimalMenuItem.h"

using namespace juce;

void minimalMenuItem::mouseDown (const MouseEvent&)
{
    // Also on the item that is already selected: the owner ignores what it does not need.
    sendChangeMessage();
}

void minimalMenuItem::paint (Graphics& g)
{
    Font font;
    font.setHeight (30.0f);
    g.setFont (font);

    if (selected)
    {
        g.fillAll (Colour (0xFFFFFFFF));
        g.setColour (Colour (0xFF000000));
    }
    else
    {
        g.setColour (Colour (0xFFFFFFFF));
    }

    // The text sits in the upper three quarters, centred left to right.
    const int width = getWidth();
    const int height = getHeight();
    g.drawText (translate (getName()), Rectangle<int> (0, 0, width, height - height / 4),
                Justification::horizontallyCentred, true);
}
