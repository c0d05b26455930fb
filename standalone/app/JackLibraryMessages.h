#pragma once
// The JACK library prints its own lines on stderr whenever a client cannot reach a server, and JUCE
// probes for one several times at start. The program says itself, in one line, when it finds no audio
// device at all (see DeviceChoice), so the library's messages are turned off.
//
// Call on the main thread before the first audio device is looked for. Does nothing when the JACK
// library is not installed.
void silenceJackLibraryMessages();
