#pragma once

#include "PluginWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

/* Finds VST and VST 3 plug-ins, keeps them in the known-plug-in list file, and hosts one instrument
   whose sound the host processor renders in its audio callback.

   The host processor is used only for three things: its callback lock (held around every block that may
   render `pluginInstance`), and its current sample rate and block size (to prepare a new instance).

   Threads:
   - Message thread: construction, destruction, scanForPlugins, loadCanStart, instantiateExternalSynth,
     externalSynthInstantiated, unloadExternalSynth, threadComplete, pluginWindow, knownPlugins outside a
     scan, loadFinished (its listeners are called there too).
   - Scan thread (started by scanForPlugins, which waits for it in a modal loop): run, saveKnownPluginList
     (also called by a quick exit's thread while the scan is held).
     JUCE's VST 2 format makes the scanned plug-in's instance on the message thread, which the modal loop
     lends it, so a stopped message loop would leave the scan waiting for good: a quit request during a
     scan goes through ScanInterruption (ScanInterruption.h), which stops the scan after the file it is
     trying, and the quit follows when scanForPlugins has returned.
   - Audio thread: may read `pluginInstance` and render that instance, only while it holds the host's
     callback lock. An instance becomes visible there only after its prepareToPlay, and an instance that
     was visible is released and deleted only after it was taken out under that lock, so no block ever
     runs on an unprepared, released or deleted instance. */
class ExternalSynthManager : public juce::ThreadWithProgressWindow
{
public:
    explicit ExternalSynthManager (const juce::AudioProcessor& hostProcessor);
    ~ExternalSynthManager() override;

    /** Reads the list file (if any), then scans the default folders of each format behind a progress
        window and returns when the list is complete, or earlier when a quit request stopped the scan.
        Shows the first-scan message when no list file exists yet. */
    void scanForPlugins();

    /** Writes knownPlugins to the list file, replacing it whole, unless the file holds that list already
        (as far as this scan has read or written it). */
    void saveKnownPluginList();

    /** The scan thread: hands the scanner the current format's files one at a time and tries each,
        writing the list after each file that changed it (and first when the pedal file changed it). */
    void run() override;

    /** The scan thread has ended and the progress window has closed (called by the base's timer). */
    void threadComplete (bool userPressedCancel) override;

    /** Whether a load of the plug-in at `index` of knownPlugins can start: the index names a plug-in
        and its file is still there. A missing file is reported at once (a message names it). Asked
        before anything is unloaded, so that a choice that cannot load leaves the instrument playing. */
    bool loadCanStart (int index);

    /** Starts loading the plug-in at `index` of knownPlugins. The instance is prepared and installed
        later, by externalSynthInstantiated on the message thread. A load that cannot start (see
        loadCanStart) does nothing. Returns true when a load was started. */
    bool instantiateExternalSynth (int index, double sampleRate, int blockSize);

    /** Completion of a load: installs the new instance (after unloading any installed one) and opens its
        editor, or shows "Couldn't create filter" with the error text. loadFinished sends its change
        message before that failure message, and after the new instance is installed: the plug-in may run
        the message loop while it is prepared, so listeners must not look before then. */
    void externalSynthInstantiated (std::unique_ptr<juce::AudioPluginInstance> instance,
                                    const juce::String& error);

    /** Removes the hosted instrument and its window, if any. */
    void unloadExternalSynth();

    /** The first-scan message, naming the folders that the scan searches on this platform. */
    juce::String getFirstScanMessage();

    std::unique_ptr<juce::PluginDirectoryScanner> scanner;
    juce::KnownPluginList knownPlugins;
    juce::AudioPluginFormatManager pluginFormatManager;

    /** The installed instrument (owned), or null. Read by the audio thread under the host's callback lock. */
    std::atomic<juce::AudioPluginInstance*> pluginInstance { nullptr };

    /** The instrument's editor window; exists exactly while an instrument is installed. */
    std::unique_ptr<PluginWindow> pluginWindow;

    /** Sends a change message (delivered later on the message thread) when a load has finished, whether
        it installed an instrument or failed: what shows the hosted instrument should look again. */
    juce::ChangeBroadcaster loadFinished;

    double pluginSampleRate = 44100.0;
    int pluginBlockSize = 512;

    /** Name of the plug-in the scanner tried last (scan thread). */
    juce::String pluginBeingScanned;

private:
    void registerFormatsOnce();
    bool pluginFileIsMissing (const juce::PluginDescription& description);
    void scanFormat (juce::AudioPluginFormat& format);
    void runScanThread();
    void beforeQuickExit (const juce::String& fileBeingTried);
    void prepareForCurrentFormat (juce::AudioPluginInstance& instance);
    void installWindowFor (juce::AudioPluginInstance& instance);

    const juce::AudioProcessor& host;
    juce::StringArray filesToScan;   // the current format's; written before the scan thread starts, read by it
    juce::AudioPluginFormat* formatBeingScanned = nullptr;   // likewise
    bool scanThreadEnded = false;
    juce::StringArray retriedAfterAQuickExit;   // this scan's second tries (InterruptedScans.h)
    juce::StringArray crashedBeforeThisScan;    // what the pedal file named when this scan began

    // The list as the list file holds it (knownPluginListText of the list read or written last); empty
    // while the file holds no list. Set by scanForPlugins before the scan thread starts, then kept up by
    // each write on the scan thread (or a quick exit's, while the scan is held).
    juce::MemoryBlock listAsStored;

    // The base class's progress window. It stays off the desktop between scans: a window with a native
    // peer keeps a display-rate timer running even while hidden, which would wake the program all the time.
    juce::Component::SafePointer<juce::Component> progressWindow;
    int progressWindowStyle = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ExternalSynthManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExternalSynthManager)
};
