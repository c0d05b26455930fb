#pragma once
// Parameter writes from the editor reach the host as gestures, so that a host records them as automation.
//
// A control that is dragged opens one gesture with the drag's first change of value and closes it when
// the drag ends; every write in between belongs to it, and a drag that changes nothing sends nothing. Any
// other write (a click, a menu choice) is a gesture of its own. Controls that show a value (when the
// editor opens, after a preset load) write nothing.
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

// The host gesture of one drag on a panel's knobs: begun when the drag starts, opened towards the host by
// the drag's first write, closed when the drag ends (or the panel goes in the middle of one).
class DragGesture
{
public:
    DragGesture() = default;
    ~DragGesture() { end(); }

    // A drag starts on a knob that writes `parameter` (null: one that writes none); ends an earlier one.
    void begin (juce::AudioProcessorParameter* parameter)
    {
        end();
        dragged = parameter;
    }

    void end()
    {
        if (open)
            dragged->endChangeGesture();
        open = false;
        dragged = nullptr;
    }

    bool isDragging (const juce::AudioProcessorParameter* parameter) const
    {
        return parameter != nullptr && parameter == dragged;
    }

    // Writes `value` inside the drag's gesture when `parameter` is the dragged one, else as a gesture of
    // its own; nothing when the parameter already holds it.
    template <typename Parameter, typename Value>
    void assign (Parameter& parameter, Value value)
    {
        if (! isDragging (&parameter))
        {
            assignAsGesture (parameter, value);
            return;
        }

        using Held = decltype (parameter.get());
        if (parameter.get() == static_cast<Held> (value))
            return;
        if (! open)
            parameter.beginChangeGesture();
        open = true;
        parameter = value;
    }

private:
    juce::AudioProcessorParameter* dragged = nullptr;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (DragGesture)
};
} // namespace tovra::ui
