#pragma once
// What /proc tells of a process: its state, parent, process group and session. Lets a test see whether a
// process it caused to start is detached from it, and whether it left a zombie behind.
//
// Threads: any.
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace processtable
{
struct Process
{
    pid_t pid = 0;
    std::string name;
    char state = '?';   // 'Z': ended, and its parent has not yet collected its exit status
    pid_t parent = 0, group = 0, session = 0;
};

// One line of /proc/<pid>/stat. The name sits in parentheses and may itself hold spaces and parentheses.
inline std::optional<Process> parseStat (const std::string& line)
{
    const auto nameEnd = line.rfind (')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    Process p;
    const auto nameStart = line.find (" (");
    if (nameStart == std::string::npos || nameStart > nameEnd)
        return std::nullopt;
    p.name = line.substr (nameStart + 2, nameEnd - nameStart - 2);
    std::istringstream head (line.substr (0, nameStart));
    std::istringstream rest (line.substr (nameEnd + 1));
    if (! (head >> p.pid) || ! (rest >> p.state >> p.parent >> p.group >> p.session))
        return std::nullopt;
    return p;
}

inline std::optional<Process> find (pid_t pid)
{
    std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;
    if (! std::getline (file, line))
        return std::nullopt;
    return parseStat (line);
}

inline std::vector<Process> all()
{
    std::vector<Process> found;
    if (auto* folder = ::opendir ("/proc"))
    {
        while (auto* entry = ::readdir (folder))
            if (const pid_t pid = std::atoi (entry->d_name); pid > 0)
                if (const auto p = find (pid))
                    found.push_back (*p);
        ::closedir (folder);
    }
    return found;
}

inline std::set<pid_t> childrenOf (pid_t parent)
{
    std::set<pid_t> children;
    for (const auto& p : all())
        if (p.parent == parent)
            children.insert (p.pid);
    return children;
}

// The children of `parent` in state Z but those in `earlier`, as "pid (name) ..." (empty when there are
// none), for a readable failure. Earlier: the children it had before the step under test, which may have
// come from elsewhere (JUCE asks gsettings about the desktop and leaves it uncollected when the answer
// takes over 200 ms).
inline std::string zombieChildren (pid_t parent, const std::set<pid_t>& earlier)
{
    std::string list;
    for (const auto& p : all())
        if (p.parent == parent && p.state == 'Z' && earlier.count (p.pid) == 0)
            list += (list.empty() ? "" : " ") + std::to_string (p.pid) + " (" + p.name + ")";
    return list;
}

// Gone, or a zombie: it runs no more.
inline bool hasEnded (pid_t pid)
{
    const auto p = find (pid);
    return ! p.has_value() || p->state == 'Z';
}
} // namespace processtable
