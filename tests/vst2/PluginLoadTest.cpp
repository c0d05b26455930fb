// End to end: Tovra64.so as a VST 2 host sees it, through JUCE's VSTPluginFormat.
#include "TemporaryHome.h"
#include "TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace
{
// The plug-in's own AEffect, as JUCE's VST 2 host holds it.
Vst2::AEffect* aeffectOf (juce::AudioPluginInstance& instance)
{
    // The extensions visitor is the route to the AEffect pointer behind the JUCE instance.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = reinterpret_cast<Vst2::AEffect*> (client.getAEffectPtr()); }
        Vst2::AEffect* effect = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.effect;
}

class Tovra64 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test scans the file in SetUp, and load builds instances from the single description
        // found.
        format.findAllTypesForFile (types, TOVRA64_PATH);
        ASSERT_EQ (types.size(), 1) << "could not scan " << TOVRA64_PATH;
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; callers ASSERT on the pointer they get back.
        auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Members are destroyed in reverse order, so the types and format go before the temporary home
    // and the JUCE initialiser.
    juce::ScopedJuceInitialiser_GUI juce;
    tovra_test::TemporaryHome home; // the plug-in writes its default preset under HOME
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};
} // namespace

TEST_F (Tovra64, IdentityAsTheHostScansIt)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Tovra64"); // hosts show the file name
    EXPECT_EQ (d.descriptiveName, "Tovra_Kelm");
    EXPECT_EQ (d.manufacturerName, "Tovra Music");
    EXPECT_EQ (d.uniqueId, 0x54564b4c); // 'TVKL'
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.pluginFormatName, "VST");
}

TEST_F (Tovra64, AnswersToTheVst2Dispatcher)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* effect = aeffectOf (*instance);
    ASSERT_NE (effect, nullptr);
    // index and value are 0, and text travels as ptr, which effCanDo reads as a string.
    const auto dispatch = [effect] (int opcode, const char* text = nullptr) {
        return effect->dispatcher (effect, opcode, 0, 0, const_cast<char*> (text), 0.0f);
    };

    EXPECT_EQ (effect->uniqueID, 0x54564b4c);
    EXPECT_EQ (effect->version, 100);
    EXPECT_EQ (effect->numParams, 26);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->initialDelay, 0);
    // Replacing and chunked state are set, while synth and double-precision processing are not.
    EXPECT_TRUE (effect->flags & Vst2::effFlagsCanReplacing);
    EXPECT_TRUE (effect->flags & Vst2::effFlagsProgramChunks);
    EXPECT_FALSE (effect->flags & Vst2::effFlagsIsSynth);
    EXPECT_FALSE (effect->flags & Vst2::effFlagsCanDoubleReplacing);

    EXPECT_EQ (dispatch (Vst2::effGetVendorVersion), 100);
    EXPECT_EQ (dispatch (Vst2::effGetVstVersion), 2400);
    EXPECT_EQ (dispatch (Vst2::effGetPlugCategory), Vst2::kPlugCategEffect);

    // canDo answers have three values: 1 for yes, -1 for no and 0 for not known, as the MPE case
    // checks.
    for (const char* yes : { "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents", "receiveVstTimeInfo", "conformsToWindowRules", "bypass" })
        EXPECT_EQ (dispatch (Vst2::effCanDo, yes), 1) << yes;
    for (const char* no : { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents", "openCloseAnyThread" })
        EXPECT_EQ (dispatch (Vst2::effCanDo, no), -1) << no;
    EXPECT_EQ (dispatch (Vst2::effCanDo, "MPE"), 0);

    // The state chunk is empty.
    void* chunk = nullptr;
    // effGetChunk returns the size in bytes and writes the data pointer through ptr, so 0 means no
    // state.
    EXPECT_EQ (effect->dispatcher (effect, Vst2::effGetChunk, 0, 0, &chunk, 0.0f), 0);
}

TEST_F (Tovra64, SpeakerArrangementsOneInOneOutOrTwoInTwoOut)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* effect = aeffectOf (*instance);

    // The speakers are M for one channel, or L then R for two.
    const auto arrangement = [] (int type, int channels) {
        Vst2::VstSpeakerArrangement a {};
        a.type = type;
        a.numChannels = channels;
        for (int i = 0; i < channels; ++i)
            a.speakers[i].type = channels == 1 ? Vst2::kSpeakerM : (i == 0 ? Vst2::kSpeakerL : Vst2::kSpeakerR);
        return a;
    };
    const auto set = [effect] (Vst2::VstSpeakerArrangement in, Vst2::VstSpeakerArrangement out) {
        // The input arrangement's address goes in value as an integer and the output's in ptr,
        // both pointing at the lambda's own copies; 1 means accepted, 0 refused.
        return effect->dispatcher (effect, Vst2::effSetSpeakerArrangement, 0, (Vst2::VstIntPtr) &in, &out, 0.0f);
    };
    const auto mono = arrangement (Vst2::kSpeakerArrMono, 1);
    const auto stereo = arrangement (Vst2::kSpeakerArrStereo, 2);

    // Only equal channel counts are accepted: mono to mono and stereo to stereo.
    EXPECT_EQ (set (mono, mono), 1);
    EXPECT_EQ (set (mono, stereo), 0);
    EXPECT_EQ (set (stereo, mono), 0);
    EXPECT_EQ (set (stereo, stereo), 1);

    // What the plug-in reports back is a complete arrangement of the current layout.
    Vst2::VstSpeakerArrangement* in = nullptr;
    Vst2::VstSpeakerArrangement* out = nullptr;
    // The plug-in writes pointers to its arrangements into in and out through value and ptr.
    ASSERT_EQ (effect->dispatcher (effect, Vst2::effGetSpeakerArrangement, 0, (Vst2::VstIntPtr) &in, &out, 0.0f), 1);
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    // The last accepted set was stereo to stereo, so both sides report two channels.
    EXPECT_EQ (in->numChannels, 2);
    EXPECT_EQ (out->numChannels, 2);
    EXPECT_EQ (out->speakers[1].type, Vst2::kSpeakerR);
}

// The host hands the plug-in its own pin-properties struct (on its stack, as JUCE's host does); the
// plug-in fills it and writes nothing behind it.
TEST_F (Tovra64, PinPropertiesStayInsideTheHostsStruct)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* effect = aeffectOf (*instance);
    ASSERT_NE (effect, nullptr);

    // The struct and a 64-byte guard after it are filled with this byte, so any byte the plug-in
    // writes past the struct shows up in the guard.
    constexpr unsigned char untouched = 0xa5;
    for (const bool output : { false, true })
    {
        for (int pin = 0; pin < 2; ++pin)
        {
            SCOPED_TRACE ((output ? "output " : "input ") + std::to_string (pin));
            struct
            {
                Vst2::VstPinProperties properties;
                unsigned char guard[64];
            } host;
            std::memset (&host, untouched, sizeof (host));

            const auto opcode = output ? Vst2::effGetOutputProperties : Vst2::effGetInputProperties;
            // index carries the pin number, 0 or 1.
            ASSERT_EQ (effect->dispatcher (effect, opcode, pin, 0, &host.properties, 0.0f), 1);

            const std::string label = (output ? "Output " : "Input ") + std::to_string (pin);
            EXPECT_EQ (std::string (host.properties.label), label);
            // shortLabel may fill its array without a terminator, so strnlen bounds it; the
            // expected short label is the full label cut to that array's size.
            EXPECT_EQ (std::string (host.properties.shortLabel, strnlen (host.properties.shortLabel, sizeof (host.properties.shortLabel))),
                       label.substr (0, sizeof (host.properties.shortLabel)));
            EXPECT_TRUE (host.properties.flags & Vst2::kVstPinIsActive);
            EXPECT_EQ (host.properties.arrangementType, Vst2::kSpeakerArrStereo);
            // ASSERT stops at the first changed guard byte and reports its offset.
            for (size_t i = 0; i < sizeof (host.guard); ++i)
                ASSERT_EQ (host.guard[i], untouched) << "written " << i << " bytes past the struct";
        }
    }
}

TEST_F (Tovra64, ParametersAndMidiAnswers)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Tovra_Kelm");
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_FALSE (instance->acceptsMidi());

    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), 26);
    // The order is the host's parameter numbering, and the indices 14, 19 and 20 used below rely
    // on it.
    const char* names[] = { "confidence", "gain", "bends", "legato", "convFilter", "Channel1", "Channel2",
                            "Guitar", "Bass", "Wet", "On", "Gain", "Filter", "Comp", "Key", "Mode", "Port",
                            "PitchBendRange", "VelocityLimit", "Transpose", "SynthSound",
                            "Chord0", "Chord1", "Chord2", "Chord3", "Chord4" };
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (params[i]->getName (64), names[i]) << i;

    // Default preset values, as the host reads them: SynthSound 2 of 0..6, Key 2 of 0..100.
    EXPECT_NEAR (params[20]->getValue(), 2.0f / 6.0f, 1e-6f);
    EXPECT_NEAR (params[14]->getValue(), 0.02f, 1e-6f);

    // A host's change reaches the plug-in and reads back.
    params[19]->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (params[19]->getValue(), 1.0f, 1e-6f);
}

TEST_F (Tovra64, SineInNoteOnOut)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    // The rate and block size are set on the processor as well as passed to prepareToPlay, using
    // 256-sample blocks.
    instance->setRateAndBufferSizeDetails (44100.0, 256);
    instance->prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::vector<int> notes;
    float loudest = 0.0f;
    // phase advances by 256 each block, so the sine runs on without a break; 100 blocks are 25600
    // samples, about 0.58 s.
    for (int block = 0, phase = 0; block < 100; ++block, phase += 256)
    {
        tovra_test::fillSine (buffer.getWritePointer (0), 256, 220.0, 0.5, 44100.0, phase);
        // Both channels get the same sine, and processBlock replaces the buffer with the plug-in's
        // output, so the magnitude below is what the plug-in plays back.
        buffer.copyFrom (1, 0, buffer, 0, 0, 256);
        // midi is cleared each block before the plug-in writes into it, and only its note-ons are
        // kept.
        midi.clear();
        instance->processBlock (buffer, midi);
        loudest = juce::jmax (loudest, buffer.getMagnitude (0, 256));
        for (const auto m : midi)
            if (m.getMessage().isNoteOn())
                notes.push_back (m.getMessage().getNoteNumber());
    }
    instance->releaseResources();

    // At least one note-on must arrive within the 100 blocks, and the first one is checked against
    // the 220 Hz input.
    ASSERT_FALSE (notes.empty());
    EXPECT_EQ (notes.front(), 57); // A3
    EXPECT_GT (loudest, 0.01f);    // the internal piano sounds it
}

// Xlib last: its macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The plug-in's own X window inside the host's window: a child (or grandchild) of that size, mapped.
::Window findChildWindow (Display* display, ::Window parent, int width, int height, int depth = 3)
{
    ::Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    // XQueryTree lists direct children. Each child is tested for being viewable at exactly the
    // wanted size, and otherwise searched below while depth allows, so the default 3 checks
    // windows up to three levels beneath parent.
    if (XQueryTree (display, parent, &root, &parentOut, &children, &count))
    {
        // The loop stops at the first match, so among windows of the same size the first one
        // listed wins.
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes a;
            if (XGetWindowAttributes (display, children[i], &a) && a.map_state == IsViewable
                && a.width == width && a.height == height)
                found = children[i];
            else if (depth > 1)
                found = findChildWindow (display, children[i], width, height, depth - 1);
        }
        // The children list is allocated by XQueryTree and must be freed with XFree.
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

// Pixels of `window` within a few steps of the colour `rgb`.
int countColour (Display* display, ::Window window, int width, int height, juce::uint32 rgb)
{
    // If the image cannot be read, 0 is returned, which the caller treats like a window not yet
    // painted.
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    int count = 0;
    const juce::Colour wanted (0xFF000000 | rgb);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The pixel is split into 8-bit red, green and blue at bits 16, 8 and 0, and each
            // channel may differ from the wanted one by up to 6.
            const auto p = XGetPixel (image, x, y);
            const auto near = [] (int a, int b) { return std::abs (a - b) <= 6; };
            if (near ((int) ((p >> 16) & 0xff), wanted.getRed()) && near ((int) ((p >> 8) & 0xff), wanted.getGreen())
                && near ((int) (p & 0xff), wanted.getBlue()))
                ++count;
        }
    XDestroyImage (image);
    return count;
}
} // namespace

TEST_F (Tovra64, EditorOpensInAHostWindow)
{
    // Without a display the test is skipped rather than failed.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* effect = aeffectOf (*instance);
    EXPECT_TRUE (effect->flags & Vst2::effFlagsHasEditor);
    EXPECT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The test opens its own X connection to query windows, and the unique_ptr closes it with
    // XCloseDisplay on every return, failed ASSERTs included.
    const std::unique_ptr<Display, decltype (&XCloseDisplay)> connection (XOpenDisplay (nullptr), XCloseDisplay);
    ASSERT_NE (connection, nullptr);
    auto* display = connection.get();
    {
        // The window lives in this inner scope so it is destroyed before the editor is reset.
        juce::DocumentWindow window ("Tovra64 editor", juce::Colours::darkgrey, 0, false);
        window.setUsingNativeTitleBar (false);
        // Non-owned content leaves the editor with the unique_ptr, and clearContentComponent below
        // detaches it before the window goes.
        window.setContentNonOwned (editor.get(), true);
        window.addToDesktop();
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // The peer's native handle is used as the X window id of the host's window.
        const auto hostWindow = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        // Other tests' windows may cover this one on the shared display, and what the screen shows there
        // is theirs: with a backing store, the host's window and the plug-in's window inside it keep
        // their own pixels, which is what the window shows.
        XSetWindowAttributes keep {};
        keep.backing_store = Always;
        XChangeWindowAttributes (display, hostWindow, CWBackingStore, &keep);
        // XSync has the server apply the backing store before the window is shown.
        XSync (display, False);
        window.setVisible (true);

        // The host's idle calls let the plug-in lay out and paint its editor, which takes longer on a
        // loaded machine. Painted: black with the orange name "Tovra" and the white CONVERSION tab.
        ::Window pluginWindow = 0;
        int orange = 0, white = 0;
        const auto painted = [&]
        {
            pluginWindow = findChildWindow (display, hostWindow, 630, 390);
            if (pluginWindow == 0)
                return false;
            orange = countColour (display, pluginWindow, 630, 390, 0xFCAF2D);
            white = countColour (display, pluginWindow, 630, 390, 0xFFFFFF);
            // Out of 630 × 390 = 245700 pixels, only more than 200 orange and more than 2000 white
            // are required.
            return orange > 200 && white > 2000;
        };
        // The wait is up to 20 s in 50 ms dispatch slices, and painted runs again each round, so a
        // window that appears late is still found.
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! painted() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        EXPECT_EQ (editor->getWidth(), 630);
        EXPECT_EQ (editor->getHeight(), 390);
        EXPECT_NE (pluginWindow, 0u) << "no 630 x 390 window of the plug-in inside the host's window";
        // The pixel counts are checked only when the window was found, since otherwise they stay
        // 0.
        if (pluginWindow != 0)
        {
            EXPECT_GT (orange, 200);
            EXPECT_GT (white, 2000);
        }
        window.clearContentComponent();
    }
    editor.reset();   // before the plug-in, as a host must
}
