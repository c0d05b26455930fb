#pragma once
// The VST 2 interface as JUCE includes it, taken from the free FST header (Debian's fst-dev).
//
// FST declares the speaker arrangement with a flexible array of speakers, which makes the struct 8
// bytes long. JUCE's VST 2 plug-in wrapper and host code assume the classic layout with room for eight
// speakers (they allocate and copy sizeof (VstSpeakerArrangement) and index speakers up to 7), so with
// FST's declaration loading a plug-in writes past its allocations. The struct is declared here with the
// eight speakers; FST's own version is kept under another name.
#define VstSpeakerArrangement fstFlexibleSpeakerArrangement
#include <pluginterfaces/fst/aeffect.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

static_assert (sizeof (VstSpeakerProperties) == 112, "speaker properties must keep the classic layout");
