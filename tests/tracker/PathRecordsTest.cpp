#include "KernelPathsForTests.h"
#include "TrackerTestSupport.h"

#include <gtest/gtest.h>

// Every kernel path writes the records of the plain one: for a session with what costs the most (long
// analyses of noise, low notes, bends, silence, re-attacks), in every combination of bends and legato, at
// block sizes 1, 128 and 1000 and at rates whose shortest lags are shorter or longer than a bank block.

namespace
{
// Plucked notes from bass to treble, a gliding tone, hiss and noise bursts, a quiet tone and DC.
std::vector<float> session(int rate)
{
    const double scale = rate / 44100.0;
    auto period = [scale](int p) { return static_cast<int>(p * scale); };
    auto signal = silence(0.05, rate);
    append(signal, pluckedPhrase({ { period(690), 0.5 }, { period(401), 0.3 }, { period(168), 0.25 }, { period(100), 0.2 },
                                   { period(60), 0.2 }, { period(535), 0.4 } },
                                 rate, 0.02f));
    double phase = 0.0;
    for (size_t n = 0; n < static_cast<size_t>(0.6 * rate); ++n)
    {
        const double note = 45.0 + 3.0 * static_cast<double>(n) / (0.6 * rate);
        phase += 2.0 * 3.14159265358979323846 * noteFrequency(note) / rate;
        signal.push_back(static_cast<float>(0.35 * std::sin(phase)));
    }
    std::uint32_t noise = 99u;
    for (size_t n = 0; n < static_cast<size_t>(0.4 * rate); ++n)  // hiss, then bursts of noise
        signal.push_back((n < static_cast<size_t>(0.2 * rate) ? 0.004f : (n / 800 % 2 ? 0.3f : 0.0f)) * pseudoRandom(noise));
    append(signal, sineTone(noteFrequency(52), 0.02, 0.3, rate));
    for (auto& v : sineTone(noteFrequency(64), 0.3, 0.3, rate))
        signal.push_back(v + 0.2f);
    append(signal, silence(0.1, rate));
    return signal;
}
}  // namespace

class PathRecords : public ::testing::TestWithParam<KernelPath>
{
};

TEST_P(PathRecords, EqualThoseOfThePlainPath)
{
    for (int rate : { 8000, 44100, 96000 })
    {
        const auto signal = session(rate);
        for (int settings = 0; settings < 4; ++settings)
        {
            const bool bends = (settings & 1) != 0, legato = (settings & 2) != 0;
            for (int block : { 1, 128, 1000 })
            {
                PitchTracker plain(rate, KernelPath::Plain), tracker(rate, GetParam());
                for (PitchTracker* t : { &plain, &tracker })
                {
                    t->bendsEnabled = bends;
                    t->legatoEnabled = legato;
                }
                const auto expected = runTracker(plain, signal, block);
                ASSERT_GE(noteOns(expected).size(), 4u) << rate << " Hz " << describe(expected);
                EXPECT_EQ(runTracker(tracker, signal, block), expected)
                    << rate << " Hz, bends " << bends << ", legato " << legato << ", block " << block;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PathRecords, ::testing::ValuesIn(kernelPathsOfThisMachine()),
                         [](const auto& info) { return std::string(kernelPathName(info.param)); });
