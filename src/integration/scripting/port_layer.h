#pragma once

// The program's public port for scripts: it claims a unique name, hands each command to a handler, answers it with a
// return code, a result and the error variable, starts scripts of its own, counts those that still run, and closes
// cleanly. It knows nothing of chats.

#include "integration/scripting/read_args.h"
#include "platform/system/public_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The variable that holds the text of the last failure, empty after a success.
inline constexpr std::string_view rexx_error_variable = "CORVERROR";
/// Given to commands that arrive while the port closes.
inline constexpr int32_t rexx_closing_rc = 20;

/// A command from a script, and the variables that its answer sets there.
struct RexxMsg {
    std::unique_ptr<PortCommand> command;
    std::vector<PortVariable> variables;
    std::string error; ///< The error variable's new value.

    std::string_view line() const { return command ? std::string_view(command->line) : std::string_view(); }
};

/// Opens the port as "NAME.1", or the first free number after that; true at once when a port is open. False for a
/// missing name or one longer than 16 characters.
bool rexx_port_open(std::string_view name);
/// The same; with `plain_first` the name itself is taken when it is free, else "NAME.2" and on.
bool rexx_port_open_mode(std::string_view name, bool plain_first);

/// Unpublishes the port, waits for the scripts of its own that still run, answers the other commands with RC 20, and
/// closes it.
void rexx_port_close();

SignalMask rexx_port_sigmask();
/// Empty without a port.
std::string rexx_port_get_name();

using RexxHandler = std::function<void(std::unique_ptr<RexxMsg> msg)>;
/// Takes every message from the port: the ends of its own scripts are counted off, and every command goes to the
/// handler, which answers it now or later. Without a handler nothing is taken.
void rexx_port_drain(const RexxHandler& handler);

/// Answers with RC, RESULT (on success) and the error variable: emptied on success, `text` on failure.
void rexx_reply(std::unique_ptr<RexxMsg> msg, int32_t rc, std::string_view text);
/// Sets the error variable of the calling script to the text.
void rexx_set_error(RexxMsg& msg, std::string_view text);
/// Sets a variable of the calling script, such as "CHATS.1.NAME", with the answer.
void rexx_set_var(RexxMsg& msg, std::string name, std::string value);

/// Starts a script with its arguments, each handed over as it stands; it runs on its own, with this port as its
/// command environment, and is counted until it ends. False when there is no port or it could not be started.
bool rexx_send_command(std::string_view script, const std::vector<std::string>& arguments);
/// Sends a command to another program's port and waits for its answer, at most `timeout_seconds` when that is above
/// 0. False when there is no such port, or no answer came.
bool rexx_send_sync(std::string_view port, std::string_view command, int timeout_seconds);
/// Counts off a script of our own that has ended.
void rexx_free_own_msg();
/// Hears of each script started by `rexx_send_command` that ended with an error, by its path and exit status, since
/// nobody else would: an event script runs unseen.
void rexx_on_script_failed(std::function<void(std::string_view script, int status)> report);

/// The program that runs scripts: "corvalen-rexx" beside the program, else on the search path.
std::string rexx_runner_path();

// A dispatcher by table, for hosts that need no more than a name, a template and a function.

struct RexxTableRow {
    std::string_view name;
    std::string_view templ; ///< Empty: no arguments.
    std::function<int32_t(void* user_data, const std::vector<ArgValue>& arguments)> hook;
};

/// The result text of the command that runs now; a private copy.
void rexx_set_result(std::optional<std::string_view> text);
/// Parses and runs one command from the table; the rc and the result stay with `msg`, which is not answered.
int32_t rexx_dispatch_table(RexxMsg& msg, void* user_data, std::span<const RexxTableRow> table, std::string& result);
/// Drains the port, each command through `rexx_dispatch_table`, and answers it.
void rexx_port_dispatch(void* user_data, std::span<const RexxTableRow> table);
