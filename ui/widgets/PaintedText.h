#pragma once
// One fixed text of a panel's drawing: what it says, its colour, font height and box. Panels keep their
// texts in a table of these, which paint draws and tests read (to check that every text fits its box).
//
// Threads: plain data.
#include <juce_graphics/juce_graphics.h>

struct PaintedText
{
    const char* text;   // UTF-8; null where the panel fills in a value
    juce::uint32 colour;
    float height;
    juce::Rectangle<int> area;
};
