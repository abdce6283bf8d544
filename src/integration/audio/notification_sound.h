#pragma once

// The short sound for a new message: a built-in tone, or an Ogg Opus file that the user chose. The file is decoded
// once; each sound is then one request to the host's sound output.

#include <cstdint>
#include <span>
#include <string_view>

/// Makes a sound current. False when the file could not be used: the built-in tone is current then. An empty path
/// asks for the built-in tone.
bool notify_load_sound(std::string_view path);

/// Plays the current sound once. False while the previous one still plays, or without a sound output.
bool notify_play_sound();

void notify_stop_sound();

/// The samples that `notify_play_sound` plays, and their rate in Hz.
std::span<const int16_t> notify_sound_samples();

/// Stops the sound and returns to the built-in tone.
void notify_sound_cleanup();
