// Hosts that call the processor in odd ways: preparation again while a note sounds, blocks of any length,
// buffers with fewer channels than the buses, a block after releaseResources, state and presets saved
// and loaded while audio runs, bypass while notes sound. Nothing crashes, no note hangs, nothing is written outside the buffer.
#include "MidiNoteLedger.h"
#include "ProcessorFixture.h"
#include "RunningProgram.h"

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

namespace
{
// Channels that live inside larger allocations, with guard samples before and after the block, so that
// a write outside the block shows.
class GuardedBuffer
{
public:
    GuardedBuffer (int numChannels, int numSamples)
        : storage ((size_t) numChannels, std::vector<float> ((size_t) (numSamples + 2 * guard), guardValue))
    {
        for (auto& channel : storage)
            pointers.push_back (channel.data() + guard);
        pointers.push_back (nullptr); // a channel list even for no channels
        buffer.setDataToReferTo (pointers.data(), numChannels, numSamples);
    }

    bool guardsIntact() const
    {
        const int n = buffer.getNumSamples();
        for (const auto& channel : storage)
            for (int i = 0; i < guard; ++i)
                if (channel[(size_t) i] != guardValue || channel[(size_t) (guard + n + i)] != guardValue)
                    return false;
        return true;
    }

    static constexpr int guard = 64;
    static constexpr float guardValue = 12345.0f;
    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
    juce::AudioBuffer<float> buffer;
};

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

class HostAbuseTest : public ProcessorTest
{
protected:
    // Runs `seconds` of a tone (frequency 0: silence; or the samples nextSample gives) in blocks of the
    // lengths nextLength gives, on `channels` channels; checks guards, finiteness and MIDI validity of
    // every block.
    void run (double frequency, double seconds, double sampleRate, std::function<int()> nextLength, int channels = 2,
              std::function<float()> nextSample = {})
    {
        const auto total = (long long) (seconds * sampleRate);
        for (long long done = 0; done < total;)
        {
            const int n = (int) juce::jmin ((long long) nextLength(), total - done);
            GuardedBuffer guarded (channels, n);
            for (int i = 0; i < n; ++i)
            {
                const float x = nextSample ? nextSample()
                              : frequency > 0.0 ? tovra_test::sineSample (frequency, 0.5, (double) (phase + i), sampleRate)
                                                : 0.0f;
                for (int ch = 0; ch < channels; ++ch)
                    guarded.buffer.setSample (ch, i, x);
            }
            phase += n;
            done += n;

            juce::MidiBuffer midi;
            if (bypass)
            {
                juce::AudioBuffer<float> input;
                input.makeCopyOf (guarded.buffer);
                processor->processBlockBypassed (guarded.buffer, midi);
                for (int ch = 0; ch < channels; ++ch)
                    ASSERT_EQ (std::memcmp (guarded.buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) n), 0)
                        << "bypassed, yet the input did not pass through unchanged";
            }
            else
            {
                processor->processBlock (guarded.buffer, midi);
            }
            ledger.add (midi, n);
            ASSERT_TRUE (guarded.guardsIntact()) << "written outside a block of " << n << " samples, " << channels << " channels";
            ASSERT_TRUE (allFinite (guarded.buffer));
        }
    }

    void run (double frequency, double seconds, double sampleRate, int blockLength, int channels = 2)
    {
        run (frequency, seconds, sampleRate, [blockLength] { return blockLength; }, channels);
    }

    void expectCleanLedger()
    {
        EXPECT_EQ (ledger.soundingNotes(), 0) << "a note hangs";
        EXPECT_TRUE (ledger.problems.empty()) << ledger.problems.front();
    }

    int activeSamplerVoices() const
    {
        int active = 0;
        for (int i = 0; i < processor->samplerEngine->synth->getNumVoices(); ++i)
            active += processor->samplerEngine->synth->getVoice (i)->isVoiceActive() ? 1 : 0;
        return active;
    }

    tovra_test::MidiNoteLedger ledger;
    long long phase = 0;
    bool bypass = false; // run() hands its blocks to the processor as a host's bypass does
};

TEST_F (HostAbuseTest, PreparedAgainWhileANoteSounds)
{
    struct Case
    {
        double rate;
        int block;
        bool releaseFirst;
    };
    const Case cases[] = {
        { 48000.0, 512, false }, { 96000.0, 64, true }, { 22050.0, 1024, false },
        { 44100.0, 4096, true }, { 192000.0, 32, false }, { 44100.0, 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, " + std::to_string (c.block) + (c.releaseFirst ? ", released first" : ""));
        prepare (44100.0, 128);
        ledger = {};
        run (220.0, 0.3, 44100.0, 128);
        ASSERT_GT (ledger.soundingNotes(), 0) << "the first note did not start";

        if (c.releaseFirst)
            processor->releaseResources();
        prepare (c.rate, c.block);
        run (0.0, 0.5, c.rate, c.block); // the player stops: the note must end

        EXPECT_EQ (ledger.soundingNotes(), 0) << "the note from before the preparation hangs";

        const auto since = ledger.now();
        run (329.63, 0.4, c.rate, c.block);
        run (0.0, 0.4, c.rate, c.block);
        EXPECT_TRUE (ledger.hasNoteOnSince (since, 64)) << "E4 not tracked at the new rate";
        expectCleanLedger();
    }
}

TEST_F (HostAbuseTest, BlocksOfRandomLengthFromOneTo8192)
{
    prepare (44100.0, 512);
    std::mt19937 random (11);
    std::uniform_int_distribution<int> length (1, 8192);
    const auto next = [&] { return length (random); };

    const double notes[] = { 110.0, 0.0, 220.0, 0.0, 329.63, 196.0, 0.0 };
    for (double f : notes)
        run (f, 0.5, 44100.0, next);
    run (0.0, 0.5, 44100.0, next);

    EXPECT_GE (ledger.noteOnCount, 3);
    expectCleanLedger();
}

TEST_F (HostAbuseTest, EmptyBlocksAndBuffersWithFewerChannels)
{
    struct Case
    {
        const char* what;
        int channels, blockLength, synthSound;
        bool wet;
    };
    const Case cases[] = {
        { "no channels, piano", 0, 128, 2, false },
        { "no channels, input-through", 0, 128, 5, true },
        { "one channel, piano", 1, 128, 2, false },
        { "one channel, input-through with monitoring", 1, 128, 5, true },
        { "one channel, blocks longer than prepared", 1, 3000, 2, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor = std::make_unique<TovraAudioProcessor>();
        setParam (processor->synthSoundParam, (float) c.synthSound);
        processor->wetParam->setValueNotifyingHost (c.wet ? 1.0f : 0.0f);
        processor->applySettings();
        prepare (44100.0, 256);
        ledger = {};

        run (220.0, 0.4, 44100.0, c.blockLength, c.channels);
        run (0.0, 0.4, 44100.0, c.blockLength, c.channels);
        if (c.channels > 0)
        {
            EXPECT_TRUE (ledger.hasNoteOnSince (0, 57));
        }
        expectCleanLedger();

        // Blocks of no samples at all, with and without channels.
        for (int channels : { 0, 1, 2 })
        {
            juce::AudioBuffer<float> empty (channels, 0);
            juce::MidiBuffer midi;
            processor->processBlock (empty, midi);
            EXPECT_TRUE (midi.isEmpty());
        }
    }
}

TEST_F (HostAbuseTest, ABlockAfterReleaseResources)
{
    processor->releaseResources(); // before any preparation
    run (220.0, 0.05, 44100.0, 128);

    prepare (44100.0, 128);
    run (220.0, 0.3, 44100.0, 128);
    ASSERT_GT (ledger.soundingNotes(), 0);
    processor->releaseResources();
    run (220.0, 0.1, 44100.0, 128); // the host plays on without preparing again
    run (0.0, 0.5, 44100.0, 128);
    expectCleanLedger();
}

TEST_F (HostAbuseTest, StateAndPresetsSavedAndLoadedWhileAudioRuns)
{
    prepare (44100.0, 128);
    *processor->presetName = "Other";
    setParam (processor->synthSoundParam, 1);
    ASSERT_TRUE (processor->writeSettingsFile());

    std::atomic<bool> stop { false };
    std::atomic<int> pieces { 0 };
    std::thread audio ([&] {
        const double notes[] = { 110.0, 0.0, 246.94, 0.0 };
        for (int i = 0; ! stop.load(); ++i)
        {
            run (notes[i % 4], 0.05, 44100.0, 128);
            ++pieces;
        }
    });

    // Each round waits for a piece of audio first: on a busy machine the audio thread may otherwise
    // hardly run while the presets are saved.
    for (int i = 0; i < 40; ++i)
    {
        if (! tovra_test::waitForNextStep (pieces))
        {
            ADD_FAILURE() << "the audio thread stopped before round " << i;
            break;
        }
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->setStateInformation (state.getData(), (int) state.getSize());

        *processor->presetName = i % 2 == 0 ? "Kelm Defaults" : "Other";
        EXPECT_TRUE (processor->readSettingsFile());
        setParam (processor->transposeParam, (float) (i % 5));
        EXPECT_TRUE (processor->writeSettingsFile());
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    stop = true;
    audio.join();

    run (0.0, 0.5, 44100.0, 128);
    EXPECT_GT (ledger.noteOnCount, 0);
    expectCleanLedger();
}

// A low plucked note on which the tracker's onset detector fires again and again: each restarts the
// analysis, the last one ends without a note, and the tracker waits for the next onset while the note it
// wrote at first still sounds. That note must end in the rest, not with the next tracked note.
TEST_F (HostAbuseTest, ANoteTheTrackerForgotEndsInTheRest)
{
    prepare (44100.0, 128);
    run (0.0, 0.3, 44100.0, 128);

    const double frequency = tovra_test::noteFrequency (37);
    const double startPhases[3] = { 4.0229392206367187, 5.8548741150398369, 5.9808803453885346 };
    const double levels[3] = { 1.0, 0.45, 0.2 };
    double envelope = 0.4277 / 1.65;
    long long t = 0;
    run (0.0, 26804 / 44100.0, 44100.0, [&] { return 128; }, 2, [&] {
        double s = 0.0;
        for (int h = 0; h < 3; ++h)
            s += levels[h] * std::sin (startPhases[h] + 2.0 * juce::MathConstants<double>::pi * frequency * (h + 1) * (double) t / 44100.0);
        ++t;
        const auto sample = (float) (envelope * s);
        envelope *= 0.99993745371301057;
        return sample;
    });
    ASSERT_GT (ledger.noteOnCount, 0);

    run (0.0, 0.4, 44100.0, 128);
    expectCleanLedger();
}

// A host's bypass while a note and its chord note sound, in blocks of the prepared length, of one sample
// and longer than prepared; toggled before every block; and before any preparation. The input passes
// through unchanged, nothing starts, and every note ends at once, in the internal instrument too.
TEST_F (HostAbuseTest, BypassedWhileNotesSound)
{
    bypass = true;
    run (220.0, 0.05, 44100.0, 128);
    bypass = false;
    EXPECT_EQ (ledger.noteOnCount, 0);

    prepare (44100.0, 128);
    setParam (processor->chordParams[0], 3);
    for (int blockLength : { 128, 1, 4096 })
    {
        SCOPED_TRACE ("bypassed in blocks of " + std::to_string (blockLength));
        run (220.0, 0.3, 44100.0, 128);
        ASSERT_EQ (ledger.soundingNotes(), 2);
        ASSERT_GT (activeSamplerVoices(), 0);

        const auto noteOns = ledger.noteOnCount;
        bypass = true;
        run (220.0, 0.2, 44100.0, blockLength);
        run (329.63, 0.2, 44100.0, blockLength);
        bypass = false;
        EXPECT_EQ (ledger.soundingNotes(), 0) << "a note hangs";
        EXPECT_EQ (ledger.noteOnCount, noteOns) << "a note started while bypassed";
        EXPECT_EQ (activeSamplerVoices(), 0) << "the internal instrument still plays";

        run (0.0, 0.3, 44100.0, 128);
    }

    run (220.0, 1.0, 44100.0, [this] { bypass = ! bypass; return 128; });
    bypass = false;
    run (0.0, 0.3, 44100.0, 128);
    EXPECT_EQ (ledger.soundingNotes(), 0) << "a note hangs after toggling";

    const auto since = ledger.now();
    run (220.0, 0.3, 44100.0, 128);
    run (0.0, 0.5, 44100.0, 128);
    EXPECT_TRUE (ledger.hasNoteOnSince (since, 57)) << "no note tracked after the bypass";
    expectCleanLedger();
}
