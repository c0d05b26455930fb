#pragma once
// Hands a link to the desktop and tells, afterwards, whether anything took it, so that the caller can
// offer another way when nothing did (no mail program, no opener installed).
//
// Threads: message thread only. The outcome is called once, on the message thread (a stand-in may call
// it before open returns), and never after the opener has been destroyed.
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class LinkOpener
{
public:
    using Outcome = std::function<void (bool opened)>;

    virtual ~LinkOpener() = default;
    virtual void open (const juce::URL& url, Outcome outcome) = 0;
};

// The desktop's own opener. On Linux that is xdg-open, given the link as its only argument and started
// apart from the program (its own session, off the terminal, nobody's child here), so that the mail program
// it starts outlives a Ctrl+C in the terminal, the program and the plug-in's host; it fails when no program
// is set up for the link. An opener still running after `patience` has most likely handed the link to a
// program that stays open (some wait for the mail program to close): that counts as opened.
std::unique_ptr<LinkOpener> makeDesktopLinkOpener (juce::RelativeTime patience = juce::RelativeTime::seconds (10.0));
