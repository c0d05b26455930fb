#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/* Makes the processor that the standalone program plays. The program links the definition that makes
   TovraAudioProcessor; the shell's own tests link one of their own. Message thread. */
std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor();
