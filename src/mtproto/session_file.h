#pragma once

// What we need to resume without a new key exchange, kept sealed with the master key.

#include "mtproto/session.h"

inline constexpr std::string_view main_session_file = "session.bin";

/// The file of a media data centre.
std::string media_session_file(int32_t dc);

struct SessionRecord : Authorisation {
    int32_t dc = 0;
};

/// Needs the master key. Wherever it fails or is interrupted, the old session or the new one stays loadable.
[[nodiscard]] bool session_save(std::string_view name, int32_t dc, const Authorisation& authorisation);

/// Falls back on the copies that an interrupted save left, and seals a file of the old, plain form.
std::optional<SessionRecord> store_session_load(std::string_view name);

/// Whether any copy of it is on disk, readable or not.
bool store_session_exists(std::string_view name);

void store_session_delete(std::string_view name);
