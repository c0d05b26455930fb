// The ABOUT tab: its size and texts, the "Contact" link to the configured address, and what a click on
// the link hands to the system's opener.
#include "AboutPanel.h"
#include "ContactAddress.h"
#include "FakeDesktopOpener.h"

#include "UiTestSupport.h"

#include <csignal>
#include <unistd.h>

using namespace juce;
using namespace uitest;

using AboutPanelTest = UiTest;

TEST_F (AboutPanelTest, SizeLinkAndTooltip)
{
    AboutPanel panel;
    EXPECT_EQ (panel.getWidth(), 400);
    EXPECT_EQ (panel.getHeight(), 280);

    EXPECT_EQ (AboutPanel::contactAddress(), String (TOVRA_CONFIGURED_CONTACT));
    const auto address = AboutPanel::contactAddress();
    auto& link = *panel.contactButton;
    EXPECT_EQ (link.getButtonText(), "Contact");
    EXPECT_EQ (link.getURL().toString (true), "mailto:" + address + "?subject=Tovra");
    EXPECT_EQ (link.getTooltip(), "mailto:" + address);
    EXPECT_EQ (link.findColour (HyperlinkButton::textColourId), Colour (0xFFD0D0D0));
}

TEST_F (AboutPanelTest, EveryTextFitsItsPlaceAndCreditsTheProjectAndItsSources)
{
    AboutPanel panel;
    const auto texts = AboutPanel::paintedTexts();
    ASSERT_EQ (texts.size(), 4u);
    EXPECT_STREQ (texts[0].text, "Tovra Kelm");

    String all;
    for (const auto& t : texts)
    {
        const auto text = String::fromUTF8 (t.text);
        // Whole inside its box, and inside the panel (some boxes reach past the panel's right edge).
        const auto width = Font (t.height, Font::plain).getStringWidthFloat (text);
        EXPECT_LE (width, (float) t.area.getWidth()) << t.text;
        EXPECT_LE ((float) t.area.getX() + width, (float) panel.getWidth()) << t.text;
        EXPECT_LE (t.area.getBottom(), panel.getHeight()) << t.text;
        all << text << "\n";
    }
    for (auto* name : { "Tovra Kelm project", "FluidR3_GM", "fluid-soundfont-gm", "MIT",
                        "Open Sans Condensed Bold", "Apache-2.0", "fonts-open-sans" })
        EXPECT_TRUE (all.contains (name)) << name;

    // The link shows whole inside the panel.
    const auto& link = *panel.contactButton;
    EXPECT_TRUE (panel.getLocalBounds().contains (link.getBounds()));
}

TEST_F (AboutPanelTest, OnlyPlainAddressesAreAccepted)
{
    using tovra::about::isPlainMailAddress;
    const struct { const char* address; bool plain; } cases[] = {
        { "contact@tovra-kelm.example", true },
        { "first.last+tovra@mail.example.org", true },
        { "a_b-c@x-y.example", true },
        { "", false },
        { "contact", false },
        { "@tovra.example", false },
        { "contact@", false },
        { "contact@localhost", false },
        { "a@b@c.example", false },
        { ".contact@tovra.example", false },
        { "con..tact@tovra.example", false },
        { "contact@tovra..example", false },
        { "contact@tovra.example.", false },
        { "con tact@tovra.example", false },
        { "contact@tovra.example\"; rm -rf ~; \"", false },
        { "$(reboot)@tovra.example", false },
        { "`id`@tovra.example", false },
        { "contact@tovra.example?cc=x@y.example", false },
        { "contact@tovra.example\nsecond", false },
        { "contact@tovra_kelm.example", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isPlainMailAddress (c.address), c.plain) << '"' << c.address << '"';

    EXPECT_TRUE (isPlainMailAddress (AboutPanel::contactAddress().toStdString()));
}

// The user's path: a click hands the link to the desktop's opener, which must run on apart from the program
// (and so outlive a Ctrl+C in the terminal) and leave nothing for it to collect once the tab is gone.
TEST_F (AboutPanelTest, ClickingContactHandsOneMailtoLinkToAnOpenerThatOutlivesThePanel)
{
    FakeDesktopOpener fake (FakeDesktopOpener::RestOfPath::kept);
    ASSERT_TRUE (fake.install ("exec sleep 30"));

    auto panel = std::make_unique<AboutPanel>();
    const auto earlierChildren = processtable::childrenOf (::getpid());
    panel->contactButton->triggerClick();
    const auto start = fake.waitForStart();
    panel.reset();

    ASSERT_TRUE (start.has_value()) << "the link opened nothing";
    EXPECT_EQ (start->arguments.joinIntoString ("\n"), "mailto:" + AboutPanel::contactAddress() + "?subject=Tovra");
    const auto& process = start->process;
    EXPECT_NE (process.session, ::getsid (0)) << "runs in the program's session";
    EXPECT_FALSE (processtable::hasEnded (process.pid)) << "ended with the panel";

    ::kill (process.pid, SIGTERM);   // as the mail program's closing would end it
    const auto end = Time::getMillisecondCounter() + 60000;   // a busy machine may take its time
    while (! processtable::hasEnded (process.pid) && Time::getMillisecondCounter() < end)
        MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (processtable::hasEnded (process.pid));
    EXPECT_EQ (processtable::zombieChildren (::getpid(), earlierChildren), "") << "ended children left uncollected";
}

namespace
{
// Stands in for the desktop: writes down each link it is given and answers, at once or when told, with
// whether anything opened it.
struct FakeOpener : LinkOpener
{
    FakeOpener (StringArray& links, bool opens, bool answersLater) : links (links), opens (opens), answersLater (answersLater) {}

    void open (const URL& url, Outcome outcome) override
    {
        links.add (url.toString (true));
        if (answersLater)
            pending = std::move (outcome);
        else
            outcome (opens);
    }

    void answer() { if (auto outcome = std::exchange (pending, nullptr)) outcome (opens); }

    StringArray& links;
    const bool opens, answersLater;
    Outcome pending;
};

bool sameOutside (Rectangle<int> area, const Image& a, const Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! area.contains (x, y) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST_F (AboutPanelTest, WhenNothingOpensTheLinkTheAddressShowsAsTextToCopy)
{
    const auto address = AboutPanel::contactAddress();
    const struct { bool opens; bool answersLater; } cases[] = { { false, false }, { false, true }, { true, false }, { true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (String (c.opens ? "opens" : "fails") + (c.answersLater ? ", later" : ", at once"));
        StringArray links;
        auto fake = std::make_unique<FakeOpener> (links, c.opens, c.answersLater);
        auto& opener = *fake;
        AboutPanel panel (std::move (fake));
        const auto untouched = painted (panel);
        ASSERT_NE (panel.addressField, nullptr);
        EXPECT_FALSE (panel.addressField->isVisible());

        panel.contactButton->triggerClick();
        MessageManager::getInstance()->runDispatchLoopUntil (250);   // the click and the button's flash
        EXPECT_EQ (links.joinIntoString ("|"), "mailto:" + address + "?subject=Tovra");
        opener.answer();

        // Opened: nothing more shows. Not opened: the address, as read-only text the user can select.
        const auto image = painted (panel);
        EXPECT_EQ (panel.addressField->isVisible(), ! c.opens);
        EXPECT_EQ (panel.addressCaption->isVisible(), ! c.opens);
        EXPECT_EQ (sameOutside (panel.contactButton->getBounds(), image, untouched), c.opens);   // the link may look pressed
        if (c.opens)
            continue;

        auto& field = *panel.addressField;
        EXPECT_EQ (field.getText(), address);
        EXPECT_TRUE (field.isReadOnly());
        EXPECT_TRUE (panel.addressCaption->getText().endsWith ("Write to:")) << panel.addressCaption->getText();
        for (auto* shown : { (Component*) &field, (Component*) panel.addressCaption.get() })
        {
            EXPECT_TRUE (panel.getLocalBounds().contains (shown->getBounds())) << shown->getName();
            for (auto* other : panel.getChildren())
            {
                if (other != shown && other->isVisible())
                {
                    EXPECT_FALSE (other->getBounds().intersects (shown->getBounds())) << shown->getName() << " on " << other->getName();
                }
            }
            for (const auto& t : AboutPanel::paintedTexts())
                EXPECT_FALSE (t.area.intersects (shown->getBounds())) << shown->getName() << " on " << t.text;
        }
        EXPECT_LE (field.getFont().getStringWidthFloat (address), (float) field.getWidth());
        EXPECT_LE (field.getFont().getHeight(), (float) field.getHeight());
        EXPECT_GT (countPixels (image, field.getBounds(), field.findColour (TextEditor::textColourId), 40), 100);

        field.selectAll();
        EXPECT_EQ (field.getHighlightedText(), address);
    }
}

TEST_F (AboutPanelTest, Picture)
{
    AboutPanel panel;
    saveReference (painted (panel), "AboutPanel");
}

TEST_F (AboutPanelTest, PictureWithTheAddressShown)
{
    StringArray links;
    AboutPanel panel (std::make_unique<FakeOpener> (links, false, false));
    panel.contactButton->triggerClick();
    MessageManager::getInstance()->runDispatchLoopUntil (250);
    ASSERT_TRUE (panel.addressField->isVisible());
    saveReference (painted (panel), "AboutPanel-address");

    panel.addressField->selectAll();   // as a click on it leaves it, ready to copy
    saveReference (painted (panel), "AboutPanel-address-selected");
}
