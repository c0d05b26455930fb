#pragma once
// Reading and writing the program's own small files (presets, the lock file, the plug-in list, the
// dead-man's-pedal file) so that whatever else may sit at their paths is never waited on and never
// replaced: opening a FIFO for reading blocks until something writes to it, and a folder, a socket or a
// device is no file of ours. Such a thing counts as a file that cannot be read, and is left as it is.
// A symbolic link to a regular file counts as that file.
//
// Any thread; no shared state.
#include <juce_core/juce_core.h>

namespace RegularFiles
{
enum class Kind
{
    nothing,   // no entry at the path, or none that can be seen
    regular,   // a regular file, directly or through symbolic links
    other      // a folder, FIFO, socket or device, or a link to one of those or to nothing
};

Kind kindOf (const juce::File& file);

// The whole content of `file` when it is a regular file of at most maxBytes; false (and `bytes` empty)
// otherwise. Never blocks, not even on a FIFO put there after the check.
bool read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

// Replaces `target`'s content with `bytes` through a temporary file in the same folder, so a write that
// fails half-way leaves the old file as it was. Creates missing folders. Refuses (false) when something
// other than a regular file is at `target`. A symbolic link at `target` is replaced by the new file; the
// file it pointed to stays as it was. False when anything failed.
bool replace (const juce::File& target, const juce::MemoryBlock& bytes);

// Creates `file` empty (and its folder) when nothing is at its path; whatever is there stays untouched.
// False when nothing is there afterwards.
bool createIfNothingThere (const juce::File& file);
} // namespace RegularFiles
