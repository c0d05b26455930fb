#include "LinkOpener.h"

#include "DetachedProgram.h"

#include <juce_events/juce_events.h>

#include <vector>

using namespace juce;

namespace
{
#if JUCE_LINUX
// Starts xdg-open apart from the program for each link and watches it from a timer, so the message thread
// never waits for it; whatever is still running when this opener goes runs on, and nothing is left to
// collect (see DetachedProgram).
class DesktopLinkOpener final : public LinkOpener,
                                private Timer
{
public:
    explicit DesktopLinkOpener (RelativeTime patienceToUse) : patience (patienceToUse) {}
    ~DesktopLinkOpener() override { stopTimer(); }

    void open (const URL& url, Outcome outcome) override
    {
        // The link reaches the opener as one argument, whatever characters it holds: nothing parses it.
        auto program = std::make_unique<DetachedProgram> ("xdg-open", std::vector<std::string> { url.toString (true).toStdString() });
        watched.push_back ({ std::move (program), Time::getCurrentTime() + patience, std::move (outcome) });
        startTimer (50);
    }

private:
    struct Watched
    {
        std::unique_ptr<DetachedProgram> program;
        Time giveUpAt;
        Outcome outcome;
    };

    void timerCallback() override
    {
        // Answers are collected first: an outcome may open another link, which adds to the list.
        std::vector<std::pair<Outcome, bool>> answers;
        const auto now = Time::getCurrentTime();
        for (auto it = watched.begin(); it != watched.end();)
        {
            const auto state = it->program->poll();
            if (state != DetachedProgram::State::running)
                answers.emplace_back (std::move (it->outcome), state == DetachedProgram::State::succeeded);
            else if (now >= it->giveUpAt)
                answers.emplace_back (std::move (it->outcome), true);
            else
            {
                ++it;
                continue;
            }
            it = watched.erase (it);
        }

        if (watched.empty())
            stopTimer();
        for (auto& [outcome, opened] : answers)
            if (outcome != nullptr)
                outcome (opened);
    }

    const RelativeTime patience;
    std::vector<Watched> watched;
};
#else
// Elsewhere the system's open call itself says whether a program took the link; told asynchronously,
// like the Linux opener, so that callers see one behaviour.
class DesktopLinkOpener final : public LinkOpener
{
public:
    explicit DesktopLinkOpener (RelativeTime) {}
    ~DesktopLinkOpener() override { *alive = false; }

    void open (const URL& url, Outcome outcome) override
    {
        const bool opened = url.launchInDefaultBrowser();
        MessageManager::callAsync ([alive = alive, outcome = std::move (outcome), opened] {
            if (*alive && outcome != nullptr)
                outcome (opened);
        });
    }

private:
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
#endif
} // namespace

std::unique_ptr<LinkOpener> makeDesktopLinkOpener (RelativeTime patience)
{
    return std::make_unique<DesktopLinkOpener> (patience);
}
