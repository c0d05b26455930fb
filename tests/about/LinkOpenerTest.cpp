// The desktop's link opener: what it tells the panel about each kind of desktop, and that the opener it
// starts runs apart from the program and leaves nothing behind for it to collect, with a stand-in for the
// desktop's opener (or none at all) on a PATH the test chooses, whatever this machine has installed.
#include "DetachedProgram.h"
#include "FakeDesktopOpener.h"
#include "LinkOpener.h"

#include "UiTestSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace juce;

namespace
{
struct Desktop
{
    const char* name;
    const char* opener;   // the shell lines of its xdg-open; null: none on the PATH
    bool opened;
    bool staysRunning;    // still running when the link opener gives up waiting
};

const Desktop desktops[] = {
    { "an opener that takes the link",                 "exit 0",        true,  false },
    { "an opener with no program for mailto: links",   "exit 3",        false, false },
    { "an opener whose action failed",                 "exit 4",        false, false },
    { "an opener that stays with the mail program",    "exec sleep 30", true,  true },
    { "no opener at all",                              nullptr,         false, false },
};

// An opener that ends by itself is answered for as soon as it ends, so its patience can be long enough for
// the slowest start on a busy machine; only the one that stays is waited out.
RelativeTime patienceFor (const Desktop& desktop)
{
    return RelativeTime::seconds (desktop.staysRunning ? 2 : 60);
}

// Longer than any patience, so the link opener always answers first.
constexpr uint32 dispatchLimitMs = 90000;
const URL contactLink ("mailto:contact@tovra-kelm.example?subject=Tovra");

std::unique_ptr<FakeDesktopOpener> fakeFor (const Desktop& desktop)
{
    using Rest = FakeDesktopOpener::RestOfPath;
    auto fake = std::make_unique<FakeDesktopOpener> (desktop.opener != nullptr ? Rest::kept : Rest::dropped);
    if (desktop.opener != nullptr)
    {
        EXPECT_TRUE (fake->install (desktop.opener));
    }
    return fake;
}

// What the process may do with SIGCHLD: the plug-in runs in its host's process, and hosts differ.
enum class ChildSignal { untouched, ignored, collectedByAHandler };

void collectEveryChild (int)
{
    const int savedErrno = errno;
    while (::waitpid (-1, nullptr, WNOHANG) > 0)
    {
    }
    errno = savedErrno;
}

class ScopedChildSignal
{
public:
    explicit ScopedChildSignal (ChildSignal handling)
    {
        struct sigaction action {};
        action.sa_handler = handling == ChildSignal::ignored               ? SIG_IGN
                            : handling == ChildSignal::collectedByAHandler ? collectEveryChild
                                                                           : SIG_DFL;
        action.sa_flags = SA_RESTART;
        ::sigaction (SIGCHLD, &action, &previous);
    }

    ~ScopedChildSignal() { ::sigaction (SIGCHLD, &previous, nullptr); }

private:
    struct sigaction previous {};
};

// Whether `done` came true within the limit, as it last said: a process seen to have ended is not looked up
// again, since its number may belong to another process by then.
bool dispatchUntil (const std::function<bool()>& done)
{
    const auto end = Time::getMillisecondCounter() + dispatchLimitMs;
    for (;;)
    {
        if (done())
            return true;
        if (Time::getMillisecondCounter() >= end)
            return false;
        MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}
} // namespace

using LinkOpenerTest = UiTest;

TEST_F (LinkOpenerTest, TellsWhetherTheDesktopOpenedTheLink)
{
    const std::pair<ChildSignal, const char*> handlings[] = {
        { ChildSignal::untouched, "SIGCHLD untouched" },
        { ChildSignal::ignored, "SIGCHLD ignored by the host" },
        { ChildSignal::collectedByAHandler, "every child collected by a SIGCHLD handler of the host" },
    };
    for (const auto& [handling, handlingName] : handlings)
    {
        const ScopedChildSignal childSignal (handling);
        for (const auto& desktop : desktops)
        {
            SCOPED_TRACE (String (desktop.name) + ", " + handlingName);
            const auto fake = fakeFor (desktop);

            const auto opener = makeDesktopLinkOpener (patienceFor (desktop));
            std::optional<bool> outcome;
            opener->open (contactLink, [&outcome] (bool opened) {
                EXPECT_FALSE (outcome.has_value()) << "told twice";
                outcome = opened;
            });
            EXPECT_FALSE (outcome.has_value()) << "told before the opener had run";

            dispatchUntil ([&] { return outcome.has_value(); });
            ASSERT_TRUE (outcome.has_value()) << "never told";
            EXPECT_EQ (*outcome, desktop.opened);

            MessageManager::getInstance()->runDispatchLoopUntil (300);   // and nothing more afterwards
            if (const auto start = desktop.staysRunning ? fake->waitForStart() : std::nullopt)
                ::kill (start->process.pid, SIGTERM);
        }
    }
}

// The mail program the opener starts must outlive a Ctrl+C in the terminal and the terminal closing; and
// neither the program nor the plug-in's host may be left with ended children that nobody collects (zombies).
TEST_F (LinkOpenerTest, TheOpenerRunsApartFromTheProgramAndLeavesNothingToCollect)
{
    // A file of the program's that is not closed on exec: the opener must not get it all the same.
    const auto ownFile = File::createTempFile ("tovra-own-file");
    ASSERT_TRUE (ownFile.create());
    const int ownDescriptor = ::open (ownFile.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (ownDescriptor, 0);

    for (const auto& desktop : desktops)
    {
        for (const bool keptUntilTold : { true, false })
        {
            SCOPED_TRACE (String (desktop.name) + (keptUntilTold ? ", link opener kept until it told"
                                                                 : ", link opener destroyed at once"));
            const auto fake = fakeFor (desktop);

            const auto earlierChildren = processtable::childrenOf (::getpid());
            auto opener = makeDesktopLinkOpener (patienceFor (desktop));
            std::optional<bool> outcome;
            opener->open (contactLink, [&outcome] (bool opened) { outcome = opened; });
            if (keptUntilTold)
            {
                dispatchUntil ([&] { return outcome.has_value(); });
                EXPECT_EQ (outcome, std::optional<bool> (desktop.opened));
            }
            opener.reset();

            if (desktop.opener == nullptr)
                MessageManager::getInstance()->runDispatchLoopUntil (300);   // whatever the try started ends
            else
            {
                const auto start = fake->waitForStart();
                ASSERT_TRUE (start.has_value()) << "the opener never started";
                const auto& process = start->process;
                EXPECT_NE (process.session, ::getsid (0)) << "runs in the program's session";
                EXPECT_NE (process.group, ::getpgrp()) << "runs in the program's process group";
                EXPECT_NE (process.parent, ::getpid()) << "is the program's child";
                EXPECT_EQ (start->standardStreams(), "/dev/null /dev/null /dev/null");
                for (const auto& [descriptor, file] : start->openFiles)
                    EXPECT_NE (file, ownFile.getFullPathName()) << "holds the program's file open as " << descriptor;

                if (desktop.staysRunning)
                {
                    EXPECT_FALSE (processtable::hasEnded (process.pid)) << "ended when the link opener let go";
                    // A copy of the program waiting for it would keep a quit host's memory as long as it runs.
                    const auto waiter = processtable::find (process.parent);
                    ASSERT_TRUE (waiter.has_value());
                    EXPECT_NE (waiter->name, processtable::find (::getpid())->name) << "waited for by a copy of the program";
                    ::kill (process.pid, SIGTERM);   // as the mail program's closing would end it
                }
                ASSERT_TRUE (dispatchUntil ([&] { return processtable::hasEnded (process.pid); })) << "the opener never ended";
            }

            EXPECT_EQ (processtable::zombieChildren (::getpid(), earlierChildren), "") << "ended children left uncollected";
            if (! keptUntilTold)
            {
                EXPECT_FALSE (outcome.has_value()) << "told after the link opener was gone";
            }
        }
    }

    ::close (ownDescriptor);
    ownFile.deleteFile();
}

// The watcher is a shell: what it passes on must reach the program word for word, never as shell text.
TEST_F (LinkOpenerTest, ArgumentsReachTheProgramWordForWord)
{
    FakeDesktopOpener fake (FakeDesktopOpener::RestOfPath::kept);
    ASSERT_TRUE (fake.install ("exit 0"));
    const auto marker = fake.getFolder().getChildFile ("ran");
    const std::vector<std::string> arguments {
        "mailto:a@b.example?subject=two words", "", "$(touch '" + marker.getFullPathName().toStdString() + "')",
        "`touch " + marker.getFullPathName().toStdString() + "`", "; touch x", "'\"\\$HOME*?[a]|&<>", "-e",
    };

    DetachedProgram program ("xdg-open", arguments);
    const auto start = fake.waitForStart();
    ASSERT_TRUE (start.has_value());
    StringArray expected;
    for (const auto& a : arguments)
        expected.add (a);
    EXPECT_EQ (start->arguments, expected);
    dispatchUntil ([&] { return program.poll() != DetachedProgram::State::running; });
    EXPECT_EQ (program.poll(), DetachedProgram::State::succeeded);
    EXPECT_FALSE (marker.exists());
}
