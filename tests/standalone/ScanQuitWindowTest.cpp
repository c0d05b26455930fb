// The program asked to quit while a plug-in scan runs, on the user's own path: the real program, real
// plug-ins (many copies of Debian's Kars, so that the scan lasts), its window driven by pointer clicks,
// real signals and the window manager's close request. A scan started from the SYNTH tab runs inside the
// message callbacks of the combo box and of the first-scan message; the quit must end the program anyway,
// in time and cleanly. Nothing is blacklisted, and the next start lists every plug-in.
//
// And an impatient user's second signal while a healthy plug-in is slow to load: it ends the program at
// once, yet the next start tries that plug-in again and lists it.
#include "RunningProgram.h"
#include "TemporaryHome.h"
#include "X11Windows.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

using tovra_test::endsWithin;
using tovra_test::waitFor;

namespace
{
enum class ScanStart { synthTab, programStart };
enum class Request { sigterm, sigint, closeWindow };

struct Case
{
    ScanStart scan;
    Request request;
};

const char* const karsFile = "/usr/lib/vst/Kars-vst.so";
constexpr int karsCopies = 300;   // as many as make the scan last a few seconds

constexpr int editorWidth = 630, editorHeight = 390;

// Where the editor lies in the main window (below its title bar, inside its border).
struct EditorOnScreen
{
    int x = 0, y = 0;

    explicit EditorOnScreen (const tovra_test::WindowArea& window)
    {
        const int border = (window.width - editorWidth) / 2;
        x = window.x + border;
        y = window.y + window.height - border - editorHeight;
    }

    bool click (int editorX, int editorY) const { return tovra_test::clickAt (x + editorX, y + editorY); }
};

// The program in a home of its own, with its plug-in folder, driven through its window.
class ProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";

        options.environment["HOME"] = home.getFullPathName().toStdString();
        options.environment["VST_PATH"] = vstFolder().getFullPathName().toStdString();
        options.environment["JACK_DEFAULT_SERVER"] = "tovra-no-such-server";
        options.stderrFile = home.getChildFile ("stderr.txt").getFullPathName().toStdString();

        ASSERT_TRUE (vstFolder().createDirectory());
    }

    // An empty list file: the program scans at start.
    void scanAtStart()
    {
        ASSERT_TRUE (presets().createDirectory());
        ASSERT_TRUE (listFile().replaceWithText ("<?xml version=\"1.0\"?>\n<KNOWNPLUGINS/>\n"));
    }

    juce::File vstFolder() const   { return home.getChildFile ("vst"); }
    juce::File presets() const     { return home.getChildFile ("Music/Tovra"); }
    juce::File listFile() const    { return presets().getChildFile ("tovra.ext"); }
    juce::File pedal() const       { return presets().getChildFile ("tovra.dead"); }
    juce::File interrupted() const { return presets().getChildFile ("tovra.interrupted"); }

    std::unique_ptr<tovra_test::RunningProgram> start()
    {
        auto program = std::make_unique<tovra_test::RunningProgram> (TOVRA_STANDALONE_PROGRAM, options);
        EXPECT_TRUE (program->started());
        return program;
    }

    // From the main window: SYNTH tab, the external box, "Scan for plugins", OK on the first-scan message.
    void startScanFromTheSynthTab (long program)
    {
        ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", program); }, 30s))
            << "no main window";
        std::this_thread::sleep_for (500ms);   // drawn, and taking input
        const EditorOnScreen editor (*tovra_test::findViewableWindow ("Tovra Kelm", program));

        const auto menuIsOpen = [program] { return tovra_test::topLevelWindowIsViewable ("menu", program); };
        for (int attempt = 0; attempt < 3 && ! menuIsOpen(); ++attempt)   // a missed click is made again
        {
            editor.click (248 + 44, 16 + 32);              // the SYNTH tab
            std::this_thread::sleep_for (300ms);
            editor.click (24 + 8 + 92, 96 + 224 + 12);     // its external box, in the panel at (24, 96)
            waitFor (menuIsOpen, 2s);
        }

        ASSERT_TRUE (menuIsOpen()) << "the box did not open its menu";
        std::this_thread::sleep_for (300ms);   // a menu takes no click at once, and may still be placed
        const auto menu = tovra_test::findViewableWindow ("menu", program);
        ASSERT_TRUE (menu.has_value()) << "the menu closed by itself";

        clickUntilGone (*menu, menu->width / 2, menu->height * 3 / 4);   // the second of its two items

        ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Scanning plugins for the first time", program); }, 5s))
            << "no first-scan message";
        std::this_thread::sleep_for (300ms);
        const auto message = tovra_test::findViewableWindow ("Scanning plugins for the first time", program);
        ASSERT_TRUE (message.has_value()) << "the first-scan message closed by itself";
        clickUntilGone (*message, message->width / 2, message->height - 25);   // OK
    }

    // Clicks at a point of `window` until it has gone. On a busy machine a menu or a message box now and
    // then misses a click; a user whose click did nothing clicks again.
    static void clickUntilGone (const tovra_test::WindowArea& window, int x, int y)
    {
        for (int attempt = 0; attempt < 3 && tovra_test::topLevelWindowIsViewable (window.title, window.processId); ++attempt)
        {
            tovra_test::clickAt (window.x + x, window.y + y);
            waitFor ([&] { return ! tovra_test::topLevelWindowIsViewable (window.title, window.processId); }, 2s);
        }
    }

    void makeRequest (tovra_test::RunningProgram& program, Request request)
    {
        switch (request)
        {
            case Request::sigterm:     program.signal (SIGTERM); break;
            case Request::sigint:      program.signal (SIGINT); break;
            case Request::closeWindow: ASSERT_TRUE (tovra_test::askWindowToClose ("Tovra Kelm", program.processId())); break;
        }
    }

    void readList (juce::KnownPluginList& list) const
    {
        if (auto xml = juce::parseXML (listFile()))
            list.recreateFromXml (*xml);
        else
            ADD_FAILURE() << "tovra.ext is not a whole XML document:\n" << listFile().loadFileAsString();
    }

    tovra_test::TemporaryFolder homeFolder { "tovra-scanquit-window" };
    const juce::File& home = homeFolder.path();
    tovra_test::RunningProgram::Options options;
};

class ScanQuitThroughTheWindow : public ProgramWindowTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (! juce::File (karsFile).existsAsFile())
            GTEST_SKIP() << "Debian's dpf-plugins-vst is not installed";

        for (int i = 0; i < karsCopies; ++i)
            ASSERT_TRUE (juce::File (karsFile).copyFileTo (vstFolder().getChildFile ("Kars" + juce::String (i) + "-vst.so")));
    }
};

struct DoubleQuit
{
    ScanStart scan;
    int first, second;   // signals, 0.2 s apart
};

void PrintTo (const DoubleQuit& quit, std::ostream* out)
{
    *out << (quit.scan == ScanStart::synthTab ? "SYNTH tab scan, " : "start-up scan, ") << quit.first << " then " << quit.second;
}

// A healthy plug-in that takes 3 s in its entry point, the only one to scan.
class DoubleQuitDuringASlowLoad : public ProgramWindowTest, public ::testing::WithParamInterface<DoubleQuit>
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;

        ASSERT_TRUE (juce::File (TOVRA_FIXTURE_DIR).getChildFile ("vst/TovraSlowLoadingPlugin.so").copyFileTo (slowPlugin()));
    }

    juce::File slowPlugin() const { return vstFolder().getChildFile ("TovraSlowLoadingPlugin.so"); }
    juce::File entered() const    { return home.getChildFile ("TovraSlowLoadingPlugin.entered"); }
};
} // namespace

TEST_P (ScanQuitThroughTheWindow, EndsTheProgramInTimeAndTheNextStartListsEveryPlugin)
{
    const auto [scan, request] = GetParam();

    if (scan == ScanStart::programStart)
        scanAtStart();

    {
        auto program = start();
        const auto id = program->processId();
        if (scan == ScanStart::synthTab)
            startScanFromTheSynthTab (id);
        if (HasFatalFailure())
            return;

        ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Scanning plugin:", id); }, 30s))
            << "the scan did not start";
        std::this_thread::sleep_for (300ms);
        ASSERT_TRUE (tovra_test::topLevelWindowIsViewable ("Scanning plugin:", id)) << "the scan was over too soon";

        makeRequest (*program, request);
        EXPECT_EQ (program->waitForExit (endsWithin), 0) << "did not end cleanly after the request";
    } // a program still running is killed here, as a user would have to

    juce::KnownPluginList afterQuit;
    readList (afterQuit);
    EXPECT_TRUE (afterQuit.getBlacklistedFiles().isEmpty()) << afterQuit.getBlacklistedFiles().joinIntoString (", ");
    EXPECT_FALSE (pedal().loadFileAsString().contains ("Kars")) << "a plug-in is noted as dead: " << pedal().loadFileAsString();
    EXPECT_LT (afterQuit.getNumTypes(), karsCopies) << "the scan was not interrupted";

    // The next start scans the rest and shows its window.
    auto next = start();
    ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", next->processId()); }, 60s))
        << "no main window on the next start";
    juce::KnownPluginList list;
    readList (list);
    EXPECT_EQ (list.getNumTypes(), karsCopies);
    EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << list.getBlacklistedFiles().joinIntoString (", ");
    EXPECT_EQ (next->quit (endsWithin, SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P (Requests, ScanQuitThroughTheWindow,
                          ::testing::Values (Case { ScanStart::synthTab, Request::sigterm },
                                             Case { ScanStart::synthTab, Request::sigint },
                                             Case { ScanStart::synthTab, Request::closeWindow },
                                             Case { ScanStart::programStart, Request::sigterm },
                                             Case { ScanStart::programStart, Request::sigint }),
                          [] (const ::testing::TestParamInfo<Case>& info)
                          {
                              std::string name = info.param.scan == ScanStart::synthTab ? "SynthTabScan" : "StartUpScan";
                              switch (info.param.request)
                              {
                                  case Request::sigterm:     return name + "Sigterm";
                                  case Request::sigint:      return name + "Sigint";
                                  case Request::closeWindow: return name + "CloseWindow";
                              }
                              return name;
                          });

TEST_P (DoubleQuitDuringASlowLoad, EndsAtOnceAndTheNextStartListsThePlugin)
{
    const auto [scan, first, second] = GetParam();
    const auto file = slowPlugin().getFullPathName();

    if (scan == ScanStart::programStart)
        scanAtStart();

    {
        auto program = start();
        if (scan == ScanStart::synthTab)
            startScanFromTheSynthTab (program->processId());
        if (HasFatalFailure())
            return;

        ASSERT_TRUE (waitFor ([&] { return entered().existsAsFile(); }, 30s)) << "the scan never reached the plug-in";
        std::this_thread::sleep_for (1s);
        ASSERT_TRUE (program->stillRunning());

        program->signal (first);
        std::this_thread::sleep_for (200ms);
        EXPECT_EQ (program->quit (endsWithin, second), 128 + second) << "the second signal did not end the program";
    } // a program still running is killed here, as a user would have to

    EXPECT_TRUE (interrupted().loadFileAsString().contains (file)) << "tovra.interrupted: " << interrupted().loadFileAsString();

    // The next start tries it once more (3 s) and lists it; nothing had to be deleted by hand.
    auto next = start();
    ASSERT_TRUE (waitFor ([&] { return tovra_test::topLevelWindowIsViewable ("Tovra Kelm", next->processId()); }, 30s))
        << "no main window on the next start";
    juce::KnownPluginList list;
    readList (list);
    EXPECT_EQ (list.getNumTypes(), 1) << listFile().loadFileAsString();
    EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << list.getBlacklistedFiles().joinIntoString (", ");
    EXPECT_FALSE (pedal().loadFileAsString().contains (file)) << pedal().loadFileAsString();
    EXPECT_FALSE (interrupted().loadFileAsString().contains (file)) << interrupted().loadFileAsString();
    EXPECT_EQ (next->quit (endsWithin, SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P (Signals, DoubleQuitDuringASlowLoad,
                          ::testing::Values (DoubleQuit { ScanStart::programStart, SIGINT, SIGINT },
                                             DoubleQuit { ScanStart::programStart, SIGTERM, SIGINT },
                                             DoubleQuit { ScanStart::synthTab, SIGINT, SIGINT },
                                             DoubleQuit { ScanStart::synthTab, SIGTERM, SIGINT }),
                          [] (const ::testing::TestParamInfo<DoubleQuit>& info)
                          {
                              const auto name = [] (int signal) { return std::string (signal == SIGINT ? "Sigint" : "Sigterm"); };
                              return std::string (info.param.scan == ScanStart::synthTab ? "SynthTabScan" : "StartUpScan")
                                   + name (info.param.first) + "Then" + name (info.param.second);
                          });
