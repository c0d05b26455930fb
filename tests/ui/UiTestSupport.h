#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tovra_lookandfeel.h"

#include <functional>
#include <memory>

// Each test gets JUCE's GUI set up and a fresh tovra_lookandfeel installed as the default look-and-feel,
// as the program has it; the look-and-feel is uninstalled before it is destroyed.
class UiTest : public ::testing::Test
{
protected:
    UiTest()
    {
        lookAndFeel = std::make_unique<tovra_lookandfeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    ~UiTest() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<tovra_lookandfeel> lookAndFeel;
};

namespace uitest
{
inline constexpr juce::uint32 backdrop = 0xFF000000;   // the editor's black background

// An image of the given size filled with `background`, drawn on by `draw`.
inline juce::Image drawn (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                          juce::uint32 background = backdrop)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (background));
    draw (g);
    return image;
}

// A component painted with its children, as the screen would show it on `background`.
inline juce::Image painted (juce::Component& component, juce::uint32 background = backdrop)
{
    return drawn (component.getWidth(), component.getHeight(),
                  [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, background);
}

// What a colour looks like drawn over the backdrop.
inline juce::Colour over (juce::uint32 colour, juce::uint32 background = backdrop)
{
    return juce::Colour (background).overlaidWith (juce::Colour (colour));
}

// Colours equal within rounding of the blending arithmetic.
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
        && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toString() << ", expected "
                                         << expected.toString();
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                           int tolerance = 2)
{
    auto result = near (image.getPixelAt (x, y), expected, tolerance);
    if (! result)
        result << " at (" << x << ", " << y << ")";
    return result;
}

// Number of pixels in `area` within `tolerance` of `colour`.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                        int tolerance = 8)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

// Smallest rectangle holding every pixel within `tolerance` of `colour` (empty when none).
inline juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Colour colour, int tolerance = 8)
{
    juce::Rectangle<int> bounds;
    bool found = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = found ? bounds.getUnion (pixel) : pixel;
                found = true;
            }
    return bounds;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A plain mouse event on `component` at `position`, for calling its mouse handlers directly.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, downPosition, now, 1, false);
}

inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    return mouseAt (component, position, position);
}

// The child of `parent` with the component name `name` (a test failure, and `parent` itself, when none).
inline juce::Component& childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return *child;
    ADD_FAILURE() << "no child named " << name;
    return parent;
}

// Writes a reference picture for a person to look at: <build>/ui-reference/<name>.png.
inline void saveReference (const juce::Image& image, const juce::String& name)
{
    // Tests running side by side share the folder: one that loses the race to make it is told it failed,
    // so what counts is that it is there.
    const juce::File folder (TOVRA_UI_REFERENCE_DIR);
    folder.createDirectory();
    ASSERT_TRUE (folder.isDirectory()) << folder.getFullPathName();

    // They may also write the same picture at once (a test and its run under valgrind): each writes and
    // checks a hidden file of its own, then renames it into place in one step.
    const auto file = folder.getChildFile (name + ".png");
    const juce::TemporaryFile part (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (part.getFile());
        ASSERT_TRUE (out.openedOk()) << part.getFile().getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    ASSERT_EQ (juce::ImageFileFormat::loadFrom (part.getFile()).getBounds(), image.getBounds())
        << part.getFile().getFullPathName();
    EXPECT_TRUE (part.overwriteTargetFileWithTemporary()) << file.getFullPathName();
}

// Records every area repainted in a component or any of its children, in the component's coordinates,
// while it lives. Painting the component meanwhile draws nothing: take pictures after it has gone.
class RepaintRecorder
{
public:
    explicit RepaintRecorder (juce::Component& componentToWatch) : component (componentToWatch)
    {
        component.setCachedComponentImage (new Recorder (*this));
        areas.clear();   // installing it repaints the component
    }

    ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

    bool touched (juce::Rectangle<int> area) const { return areas.intersectsRectangle (area); }
    void clear() { areas.clear(); }

    juce::RectangleList<int> areas;

private:
    struct Recorder : juce::CachedComponentImage
    {
        explicit Recorder (RepaintRecorder& o) : owner (o) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { owner.areas.add (owner.component.getLocalBounds()); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { owner.areas.add (area); return true; }
        void releaseResources() override {}
        RepaintRecorder& owner;
    };

    juce::Component& component;
};

// Counts the change messages a broadcaster delivers.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace uitest
