// The main window's 50 ms timer, driven tick by tick with chosen processor values: the peak warning,
// the preset text, the note display and the graphs' feed from the current tracker.
#include "EditorTest.h"

#include <limits>
#include <map>

using namespace juce;

namespace
{
struct PeakCase
{
    const char* what;
    std::map<int, float> peaks;   // tick (1..134) -> input peak before it
    bool warns;
};

class PeakWarningTest : public EditorTest,
                        public ::testing::WithParamInterface<PeakCase>
{
};
} // namespace

TEST_P (PeakWarningTest, DecidedAtTheEndOfEachWindowOf134Ticks)
{
    const auto& c = GetParam();
    for (int t = 1; t <= MainWindow::warningWindowTicks; ++t)
    {
        if (auto it = c.peaks.find (t); it != c.peaks.end())
            processor->inputPeak = it->second;
        tick();
        EXPECT_EQ (processor->inputPeak.load(), 0.0f) << "the timer takes the peak and sets it back";
        if (t < MainWindow::warningWindowTicks)
        {
            ASSERT_FALSE (window.peakWarning->isVisible()) << "tick " << t;
        }
    }
    EXPECT_EQ (window.peakWarning->isVisible(), c.warns);
}

INSTANTIATE_TEST_SUITE_P (Peaks, PeakWarningTest, ::testing::Values (
    PeakCase { "two full-scale ticks", { { 3, 1.0f }, { 120, 1.0f } }, true },
    PeakCase { "full scale on the first and the last tick", { { 1, 1.0f }, { 134, 1.2f } }, true },
    PeakCase { "one full-scale tick", { { 50, 1.0f } }, false },
    PeakCase { "two ticks just below full scale", { { 10, 0.999f }, { 20, 0.999f } }, false },
    PeakCase { "one full-scale tick and one that is not a number", { { 10, 1.0f }, { 20, std::numeric_limits<float>::quiet_NaN() } }, false },
    PeakCase { "nothing", {}, false }));

TEST_F (EditorTest, PeakTicksDoNotAddUpAcrossWindowsAndAClickHidesTheWarning)
{
    // One peak tick at the end of one window and one at the start of the next: no warning.
    tick (MainWindow::warningWindowTicks - 1);
    processor->inputPeak = 1.0f;
    tick();
    warningWindow (1);
    EXPECT_FALSE (window.peakWarning->isVisible());

    warningWindow (2);
    ASSERT_TRUE (window.peakWarning->isVisible());
    window.peakWarning->mouseDown (uitest::mouseAt (*window.peakWarning, { 200.0f, 200.0f }));
    EXPECT_FALSE (window.peakWarning->isVisible());

    // It comes back only after another window with two peak ticks.
    warningWindow (1);
    EXPECT_FALSE (window.peakWarning->isVisible());
    warningWindow (2);
    EXPECT_TRUE (window.peakWarning->isVisible());
}

TEST_F (EditorTest, PresetTextFollowsTheParametersOnEvery21stTick)
{
    uitest::RepaintRecorder repaints (window);
    const auto selectorArea = window.presetSelector->getBounds();

    setPlain (*processor->transposeParam, 5.0f);
    tick (20);
    EXPECT_EQ (window.presetSelector->displayText, "Kelm Defaults");
    tick();
    EXPECT_EQ (window.presetSelector->displayText, "Save preset");
    EXPECT_TRUE (repaints.touched (selectorArea));

    // The same text again repaints nothing.
    repaints.clear();
    tick (21);
    EXPECT_EQ (window.presetSelector->displayText, "Save preset");
    EXPECT_FALSE (repaints.touched (selectorArea));

    // Undone: the name again within 21 ticks.
    tick (7);
    setPlain (*processor->transposeParam, 0.0f);
    tick (14);
    EXPECT_EQ (window.presetSelector->displayText, "Kelm Defaults");
    EXPECT_TRUE (repaints.touched (selectorArea));
}

TEST_F (EditorTest, NoteDisplayShowsNoteNamesFrom21Up)
{
    // note, velocity -> name shown afterwards, and the kept octave text
    const struct { int note, velocity; const char* name; const char* octave; } steps[] = {
        { 60, 100, "C", "4" },
        { 20, 90, "C", "4" },     // below 21: nothing new
        { 21, 90, "A", "0" },
        { 61, 90, "C#", "4" },
        { 70, 90, "A#", "4" },
        { 127, 90, "G", "9" },
        { 108, 1, "C", "8" },
    };
    for (auto& s : steps)
    {
        setLastNote (s.note, s.velocity);
        tick();
        EXPECT_EQ (window.noteViewer->noteName, s.name) << "note " << s.note;
        EXPECT_EQ (window.noteViewer->octaveNumber, s.octave) << "note " << s.note;
    }
    EXPECT_EQ (window.noteViewer->velocityText, "Velocity: 1");
    EXPECT_EQ (window.noteViewer->octaveLabel, "0ct");
}

TEST_F (EditorTest, DashesOnTheSeventhSilentTick)
{
    setLastNote (64, 100);
    tick();
    ASSERT_EQ (window.noteViewer->noteName, "E");

    setLastNote (64, 0);   // the tracker's note-off
    for (int t = 1; t <= 6; ++t)
    {
        tick();
        EXPECT_EQ (window.noteViewer->noteName, "E") << "silent tick " << t;
    }
    tick();
    EXPECT_EQ (window.noteViewer->noteName, "--");
    EXPECT_EQ (window.noteViewer->velocityText, "--");
    EXPECT_EQ (window.noteViewer->octaveNumber, "");
    EXPECT_EQ (window.noteViewer->octaveLabel, "");

    // A note shown in between starts the count again.
    setLastNote (67, 80);
    tick();
    setLastNote (67, 0);
    tick (3);
    setLastNote (69, 80);
    tick();
    EXPECT_EQ (window.noteViewer->noteName, "A");
    setLastNote (69, 0);
    tick (6);
    EXPECT_EQ (window.noteViewer->noteName, "A");
    tick();
    EXPECT_EQ (window.noteViewer->noteName, "--");
}

TEST_F (EditorTest, NoteDisplayRepaintsOnlyWhenItsTextChanges)
{
    uitest::RepaintRecorder repaints (window);
    const auto noteArea = window.noteViewer->getBounds();

    setLastNote (60, 100);
    tick();
    EXPECT_TRUE (repaints.touched (noteArea));

    // note, velocity -> whether the display is repainted
    const struct { int note, velocity; bool repainted; } steps[] = {
        { 60, 100, false },   // the same note and velocity
        { 60, 50, false },    // another velocity, the same picture
        { 72, 50, false },    // another C
        { 62, 50, true },
        { 62, 50, false },
    };
    for (auto& s : steps)
    {
        repaints.clear();
        setLastNote (s.note, s.velocity);
        tick();
        EXPECT_EQ (repaints.touched (noteArea), s.repainted) << "note " << s.note << " velocity " << s.velocity;
    }
    EXPECT_EQ (window.noteViewer->velocityText, "Velocity: 50");
}

TEST_F (EditorTest, GraphsGetTheCurrentTrackersReadings)
{
    playAndTick (220.0, 0.5);
    const auto [peak, level] = processor->withTracker ([] (PitchTracker& t)
    {
        return std::pair { t.bestPeakValue(), t.getLevelDecibels() };
    });
    ASSERT_GT (peak, 0.0f);
    tick();
    EXPECT_EQ (window.convPanel->confidenceGraph->history->valueAt (0), peak);
    EXPECT_EQ (window.convPanel->dbGraph->history->valueAt (0), level);
    EXPECT_GT (level, -40.0f);

    // A new preparation replaces the tracker: the next tick reads the new one, which has heard nothing.
    processor->prepareToPlay (48000.0, 256);
    tick();
    EXPECT_EQ (window.convPanel->confidenceGraph->history->valueAt (0), -1000000.0f);
    EXPECT_EQ (window.convPanel->dbGraph->history->valueAt (0), -60.0f);
}

TEST_F (EditorTest, TicksRepaintTheGraphsOnlyWhileTheyAreShown)
{
    const auto panelOrigin = window.convPanel->getPosition();
    const auto graphArea = window.convPanel->confidenceGraph->getBounds()
                               .getUnion (window.convPanel->dbGraph->getBounds()) + panelOrigin;

    uitest::RepaintRecorder repaints (window);
    playAndTick (220.0, 0.3);
    EXPECT_TRUE (repaints.touched (window.noteViewer->getBounds()));   // the note came
    EXPECT_FALSE (repaints.touched (window.convPanel->getBounds())) << "toggles view";

    window.convPanel->mouseDown (uitest::mouseAt (*window.convPanel, { 150.0f, 10.0f }));
    repaints.clear();
    playAndTick (220.0, 0.3);
    EXPECT_FALSE (repaints.areas.isEmpty());
    EXPECT_TRUE (graphArea.contains (repaints.areas.getBounds().getIntersection (window.convPanel->getBounds())));
    EXPECT_FALSE (repaints.touched (window.conversionTab->getBounds()));
    EXPECT_FALSE (repaints.touched (window.convPanel->confidenceSlider->getBounds() + panelOrigin));
}
