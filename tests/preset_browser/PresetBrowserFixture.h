#pragma once
// The preset browser as the main window makes it, on a real processor under a temporary home folder, with
// helpers to click it and to see what the folders hold.
#include "PresetPopUp.h"
#include "PresetSelector.h"
#include "TemporaryHome.h"
#include "UiTestSupport.h"

#include <map>
#include <memory>

class PresetBrowserTest : public UiTest
{
protected:
    ~PresetBrowserTest() override
    {
        selector.reset();
        popUp.reset();
        processor.reset();
    }

    // Saves presets with the given transposition each, through a processor of their own, so the next
    // start() begins as the program does after earlier sessions.
    void writePresets (std::initializer_list<std::pair<const char*, int>> presets)
    {
        TovraAudioProcessor writer;
        for (const auto& [name, transpose] : presets)
        {
            setTranspose (writer, transpose);
            *writer.presetName = juce::String::fromUTF8 (name);
            ASSERT_TRUE (writer.writeSettingsFile()) << name;
        }
    }

    // A fresh start: a new processor (which loads "Kelm Defaults") and the browser's two components,
    // placed and hidden as the main window has them.
    void start()
    {
        selector.reset();
        popUp.reset();
        processor = std::make_unique<TovraAudioProcessor>();
        popUp = std::make_unique<PresetPopUp> (processor.get());
        popUp->setVisible (false);
        popUp->setBounds (118, 84, 400, 250);
        selector = std::make_unique<PresetSelector> (popUp.get(), processor.get());
        selector->setBounds (440, 96, 184, 48);
        selector->addChangeListener (&selectorMessages);
        popUp->addChangeListener (&popUpMessages);
    }

    // From here on, a browse updates the pop-up's field and the strip's text as the main window does.
    void followBrowsesAsTheMainWindowDoes() { selector->addChangeListener (&mainWindowEcho); }

    void clickSelector (int x) { selector->mouseDown (uitest::mouseAt (*selector, { (float) x, 24.0f })); }
    void clickPopUp (juce::Point<int> p) { popUp->mouseDown (uitest::mouseAt (*popUp, p.toFloat())); }

    // The change messages each component sent since the last call.
    int selectorMessagesSent() { return delivered (*selector, selectorMessages); }
    int popUpMessagesSent() { return delivered (*popUp, popUpMessages); }

    static void setTranspose (TovraAudioProcessor& p, int semitones)
    {
        p.transposeParam->setValueNotifyingHost (p.transposeParam->convertTo0to1 ((float) semitones));
    }
    int transpose() const { return processor->transposeParam->get(); }
    juce::String presetName() const { return *processor->presetName; }

    // Every file under the temporary home folder with its content, to show that nothing changed.
    std::map<juce::String, juce::MemoryBlock> filesUnderHome() const
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& f : home.path().findChildFiles (juce::File::findFilesAndDirectories, true))
        {
            juce::MemoryBlock content;
            if (f.existsAsFile())
                f.loadFileAsData (content);
            files[f.getRelativePathFrom (home.path())] = content;
        }
        return files;
    }

    juce::File presetFile (const juce::String& name) const
    {
        return home.presetFolder().getChildFile (name + ".tovra_kelm");
    }

    tovra_test::TemporaryHome home;
    std::unique_ptr<TovraAudioProcessor> processor;
    uitest::ChangeCounter selectorMessages, popUpMessages;
    std::unique_ptr<PresetPopUp> popUp;
    std::unique_ptr<PresetSelector> selector;

private:
    struct MainWindowEcho : juce::ChangeListener
    {
        explicit MainWindowEcho (PresetBrowserTest& t) : test (t) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            test.popUp->updateNameField();
            test.selector->displayText = test.presetName();
        }
        PresetBrowserTest& test;
    } mainWindowEcho { *this };

    static int delivered (juce::ChangeBroadcaster& source, uitest::ChangeCounter& counter)
    {
        source.dispatchPendingMessages();
        return std::exchange (counter.count, 0);
    }
};
