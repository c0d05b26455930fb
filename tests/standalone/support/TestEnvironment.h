#pragma once

#include "InertProcessor.h"
#include "TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

/* Helpers shared by the standalone tests. Message thread only. */
namespace tovra_test
{
/** Closes modal alert windows whose title is one of `titles`, as a user pressing OK would, and
    remembers every title it closed. Other modal windows (the scan's progress window) are left alone. */
class AlertCloser : private juce::Timer
{
public:
    explicit AlertCloser (std::set<juce::String> titlesToClose);
    ~AlertCloser() override;

    juce::StringArray closedTitles;

    /** What each closed window said, title and message together (the text JUCE gives screen readers). */
    juce::StringArray closedTexts;

    /** Titles of modal alert windows seen on screen (on the desktop and visible), each once. */
    juce::StringArray shownTitles;

private:
    void timerCallback() override;
    std::set<juce::String> titles;
};

/** Runs the message loop until `done` returns true or `timeoutMs` passes; returns `done()`. */
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000);

/** A processor that does nothing: stands in for the host of the hosting code. */
class HostStandIn : public InertProcessor
{
public:
    HostStandIn();

    const juce::String getName() const override            { return "HostStandIn"; }
};

/** Copies a plug-in fixture (file or bundle folder) into `folder`; returns the copy. */
juce::File installFixture (const juce::File& fixture, const juce::File& folder);

/** The frequency of the strongest partial of `samples` (FFT-free: zero crossings of a clean tone). */
double zeroCrossingFrequency (const float* samples, int numSamples, double sampleRate);
}
