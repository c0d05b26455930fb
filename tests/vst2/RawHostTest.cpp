// Tovra64.so driven by a bare VST 2 host that keeps its own structs in the layout hosts agree on, not in
// the one of our headers: what the plug-in reads from the host must lie inside them. Under valgrind (see
// CMakeLists.txt) a read past the host's time info shows as an invalid read.
#include "TemporaryHome.h"
#include "TestSignals.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <memory>
#include <vector>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace
{
// The host's time info, written out here on purpose (88 bytes).
struct HostTimeInfo
{
    double samplePos, sampleRate, nanoSeconds, ppqPos, tempo, barStartPos, cycleStartPos, cycleEndPos;
    std::int32_t timeSigNumerator, timeSigDenominator, smpteOffset, smpteFrameRate, samplesToNextClock, flags;
};
static_assert (sizeof (HostTimeInfo) == 88);

struct BareHost
{
    static inline HostTimeInfo* timeInfo = nullptr; // the callback has no context pointer before effOpen
    static inline int timeRequests = 0;

    static Vst2::VstIntPtr callback (Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void*, float)
    {
        switch (opcode)
        {
            case Vst2::audioMasterVersion: return 2400;
            case Vst2::audioMasterGetSampleRate: return 44100;
            case Vst2::audioMasterGetBlockSize: return 256;
            case Vst2::audioMasterGetCurrentProcessLevel: return Vst2::kVstProcessLevelRealtime;
            case Vst2::audioMasterGetTime: ++timeRequests; return (Vst2::VstIntPtr) timeInfo;
            default: return 0;
        }
    }
};
} // namespace

TEST (Tovra64BareHost, ReadsTheHostsTimeInfoWithinItsSize)
{
    tovra_test::TemporaryHome home;
    void* library = dlopen (TOVRA64_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    using Entry = Vst2::AEffect* (*) (Vst2::audioMasterCallback);
    auto entry = reinterpret_cast<Entry> (dlsym (library, "VSTPluginMain"));
    ASSERT_NE (entry, nullptr);

    // Exactly the host's size on the heap, with every field the plug-in may read set.
    auto timeInfo = std::make_unique<HostTimeInfo>();
    timeInfo->sampleRate = 44100.0;
    timeInfo->tempo = 120.0;
    timeInfo->timeSigNumerator = 4;
    timeInfo->timeSigDenominator = 4;
    timeInfo->smpteFrameRate = Vst2::kVstSmpte25fps;
    timeInfo->smpteOffset = 80 * 25; // one second
    timeInfo->flags = Vst2::kVstTransportPlaying | Vst2::kVstTempoValid | Vst2::kVstTimeSigValid | Vst2::kVstSmpteValid
                    | Vst2::kVstPpqPosValid | Vst2::kVstBarsValid | Vst2::kVstCyclePosValid;
    BareHost::timeInfo = timeInfo.get();
    BareHost::timeRequests = 0;

    auto* effect = entry (&BareHost::callback);
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->magic, Vst2::kEffectMagic);
    const auto dispatch = [effect] (int opcode, Vst2::VstIntPtr value = 0, float opt = 0.0f) {
        return effect->dispatcher (effect, opcode, 0, value, nullptr, opt);
    };
    dispatch (Vst2::effOpen);
    dispatch (Vst2::effSetSampleRate, 0, 44100.0f);
    dispatch (Vst2::effSetBlockSize, 256);
    dispatch (Vst2::effMainsChanged, 1);

    std::vector<float> left (256), right (256), outLeft (256), outRight (256);
    float* inputs[] = { left.data(), right.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 256; ++i)
            left[(size_t) i] = right[(size_t) i] = tovra_test::sineSample (220.0, 0.5, block * 256 + i, 44100.0);
        timeInfo->samplePos = block * 256.0;
        effect->processReplacing (effect, inputs, outputs, 256);
        for (float s : outLeft)
            ASSERT_TRUE (std::isfinite (s));
    }
    EXPECT_GE (BareHost::timeRequests, 20);

    dispatch (Vst2::effMainsChanged, 0);
    dispatch (Vst2::effClose);
    BareHost::timeInfo = nullptr;
    dlclose (library);
}
