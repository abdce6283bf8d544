#include "integration/audio/notification_sound.h"

#include "integration/audio/opus_library.h"
#include "platform/desktop/screen.h"
#include "platform/system/helper_thread.h"
#include "platform/system/paths.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int builtin_rate = 22'050;
constexpr size_t builtin_length = 26'709; ///< About 1.2 s.
constexpr int opus_rate = 48'000;         ///< What the decoder gives for every file.
constexpr size_t longest_sound = 4'194'304;
/// The built-in tone plays at this share of a user's sound.
constexpr double builtin_volume = 0.4;

/// Two bell-like partials that fade out.
std::vector<int16_t> make_builtin_tone() {
    std::vector<int16_t> samples(builtin_length);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / builtin_rate;
        const double attack = std::min(1.0, t / 0.005);
        const double partials = 0.7 * std::sin(2 * std::numbers::pi * 880 * t) * std::exp(-3.5 * t)
                                + 0.3 * std::sin(2 * std::numbers::pi * 1320 * t) * std::exp(-6.0 * t);
        samples[i] = static_cast<int16_t>(std::lround(32767 * builtin_volume * attack * partials));
    }
    return samples;
}

/// Made on a thread of its own from the first call on, as it takes a while: the first notification should not wait.
const std::shared_future<std::vector<int16_t>>& builtin_tone_on_its_way() {
    static const std::shared_future<std::vector<int16_t>> tone = run_beside(make_builtin_tone);
    return tone;
}

const std::vector<int16_t>& builtin_tone() {
    return builtin_tone_on_its_way().get();
}

struct {
    std::vector<int16_t> loaded; ///< Empty while the built-in tone is current.
    int rate = builtin_rate;
    SoundOutputKind output = SoundOutputKind::mixing;
} state;

/// The left channel of the file, or nothing when it is no Ogg Opus sound.
std::vector<int16_t> decode(const std::string& path) {
    const OpusLibrary* opus = opus_library();
    int error = 0;
    OggOpusFile* file = opus ? opus->op_open_file(path.c_str(), &error) : nullptr;
    if (!file)
        return {};
    std::vector<int16_t> left;
    std::vector<opus_int16> stereo(2 * 5760);
    while (left.size() < longest_sound) {
        const int frames = opus->op_read_stereo(file, stereo.data(), static_cast<int>(stereo.size()));
        if (frames == OP_HOLE)
            continue; // a recoverable gap in the stream
        if (frames <= 0)
            break;
        for (int i = 0; i < frames && left.size() < longest_sound; ++i)
            left.push_back(stereo[2 * static_cast<size_t>(i)]);
    }
    opus->op_free(file);
    return left;
}

} // namespace

bool notify_load_sound(SoundOutputKind output, std::string_view path) {
    builtin_tone_on_its_way();
    notify_stop_sound();
    state.loaded.clear();
    state.rate = builtin_rate;
    state.output = output;
    if (path.empty())
        return true;
    std::vector<int16_t> samples = decode(host_path(path));
    if (samples.size() < 2)
        return false;
    state.loaded = std::move(samples);
    state.rate = opus_rate;
    return true;
}

std::span<const int16_t> notify_sound_samples() {
    const std::span<const int16_t> whole =
        state.loaded.empty() ? std::span<const int16_t>(builtin_tone()) : std::span<const int16_t>(state.loaded);
    if (state.output == SoundOutputKind::mixing)
        return whole;
    // The classic output's buffer is filled once from the start of the sound.
    const size_t length = std::min(whole.size(), classic_output_longest) & ~size_t{1};
    return whole.first(std::max<size_t>(length, std::min<size_t>(whole.size(), 2)));
}

bool notify_play_sound() {
    host::SoundOutput* output = screen().host().sound_output();
    if (!output || output->is_playing())
        return false;
    const std::span<const int16_t> samples = notify_sound_samples();
    return output->play({samples.begin(), samples.end()}, state.rate);
}

void notify_stop_sound() {
    if (host::SoundOutput* output = screen().host().sound_output())
        output->stop();
}

void notify_sound_cleanup() {
    state = {};
}
