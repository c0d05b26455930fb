#include "SynthPanel.h"

#include "ParameterGesture.h"

using namespace juce;

namespace
{
const char* const internalItems[] = { "No Sound", "Cello", "Piano", "Saxophone", "Drums", "Raw Guitar" };

constexpr int noneId = 1;           // "None" in the external box, "No Sound" in the internal one
constexpr int scanItemId = 2;       // "Scan for plugins", while it is shown
constexpr int firstPluginId = 2;    // the external entry of list index i has id i + 2

void setUpSelector (ComboBox& box, const String& nothingSelected, const String& noChoices)
{
    box.setEditableText (false);
    box.setJustificationType (Justification::centredLeft);
    box.setTextWhenNothingSelected (TRANS (nothingSelected));
    box.setTextWhenNoChoicesAvailable (TRANS (noChoices));
}
} // namespace

SynthPanel::SynthPanel (TovraAudioProcessor* processorToControl)
    : processor (processorToControl)
{
#if TOVRA_STANDALONE
    externalSynthSelector = std::make_unique<ComboBox> ("externalSynthSelector");
    addAndMakeVisible (*externalSynthSelector);
    setUpSelector (*externalSynthSelector, "Select external instrument",
                   "(no plugins found, browse or drag-and-drop your plugins)");
    externalSynthSelector->addListener (this);

    showButton = std::make_unique<TextButton> ("showExternalGUI");
    showButton->setButtonText (TRANS ("Show"));
    addAndMakeVisible (*showButton);
    showButton->addListener (this);

    externalSynthSelector->addItem ("None", noneId);
    if (processor->externalSynthManager->knownPlugins.getNumTypes() == 0)
    {
        externalSynthSelector->addItem ("Scan for plugins", scanItemId);
        scanItemShown = true;
    }
    else
    {
        fillExternalSynthList();
        scanItemShown = false;
    }

    externalSynthSelector->setTooltip ("Selects an external instrument for playback");
    showButton->setTooltip ("Show the external GUI");
    processor->externalSynthManager->loadFinished.addChangeListener (this);
#endif

    internalSynthSelector = std::make_unique<ComboBox> ("internalSynthSelector");
    addAndMakeVisible (*internalSynthSelector);
    setUpSelector (*internalSynthSelector, "Select Tovra instrument", "(no choices)");
    internalSynthSelector->addListener (this);

    moreButton = std::make_unique<TextButton> ("showInternalGUI");
    moreButton->setButtonText (TRANS ("More"));
    addAndMakeVisible (*moreButton);
    moreButton->addListener (this);

    internalSynthSelector->setTooltip ("Selects an embedded Tovra instrument for playback");
    for (int i = 0; i < (int) std::size (internalItems); ++i)
        internalSynthSelector->addItem (internalItems[i], i + 1);

    showInternalSound();

    setSize (400, 280);
}

SynthPanel::~SynthPanel()
{
#if TOVRA_STANDALONE
    processor->externalSynthManager->loadFinished.removeChangeListener (this);
    showButton.reset();
    externalSynthSelector.reset();
#endif
    internalSynthSelector.reset();
    moreButton.reset();
}

//==============================================================================
// Shows synthSound without writing it. A sound the row did not show yet is selected in the sampler too,
// so that what the row shows is what plays (host automation does not reach the sampler by itself).
void SynthPanel::showInternalSound()
{
    const int sound = intValueOf (*processor->synthSoundParam);
    // 6 (nothing loaded, reachable only through presets and hosts) has no item; it sounds as "No Sound".
    const int id = sound == SamplerEngine::nothingLoaded ? noneId : sound + 1;
    if (internalSynthSelector->getSelectedId() != id)
    {
        internalSynthSelector->setSelectedId (id, dontSendNotification);
        processor->samplerEngine->selectInstrument (sound);
    }
    moreButton->setVisible (sound > 4);
}

void SynthPanel::syncWithProcessor()
{
    showInternalSound();
    repaint();
}

void SynthPanel::applyInternalSound()
{
    const int sound = internalSynthSelector->getSelectedId() - 1;
    processor->samplerEngine->selectInstrument (sound);

    // Limited to the parameter's range first, so that an out-of-range choice (-1 while nothing is
    // selected) that the parameter would store as its current value sends the host nothing.
    auto& parameter = *processor->synthSoundParam;
    const auto& range = parameter.getRange();
    tovra::ui::assignAsGesture (parameter, jlimit (range.getStart(), range.getEnd(), sound));
}

#if TOVRA_STANDALONE
void SynthPanel::fillExternalSynthList()
{
    const auto types = processor->externalSynthManager->knownPlugins.getTypes();

    for (int i = 0; i < types.size(); ++i)
        if (types.getReference (i).isInstrument)
            externalSynthSelector->addItem (types.getReference (i).name + " | "
                                                + types.getReference (i).pluginFormatName,
                                            i + firstPluginId);

    showHostedEntry();
}

// The entry of the hosted instrument, or "None" when none is hosted (or the list does not hold it).
int SynthPanel::hostedEntryId() const
{
    auto* hosted = processor->externalSynthManager->pluginInstance.load();
    if (hosted == nullptr)
        return noneId;

    const auto hostedDescription = hosted->getPluginDescription();
    const auto types = processor->externalSynthManager->knownPlugins.getTypes();

    for (int i = 0; i < types.size(); ++i)
        if (types.getReference (i).isInstrument && types.getReference (i).isDuplicateOf (hostedDescription))
            return i + firstPluginId;

    return noneId;
}

// Shown without notification: showing the row neither unloads nor loads anything.
void SynthPanel::showHostedEntry()
{
    externalSynthSelector->setSelectedId (hostedEntryId(), dontSendNotification);
}

void SynthPanel::changeListenerCallback (ChangeBroadcaster*)
{
    showHostedEntry();
}

void SynthPanel::scanAndRefill()
{
    // The scan waits in a modal loop; the panel may be gone when it returns.
    Component::SafePointer<SynthPanel> self (this);
    processor->externalSynthManager->scanForPlugins();
    if (self == nullptr)
        return;

    externalSynthSelector->clear (dontSendNotification);
    externalSynthSelector->addItem ("None", noneId);
    fillExternalSynthList();
    scanItemShown = false;
}

void SynthPanel::externalSelectionChanged()
{
    const int id = externalSynthSelector->getSelectedId();
    auto& manager = *processor->externalSynthManager;

    // Nothing selected (only in passing, while the list is rebuilt): no choice was made.
    if (id == 0)
        return;

    if (id == scanItemId && scanItemShown)
    {
        scanAndRefill();
        return;
    }

    if (id == noneId)
    {
        manager.unloadExternalSynth();
        return;
    }

    // Checked before anything is unloaded: a choice that cannot load keeps what plays.
    const int index = id - firstPluginId;
    if (! manager.loadCanStart (index))
    {
        showHostedEntry();
        return;
    }

    // The manager takes the instrument out of the audio thread's reach under the processor's callback
    // lock and releases it afterwards; the new plug-in is built without that lock, since the audio
    // thread cannot see it before the load's completion installs it.
    manager.unloadExternalSynth();

    if (! processor->loadExternalSynth (index))
    {
        // The file went in the moment since the check: nothing plays now, and the internal sound stays,
        // since nothing else will sound.
        showHostedEntry();
        return;
    }

    // Only the external instrument sounds from now on.
    internalSynthSelector->setSelectedId (noneId, sendNotificationAsync);
    applyInternalSound();
    repaint();
}
#endif

//==============================================================================
void SynthPanel::comboBoxChanged (ComboBox* box)
{
#if TOVRA_STANDALONE
    if (box == externalSynthSelector.get())
        externalSelectionChanged();
#endif

    if (box == internalSynthSelector.get())
        applyInternalSound();
}

void SynthPanel::buttonClicked (Button* button)
{
#if TOVRA_STANDALONE
    if (button != showButton.get())
        return;

    auto& manager = *processor->externalSynthManager;
    if (manager.pluginInstance.load() != nullptr && manager.pluginWindow != nullptr)
    {
        // Closed, minimised or just behind the main window: in each case the user wants to see it.
        manager.pluginWindow->setVisible (true);
        manager.pluginWindow->setMinimised (false);
        manager.pluginWindow->toFront (true);
    }
#else
    ignoreUnused (button);   // "More" has nothing to show
#endif
}

//==============================================================================
std::vector<PaintedText> SynthPanel::paintedTexts()
{
    std::vector<PaintedText> texts {
        { "Hi there!",                         0xffe71a61, 58.0f, { 8, 13, 297, 52 } },
        // About 366 pixels wide at this height: its box reaches to the panel's right side.
        { "Wanna play some cool instruments?", 0xffffffff, 35.1f, { 8, 61, 384, 48 } },
        { "Internal",                          0xffffffff, 35.1f, { 11, 115, 349, 27 } },
    };
#if TOVRA_STANDALONE
    texts.push_back ({ "External", 0xffffffff, 35.1f, { 11, 195, 408, 29 } });
#endif
    return texts;
}

void SynthPanel::paint (Graphics& g)
{
    for (const auto& t : paintedTexts())
    {
        g.setColour (Colour (t.colour));
        g.setFont (Font ("Rediv", t.height, Font::plain));
        g.drawText (TRANS (t.text), t.area, Justification::centredLeft, true);
    }
}

void SynthPanel::resized()
{
    internalSynthSelector->setBounds (8, 144, 184, 24);
    moreButton->setBounds (216, 144, 64, 24);
#if TOVRA_STANDALONE
    externalSynthSelector->setBounds (8, 224, 184, 24);
    showButton->setBounds (216, 224, 64, 24);
#endif
}
