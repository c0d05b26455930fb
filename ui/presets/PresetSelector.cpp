#include "PresetSelector.h"

#include "PresetFiles.h"
#include "RegularFiles.h"

#include <algorithm>
#include <cmath>

using namespace juce;

namespace
{
String presetNameOf (const File& file)
{
    return file.getFileNameWithoutExtension();
}

bool comesBefore (const File& a, const File& b)
{
    const auto nameA = presetNameOf (a), nameB = presetNameOf (b);
    if (const auto byName = nameA.compareIgnoreCase (nameB); byName != 0)
        return byName < 0;
    return nameA.compare (nameB) < 0;   // names differing only in case keep one fixed order
}

// The position one step on from `index`, wrapping around at both ends. A position left beyond the end
// by a shorter list steps to the last entry going back and to the first going on.
int steppedIndex (int index, int step, int count)
{
    index += step;
    if (step > 0 && index >= count)
        return 0;
    if (index < 0 || index >= count)
        return count - 1;
    return index;
}

// The preset files in the preset folder, sorted by name ignoring case. Files whose names the preset store
// refuses could never be loaded by name, and entries that are no regular files (a FIFO, a link to nothing)
// could never be loaded at all, so both are left out.
Array<File> findPresetFiles()
{
    const auto folder = PresetFiles::presetFolder();
    const auto found = folder.findChildFiles (File::findFiles, false, String ("*") + PresetFiles::presetExtension);

    Array<File> files;
    for (const auto& file : found)
        if (PresetFiles::presetFileFor (presetNameOf (file)) == file
            && RegularFiles::kindOf (file) == RegularFiles::Kind::regular)
            files.add (file);

    std::sort (files.begin(), files.end(), comesBefore);
    return files;
}
} // namespace

PresetSelector::PresetSelector (PresetPopUp* popUp, TovraAudioProcessor* owner)
    : savePopUp (popUp), processor (owner)
{
    presetFiles = findPresetFiles();
    displayText = *processor->presetName;
    setSize (272, 50);

    if (savePopUp != nullptr)
        savePopUp->addComponentListener (this);
}

PresetSelector::~PresetSelector()
{
    if (savePopUp != nullptr)
        savePopUp->removeComponentListener (this);
}

void PresetSelector::componentVisibilityChanged (Component&)
{
    repaint();
}

void PresetSelector::refreshPresetList()
{
    presetFiles = findPresetFiles();
    repaint();
}

bool PresetSelector::isSavePopUpOpen() const
{
    return savePopUp != nullptr && savePopUp->isVisible();
}

void PresetSelector::mouseDown (const MouseEvent& e)
{
    // A browse now would load another preset under the user's feet and put its name into the field
    // being typed in: the strip waits until the pop-up has closed.
    if (isSavePopUpOpen())
        return;

    const auto x = (double) e.getMouseDownX();
    const auto w = (double) getWidth();

    if (x > w - 15.0 - w / 12.0)
        browse (1);
    else if (x < w / 12.0 + 15.0)
        browse (-1);
    else if (savePopUp != nullptr)
        savePopUp->setVisible (true);
}

void PresetSelector::browse (int step)
{
    // With no preset file there is nothing to step to: the current preset stays as it is.
    if (presetFiles.isEmpty())
        return;

    presetIndex = steppedIndex (presetIndex, step, presetFiles.size());
    *processor->presetName = presetNameOf (presetFiles.getReference (presetIndex));
    processor->readSettingsFile();
    repaint();
    sendChangeMessage();
}

Rectangle<int> PresetSelector::textArea (int w, int h)
{
    // The middle that opens the pop-up, centred like the strip; names as long as "Kelm Defaults" fit.
    const auto end = (int) std::ceil ((double) w / 12.0 + 15.0);
    return { end, 0, w - 2 * end, h };
}

void PresetSelector::paint (Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    if (! isSavePopUpOpen())
    {
        g.setFont (Font (30.0f, Font::plain));
        g.setColour (Colour (0xFFFFFFFF));
        g.drawFittedText (displayText, textArea (w, h), Justification::centred, 1, minimumTextScale);
    }

    const auto inset = (float) w / 12.0f;    // where each arrow's open side stands
    const auto fifth = (float) h / 5.0f;
    const auto middle = (float) (h / 2);
    const auto right = (float) w - inset;

    g.setColour (Colour (0xFF808080));
    const auto stroke = [&g] (float x1, float y1, float x2, float y2)
    {
        Path path;
        path.startNewSubPath (x1, y1);
        path.lineTo (x2, y2);
        g.strokePath (path, PathStrokeType (2.0f));
    };
    stroke (right, (float) h - fifth, right + 8.0f, middle);
    stroke (right + 8.0f, middle, right, fifth);
    stroke (inset, (float) h - fifth, inset - 8.0f, middle);
    stroke (inset - 8.0f, middle, inset, fifth);
}

String PresetSelector::getTooltip()
{
    return "Used to select preset, use arrows to browse\n"
           "Click in the center in order to save (edit the text to save as another preset)\n"
           "otherwise overwrite the current preset.";
}
