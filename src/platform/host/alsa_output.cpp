#include "platform/host/sound_output.h"

#include "platform/system/environment.h"
#include "platform/system/helper_thread.h"
#include "platform/system/shared_object.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <span>
#include <thread>

namespace host {

namespace {

constexpr unsigned latency_us = 100'000;
constexpr size_t frames_per_write = 1024;

#define ALSA_FUNCTION(name) decltype(&::name) name = object.find<decltype(::name)>(#name)

/// The sound library, opened when the program first makes a sound.
struct Alsa {
    SharedObject object{"libasound.so.2"};
    ALSA_FUNCTION(snd_pcm_open);
    ALSA_FUNCTION(snd_pcm_set_params);
    ALSA_FUNCTION(snd_pcm_writei);
    ALSA_FUNCTION(snd_pcm_recover);
    ALSA_FUNCTION(snd_pcm_prepare);
    ALSA_FUNCTION(snd_pcm_drop);
    ALSA_FUNCTION(snd_pcm_drain);
    ALSA_FUNCTION(snd_pcm_close);
    ALSA_FUNCTION(snd_lib_error_set_handler);
};

#undef ALSA_FUNCTION

/// The library's own messages would go to standard error, several lines for one missing device and again for every
/// sound. Of all it says in a run, the first is told, in one line; the rest are dropped.
[[gnu::format(printf, 5, 6)]] void tell_first_message(const char*, int, const char*, int, const char* format, ...) {
    static std::atomic_flag told;
    if (told.test_and_set())
        return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    debug_print(std::string("Corvalen: sound: ") + text + "\n");
}

/// Null when the library is not there: the program is silent then.
const Alsa* alsa() {
    static Alsa library;
    static const bool complete = [] {
        if (!library.object.complete())
            return false;
        library.snd_lib_error_set_handler(tell_first_message);
        return true;
    }();
    return complete ? &library : nullptr;
}

/// Set once the default device could not be opened for another reason than its being busy: no device is looked for
/// again in this run.
std::atomic<bool> has_no_device = false;

/// A stream on the default device; null when there is none.
snd_pcm_t* open_pcm(int rate, int channels, unsigned latency) {
    const Alsa* library = alsa();
    if (!library || has_no_device)
        return nullptr;
    snd_pcm_t* pcm = nullptr;
    if (const int error = library->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0); error < 0) {
        if (error != -EBUSY && error != -EAGAIN)
            has_no_device = true;
        return nullptr;
    }
    if (library->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                    static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1, latency)
        < 0) {
        library->snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

class AlsaOutput final : public SoundOutput {
public:
    ~AlsaOutput() override {
        stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool play(std::vector<int16_t> samples, int rate) override {
        if (m_playing || rate <= 0)
            return false;
        if (m_thread.joinable())
            m_thread.join();
        m_stop = false;
        m_playing = true;
        // Loading the sound library and opening the device read the sound system's whole configuration: not on the
        // caller's thread, which has a window to show.
        m_thread = start_helper([this, rate, samples = std::move(samples)] {
            if (snd_pcm_t* pcm = open_pcm(rate, 1, latency_us))
                write_all(pcm, samples);
            else
                m_playing = false;
        });
        return true;
    }

    bool is_playing() override { return m_playing; }

    void stop() override { m_stop = true; }

private:
    /// On the sound's own thread, which owns `pcm`.
    void write_all(snd_pcm_t* pcm, std::span<const int16_t> samples) {
        const Alsa& library = *alsa();
        while (!samples.empty() && !m_stop) {
            const size_t count = std::min(samples.size(), frames_per_write);
            snd_pcm_sframes_t written = library.snd_pcm_writei(pcm, samples.data(), count);
            if (written < 0)
                written = library.snd_pcm_recover(pcm, static_cast<int>(written), 1);
            if (written < 0)
                break;
            samples = samples.subspan(static_cast<size_t>(written));
        }
        if (m_stop)
            library.snd_pcm_drop(pcm);
        else
            library.snd_pcm_drain(pcm);
        library.snd_pcm_close(pcm);
        m_playing = false;
    }

    std::thread m_thread;
    std::atomic<bool> m_playing = false;
    std::atomic<bool> m_stop = false;
};

/// Room for two of the player's buffers, so that the next is queued while one plays.
constexpr unsigned stream_latency_us = 500'000;

class AlsaStream final : public PcmStream {
public:
    AlsaStream(const Alsa& library, snd_pcm_t* pcm, int channels)
        : m_library(library), m_pcm(pcm), m_channels(channels) {}
    ~AlsaStream() override {
        m_library.snd_pcm_drain(m_pcm);
        m_library.snd_pcm_close(m_pcm);
    }

    bool write(std::span<const int16_t> frames) override {
        while (!frames.empty()) {
            const auto count = static_cast<snd_pcm_uframes_t>(frames.size() / m_channels);
            if (count == 0)
                return true;
            snd_pcm_sframes_t written = m_library.snd_pcm_writei(m_pcm, frames.data(), count);
            if (written < 0)
                written = m_library.snd_pcm_recover(m_pcm, static_cast<int>(written), 1);
            if (written < 0)
                return false;
            frames = frames.subspan(static_cast<size_t>(written) * m_channels);
        }
        return true;
    }

    void drop() override {
        m_library.snd_pcm_drop(m_pcm);
        m_library.snd_pcm_prepare(m_pcm);
    }

private:
    const Alsa& m_library;
    snd_pcm_t* m_pcm;
    size_t m_channels;
};

} // namespace

std::unique_ptr<PcmStream> open_alsa_stream(int rate, int channels) {
    snd_pcm_t* pcm = rate > 0 && channels > 0 ? open_pcm(rate, channels, stream_latency_us) : nullptr;
    return pcm ? std::make_unique<AlsaStream>(*alsa(), pcm, channels) : nullptr;
}

std::unique_ptr<SoundOutput> open_alsa_output() {
    return std::make_unique<AlsaOutput>();
}

} // namespace host
