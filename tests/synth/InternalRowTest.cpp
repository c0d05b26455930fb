// The SYNTH tab's internal row, the same in both builds: the six sounds, the parameter write as a host
// gesture, the "More" button, and showing synthSound (when built, after a preset load) without writing it.
#include "SynthPanelTestSupport.h"

#include "ParameterRecorder.h"
#include "TemporaryHome.h"
#include "UiTestSupport.h"

using namespace juce;
using namespace synthtest;

namespace
{
class InternalRow : public ::testing::Test
{
protected:
    std::unique_ptr<SynthPanel> makePanel (int synthSound)
    {
        *processor.synthSoundParam = synthSound;
        processor.applySettings();
        auto panel = std::make_unique<SynthPanel> (&processor);
        return panel;
    }

    tovra_test::TemporaryHome home;
    TovraAudioProcessor processor;
    ParameterRecorder synthSound { *processor.synthSoundParam };
};
} // namespace

TEST_F (InternalRow, ChildrenTextsAndPlaces)
{
    auto panel = makePanel (2);
    EXPECT_EQ (panel->getWidth(), 400);
    EXPECT_EQ (panel->getHeight(), 280);

    auto& box = *panel->internalSynthSelector;
    EXPECT_EQ (box.getName(), "internalSynthSelector");
    EXPECT_EQ (box.getBounds(), Rectangle<int> (8, 144, 184, 24));
    EXPECT_EQ (box.getTooltip(), "Selects an embedded Tovra instrument for playback");
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Select Tovra instrument");
    EXPECT_EQ (box.getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_FALSE (box.isTextEditable());
    EXPECT_EQ (itemsOf (box).joinIntoString (", "),
               "1:No Sound, 2:Cello, 3:Piano, 4:Saxophone, 5:Drums, 6:Raw Guitar");
    EXPECT_EQ (box.getSelectedId(), 3);

    auto& more = *panel->moreButton;
    EXPECT_EQ (more.getName(), "showInternalGUI");
    EXPECT_EQ (more.getButtonText(), "More");
    EXPECT_EQ (more.getBounds(), Rectangle<int> (216, 144, 64, 24));

#if TOVRA_STANDALONE
    EXPECT_EQ (panel->getNumChildComponents(), 4);
    EXPECT_EQ (panel->externalSynthSelector->getBounds(), Rectangle<int> (8, 224, 184, 24));
    EXPECT_EQ (panel->showButton->getBounds(), Rectangle<int> (216, 224, 64, 24));
#else
    // The plug-ins host no instrument: no external box, no "Show", no "External" heading.
    EXPECT_EQ (panel->getNumChildComponents(), 2);
    for (const auto& t : SynthPanel::paintedTexts())
        EXPECT_STRNE (t.text, "External");
#endif
}

TEST_F (InternalRow, EachItemSelectsItsSoundAndWritesSynthSoundAsOneGesture)
{
    auto panel = makePanel (2);
    settle();
    synthSound.clear();

    const struct { int id; int voices; bool samplerOff; const char* events; } cases[] = {
        { 2, 10, false, "begin =1 end" },   // cello
        { 5, 10, false, "begin =4 end" },   // drums
        { 6, 0,  true,  "begin =5 end" },   // the input passed through: sampler off
        { 1, 0,  true,  "begin =0 end" },   // no sound; the sampler stays off until an instrument plays
        { 4, 10, false, "begin =3 end" },   // saxophone switches it on again
        { 3, 10, false, "begin =2 end" },   // piano
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("item " + String (c.id));
        choose (*panel->internalSynthSelector, c.id);
        EXPECT_EQ (processor.synthSoundParam->get(), c.id - 1);
        EXPECT_EQ (numVoices (processor), c.voices);
        EXPECT_EQ (processor.samplerEngine->disabled.load(), c.samplerOff);
        EXPECT_EQ (synthSound.events(), c.events);
        synthSound.clear();
    }
}

TEST_F (InternalRow, BuildingThePanelReselectsTheSoundWithoutTellingTheHost)
{
    *processor.synthSoundParam = 3;                  // as host automation: the sampler does not follow
    processor.samplerEngine->selectInstrument (0);
    synthSound.clear();

    auto panel = std::make_unique<SynthPanel> (&processor);
    settle();
    EXPECT_EQ (panel->internalSynthSelector->getText(), "Saxophone");
    EXPECT_EQ (numVoices (processor), 10);
    EXPECT_EQ (processor.synthSoundParam->get(), 3);
    EXPECT_EQ (synthSound.events(), "");
}

TEST_F (InternalRow, MoreShowsOnlyWhenBuiltOrSyncedAboveDrums)
{
    for (int sound = 0; sound <= 6; ++sound)
    {
        auto panel = makePanel (sound);
        EXPECT_EQ (panel->moreButton->isVisible(), sound > 4) << "synthSound " << sound;
        settle();
    }

    // Choosing "Raw Guitar" does not show it; the next sync does. A click on it does nothing.
    auto panel = makePanel (2);
    settle();
    choose (*panel->internalSynthSelector, 6);
    EXPECT_FALSE (panel->moreButton->isVisible());
    panel->syncWithProcessor();
    EXPECT_TRUE (panel->moreButton->isVisible());

    synthSound.clear();
    panel->buttonClicked (panel->moreButton.get());
    settle();
    EXPECT_EQ (processor.synthSoundParam->get(), 5);
    EXPECT_EQ (synthSound.events(), "");
}

TEST_F (InternalRow, NothingLoadedShowsNoSoundAndStaysNothingLoaded)
{
    // synthSound 6 comes only from presets and hosts; the box has no item for it, and it sounds as
    // "No Sound" does.
    processor.samplerEngine->selectInstrument (2);
    *processor.synthSoundParam = 6;   // as host automation: the sampler still holds the piano
    synthSound.clear();

    auto panel = std::make_unique<SynthPanel> (&processor);
    settle();
    EXPECT_EQ (panel->internalSynthSelector->getSelectedId(), 1);
    EXPECT_EQ (panel->internalSynthSelector->getText(), "No Sound");
    EXPECT_TRUE (panel->moreButton->isVisible());
    EXPECT_EQ (processor.synthSoundParam->get(), 6);
    EXPECT_EQ (synthSound.events(), "");
    EXPECT_EQ (numVoices (processor), 0);
    EXPECT_EQ (numSounds (processor), 0);
    EXPECT_FALSE (processor.samplerEngine->disabled.load());

    // Choosing "No Sound", which it already shows, changes nothing; another sound is written.
    choose (*panel->internalSynthSelector, 1);
    EXPECT_EQ (synthSound.events(), "");
    choose (*panel->internalSynthSelector, 2);
    EXPECT_EQ (synthSound.events(), "begin =1 end");
}

TEST_F (InternalRow, SyncAfterAPresetLoadFollowsSynthSound)
{
    auto panel = makePanel (2);
    settle();

    // What a preset load does: the parameter changes and the processor applies it.
    *processor.synthSoundParam = 4;
    processor.applySettings();
    synthSound.clear();

    panel->syncWithProcessor();
    EXPECT_EQ (panel->internalSynthSelector->getText(), "Drums");
    settle();
    EXPECT_EQ (numVoices (processor), 10);
    EXPECT_EQ (processor.synthSoundParam->get(), 4);
    EXPECT_EQ (synthSound.events(), "");
}

TEST_F (InternalRow, EveryTextFitsItsPlace)
{
    for (const auto& t : SynthPanel::paintedTexts())
        EXPECT_LE (Font ("Rediv", t.height, Font::plain).getStringWidthFloat (t.text), (float) t.area.getWidth())
            << t.text;

    auto panel = makePanel (2);
    const auto font = LookAndFeel::getDefaultLookAndFeel().getComboBoxFont (*panel->internalSynthSelector);
    for (auto* item : { "No Sound", "Cello", "Piano", "Saxophone", "Drums", "Raw Guitar", "Select Tovra instrument" })
        EXPECT_LE (font.getStringWidthFloat (item), (float) panel->internalSynthSelector->getWidth() - 30.0f) << item;
    settle();
}

TEST_F (InternalRow, Picture)
{
    auto panel = makePanel (5);   // "Raw Guitar": the "More" button shows too
    settle();
    panel->syncWithProcessor();
#if TOVRA_STANDALONE
    uitest::saveReference (uitest::painted (*panel), "SynthPanel-standalone-empty");
#else
    uitest::saveReference (uitest::painted (*panel), "SynthPanel");
#endif
    settle();
}
