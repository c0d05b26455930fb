/*
 * Implements the JACK client of the tests. open connects without starting a server, sizes the
 * recording from the server's rate and registers both ports before activating. play arms the
 * process callback. process then copies the tone to the output and the input into the recording on
 * JACK's thread. The atomic counters played and recorded carry progress between play, process and
 * recordingComplete.
 */
#include "JackToneClient.h"

#include <algorithm>
#include <cerrno>

namespace tovra_test
{
JackToneClient::~JackToneClient()
{
    if (client != nullptr)
    {
        // The client is deactivated first, so the process callback has stopped before the client
        // and its ports are closed.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackToneClient::open (const std::string& name, double secondsToRecord)
{
    jack_status_t status;
    client = jack_client_open (name.c_str(), JackNoStartServer, &status);

    if (client == nullptr)
        return false;

    rate = jack_get_sample_rate (client);
    // The recording is allocated here, off the audio thread, and zero-filled: 2 seconds at 48000
    // Hz gives 96000 samples.
    recording.assign ((size_t) (secondsToRecord * rate), 0.0f);

    tonePort = jack_port_register (client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    recordPort = jack_port_register (client, "rec", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, processCallback, this);

    // If a port fails to register, the client stays open, and the destructor closes it.
    return tonePort != nullptr && recordPort != nullptr && jack_activate (client) == 0;
}

std::string JackToneClient::portName (const char* shortName) const
{
    return std::string (jack_get_client_name (client)) + ":" + shortName;
}

bool JackToneClient::connect (const std::string& source, const std::string& destination)
{
    const int result = jack_connect (client, source.c_str(), destination.c_str());
    // EEXIST means the two ports are already connected, which counts as success here.
    return result == 0 || result == EEXIST;
}

void JackToneClient::disconnect (const std::string& source, const std::string& destination)
{
    jack_disconnect (client, source.c_str(), destination.c_str());
}

std::vector<std::string> JackToneClient::ports (const std::string& pattern, unsigned long flags) const
{
    std::vector<std::string> names;

    if (auto** list = jack_get_ports (client, pattern.c_str(), nullptr, flags))
    {
        for (auto** p = list; *p != nullptr; ++p)
            names.emplace_back (*p);
        jack_free (list);
    }

    return names;
}

void JackToneClient::play (std::vector<float> signal)
{
    tone = std::move (signal);
    played = 0;
    recorded = 0;
    // The tone and counters are set before playing, so a cycle that sees playing also sees the new
    // tone and zeroed counts.
    playing = true;
}

int JackToneClient::processCallback (jack_nframes_t frames, void* self)
{
    return static_cast<JackToneClient*> (self)->process (frames);
}

int JackToneClient::process (jack_nframes_t frames)
{
    auto* out = static_cast<float*> (jack_port_get_buffer (tonePort, frames));
    auto* in = static_cast<const float*> (jack_port_get_buffer (recordPort, frames));

    if (! playing.load())
    {
        // While not playing, the output is silent and the input is not recorded.
        std::fill (out, out + frames, 0.0f);
        return 0;
    }

    // The counters are copied to locals and written back once per cycle.
    size_t p = played.load(), r = recorded.load();

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        // When the tone ends, the output falls silent while recording continues: with a
        // 1000-sample tone and 256 frames per cycle, the fourth cycle plays 232 samples and then
        // 24 zeros.
        out[i] = p < tone.size() ? tone[p++] : 0.0f;
        if (r < recording.size())
            recording[r++] = in[i];
    }

    played = p;
    recorded = r;
    return 0;
}
}
