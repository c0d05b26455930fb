#pragma once
// The ABOUT tab: the product title, two credits lines (the project, the recordings and the font with
// their sources and licences), the notice line and a "Contact" link that opens a new e-mail to the
// project's contact address (set once, in the build: TOVRA_CONTACT_ADDRESS). When nothing on the computer
// opens the link, the address shows under the credits as text the user can select and copy.
//
// Threads: message thread only.
#include "LinkOpener.h"
#include "PaintedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AboutPanel : public juce::Component
{
public:
    // The opener takes the "Contact" link; the desktop's own unless a test stands in for it.
    explicit AboutPanel (std::unique_ptr<LinkOpener> opener = makeDesktopLinkOpener());
    ~AboutPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The project's contact address, as the build set it.
    static juce::String contactAddress();

    // The texts paint draws, in order: title, notice line, first and second credits line.
    static std::vector<PaintedText> paintedTexts();

    std::unique_ptr<juce::HyperlinkButton> contactButton;

    // Hidden until a click on "Contact" opened nothing; then they stay.
    std::unique_ptr<juce::Label> addressCaption;
    std::unique_ptr<juce::TextEditor> addressField;   // read-only, the address alone

private:
    void openContactLink();
    void showAddress();

    std::unique_ptr<LinkOpener> linkOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
