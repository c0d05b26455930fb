#include "SamplerSynthesiser.h"

#include <algorithm>
#include <array>

juce::SynthesiserVoice* SamplerSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                              int midiNoteNumber) const
{
    if (voices.size() > maxStealableVoices)
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    // The lowest and highest notes that are not released are protected unless nothing else is left.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    std::array<juce::SynthesiserVoice*, maxStealableVoices> usable {};
    int numUsable = 0;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        usable[(size_t) numUsable++] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // Oldest first. Note-on times are unique, so one sort gives JUCE's order.
    std::sort (usable.begin(), usable.begin() + numUsable,
               [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) { return a->wasStartedBefore (*b); });

    if (top == low)   // a single note: the lowest takes precedence
        top = nullptr;

    struct
    {
        juce::SynthesiserVoice* const* first;
        juce::SynthesiserVoice* const* last;
        auto begin() const { return first; }
        auto end() const { return last; }
    } const candidates { usable.data(), usable.data() + numUsable };

    for (auto* voice : candidates)   // the oldest voice already playing this note
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            return voice;

    for (auto* voice : candidates)   // the oldest released voice
        if (voice != low && voice != top && voice->isPlayingButReleased())
            return voice;

    for (auto* voice : candidates)   // the oldest voice whose key is up
        if (voice != low && voice != top && ! voice->isKeyDown())
            return voice;

    for (auto* voice : candidates)   // the oldest unprotected voice
        if (voice != low && voice != top)
            return voice;

    // Only protected voices: the top note before the bass note.
    return top != nullptr ? top : low;
}
