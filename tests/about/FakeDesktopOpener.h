#pragma once
// A stand-in for the desktop's xdg-open, in a folder put in front of (or in place of) the PATH while it
// lives. On start it writes down what it was given and what it finds of its own process (its /proc line
// and its open files), then runs the shell lines it was made of.
//
// Threads: message thread only (waiting dispatches messages, so that the link can be opened meanwhile).
#include "ProcessTable.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <map>
#include <optional>

class FakeDesktopOpener
{
public:
    enum class RestOfPath { kept, dropped };

    explicit FakeDesktopOpener (RestOfPath rest)
    {
        folder.createDirectory();
        const auto path = folder.getFullPathName() + (rest == RestOfPath::kept ? ":" + oldPath : juce::String());
        ::setenv ("PATH", path.toRawUTF8(), 1);
    }

    ~FakeDesktopOpener()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    FakeDesktopOpener (const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator= (const FakeDesktopOpener&) = delete;

    // An xdg-open that notes its start, then runs `lines`. False when it could not be made.
    bool install (const juce::String& lines)
    {
        startNote().deleteFile();
        const auto note = startNote().getFullPathName();
        const auto opener = folder.getChildFile ("xdg-open");
        // Few processes of its own, so that it starts quickly on a busy machine.
        return opener.replaceWithText ("#!/bin/sh\n"
                                       "read -r stat < /proc/$$/stat\n"
                                       "files=$(ls -l /proc/$$/fd)\n"
                                       "printf '%s\\n' \"$stat\" \"$#\" \"$@\" \"$files\" > '" + note + ".part'\n"
                                       "mv '" + note + ".part' '" + note + "'\n"
                                       + lines + "\n",
                                       false, false, "\n")
               && opener.setExecutePermission (true);
    }

    struct Start
    {
        processtable::Process process;                // as it was on start
        juce::StringArray arguments;
        std::map<int, juce::String> openFiles;        // what each descriptor it had open on start leads to

        juce::String standardStreams() const { return openFiles.at (0) + " " + openFiles.at (1) + " " + openFiles.at (2); }
    };

    // What the opener noted on its start, once it has started; nullopt when it did not within 60 s (starting
    // a process has taken longer than 10 s on a busy machine).
    std::optional<Start> waitForStart() const
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        while (! startNote().existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        juce::StringArray lines;
        lines.addLines (startNote().loadFileAsString());
        const auto process = processtable::parseStat (lines[0].toStdString());
        const int count = lines[1].getIntValue();
        if (! process.has_value() || lines.size() < 2 + count)
            return std::nullopt;
        Start start { *process, juce::StringArray (lines.begin() + 2, count), {} };
        for (int i = 2 + count; i < lines.size(); ++i)   // as ls -l shows them: "... <descriptor> -> <target>"
            if (const auto arrow = lines[i].indexOf (" -> "); arrow > 0)
                start.openFiles[lines[i].substring (0, arrow).fromLastOccurrenceOf (" ", false, false).getIntValue()]
                    = lines[i].substring (arrow + 4);
        if (start.openFiles.count (0) + start.openFiles.count (1) + start.openFiles.count (2) != 3)
            return std::nullopt;
        return start;
    }

    juce::File getFolder() const { return folder; }

private:
    juce::File startNote() const { return folder.getChildFile ("started"); }

    const juce::String oldPath { std::getenv ("PATH") };
    const juce::File folder = juce::File::createTempFile ("tovra-opener");
};
