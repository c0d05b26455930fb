#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

namespace tovra_test
{
/** A JACK client of the test: plays a prepared signal out of its "tone" port once started, and records
    its "rec" port from the same moment. Audio thread: JACK's process callback (no allocation, no locks). */
class JackToneClient
{
public:
    JackToneClient() = default;
    ~JackToneClient();

    /** Connects to a running server (never starts one). False when no server answers. */
    bool open (const std::string& name, double secondsToRecord);

    double sampleRate() const { return rate; }
    std::string portName (const char* shortName) const;

    bool connect (const std::string& source, const std::string& destination);
    void disconnect (const std::string& source, const std::string& destination);

    /** Full names of the ports matching `pattern` (a regular expression, as jack_get_ports takes it). */
    std::vector<std::string> ports (const std::string& pattern, unsigned long flags = 0) const;

    /** Sets the signal and starts playing and recording from the next cycle. */
    void play (std::vector<float> signal);

    bool recordingComplete() const  { return recorded.load() >= recording.size(); }
    const std::vector<float>& recordedSamples() const { return recording; }

private:
    static int processCallback (jack_nframes_t frames, void* self);
    int process (jack_nframes_t frames);

    jack_client_t* client = nullptr;
    jack_port_t* tonePort = nullptr;
    jack_port_t* recordPort = nullptr;
    double rate = 0.0;

    std::vector<float> tone, recording;
    std::atomic<bool> playing { false };
    std::atomic<size_t> played { 0 }, recorded { 0 };
};
}
