// Tovra64.so driven by a bare VST 2 host that keeps its own structs in the layout hosts agree on, not in
// the one of our headers: what the plug-in reads from the host must lie inside them. Under valgrind (see
// CMakeLists.txt) a read past the host's time info shows as an invalid read. The opcodes it sends are the
// agreed numbers (AgreedVst2Numbers.h), so the plug-in must answer to what hosts really send.
#include "AgreedVst2Numbers.h"
#include "MidiNoteLedger.h"
#include "TemporaryHome.h"
#include "TestSignals.h"

#include <juce_audio_basics/juce_audio_basics.h>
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

// The events the plug-in hands the host, as the host reads them.
struct HostMidiEvent
{
    std::int32_t type, byteSize, deltaFrames, flags, noteLength, noteOffset;
    std::uint8_t midiData[4];
    std::int8_t detune, noteOffVelocity, reserved1, reserved2;
};
static_assert (sizeof (HostMidiEvent) == 32);

struct HostEventList
{
    std::int32_t numEvents;
    std::intptr_t reserved;
    const HostMidiEvent* events[2];
};

struct BareHost
{
    static inline HostTimeInfo* timeInfo = nullptr; // the callback has no context pointer before effOpen
    static inline int timeRequests = 0;
    static inline juce::MidiBuffer* blockMidi = nullptr; // where the current block's events go

    static Vst2::VstIntPtr callback (Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void* ptr, float)
    {
        switch (opcode)
        {
            case Vst2::audioMasterVersion: return 2400;
            case Vst2::audioMasterGetSampleRate: return 44100;
            case Vst2::audioMasterGetBlockSize: return 256;
            case Vst2::audioMasterGetCurrentProcessLevel: return Vst2::kVstProcessLevelRealtime;
            case Vst2::audioMasterGetTime: ++timeRequests; return (Vst2::VstIntPtr) timeInfo;
            case agreed::audioMasterProcessEvents: takeEvents (*static_cast<const HostEventList*> (ptr)); return 1;
            default: return 0;
        }
    }

    static void takeEvents (const HostEventList& list)
    {
        for (int i = 0; i < list.numEvents; ++i)
        {
            const auto& e = *list.events[i];
            if (e.type == agreed::kVstMidiType && blockMidi != nullptr)
                blockMidi->addEvent (e.midiData, 3, e.deltaFrames);
        }
    }
};

// Tovra64.so loaded, opened, prepared for 44100 Hz and blocks of 256, and resumed, as a host starts an
// effect; stopped, closed and unloaded in reverse.
class Tovra64BareHost : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        timeInfo->sampleRate = 44100.0;
        timeInfo->tempo = 120.0;
        timeInfo->timeSigNumerator = 4;
        timeInfo->timeSigDenominator = 4;
        BareHost::timeInfo = timeInfo.get();
        BareHost::timeRequests = 0;
        BareHost::blockMidi = &blockMidi;

        library = dlopen (TOVRA64_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        using Entry = Vst2::AEffect* (*) (Vst2::audioMasterCallback);
        auto entry = reinterpret_cast<Entry> (dlsym (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr);

        effect = entry (&BareHost::callback);
        ASSERT_NE (effect, nullptr);
        ASSERT_EQ (effect->magic, Vst2::kEffectMagic);
        dispatch (Vst2::effOpen);
        dispatch (Vst2::effSetSampleRate, 0, 0, 44100.0f);
        dispatch (Vst2::effSetBlockSize, 0, blockSize);
        dispatch (Vst2::effMainsChanged, 0, 1);
    }

    void TearDown() override
    {
        if (effect != nullptr)
        {
            dispatch (Vst2::effMainsChanged, 0, 0);
            dispatch (Vst2::effClose);
        }
        BareHost::timeInfo = nullptr;
        BareHost::blockMidi = nullptr;
        if (library != nullptr)
            dlclose (library);
    }

    Vst2::VstIntPtr dispatch (int opcode, int index = 0, Vst2::VstIntPtr value = 0, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, nullptr, opt);
    }

    // One block of a sine on both inputs (silence at frequency 0), continuing the sine of the blocks
    // before; its outputs stay in outLeft/outRight, its MIDI goes to the ledger.
    void playBlock (double frequency)
    {
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = frequency > 0.0 ? tovra_test::sineSample (frequency, 0.5, (double) samplePos + i, 44100.0) : 0.0f;
        timeInfo->samplePos = (double) samplePos;
        blockMidi.clear();
        float* inputs[] = { left.data(), right.data() };
        float* outputs[] = { outLeft.data(), outRight.data() };
        effect->processReplacing (effect, inputs, outputs, blockSize);
        ledger.add (blockMidi, blockSize);
        samplePos += blockSize;
    }

    void play (double frequency, double seconds)
    {
        for (int done = 0; done < (int) (seconds * 44100.0); done += blockSize)
            playBlock (frequency);
    }

    bool outputsEqualInputs() const { return outLeft == left && outRight == right; }

    tovra_test::TemporaryHome home;
    std::unique_ptr<HostTimeInfo> timeInfo = std::make_unique<HostTimeInfo>(); // exactly the host's size, on the heap
    void* library = nullptr;
    Vst2::AEffect* effect = nullptr;
    juce::MidiBuffer blockMidi;
    tovra_test::MidiNoteLedger ledger;
    long long samplePos = 0;
    std::vector<float> left = std::vector<float> (blockSize), right = left, outLeft = left, outRight = left;
};
} // namespace

TEST_F (Tovra64BareHost, ReadsTheHostsTimeInfoWithinItsSize)
{
    // Every field the plug-in may read set.
    timeInfo->smpteFrameRate = Vst2::kVstSmpte25fps;
    timeInfo->smpteOffset = 80 * 25; // one second
    timeInfo->flags = Vst2::kVstTransportPlaying | Vst2::kVstTempoValid | Vst2::kVstTimeSigValid | Vst2::kVstSmpteValid
                    | Vst2::kVstPpqPosValid | Vst2::kVstBarsValid | Vst2::kVstCyclePosValid;

    for (int block = 0; block < 20; ++block)
    {
        playBlock (220.0);
        for (float s : outLeft)
            ASSERT_TRUE (std::isfinite (s));
    }
    EXPECT_GE (BareHost::timeRequests, 20);
}

// What a host asks before it plays: the tail (0: none to announce, so the host keeps calling the plug-in
// and the notes' ends and the instrument's reverb reach it), MIDI channels (none in, 16 out), and keys
// (0: the editor wants the keyboard, for the preset name).
TEST_F (Tovra64BareHost, AnswersTheHostsQuestionsByTheirAgreedNumbers)
{
    const struct { int opcode; Vst2::VstIntPtr answer; const char* what; } questions[] = {
        { agreed::effGetTailSize, 0, "tail size" },
        { agreed::effGetNumMidiInputChannels, 0, "MIDI input channels" },
        { agreed::effGetNumMidiOutputChannels, 16, "MIDI output channels" },
        { agreed::effKeysRequired, 0, "keys required" },
    };
    for (const auto& q : questions)
        EXPECT_EQ (dispatch (q.opcode), q.answer) << q.what;
}

// A host's bypass button: while bypassed the input passes through unchanged and no note starts; the notes
// that sounded (a played note and its chord note) end at once, and tracking resumes afterwards.
TEST_F (Tovra64BareHost, BypassPassesTheInputAndEndsEveryNote)
{
    effect->setParameter (effect, 21, (3.0f + 36.0f) / 72.0f); // chord0: a chord note 3 degrees up

    play (220.0, 0.5);
    ASSERT_TRUE (ledger.hasNoteOnSince (0, 57)) << "the A3 was not tracked";
    ASSERT_EQ (ledger.soundingNotes(), 2);
    EXPECT_FALSE (outputsEqualInputs()); // the internal piano plays

    ASSERT_EQ (dispatch (agreed::effSetBypass, 0, 1), 1);
    const auto bypassedFrom = ledger.now();
    playBlock (220.0);
    EXPECT_EQ (ledger.soundingNotes(), 0) << "a note hangs after the bypass";
    EXPECT_TRUE (outputsEqualInputs());

    // Played on, a new note and silence while bypassed: the input passes, nothing starts.
    for (double frequency : { 0.0, 330.0, 0.0 })
    {
        for (int block = 0; block < 40; ++block)
        {
            playBlock (frequency);
            ASSERT_TRUE (outputsEqualInputs()) << "at " << frequency << " Hz";
        }
    }
    EXPECT_EQ (ledger.noteOnCount, 2) << "a note started while bypassed";
    EXPECT_EQ (ledger.soundingNotes(), 0);
    EXPECT_GT (ledger.now(), bypassedFrom);

    ASSERT_EQ (dispatch (agreed::effSetBypass, 0, 0), 1);
    const auto resumedFrom = ledger.now();
    play (0.0, 0.3);
    play (330.0, 0.5);
    EXPECT_TRUE (ledger.hasNoteOnSince (resumedFrom, 64)) << "the E4 after the bypass was not tracked";
    EXPECT_FALSE (outputsEqualInputs());
    play (0.0, 1.0);
    EXPECT_EQ (ledger.soundingNotes(), 0);
    EXPECT_TRUE (ledger.problems.empty()) << ledger.problems.front();
}
