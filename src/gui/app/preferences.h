#pragma once

// The user's settings. There are two sets: those in use, and those that are kept beyond the next reboot.

#include <cstdint>
#include <string_view>

enum class PrefsScope {
    use,  ///< only the settings in use
    keep, ///< both sets
};

/// Loads both sets, and takes over the one-file-per-key settings of early versions.
void gui_prefs_load();

/// Where loading set the settings file aside because no copy of it could be read; empty when it could.
std::string_view gui_prefs_set_aside();

/// Forgets both without saving.
void gui_prefs_free();

/// The value in use, valid until the next change; empty when there is none.
std::string_view gui_prefs_get(std::string_view key);

/// For switches that are on by default: false only for a value that begins with "0".
bool gui_prefs_bool(std::string_view key);

/// For switches that are off by default: true only for a value that begins with "1".
bool gui_prefs_is_on(std::string_view key);

/// The number that the value begins with; `fallback` when there is no value.
int32_t gui_prefs_int(std::string_view key, int32_t fallback);

/// Changes nothing on disk until `gui_save_prefs`, even with `keep`: a choice that is meant to last until it is changed
/// again goes through `gui_prefs_store`, or is saved by its caller, which tells when the disk refused it.
void gui_prefs_set(std::string_view key, std::string_view value, PrefsScope scope);
bool gui_save_prefs(PrefsScope scope);

/// Sets a key in both sets and saves them.
void gui_prefs_store(std::string_view key, std::string_view value);
