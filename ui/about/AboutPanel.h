#pragma once
// The ABOUT tab: the product title, two credits lines (the project, the recordings and the font with
// their sources and licences), the notice line and a "Contact" link that opens a new e-mail to the
// project's contact address (set once, in the build: TOVRA_CONTACT_ADDRESS).
//
// Threads: message thread only.
#include "PaintedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AboutPanel : public juce::Component
{
public:
    AboutPanel();
    ~AboutPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The project's contact address, as the build set it.
    static juce::String contactAddress();

    // The texts paint draws, in order: title, notice line, first and second credits line.
    static std::vector<PaintedText> paintedTexts();

    std::unique_ptr<juce::HyperlinkButton> contactButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
