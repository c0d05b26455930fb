#pragma once
// Shared by the SYNTH tab tests: choosing an item as a user does, and letting the combo boxes'
// asynchronous notifications arrive.
//
// Threads: the message thread only.
#include "SynthPanel.h"

#include "PostedMessages.h"

#include <gtest/gtest.h>

namespace synthtest
{
// Delivers the combo boxes' asynchronous notifications, and those that their handlers post in turn
// (an external choice posts the internal box's notification).
inline void settle()
{
    deliverPostedMessages (3);
}

// A choice from the box's menu: JUCE selects the item and notifies asynchronously.
inline void choose (juce::ComboBox& box, int id)
{
    box.setSelectedId (id, juce::sendNotificationAsync);
    settle();
}

// The box's items as "id:text" pairs, in order.
inline juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + ":" + box.getItemText (i));
    return items;
}

// The id of the box's item whose text is `text`, or 0 when there is none.
inline int idOf (const juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return box.getItemId (i);
    return 0;
}

inline int numVoices (TovraAudioProcessor& processor)  { return processor.samplerEngine->synth->getNumVoices(); }
inline int numSounds (TovraAudioProcessor& processor)  { return processor.samplerEngine->synth->getNumSounds(); }
} // namespace synthtest
