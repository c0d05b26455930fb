#pragma once
// The VST 2 interface as JUCE includes it, taken from the free FST header (Debian's fst-dev).
//
// FST reconstructs the interface from observation, and some of its structs differ from the layout that
// hosts and plug-ins agree on (64-bit: LP64). Every struct that crosses the plug-in boundary through
// JUCE's VST 2 host or plug-in wrapper is checked below against that layout; the ones FST gets wrong are
// declared here again with the agreed layout, and FST's own versions are kept under other names:
//  - VstSpeakerArrangement: FST ends it in a flexible array (8 bytes), JUCE allocates, copies and indexes
//    the classic room for eight speakers.
//  - VstPinProperties: FST stops after the short label (80 bytes); the agreed struct has 48 reserved
//    bytes after it (128). JUCE's wrapper writes the short label with its terminating zero (9 bytes), so
//    into a host's 80-byte struct it wrote one byte past the end, and a hosted plug-in may fill all of it.
//  - VstTimeInfo: FST puts the SMPTE fields after the flags (96 bytes); they sit after the time signature
//    in the agreed struct (88 bytes), so JUCE's wrapper read 8 bytes past a host's time info.
//  - VstMidiEvent: FST's 16-bit note length and offset move detune and note-off velocity.
//  - VstMidiSysexEvent: the dump size is 32 bits; FST's 64 bits read the padding after it.
//  - kVstMaxVendorStrLen / kVstMaxProductStrLen: hosts give plug-ins 64 bytes for their name, not 128.
// FST also leaves the values of some flags inside these structs unknown (0, or numbers no host sends);
// those that JUCE reads or writes in them are given their agreed values: the pin flags (with 0 a host saw
// every pin inactive and mono), the SMPTE frame rates and the automation flags of the time info.
#define VstSpeakerArrangement fstFlexibleSpeakerArrangement
#define VstPinProperties fstShortPinProperties
#define VstTimeInfo fstTimeInfo
#define VstMidiEvent fstMidiEvent
#define VstMidiSysexEvent fstMidiSysexEvent
#define kVstMaxVendorStrLen fstMaxVendorStrLen
#define kVstMaxProductStrLen fstMaxProductStrLen
#define kVstPinIsActive fstPinIsActive
#define kVstPinIsStereo fstPinIsStereo
#define kVstPinUseSpeaker fstPinUseSpeaker
#define kVstAutomationWriting fstAutomationWriting
#define kVstAutomationReading fstAutomationReading
#define kVstSmpte24fps fstSmpte24fps
#define kVstSmpte25fps fstSmpte25fps
#define kVstSmpte2997fps fstSmpte2997fps
#define kVstSmpte30fps fstSmpte30fps
#define kVstSmpte2997dfps fstSmpte2997dfps
#define kVstSmpte30dfps fstSmpte30dfps
#define kVstSmpteFilm16mm fstSmpteFilm16mm
#define kVstSmpteFilm35mm fstSmpteFilm35mm
#define kVstSmpte239fps fstSmpte239fps
#define kVstSmpte249fps fstSmpte249fps
#define kVstSmpte599fps fstSmpte599fps
#define kVstSmpte60fps fstSmpte60fps
#include <pluginterfaces/fst/aeffect.h>
#undef VstSpeakerArrangement
#undef VstPinProperties
#undef VstTimeInfo
#undef VstMidiEvent
#undef VstMidiSysexEvent
#undef kVstMaxVendorStrLen
#undef kVstMaxProductStrLen
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstAutomationWriting
#undef kVstAutomationReading
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps

enum
{
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64
};

enum // VstPinProperties::flags
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

enum // VstTimeInfo::flags, besides FST's
{
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7
};

enum // VstTimeInfo::smpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// The agreed layout, as offsets (64-bit). JUCE includes this header inside a namespace, so it includes
// no standard header of its own.
#if defined(__x86_64__) || defined(__aarch64__)
 #define TOVRA_VST_OFFSET(type, member) __builtin_offsetof (type, member)
static_assert (sizeof (VstSpeakerProperties) == 112 && TOVRA_VST_OFFSET (VstSpeakerProperties, name) == 16
               && TOVRA_VST_OFFSET (VstSpeakerProperties, type) == 80, "speaker properties");
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112 && TOVRA_VST_OFFSET (VstSpeakerArrangement, speakers) == 8,
               "speaker arrangement");
static_assert (sizeof (VstPinProperties) == 128 && TOVRA_VST_OFFSET (VstPinProperties, flags) == 64
               && TOVRA_VST_OFFSET (VstPinProperties, arrangementType) == 68 && TOVRA_VST_OFFSET (VstPinProperties, shortLabel) == 72,
               "pin properties");
static_assert (sizeof (VstTimeInfo) == 88 && TOVRA_VST_OFFSET (VstTimeInfo, timeSigNumerator) == 64
               && TOVRA_VST_OFFSET (VstTimeInfo, smpteOffset) == 72 && TOVRA_VST_OFFSET (VstTimeInfo, smpteFrameRate) == 76
               && TOVRA_VST_OFFSET (VstTimeInfo, samplesToNextClock) == 80 && TOVRA_VST_OFFSET (VstTimeInfo, flags) == 84,
               "time info");
static_assert (sizeof (VstMidiEvent) == 32 && TOVRA_VST_OFFSET (VstMidiEvent, noteOffset) == 20
               && TOVRA_VST_OFFSET (VstMidiEvent, midiData) == 24 && TOVRA_VST_OFFSET (VstMidiEvent, noteOffVelocity) == 29,
               "MIDI event");
static_assert (sizeof (VstMidiSysexEvent) == 48 && TOVRA_VST_OFFSET (VstMidiSysexEvent, dumpBytes) == 16
               && TOVRA_VST_OFFSET (VstMidiSysexEvent, resvd1) == 24 && TOVRA_VST_OFFSET (VstMidiSysexEvent, sysexDump) == 32,
               "SysEx event");
// Events are read through their common head; the list is allocated by its user for its event count.
static_assert (TOVRA_VST_OFFSET (VstEvent, byteSize) == 4 && TOVRA_VST_OFFSET (VstEvent, deltaFrames) == 8
               && TOVRA_VST_OFFSET (VstEvent, flags) == 12, "event head");
static_assert (TOVRA_VST_OFFSET (VstEvents, events) == 16, "event list");
static_assert (sizeof (ERect) == 8, "editor rectangle");
// The plug-in's AEffect is only read by the host. FST's 64-bit flags cover the 32-bit flags and the
// padding after them; FST leaves out the 56 reserved bytes at the end, which neither side touches.
static_assert (TOVRA_VST_OFFSET (AEffect, dispatcher) == 8 && TOVRA_VST_OFFSET (AEffect, getParameter) == 32
               && TOVRA_VST_OFFSET (AEffect, numPrograms) == 40 && TOVRA_VST_OFFSET (AEffect, numOutputs) == 52
               && TOVRA_VST_OFFSET (AEffect, flags) == 56 && TOVRA_VST_OFFSET (AEffect, resvd1) == 64
               && TOVRA_VST_OFFSET (AEffect, resvd2) == 72 && TOVRA_VST_OFFSET (AEffect, initialDelay) == 80
               && TOVRA_VST_OFFSET (AEffect, object) == 96 && TOVRA_VST_OFFSET (AEffect, user) == 104
               && TOVRA_VST_OFFSET (AEffect, uniqueID) == 112 && TOVRA_VST_OFFSET (AEffect, version) == 116
               && TOVRA_VST_OFFSET (AEffect, processReplacing) == 120 && TOVRA_VST_OFFSET (AEffect, processDoubleReplacing) == 128,
               "AEffect");
 #undef TOVRA_VST_OFFSET
#endif
