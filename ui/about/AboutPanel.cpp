#include "AboutPanel.h"

#include "ContactAddress.h"

using namespace juce;

static_assert (tovra::about::isPlainMailAddress (TOVRA_CONTACT_ADDRESS),
               "the contact address must be a plain e-mail address: it ends up in a shell command line");

AboutPanel::AboutPanel()
{
    contactButton = std::make_unique<HyperlinkButton> ("Contact",
                                                       URL ("mailto:" + contactAddress() + "?subject=Tovra"));
    addAndMakeVisible (*contactButton);
    contactButton->setTooltip ("mailto:" + contactAddress());
    contactButton->setColour (HyperlinkButton::textColourId, Colour (0xFFD0D0D0));

    setSize (400, 280);
}

AboutPanel::~AboutPanel()
{
    contactButton.reset();
}

String AboutPanel::contactAddress()
{
    return TOVRA_CONTACT_ADDRESS;
}

std::vector<PaintedText> AboutPanel::paintedTexts()
{
    return {
        // The title's box is wide enough for the whole name at this height (about 221 pixels).
        { "Tovra Kelm",                   0xFFFCAF2D, 68.8f, { 42, 78, 340, 58 } },
        { "\xc2\xa9 2026 the Tovra Kelm project", 0xFFFFFFFF, 15.0f, { 42, 250, 190, 26 } },
        { "Recordings: FluidR3_GM sound bank (MIT), Debian fluid-soundfont-gm.", 0xFFFFFFFF, 17.0f, { 42, 150, 366, 18 } },
        { "Font: Open Sans Condensed Bold (Apache-2.0), Debian fonts-open-sans.", 0xFFFFFFFF, 17.0f, { 42, 166, 366, 18 } },
    };
}

void AboutPanel::paint (Graphics& g)
{
    for (const auto& t : paintedTexts())
    {
        g.setColour (Colour (t.colour));
        g.setFont (Font (t.height, Font::plain));
        g.drawText (String::fromUTF8 (t.text), t.area.toFloat(), Justification::centredLeft, true);
    }
}

void AboutPanel::resized()
{
    // On the notice line's row, and whole inside the panel, so that the word is not cut at its edge.
    contactButton->setBounds (312, 248, 88, 32);
}
