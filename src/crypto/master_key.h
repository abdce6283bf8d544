#pragma once

// The local master key seals whatever we keep on disk that others must not read. It lives in "key.bin", wrapped with
// the user's PIN or with the empty one. The worker opens and changes it; any process may ask for it.

#include "base/secret.h"
#include "platform/system/clock.h"

using MasterKey = SecretArray<32>;

/// What deriving the key from a PIN is to cost someone who guesses it: memory, and about this long on the machine
/// where the PIN is set.
struct KeyCost {
    uint64_t memory = 64 << 20;
    Duration time = 500ms;
};

/// The cost of the PINs set from now on; a key file keeps the parameters that it was written with. Tests make it
/// small.
void store_set_key_cost(const KeyCost& cost);

enum class KeyOpenResult {
    unreadable = -2, ///< The file cannot be read or is of a newer version. Nothing on disk was changed.
    failed = -1,     ///< A new key could not be made or written.
    loaded = 0,
    locked = 1, ///< A PIN is set: `store_unlock` loads the key.
};

enum class UnlockResult { failed = -1, wrong_pin = 0, unlocked = 1 };

/// Reads the key file or a copy that an interrupted save left, and makes a new key when none of them is usable.
KeyOpenResult store_key_open();

bool store_pin_is_set();
bool store_key_loaded();

/// Whether caches are to be sealed: the key is loaded and a PIN is set.
bool store_seal_enabled();

/// Loads the key or, when it is loaded already, checks the PIN.
UnlockResult store_unlock(std::string_view pin);

/// Rewrites the key file; an empty PIN removes the PIN. After a failure file and state are as they were.
[[nodiscard]] bool store_set_pin(std::string_view pin);

/// Replaces the key with a new one without a PIN. All that was sealed before becomes unreadable.
[[nodiscard]] bool store_key_reset();

/// Forgets the key, as at program start.
void store_key_close();

/// A copy of the key while it is loaded.
std::optional<MasterKey> store_master_key();

/// A value drawn from the key file as it is now, which changes whenever the file is written anew. It is no secret:
/// whoever has the file can draw it too. Nothing before the file is open.
std::optional<SecretArray<32>> store_key_file_mark();
