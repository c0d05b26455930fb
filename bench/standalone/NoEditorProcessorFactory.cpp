// The standalone program without editor content, for measuring what the editor costs: the same
// processor, except that it offers no editor, so the window stays empty at the editor's size.
#include "ProcessorFactory.h"
#include "TovraAudioProcessor.h"

namespace
{
class ProcessorWithoutEditor : public TovraAudioProcessor
{
public:
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
} // namespace

std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor()
{
    return std::make_unique<ProcessorWithoutEditor>();
}
