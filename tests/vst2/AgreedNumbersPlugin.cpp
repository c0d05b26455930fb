// A VST 2 effect written against the agreed interface alone (none of our headers): its structs are spelt
// out here, its numbers in AgreedVst2Numbers.h. The tests host it with JUCE's VST 2 host, which the
// standalone program uses for hosted instruments, to see that host speak and understand the numbers real
// plug-ins use.
//
// What it does: answers canDo "bypass" with yes and records the set-bypass value; reports a tail of 4410
// samples; describes its six outputs as 5.1 and its two inputs as stereo; passes input 0 and 1 through;
// and, asked with the vendor-specific opcode, calls its host with the opcode given as index (after setting
// its initial delay to the value given), returning the host's answer.
// Threads: whatever the host uses; only the tests call it, one call at a time.
#include "AgreedVst2Numbers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
using namespace agreed;

struct Effect;
using HostCallback = std::intptr_t (*) (Effect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);

struct Effect
{
    std::int32_t magic;
    std::intptr_t (*dispatcher) (Effect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);
    void (*process) (Effect*, float**, float**, std::int32_t);
    void (*setParameter) (Effect*, std::int32_t, float);
    float (*getParameter) (Effect*, std::int32_t);
    std::int32_t numPrograms, numParams, numInputs, numOutputs, flags;
    std::intptr_t resvd1, resvd2;
    std::int32_t initialDelay, realQualities, offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID, version;
    void (*processReplacing) (Effect*, float**, float**, std::int32_t);
    void (*processDoubleReplacing) (Effect*, double**, double**, std::int32_t);
    char future[56];
};
static_assert (sizeof (Effect) == 192 && offsetof (Effect, initialDelay) == 80 && offsetof (Effect, uniqueID) == 112);

struct SpeakerProperties
{
    float azimuth, elevation, radius, reserved;
    char name[64];
    std::int32_t type;
    char future[28];
};

struct SpeakerArrangement
{
    std::int32_t type, numChannels;
    SpeakerProperties speakers[8];
};
static_assert (sizeof (SpeakerProperties) == 112 && sizeof (SpeakerArrangement) == 8 + 8 * 112);

struct Plugin
{
    Effect effect {};
    HostCallback host = nullptr;
    std::int32_t bypass = -1;   // last set-bypass value, -1 before any
    SpeakerArrangement input {}, output {};
};

Plugin* pluginOf (Effect* e) { return static_cast<Plugin*> (e->object); }

std::intptr_t dispatch (Effect* e, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float)
{
    auto& plugin = *pluginOf (e);
    switch (opcode)
    {
        case effClose:
            delete &plugin;
            return 1;
        case effGetPlugCategory: return kPlugCategEffect;
        case effSetBypass: plugin.bypass = (std::int32_t) value; return 1;
        case effGetEffectName: std::strcpy (static_cast<char*> (ptr), "Agreed Numbers"); return 1;
        case effCanDo: return std::strcmp (static_cast<const char*> (ptr), "bypass") == 0 ? 1 : 0;
        case effGetTailSize: return 4410;
        case effGetVstVersion: return 2400;
        case effGetSpeakerArrangement:
            *reinterpret_cast<SpeakerArrangement**> (value) = &plugin.input;
            *static_cast<SpeakerArrangement**> (ptr) = &plugin.output;
            return 1;
        case effVendorSpecific:
            plugin.effect.initialDelay = (std::int32_t) value;
            return plugin.host (e, index, 0, 0, nullptr, 0.0f);
        default: return 0;
    }
}

void processReplacing (Effect* e, float** in, float** out, std::int32_t frames)
{
    for (int ch = 0; ch < e->numOutputs; ++ch)
        for (int i = 0; i < frames; ++i)
            out[ch][i] = ch < e->numInputs ? in[ch][i] : 0.0f;
}

void setParameter (Effect*, std::int32_t, float) {}
float getParameter (Effect*, std::int32_t) { return 0.0f; }
} // namespace

// The test reads the recorded bypass value through this.
extern "C" __attribute__ ((visibility ("default"))) std::int32_t agreedNumbersLastBypass (void* effect)
{
    return pluginOf (static_cast<Effect*> (effect))->bypass;
}

extern "C" __attribute__ ((visibility ("default"))) Effect* VSTPluginMain (HostCallback host)
{
    auto* plugin = new Plugin();
    plugin->host = host;
    auto& e = plugin->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatch;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.processReplacing = processReplacing;
    e.numPrograms = 0;
    e.numParams = 0;
    e.numInputs = 2;
    e.numOutputs = 6;
    e.flags = effFlagsCanReplacing;
    e.object = plugin;
    e.uniqueID = 0x41674e6d; // 'AgNm'
    e.version = 1;

    plugin->input.type = kSpeakerArrStereo;
    plugin->input.numChannels = 2;
    plugin->input.speakers[0].type = kSpeakerL;
    plugin->input.speakers[1].type = kSpeakerR;
    plugin->output.type = kSpeakerArr51;
    plugin->output.numChannels = 6;
    const std::int32_t fivePointOne[] = { kSpeakerL, kSpeakerR, kSpeakerC, kSpeakerLfe, kSpeakerLs, kSpeakerRs };
    for (int i = 0; i < 6; ++i)
        plugin->output.speakers[i].type = fivePointOne[i];
    return &e;
}
