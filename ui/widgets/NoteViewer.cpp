/*
 * Paints the note display: a fixed "Note" heading at the top and, below it, the owner-written note
 * name in large letters.
 */
#include "NoteViewer.h"

using namespace juce;

NoteViewer::NoteViewer() : noteName ("--")
{
}

Rectangle<int> NoteViewer::noteArea (int width, int height)
{
    // The name area starts a seventh of the way down; for example, a height of 280 gives y 40 and
    // an area height of 245.
    return { 0, height / 7, width, (int) (height * 0.875) };
}

void NoteViewer::paint (Graphics& g)
{
    Font font;
    g.setColour (Colour (0xFFFFFFFF));

    font.setHeight (45.0f);
    g.setFont (font);
    g.drawText ("Note", Rectangle<int> (0, 0, getWidth(), 40), Justification::horizontallyCentred, true);

    font.setHeight (150.0f);
    g.setFont (font);
    g.drawText (noteName, noteArea (getWidth(), getHeight()), Justification::horizontallyCentred, true);
}
