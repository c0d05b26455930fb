// The order in which a quick exit's last words run: those that cannot hang first, then those that may;
// within a turn, in the order of registration. Never by where a registration lies in memory: each case
// places its registrations in the slots of one buffer (ascending addresses) so that the order by address
// differs from the right one. Each case ends a child process of its own, by each way of ending; the last
// words write their names into a pipe that the test reads.
#include "QuickExit.h"
#include "QuickExitEndings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using QuickExit::Turn;

struct Step
{
    bool registers;   // else the registration in `slot` goes
    char name;
    Turn turn;
    int slot;
};

Step made (char name, Turn turn, int slot) { return { true, name, turn, slot }; }
Step gone (int slot)                       { return { false, 0, Turn::cannotHang, slot }; }

constexpr int slotCount = 4;

// F, G: last words that cannot hang (a file); D, E: last words that may (a device).
struct Case
{
    const char* what;
    std::vector<Step> steps;
    const char* said;   // the names, in the order their last words ran
};

const Case cases[] = {
    { "a file, then a device, the file at the higher address",
      { made ('F', Turn::cannotHang, 1), made ('D', Turn::mayHang, 0) }, "FD" },
    { "a device, then a file at the higher address",
      { made ('D', Turn::mayHang, 0), made ('F', Turn::cannotHang, 1) }, "FD" },
    { "a device, then a file at the lower address",
      { made ('D', Turn::mayHang, 1), made ('F', Turn::cannotHang, 0) }, "FD" },
    { "each turn in the order of registration, against the order of addresses",
      { made ('D', Turn::mayHang, 3), made ('F', Turn::cannotHang, 2), made ('E', Turn::mayHang, 1),
        made ('G', Turn::cannotHang, 0) }, "FGDE" },
    // As a new scan replaces the last one's registration: the new one may take the old one's place.
    { "a registration gone says nothing, and one made in its place keeps its own turn",
      { made ('F', Turn::cannotHang, 1), made ('D', Turn::mayHang, 0), gone (1), made ('G', Turn::cannotHang, 1) },
      "GD" },
};

// The child: the case's registrations, whose last words write their names into `words`, then the ending.
[[noreturn]] void registerThenEnd (const Case& c, const tovra_test::QuickExitEnding& ending, int words)
{
    alignas (QuickExit::Registration) static unsigned char slots[slotCount][sizeof (QuickExit::Registration)];
    QuickExit::Registration* in[slotCount] = {};

    for (const auto& step : c.steps)
    {
        if (step.registers)
            in[step.slot] = new (slots[step.slot]) QuickExit::Registration (
                step.turn, [words, name = step.name] { [[maybe_unused]] const auto w = ::write (words, &name, 1); });
        else
            in[step.slot]->~Registration();
    }

    ending.end();
    std::_Exit (99);   // not reached: each ending ends the process
}

} // namespace

TEST (QuickExitOrder, LastWordsThatCannotHangRunFirstThenEachTurnInTheOrderOfRegistration)
{
    for (const auto& ending : tovra_test::quickExitEndings)
    {
        SCOPED_TRACE (ending.what);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            int words[2];
            ASSERT_EQ (::pipe (words), 0);

            const pid_t child = ::fork();
            ASSERT_GE (child, 0);
            if (child == 0)
            {
                ::close (words[0]);
                registerThenEnd (c, ending, words[1]);
            }
            ::close (words[1]);

            std::string said;
            char buffer[16];
            for (;;)
            {
                const auto got = ::read (words[0], buffer, sizeof (buffer));
                if (got > 0)
                    said.append (buffer, (size_t) got);
                else if (got == 0 || errno != EINTR)
                    break;   // the child has gone
            }
            ::close (words[0]);

            int status = 0;
            ASSERT_EQ (::waitpid (child, &status, 0), child);
            EXPECT_EQ (tovra_test::exitCodeOf (status), ending.exitCode);
            EXPECT_EQ (said, c.said);
        }
    }
}
