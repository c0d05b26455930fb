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
// The same goes for opcodes and speaker constants: FST numbers the ones it does not know from 100000 up,
// so a host's bypass (44) never reached the plug-in and a hosted plug-in's display update (42) never
// reached JUCE's host. Every one that JUCE's VST 2 wrapper or host uses is given its agreed value here,
// and the whole set JUCE uses is checked below.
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
#define effEditTop fst_effEditTop
#define effConnectInput fst_effConnectInput
#define effConnectOutput fst_effConnectOutput
#define effSetBypass fst_effSetBypass
#define effGetTailSize fst_effGetTailSize
#define effIdle fst_effIdle
#define effKeysRequired fst_effKeysRequired
#define effGetNumMidiInputChannels fst_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels fst_effGetNumMidiOutputChannels
#define audioMasterIdle fst_audioMasterIdle
#define audioMasterPinConnected fst_audioMasterPinConnected
#define audioMasterSetTime fst_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters fst_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization fst_audioMasterGetParameterQuantization
#define audioMasterIOChanged fst_audioMasterIOChanged
#define audioMasterNeedIdle fst_audioMasterNeedIdle
#define audioMasterGetInputLatency fst_audioMasterGetInputLatency
#define audioMasterGetOutputLatency fst_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug fst_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug fst_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate fst_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState fst_audioMasterGetAutomationState
#define audioMasterOfflineStart fst_audioMasterOfflineStart
#define audioMasterOfflineRead fst_audioMasterOfflineRead
#define audioMasterOfflineWrite fst_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass fst_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass fst_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate fst_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement fst_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific fst_audioMasterVendorSpecific
#define audioMasterSetIcon fst_audioMasterSetIcon
#define audioMasterGetLanguage fst_audioMasterGetLanguage
#define audioMasterOpenWindow fst_audioMasterOpenWindow
#define audioMasterCloseWindow fst_audioMasterCloseWindow
#define audioMasterGetDirectory fst_audioMasterGetDirectory
#define audioMasterUpdateDisplay fst_audioMasterUpdateDisplay
#define kSpeakerArrStereoSurround fst_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter fst_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide fst_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe fst_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine fst_kSpeakerArr30Cine
#define kSpeakerArr30Music fst_kSpeakerArr30Music
#define kSpeakerArr31Cine fst_kSpeakerArr31Cine
#define kSpeakerArr31Music fst_kSpeakerArr31Music
#define kSpeakerArr40Cine fst_kSpeakerArr40Cine
#define kSpeakerArr40Music fst_kSpeakerArr40Music
#define kSpeakerArr41Cine fst_kSpeakerArr41Cine
#define kSpeakerArr41Music fst_kSpeakerArr41Music
#define kSpeakerArr50 fst_kSpeakerArr50
#define kSpeakerArr51 fst_kSpeakerArr51
#define kSpeakerArr60Cine fst_kSpeakerArr60Cine
#define kSpeakerArr60Music fst_kSpeakerArr60Music
#define kSpeakerArr61Cine fst_kSpeakerArr61Cine
#define kSpeakerArr61Music fst_kSpeakerArr61Music
#define kSpeakerArr70Cine fst_kSpeakerArr70Cine
#define kSpeakerArr70Music fst_kSpeakerArr70Music
#define kSpeakerArr71Cine fst_kSpeakerArr71Cine
#define kSpeakerArr71Music fst_kSpeakerArr71Music
#define kSpeakerArr80Cine fst_kSpeakerArr80Cine
#define kSpeakerArr80Music fst_kSpeakerArr80Music
#define kSpeakerArr81Cine fst_kSpeakerArr81Cine
#define kSpeakerArr81Music fst_kSpeakerArr81Music
#define kSpeakerC fst_kSpeakerC
#define kSpeakerLfe fst_kSpeakerLfe
#define kSpeakerLs fst_kSpeakerLs
#define kSpeakerRs fst_kSpeakerRs
#define kSpeakerLc fst_kSpeakerLc
#define kSpeakerRc fst_kSpeakerRc
#define kSpeakerS fst_kSpeakerS
#define kSpeakerSl fst_kSpeakerSl
#define kSpeakerSr fst_kSpeakerSr
#define kSpeakerTm fst_kSpeakerTm
#define kSpeakerTfl fst_kSpeakerTfl
#define kSpeakerTfc fst_kSpeakerTfc
#define kSpeakerTfr fst_kSpeakerTfr
#define kSpeakerTrl fst_kSpeakerTrl
#define kSpeakerTrc fst_kSpeakerTrc
#define kSpeakerTrr fst_kSpeakerTrr
#define kSpeakerLfe2 fst_kSpeakerLfe2
#include <pluginterfaces/fst/aeffect.h>
#undef effEditTop
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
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

enum // effect opcodes (host to plug-in), besides FST's
{
    effEditTop = 20,
    effConnectInput = 31,
    effConnectOutput = 32,
    effSetBypass = 44,
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

// Host opcodes (plug-in to host), besides FST's. Of FST's host opcode type, which JUCE's wrapper stores.
constexpr AudioMasterOpcodesX audioMasterIdle = static_cast<AudioMasterOpcodesX> (3);
constexpr AudioMasterOpcodesX audioMasterPinConnected = static_cast<AudioMasterOpcodesX> (4);
constexpr AudioMasterOpcodesX audioMasterSetTime = static_cast<AudioMasterOpcodesX> (9);
constexpr AudioMasterOpcodesX audioMasterGetNumAutomatableParameters = static_cast<AudioMasterOpcodesX> (11);
constexpr AudioMasterOpcodesX audioMasterGetParameterQuantization = static_cast<AudioMasterOpcodesX> (12);
constexpr AudioMasterOpcodesX audioMasterIOChanged = static_cast<AudioMasterOpcodesX> (13);
constexpr AudioMasterOpcodesX audioMasterNeedIdle = static_cast<AudioMasterOpcodesX> (14);
constexpr AudioMasterOpcodesX audioMasterGetInputLatency = static_cast<AudioMasterOpcodesX> (18);
constexpr AudioMasterOpcodesX audioMasterGetOutputLatency = static_cast<AudioMasterOpcodesX> (19);
constexpr AudioMasterOpcodesX audioMasterGetPreviousPlug = static_cast<AudioMasterOpcodesX> (20);
constexpr AudioMasterOpcodesX audioMasterGetNextPlug = static_cast<AudioMasterOpcodesX> (21);
constexpr AudioMasterOpcodesX audioMasterWillReplaceOrAccumulate = static_cast<AudioMasterOpcodesX> (22);
constexpr AudioMasterOpcodesX audioMasterGetAutomationState = static_cast<AudioMasterOpcodesX> (24);
constexpr AudioMasterOpcodesX audioMasterOfflineStart = static_cast<AudioMasterOpcodesX> (25);
constexpr AudioMasterOpcodesX audioMasterOfflineRead = static_cast<AudioMasterOpcodesX> (26);
constexpr AudioMasterOpcodesX audioMasterOfflineWrite = static_cast<AudioMasterOpcodesX> (27);
constexpr AudioMasterOpcodesX audioMasterOfflineGetCurrentPass = static_cast<AudioMasterOpcodesX> (28);
constexpr AudioMasterOpcodesX audioMasterOfflineGetCurrentMetaPass = static_cast<AudioMasterOpcodesX> (29);
constexpr AudioMasterOpcodesX audioMasterSetOutputSampleRate = static_cast<AudioMasterOpcodesX> (30);
constexpr AudioMasterOpcodesX audioMasterGetOutputSpeakerArrangement = static_cast<AudioMasterOpcodesX> (31);
constexpr AudioMasterOpcodesX audioMasterVendorSpecific = static_cast<AudioMasterOpcodesX> (35);
constexpr AudioMasterOpcodesX audioMasterSetIcon = static_cast<AudioMasterOpcodesX> (36);
constexpr AudioMasterOpcodesX audioMasterGetLanguage = static_cast<AudioMasterOpcodesX> (38);
constexpr AudioMasterOpcodesX audioMasterOpenWindow = static_cast<AudioMasterOpcodesX> (39);
constexpr AudioMasterOpcodesX audioMasterCloseWindow = static_cast<AudioMasterOpcodesX> (40);
constexpr AudioMasterOpcodesX audioMasterGetDirectory = static_cast<AudioMasterOpcodesX> (41);
constexpr AudioMasterOpcodesX audioMasterUpdateDisplay = static_cast<AudioMasterOpcodesX> (42);

enum // VstSpeakerArrangement::type, besides FST's
{
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27
};

enum // VstSpeakerProperties::type, besides FST's
{
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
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

// Every opcode and constant that JUCE's VST 2 wrapper and host use, at its agreed value (FST's own and
// the ones above alike), so that no FST release can move one unnoticed.
static_assert (effOpen == 0 && effClose == 1 && effSetProgram == 2 && effGetProgram == 3 && effSetProgramName == 4
               && effGetProgramName == 5 && effGetParamLabel == 6 && effGetParamDisplay == 7 && effGetParamName == 8
               && effSetSampleRate == 10 && effSetBlockSize == 11 && effMainsChanged == 12 && effEditGetRect == 13
               && effEditOpen == 14 && effEditClose == 15 && effEditIdle == 19 && effEditTop == 20 && effIdentify == 22
               && effGetChunk == 23 && effSetChunk == 24 && effProcessEvents == 25 && effCanBeAutomated == 26
               && effString2Parameter == 27 && effGetProgramNameIndexed == 29 && effConnectInput == 31
               && effConnectOutput == 32 && effGetInputProperties == 33 && effGetOutputProperties == 34
               && effGetPlugCategory == 35 && effSetSpeakerArrangement == 42 && effSetBypass == 44
               && effGetEffectName == 45 && effGetVendorString == 47 && effGetProductString == 48
               && effGetVendorVersion == 49 && effVendorSpecific == 50 && effCanDo == 51 && effGetTailSize == 52
               && effIdle == 53 && effKeysRequired == 57 && effGetVstVersion == 58 && effGetCurrentMidiProgram == 63
               && effGetSpeakerArrangement == 69 && effShellGetNextPlugin == 70 && effStartProcess == 71
               && effStopProcess == 72 && effSetTotalSampleToProcess == 73 && effSetProcessPrecision == 77
               && effGetNumMidiInputChannels == 78 && effGetNumMidiOutputChannels == 79,
               "effect opcodes");
static_assert (audioMasterAutomate == 0 && audioMasterVersion == 1 && audioMasterCurrentId == 2 && audioMasterIdle == 3
               && audioMasterPinConnected == 4 && audioMasterWantMidi == 6 && audioMasterGetTime == 7
               && audioMasterProcessEvents == 8 && audioMasterSetTime == 9 && audioMasterTempoAt == 10
               && audioMasterGetNumAutomatableParameters == 11 && audioMasterGetParameterQuantization == 12
               && audioMasterIOChanged == 13 && audioMasterNeedIdle == 14 && audioMasterSizeWindow == 15
               && audioMasterGetSampleRate == 16 && audioMasterGetBlockSize == 17 && audioMasterGetInputLatency == 18
               && audioMasterGetOutputLatency == 19 && audioMasterGetPreviousPlug == 20 && audioMasterGetNextPlug == 21
               && audioMasterWillReplaceOrAccumulate == 22 && audioMasterGetCurrentProcessLevel == 23
               && audioMasterGetAutomationState == 24 && audioMasterOfflineStart == 25 && audioMasterOfflineRead == 26
               && audioMasterOfflineWrite == 27 && audioMasterOfflineGetCurrentPass == 28
               && audioMasterOfflineGetCurrentMetaPass == 29 && audioMasterSetOutputSampleRate == 30
               && audioMasterGetOutputSpeakerArrangement == 31 && audioMasterGetVendorString == 32
               && audioMasterGetProductString == 33 && audioMasterGetVendorVersion == 34
               && audioMasterVendorSpecific == 35 && audioMasterSetIcon == 36 && audioMasterCanDo == 37
               && audioMasterGetLanguage == 38 && audioMasterOpenWindow == 39 && audioMasterCloseWindow == 40
               && audioMasterGetDirectory == 41 && audioMasterUpdateDisplay == 42 && audioMasterBeginEdit == 43
               && audioMasterEndEdit == 44,
               "host opcodes");
static_assert (effFlagsHasEditor == 1 << 0 && effFlagsCanReplacing == 1 << 4 && effFlagsProgramChunks == 1 << 5
               && effFlagsIsSynth == 1 << 8 && effFlagsNoSoundInStop == 1 << 9 && effFlagsCanDoubleReplacing == 1 << 12,
               "effect flags");
static_assert (kPlugCategUnknown == 0 && kPlugCategEffect == 1 && kPlugCategSynth == 2 && kPlugCategAnalysis == 3
               && kPlugCategMastering == 4 && kPlugCategSpacializer == 5 && kPlugCategRoomFx == 6 && kPlugSurroundFx == 7
               && kPlugCategRestoration == 8 && kPlugCategOfflineProcess == 9 && kPlugCategShell == 10
               && kPlugCategGenerator == 11 && kPlugCategMaxCount == 12,
               "plug-in categories");
static_assert (kSpeakerArrUserDefined == -2 && kSpeakerArrEmpty == -1 && kSpeakerArrMono == 0 && kSpeakerArrStereo == 1
               && kSpeakerArrStereoSurround == 2 && kSpeakerArrStereoCenter == 3 && kSpeakerArrStereoSide == 4
               && kSpeakerArrStereoCLfe == 5 && kSpeakerArr30Cine == 6 && kSpeakerArr30Music == 7
               && kSpeakerArr31Cine == 8 && kSpeakerArr31Music == 9 && kSpeakerArr40Cine == 10
               && kSpeakerArr40Music == 11 && kSpeakerArr41Cine == 12 && kSpeakerArr41Music == 13 && kSpeakerArr50 == 14
               && kSpeakerArr51 == 15 && kSpeakerArr60Cine == 16 && kSpeakerArr60Music == 17 && kSpeakerArr61Cine == 18
               && kSpeakerArr61Music == 19 && kSpeakerArr70Cine == 20 && kSpeakerArr70Music == 21
               && kSpeakerArr71Cine == 22 && kSpeakerArr71Music == 23 && kSpeakerArr80Cine == 24
               && kSpeakerArr80Music == 25 && kSpeakerArr81Cine == 26 && kSpeakerArr81Music == 27 && kSpeakerArr102 == 28,
               "speaker arrangements");
static_assert (kSpeakerM == 0 && kSpeakerL == 1 && kSpeakerR == 2 && kSpeakerC == 3 && kSpeakerLfe == 4 && kSpeakerLs == 5
               && kSpeakerRs == 6 && kSpeakerLc == 7 && kSpeakerRc == 8 && kSpeakerS == 9 && kSpeakerSl == 10
               && kSpeakerSr == 11 && kSpeakerTm == 12 && kSpeakerTfl == 13 && kSpeakerTfc == 14 && kSpeakerTfr == 15
               && kSpeakerTrl == 16 && kSpeakerTrc == 17 && kSpeakerTrr == 18 && kSpeakerLfe2 == 19,
               "speaker types");
static_assert (kVstTransportChanged == 1 << 0 && kVstTransportPlaying == 1 << 1 && kVstTransportCycleActive == 1 << 2
               && kVstTransportRecording == 1 << 3 && kVstAutomationWriting == 1 << 6 && kVstAutomationReading == 1 << 7
               && kVstNanosValid == 1 << 8 && kVstPpqPosValid == 1 << 9 && kVstTempoValid == 1 << 10
               && kVstBarsValid == 1 << 11 && kVstCyclePosValid == 1 << 12 && kVstTimeSigValid == 1 << 13
               && kVstSmpteValid == 1 << 14 && kVstClockValid == 1 << 15,
               "time info flags");
static_assert (kVstSmpte24fps == 0 && kVstSmpte25fps == 1 && kVstSmpte2997fps == 2 && kVstSmpte30fps == 3
               && kVstSmpte2997dfps == 4 && kVstSmpte30dfps == 5 && kVstSmpteFilm16mm == 6 && kVstSmpteFilm35mm == 7
               && kVstSmpte239fps == 10 && kVstSmpte249fps == 11 && kVstSmpte599fps == 12 && kVstSmpte60fps == 13,
               "SMPTE frame rates");
static_assert (kVstMidiType == 1 && kVstSysExType == 6 && kVstProcessPrecision32 == 0 && kVstProcessPrecision64 == 1
               && kVstPinIsActive == 1 << 0 && kVstPinIsStereo == 1 << 1 && kVstPinUseSpeaker == 1 << 2
               && kVstMaxParamStrLen == 8 && kVstMaxLabelLen == 64 && kVstMaxShortLabelLen == 8
               && kVstMaxVendorStrLen == 64 && kVstMaxProductStrLen == 64 && kVstVersion == 2400
               && kEffectMagic == 0x56737450,
               "event types, precisions, pin flags, string lengths, version, magic");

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
