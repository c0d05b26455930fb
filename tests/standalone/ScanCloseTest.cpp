// A quit request while a plug-in scan runs from the SYNTH tab, with the main window open: the window
// manager's close request (which reaches the main window even while the scan's progress window is modal),
// SIGTERM or SIGINT. The scan stops after the plug-in it is trying, no healthy plug-in is noted as dead,
// and the program quits once the scan has returned.
//
// Whether the scan stopped is told by the plug-ins it entered, not by how soon it returned: JUCE runs a
// VST 2 entry point on the message thread, so the request can only be made once a plug-in has returned,
// and a scan that went on regardless would still end soon after with few slow plug-ins.
//
// Each case needs a process of its own (ctest runs them so): once quit, a message loop stays stopped.
#include "ExternalSynthFiles.h"
#include "ExternalSynthManager.h"
#include "QuitRequest.h"
#include "QuitSignals.h"
#include "ScanInterruption.h"
#include "TestEnvironment.h"
#include "TovraApplication.h"
#include "Vst3Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

using namespace tovra_test;
using namespace std::chrono_literals;

namespace
{
enum class Request { closeWindow, sigterm, sigint };

const char* const slowPlugins[] = { "TovraSlowPluginA", "TovraSlowPluginB", "TovraSlowPluginC", "TovraSlowPluginD" };
constexpr int numSlowPlugins = (int) std::size (slowPlugins);

// How many of the slow plug-ins have been entered (each leaves "<name>.entered" in the home folder).
int pluginsEntered (const juce::File& home)
{
    int entered = 0;
    for (auto* name : slowPlugins)
        if (home.getChildFile (juce::String (name) + ".entered").existsAsFile())
            ++entered;
    return entered;
}

// Ends the test process when it is still running after `limit`: a scan that never returns would
// otherwise hold the test until ctest's own limit.
class Deadline
{
public:
    Deadline (std::chrono::seconds limit, const char* failure)
        : watcher ([this, limit, failure]
                   {
                       std::unique_lock<std::mutex> lock (mutex);
                       if (! done.wait_for (lock, limit, [this] { return finished; }))
                       {
                           std::fprintf (stderr, "FAILED: %s\n", failure);
                           std::_Exit (1);
                       }
                   })
    {
    }

    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        done.notify_all();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
};

// Makes the request once the scan has entered one of the slow plug-ins, and counts the plug-ins entered
// by the time the request has reached the scan.
class RequestWhenPluginEntered : private juce::Timer
{
public:
    RequestWhenPluginEntered (const juce::File& home, std::function<void()> requestToMake)
        : folder (home), request (std::move (requestToMake))
    {
        startTimer (10);
    }

    bool requested = false;
    std::optional<int> enteredWhenStopAsked;

private:
    void timerCallback() override
    {
        if (pluginsEntered (folder) == 0)
            return;

        stopTimer();
        requested = true;
        request();

        // A signal's request reaches the scan from the signal thread. Until it has, this thread is held,
        // so no further plug-in is entered meanwhile and the count is that of the moment of the stop.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (! ScanInterruption::stopRequested() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (1ms);

        if (ScanInterruption::stopRequested())
            enteredWhenStopAsked = pluginsEntered (folder);
    }

    juce::File folder;
    std::function<void()> request;
};

class ScanQuitRequest : public ::testing::TestWithParam<Request>
{
};
} // namespace

TEST_P (ScanQuitRequest, ScanStopsAfterItsPluginAndThenTheProgramQuits)
{
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        GTEST_SKIP() << "each case needs a process of its own";

    TemporaryHome home;
    for (auto* name : slowPlugins)
        installFixture (vst2Fixture (name), home.vstFolder());
    ASSERT_TRUE (home.presetFolder().createDirectory());
    ASSERT_TRUE (ExternalSynthFiles::knownPluginListFile().replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));

    QuitSignals quitSignals (requestQuitFromAnyThread);
    auto window = openMainWindow();
    HostStandIn host;
    ExternalSynthManager manager (host);

    Deadline deadline (20s, "the scan never returned after the quit request");
    RequestWhenPluginEntered requester (home.path(), [&]
    {
        switch (GetParam())
        {
            case Request::closeWindow: window->userTriedToCloseWindow(); break;
            case Request::sigterm:     std::raise (SIGTERM); break;
            case Request::sigint:      std::raise (SIGINT); break;
        }
    });

    manager.scanForPlugins();

    ASSERT_TRUE (requester.requested) << "the scan never entered a slow plug-in";
    ASSERT_TRUE (requester.enteredWhenStopAsked.has_value()) << "the request never reached the scan";

    // The one plug-in the scan may have begun, but not yet entered, when the stop came: no more.
    const int enteredWhenStopAsked = *requester.enteredWhenStopAsked;
    ASSERT_LT (enteredWhenStopAsked + 1, numSlowPlugins) << "the request came too late to tell whether the scan stopped";
    EXPECT_LE (pluginsEntered (home.path()), enteredWhenStopAsked + 1)
        << "the scan went on after the plug-in it was trying (" << enteredWhenStopAsked
        << " entered when the stop was asked)";

    EXPECT_TRUE (pumpUntil ([] { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }, 10000))
        << "the program did not quit after the scan";

    const auto pedal = ExternalSynthFiles::deadMansPedalFile().loadFileAsString();
    for (auto* name : slowPlugins)
        EXPECT_FALSE (pedal.contains (name)) << name << " is noted as dead";

    auto xml = juce::parseXML (ExternalSynthFiles::knownPluginListFile());
    ASSERT_NE (xml, nullptr);
    juce::KnownPluginList list;
    list.recreateFromXml (*xml);
    EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << list.getBlacklistedFiles().joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Requests, ScanQuitRequest,
                          ::testing::Values (Request::closeWindow, Request::sigterm, Request::sigint),
                          [] (const ::testing::TestParamInfo<Request>& info)
                          {
                              switch (info.param)
                              {
                                  case Request::closeWindow: return std::string ("CloseWindow");
                                  case Request::sigterm:     return std::string ("Sigterm");
                                  case Request::sigint:      return std::string ("Sigint");
                              }
                              return std::string();
                          });
