// The desktop's link opener: what it tells the panel about each kind of desktop, with a stand-in for the
// desktop's opener (or none at all) on a PATH the test chooses, whatever this machine has installed.
#include "LinkOpener.h"

#include "UiTestSupport.h"

#include <cstdlib>
#include <optional>

using namespace juce;

namespace
{
// A folder put alone in front of (or in place of) the PATH while it lives.
class OpenerFolder
{
public:
    explicit OpenerFolder (bool keepTheRestOfThePath)
    {
        folder.createDirectory();
        const auto path = folder.getFullPathName() + (keepTheRestOfThePath ? ":" + oldPath : String());
        ::setenv ("PATH", path.toRawUTF8(), 1);
    }

    ~OpenerFolder()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // An "xdg-open" made of the given shell lines.
    void addOpener (const String& lines)
    {
        const auto opener = folder.getChildFile ("xdg-open");
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n" + lines + "\n", false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));
    }

private:
    const String oldPath { std::getenv ("PATH") };
    const File folder = File::createTempFile ("tovra-opener");
};
} // namespace

using LinkOpenerTest = UiTest;

TEST_F (LinkOpenerTest, TellsWhetherTheDesktopOpenedTheLink)
{
    struct Case { const char* desktop; const char* opener; bool opened; };   // opener null: none on the PATH
    const Case cases[] = {
        { "an opener that takes the link",                 "exit 0",        true },
        { "an opener with no program for mailto: links",   "exit 3",        false },
        { "an opener whose action failed",                 "exit 4",        false },
        { "an opener that stays with the mail program",    "exec sleep 3",  true },
        { "no opener at all",                              nullptr,         false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.desktop);
        OpenerFolder folder (c.opener != nullptr);
        if (c.opener != nullptr)
            folder.addOpener (c.opener);

        const auto opener = makeDesktopLinkOpener (RelativeTime::milliseconds (500));
        std::optional<bool> outcome;
        opener->open (URL ("mailto:contact@tovra-kelm.example?subject=Tovra"), [&outcome] (bool opened) {
            EXPECT_FALSE (outcome.has_value()) << "told twice";
            outcome = opened;
        });
        EXPECT_FALSE (outcome.has_value()) << "told before the opener had run";

        const auto end = Time::getMillisecondCounter() + 10000;
        while (! outcome.has_value() && Time::getMillisecondCounter() < end)
            MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_TRUE (outcome.has_value()) << "never told";
        EXPECT_EQ (*outcome, c.opened);

        MessageManager::getInstance()->runDispatchLoopUntil (300);   // and nothing more afterwards
    }
}

TEST_F (LinkOpenerTest, AnOpenerGoneBeforeTheAnswerTellsNothing)
{
    OpenerFolder folder (true);
    folder.addOpener ("sleep 0.2; exit 3");
    bool told = false;
    makeDesktopLinkOpener()->open (URL ("mailto:contact@tovra-kelm.example"), [&told] (bool) { told = true; });
    MessageManager::getInstance()->runDispatchLoopUntil (600);
    EXPECT_FALSE (told);
}
