#pragma once

// The commands that scripts send to the program's port, and the answers that the worker sends for them.

#include "integration/scripting/host_hooks.h"
#include "integration/scripting/port_layer.h"

#include <span>

inline constexpr size_t rexx_pending_slots = 16;
/// What a handler returns when it keeps the message and answers later.
inline constexpr int32_t rexx_answer_later = -100;

/// The hooks that the commands use; set by `rexx_init`.
void rexx_set_hooks(RexxHostHooks hooks);
const RexxHostHooks& rexx_hooks();

/// Handles one command from a script.
void rexx_dispatch(std::unique_ptr<RexxMsg> msg);
/// Handles it while the program waits for the user's answer to a question: a command that only reads runs, and so does
/// TOFRONT, which brings the question forward; any other is answered "busy", as its effect or its answer would have
/// to wait for the question's end.
void rexx_dispatch_while_busy(std::unique_ptr<RexxMsg> msg);

/// The worker's answer to a request; false when the tag belongs to no waiting command (it is then dropped).
bool rexx_worker_answer(uint32_t tag, int32_t rc, std::string_view text, const ScriptHistory* history,
                        const UserList* users);

/// An upload that a script started has ended.
void rexx_upload_done(DialogIndex dialog, bool success);

/// The dialog of a CHAT argument: a peer id (a "-" or "-100" before it restricts the kind of chat), "@username",
/// "@me", or a title that only one chat has. `no_dialog` with the error text when there is none.
DialogIndex rexx_resolve_chat(std::string_view chat, std::string& error);

/// Compares in ISO-8859-1 without regard to case.
int rexx_strcasecmp(std::string_view a, std::string_view b);

/// Answers every waiting command with RC 20 "quitting".
void rexx_cancel_pending();
size_t rexx_pending_count();
