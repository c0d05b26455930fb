#pragma once
// Parameter writes from the editor reach the host as gestures, so that a host records them as automation.
//
// A control that is dragged opens one gesture when the drag starts and closes it when the drag ends; every
// write in between belongs to it. Any other write (a click, a menu choice, a value echoed back after a
// preset load) is a gesture of its own.
//
// Threads: message thread only, like every editor control.
#include <juce_audio_processors/juce_audio_processors.h>

namespace tovra::ui
{
// Assigns through the parameter's own operator= (nothing happens when it already holds the value). Pass
// insideOpenGesture = true while a drag gesture of this parameter is open.
template <typename Parameter, typename Value>
void assignAsGesture (Parameter& parameter, Value value, bool insideOpenGesture = false)
{
    if (insideOpenGesture)
    {
        parameter = value;
        return;
    }
    parameter.beginChangeGesture();
    parameter = value;
    parameter.endChangeGesture();
}
} // namespace tovra::ui
