#pragma once

// The short sound for a new message: a built-in tone, or an Ogg Opus file that the user chose. The file is decoded
// once; each sound is then one request to the host's sound output.

#include <cstdint>
#include <span>
#include <string_view>

/// Where the sound goes: the mixing output plays it whole; the classic one from a buffer of its own, which holds at
/// most `classic_output_longest` samples, an even number.
enum class SoundOutputKind : int32_t { mixing = 0, classic = 1 };
inline constexpr size_t classic_output_longest = 131'070;

/// Makes a sound current, for that output. False when the file could not be used: the built-in tone is current then.
/// An empty path asks for the built-in tone.
bool notify_load_sound(SoundOutputKind output, std::string_view path);

/// Plays the current sound once. False while the previous one still plays, or without a sound output.
bool notify_play_sound();

void notify_stop_sound();

/// The samples that `notify_play_sound` plays.
std::span<const int16_t> notify_sound_samples();

/// Stops the sound and returns to the built-in tone.
void notify_sound_cleanup();
