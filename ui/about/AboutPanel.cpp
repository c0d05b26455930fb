#include "AboutPanel.h"

#include "ContactAddress.h"

using namespace juce;

static_assert (tovra::about::isPlainMailAddress (TOVRA_CONTACT_ADDRESS),
               "the contact address must be a plain e-mail address: it ends up in the link handed to the desktop");

namespace
{
// A link that hands its URL to whoever owns it instead of opening it itself.
class ContactLink final : public HyperlinkButton
{
public:
    ContactLink (const URL& url, std::function<void()> openToUse)
        : HyperlinkButton ("Contact", url), open (std::move (openToUse)) {}

private:
    void clicked() override { open(); }

    const std::function<void()> open;
};

const Colour linkGrey (0xFFD0D0D0);
} // namespace

AboutPanel::AboutPanel (std::unique_ptr<LinkOpener> opener) : linkOpener (std::move (opener))
{
    contactButton = std::make_unique<ContactLink> (URL ("mailto:" + contactAddress() + "?subject=Tovra"),
                                                   [this] { openContactLink(); });
    addAndMakeVisible (*contactButton);
    contactButton->setTooltip ("mailto:" + contactAddress());
    contactButton->setColour (HyperlinkButton::textColourId, linkGrey);

    addressCaption = std::make_unique<Label> ("contactCaption", "Nothing on this computer opened the link. Write to:");
    addressCaption->setFont (Font (17.0f, Font::plain));
    addressCaption->setColour (Label::textColourId, Colour (0xFFFFFFFF));
    addressCaption->setBorderSize ({});
    addressCaption->setJustificationType (Justification::centredLeft);
    addChildComponent (*addressCaption);

    // Plain text like the rest of the panel, but selectable: a click selects the whole address for copying.
    addressField = std::make_unique<TextEditor> ("contactAddress");
    addressField->setReadOnly (true);
    addressField->setCaretVisible (false);
    addressField->setScrollbarsShown (false);
    addressField->setSelectAllWhenFocused (true);
    addressField->setIndents (0, 0);
    addressField->setBorder ({});
    addressField->setJustification (Justification::centredLeft);
    addressField->setColour (TextEditor::backgroundColourId, Colours::transparentBlack);
    addressField->setColour (TextEditor::outlineColourId, Colours::transparentBlack);
    addressField->setColour (TextEditor::focusedOutlineColourId, Colours::transparentBlack);
    addressField->setColour (TextEditor::textColourId, linkGrey);
    addressField->setColour (TextEditor::highlightColourId, Colour (0x88FCAF2D));
    addressField->setColour (TextEditor::highlightedTextColourId, Colour (0xFFFFFFFF));
    addressField->setFont (Font (26.0f, Font::plain));
    addressField->setText (contactAddress(), false);
    addChildComponent (*addressField);

    setSize (400, 280);
}

AboutPanel::~AboutPanel()
{
    linkOpener.reset();   // first: no answer may arrive while the children go
    addressField.reset();
    addressCaption.reset();
    contactButton.reset();
}

void AboutPanel::openContactLink()
{
    linkOpener->open (contactButton->getURL(), [this] (bool opened) {
        if (! opened)
            showAddress();
    });
}

void AboutPanel::showAddress()
{
    addressCaption->setVisible (true);
    addressField->setVisible (true);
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

    // Under the credits, left-aligned with them, clear of the notice line's row.
    addressCaption->setBounds (42, 192, 358, 20);
    addressField->setBounds (42, 212, 358, 32);
}
