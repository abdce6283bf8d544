#pragma once

// Edits that the service has not answered yet. Each is kept sealed in a file from the moment it is asked for until
// its answer is there, so that one cut off by a kill is sent once more at the next start, where the user hears of it
// when it fails or gets no answer.

#include "base/bytes.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WorkerRegistry;

inline constexpr std::string_view edits_file = "edits.bin";

/// Keeps the edit of a message, with its markup, until `wk_edit_answered`; a newer edit of it takes its place. The GUI
/// is shown its new text as waiting (`EditShown`), and hears when it no longer waits.
void wk_edit_keep(DialogIndex dialog, int32_t message_id, std::string_view markup);

/// The service has answered the edit, or the user has been told that it is not known whether it was made.
void wk_edit_answered(DialogIndex dialog, int32_t message_id, std::string_view markup);

/// What a file's image holds: the id of each edited message with its new text. Nothing for a damaged or foreign one.
std::optional<std::vector<std::pair<int32_t, std::string>>> wk_edits_decode(ByteView image);

/// How many edits wait for their answer: what a log-out would drop.
size_t wk_edits_waiting_count();

void register_edits(WorkerRegistry& registry);
