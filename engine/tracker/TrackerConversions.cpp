/*
 * Converts tracker measurements into decibels, MIDI velocities and pitch-bend bytes, and turns the
 * sample rate into the tracker's durations in samples.
 */
#include "TrackerConversions.h"

#include <cmath>

float levelToDecibels(float a, float b)
{
    const float ratio = a / b;
    const float logarithm = static_cast<float>(std::log10(static_cast<double>(ratio)));
    return 20.0f * logarithm;
}

int velocityFromDecibels(float decibels, float floorDecibels, float spanDecibels)
{
    const float scaled = (decibels - floorDecibels) * 127.0f / spanDecibels;
    // Compared before the conversion so that huge or undefined values never reach the int cast.
    if (!(scaled < 128.0f))
        return 127;
    // NaN already returned 127 above, so this catches only values below 1 (e.g. 0.5 → 1).
    if (!(scaled >= 1.0f))
        return 1;
    return static_cast<int>(scaled);  // truncation toward zero
}

PitchBendBytes bendToMidiBytes(float bend)
{
    float scaled = std::round(bend * 8191.0f);
    // Written as a negated comparison so that NaN also lands on -8192.
    if (!(scaled > -8192.0f))
        scaled = -8192.0f;
    if (scaled > 8191.0f)
        scaled = 8191.0f;
    // Shifts -8192..8191 to 0..16383; e.g. bend 0 gives 8192, which is low 0, high 64.
    const int value = static_cast<int>(scaled) + 8192;
    PitchBendBytes bytes;
    bytes.low = static_cast<std::uint8_t>(value & 127);
    bytes.high = static_cast<std::uint8_t>((value >> 7) & 127);
    return bytes;
}

namespace
{
int samplesFor(int sampleRate, double seconds)
{
    // Truncates toward zero: 44100 * 0.008 = 352.8 gives 352.
    return static_cast<int>(static_cast<double>(sampleRate) * seconds);
}
}  // namespace

TrackerTimings::TrackerTimings(int sampleRate)
    : historyCapacity(samplesFor(sampleRate, 0.1f)),
      minSamplesForWeakNote(samplesFor(sampleRate, 0.008)),
      initialSamplesSinceNoteOff(samplesFor(sampleRate, 0.25)),
      levelBlock(samplesFor(sampleRate, 0.015f)),
      analysisWindow(samplesFor(sampleRate, 0.04f)),
      retriggerGuard(samplesFor(sampleRate, 0.08f)),
      bendInterval(samplesFor(sampleRate, 0.01f))
{
}
