#include "tovra_graph.h"

#include <cmath>

using namespace juce;

tovra_graph::tovra_graph (Colour lineColourToUse, Colour fillColourToUse, Colour markerColourToUse,
                          float topValue, float bottomValue)
    : maxValue (topValue),
      minValue (bottomValue),
      fillColour (fillColourToUse),
      lineColour (lineColourToUse),
      markerColour (markerColourToUse),
      markers (std::make_unique<Array<float>>()),
      history (std::make_unique<FloatRingBuffer> (numPoints))
{
}

tovra_graph::~tovra_graph() = default;

void tovra_graph::paint (Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float range = maxValue - minValue;

    // Marker lines, not limited to the component.
    g.setColour (markerColour);
    for (auto marker : *markers)
    {
        const float y = (1.0f - (marker - minValue) / range) * h;
        if (! std::isfinite (y))
            continue;   // a marker that maps nowhere draws nothing

        Path line;
        line.startNewSubPath (0.0f, y);
        line.lineTo (w, y);
        g.strokePath (line, PathStrokeType (1.0f, PathStrokeType::mitered, PathStrokeType::butt));
    }

    // History line: age 0 at x 0, the oldest value at the right edge.
    Path curve;
    const float step = w / (float) (numPoints - 1);
    float x = 0.0f;

    for (int age = 0; age < numPoints; ++age)
    {
        float v = (history->valueAt (age) - minValue) / range;
        if (v > 1.0f)
            v = 1.0f;
        if (! (v >= 0.0f))
            v = 0.0f;   // also catches NaN (silence may give -inf dB and worse), so the path stays finite

        const float y = (1.0f - v) * h;
        if (age == 0)
            curve.startNewSubPath (0.0f, y);
        else
            curve.lineTo (x, y);
        x += step;
    }

    g.setColour (lineColour);
    g.strokePath (curve, PathStrokeType (2.0f, PathStrokeType::mitered, PathStrokeType::butt));

    // The area under the line, drawn after it and so over its lower half.
    curve.lineTo (w, h);
    curve.lineTo (0.0f, h);
    curve.closeSubPath();
    g.setColour (fillColour);
    g.fillPath (curve);
}
