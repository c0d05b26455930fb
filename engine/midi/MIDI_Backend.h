#pragma once
// The MIDI stage: transposes, caps, snaps to a key and scale, adds chord notes, scales pitch bends, and
// releases every note it sent when the tracker ends a note.
//
// Threads:
//  - processMidiEvents (and everything it calls): audio thread only.
//  - openMidiOutput, hasOpenMidiOutput, construction, destruction: message thread.
//  - releaseDeviceNotes: any thread but the audio thread (the processor calls it when it prepares or
//    releases); it may wait for the audio thread to finish a block's sends.
//  - releaseDeviceNotesForGood: any thread but the audio thread, and only when the process ends right
//    after it (a quick exit's last words). It never lets the device go: from then on the audio thread
//    skips the device, and releaseDeviceNotes, openMidiOutput, hasOpenMidiOutput and the destructor would
//    wait for good, so none of them is to run afterwards. Only the end of the process ends such a wait.
//  - lastNote, lastVelocity: written by the audio thread, read by anyone (atomics).
//  - outputDeviceNames: written by the constructor only.
// openMidiOutput may run while the audio thread sends: the audio thread never blocks on it and never
// touches a device that is being or has been deleted (it skips the device for the block instead).
//
// Every note-on that reaches a device gets its note-off on that device and on the channel it went out on:
// when the tracker ends it, when the output channel changes (the next block ends the old channel's notes),
// before the device is closed or replaced, on releaseDeviceNotes and when the stage is destroyed. A release
// that finds the device busy is made up by the next block that gets it.
#include "MIDI_Interface.h"
#include "MidiOutputPort.h"
#include "SoundingNotes.h"

#include <atomic>
#include <memory>

class MIDI_Backend : public MIDI_Interface
{
public:
    // Uses JUCE's MIDI output devices.
    MIDI_Backend();
    // Uses the given device factory (tests pass a recording fake).
    explicit MIDI_Backend (std::unique_ptr<MidiOutputPortFactory> portFactory);
    ~MIDI_Backend() override;

    void processMidiEvents (MidiEventRecord* events, uint16_t count, juce::MidiBuffer* buffer,
                            int key, int mode, const int* chordDegrees, int outputChannel,
                            float bendRange, int velocityLimit, int transposition) override;

    // Message thread: ends the notes sounding on the open device and closes it, then opens device
    // `index` of outputDeviceNames (a negative index leaves no device open).
    void openMidiOutput (int index);

    // Message thread: true when a device is open.
    bool hasOpenMidiOutput() const;

    // Not the audio thread: ends every note sounding on the open device, on the channel it was sent on.
    // The held notes stay held for the host buffer; their later release sends the device nothing more.
    void releaseDeviceNotes();

    // Not the audio thread, at the end of the process: ends the notes as releaseDeviceNotes does, and
    // keeps the device so that nothing reaches it afterwards, in the moments before the process is gone.
    void releaseDeviceNotesForGood();

    std::atomic<int> lastNote { 0 };     // last root note-on sent (after transposition and snapping)
    std::atomic<int> lastVelocity { 0 }; // its velocity; 0 after every tracker note-off

    // Values of the current block (audio thread).
    int velocityLimit = 127;
    int transposition = 0;
    float bendRange = 2.0f;
    int outputChannel = 1;
    int key = 2;
    int mode = 1;
    int chordDegrees[5] = { 0, 0, 0, 0, 0 };
    int builtKey = 0;
    int builtMode = 0;
    juce::MidiBuffer* hostBuffer = nullptr;
    juce::MidiBuffer heldNotes; // every note-on sent since the last release

    // One octave of the current scale: degree d has pitch class scaleTable[d]; the next degree lies
    // scaleSteps[d] semitones higher.
    static constexpr int majorSteps[7] = { 2, 2, 1, 2, 2, 2, 1 };
    int scaleTable[12] = {};
    int scaleSteps[12] = {};
    int scaleSize = 7;
    bool scaleBuilt = false; // until a mode 1 to 8 arrives there is no scale: notes pass unsnapped

private:
    void buildScale();
    void handleEvent (const MidiEventRecord& record);
    void transposeNote (juce::MidiMessage& m) const;
    void capVelocity (juce::MidiMessage& m) const;
    void scalePitchBend (juce::MidiMessage& m) const;
    int snapToScale (juce::MidiMessage& m) const;
    void sendChord (const juce::MidiMessage& m, int degree);
    void sendMidiMessage (const juce::MidiMessage& m);
    void flushHeldNotes();
    void settleDevice();

    // Device hand-over. `portBusy` is held by the audio thread for a block's sends (taken only when
    // free, never waited for) and by the other threads for the pointer swap and the device's record
    // (waited for, which lasts at most one block's sends), or for good by releaseDeviceNotesForGood.
    // midiOutput and deviceNotes are touched only while it is held.
    std::unique_ptr<MidiOutputPortFactory> factory;
    std::unique_ptr<MidiOutputPort> midiOutput;
    SoundingNotes deviceNotes; // the note-ons midiOutput has had without their note-off
    mutable std::atomic<bool> portBusy { false };
    MidiOutputPort* blockPort = nullptr; // the device the current block sends to (audio thread)
    bool deviceReleaseOwed = false;      // a release of held notes found the device busy (audio thread)

    JUCE_DECLARE_NON_COPYABLE (MIDI_Backend)
};
