/*
 * Message-thread helpers for tests. AlertCloser polls the modal stack every 10 ms to record and
 * dismiss chosen alerts, and pumpUntil drives the message loop until a condition holds. The rest
 * set up a host processor and fixture files and measure a tone's frequency.
 */
#include "TestEnvironment.h"

namespace tovra_test
{
AlertCloser::AlertCloser (std::set<juce::String> titlesToClose) : titles (std::move (titlesToClose))
{
    startTimer (10);
}

AlertCloser::~AlertCloser()
{
    stopTimer();
}

void AlertCloser::timerCallback()
{
    // Walks from the last modal component down and closes at most one alert per tick; returning
    // right after exitModalState keeps it from iterating a modal list it has just changed.
    for (int i = juce::ModalComponentManager::getInstance()->getNumModalComponents(); --i >= 0;)
    {
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (i);

        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal))
        {
            if (alert->isOnDesktop() && alert->isVisible())
                shownTitles.addIfNotAlreadyThere (alert->getName());

            // isCurrentlyModal (false) also accepts an alert that is modal but not foremost.
            if (titles.count (alert->getName()) > 0 && alert->isCurrentlyModal (false))
            {
                closedTitles.add (alert->getName());
                closedTexts.add (alert->getDescription());
                alert->exitModalState (1);
                return;
            }
        }
    }
}

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Each pass dispatches messages for up to 5 ms, so the loop can run past the timeout by about
    // that much.
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

HostStandIn::HostStandIn()
    : InertProcessor (BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Gives the processor a rate and block size before any prepareToPlay.
    setRateAndBufferSizeDetails (44100.0, 512);
}

juce::File installFixture (const juce::File& fixture, const juce::File& folder)
{
    folder.createDirectory();
    auto target = folder.getChildFile (fixture.getFileName());

    if (fixture.isDirectory())
        fixture.copyDirectoryTo (target);
    else
        fixture.copyFileTo (target);

    return target;
}

double zeroCrossingFrequency (const float* samples, int numSamples, double sampleRate)
{
    int first = -1, last = -1, crossings = 0;

    // Counts upward crossings after the first. A 100 Hz tone at 44100 Hz crosses every 441
    // samples: first 441, last 4410 gives 9 crossings over 3969 samples, 9 * 44100 / 3969 = 100
    // Hz.
    for (int i = 1; i < numSamples; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (first < 0)
                first = i;
            else
                ++crossings;

            last = i;
        }
    }

    if (crossings == 0)
        return 0.0;

    return crossings * sampleRate / (double) (last - first);
}
}
