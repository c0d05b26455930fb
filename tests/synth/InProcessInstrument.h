#pragma once
// An instrument in a plug-in format of the test's own, living in the test's process, so that a test says
// what the plug-in does while the manager builds, prepares, opens and deletes it. JUCE's VST and VST 3
// hosting never runs the message loop on Linux, and a plug-in file built with its own JUCE has a message
// manager of its own, so no plug-in file can stand for one that runs the host's message loop.
//
// Threads: the message thread, where the manager builds, prepares, opens and deletes instruments; the
// steps run there. The audio thread may render an installed instrument, which then does nothing.
#include "ExternalSynthManager.h"
#include "InertProcessor.h"

#include <functional>
#include <memory>

namespace synthtest
{
// What the instrument does besides what an inert plug-in does; an empty step does nothing.
struct InstrumentSteps
{
    std::function<void()> whileBuilt, whilePrepared, whileEditorIsMade, whileDeleted;
    bool buildFails = false;   // the format then reports an error instead of an instance
};

inline void runStep (const std::function<void()>& step)
{
    if (step)
        step();
}

class InProcessInstrument final : public tovra_test::InertPluginInstance
{
public:
    InProcessInstrument (const juce::PluginDescription& d, const InstrumentSteps& s) : description (d), steps (s) {}
    ~InProcessInstrument() override { runStep (steps.whileDeleted); }

    void fillInPluginDescription (juce::PluginDescription& d) const override { d = description; }
    const juce::String getName() const override   { return description.name; }
    void prepareToPlay (double, int) override      { runStep (steps.whilePrepared); }
    bool hasEditor() const override                { return true; }

    juce::AudioProcessorEditor* createEditor() override
    {
        runStep (steps.whileEditorIsMade);
        return new juce::GenericAudioProcessorEditor (*this);
    }

private:
    const juce::PluginDescription description;
    const InstrumentSteps steps;
};

class InProcessFormat final : public juce::AudioPluginFormat
{
public:
    explicit InProcessFormat (const InstrumentSteps& s) : steps (s) {}

    static juce::PluginDescription describe (const juce::String& name)
    {
        juce::PluginDescription d;
        d.name = d.descriptiveName = name;
        d.pluginFormatName = "InProcess";
        d.fileOrIdentifier = "in-process:" + name;
        d.manufacturerName = "Tovra tests";
        d.isInstrument = true;
        d.numInputChannels = 0;
        d.numOutputChannels = 2;
        return d;
    }

    juce::String getName() const override                                      { return "InProcess"; }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>&, const juce::String&) override {}
    bool fileMightContainThisPluginType (const juce::String& id) override      { return id.startsWith ("in-process:"); }
    juce::String getNameOfPluginFromIdentifier (const juce::String& id) override { return id.fromFirstOccurrenceOf (":", false, false); }
    bool pluginNeedsRescanning (const juce::PluginDescription&) override        { return false; }
    bool doesPluginStillExist (const juce::PluginDescription&) override         { return true; }
    bool canScanForPlugins() const override                                     { return false; }
    bool isTrivialToScan() const override                                       { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override                 { return {}; }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

private:
    void createPluginInstance (const juce::PluginDescription& d, double, int, PluginCreationCallback callback) override
    {
        runStep (steps.whileBuilt);
        if (steps.buildFails)
            callback (nullptr, "The in-process instrument was told to fail");
        else
            callback (std::make_unique<InProcessInstrument> (d, steps), {});
    }

    const InstrumentSteps steps;
};

// Gives the manager the format (once per manager, before any scan: the manager then adds no format of its
// own) and lists one instrument of it; returns the instrument's list index (its SYNTH tab entry id is
// index + 2).
inline int listInProcessInstrument (ExternalSynthManager& manager, const juce::String& name,
                                    const InstrumentSteps& steps)
{
    const auto description = InProcessFormat::describe (name);
    manager.pluginFormatManager.addFormat (new InProcessFormat (steps));
    manager.knownPlugins.addType (description);

    const auto types = manager.knownPlugins.getTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types.getReference (i).isDuplicateOf (description))
            return i;
    return -1;
}
} // namespace synthtest
