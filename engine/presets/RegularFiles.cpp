#include "RegularFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFiles
{
namespace
{
class Descriptor
{
public:
    explicit Descriptor (int fileDescriptor) : fd (fileDescriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int get() const { return fd; }

private:
    int fd;
};

bool writeAll (int fd, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto n = ::write (fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= (size_t) n;
    }
    return true;
}

// Creates `file` new and writes `bytes` into it; a file it created but could not fill is removed again.
// O_EXCL: a link that appeared at that name is not followed, and nothing already there is opened.
bool writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    const auto path = file.getFullPathName().toStdString();
    bool written = false;
    {
        const Descriptor out (::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644));
        if (out.get() < 0)
            return false;
        written = writeAll (out.get(), bytes.getData(), bytes.getSize()) && ::fsync (out.get()) == 0;
    }
    if (! written)
        ::unlink (path.c_str());
    return written;
}

// A name beside `target` at which nothing is, for the content on its way in. It does not carry the
// target's extension, so a listing of presets never shows a half-written one.
juce::File temporarySiblingOf (const juce::File& target)
{
    const auto base = target.getFileName() + ".saving";
    for (int i = 1; i <= 100; ++i)
    {
        const auto candidate = target.getSiblingFile (i == 1 ? base : base + juce::String (i));
        if (kindOf (candidate) == Kind::nothing)
            return candidate;
    }
    return {};
}
} // namespace

Kind kindOf (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    struct stat info {};
    if (path.empty() || ::lstat (path.c_str(), &info) != 0)
        return Kind::nothing;
    if (S_ISREG (info.st_mode))
        return Kind::regular;
    if (S_ISLNK (info.st_mode) && ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode))
        return Kind::regular;
    return Kind::other;
}

bool read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (kindOf (file) != Kind::regular)
        return false;

    // O_NONBLOCK: a FIFO swapped in since the check opens at once instead of waiting for a writer; the
    // check on the open descriptor then turns it away.
    const Descriptor in (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat (in.get(), &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return false;

    juce::MemoryBlock content;
    {
        juce::MemoryOutputStream out (content, false);
        out.preallocate ((size_t) info.st_size);
        char chunk[16384];
        for (;;)
        {
            const auto n = ::read (in.get(), chunk, sizeof (chunk));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            if ((juce::int64) out.getDataSize() + n > maxBytes)   // it grew past the bound since
                return false;
            out.write (chunk, (size_t) n);
        }
    }
    bytes = std::move (content);
    return true;
}

bool replace (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || kindOf (target) == Kind::other)
        return false;

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    const auto temp = temporarySiblingOf (target);
    if (temp == juce::File())
        return false;

    if (! writeNewFile (temp, bytes))
        return false;

    // Deletes the temporary file unless it has been moved over the target.
    const juce::TemporaryFile tempFile (target, temp);
    return tempFile.overwriteTargetFileWithTemporary();
}

bool createIfNothingThere (const juce::File& file)
{
    if (file == juce::File())
        return false;
    if (kindOf (file) != Kind::nothing)
        return true;
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const Descriptor created (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644));
    return created.get() >= 0 || errno == EEXIST;
}
} // namespace RegularFiles
