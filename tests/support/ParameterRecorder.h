#pragma once
// Records what a parameter tells its listeners, in order: "begin", "end" for host change gestures and
// "=<text>" for each value change (the parameter's own text for the value: "3", "On"). Lets a test
// check that an editor control wraps its writes in gestures and sends nothing when nothing changed.
//
// Threads: the thread that writes the parameter (the message thread in editor tests).
#include <juce_audio_processors/juce_audio_processors.h>

class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::RangedAudioParameter& parameterToWatch) : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ~ParameterRecorder() override { parameter.removeListener (this); }

    // e.g. "begin =3 end"; empty when the parameter said nothing.
    juce::String events() const { return log.joinIntoString (" "); }
    void clear() { log.clear(); }

private:
    void parameterValueChanged (int, float newValue) override
    {
        log.add ("=" + parameter.getText (newValue, 32));
    }

    void parameterGestureChanged (int, bool starting) override { log.add (starting ? "begin" : "end"); }

    juce::RangedAudioParameter& parameter;
    juce::StringArray log;
};
