#pragma once

// Settings as "key=value" lines. A store has a current copy under "ENV:", which is gone after a reboot, and a saved
// one under "ENVARC:". Comments and lines that are not understood survive, so the files can be edited by hand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t longest_prefs_value = 511;

/// A setting, or with an empty key a line that is only kept.
struct PrefsNode {
    std::string key;
    std::string value;
};

/// One that was never opened works in memory and cannot be saved.
struct PrefsStore {
    std::string current_path;
    std::string saved_path;
    std::vector<PrefsNode> nodes;
    bool dirty = false;
    uint16_t truncations = 0;
    /// Set by loading when no copy could be read although one was there: where the damaged one was set aside.
    std::string unreadable{};
};

/// An empty store; nothing when a name is empty or holds "/" or ":".
std::optional<PrefsStore> prefs_open(std::string_view directory, std::string_view file);

/// Reads the saved copy and then the current one, and mends a damaged one from the other. True when one could be read.
bool prefs_load(PrefsStore& store);

/// Adds one file of this format, from anywhere.
bool prefs_read_file(PrefsStore& store, std::string_view path);

/// Writes both copies. True when the saved one was written.
bool prefs_save(PrefsStore& store);

/// Writes the current copy alone; the store stays dirty.
bool prefs_use(const PrefsStore& store);

/// Keys are compared without regard to case. The result is valid until the store changes.
std::string_view prefs_get(const PrefsStore& store, std::string_view key, std::string_view fallback = {});
int32_t prefs_get_int(const PrefsStore& store, std::string_view key, int32_t fallback);
bool prefs_get_bool(const PrefsStore& store, std::string_view key, bool fallback);

/// False, and no change, for a key or value that a file could not hold.
bool prefs_set(PrefsStore& store, std::string_view key, std::string_view value);
bool prefs_set_int(PrefsStore& store, std::string_view key, int32_t value);

bool prefs_remove(PrefsStore& store, std::string_view key);
bool prefs_has(const PrefsStore& store, std::string_view key);
bool prefs_is_dirty(const PrefsStore& store);

/// How many over-long values and lines were cut while loading.
unsigned prefs_truncations(const PrefsStore& store);
