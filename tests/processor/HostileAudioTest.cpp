// Broken audio from upstream, through the whole processor: whatever comes in, the outputs stay finite,
// the MIDI stays valid, every note-on gets its note-off, the meter and graph readings stay usable, and
// the next clean note is tracked.
#include "MidiNoteLedger.h"
#include "ProcessorFixture.h"

#include <functional>
#include <limits>

namespace
{
// Every stretch, every block and the preparation in this file use this rate and block length.
constexpr double rate = 44100.0;
constexpr int blockSize = 128;

// The sample index restarts at 0 for each stretch, so every stretch begins at phase 0.
float sine (double frequency, float amplitude, long long i)
{
    return tovra_test::sineSample (frequency, amplitude, (double) i, rate);
}

// One stretch of input: its length and the sample at position i of it.
struct Stretch
{
    double seconds;
    std::function<float (long long)> sample;
};

Stretch silence (double seconds) { return { seconds, [] (long long) { return 0.0f; } }; }
Stretch tone (double frequency, double seconds, float amplitude = 0.5f)
{
    return { seconds, [=] (long long i) { return sine (frequency, amplitude, i); } };
}
Stretch constant (float value, double seconds) { return { seconds, [=] (long long) { return value; } }; }

struct HostileCase
{
    const char* what;
    Stretch hostile;
};

const float nanValue = std::numeric_limits<float>::quiet_NaN();
const float infValue = std::numeric_limits<float>::infinity();

// Each case is played after a clean tone and a rest. In the NaN-and-infinity case, every 97th
// sample at offset 5 is broken: even indices get NaN and odd ones get -infinity. The single NaN
// sits at 13230 = 0.3 s × 44100, the middle of its 0.6 s stretch.
const HostileCase hostileCases[] = {
    { "NaN", constant (nanValue, 0.1) },
    { "+infinity", constant (infValue, 0.1) },
    { "-infinity", constant (-infValue, 0.1) },
    { "NaN and infinity inside a tone", { 0.3, [] (long long i) { return i % 97 == 5 ? (i % 2 == 0 ? nanValue : -infValue) : sine (196.0, 0.5f, i); } } },
    { "a single NaN in the middle of a note", { 0.6, [] (long long i) { return i == 13230 ? nanValue : sine (220.0, 0.5f, i); } } },
    { "1e30 tone", tone (220.0, 0.3, 1e30f) },
    { "largest float", constant (std::numeric_limits<float>::max(), 0.1) },
    { "denormal tone", tone (220.0, 0.3, 1e-40f) },
    { "DC offset", constant (0.3f, 0.5) },
    { "DC offset under a tone", { 0.5, [] (long long i) { return 0.4f + sine (220.0, 0.3f, i); } } },
    { "full-scale square wave", { 0.5, [] (long long i) { return sine (110.0, 1.0f, i) >= 0.0f ? 1.0f : -1.0f; } } },
    { "full-scale square wave, high", { 0.5, [] (long long i) { return sine (1760.0, 1.0f, i) >= 0.0f ? 1.0f : -1.0f; } } },
};

struct Setting
{
    const char* what;
    int synthSound;
    bool wet, bends, legato;
};

const Setting settings[] = {
    { "piano, bends", 2, false, true, false },
    { "input-through with monitoring, legato", 5, true, false, true },
};
} // namespace

class HostileAudioTest : public ProcessorTest
{
protected:
    // Plays the stretches one after another on both input channels and checks every block.
    void play (std::initializer_list<Stretch> stretches)
    {
        // One 2 × 128 buffer is allocated once. Each block refers to its channels with n samples.
        // For example, 0.1 s is 4410 samples: 34 full blocks, then one of 4410 − 4352 = 58.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (const auto& stretch : stretches)
        {
            const auto length = (long long) (stretch.seconds * rate);
            for (long long start = 0; start < length; start += blockSize)
            {
                const int n = (int) juce::jmin ((long long) blockSize, length - start);
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
                for (int i = 0; i < n; ++i)
                    block.setSample (0, i, stretch.sample (start + i));
                // The right channel gets a copy of the left, so both inputs carry the same signal.
                block.copyFrom (1, 0, block, 0, 0, n);

                // The MIDI buffer is cleared for each block so the ledger receives only this
                // block's events. The block length n moves the ledger's clock forward.
                midi.clear();
                processor->processBlock (block, midi);
                ledger.add (midi, n);
                checkBlock (block);
            }
        }
    }

    void checkBlock (const juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (ch, i)))
                {
                    ADD_FAILURE() << "output sample " << i << " of channel " << ch << " is " << block.getSample (ch, i);
                    // The check stops at the first non-finite sample, so one failure is reported
                    // per block and the meter checks are skipped.
                    return;
                }

        // What the editor's timer reads: the meter's peak and the two graphs.
        const float peak = processor->inputPeak.exchange (0.0f);
        // The readings are taken inside withTracker, which hands the tracker to the lambda and
        // passes the lambda's result back.
        const auto [level, bestPeak] = processor->withTracker ([] (PitchTracker& t) {
            return std::pair<float, float> { t.getLevelDecibels(), t.bestPeakValue() };
        });
        EXPECT_TRUE (std::isfinite (peak)) << peak;
        EXPECT_TRUE (std::isfinite (level)) << level;
        EXPECT_TRUE (std::isfinite (bestPeak)) << bestPeak;
    }

    tovra_test::MidiNoteLedger ledger;
};

TEST_F (HostileAudioTest, EachIsFollowedByATrackedCleanNote)
{
    for (const auto& setting : settings)
    {
        for (const auto& c : hostileCases)
        {
            SCOPED_TRACE (std::string (setting.what) + ": " + c.what);
            // A fresh processor for each case keeps state left by an earlier hostile case from
            // affecting this one.
            processor = std::make_unique<TovraAudioProcessor>();
            setParam (processor->synthSoundParam, (float) setting.synthSound);
            processor->wetParam->setValueNotifyingHost (setting.wet ? 1.0f : 0.0f);
            processor->bendsParam->setValueNotifyingHost (setting.bends ? 1.0f : 0.0f);
            processor->legatoParam->setValueNotifyingHost (setting.legato ? 1.0f : 0.0f);
            processor->applySettings();
            prepare (rate, blockSize);
            ledger = {};

            // The rest of 0.3 s after the hostile stretch gives any note it caused time to end
            // before the clean note.
            play ({ tone (146.83, 0.4), silence (0.2), c.hostile, silence (0.3) });
            // The ledger time before the clean note, so hasNoteOnSince looks only at what follows.
            const auto cleanNoteStart = ledger.now();
            play ({ tone (329.63, 0.5), silence (0.5) });

            // 64 is the MIDI number of E4, the 329.63 Hz tone.
            EXPECT_TRUE (ledger.hasNoteOnSince (cleanNoteStart, 64)) << "the clean E4 after it was not tracked";
            EXPECT_EQ (ledger.soundingNotes(), 0) << "a note-on without its note-off";
            // Google Test streams the message only on failure, so front() is read only when
            // problems is not empty.
            EXPECT_TRUE (ledger.problems.empty()) << ledger.problems.front();
        }
    }
}

TEST_F (HostileAudioTest, InputThroughCarriesFiniteInputUnchangedAndSilencesTheRest)
{
    setParam (processor->synthSoundParam, 5);
    processor->applySettings();
    prepare (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, 8);
    const float largest = std::numeric_limits<float>::max();
    // The right channel carries the negated left, so both channels are checked with opposite
    // signs.
    const float left[] = { 0.25f, nanValue, -0.5f, infValue, largest, -infValue, 1e-40f, -1.0f };
    for (int i = 0; i < 8; ++i)
    {
        buffer.setSample (0, i, left[i]);
        buffer.setSample (1, i, -left[i]);
    }
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // Non-finite samples are expected to become 0. Finite ones pass unchanged, even the largest
    // float and the denormal 1e-40.
    const float expected[] = { 0.25f, 0.0f, -0.5f, 0.0f, largest, 0.0f, 1e-40f, -1.0f };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), expected[i]) << i;
        EXPECT_EQ (buffer.getSample (1, i), -expected[i]) << i;
    }
    // The expected peak is 1e30f, not the largest float that was fed in, and not infinity.
    EXPECT_EQ (processor->inputPeak.load(), 1e30f); // what the tracker got: the meter shows an over
}
