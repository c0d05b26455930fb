#include "PresetPopUp.h"

#include "PresetSaveProblem.h"

using namespace juce;

PresetPopUp::PresetPopUp (TovraAudioProcessor* owner) : processor (owner)
{
    setSize (400, 250);

    nameField = std::make_unique<Label> (String(), String());
    addAndMakeVisible (nameField.get());
    nameField->setText (*processor->presetName, dontSendNotification);
    nameField->setEditable (true, false, false);
    nameField->setJustificationType (Justification::centred);
    nameField->setColour (Label::textColourId, Colour (0xFFFFFFFF));
    nameField->setColour (Label::textWhenEditingColourId, Colour (0xFFFFFFFF));
    nameField->setColour (Label::backgroundColourId, Colour (0xFF333333));
    nameField->setColour (Label::outlineWhenEditingColourId, Colour (0x00000000));
    nameField->setFont (Font (40.0f, Font::plain));
    nameField->setBounds (0, 115, 400, 40);

    // A new name answers the last complaint: the question comes back.
    nameField->onTextChange = [this] { showProblem ({}); };
}

PresetPopUp::~PresetPopUp() = default;

void PresetPopUp::updateNameField()
{
    nameField->setText (*processor->presetName, dontSendNotification);
}

void PresetPopUp::mouseDown (const MouseEvent& e)
{
    const auto p = e.getMouseDownPosition();

    if (renameZone.contains (p))
        nameField->showEditor();
    else if (saveZone.contains (p))
        save();
    else if (cancelZone.contains (p))
        cancel();
}

void PresetPopUp::save()
{
    nameField->hideEditor (false);

    // The store decides which names it takes; when it saves nothing, the preset, its file and its name
    // stay as they were and the pop-up stays open to say why.
    const auto previousName = *processor->presetName;
    const auto name = nameField->getText();
    *processor->presetName = name;
    if (! processor->writeSettingsFile())
    {
        *processor->presetName = previousName;
        const auto refusal = PresetSaveProblem::whyNameIsRefused (name);
        showProblem (refusal.isNotEmpty() ? refusal : PresetSaveProblem::couldNotWrite());
        return;
    }

    sendChangeMessage();
    setVisible (false);
}

void PresetPopUp::cancel()
{
    nameField->hideEditor (false);
    nameField->setText (*processor->presetName, dontSendNotification);
    sendChangeMessage();
    setVisible (false);
}

void PresetPopUp::visibilityChanged()
{
    // Each opening starts with the question, not with the complaint of an earlier one.
    showProblem ({});
}

void PresetPopUp::showProblem (const String& text)
{
    if (problem == text)
        return;
    problem = text;
    repaint();
}

void PresetPopUp::paint (Graphics& g)
{
    g.fillAll (Colour (0xFF333333));

    g.setColour (Colour (0xFFFFFFFF));
    g.setFont (Font (40.0f, Font::plain));
    g.drawText ("RENAME", renameZone, Justification::centred, true);
    g.drawText ("NO", cancelZone, Justification::centred, true);
    g.drawText ("YES", saveZone, Justification::centred, true);

    g.setFont (Font (35.7f, Font::plain));
    if (problem.isEmpty())
    {
        g.drawFittedText ("\nDo you want to save this preset?", Rectangle<int> (21, 56, 355, 40),
                          Justification::centred, 1, 0.0f);
    }
    else
    {
        // In the question's place (its leading line break puts it lower than its box), in orange so
        // that it is not taken for the question; narrowed rather than cut when it is long.
        g.setColour (Colour (0xFFFCAF2D));
        g.drawFittedText (problem, Rectangle<int> (21, 61, 355, 36), Justification::centred, 1, 0.7f);
        g.setColour (Colour (0xFFFFFFFF));
    }

    g.setFont (Font (48.9f, Font::plain));
    g.drawText ("SAVE PRESET", Rectangle<int> (21, 5, 355, 51), Justification::centred, true);
}
