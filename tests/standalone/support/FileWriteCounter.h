#pragma once
// Counts the writes onto one file, by this process or any other: each file moved onto its name (an atomic
// replacement) and each closing of it after writing in place. Watches the file's folder with inotify,
// so the count needs no timing and sees writes that leave the content as it was.
//
// Threads: one thread at a time.
#include <juce_core/juce_core.h>

#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace tovra_test
{
class FileWriteCounter
{
public:
    /** Starts counting; the file's folder must exist. */
    explicit FileWriteCounter (const juce::File& fileToWatch)
        : name (fileToWatch.getFileName()),
          descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        const auto folder = fileToWatch.getParentDirectory().getFullPathName();
        if (descriptor < 0 || ::inotify_add_watch (descriptor, folder.toRawUTF8(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
            throw std::runtime_error ("cannot watch " + folder.toStdString());
    }

    ~FileWriteCounter() { ::close (descriptor); }

    FileWriteCounter (const FileWriteCounter&) = delete;
    FileWriteCounter& operator= (const FileWriteCounter&) = delete;

    /** The writes since construction (or since the last reset). */
    int count()
    {
        alignas (inotify_event) char buffer[16384];

        for (;;)
        {
            const auto got = ::read (descriptor, buffer, sizeof (buffer));
            if (got <= 0)
                return writes;

            for (ssize_t offset = 0; offset < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                if (event->len > 0 && name == event->name)
                    ++writes;
                offset += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }
    }

    void reset()
    {
        count();
        writes = 0;
    }

private:
    juce::String name;
    int descriptor;
    int writes = 0;
};
} // namespace tovra_test
