#include "MIDI_Backend.h"

#include <algorithm>
#include <thread>

namespace
{
bool isNoteOnWithVelocity (const juce::MidiMessage& m)
{
    return m.isNoteOn (false);
}

juce::MidiMessage messageFromRecord (const MidiEventRecord& record)
{
    switch (record.byteCount)
    {
        case 1:  return juce::MidiMessage (record.status, 0.0);
        case 2:  return juce::MidiMessage (record.status, record.data1, 0.0);
        default: return juce::MidiMessage (record.status, record.data1, record.data2, 0.0);
    }
}

void sendNoteOff (MidiOutputPort& port, int channel, int note)
{
    port.sendMessageNow (juce::MidiMessage::noteOff (channel, note));
}

// Takes the device hand-over, waiting while the audio thread sends. Never on the audio thread.
void takePort (std::atomic<bool>& busy)
{
    while (busy.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();
}

// Holds the device hand-over for a scope.
class WaitingPortHold
{
public:
    explicit WaitingPortHold (std::atomic<bool>& flag) : busy (flag) { takePort (busy); }

    ~WaitingPortHold() { busy.store (false, std::memory_order_release); }

private:
    std::atomic<bool>& busy;
};
} // namespace

MIDI_Backend::MIDI_Backend() : MIDI_Backend (createJuceMidiOutputPortFactory()) {}

MIDI_Backend::MIDI_Backend (std::unique_ptr<MidiOutputPortFactory> portFactory)
    : factory (std::move (portFactory))
{
    if (factory != nullptr)
        outputDeviceNames = factory->listDeviceNames();

    // Room for many held notes, so that sending never has to grow the buffer on the audio thread.
    heldNotes.ensureSize (2048);
}

MIDI_Backend::~MIDI_Backend()
{
    releaseDeviceNotes();
    midiOutput.reset();
}

//==============================================================================
void MIDI_Backend::openMidiOutput (int index)
{
    std::unique_ptr<MidiOutputPort> oldPort;
    SoundingNotes oldNotes;

    // Swap the old device out first, so it is closed before the new one opens (the same device may be
    // chosen again).
    {
        const WaitingPortHold hold (portBusy);
        oldPort = std::move (midiOutput);
        std::swap (oldNotes, deviceNotes);
    }

    // Nobody else sees the old device now: its notes end before it closes.
    if (oldPort != nullptr)
        oldNotes.release ([&] (int channel, int note) { sendNoteOff (*oldPort, channel, note); });
    oldPort.reset();

    if (index < 0 || factory == nullptr)
        return;

    auto newPort = factory->openPort (index);
    if (newPort == nullptr)
        return;

    const WaitingPortHold hold (portBusy);
    midiOutput = std::move (newPort);
}

bool MIDI_Backend::hasOpenMidiOutput() const
{
    const WaitingPortHold hold (portBusy);
    return midiOutput != nullptr;
}

void MIDI_Backend::releaseDeviceNotes()
{
    const WaitingPortHold hold (portBusy);
    if (midiOutput != nullptr)
        deviceNotes.release ([this] (int channel, int note) { sendNoteOff (*midiOutput, channel, note); });
}

void MIDI_Backend::releaseDeviceNotesForGood()
{
    // Never let go: a block that came after the note-offs would sound a note that nothing ends.
    takePort (portBusy);
    if (midiOutput != nullptr)
        deviceNotes.release ([this] (int channel, int note) { sendNoteOff (*midiOutput, channel, note); });
}

//==============================================================================
void MIDI_Backend::processMidiEvents (MidiEventRecord* events, uint16_t count, juce::MidiBuffer* buffer,
                                      int newKey, int newMode, const int* newChordDegrees, int newOutputChannel,
                                      float newBendRange, int newVelocityLimit, int newTransposition)
{
    velocityLimit = newVelocityLimit;
    transposition = newTransposition;
    bendRange = newBendRange;
    // The port parameter can hold 0 to 100; the device always gets a channel from 1 to 16.
    outputChannel = juce::jlimit (1, 16, newOutputChannel);
    key = newKey;
    mode = newMode;
    for (int i = 0; i < 5; ++i)
        chordDegrees[i] = newChordDegrees != nullptr ? newChordDegrees[i] : 0;

    if (key != builtKey || mode != builtMode)
    {
        buildScale();
        builtKey = key;
        builtMode = mode;
    }

    hostBuffer = buffer;

    // Take the device for this block when nobody is replacing it; otherwise this block's messages
    // reach only the host buffer.
    const bool holdsPort = ! portBusy.exchange (true, std::memory_order_acquire);
    blockPort = holdsPort ? midiOutput.get() : nullptr;
    if (holdsPort)
        settleDevice();

    if (events != nullptr && count > 0)
    {
        // Pairing: a note-on followed later in the block by a note-off of the same note number becomes a
        // note-off itself. Scanned backwards with one flag per note number; only the records' original
        // note-offs count, as in a forward scan.
        bool noteOffFollows[256] = {};
        for (int i = (int) count - 1; i >= 0; --i)
        {
            auto& record = events[i];
            if (record.status == 0x80)
                noteOffFollows[record.data1] = true;
            else if (record.status == 0x90 && noteOffFollows[record.data1])
                record.status = 0x80;
        }

        for (int i = 0; i < (int) count; ++i)
            handleEvent (events[i]);
    }

    blockPort = nullptr;
    if (holdsPort)
        portBusy.store (false, std::memory_order_release);
}

// At the start of a block that holds the device: a release the device missed is made up, and notes sent
// on another channel than the one set now end on their own channel.
void MIDI_Backend::settleDevice()
{
    if (blockPort != nullptr)
        deviceNotes.release ([this] (int channel, int note) { sendNoteOff (*blockPort, channel, note); },
                             deviceReleaseOwed ? 0 : outputChannel);
    deviceReleaseOwed = false;
}

void MIDI_Backend::handleEvent (const MidiEventRecord& record)
{
    if (record.byteCount == 0)
        return;

    if ((record.status & 0xF0) == 0x80)
    {
        flushHeldNotes();
        lastVelocity.store (0, std::memory_order_relaxed);
        return;
    }

    auto m = messageFromRecord (record);
    transposeNote (m);
    capVelocity (m);
    scalePitchBend (m);

    if (key == 1 || ! scaleBuilt)
    {
        if (isNoteOnWithVelocity (m))
        {
            lastNote.store (m.getNoteNumber(), std::memory_order_relaxed);
            lastVelocity.store (m.getVelocity(), std::memory_order_relaxed);
        }
        sendMidiMessage (m);
        return;
    }

    const int degree = snapToScale (m);
    if (isNoteOnWithVelocity (m))
    {
        lastNote.store (m.getNoteNumber(), std::memory_order_relaxed);
        lastVelocity.store (m.getVelocity(), std::memory_order_relaxed);
    }
    sendChord (m, degree);
}

void MIDI_Backend::transposeNote (juce::MidiMessage& m) const
{
    if (isNoteOnWithVelocity (m))
        m.setNoteNumber ((m.getNoteNumber() + transposition) & 127);
}

void MIDI_Backend::capVelocity (juce::MidiMessage& m) const
{
    if (! m.isNoteOn (true))
        return;

    const int limit = juce::jlimit (0, 127, velocityLimit);
    if (m.getVelocity() > limit)
        m.setVelocity ((float) limit / 127.0f);
}

void MIDI_Backend::scalePitchBend (juce::MidiMessage& m) const
{
    if ((m.getRawData()[0] & 0xF0) != 0xE0 || m.getRawDataSize() < 3)
        return;

    const int value = m.getPitchWheelValue();
    const int scaled = (int) ((double) bendRange * 0.5 * (double) (value - 8192)) + 8192;
    m = juce::MidiMessage::pitchWheel (m.getChannel(), juce::jlimit (0, 16383, scaled));
}

void MIDI_Backend::buildScale()
{
    if (mode == 1)
    {
        scaleSize = 12;
        std::fill (std::begin (scaleSteps), std::end (scaleSteps), 1);
    }
    else if (mode >= 2 && mode <= 8)
    {
        scaleSize = 7;
        for (int d = 0; d < 7; ++d)
            scaleSteps[d] = majorSteps[(d + mode - 2) % 7];
    }
    else
    {
        return; // an unknown mode keeps the scale that is in force
    }

    scaleTable[0] = key - 2;
    for (int d = 1; d < scaleSize; ++d)
        scaleTable[d] = (scaleTable[d - 1] + scaleSteps[d - 1]) % 12;

    scaleBuilt = true;
}

int MIDI_Backend::snapToScale (juce::MidiMessage& m) const
{
    if (! m.isNoteOn (true))
        return 0;

    const int note = m.getNoteNumber();
    const int pitchClass = note % 12;

    int above = -1;  // degree of the smallest entry above the pitch class
    int lowest = 0;  // degree of the smallest entry
    for (int d = 0; d < scaleSize; ++d)
    {
        if (scaleTable[d] == pitchClass)
            return d;
        if (scaleTable[d] > pitchClass && (above < 0 || scaleTable[d] < scaleTable[above]))
            above = d;
        if (scaleTable[d] < scaleTable[lowest])
            lowest = d;
    }

    if (above >= 0)
    {
        m.setNoteNumber ((note + scaleTable[above] - pitchClass) & 127);
        return above;
    }

    m.setNoteNumber ((note + scaleTable[lowest] + 12 - pitchClass) & 127);
    return lowest;
}

void MIDI_Backend::sendChord (const juce::MidiMessage& m, int degree)
{
    sendMidiMessage (m);

    if (! isNoteOnWithVelocity (m))
        return;

    const int channel = m.getChannel();
    const auto velocity = m.getVelocity();

    for (int c : chordDegrees)
    {
        if (c == 0)
            continue;

        c = juce::jlimit (-128, 128, c);
        const int steps = std::abs (c) - 1;
        int offset = 0;
        for (int k = 0; k < steps; ++k)
            offset += scaleSteps[(degree + k) % scaleSize];
        if (c < 0)
            offset = -offset;

        sendMidiMessage (juce::MidiMessage (0x90 | (channel - 1), (m.getNoteNumber() + offset) & 127, velocity, 0.0));
    }
}

void MIDI_Backend::sendMidiMessage (const juce::MidiMessage& m)
{
    if (isNoteOnWithVelocity (m))
        heldNotes.addEvent (m, 0);

    if (hostBuffer != nullptr)
        hostBuffer->addEvent (m, 0);

    if (blockPort != nullptr)
    {
        auto toDevice = m;
        toDevice.setChannel (outputChannel); // leaves system messages alone
        blockPort->sendMessageNow (toDevice);
        if (isNoteOnWithVelocity (m))
            deviceNotes.noteOn (outputChannel, m.getNoteNumber());
    }
}

// The host buffer gets a note-off for every held note. The device gets one for each of those that it
// sounds, in the same order, and then for anything else still sounding there; when the device is busy,
// the next block that gets it ends its notes.
void MIDI_Backend::flushHeldNotes()
{
    for (const auto metadata : heldNotes)
    {
        const auto held = metadata.getMessage();
        const auto noteOff = juce::MidiMessage::noteOff (held.getChannel(), held.getNoteNumber());

        if (hostBuffer != nullptr)
            hostBuffer->addEvent (noteOff, 0);

        if (blockPort != nullptr && deviceNotes.noteOff (outputChannel, held.getNoteNumber()))
            sendNoteOff (*blockPort, outputChannel, held.getNoteNumber());
    }
    heldNotes.clear();

    if (blockPort != nullptr)
        deviceNotes.release ([this] (int channel, int note) { sendNoteOff (*blockPort, channel, note); });
    else
        deviceReleaseOwed = true;
}
