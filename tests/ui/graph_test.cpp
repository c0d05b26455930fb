#include "UiTestSupport.h"

#include "tovra_graph.h"

#include <cmath>
#include <limits>

using namespace juce;
using namespace uitest;

namespace
{
constexpr uint32 lineColour = 0xFFFF0000;
constexpr uint32 markerColour = 0xFF00FF00;
constexpr uint32 noFill = 0x00000000;
constexpr int width = 200, height = 120;

class GraphTest : public UiTest
{
protected:
    // A graph of the conversion tab's size; without a fill unless one is asked for, so the line shows.
    std::unique_ptr<tovra_graph> makeGraph (float top, float bottom, uint32 fill = noFill)
    {
        auto graph = std::make_unique<tovra_graph> (Colour (lineColour), Colour (fill), Colour (markerColour), top, bottom);
        graph->setSize (width, height);
        return graph;
    }

    static void pushRepeatedly (tovra_graph& graph, float value, int times)
    {
        for (int i = 0; i < times; ++i)
            graph.history->push (value);
    }

    // Number of pixels in a row that show the line colour.
    static int lineInRow (const Image& image, int row)
    {
        return countPixels (image, { 0, row, width, 1 }, Colour (lineColour), 40);
    }
};
} // namespace

TEST_F (GraphTest, NewGraphHolds127ZerosAndNoMarkers)
{
    auto graph = makeGraph (2.0f, 0.0f);
    EXPECT_EQ (graph->numPoints, 127);
    EXPECT_EQ (graph->history->size, 127);
    EXPECT_TRUE (graph->markers->isEmpty());
    EXPECT_EQ (graph->maxValue, 2.0f);
    EXPECT_EQ (graph->minValue, 0.0f);
    EXPECT_EQ (graph->lineColour.getARGB(), lineColour);
    EXPECT_EQ (graph->markerColour.getARGB(), markerColour);
    for (int age = 0; age < 127; ++age)
        EXPECT_EQ (graph->history->valueAt (age), 0.0f);
}

TEST_F (GraphTest, ValuesBelowTheRangeLieAlongTheBottomEdgeWithNoFill)
{
    // The level graph: range -40 to -10 dB, filled with -60 dB.
    auto graph = makeGraph (-10.0f, -40.0f, 0x40E71A61);
    pushRepeatedly (*graph, -60.0f, 127);
    const auto image = painted (*graph);

    EXPECT_GE (lineInRow (image, height - 1), width - 2);
    EXPECT_EQ (countPixels (image, { 0, 0, width, height - 2 }, Colour (backdrop), 0), width * (height - 2));
}

TEST_F (GraphTest, ValuesOutsideTheRangeAreDrawnAtTheNearerEdge)
{
    const auto drawFilledWith = [this] (float value)
    {
        auto graph = makeGraph (2.0f, 0.0f, 0x40B0CB07);
        pushRepeatedly (*graph, value, 127);
        return painted (*graph);
    };

    const auto atTop = drawFilledWith (2.0f);
    // The fill starts at the top edge too and is drawn over the line's lower half.
    const auto lineUnderFill = over (Colour (lineColour).overlaidWith (Colour (0x40B0CB07)).getARGB());
    EXPECT_GE (countPixels (atTop, { 0, 0, width, 1 }, lineUnderFill, 4), width - 2);
    EXPECT_TRUE (sameImage (atTop, drawFilledWith (2.5f)));
    EXPECT_TRUE (sameImage (atTop, drawFilledWith (1.0e30f)));
    EXPECT_TRUE (sameImage (atTop, drawFilledWith (std::numeric_limits<float>::infinity())));

    const auto atBottom = drawFilledWith (0.0f);
    EXPECT_GE (lineInRow (atBottom, height - 1), width - 2);
    EXPECT_TRUE (sameImage (atBottom, drawFilledWith (-0.5f)));
    EXPECT_TRUE (sameImage (atBottom, drawFilledWith (-std::numeric_limits<float>::infinity())));
    EXPECT_TRUE (sameImage (atBottom, drawFilledWith (std::numeric_limits<float>::quiet_NaN())));
}

TEST_F (GraphTest, NewestValueIsAtTheLeftEdge)
{
    // One push of the top value into a zero-filled graph: the line starts at the top left corner and has
    // dropped to the bottom edge one step (w / 126) further right.
    auto graph = makeGraph (2.0f, 0.0f);
    graph->history->push (2.0f);
    const auto image = painted (*graph);

    EXPECT_TRUE (pixelIs (image, 0, 0, Colour (lineColour), 40));
    EXPECT_TRUE (pixelIs (image, 0, height / 2, Colour (lineColour), 40));   // the steep drop near x 0
    EXPECT_GE (lineInRow (image, height - 1), width - 6);
    EXPECT_EQ (lineInRow (image, 0), countPixels (image, { 0, 0, 3, 1 }, Colour (lineColour), 40));
    EXPECT_TRUE (pixelIs (image, width / 2, height / 2, Colour (backdrop), 0));
}

TEST_F (GraphTest, OldestValueIsAtTheRightEdge)
{
    auto graph = makeGraph (2.0f, 0.0f);
    graph->history->push (2.0f);
    pushRepeatedly (*graph, 0.0f, 126);   // the top value is now 126 pushes old
    const auto image = painted (*graph);

    EXPECT_TRUE (pixelIs (image, width - 1, 0, Colour (lineColour), 40));
    EXPECT_TRUE (pixelIs (image, width - 1, height / 2, Colour (lineColour), 40));
    EXPECT_TRUE (pixelIs (image, 0, 0, Colour (backdrop), 0));
}

TEST_F (GraphTest, FillCoversTheAreaUnderTheLine)
{
    constexpr uint32 fill = 0xFF0000FF;
    auto graph = makeGraph (2.0f, 0.0f, fill);
    pushRepeatedly (*graph, 1.0f, 127);   // the middle of the range
    const auto image = painted (*graph);

    EXPECT_TRUE (pixelIs (image, width / 2, height / 4, Colour (backdrop), 0));
    EXPECT_TRUE (pixelIs (image, width / 2, height / 2 - 1, Colour (lineColour), 40));   // upper half of the line
    EXPECT_TRUE (pixelIs (image, width / 2, height / 2, Colour (fill), 4));              // fill drawn over the lower half
    EXPECT_TRUE (pixelIs (image, width / 2, 3 * height / 4, Colour (fill), 4));
    EXPECT_TRUE (pixelIs (image, 0, height - 1, Colour (fill), 4));
}

TEST_F (GraphTest, MarkersAreHorizontalLinesAndAreNotLimited)
{
    auto graph = makeGraph (-10.0f, -40.0f);
    pushRepeatedly (*graph, -60.0f, 127);
    const auto marker = Colour (markerColour);

    EXPECT_EQ (countPixels (painted (*graph), { 0, 0, width, height }, marker, 40), 0);   // no markers, no lines

    graph->markers->add (-25.125f);  // y 60.5: the middle of row 60
    graph->markers->add (-5.0f);     // above the top value: outside, nothing drawn (not moved to the edge)
    graph->markers->add (-100.0f);   // below the bottom value: likewise
    graph->markers->add (std::numeric_limits<float>::quiet_NaN());
    const auto image = painted (*graph);

    EXPECT_GE (countPixels (image, { 0, 60, width, 1 }, marker, 8), width - 1);
    EXPECT_EQ (countPixels (image, { 0, 0, width, 59 }, marker, 40), 0);
    EXPECT_EQ (countPixels (image, { 0, 62, width, height - 62 }, marker, 40), 0);
}

TEST_F (GraphTest, AnEmptyRangeDrawsWithoutFaults)
{
    auto graph = makeGraph (1.0f, 1.0f);
    graph->markers->add (1.0f);
    pushRepeatedly (*graph, 1.0f, 10);
    const auto image = painted (*graph);
    EXPECT_GE (lineInRow (image, height - 1), width - 2);
}

TEST_F (GraphTest, ReferencePictures)
{
    // The conversion tab's two graphs as they look in use.
    auto confidence = std::make_unique<tovra_graph> (Colour (0xFFB0CB07), Colour (0x40B0CB07), Colour (0xFF808080), 2.0f, 0.0f);
    confidence->setSize (width, height);
    confidence->markers->add (0.78f);
    for (int i = 0; i < 127; ++i)
        confidence->history->push (i % 40 < 25 ? 1.2f + 0.4f * std::sin ((float) i * 0.3f) : 0.1f);
    saveReference (painted (*confidence), "tovra_graph-confidence");

    auto level = std::make_unique<tovra_graph> (Colour (0xFFE71A61), Colour (0x40E71A61), Colour (0xFF808080), -10.0f, -40.0f);
    level->setSize (width, height);
    pushRepeatedly (*level, -60.0f, 127);
    level->markers->add (-30.2f);
    level->markers->add (-15.2f);
    for (int i = 0; i < 60; ++i)
        level->history->push (-14.0f - 0.3f * (float) i);
    saveReference (painted (*level), "tovra_graph-level");
}
