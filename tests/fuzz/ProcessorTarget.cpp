// The plug-in's processor driven by a host that may do anything a host can: prepare at any usual rate
// and block size (again at any time), change the bus layout, set any parameter to any float, and send
// blocks of any length (longer than prepared too) with zero, one or two channels of any samples.
//
// Every block gives valid MIDI inside the block, finite output for finite input, and once the input
// falls silent every note that was started is ended.
//
// Input: one byte choosing the sample rate, two bytes for the block size, then commands until the input
// ends, each one byte followed by its arguments (see the switch below).
#include "FuzzBytes.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "TovraAudioProcessor.h"

#include <cmath>
#include <map>

namespace tovra_fuzz
{
namespace
{
constexpr double sampleRates[] = { 8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000 };
constexpr int maxPreparedBlock = 8192;
constexpr int maxBlock = 16384;
constexpr double maxSecondsPerInput = 4.0;    // bounds the time one input takes
constexpr double silenceToEndNotes = 0.5;

double sampleRateFrom (uint8_t b) { return sampleRates[b % std::size (sampleRates)]; }

class HostRun
{
public:
    explicit HostRun (TovraAudioProcessor& p) : processor (p) {}

    void prepare (double rate, int blockSize)
    {
        sampleRate = rate;
        preparedBlock = blockSize;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void setLayout (bool stereo)
    {
        const auto set = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        prepare (sampleRate, preparedBlock);
    }

    bool hasTimeLeft() const { return samplesRun < (long long) (maxSecondsPerInput * sampleRate); }

    // Runs one block whose channels `fill` writes (channel, sample index) -> sample value.
    template <typename Fill>
    void block (int numChannels, int numSamples, Fill&& fill)
    {
        buffer.setSize (numChannels, numSamples, false, false, true);
        bool inputFinite = true;
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                const float v = fill (ch, i);
                inputFinite = inputFinite && std::isfinite (v);
                buffer.setSample (ch, i, v);
            }

        midi.clear();
        processor.processBlock (buffer, midi);
        samplesRun += numSamples;

        for (const auto m : midi)
            takeMessage (m.getMessage(), m.samplePosition, numSamples);

        if (inputFinite)
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    check (std::isfinite (buffer.getSample (ch, i)), "finite input gave a non-finite output sample");
    }

    // Silence in prepared-size blocks until every started note must have ended.
    void endWithSilence()
    {
        const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        for (long long done = 0; done < (long long) (silenceToEndNotes * sampleRate); done += preparedBlock)
            block (channels, preparedBlock, [] (int, int) { return 0.0f; });

        for (const auto& [note, count] : sounding)
            check (count == 0, "a note still sounds after half a second of silence");
    }

    double sampleRate = 44100.0;
    int preparedBlock = 128;

private:
    void takeMessage (const juce::MidiMessage& m, int position, int numSamples)
    {
        check (position >= 0 && (position < numSamples || (numSamples == 0 && position == 0)),
               "a MIDI event lies outside its block");
        const auto* raw = m.getRawData();
        const int size = m.getRawDataSize();
        check (size >= 1 && size <= 3 && raw[0] >= 0x80, "a MIDI message is malformed");
        for (int i = 1; i < size; ++i)
            check (raw[i] < 0x80, "a MIDI data byte is out of range");
        check (size == juce::MidiMessage::getMessageLengthFromFirstByte (raw[0]), "a MIDI message has the wrong length");

        const int key = m.getChannel() * 128 + m.getNoteNumber();
        if (m.isNoteOn())
            ++sounding[key];
        else if (m.isNoteOff() && sounding[key] > 0)
            --sounding[key];
    }

    TovraAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::map<int, int> sounding;   // (channel, note) -> note-ons not yet ended
    long long samplesRun = 0;
};

float sampleFromBytes (FuzzBytes& in, uint8_t format)
{
    switch (format % 3)
    {
        case 0:  return in.value<float>();                                     // any float, NaN and inf too
        case 1:  return (float) in.value<int16_t>() / 32768.0f;                // ordinary audio
        default: return (float) (int8_t) in.byte() / 128.0f;
    }
}
} // namespace

void processor (const uint8_t* data, size_t size)
{
    temporaryHome();
    FuzzBytes in (data, size);
    TovraAudioProcessor processor;
    auto& params = processor.getParameters();
    HostRun run (processor);

    const double rate = sampleRateFrom (in.byte());
    run.prepare (rate, in.inRange (1, maxPreparedBlock));

    double tonePhase = 0.0;
    while (! in.empty() && run.hasTimeLeft())
    {
        switch (in.byte() % 8)
        {
            case 0: // parameter index, then a float: a normalised value from a byte, or any float
            {
                auto* p = params[in.byte() % params.size()];
                const bool anyFloat = (in.byte() & 1) != 0;
                p->setValueNotifyingHost (anyFloat ? in.value<float>() : (float) in.byte() / 255.0f);
                break;
            }
            case 1: // channels, length, sample format, then the samples (interleaved by channel)
            {
                const int channels = in.byte() % 3;
                const int length = in.inRange (0, maxBlock);
                const auto format = in.byte();
                std::vector<float> samples ((size_t) (channels * length));
                for (auto& s : samples)
                    s = sampleFromBytes (in, format);
                run.block (channels, length, [&] (int ch, int i) { return samples[(size_t) (i * channels + ch)]; });
                break;
            }
            case 2: // channels, first note, last note, level, length in blocks: a tone gliding between notes
            {
                const int channels = 1 + in.byte() % 2;
                const double from = 20 + in.byte() % 90, to = 20 + in.byte() % 90;
                const float level = (float) in.byte() / 255.0f;
                const int blocks = 1 + in.byte() % 64;
                const int length = run.preparedBlock;
                for (int b = 0; b < blocks && run.hasTimeLeft(); ++b)
                {
                    const double note = from + (to - from) * b / blocks;
                    const double step = 2.0 * juce::MathConstants<double>::pi * 440.0 * std::pow (2.0, (note - 69.0) / 12.0) / run.sampleRate;
                    std::vector<float> tone ((size_t) length);
                    for (auto& s : tone)
                    {
                        s = level * (float) std::sin (tonePhase);
                        tonePhase = std::fmod (tonePhase + step, 2.0 * juce::MathConstants<double>::pi);
                    }
                    run.block (channels, length, [&] (int, int i) { return tone[(size_t) i]; });
                }
                break;
            }
            case 3: // sample rate, block size: prepared again (hosts do this while notes sound)
            {
                const double newRate = sampleRateFrom (in.byte());
                run.prepare (newRate, in.inRange (1, maxPreparedBlock));
                break;
            }
            case 4:
                processor.releaseResources();
                break;
            case 5:
                run.setLayout ((in.byte() & 1) != 0);
                break;
            case 6:
                processor.applySettings();
                break;
            default: // silence for a number of prepared blocks
            {
                const int blocks = 1 + in.byte() % 64;
                for (int b = 0; b < blocks && run.hasTimeLeft(); ++b)
                    run.block (2, run.preparedBlock, [] (int, int) { return 0.0f; });
                break;
            }
        }
    }

    run.endWithSilence();
}
} // namespace tovra_fuzz
