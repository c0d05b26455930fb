#pragma once
// The VST 2 numbers that hosts and plug-ins agree on, written out here on purpose (not taken from our
// headers), for the tests' bare host and bare plug-in: what they send is what real ones send.
#include <cstdint>

namespace agreed
{
// Host to plug-in.
constexpr std::int32_t effClose = 1;
constexpr std::int32_t effGetPlugCategory = 35;
constexpr std::int32_t effSetBypass = 44;
constexpr std::int32_t effGetEffectName = 45;
constexpr std::int32_t effVendorSpecific = 50;
constexpr std::int32_t effCanDo = 51;
constexpr std::int32_t effGetTailSize = 52;
constexpr std::int32_t effKeysRequired = 57;
constexpr std::int32_t effGetVstVersion = 58;
constexpr std::int32_t effGetSpeakerArrangement = 69;
constexpr std::int32_t effGetNumMidiInputChannels = 78;
constexpr std::int32_t effGetNumMidiOutputChannels = 79;

// Plug-in to host.
constexpr std::int32_t audioMasterPinConnected = 4;
constexpr std::int32_t audioMasterProcessEvents = 8;
constexpr std::int32_t audioMasterIOChanged = 13;
constexpr std::int32_t audioMasterGetAutomationState = 24;
constexpr std::int32_t audioMasterGetDirectory = 41;
constexpr std::int32_t audioMasterUpdateDisplay = 42;

constexpr std::int32_t kEffectMagic = 0x56737450; // 'VstP'
constexpr std::int32_t effFlagsCanReplacing = 1 << 4;
constexpr std::int32_t kPlugCategEffect = 1;
constexpr std::int32_t kVstMidiType = 1;

// Speaker arrangements and speakers.
constexpr std::int32_t kSpeakerArrStereo = 1;
constexpr std::int32_t kSpeakerArr51 = 15;
constexpr std::int32_t kSpeakerL = 1;
constexpr std::int32_t kSpeakerR = 2;
constexpr std::int32_t kSpeakerC = 3;
constexpr std::int32_t kSpeakerLfe = 4;
constexpr std::int32_t kSpeakerLs = 5;
constexpr std::int32_t kSpeakerRs = 6;
} // namespace agreed
