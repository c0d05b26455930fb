/*
 * Builds a standalone-only panel of three level bars and four square toggles, each bound to one of
 * the processor's parameters, and paints its own labels and the bars' values around them. The
 * constructor creates and shows the controls and subscribes to the three bars only, so a bar's
 * change broadcast triggers a full repaint. paint walks paintedTexts in order, taking the text of
 * each entry that has one and, for each entry without, the next string from valueTexts, so the
 * order of those unnamed entries must match filter, gain, comp. resized places every control at
 * fixed pixel positions for the 400 by 280 size set here.
 */
#include "AudioPanel.h"

#if TOVRA_STANDALONE

using namespace juce;

AudioPanel::AudioPanel (TovraAudioProcessor& processor)
{
    filterSlider   = std::make_unique<minimalSlider> (*processor.filterParam, "Filter");
    channel1Button = std::make_unique<minimalButton> (*processor.channel1Param,
                                                      "Track the first (left) input channel");
    gainSlider     = std::make_unique<minimalSlider> (*processor.audioGainParam, "Gain");
    compSlider     = std::make_unique<minimalSlider> (*processor.compParam, "Compression");
    channel2Button = std::make_unique<minimalButton> (*processor.channel2Param, "Second input channel");
    onButton       = std::make_unique<minimalButton> (*processor.onParam, "On");
    wetButton      = std::make_unique<minimalButton> (*processor.wetParam,
                                                      "Pass the input to the outputs (heard with Raw Guitar)");

    // Children are added in this order, which is also their stacking order among themselves.
    for (auto* control : std::initializer_list<Component*> { filterSlider.get(), channel1Button.get(),
                                                             gainSlider.get(), compSlider.get(),
                                                             channel2Button.get(), onButton.get(),
                                                             wetButton.get() })
        addAndMakeVisible (control);

    // Only the bars are listened to, because only their values are painted by the panel; the
    // toggles draw their own state.
    for (auto* bar : { filterSlider.get(), gainSlider.get(), compSlider.get() })
        bar->addChangeListener (this);

    setSize (400, 280);
}

AudioPanel::~AudioPanel()
{
    // Destroys the controls in the body, in construction order, so they are gone before the base
    // Component destructor runs.
    filterSlider.reset();
    channel1Button.reset();
    gainSlider.reset();
    compSlider.reset();
    channel2Button.reset();
    onButton.reset();
    wetButton.reset();
}

std::vector<PaintedText> AudioPanel::paintedTexts()
{
    // Entries are painted top to bottom in this order. Each value box lines up under its bar: the
    // box at x 207 is 65 wide and the filter bar at x 216 is 48 wide, so the bar sits about 8
    // pixels in from each side.
    return {
        { "Preprocessing", 0xFFFCAF2D, 43.8f, { 199, 3, 201, 53 } },
        { "Filter",        0xFFFCAF2D, 32.9f, { 207, 51, 65, 53 } },
        { "Gain",          0xFFFCAF2D, 32.9f, { 271, 51, 65, 53 } },
        { "Comp..",        0xFFFCAF2D, 32.9f, { 335, 51, 65, 53 } },
        // The values fill the row between the bars' feet (248) and the panel's bottom edge (280).
        { nullptr,         0xFFFCAF2D, 30.7f, { 207, 248, 65, 32 } },
        { nullptr,         0xFFFCAF2D, 30.7f, { 271, 248, 65, 32 } },
        { nullptr,         0xFFFCAF2D, 30.7f, { 335, 248, 65, 32 } },
        { "Input/Output",  0xFFFCAF2D, 43.8f, { 7, 3, 201, 53 } },
        { "Channel:",      0xFFFCAF2D, 32.9f, { 7, 115, 73, 37 } },
        { "Ch. 1",         0xFFFCAF2D, 30.0f, { 87, 67, 41, 53 } },
        { "Ch. 2",         0xFFFCAF2D, 30.0f, { 152, 67, 40, 53 } },
        { "Output:",       0xFFFCAF2D, 32.9f, { 7, 211, 73, 37 } },
        { "On",            0xFFFCAF2D, 30.0f, { 95, 168, 25, 48 } },
        { "Wet",           0xFFFCAF2D, 30.0f, { 151, 168, 41, 48 } },
    };
}

StringArray AudioPanel::valueTexts() const
{
    StringArray values;
    for (auto* bar : { filterSlider.get(), gainSlider.get(), compSlider.get() })
        values.add (TRANS (String (bar->parameter->get())));
    return values;
}

Font AudioPanel::fittingFont (const String& text, float height, int width)
{
    // Fonts scale their string width with height, so shrinking by room / textWidth makes the text
    // just fit: at height 32.9 in a 65-pixel box, room is 64, and text 80 pixels wide gets height
    // 32.9 * 64 / 80 = 26.32.
    Font font (height, Font::plain);
    const auto textWidth = font.getStringWidthFloat (text);
    const auto room = (float) width - 1.0f;   // a pixel to spare, so rounding never brings the ellipsis

    // A text that already fits keeps the requested height; the font is never enlarged.
    if (textWidth > room)
        font.setHeight (height * room / textWidth);
    return font;
}

void AudioPanel::paint (Graphics& g)
{
    g.fillAll (Colour (0xFF424242));

    const auto values = valueTexts();
    int nextValue = 0;

    for (const auto& t : paintedTexts())
    {
        // nextValue advances only on unnamed entries, so the first, second and third of them take
        // the filter, gain and comp values.
        const auto text = t.text != nullptr ? String (t.text) : values[nextValue++];
        g.setColour (Colour (t.colour));
        g.setFont (fittingFont (text, t.height, t.area.getWidth()));
        // Ellipsis is allowed, but fittingFont has already shrunk the text so it is not needed.
        g.drawText (text, t.area.toFloat(), Justification::centred, true);
    }
}

void AudioPanel::resized()
{
    // The bars span y 104 to 248, so their feet meet the value row painted from y 248.
    filterSlider->setBounds (216, 104, 48, 144);
    channel1Button->setBounds (88, 112, 40, 40);
    gainSlider->setBounds (280, 104, 48, 144);
    compSlider->setBounds (344, 104, 48, 144);
    channel2Button->setBounds (152, 112, 40, 40);
    onButton->setBounds (88, 208, 40, 40);
    wetButton->setBounds (152, 208, 40, 40);
}

void AudioPanel::changeListenerCallback (ChangeBroadcaster*)
{
    // Repaints the whole panel so the value texts under the bars show the new values.
    repaint();
}

#endif
