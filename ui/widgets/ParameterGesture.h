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
// Assigns through the parameter's own operator= (AudioParameterInt, ...Float, ...Bool). A value the
// parameter already holds sends the host nothing, not even an empty gesture. Pass insideOpenGesture = true
// while a drag gesture of this parameter is open.
template <typename Parameter, typename Value>
void assignAsGesture (Parameter& parameter, Value value, bool insideOpenGesture = false)
{
    using Held = decltype (parameter.get());
    if (parameter.get() == static_cast<Held> (value))
        return;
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
