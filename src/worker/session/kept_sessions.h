#pragma once

// The session files, when the disk cannot take them: the session goes on from memory, the user is told once, and the
// file is written again at each keep-alive tick until it is on disk.

#include "mtproto/session_file.h"

#include <optional>

#include <string_view>

class WorkerRegistry;

/// Saves the session of the data centre as `name`. Should that fail, the file that was there stays as it was.
void wk_session_keep(std::string_view name, int32_t dc, const Authorisation& authorisation);

/// The session of `name` that waits to be written, if the disk has not taken it yet.
std::optional<SessionRecord> wk_session_unsaved(std::string_view name);

/// The file is gone for good, as at a logout: nothing of it is written later.
void wk_session_forget(std::string_view name);

void register_kept_sessions(WorkerRegistry& registry);
