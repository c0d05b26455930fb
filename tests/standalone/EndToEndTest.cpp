// The standalone program as a guitarist uses it, on a real JACK server (the dummy driver in CI): a tone
// into its input, the tracked note out of its output on the internal instrument.
#include "JackToneClient.h"
#include "PitchEstimate.h"
#include "RunningProgram.h"
#include "TestSignals.h"
#include "TestEnvironment.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

using namespace tovra_test;
using namespace std::chrono_literals;

namespace
{
// Largest normalised correlation between `x` (recorded from index `start`) and `reference` delayed by
// 0 to `maxDelay` samples: near 1 when `x` is `reference` passed through with some latency.
double bestNormalisedCorrelation (const float* x, int length, const std::vector<float>& reference,
                                  size_t start, int maxDelay)
{
    double best = 0.0;
    for (int delay = 0; delay <= maxDelay; ++delay)
    {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i < length; ++i)
        {
            const long r = (long) start + i - delay;
            const double y = (r >= 0 && (size_t) r < reference.size()) ? reference[(size_t) r] : 0.0;
            xy += x[i] * y; xx += (double) x[i] * x[i]; yy += y * y;
        }
        if (xx > 0 && yy > 0)
            best = std::max (best, std::abs (xy) / std::sqrt (xx * yy));
    }
    return best;
}
}

// What `jack_lsp` (the JACK tool itself) lists, one port per line; empty when it cannot run.
static std::string jackLsp()
{
    std::string out;
    if (auto* pipe = popen ("jack_lsp 2>/dev/null", "r"))
    {
        char line[512];
        while (fgets (line, sizeof (line), pipe) != nullptr)
            out += line;
        pclose (pipe);
    }
    return out;
}

namespace
{
/** The program, started with a fresh home folder beside a test client on the running JACK server. */
class StandaloneEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! jack.open ("tovra-e2e", 4.0))
            GTEST_SKIP() << "no JACK server is running";
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the program needs an X display";

        program = std::make_unique<RunningProgram> (TOVRA_STANDALONE_PROGRAM);
        ASSERT_TRUE (program->started());
    }

    TemporaryHome home;
    JackToneClient jack;
    std::unique_ptr<RunningProgram> program;
};
}

TEST_F (StandaloneEndToEnd, JackShowsTheProgramUnderItsOwnName)
{
    // The window shows once start-up is over: the device choice may reopen the JACK client before that.
    ASSERT_TRUE (waitFor ([&] { return topLevelWindowIsViewable ("Tovra Kelm", program->processId()); }, 20s)) << "no main window";
    ASSERT_TRUE (waitFor ([&] { return jack.ports ("^Tovra Kelm:out_2$").size() == 1; }, 20s))
        << "no ports of a client named \"Tovra Kelm\"";

    // Patchbays list what jack_lsp lists: the program's ports under its name, none under JUCE's default.
    const auto listed = jackLsp();
    if (! listed.empty())
    {
        for (auto* port : { "Tovra Kelm:in_1\n", "Tovra Kelm:in_2\n", "Tovra Kelm:out_1\n", "Tovra Kelm:out_2\n" })
            EXPECT_NE (listed.find (port), std::string::npos) << port << " missing from:\n" << listed;
    }
    EXPECT_EQ (listed.find ("JUCEJack"), std::string::npos) << listed;
    EXPECT_TRUE (jack.ports ("^JUCEJack.*").empty());

    EXPECT_EQ (program->quit(), 0) << "the program did not quit cleanly";
}

TEST_F (StandaloneEndToEnd, TrackedToneSoundsOnTheInternalInstrument)
{
    ASSERT_TRUE (waitFor ([&] { return topLevelWindowIsViewable ("Tovra Kelm", program->processId()); }, 20s)) << "no main window";
    ASSERT_TRUE (waitFor ([&] { return jack.ports ("Tovra Kelm[^:]*:out_1").size() == 1
                                    && jack.ports ("Tovra Kelm[^:]*:in_2").size() == 1; }, 20s))
        << "the program did not open the JACK device";

    const auto prefix = jack.ports ("Tovra Kelm[^:]*:out_1").front().substr (0, jack.ports ("Tovra Kelm[^:]*:out_1").front().find (':'));
    for (auto& capture : jack.ports ("system:capture_.*"))
        for (auto* in : { ":in_1", ":in_2" })
            jack.disconnect (capture, prefix + in);

    ASSERT_TRUE (jack.connect (jack.portName ("tone"), prefix + ":in_1"));
    ASSERT_TRUE (jack.connect (jack.portName ("tone"), prefix + ":in_2"));
    ASSERT_TRUE (jack.connect (prefix + ":out_1", jack.portName ("rec")));
    std::this_thread::sleep_for (300ms);

    const double a3 = 220.0;
    const auto tone = pluckedTone (a3, 2.0, jack.sampleRate());
    jack.play (tone);
    // Four seconds of audio, recorded as the server's cycles run: a busy machine's server drops cycles.
    ASSERT_TRUE (waitFor ([&] { return jack.recordingComplete(); }, 60s));
    EXPECT_TRUE (program->stillRunning());

    EXPECT_EQ (program->quit(), 0) << "the program did not quit cleanly";

    // The instrument's note: loud enough, and at the pitch that was played.
    const auto& out = jack.recordedSamples();
    float peak = 0.0f;
    for (auto s : out)
        peak = std::max (peak, std::abs (s));
    ASSERT_GT (peak, 0.01f) << "the program's output stayed silent";

    size_t onset = 0;
    while (onset < out.size() && std::abs (out[onset]) < 0.1f * peak)
        ++onset;

    const size_t start = onset + (size_t) (0.15 * jack.sampleRate());
    const int length = 8192;
    ASSERT_LT (start + (size_t) length, out.size());

    const double pitch = autocorrelationPitch (out.data() + start, length, jack.sampleRate(), 60.0, 1000.0);
    EXPECT_NEAR (pitch, a3, a3 * 0.03) << "onset at " << onset / jack.sampleRate() << " s";

    // And it is the instrument, not the input passed through: the output's waveform differs from the
    // tone's at every delay the audio path could have.
    const double similarity = bestNormalisedCorrelation (out.data() + start, length, tone, start, 4096);
    EXPECT_LT (similarity, 0.9) << "the output looks like the input passed straight through";
    RecordProperty ("similarity_to_input", std::to_string (similarity));
    RecordProperty ("pitch_hz", std::to_string (pitch));
}
