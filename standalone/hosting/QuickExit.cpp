#include "QuickExit.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace QuickExit
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::uint64_t registered = 0;
    // Keyed by turn, then number: the order in which the words are said (never by address, which is
    // wherever the heap put a registration).
    std::map<std::pair<Turn, std::uint64_t>, std::function<void()>> lastWords;
};

Registry& registry()
{
    // Never destroyed: a quick exit may come while the program's statics go.
    static auto* r = new Registry();
    return *r;
}

// Keeps the lock: no registration goes (no object it refers to is destroyed) before the process ends.
void sayLastWords()
{
    auto& r = registry();
    r.lock.lock();
    for (auto& entry : r.lastWords)
        if (entry.second != nullptr)
            entry.second();
}
} // namespace

Registration::Registration (Turn t, std::function<void()> words) : turn (t)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> l (r.lock);
    number = r.registered++;
    r.lastWords[{ turn, number }] = std::move (words);
}

Registration::~Registration()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> l (r.lock);
    r.lastWords.erase ({ turn, number });
}

void now (int status)
{
    sayLastWords();
    std::_Exit (status);
}

void endBySignal (int signalNumber)
{
    sayLastWords();

    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset (&action.sa_mask);
    ::sigaction (signalNumber, &action, nullptr);

    sigset_t only;
    sigemptyset (&only);
    sigaddset (&only, signalNumber);
    ::pthread_sigmask (SIG_UNBLOCK, &only, nullptr);

    ::raise (signalNumber);
    std::_Exit (128 + signalNumber);   // a signal whose default is to go on (none of ours)
}
} // namespace QuickExit
