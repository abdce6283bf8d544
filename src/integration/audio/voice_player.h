#pragma once

// The player of voice messages and other Ogg Opus files: a task of its own that decodes and plays one file at a time
// while the GUI goes on. It reports the position about ten times a second (WEVT_PLAYER_PROGRESS) and the end of each
// playback (WEVT_PLAYER_END) as events at the GUI's port.

#include "platform/host/sound_output.h"
#include "platform/system/message_port.h"

#include <functional>
#include <memory>
#include <string_view>

/// Opens the device for one playback; none when there is no device.
using PcmOpener = std::function<std::unique_ptr<host::PcmStream>(int rate, int channels)>;

inline constexpr int player_rate = 48'000;
inline constexpr int player_channels = 2;
/// Frames in each of the two buffers: 0.2 s.
inline constexpr size_t player_buffer_frames = 9'600;
inline constexpr size_t longest_player_path = 319;

/// Starts the player once; true at once when it runs. False when there is no task to be had.
bool player_start(const PortRef& gui_port, PcmOpener opener);
/// Plays the file from `start_ms` on, in place of what plays now (which then ends as stopped).
void player_play(int32_t audio_id, std::string_view path, int32_t start_ms);
/// Stops what plays; nothing while nothing does.
void player_stop();
/// Stops the player and returns once it has ended.
void player_quit();
bool player_running();
