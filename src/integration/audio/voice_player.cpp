#include "integration/audio/voice_player.h"

#include "base/fixed_text.h"
#include "crypto/sealed_blob.h"
#include "integration/audio/opus_library.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/task.h"
#include "worker/protocol/message.h"
#include "worker/protocol/sending.h"

#include <array>
#include <vector>

namespace {

constexpr SignalMask quit_signal = SIGBREAKF_CTRL_C;
constexpr SignalMask play_signal = SIGBREAKF_CTRL_E;
constexpr SignalMask stop_signal = SIGBREAKF_CTRL_F;
constexpr SignalMask control_signals = quit_signal | play_signal | stop_signal;
constexpr Duration progress_period = 100ms;
constexpr int samples_per_ms = player_rate / 1000;
constexpr size_t player_stack_size = 16'384;
constexpr size_t sealed_head_size = 24;
constexpr size_t most_sealed_voice_size = size_t{64} << 20;

/// Written by the GUI and read by the player, both under `Forbid`.
struct PlayerRequest {
    int32_t audio_id = 0;
    int32_t start_ms = 0;
    FixedText<longest_player_path + 1> path;
    /// Counts the play requests, so that a stop can say which one it meant.
    uint64_t generation = 0;
    /// The request that the last stop was sent for.
    uint64_t stop_generation = 0;
};

struct {
    std::unique_ptr<Process> process;
    PortRef gui_port;
    PcmOpener opener;
    PlayerRequest request;
} state;

void post(WorkerCode code, int32_t audio_id, int32_t b) {
    auto event = std::make_unique<WorkerMsg>();
    event->code = code;
    event->a = audio_id;
    event->b = b;
    PutMsg(state.gui_port, std::move(event));
}

void post_end(int32_t audio_id, PlayerEnd end) {
    post(WEVT_PLAYER_END, audio_id, static_cast<int32_t>(end));
}

/// One playback, from its request to its end.
class Playback {
public:
    /// `stop_meant` says whether a stop that came was sent for this playback, and not for one before it.
    Playback(int32_t audio_id, host::PcmStream& stream, const OpusLibrary& opus, OggOpusFile& file,
             std::function<bool()> stop_meant)
        : m_audio_id(audio_id), m_stream(stream), m_opus(opus), m_file(file), m_stop_meant(std::move(stop_meant)) {}

    /// How it ended, and the control signals that ended it.
    struct Outcome {
        PlayerEnd end = PlayerEnd::finished;
        SignalMask signals = 0;
    };

    Outcome run(int32_t start_ms) {
        if (start_ms > 0)
            m_opus.op_pcm_seek(&m_file, static_cast<ogg_int64_t>(start_ms) * samples_per_ms);
        m_samples_played = static_cast<int64_t>(std::max(start_ms, 0)) * samples_per_ms;
        if (m_stop_meant())
            return {PlayerEnd::stopped, stop_signal};

        size_t current = 0;
        size_t previous_frames = 0;
        Duration previous_start{};
        for (;;) {
            const std::optional<size_t> frames = fill(m_buffers[current]);
            if (!frames)
                return {PlayerEnd::unreadable, 0};
            if (*frames == 0)
                break;
            if (!m_stream.write(std::span(m_buffers[current]).first(*frames * player_channels)))
                return {PlayerEnd::unreadable, 0};
            const Duration now = GetUpTime();
            if (previous_frames > 0) {
                if (const SignalMask signals = wait_chunk(previous_frames, previous_start))
                    return {PlayerEnd::stopped, signals};
                m_samples_played += static_cast<int64_t>(previous_frames);
                previous_start = std::max(now, previous_start + chunk_length(previous_frames));
            } else {
                previous_start = now;
                m_next_progress = now + progress_period;
                post_position(m_samples_played);
            }
            previous_frames = *frames;
            current ^= 1;
        }
        if (previous_frames > 0) {
            if (const SignalMask signals = wait_chunk(previous_frames, previous_start))
                return {PlayerEnd::stopped, signals};
            m_samples_played += static_cast<int64_t>(previous_frames);
        }
        post_position(m_samples_played);
        return {};
    }

private:
    static Duration chunk_length(size_t frames) {
        return Duration(static_cast<int64_t>(frames) * 1'000'000 / player_rate);
    }

    /// The frames read into the buffer, 0 at the end of the file, none for a file that cannot be read on. A hole in
    /// the stream, where pages were lost, is skipped.
    std::optional<size_t> fill(std::vector<int16_t>& buffer) {
        size_t frames = 0;
        while (frames < player_buffer_frames) {
            const int read = m_opus.op_read_stereo(&m_file, buffer.data() + frames * player_channels,
                                                   static_cast<int>((player_buffer_frames - frames) * player_channels));
            if (read == OP_HOLE)
                continue;
            if (read < 0)
                return frames > 0 ? std::optional(frames) : std::nullopt;
            if (read == 0)
                break;
            frames += static_cast<size_t>(read);
        }
        return frames;
    }

    void post_position(int64_t samples) const {
        post(WEVT_PLAYER_PROGRESS, m_audio_id, static_cast<int32_t>(samples / samples_per_ms));
    }

    /// Waits until the chunk that began at `began` has played, reporting the position at every tick of the progress
    /// period: it follows the clock within the chunk and snaps to the true count at its end. The control signals that
    /// ended the wait, or 0.
    SignalMask wait_chunk(size_t frames, Duration began) {
        const Duration ends = began + chunk_length(frames);
        for (;;) {
            const Duration now = GetUpTime();
            if (now >= m_next_progress) {
                const int64_t elapsed =
                    std::min<int64_t>((now - began).count() * player_rate / 1'000'000, static_cast<int64_t>(frames));
                post_position(m_samples_played + elapsed);
                m_next_progress += progress_period;
            }
            if (now >= ends)
                return 0;
            const SignalMask signals = WaitUntil(control_signals, std::min(ends, m_next_progress));
            if (signals & (quit_signal | play_signal))
                return signals & control_signals;
            if ((signals & stop_signal) && m_stop_meant())
                return stop_signal;
        }
    }

    int32_t m_audio_id;
    host::PcmStream& m_stream;
    const OpusLibrary& m_opus;
    OggOpusFile& m_file;
    std::function<bool()> m_stop_meant;
    std::array<std::vector<int16_t>, 2> m_buffers{std::vector<int16_t>(player_buffer_frames * player_channels),
                                                  std::vector<int16_t>(player_buffer_frames* player_channels)};
    int64_t m_samples_played = 0;
    Duration m_next_progress{};
};

/// A voice message kept under a passcode is sealed: then its plain copy, which must outlive the file, exists only in
/// `plain`. Null when it cannot be read or unsealed.
OggOpusFile* open_voice(const OpusLibrary& opus, std::string_view path, std::optional<SecretBytes>& plain) {
    int error = 0;
    const std::optional<Bytes> start = read_file_start(path, sealed_head_size);
    if (!start || !store_is_sealed(*start))
        return opus.op_open_file(host_path(path).c_str(), &error);
    plain = store_unseal(read_file(path, most_sealed_voice_size).value_or(Bytes{}));
    return plain ? opus.op_open_memory(plain->data(), plain->size(), &error) : nullptr;
}

/// Plays the request in the block; returns the signals that ended it, so that a new request or a quit is not lost.
SignalMask play_request() {
    PlayerRequest request;
    {
        ForbidScope forbid;
        request = state.request;
    }
    // A stop that was sent before this request is stale, even when its signal comes only now; one sent after it,
    // while the file still opens, counts.
    const auto stop_meant_for_it = [generation = request.generation] {
        ForbidScope forbid;
        return state.request.stop_generation == generation;
    };

    const OpusLibrary* opus = opus_library();
    if (!opus) {
        post_end(request.audio_id, PlayerEnd::no_decoder);
        return 0;
    }
    std::unique_ptr<host::PcmStream> stream = state.opener ? state.opener(player_rate, player_channels) : nullptr;
    if (!stream) {
        post_end(request.audio_id, PlayerEnd::no_device);
        return 0;
    }
    std::optional<SecretBytes> plain;
    OggOpusFile* file = open_voice(*opus, request.path.view(), plain);
    if (!file) {
        post_end(request.audio_id, PlayerEnd::unreadable);
        return 0;
    }
    Playback playback(request.audio_id, *stream, *opus, *file, stop_meant_for_it);
    const Playback::Outcome outcome = playback.run(request.start_ms);
    if (outcome.end == PlayerEnd::stopped)
        stream->drop();
    opus->op_free(file);
    stream.reset();
    post_end(request.audio_id, outcome.end);
    return outcome.signals;
}

void player_main() {
    SignalMask carried = 0;
    for (;;) {
        const SignalMask signals = carried ? carried : Wait(control_signals);
        carried = 0;
        if (signals & quit_signal)
            return;
        if (!(signals & play_signal))
            continue; // a stop while nothing plays
        const SignalMask ended_by = play_request();
        // A new request that stopped the old one starts at once; a quit ends the player.
        carried = ended_by & (quit_signal | play_signal);
    }
}

} // namespace

bool player_start(const PortRef& gui_port, PcmOpener opener) {
    if (state.process)
        return true;
    state.gui_port = gui_port;
    state.opener = std::move(opener);
    state.process = CreateNewProc("Corvalen-Player", player_stack_size, player_main);
    return state.process != nullptr;
}

bool player_running() {
    return state.process != nullptr;
}

void player_play(int32_t audio_id, std::string_view path, int32_t start_ms) {
    if (!state.process)
        return;
    {
        ForbidScope forbid;
        state.request.audio_id = audio_id;
        state.request.start_ms = start_ms;
        state.request.path = path;
        ++state.request.generation;
    }
    Signal(state.process->task(), play_signal);
}

void player_stop() {
    if (!state.process)
        return;
    {
        ForbidScope forbid;
        state.request.stop_generation = state.request.generation;
    }
    Signal(state.process->task(), stop_signal);
}

void player_quit() {
    if (state.process) {
        Signal(state.process->task(), quit_signal);
        state.process.reset(); // waits for the player to end
    }
    state = {};
}
