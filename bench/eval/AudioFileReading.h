#pragma once
// Reading the audio files that tovra-eval converts. Single-threaded: the evaluation's own thread.
#include <juce_audio_formats/juce_audio_formats.h>

#include <string>
#include <vector>

// Reads the first channel of an audio file in one of `formats` into `mono`, with its sample rate; false
// with a message in `error` when it cannot be read.
bool readFirstChannel(juce::AudioFormatManager& formats, const juce::File& file, std::vector<float>& mono, int& sampleRate,
                      std::string& error);
