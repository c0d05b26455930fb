#include "ExternalSynthManager.h"
#include "ExternalSynthFiles.h"
#include "InterruptedScans.h"
#include "ScanInterruption.h"

namespace
{
    const char* const firstScanTitle = "Scanning plugins for the first time";
    const char* const progressTitle = "Scanning plugin:";
    const char* const missingFileTitle = "Plug-in not found";

    juce::String describeFolders (const juce::FileSearchPath& path)
    {
        juce::StringArray names;

        for (int i = 0; i < path.getNumPaths(); ++i)
            names.add (path[i].getFullPathName());

        if (names.size() <= 1)
            return names.joinIntoString ({});

        auto last = names[names.size() - 1];
        names.remove (names.size() - 1);
        return names.joinIntoString (", ") + " or " + last;
    }

    // The files in the order JUCE's scanner keeps them: those the pedal file names (they crashed a scan)
    // moved to the end, in the pedal's order.
    juce::StringArray inJuceScanOrder (juce::StringArray files, const juce::StringArray& pedal)
    {
        for (const auto& crashed : pedal)
            for (int i = files.size(); --i >= 0;)
                if (files[i] == crashed)
                    files.move (i, -1);
        return files;
    }
}

ExternalSynthManager::ExternalSynthManager (const juce::AudioProcessor& hostProcessor)
    : juce::ThreadWithProgressWindow (progressTitle, false, false),
      host (hostProcessor)
{
    // The base class has just made its window: the newest top-level window with that title.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
    {
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
        {
            if (window->getName() == progressTitle && ! window->isVisible())
            {
                progressWindow = window;
                if (auto* peer = window->getPeer())
                    progressWindowStyle = peer->getStyleFlags();
                window->removeFromDesktop();
                break;
            }
        }
    }
}

ExternalSynthManager::~ExternalSynthManager()
{
    unloadExternalSynth();
    scanner.reset();   // refers to knownPlugins and to a format, so it goes first
}

//==============================================================================
void ExternalSynthManager::registerFormatsOnce()
{
    if (pluginFormatManager.getNumFormats() == 0)
        pluginFormatManager.addDefaultFormats();
}

juce::String ExternalSynthManager::getFirstScanMessage()
{
    registerFormatsOnce();

    juce::StringArray whereToPut;

    for (auto* format : pluginFormatManager.getFormats())
    {
        auto folders = describeFolders (format->getDefaultLocationsToSearch());

        if (folders.isNotEmpty())
            whereToPut.add (folders + " for " + (format->getName() == "VST3" ? juce::String ("VST 3")
                                                                             : format->getName())
                            + " plugins");
    }

    return "Depending on the number of software instruments you have, this might take a while. "
           "If Tovra crashes due to a bad plugin, simply restart Tovra until all plugins passes. "
           "Press OK to start the scan. "
           "Please make sure that your plugins are available in "
         + whereToPut.joinIntoString (" and ")
         + ". If you use another location, simply add a shortcut to that location in those folders.";
}

void ExternalSynthManager::scanForPlugins()
{
    ExternalSynthFiles::createDeadMansPedalIfMissing();
    listAsStored.reset();

    if (ExternalSynthFiles::knownPluginListIsThere())
    {
        // A list that cannot be read starts empty; the scan below writes a fresh one (unless what is there
        // is no regular file, which stays as it is).
        if (ExternalSynthFiles::readKnownPluginList (knownPlugins))
            listAsStored = ExternalSynthFiles::knownPluginListText (knownPlugins);
    }
    else
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::NoIcon,
                                           firstScanTitle,
                                           getFirstScanMessage());
    }

    // A quit asked for while the message was up: the scan would run without a message loop.
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        return;

    registerFormatsOnce();

    // Plug-ins that a quick exit cut short last time are tried once more (InterruptedScans.h); the files
    // the pedal file still names crashed a scan by themselves.
    retriedAfterAQuickExit = InterruptedScans::retryInterrupted();
    crashedBeforeThisScan = InterruptedScans::linesOf (ExternalSynthFiles::deadMansPedalForScanner());

    // A quit request stops the scan after the file it is trying (ScanInterruption.h).
    ScanInterruption::scanBegins ([this] (const juce::String& fileBeingTried) { beforeQuickExit (fileBeingTried); });

    for (auto* format : pluginFormatManager.getFormats())
        if (! ScanInterruption::stopRequested())
            scanFormat (*format);

    ScanInterruption::scanEnds();
}

void ExternalSynthManager::scanFormat (juce::AudioPluginFormat& format)
{
    auto folders = format.getDefaultLocationsToSearch();
    folders.removeRedundantPaths();
    auto deadMansPedal = ExternalSynthFiles::deadMansPedalForScanner();

    // Only a format that has files to try writes the list; an empty format leaves the file as it is.
    filesToScan = inJuceScanOrder (format.searchPathsForPlugins (folders, true, false), crashedBeforeThisScan);

    // The scanner is handed one file at a time (run), so that the scan always knows which file it is
    // trying. Made with the pedal file, it skips the plug-ins that crashed a scan, as JUCE's scanner does.
    auto next = std::make_unique<juce::PluginDirectoryScanner> (knownPlugins, format, juce::FileSearchPath(),
                                                                true, deadMansPedal, false);
    scanner = std::move (next);
    formatBeingScanned = &format;

    if (progressWindow != nullptr && ! progressWindow->isOnDesktop())
        progressWindow->addToDesktop (progressWindowStyle);

    runScanThread();

    if (progressWindow != nullptr)
        progressWindow->removeFromDesktop();
}

void ExternalSynthManager::runScanThread()
{
    // JUCE's runThread would spin for good once the message loop is stopped. This loop is the same while
    // the message loop runs; threadComplete ends it.
    scanThreadEnded = false;
    launchThread();

    while (! scanThreadEnded)
    {
        if (juce::MessageManager::getInstance()->runDispatchLoopUntil (5))
            continue;

        // The message loop was stopped under the scan by a quit that did not come through
        // ScanInterruption: nothing is dispatched any more, so a file that needs the message thread never
        // finishes. The interruption bounds the wait for the scan thread; one that ends is let go here.
        ScanInterruption::requestStop();
        waitForThreadToExit (-1);

        if (auto* window = getAlertWindow())
        {
            window->exitModalState (0);
            window->setVisible (false);
        }
        break;
    }
}

void ExternalSynthManager::threadComplete (bool)
{
    scanThreadEnded = true;
}

void ExternalSynthManager::run()
{
    if (filesToScan.isEmpty())
        return;

    // The scanner has already blacklisted the files its pedal file names: that change is written even
    // when no file is tried. A file that holds no list gets one only once a plug-in file has been tried,
    // so that a scan that tried nothing leaves the first-scan message to the next start.
    if (! listAsStored.isEmpty())
        saveKnownPluginList();

    // From the last file to the first, as JUCE's scanner goes through its list.
    for (int i = filesToScan.size(); --i >= 0;)
    {
        const auto file = filesToScan[i];

        // One that the list holds unchanged is passed over, as JUCE's scanner would, without the reading
        // of the pedal file that handing it to the scanner costs.
        if (knownPlugins.isListingUpToDate (file, *formatBeingScanned))
            continue;

        scanner->setFilesOrIdentifiersToScan (juce::StringArray (file));

        // A quit request stops the scan here, between files; the file being tried is watched.
        if (! ScanInterruption::fileBegins (file))
            break;

        juce::String triedPlugin;
        scanner->scanNextFile (true, triedPlugin);
        ScanInterruption::fileEnds();

        if (triedPlugin.isNotEmpty())
        {
            pluginBeingScanned = triedPlugin;
            setStatusMessage (pluginBeingScanned);

            // Written after every file that changed the list, the last one included: a crash in the
            // next file keeps this result.
            saveKnownPluginList();
        }

        if (threadShouldExit())
            break;
    }
}

void ExternalSynthManager::beforeQuickExit (const juce::String& fileBeingTried)
{
    // The pedal file may name the file now, and the next scan would blacklist it. A file given its second
    // chance already, or one that crashed a scan by itself, stays so noted: the next scan skips it.
    if (! retriedAfterAQuickExit.contains (fileBeingTried) && ! crashedBeforeThisScan.contains (fileBeingTried))
        InterruptedScans::noteInterrupted (fileBeingTried);

    // Only a start that finds a list file scans; the interrupted file must be tried by the next start.
    if (! ExternalSynthFiles::knownPluginListIsThere())
        saveKnownPluginList();
}

void ExternalSynthManager::saveKnownPluginList()
{
    // Each write is synced and renamed into place, slow on a disk; a start with nothing new must not pay
    // that once per plug-in.
    auto text = ExternalSynthFiles::knownPluginListText (knownPlugins);
    if (text == listAsStored)
        return;

    if (ExternalSynthFiles::writeKnownPluginListText (text))
        listAsStored = std::move (text);
}

//==============================================================================
bool ExternalSynthManager::pluginFileIsMissing (const juce::PluginDescription& description)
{
    // Only a format this manager holds can tell; for another one the load fails with JUCE's own message.
    for (auto* format : pluginFormatManager.getFormats())
        if (format->getName() == description.pluginFormatName)
            return ! format->doesPluginStillExist (description);

    return false;
}

bool ExternalSynthManager::loadCanStart (int index)
{
    if (! juce::isPositiveAndBelow (index, knownPlugins.getNumTypes()))
        return false;

    const auto description = knownPlugins.getTypes()[index];

    if (! pluginFileIsMissing (description))
        return true;

    // JUCE would only say that no format fits. Not modal: the caller goes on at once.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, missingFileTitle,
                                            "The file of \"" + description.name + "\" is missing:\n"
                                                + description.fileOrIdentifier
                                                + "\n\nIt may have been moved or deleted.");
    return false;
}

bool ExternalSynthManager::instantiateExternalSynth (int index, double sampleRate, int blockSize)
{
    pluginBlockSize = blockSize;
    pluginSampleRate = sampleRate;

    if (! loadCanStart (index))
        return false;

    const auto description = knownPlugins.getTypes()[index];

    // The completion may arrive after this manager is gone; the instance is then simply deleted.
    juce::WeakReference<ExternalSynthManager> owner (this);

    pluginFormatManager.createPluginInstanceAsync (
        description, sampleRate, blockSize,
        [owner] (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        {
            if (auto* manager = owner.get())
                manager->externalSynthInstantiated (std::move (instance), error);
        });
    return true;
}

void ExternalSynthManager::prepareForCurrentFormat (juce::AudioPluginInstance& instance)
{
    // The host may have been prepared again (another device rate or buffer size) since the load was
    // started; the new instance must run at what the host runs at now.
    if (host.getSampleRate() > 0.0 && host.getBlockSize() > 0)
    {
        pluginSampleRate = host.getSampleRate();
        pluginBlockSize = host.getBlockSize();
    }

    instance.prepareToPlay (pluginSampleRate, pluginBlockSize);
}

void ExternalSynthManager::installWindowFor (juce::AudioPluginInstance& instance)
{
    pluginWindow = std::make_unique<PluginWindow> (instance.getName());

    if (auto* editor = instance.createEditorIfNeeded())
        pluginWindow->setContentOwned (editor, true);

    pluginWindow->setVisible (true);
}

void ExternalSynthManager::externalSynthInstantiated (std::unique_ptr<juce::AudioPluginInstance> instance,
                                                      const juce::String& error)
{
    if (instance == nullptr)
    {
        // Sent first: the failure message waits in a loop of its own, and listeners should already show
        // the truth while it is up.
        loadFinished.sendChangeMessage();
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon,
                                           TRANS ("Couldn't create filter"),
                                           error);
        return;
    }

    unloadExternalSynth();

    // Not yet visible to the audio thread, so it is prepared without the lock.
    prepareForCurrentFormat (*instance);

    {
        const juce::ScopedLock sl (host.getCallbackLock());
        pluginInstance.store (instance.release());
    }

    // Only now that it is installed: a plug-in that runs the message loop while it is prepared would have
    // the message delivered while what was hosted before still showed. One that runs the loop while it
    // makes its editor, below, already finds itself installed.
    loadFinished.sendChangeMessage();

    installWindowFor (*pluginInstance.load());
}

void ExternalSynthManager::unloadExternalSynth()
{
    std::unique_ptr<juce::AudioPluginInstance> old;

    {
        // Once it is out of the pointer under the callback lock, no block can reach it any more:
        // a block reads the pointer only while it holds the same lock.
        const juce::ScopedLock sl (host.getCallbackLock());
        old.reset (pluginInstance.exchange (nullptr));
    }

    if (old != nullptr)
    {
        old->releaseResources();

        // The editor goes before its processor.
        if (pluginWindow != nullptr)
            pluginWindow->clearContentComponent();

        if (auto* editor = old->getActiveEditor())
            delete editor;

        old.reset();
    }

    if (pluginWindow != nullptr)
    {
        pluginWindow->closeButtonPressed();
        pluginWindow.reset();
    }
}
