// Showing a value never writes it: whatever the parameters hold (off a knob's grid, outside a knob's or a
// box's range), opening the editor, loading a preset, closing the save pop-up, switching tabs and the
// timer leave every parameter and the tracker as they were, bit for bit, and the host hears nothing. Only
// a user's action on a control writes its parameter, once, inside one gesture.
#include "HostRecorder.h"
#include "MidiOutputPort.h"
#include "ProcessorUiTest.h"
#include "TovraAudioProcessorEditor.h"
#include "UiTestSupport.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace juce;

namespace
{
// Parameter indexes of the controls' parameters.
enum Index
{
    confidence = 0, gain = 1, bends = 2, legato = 3, convFilter = 4, key = 14, mode = 15, port = 16,
    pitchBendRange = 17, velocityLimit = 18, transpose = 19, synthSound = 20, chord0 = 21
};

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// What a control shows: a knob its value, a box its text, a toggle "on" or "off".
String shownBy (Component& control)
{
    if (auto* knob = dynamic_cast<Slider*> (&control))
        return String (knob->getValue(), 2);
    if (auto* box = dynamic_cast<ComboBox*> (&control))
        return box->getText();
    if (auto* toggle = dynamic_cast<ToggleButton*> (&control))
        return toggle->getToggleState() ? "on" : "off";
    return "?";
}

// Stands in for the system's MIDI outputs: counts the devices opened and closed. Shared, since the
// processor closes its device after the test's body has ended.
struct CountedDevices
{
    int opened = 0, closed = 0;
};

class CountingPortFactory final : public MidiOutputPortFactory
{
public:
    explicit CountingPortFactory (std::shared_ptr<CountedDevices> c) : counts (std::move (c)) {}
    StringArray listDeviceNames() override { return { "Port A", "Port B" }; }
    std::unique_ptr<MidiOutputPort> openPort (int) override { return std::make_unique<Port> (counts); }

private:
    struct Port final : MidiOutputPort
    {
        explicit Port (std::shared_ptr<CountedDevices> c) : counts (std::move (c)) { ++counts->opened; }
        ~Port() override { ++counts->closed; }
        void sendMessageNow (const MidiMessage&) override {}
        std::shared_ptr<CountedDevices> counts;
    };
    std::shared_ptr<CountedDevices> counts;
};

class ShowingValues : public ProcessorUiTest
{
protected:
    ~ShowingValues() override
    {
        stopListening();
        editor.reset();
    }

    // A new processor as the program starts one: it loads the default preset.
    void restart()
    {
        stopListening();
        editor.reset();
        processor = std::make_unique<TovraAudioProcessor>();
    }

    RangedAudioParameter& parameter (int index)
    {
        return *dynamic_cast<RangedAudioParameter*> (processor->getParameters()[index]);
    }

    // As host automation sets it.
    void hostSets (int index, float plainValue) { setPlain (parameter (index), plainValue); }

    // Every parameter's normalised value and the tracker's five settings, as bits.
    std::vector<std::uint32_t> settings()
    {
        std::vector<std::uint32_t> bits;
        for (auto* p : processor->getParameters())
            bits.push_back (bitsOf (p->getValue()));
        processor->withTracker ([&] (PitchTracker& t)
        {
            bits.push_back (bitsOf (t.confidenceThreshold.load()));
            bits.push_back (bitsOf (t.referenceLevel.load()));
            bits.push_back (t.bendsEnabled.load() ? 1u : 0u);
            bits.push_back (t.legatoEnabled.load() ? 1u : 0u);
            bits.push_back (t.convFilterEnabled.load() ? 1u : 0u);
        });
        return bits;
    }

    // Saves the current values as preset `name`, which becomes the loaded preset.
    void saveAs (const String& name)
    {
        *processor->presetName = name;
        ASSERT_TRUE (processor->writeSettingsFile());
    }

    void listen()
    {
        host.events.clear();
        processor->addListener (&host);
    }

    void stopListening()
    {
        if (processor != nullptr)
            processor->removeListener (&host);
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<TovraAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        window().stopTimer();   // the test ticks it
        dispatchMessages (3);
    }

    MainWindow& window() { return *editor->mainWindow; }

    // Loads a preset as the browser does. The host hears the load itself, but the panels' sync that
    // follows it is recorded from its start. Returns the settings as the load left them.
    std::vector<std::uint32_t> browseTo (const String& name)
    {
        stopListening();
        *processor->presetName = name;
        EXPECT_TRUE (processor->readSettingsFile());
        const auto loaded = settings();
        listen();
        window().presetSelector->sendChangeMessage();
        dispatchMessages (3);
        return loaded;
    }

    void selectTabOf (const String& panelName)
    {
        auto& w = window();
        auto* tab = panelName == "ConvPanel" ? w.conversionTab.get()
                  : panelName == "midiPanel" ? w.midiTab.get() : w.synthTab.get();
        tab->mouseDown (uitest::mouseAt (*tab, { 5.0f, 5.0f }));
        dispatchMessages (2);
    }

    void pressEveryTab()
    {
        auto& w = window();
        for (auto* tab : { w.midiTab.get(), w.synthTab.get(), w.aboutTab.get(), w.conversionTab.get(),
                           w.synthTab.get(), w.midiTab.get() })
        {
            tab->mouseDown (uitest::mouseAt (*tab, { 5.0f, 5.0f }));
            dispatchMessages (2);
        }
    }

    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            window().timerCallback();
        dispatchMessages (2);
    }

    // Opens the save pop-up from the browser's middle and closes it with "NO" or "YES".
    void closeSavePopUp (bool save)
    {
        auto& selector = *window().presetSelector;
        selector.mouseDown (uitest::mouseAt (selector, { 92.0f, 24.0f }));
        auto& popUp = *window().presPop;
        EXPECT_TRUE (popUp.isVisible());
        popUp.mouseDown (uitest::mouseAt (popUp, save ? Point<float> (320.0f, 200.0f) : Point<float> (200.0f, 200.0f)));
        EXPECT_FALSE (popUp.isVisible());
        dispatchMessages (3);
    }

    Component& control (const char* panelName, const char* controlName)
    {
        return uitest::childNamed (uitest::childNamed (window(), panelName), controlName);
    }

    // Nothing reached the host and nothing changed since `before`.
    void expectNothingWritten (const std::vector<std::uint32_t>& before, const char* step)
    {
        SCOPED_TRACE (step);
        EXPECT_TRUE (host.events.empty()) << host.describe();
        const auto now = settings();
        ASSERT_EQ (now.size(), before.size());
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ (now[i], before[i]) << (i < (size_t) TovraParameters::numParameters ? "parameter " : "tracker setting ")
                                          << (i < (size_t) TovraParameters::numParameters ? i : i - TovraParameters::numParameters);
    }

    void expectPresetShown (const String& name)
    {
        EXPECT_FALSE (processor->parametersDifferFromPreset());
        tick (MainWindow::presetTextTicks);
        EXPECT_EQ (window().presetSelector->displayText, name);
    }

    HostRecorder host;
    std::unique_ptr<TovraAudioProcessorEditor> editor;
};

// Each control of the CONVERSION, MIDI and SYNTH tabs (ABOUT has none) with a value it cannot show as it
// is, or one that moves it from where the default preset leaves it.
struct UnshowableValue
{
    const char* panel;
    const char* control;
    int index;
    float value;
    const char* shown;   // what the control shows once the preset holding the value is loaded
};

const UnshowableValue unshowableValues[] = {
    { "ConvPanel",   "CONFIDENCE",            confidence,     0.237f,  "0.24" },   // off the 0.01 grid
    { "ConvPanel",   "CONFIDENCE",            confidence,     3.0f,    "1.50" },   // beyond the knob's 1.5
    { "ConvPanel",   "GAIN",                  gain,           0.237f,  "0.76" },   // the knob shows 1 - gain
    { "ConvPanel",   "GAIN",                  gain,           0.995f,  "0.01" },   // beyond both ends of the knob
    { "ConvPanel",   "BENDS",                 bends,          1.0f,    "on" },
    { "ConvPanel",   "LEGATO",                legato,         1.0f,    "on" },
    { "ConvPanel",   "FILTER",                convFilter,     0.0f,    "off" },
    { "midiPanel",   "autoTuneKeyBox",        key,            14.0f,   "" },        // no such key
    { "midiPanel",   "autoTuneKeyBox",        key,            0.0f,    "" },
    { "midiPanel",   "autoTuneKeyBox",        key,            1.0f,    "Off" },
    { "midiPanel",   "autoTuneModeBox",       mode,           9.0f,    "" },        // no such mode
    { "midiPanel",   "autoTuneModeBox",       mode,           0.0f,    "" },
    { "midiPanel",   "autoTuneModeBox",       mode,           8.0f,    "Locrian" },
    { "midiPanel",   "channelSelectBox",      port,           17.0f,   "Ch. 16" },  // the channel the stage uses
    { "midiPanel",   "channelSelectBox",      port,           0.0f,    "Ch. 1" },
    { "midiPanel",   "channelSelectBox",      port,           100.0f,  "Ch. 16" },
    { "midiPanel",   "PB RANGE",              pitchBendRange, 1.234f,  "1.23" },    // off the 0.01 grid
    { "midiPanel",   "PB RANGE",              pitchBendRange, 0.006f,  "0.01" },
    { "midiPanel",   "VELOCITY LIMIT",        velocityLimit,  0.0f,    "1.00" },    // below the knob's 1
    { "midiPanel",   "TRANSPOSE",             transpose,      -7.0f,   "-7.00" },
    { "midiPanel",   "harmonySlider0",        chord0,         -36.0f,  "-36.00" },
    { "midiPanel",   "harmonySlider1",        chord0 + 1,     5.0f,    "5.00" },
    { "midiPanel",   "harmonySlider2",        chord0 + 2,     36.0f,   "36.00" },
    { "midiPanel",   "harmonySlider3",        chord0 + 3,     -1.0f,   "-1.00" },
    { "midiPanel",   "harmonySlider4",        chord0 + 4,     2.0f,    "2.00" },
    { "synthPanel",  "internalSynthSelector", synthSound,     6.0f,    "No Sound" },   // nothing loaded: silent
    { "synthPanel",  "internalSynthSelector", synthSound,     3.0f,    "Saxophone" },
    { "synthPanel",  "internalSynthSelector", synthSound,     0.0f,    "No Sound" },
};
} // namespace

TEST_F (ShowingValues, NoStepOfShowingAValueWritesIt)
{
    for (const auto& c : unshowableValues)
    {
        SCOPED_TRACE (String (c.control) + " = " + String (c.value));
        restart();
        hostSets (c.index, c.value);
        saveAs ("Odd");
        const auto odd = settings();
        listen();

        openEditor();
        expectNothingWritten (odd, "open");
        pressEveryTab();
        tick (2 * MainWindow::presetTextTicks);
        expectNothingWritten (odd, "tabs and timer");
        expectPresetShown ("Odd");

        closeSavePopUp (false);
        expectNothingWritten (odd, "save pop-up closed with NO");
        closeSavePopUp (true);
        expectNothingWritten (odd, "save pop-up closed with YES");

        // Through the defaults and back, so that the control moves on each load.
        expectNothingWritten (browseTo ("Kelm Defaults"), "after loading the defaults");
        const auto loaded = browseTo ("Odd");
        expectNothingWritten (loaded, "after loading the preset");
        EXPECT_EQ (shownBy (control (c.panel, c.control)), c.shown);

        pressEveryTab();
        tick (2 * MainWindow::presetTextTicks);
        expectNothingWritten (loaded, "tabs and timer after the load");
        expectPresetShown ("Odd");
    }
}

TEST_F (ShowingValues, AValueTheHostSetsWhileTheEditorIsOpenIsNotWrittenBack)
{
    // The panels show the tracker and the parameters as they were; a later sync shows the new values.
    openEditor();
    for (const auto& c : unshowableValues)
        hostSets (c.index, c.value);
    const auto set = settings();
    listen();

    pressEveryTab();
    tick (2 * MainWindow::presetTextTicks);
    closeSavePopUp (false);
    expectNothingWritten (set, "tabs, timer and the save pop-up");
}

TEST_F (ShowingValues, ThePortBoxOpensAndClosesNoDevice)
{
    // The user chose a device in an earlier editor; it stays open whatever the new one shows.
    auto devices = std::make_shared<CountedDevices>();
    processor->midiBackend = std::make_unique<MIDI_Backend> (std::make_unique<CountingPortFactory> (devices));
    processor->midiBackend->openMidiOutput (1);
    ASSERT_EQ (devices->opened, 1);

    openEditor();
    pressEveryTab();
    tick (2 * MainWindow::presetTextTicks);
    closeSavePopUp (false);
    closeSavePopUp (true);
    browseTo ("Kelm Defaults");

    EXPECT_EQ (devices->opened, 1);
    EXPECT_EQ (devices->closed, 0);
    EXPECT_TRUE (processor->midiBackend->hasOpenMidiOutput());
    EXPECT_EQ (dynamic_cast<ComboBox&> (control ("midiPanel", "midiPortBox")).getSelectedId(), 0);
}

namespace
{
// A user's action on a control, and what it writes.
struct UserAction
{
    const char* panel;
    const char* control;
    int index;
    float dragUp;      // knobs: pixels dragged upwards in one move
    int choice;        // boxes: the item chosen
    bool inverted;     // the knob shows one minus its parameter
};

const UserAction userActions[] = {
    { "ConvPanel",  "CONFIDENCE",            confidence,     -6.0f, 0, false },   // from 1.5, its top
    { "ConvPanel",  "GAIN",                  gain,           6.0f,  0, true },
    { "ConvPanel",  "BENDS",                 bends,          0.0f,  0, false },
    { "ConvPanel",  "LEGATO",                legato,         0.0f,  0, false },
    { "ConvPanel",  "FILTER",                convFilter,     0.0f,  0, false },
    { "midiPanel",  "autoTuneKeyBox",        key,            0.0f,  5, false },
    { "midiPanel",  "autoTuneModeBox",       mode,           0.0f,  3, false },
    { "midiPanel",  "channelSelectBox",      port,           0.0f,  3, false },
    { "midiPanel",  "PB RANGE",              pitchBendRange, 6.0f,  0, false },
    { "midiPanel",  "VELOCITY LIMIT",        velocityLimit,  6.0f,  0, false },   // from 1, its bottom
    { "midiPanel",  "TRANSPOSE",             transpose,      -6.0f, 0, false },
    { "midiPanel",  "harmonySlider0",        chord0,         6.0f,  0, false },
    { "midiPanel",  "harmonySlider1",        chord0 + 1,     6.0f,  0, false },
    { "midiPanel",  "harmonySlider2",        chord0 + 2,     -6.0f, 0, false },
    { "midiPanel",  "harmonySlider3",        chord0 + 3,     6.0f,  0, false },
    { "midiPanel",  "harmonySlider4",        chord0 + 4,     6.0f,  0, false },
    { "synthPanel", "internalSynthSelector", synthSound,     0.0f,  2, false },
};
} // namespace

TEST_F (ShowingValues, EachUserActionWritesOnceInOneGestureAndANoChangeActionNothing)
{
    // Every control starts from a value that it shows rounded or limited, or that is not the default.
    const std::pair<int, float> start[] = {
        { confidence, 3.0f }, { gain, 0.237f }, { bends, 1.0f }, { legato, 1.0f }, { convFilter, 0.0f },
        { key, 14.0f }, { mode, 9.0f }, { port, 17.0f }, { pitchBendRange, 1.234f }, { velocityLimit, 0.0f },
        { transpose, -7.0f }, { chord0, -36.0f }, { chord0 + 1, 5.0f }, { chord0 + 2, 36.0f },
        { chord0 + 3, -1.0f }, { chord0 + 4, 2.0f }, { synthSound, 6.0f },
    };
    for (auto [index, value] : start)
        hostSets (index, value);
    saveAs ("Odd");
    openEditor();
    browseTo ("Odd");

    for (const auto& a : userActions)
    {
        SCOPED_TRACE (a.control);
        selectTabOf (a.panel);
        auto& c = control (a.panel, a.control);
        const auto before = settings();

        // First what changes nothing: a click on a knob without a move, the shown item chosen again (a box
        // that shows no item offers nothing to choose again).
        listen();
        if (auto* knob = dynamic_cast<Slider*> (&c))
        {
            const auto centre = knob->getLocalBounds().getCentre().toFloat();
            knob->mouseDown (uitest::mouseAt (*knob, centre));
            knob->mouseUp (uitest::mouseAt (*knob, centre));
        }
        else if (auto* box = dynamic_cast<ComboBox*> (&c); box != nullptr && box->getSelectedId() != 0)
        {
            box->setSelectedId (box->getSelectedId());
        }
        dispatchMessages (3);
        expectNothingWritten (before, "no change");

        // Then the action.
        listen();
        if (auto* knob = dynamic_cast<Slider*> (&c))
        {
            const auto centre = knob->getLocalBounds().getCentre().toFloat();
            const auto moved = centre.translated (0.0f, -a.dragUp);
            knob->mouseDown (uitest::mouseAt (*knob, centre));
            knob->mouseDrag (uitest::mouseAt (*knob, moved, centre));
            knob->mouseUp (uitest::mouseAt (*knob, moved, centre));
            const double v = knob->getValue();
            EXPECT_NEAR (parameter (a.index).convertFrom0to1 (parameter (a.index).getValue()),
                         a.inverted ? 1.0 - v : v, 1e-6);
        }
        else if (auto* box = dynamic_cast<ComboBox*> (&c))
        {
            box->setSelectedId (a.choice);   // as the box's menu does: notified asynchronously
        }
        else if (auto* toggle = dynamic_cast<ToggleButton*> (&c))
        {
            toggle->triggerClick();
        }
        dispatchMessages (3);
        stopListening();

        const std::vector<HostRecorder::Event> expected { { HostRecorder::Kind::begin, a.index },
                                                          { HostRecorder::Kind::change, a.index },
                                                          { HostRecorder::Kind::end, a.index } };
        ASSERT_EQ (host.events.size(), expected.size()) << host.describe();
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (host.events[i].kind, expected[i].kind) << host.describe();
            EXPECT_EQ (host.events[i].index, expected[i].index) << host.describe();
        }
        if (dynamic_cast<ComboBox*> (&c) != nullptr)
        {
            EXPECT_EQ (parameter (a.index).convertFrom0to1 (parameter (a.index).getValue()),
                       (float) (a.choice - (a.index == synthSound ? 1 : 0)));
        }
    }
}
