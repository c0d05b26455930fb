// tovra_long_run [--hours H] [--rate R] [--block N] [--seed S]
//
// A night on stage at full speed: H hours (default 30) of generated guitar-like audio (tones, bends,
// noise, rests) through the whole processor, the settings changing every ten minutes of audio (internal
// instruments, input-through, bends, legato, key and chords). Per hour of audio it prints how many tones
// were tracked (a note-on within 100 ms) and how late, how late notes ended in the rests, how many rests
// ended with a note still sounding (stuck; with bends on the tracker keeps a note through silence until
// the next attack, counted apart as held_by_bends), and the resident memory. It fails (exit 1) on a stuck
// note, an invalid MIDI message, a note-off later than 300 ms into a rest, tracking or onset timing that
// drifts from the first hour, or resident memory that grows by 1 MB or more from the end of the first
// hour to the end of the last. The run passes 2^31 samples (13.5 hours at 44100 Hz), so a sample counter
// that wraps shows as drift in the later hours. Presets go to a temporary HOME.
#include "LongRunSignal.h"
#include "MidiNoteLedger.h"
#include "TemporaryHome.h"
#include "TovraAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace
{
struct Options
{
    double hours = 30.0;
    double rate = 44100.0;
    int block = 128;
    unsigned seed = 1;
};

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--hours") options.hours = std::atof (value);
        else if (name == "--rate") options.rate = std::atof (value);
        else if (name == "--block") options.block = std::atoi (value);
        else if (name == "--seed") options.seed = (unsigned) std::atol (value);
        else return false;
    }
    return argc % 2 == 1 && options.hours > 0.0 && options.rate >= 8000.0 && options.block >= 1;
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

// The settings a player goes through in an hour, one every ten minutes.
struct Setting
{
    int synthSound;
    bool wet, bends, legato;
    int key, mode, chord;
};
constexpr Setting settings[] = {
    { 2, false, false, false, 2, 1, 0 }, // piano, chromatic
    { 1, false, true, false, 2, 1, 0 },  // cello with bends
    { 3, false, false, true, 5, 2, 3 },  // saxophone, legato, D major with a third above
    { 4, false, false, false, 1, 1, 0 }, // drums, no key
    { 5, true, true, true, 2, 7, -2 },   // the input itself, monitored; bends, legato, minor, a chord note below
    { 0, false, false, false, 9, 3, 5 }, // no sound (MIDI only), G Dorian with a fifth
};

void apply (TovraAudioProcessor& p, const Setting& s)
{
    const auto set = [] (juce::RangedAudioParameter* param, float plain) { param->setValueNotifyingHost (param->convertTo0to1 (plain)); };
    set (p.synthSoundParam, (float) s.synthSound);
    set (p.keyParam, (float) s.key);
    set (p.modeParam, (float) s.mode);
    set (p.chordParams[0], (float) s.chord);
    p.wetParam->setValueNotifyingHost (s.wet ? 1.0f : 0.0f);
    p.bendsParam->setValueNotifyingHost (s.bends ? 1.0f : 0.0f);
    p.legatoParam->setValueNotifyingHost (s.legato ? 1.0f : 0.0f);
    p.applySettings();
}

struct HourFigures
{
    long long tones = 0, tracked = 0, stuck = 0, heldByBends = 0, noteOns = 0;
    double onsetSum = 0.0, onsetMax = 0.0, releaseMax = 0.0;

    double trackedShare() const { return tones > 0 ? (double) tracked / (double) tones : 0.0; }
    double onsetMean() const { return tracked > 0 ? onsetSum / (double) tracked : 0.0; }
};
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: %s [--hours H] [--rate R] [--block N] [--seed S]\n", argv[0]);
        return 2;
    }

    tovra_test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    TovraAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (options.rate, options.block);
    processor.prepareToPlay (options.rate, options.block);

    LongRunSignal signal (options.rate, options.seed);
    tovra_test::MidiNoteLedger ledger;
    ledger.keepNoteOns = false;

    juce::AudioBuffer<float> buffer (2, options.block);
    juce::MidiBuffer midi;
    const auto samplesPerHour = (long long) (3600.0 * options.rate);
    const auto samplesPerSetting = samplesPerHour / 6;
    const auto total = (long long) (options.hours * samplesPerHour);
    const double msPerSample = 1000.0 / options.rate;
    // A tone is tracked when its note-on comes within this time; a rest must have ended every note by then.
    const double onsetLimitMs = 100.0, releaseLimitMs = 300.0;

    std::printf ("%g h of audio at %g Hz in blocks of %d, seed %u\n", options.hours, options.rate, options.block, options.seed);
    std::printf ("hour  tones  tracked  onset_ms(mean/max)  release_ms(max)  stuck  held_by_bends  note_ons  rss_MB  cpu_s\n");

    HourFigures hour, firstHour;
    long long toneStart = -1;     // the current tone's first sample, until its note-on comes
    long long restStart = -1;     // the current rest's first sample, until no note sounds
    bool failed = false;
    double firstHourRss = 0.0, lastRss = 0.0, hourCpuStart = cpuSeconds();
    const double runCpuStart = hourCpuStart;
    int settingIndex = -1, hoursReported = 0;
    long long noteOnsBefore = 0;

    // A segment ends: a rest must have silenced every note by its end.
    auto endSegment = [&] {
        const auto& s = signal.current();
        if (s.kind == LongRunSignal::Kind::rest && restStart >= 0 && s.length * msPerSample >= releaseLimitMs
            && ledger.soundingNotes() > 0)
        {
            if (settings[(size_t) settingIndex % std::size (settings)].bends)
                ++hour.heldByBends; // the tracker follows a bent note until the next attack, silence or not
            else
                ++hour.stuck;
        }
        if ((s.kind == LongRunSignal::Kind::tone || s.kind == LongRunSignal::Kind::bend) && toneStart >= 0)
            toneStart = -1; // not tracked within its tone
    };

    for (long long clock = 0; clock < total; clock += options.block)
    {
        const int n = (int) std::min<long long> (options.block, total - clock);

        if (clock / samplesPerSetting != settingIndex)
        {
            settingIndex = (int) (clock / samplesPerSetting);
            apply (processor, settings[(size_t) settingIndex % std::size (settings)]);
        }

        // The block's samples, segment after segment.
        float* left = buffer.getWritePointer (0);
        for (int filled = 0; filled < n;)
        {
            if (signal.remaining() == 0)
            {
                endSegment();
                const auto& s = signal.next();
                const long long start = clock + filled;
                toneStart = (s.kind == LongRunSignal::Kind::tone || s.kind == LongRunSignal::Kind::bend) ? start : -1;
                restStart = s.kind == LongRunSignal::Kind::rest ? start : -1;
                hour.tones += toneStart >= 0;
            }
            filled += signal.render (left + filled, n - filled);
        }
        buffer.copyFrom (1, 0, buffer, 0, 0, n);

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
        midi.clear();
        processor.processBlock (block, midi);
        const auto onsBefore = ledger.noteOnCount;
        ledger.add (midi, n);
        const long long blockEnd = clock + n;

        if (ledger.noteOnCount > onsBefore && toneStart >= 0)
        {
            const double latency = (double) (blockEnd - toneStart) * msPerSample;
            if (latency <= onsetLimitMs)
            {
                ++hour.tracked;
                hour.onsetSum += latency;
                hour.onsetMax = std::max (hour.onsetMax, latency);
            }
            toneStart = -1;
        }
        if (restStart >= 0 && ledger.soundingNotes() == 0)
        {
            hour.releaseMax = std::max (hour.releaseMax, (double) (blockEnd - restStart) * msPerSample);
            restStart = -1;
        }

        const bool hourComplete = blockEnd % samplesPerHour < (long long) n; // this block ended an hour
        if (hourComplete || blockEnd == total)
        {
            ++hoursReported;
            const double rss = residentMegabytes();
            const double cpu = cpuSeconds();
            hour.noteOns = ledger.noteOnCount - noteOnsBefore;
            std::printf ("%4d  %5lld  %7lld  %8.1f / %6.1f  %15.1f  %5lld  %13lld  %8lld  %6.2f  %5.1f\n", hoursReported,
                         hour.tones, hour.tracked, hour.onsetMean(), hour.onsetMax, hour.releaseMax, hour.stuck,
                         hour.heldByBends, hour.noteOns, rss, cpu - hourCpuStart);
            failed = failed || hour.stuck > 0 || hour.releaseMax > releaseLimitMs || hour.onsetMax > onsetLimitMs;

            if (hoursReported == 1)
            {
                firstHour = hour;
                firstHourRss = rss;
            }
            else if (hourComplete)
            {
                // The same kind of material and the same settings every hour: tracking and its timing
                // must not drift (a wrapped sample counter would show here).
                const bool drifted = std::abs (hour.trackedShare() - firstHour.trackedShare()) > 0.05
                                  || std::abs (hour.onsetMean() - firstHour.onsetMean()) > 5.0;
                if (drifted)
                    std::printf ("      tracking or its timing drifted from the first hour\n");
                failed = failed || drifted;
            }
            std::fflush (stdout);

            lastRss = rss;
            hourCpuStart = cpu;
            noteOnsBefore = ledger.noteOnCount;
            hour = {};
        }
    }

    // The end of the night: silence, and every note must end.
    for (int i = 0; i < (int) (options.rate / options.block); ++i)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        ledger.add (midi, options.block);
    }

    const double growth = lastRss - firstHourRss;
    const double cpu = cpuSeconds() - runCpuStart;
    std::printf ("total: %.1f h of audio, %.0f s CPU, real-time factor %.0f; %lld note-ons, %lld note-offs, %d sounding at the end\n",
                 (double) total / (double) samplesPerHour, cpu, (double) total / options.rate / cpu,
                 ledger.noteOnCount, ledger.noteOffCount, ledger.soundingNotes());
    std::printf ("resident memory: %.2f MB after the first hour, %.2f MB at the end: growth %.3f MB\n",
                 firstHourRss, lastRss, growth);
    for (const auto& problem : ledger.problems)
        std::printf ("invalid MIDI: %s\n", problem.c_str());

    failed = failed || ledger.soundingNotes() > 0 || ! ledger.problems.empty() || growth >= 1.0;
    std::printf ("%s\n", failed ? "FAILED" : "passed");
    return failed ? 1 : 0;
}
