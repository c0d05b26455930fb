#pragma once
// A bare processor that carries the real parameter set, for testing the preset store on its own.
#include "InertProcessor.h"
#include "TovraParameters.h"

class ParameterHost final : public tovra_test::InertProcessor
{
public:
    ParameterHost() { params.addTo (*this); }

    TovraParameters params;

    const juce::String getName() const override { return "ParameterHost"; }
    bool acceptsMidi() const override { return false; }

    void setAllNormalised (std::initializer_list<float> values)
    {
        int i = 0;
        for (auto v : values)
            getParameters()[i++]->setValueNotifyingHost (v);
    }

    std::vector<float> normalisedValues() const
    {
        std::vector<float> values;
        for (auto* p : getParameters())
            values.push_back (p->getValue());
        return values;
    }
};
