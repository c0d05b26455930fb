/*
 * Paints a 2-pixel orange outline along the component's bounds.
 */
#include "MinimalDropdown.h"

using namespace juce;

void MinimalDropdown::paint (Graphics& g)
{
    g.setColour (Colour (0xFFFCAF2D));
    g.drawRect (getLocalBounds().toFloat(), 2.0f);
}
