#pragma once
// A processor's share of the process's one tovra_lookandfeel. Every plug-in instance in a host lives in
// the same process, where JUCE has one default look-and-feel: the first share creates the look-and-feel,
// every install makes it the default, and the last share to go removes it as the default (unless
// something else has become the default since) and deletes it. So the editor of one instance keeps our
// look whichever other instance the host closes first.
//
// Threads: the message thread, which JUCE's default look-and-feel belongs to (JUCE's plug-in wrappers
// create and delete processors holding the message manager lock). The share count has its own lock.
#include <juce_core/juce_core.h>

class tovra_lookandfeel;

class SharedLookAndFeel
{
public:
    SharedLookAndFeel() = default; // no share yet
    ~SharedLookAndFeel() { reset(); }

    // Takes a share, unless this holds one, and makes the look-and-feel JUCE's default.
    void install();
    // Gives the share back, if this holds one.
    void reset();

    // The shared look-and-feel, or null while this holds no share.
    tovra_lookandfeel* get() const noexcept { return lookAndFeel; }

private:
    tovra_lookandfeel* lookAndFeel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SharedLookAndFeel)
};
