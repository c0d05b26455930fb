#pragma once
// A host's view of a processor: every parameter change and the change gestures around them, in order,
// with a check that each change lies inside a gesture of its own parameter.
//
// Threads: the thread that writes the parameters (the message thread in editor tests).
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class HostRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind { change, begin, end };
    struct Event
    {
        Kind kind;
        int index;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ Kind::change, index }); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::begin, index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::end, index }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int count (Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    // "begin 16, change 16, end 16": for failure messages.
    juce::String describe() const
    {
        juce::StringArray words;
        for (const auto& e : events)
            words.add (juce::String (e.kind == Kind::change ? "change " : e.kind == Kind::begin ? "begin " : "end ")
                       + juce::String (e.index));
        return words.joinIntoString (", ");
    }

    // Every change lies inside an open gesture of its own parameter, gestures don't nest per parameter
    // and all of them are closed again.
    ::testing::AssertionResult wellFormed() const
    {
        std::vector<int> open;
        const auto isOpen = [&] (int index) { return std::find (open.begin(), open.end(), index) != open.end(); };
        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& e = events[i];
            if (e.kind == Kind::change && ! isOpen (e.index))
                return ::testing::AssertionFailure() << "event " << i << ": change of " << e.index << " outside a gesture";
            if (e.kind == Kind::begin && isOpen (e.index))
                return ::testing::AssertionFailure() << "event " << i << ": second gesture of " << e.index;
            if (e.kind == Kind::begin)
                open.push_back (e.index);
            if (e.kind == Kind::end)
            {
                if (! isOpen (e.index))
                    return ::testing::AssertionFailure() << "event " << i << ": end of " << e.index << " without a begin";
                open.erase (std::find (open.begin(), open.end(), e.index));
            }
        }
        if (! open.empty())
            return ::testing::AssertionFailure() << "gesture of " << open.front() << " left open";
        return ::testing::AssertionSuccess();
    }

    std::vector<Event> events;
};
