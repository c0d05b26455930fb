#pragma once
// Lets the messages that the message thread has been posted so far arrive (asynchronous combo box and
// button notifications, change messages), whatever the machine's load: messages arrive in order, so
// they have once a marker posted after them has. A handler that posts a further message needs one more
// round for it.
//
// Threads: the message thread.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

inline void deliverPostedMessages (int rounds = 1)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto arrived = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([arrived] { *arrived = true; });
        for (int i = 0; i < 2000 && ! *arrived; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_TRUE (*arrived) << "posted messages did not arrive";
    }
}
