/*
 * Gives the standalone program a fresh TovraAudioProcessor, owned by the caller.
 */
#include "ProcessorFactory.h"
#include "TovraAudioProcessor.h"

std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor()
{
    return std::make_unique<TovraAudioProcessor>();
}
