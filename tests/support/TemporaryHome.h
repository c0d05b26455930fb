#pragma once
// Temporary folders for tests: a scratch folder, and a temporary home that keeps a test away from the
// user's real presets and plug-ins.
//
// Threads: construct and destroy on the test's main thread, while no other thread reads the environment.
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tovra_test
{
// A fresh temporary folder, deleted with everything in it when the object goes. mkdtemp makes the name
// and the folder in one step: test processes that run side by side never share one.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "tovra-test")
        : folder (makeUnique (prefix))
    {
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& path() const { return folder; }

private:
    static juce::File makeUnique (const juce::String& prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot make a temporary folder: " + pattern);
        return juce::File (pattern);
    }

    juce::File folder;
};

// Points HOME (and VST_PATH) at a fresh temporary folder for the lifetime of the object. VST_PATH is
// HOME/vst; VST 3 plug-ins are searched in HOME/.vst3. The folder is deleted afterwards and both variables
// restored (or unset again when they were unset).
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* h = std::getenv ("HOME"))     { hadHome = true; oldHome = h; }
        if (const char* v = std::getenv ("VST_PATH")) { hadVstPath = true; oldVstPath = v; }

        vstFolder().createDirectory();
        ::setenv ("HOME", path().getFullPathName().toRawUTF8(), 1);
        ::setenv ("VST_PATH", vstFolder().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        restore ("HOME", hadHome, oldHome);
        restore ("VST_PATH", hadVstPath, oldVstPath);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File& path() const   { return folder.path(); }
    juce::File presetFolder() const  { return path().getChildFile ("Music/Tovra"); }
    juce::File vstFolder() const     { return path().getChildFile ("vst"); }
    juce::File vst3Folder() const    { return path().getChildFile (".vst3"); }

private:
    static void restore (const char* name, bool had, const juce::String& value)
    {
        if (had)
            ::setenv (name, value.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    TemporaryFolder folder { "tovra-home" }; // deleted after the variables are restored
    juce::String oldHome, oldVstPath;
    bool hadHome = false, hadVstPath = false;
};
} // namespace tovra_test
