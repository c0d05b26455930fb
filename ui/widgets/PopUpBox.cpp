/*
 * Builds a fixed-size message box from a title and a message, paints it and hides it on any click.
 * All drawing uses fixed pixel positions laid out for the 400 x 250 size set in the constructor.
 */
#include "PopUpBox.h"

using namespace juce;

PopUpBox::PopUpBox (const String& titleText, const String& messageText)
    : title (titleText), text (messageText)
{
    setSize (400, 250);
}

void PopUpBox::paint (Graphics& g)
{
    g.fillAll (Colour (0xFF303030));

    g.setColour (Colour (0xFF222222));
    g.fillRect (127, 184, 150, 40);

    g.setColour (Colour (0xFFFFFFFF));
    g.setFont (Font (40.0f, Font::plain));
    g.drawText ("OK", Rectangle<int> (127, 183, 150, 40), Justification::centred, true);

    g.setFont (Font (35.7f, Font::plain));
    // The message gets at most one line; text wider than the box is fitted by drawFittedText
    // rather than wrapped.
    g.drawFittedText (text, Rectangle<int> (21, 56, 355, 112), Justification::centred, 1, 0.0f);

    g.setFont (Font (48.9f, Font::plain));
    g.drawText (title, Rectangle<int> (21, 5, 355, 51), Justification::centred, true);
}

void PopUpBox::mouseDown (const MouseEvent&)
{
    // The "OK" face is only drawn: a click anywhere on the box dismisses it.
    setVisible (false);
}
