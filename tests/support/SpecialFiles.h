#pragma once
// Things that can sit where the program expects one of its files: FIFOs, folders, sockets, links to
// nothing, files far too big. With a snapshot to show that such a thing is left exactly as it was, and a
// watchdog that frees a thread stuck opening a FIFO, so that a hang fails the test instead of blocking it.
//
// Threads: make, snapshot and check on the test's thread; the watchdog runs a thread of its own.
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tovra_test
{
enum class SpecialKind
{
    fifo,
    folder,
    socket,
    linkToNothing,
    linkToFifo,
    linkToFolder,
    oversized       // a regular file bigger than the reader's bound (size given to makeSpecial)
};

inline const char* nameOf (SpecialKind kind)
{
    switch (kind)
    {
        case SpecialKind::fifo:          return "FIFO";
        case SpecialKind::folder:        return "folder";
        case SpecialKind::socket:        return "socket";
        case SpecialKind::linkToNothing: return "link to nothing";
        case SpecialKind::linkToFifo:    return "link to a FIFO";
        case SpecialKind::linkToFolder:  return "link to a folder";
        case SpecialKind::oversized:     return "oversized file";
    }
    return "?";
}

// Every kind that is not a regular file at all.
inline constexpr SpecialKind notRegularFiles[] = { SpecialKind::fifo, SpecialKind::folder, SpecialKind::socket,
                                                   SpecialKind::linkToNothing, SpecialKind::linkToFifo,
                                                   SpecialKind::linkToFolder };

// Makes `kind` at `at` (its folder is created). Links point into a sibling folder "elsewhere"; a link to
// nothing points at a name there that does not exist.
inline void makeSpecial (SpecialKind kind, const juce::File& at, juce::int64 oversizedBytes = 0)
{
    at.getParentDirectory().createDirectory();
    const auto elsewhere = at.getParentDirectory().getSiblingFile ("elsewhere");
    elsewhere.createDirectory();
    const std::string path = at.getFullPathName().toStdString();
    const auto linkTo = [&] (const juce::File& target) {
        if (::symlink (target.getFullPathName().toRawUTF8(), path.c_str()) != 0)
            throw std::runtime_error ("symlink failed: " + path);
    };

    switch (kind)
    {
        case SpecialKind::fifo:
            if (::mkfifo (path.c_str(), 0644) != 0)
                throw std::runtime_error ("mkfifo failed: " + path);
            break;
        case SpecialKind::folder:
            at.createDirectory();
            break;
        case SpecialKind::socket:
        {
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            if (path.size() >= sizeof (address.sun_path))
                throw std::runtime_error ("path too long for a socket: " + path);
            path.copy (address.sun_path, path.size());
            const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
            const bool bound = fd >= 0 && ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
            if (fd >= 0)
                ::close (fd);   // the socket file stays
            if (! bound)
                throw std::runtime_error ("bind failed: " + path);
            break;
        }
        case SpecialKind::linkToNothing:
            linkTo (elsewhere.getChildFile ("not there"));
            break;
        case SpecialKind::linkToFifo:
        {
            const auto fifo = elsewhere.getChildFile (at.getFileName() + ".fifo");
            if (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644) != 0)
                throw std::runtime_error ("mkfifo failed: " + fifo.getFullPathName().toStdString());
            linkTo (fifo);
            break;
        }
        case SpecialKind::linkToFolder:
        {
            const auto folder = elsewhere.getChildFile (at.getFileName() + ".folder");
            folder.createDirectory();
            linkTo (folder);
            break;
        }
        case SpecialKind::oversized:
        {
            // Sparse: its size costs no disk.
            const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const bool sized = fd >= 0 && ::ftruncate (fd, (off_t) oversizedBytes) == 0;
            if (fd >= 0)
                ::close (fd);
            if (! sized)
                throw std::runtime_error ("cannot make a big file: " + path);
            break;
        }
    }
}

// What lstat sees at a path, and where a link points: enough to tell that nothing replaced, removed or
// wrote to it.
struct EntrySnapshot
{
    bool present = false;
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::string linkTarget;
    bool linkTargetPresent = false;

    bool operator== (const EntrySnapshot& o) const
    {
        return present == o.present && mode == o.mode && inode == o.inode && size == o.size
               && linkTarget == o.linkTarget && linkTargetPresent == o.linkTargetPresent;
    }
};

inline EntrySnapshot snapshotOf (const juce::File& file)
{
    EntrySnapshot s;
    const std::string path = file.getFullPathName().toStdString();
    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0)
        return s;
    s.present = true;
    s.mode = info.st_mode;
    s.inode = info.st_ino;
    s.size = S_ISDIR (info.st_mode) ? 0 : info.st_size;
    if (S_ISLNK (info.st_mode))
    {
        char target[4096];
        const auto n = ::readlink (path.c_str(), target, sizeof (target) - 1);
        s.linkTarget.assign (target, n > 0 ? (size_t) n : 0);
        struct stat targetInfo {};
        s.linkTargetPresent = ::lstat (s.linkTarget.c_str(), &targetInfo) == 0;
    }
    return s;
}

// While it lives, watches a path that may be a FIFO (or a link to one): from `patience` on, whenever
// something has the FIFO open for reading (a thread blocked opening it, or reading it), it notes that the
// code under test got stuck there, and opens the FIFO for writing and for reading without blocking, which
// lets such a thread go on (it reads an empty file, or writes into nothing).
class FifoWatchdog
{
public:
    explicit FifoWatchdog (const juce::File& pathToWatch, std::chrono::milliseconds patience = std::chrono::seconds (1))
        : path (pathToWatch.getFullPathName().toStdString()), watcher ([this, patience] { watch (patience); })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        wake.notify_all();
        watcher.join();
    }

    FifoWatchdog (const FifoWatchdog&) = delete;
    FifoWatchdog& operator= (const FifoWatchdog&) = delete;

    // True once the watched code had the FIFO open for reading after the patience ran out.
    bool gotStuck() const { return stuck.load(); }

private:
    void watch (std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (wake.wait_for (lock, patience, [this] { return finished; }))
            return;

        do
        {
            struct stat info {};
            if (::stat (path.c_str(), &info) != 0 || ! S_ISFIFO (info.st_mode))
                continue;

            // Opening for writing without blocking succeeds only while someone has it open for reading.
            if (const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
            {
                stuck = true;
                ::close (fd);
            }
            if (const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                ::close (fd);
        } while (! wake.wait_for (lock, std::chrono::milliseconds (20), [this] { return finished; }));
    }

    std::string path;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::atomic<bool> stuck { false };
    std::thread watcher;
};
} // namespace tovra_test
