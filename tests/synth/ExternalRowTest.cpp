// The SYNTH tab's external row in the standalone build, with real hosted instruments: Kars from Debian's
// dpf-plugins-vst (and its MVerb effect), and the VST 3 test synth built beside the tests; and with
// instruments of the test's own (InProcessInstrument.h) where a plug-in's behaviour must be chosen.
#include "SynthPanelTestSupport.h"

#include "InProcessInstrument.h"

#include "MainWindow.h"
#include "ParameterRecorder.h"
#include "PitchEstimate.h"
#include "TestEnvironment.h"
#include "TestSignals.h"
#include "TovraAudioProcessorEditor.h"
#include "UiTestSupport.h"
#include "Vst3Fixtures.h"

#include <functional>
#include <future>

using namespace juce;
using namespace synthtest;
using namespace tovra_test;

namespace
{
const File karsFile ("/usr/lib/vst/Kars-vst.so");
const File mverbFile ("/usr/lib/vst/MVerb-vst.so");
const char* const firstScanTitle = "Scanning plugins for the first time";
const char* const failureTitle = "Couldn't create filter";
const char* const missingTitle = "Plug-in not found";

class ExternalRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! karsFile.existsAsFile() || ! mverbFile.existsAsFile())
            GTEST_SKIP() << "dpf-plugins-vst is not installed";
    }

    void TearDown() override
    {
        editor.reset();
        panel.reset();
        settle();
        processor.reset();
    }

    // The standalone processor as the program runs it: prepared for 44100 Hz and 512-sample blocks.
    void makeProcessor()
    {
        processor = std::make_unique<TovraAudioProcessor>();
        processor->setRateAndBufferSizeDetails (44100.0, 512);
        processor->prepareToPlay (44100.0, 512);
    }

    ExternalSynthManager& manager() { return *processor->externalSynthManager; }
    AudioPluginInstance* hosted()   { return manager().pluginInstance.load(); }

    void makePanel()
    {
        panel = std::make_unique<SynthPanel> (processor.get());
        settle();
    }

    // The program's editor with its SYNTH tab selected, as the user opens it; its panel is `synth()`.
    void openEditor()
    {
        editor.reset (dynamic_cast<TovraAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        auto& tab = *editor->mainWindow->synthTab;
        tab.mouseDown (uitest::mouseAt (tab, { 5.0f, 5.0f }));
        settle();
        ASSERT_TRUE (synth().isVisible());
    }

    SynthPanel& synth() { return editor != nullptr ? *editor->mainWindow->synthPanel : *panel; }

    // Scans with Kars and MVerb installed, then keeps the list in the given order of names.
    void knowOnly (std::initializer_list<const char*> names)
    {
        installFixture (karsFile, home.vstFolder());
        installFixture (mverbFile, home.vstFolder());
        manager().scanForPlugins();

        const auto found = manager().knownPlugins.getTypes();
        manager().knownPlugins.clear();
        // addType puts each new type first, so the last name goes in first.
        for (auto name = std::rbegin (names); name != std::rend (names); ++name)
            for (const auto& type : found)
                if (type.name.containsIgnoreCase (*name) && type.pluginFormatName == "VST")
                    manager().knownPlugins.addType (type);
        ASSERT_EQ (manager().knownPlugins.getNumTypes(), (int) names.size());
        for (int i = 0; i < (int) names.size(); ++i)
            ASSERT_TRUE (manager().knownPlugins.getTypes()[i].name.containsIgnoreCase (std::data (names)[i]));
    }

    // Plays A3 (220 Hz) through the whole processor; returns output channel 0.
    std::vector<float> playA3 (int blocks = 24)
    {
        std::vector<float> out;
        AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            MidiBuffer midi;
            if (b == 0)
                midi.addEvent (MidiMessage::noteOn (1, 57, (uint8) 110), 0);
            processor->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    }

    // A note played on the guitar: a moment of silence that ends what sounded, then A3 at the input for
    // half a second. Returns the peak of the program's outputs while the note sounds.
    float peakWhileAGuitarNotePlays()
    {
        AudioBuffer<float> buffer (2, 512);
        float peak = 0.0f;
        long long position = 0;
        for (int b = 0; b < 60; ++b)
        {
            buffer.clear();
            const bool sounding = b >= 17;
            if (sounding)
            {
                fillSine (buffer.getWritePointer (0), 512, 220.0, 0.5, 44100.0, position);
                buffer.copyFrom (1, 0, buffer, 0, 0, 512);
                position += 512;
            }
            MidiBuffer midi;
            processor->processBlock (buffer, midi);
            if (sounding)
                peak = std::max (peak, buffer.getMagnitude (0, 512));
        }
        return peak;
    }

    static float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (auto s : samples)
            peak = std::max (peak, std::abs (s));
        return peak;
    }

    tovra_test::TemporaryHome home;
    AlertCloser closer { { firstScanTitle, failureTitle, missingTitle } };
    std::unique_ptr<TovraAudioProcessor> processor;
    std::unique_ptr<SynthPanel> panel;
    std::unique_ptr<TovraAudioProcessorEditor> editor;
};
} // namespace

TEST_F (ExternalRow, EmptyListOffersNoneAndTheScanItem)
{
    makeProcessor();
    makePanel();

    auto& box = *panel->externalSynthSelector;
    EXPECT_EQ (box.getName(), "externalSynthSelector");
    EXPECT_EQ (box.getTooltip(), "Selects an external instrument for playback");
    EXPECT_EQ (itemsOf (box).joinIntoString (", "), "1:None, 2:Scan for plugins");
    EXPECT_TRUE (panel->scanItemShown);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Select external instrument");

    EXPECT_EQ (panel->showButton->getName(), "showExternalGUI");
    EXPECT_EQ (panel->showButton->getButtonText(), "Show");
    EXPECT_EQ (panel->showButton->getTooltip(), "Show the external GUI");

    // "Show" with nothing hosted does nothing.
    panel->buttonClicked (panel->showButton.get());
    EXPECT_EQ (manager().pluginWindow, nullptr);
}

TEST_F (ExternalRow, ScanListsEveryInstrumentWithItsListIndexPlusTwo)
{
    installFixture (karsFile, home.vstFolder());
    installFixture (mverbFile, home.vstFolder());
    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
    makeProcessor();
    makePanel();

    choose (*panel->externalSynthSelector, 2);
    EXPECT_TRUE (closer.closedTitles.contains (firstScanTitle));
    EXPECT_FALSE (panel->scanItemShown);

    StringArray expected { "1:None" };
    const auto types = manager().knownPlugins.getTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].isInstrument)
            expected.add (String (i + 2) + ":" + types[i].name + " | " + types[i].pluginFormatName);

    EXPECT_EQ (itemsOf (*panel->externalSynthSelector), expected);
    EXPECT_EQ (expected.size(), 3) << "Kars and the test synth, not the MVerb effect";
    EXPECT_TRUE (expected.joinIntoString ("\n").contains ("Kars-vst | VST"));
    EXPECT_TRUE (expected.joinIntoString ("\n").contains ("Tovra Test Synth | VST3"));
    EXPECT_EQ (panel->externalSynthSelector->getSelectedId(), 1);
    EXPECT_EQ (hosted(), nullptr);
}

TEST_F (ExternalRow, AnEffectAtIndexZeroLeavesNoIdTwo)
{
    makeProcessor();
    ASSERT_NO_FATAL_FAILURE (knowOnly ({ "MVerb", "Kars" }));
    ASSERT_FALSE (manager().knownPlugins.getTypes()[0].isInstrument);
    makePanel();

    EXPECT_FALSE (panel->scanItemShown);
    EXPECT_EQ (itemsOf (*panel->externalSynthSelector).joinIntoString (", "), "1:None, 3:Kars-vst | VST");

    choose (*panel->externalSynthSelector, 3);
    ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
    EXPECT_TRUE (hosted()->getName().containsIgnoreCase ("Kars"));
}

TEST_F (ExternalRow, KarsReplacesThePianoIsHeardShownAgainAndUnloadedByNone)
{
    makeProcessor();
    ASSERT_NO_FATAL_FAILURE (knowOnly ({ "Kars" }));
    makePanel();
    ASSERT_EQ (processor->synthSoundParam->get(), 2);   // the piano of the default preset
    ParameterRecorder synthSound (*processor->synthSoundParam);

    choose (*panel->externalSynthSelector, 2);
    EXPECT_EQ (panel->internalSynthSelector->getText(), "No Sound");
    EXPECT_EQ (processor->synthSoundParam->get(), 0);
    EXPECT_EQ (synthSound.events(), "begin =0 end");
    EXPECT_EQ (numVoices (*processor), 0);

    ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
    ASSERT_NE (manager().pluginWindow, nullptr);
    EXPECT_TRUE (manager().pluginWindow->isVisible());
    uitest::saveReference (uitest::painted (*panel), "SynthPanel-standalone");

    // Heard: the note comes out of the program's outputs at its pitch, from Kars alone.
    const auto out = playA3();
    EXPECT_GT (peakOf (out), 0.01f);
    EXPECT_NEAR (autocorrelationPitch (out.data() + 1024, 4096, 44100.0), 220.0, 220.0 * 0.03);

    // The user closes the instrument's window; "Show" brings it back, the instrument unchanged.
    auto* kars = hosted();
    manager().pluginWindow->closeButtonPressed();
    EXPECT_FALSE (manager().pluginWindow->isVisible());
    panel->showButton->triggerClick();
    settle();
    EXPECT_TRUE (manager().pluginWindow->isVisible());
    EXPECT_EQ (hosted(), kars);

    // "None" unloads it and its window; the internal row stays as it was.
    choose (*panel->externalSynthSelector, 1);
    EXPECT_EQ (hosted(), nullptr);
    EXPECT_EQ (manager().pluginWindow, nullptr);
    EXPECT_EQ (panel->internalSynthSelector->getText(), "No Sound");
    EXPECT_EQ (synthSound.events(), "begin =0 end");
    EXPECT_LT (peakOf (playA3()), 1.0e-6f);
}

// An instrument plays (Kars, the VST 3 test synth, or none); then the user picks a second Kars entry, a
// copy whose file has gone, has left the list, or is no plug-in. A choice that cannot load must not
// silence what plays, and the box shows it again; after a load that failed, the box shows what is
// hosted: nothing, since the tab unloads before it loads.
TEST_F (ExternalRow, AChoiceThatCannotLoadKeepsWhatPlaysAndTheBoxShowsWhatIsHosted)
{
    const auto deleteIt = [] (KnownPluginList&, const File& spare) { spare.deleteFile(); };
    const auto unlistIt = [] (KnownPluginList& list, const File& spare)
    {
        for (const auto& type : list.getTypes())
            if (type.fileOrIdentifier == spare.getFullPathName())
                list.removeType (type);
    };
    const auto spoilIt = [] (KnownPluginList&, const File& spare) { spare.replaceWithText ("not a plug-in"); };

    const char* const kars = "Kars-vst | VST";
    const char* const testSynth = "Tovra Test Synth | VST3";
    const struct
    {
        const char* name;
        const char* playing;   // the entry chosen first, if any
        std::function<void (KnownPluginList&, const File& spare)> spoil;
        const char* message;   // the title of the message the user sees, if any
        bool keepsPlaying;
    } cases[] = {
        { "spare deleted while Kars plays",            kars,      deleteIt, missingTitle, true },
        { "spare deleted while the VST 3 synth plays", testSynth, deleteIt, missingTitle, true },
        { "spare gone from the list while Kars plays", kars,      unlistIt, nullptr,      true },
        { "spare deleted while nothing is hosted",     nullptr,   deleteIt, missingTitle, true },
        { "spare no plug-in while Kars plays",         kars,      spoilIt,  failureTitle, false },
    };

    installFixture (karsFile, home.vstFolder());
    installFixture (fixtureBundle ("TovraTestSynth.vst3"), home.vst3Folder());
    const auto spare = home.vstFolder().getChildFile ("KarsSpare-vst.so");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        makeProcessor();
        ASSERT_TRUE (karsFile.copyFileTo (spare));
        manager().scanForPlugins();

        // The spare last in the list, whatever order the folder was read in (addType puts each type
        // first): taken off the list, its id then names no entry at all.
        const auto types = manager().knownPlugins.getTypes();
        manager().knownPlugins.clear();
        for (const bool isSpare : { true, false })
            for (const auto& type : types)
                if ((type.fileOrIdentifier == spare.getFullPathName()) == isSpare)
                    manager().knownPlugins.addType (type);

        ASSERT_NO_FATAL_FAILURE (openEditor());

        auto& box = *synth().externalSynthSelector;
        const int spareId = idOf (box, "KarsSpare-vst | VST");
        ASSERT_NE (spareId, 0);
        if (c.playing != nullptr)
        {
            choose (box, idOf (box, c.playing));
            ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
        }
        auto* hostedBefore = hosted();
        const auto boxBefore = box.getText();
        const auto internalBefore = synth().internalSynthSelector->getText();
        const float peakBefore = peakWhileAGuitarNotePlays();
        ASSERT_GT (peakBefore, 0.05f);

        c.spoil (manager().knownPlugins, spare);
        ParameterRecorder synthSound (*processor->synthSoundParam);
        const int messagesBefore = closer.closedTitles.size();
        choose (box, spareId);

        if (c.message != nullptr)
        {
            ASSERT_TRUE (pumpUntil ([&] { return closer.closedTitles.size() > messagesBefore; }));
            EXPECT_EQ (closer.closedTitles.strings.getLast(), c.message);
            if (String (c.message) == missingTitle)
            {
                EXPECT_TRUE (closer.closedTexts.strings.getLast().contains (spare.getFullPathName()));
            }
        }
        settle();

        const float peakAfter = peakWhileAGuitarNotePlays();
        std::cout << "[ " << c.name << " ] output peak " << peakBefore << " before, " << peakAfter
                  << " after; the box shows \"" << box.getText() << "\"" << std::endl;

        EXPECT_EQ (hosted(), c.keepsPlaying ? hostedBefore : nullptr);
        EXPECT_EQ (box.getText(), c.keepsPlaying ? boxBefore : String ("None"));
        EXPECT_EQ (synth().internalSynthSelector->getText(), internalBefore);
        EXPECT_EQ (synthSound.events(), "");
        if (c.keepsPlaying)
        {
            EXPECT_GT (peakAfter, 0.5f * peakBefore);
        }
        else
        {
            EXPECT_LT (peakAfter, 1.0e-6f);
        }
        if (c.message == nullptr)
        {
            EXPECT_EQ (closer.closedTitles.size(), messagesBefore);
        }
    }
}

TEST_F (ExternalRow, ANewPanelShowsTheHostedInstrumentAndLeavesItLoaded)
{
    makeProcessor();
    ASSERT_NO_FATAL_FAILURE (knowOnly ({ "Kars" }));
    makePanel();
    choose (*panel->externalSynthSelector, 2);
    ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
    auto* kars = hosted();

    // The editor closed and opened again: its new panel shows what plays and unloads nothing.
    panel.reset();
    makePanel();
    EXPECT_EQ (hosted(), kars);
    EXPECT_EQ (panel->externalSynthSelector->getSelectedId(), 2);
    EXPECT_EQ (panel->externalSynthSelector->getText(), "Kars-vst | VST");

    // Nor does a preset load's sync.
    panel->syncWithProcessor();
    settle();
    EXPECT_EQ (hosted(), kars);
}

namespace
{
// Whether the processor's callback lock (which the audio device holds around every block) is free, asked
// from another thread, as the audio thread would: it gets the lock only if nobody holds it.
bool isFree (const CriticalSection& lock)
{
    return std::async (std::launch::async, [&lock]
    {
        if (! lock.tryEnter())
            return false;
        lock.exit();
        return true;
    }).get();
}
} // namespace

TEST_F (ExternalRow, BuildingAndRemovingAPlugInNeverHoldsUpTheAudio)
{
    makeProcessor();
    const auto* lock = &processor->getCallbackLock();

    // Shared with the steps: an instrument left installed by a failed assertion is deleted after this body.
    struct LockSeen { std::optional<bool> whileBuilt, whileDeleted; };
    const auto seen = std::make_shared<LockSeen>();
    InstrumentSteps steps;
    steps.whileBuilt = [seen, lock] { seen->whileBuilt = isFree (*lock); };
    steps.whileDeleted = [seen, lock] { seen->whileDeleted = isFree (*lock); };
    const int probeId = listInProcessInstrument (manager(), "Probe", steps) + 2;
    makePanel();

    choose (*panel->externalSynthSelector, probeId);
    ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
    ASSERT_TRUE (seen->whileBuilt.has_value());
    EXPECT_TRUE (*seen->whileBuilt);

    choose (*panel->externalSynthSelector, 1);
    EXPECT_EQ (hosted(), nullptr);
    ASSERT_TRUE (seen->whileDeleted.has_value());
    EXPECT_TRUE (*seen->whileDeleted);
    EXPECT_TRUE (closer.closedTitles.isEmpty());
}

// Some plug-ins run the message loop while they are prepared or while they make their editor, so the
// load's change message may arrive in the middle of the install. Whatever the load ends in, the box then
// names what is hosted: the new instrument, or "None" after a failure (the tab unloads before it loads).
TEST_F (ExternalRow, AfterALoadThatRunsTheMessageLoopTheBoxNamesWhatIsHosted)
{
    const auto runMessageLoop = [] { deliverPostedMessages(); };
    InstrumentSteps loopWhilePrepared, loopWhileEditorIsMade, failing;
    loopWhilePrepared.whilePrepared = runMessageLoop;
    loopWhileEditorIsMade.whileEditorIsMade = runMessageLoop;
    failing.buildFails = true;   // the failure message runs the loop

    const struct
    {
        const char* name;
        const InstrumentSteps& steps;
        bool karsPlaysFirst;
        bool installs;
    } cases[] = {
        { "loop while prepared, nothing hosted before", loopWhilePrepared,     false, true },
        { "loop while prepared, Kars playing before",   loopWhilePrepared,     true,  true },
        { "loop while its editor is made",              loopWhileEditorIsMade, false, true },
        { "cannot be built, Kars playing before",       failing,               true,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        makeProcessor();
        if (c.karsPlaysFirst)
        {
            ASSERT_NO_FATAL_FAILURE (knowOnly ({ "Kars" }));
        }
        const int looperId = listInProcessInstrument (manager(), "Looper", c.steps) + 2;
        ASSERT_NO_FATAL_FAILURE (openEditor());

        auto& box = *synth().externalSynthSelector;
        ASSERT_EQ (idOf (box, "Looper | InProcess"), looperId);
        if (c.karsPlaysFirst)
        {
            choose (box, idOf (box, "Kars-vst | VST"));
            ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
        }

        const int messagesBefore = closer.closedTitles.size();
        choose (box, looperId);
        if (c.installs)
        {
            ASSERT_TRUE (pumpUntil ([&] { return hosted() != nullptr; }));
        }
        else
        {
            ASSERT_TRUE (pumpUntil ([&] { return closer.closedTitles.size() > messagesBefore; }));
            EXPECT_EQ (closer.closedTitles.strings.getLast(), failureTitle);
        }
        settle();

        EXPECT_EQ (box.getText(), String (c.installs ? "Looper | InProcess" : "None"));
        EXPECT_EQ (box.getSelectedId(), c.installs ? looperId : 1);
        if (c.installs)
        {
            EXPECT_EQ (hosted()->getName(), "Looper");
            ASSERT_NE (manager().pluginWindow, nullptr);
            EXPECT_NE (manager().pluginWindow->getContentComponent(), nullptr);
        }
        else
        {
            EXPECT_EQ (hosted(), nullptr);
        }
    }
}
