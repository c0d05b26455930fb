#pragma once
// Abstract MIDI stage: what the processor's block processing calls once per audio block.
#include "MidiEventRecord.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>

class MIDI_Interface
{
public:
    virtual ~MIDI_Interface() = default;

    // Audio thread, once per block, after the tracker. `events` holds `count` records; they are rewritten
    // in place. The resulting messages go into `buffer` at sample 0 and to the open output device.
    virtual void processMidiEvents (MidiEventRecord* events, uint16_t count, juce::MidiBuffer* buffer,
                                    int key, int mode, const int* chordDegrees, int outputChannel,
                                    float bendRange, int velocityLimit, int transposition) = 0;

    // Names of the MIDI output devices, in the order of their indexes. Written at construction only,
    // so the message thread may read it at any time.
    juce::StringArray outputDeviceNames;
};
