/*
 * Runs one public port through which scripts send commands, and starts scripts that send theirs to
 * it. Messages come in through `rexx_port_drain`: the end of a started script lowers a count,
 * while a command goes to the handler and is answered with `rexx_reply`. `rexx_port_dispatch`
 * joins these steps for hosts with a command table. The functions share one state without a lock,
 * so their calls belong on one thread.
 */
#include "integration/scripting/port_layer.h"

#include "base/ascii.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/programs.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Longer input is cut to these lengths, not refused.
constexpr size_t longest_table_word = 31;
constexpr size_t longest_table_arguments = 1022;

// `rexx_send_command` raises `outstanding` and fills `started`; `own_script_ended` undoes both.
// `result` carries text from a table hook back to `rexx_dispatch_table`.
struct {
    std::unique_ptr<PublicPort> port;
    uint32_t outstanding = 0;
    std::optional<std::string> result;
    std::map<int64_t, std::string> started; ///< The scripts of our own that run, by the id of their start.
    std::function<void(std::string_view script, int status)> report_failure;
} state;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed_start(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    return text;
}

// Counts the script off first, even when its id is unknown, since `rexx_port_close` waits until
// the count is 0.
void own_script_ended(const ProgramEnded& ended, bool report = true) {
    rexx_free_own_msg();
    const auto found = state.started.find(ended.id);
    if (found == state.started.end())
        return;
    // Moved out because the erase destroys the entry. The callback gets a view of this local, good
    // only during the call.
    const std::string script = std::move(found->second);
    state.started.erase(found);
    if (report && ended.status != 0 && state.report_failure)
        state.report_failure(script, ended.status);
}

} // namespace

namespace {

/// Claims the name and publishes the port; what both ways of opening come down to.
bool rexx_open_port(std::string_view name, bool plain_first) {
    // An open port keeps its present name, whatever name is asked for now.
    if (state.port)
        return true;
    if (name.empty() || name.size() > PublicPort::longest_base)
        return false;
    state.port = PublicPort::open(name, plain_first ? PortNaming::plain_first : PortNaming::numbered);
    return state.port != nullptr;
}

} // namespace

bool rexx_port_open(std::string_view name) {
    return rexx_open_port(name, false);
}

bool rexx_port_open_mode(std::string_view name, bool plain_first) {
    return rexx_open_port(name, plain_first);
}

void rexx_port_close() {
    if (state.port) {
        state.port->unpublish();
        const PortRef& port = state.port->port();
        const auto take_all = [&] {
            while (std::unique_ptr<Message> message = GetMsg(port)) {
                if (const auto* ended = dynamic_cast<ProgramEnded*>(message.get()))
                    own_script_ended(*ended, false); // the program is closing
                else if (auto* command = dynamic_cast<PortCommand*>(message.get()))
                    port_reply(*command, {.rc = rexx_closing_rc});
            }
        };
        // A started script may itself be waiting for the answer to a command, so commands are
        // answered in the same loop that awaits the ends; otherwise neither side could go on. With
        // two scripts running, the loop is left once both ends have taken the count from 2 to 0.
        while (state.outstanding > 0) {
            WaitPort(port);
            take_all();
        }
        // With no script running the loop above does nothing, and commands already queued still
        // need their answer before the port goes.
        take_all();
        state.port.reset();
    }
    state.result.reset();
}

SignalMask rexx_port_sigmask() {
    return state.port ? port_signal(state.port->port()) : 0;
}

std::string rexx_port_get_name() {
    return state.port ? state.port->name() : std::string();
}

void rexx_port_drain(const RexxHandler& handler) {
    if (!state.port || !handler)
        return;
    while (std::unique_ptr<Message> message = GetMsg(state.port->port())) {
        if (const auto* ended = dynamic_cast<ProgramEnded*>(message.get())) {
            own_script_ended(*ended);
            continue;
        }
        // Tested before `release`, so that a message of another kind is still freed by its
        // pointer.
        if (!dynamic_cast<PortCommand*>(message.get()))
            continue;
        auto msg = std::make_unique<RexxMsg>();
        msg->command.reset(static_cast<PortCommand*>(message.release()));
        handler(std::move(msg));
    }
}

void rexx_set_error(RexxMsg& msg, std::string_view text) {
    msg.error = text;
}

void rexx_set_var(RexxMsg& msg, std::string name, std::string value) {
    msg.variables.push_back({std::move(name), std::move(value)});
}

void rexx_reply(std::unique_ptr<RexxMsg> msg, int32_t rc, std::string_view text) {
    if (!msg || !msg->command)
        return;
    // A success always empties the error variable and a failure always sets it, before the script sees RC.
    rexx_set_error(*msg, rc == 0 ? std::string_view() : text);
    // Variables set with `rexx_set_var` go along on failure too. With rc -4 and "bad args" the
    // script gets that text in CORVERROR and no RESULT; with rc 0 and "3" it gets an empty
    // CORVERROR and "3" in RESULT.
    PortReply reply{.rc = rc, .variables = std::move(msg->variables)};
    reply.variables.push_back({std::string(rexx_error_variable), msg->error});
    if (rc == 0)
        reply.variables.push_back({"RESULT", std::string(text)});
    port_reply(*msg->command, reply);
}

std::string rexx_runner_path() {
    namespace fs = std::filesystem;
    const fs::path program = fs::path(GetProgramName()).parent_path();
    // The `error_code` form keeps a folder that cannot be read from throwing; the next place is
    // tried instead.
    for (const fs::path& folder : {program, program.parent_path()}) {
        std::error_code error;
        if (fs::is_regular_file(folder / "corvalen-rexx", error))
            return (folder / "corvalen-rexx").string();
    }
    return "corvalen-rexx";
}

bool rexx_send_command(std::string_view script, const std::vector<std::string>& arguments) {
    if (!state.port || script.empty())
        return false;
    // The runner accepts PORT= only as its first argument, then takes the script, then the
    // script's own arguments. The port's claimed name is passed, which may carry a number that the
    // asked name did not.
    Arguments words{rexx_runner_path(), "PORT=" + state.port->name(), host_path(script)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::optional<int64_t> started = state.port->start_reported(words);
    if (!started)
        return false;
    ++state.outstanding;
    state.started[*started] = std::string(script);
    return true;
}

bool rexx_send_sync(std::string_view port, std::string_view command, int timeout_seconds) {
    if (port.empty() || command.empty())
        return false;
    const std::unique_ptr<PortClient> client = PortClient::connect(port);
    if (!client)
        return false;
    // Zero or a negative number means no limit on the wait.
    const std::optional<Duration> timeout =
        timeout_seconds > 0 ? std::optional<Duration>(std::chrono::seconds(timeout_seconds)) : std::nullopt;
    // Any answer counts as success here, even one with a failing return code.
    return client->call(command, timeout).has_value();
}

void rexx_on_script_failed(std::function<void(std::string_view script, int status)> report) {
    state.report_failure = std::move(report);
}

void rexx_free_own_msg() {
    // The count is unsigned: going below 0 would wrap to a huge number, and `rexx_port_close`
    // would wait for ends that never come.
    if (state.outstanding > 0)
        --state.outstanding;
}

void rexx_set_result(std::optional<std::string_view> text) {
    state.result = text ? std::optional(std::string(*text)) : std::nullopt;
}

int32_t rexx_dispatch_table(RexxMsg& msg, void* user_data, std::span<const RexxTableRow> table, std::string& result) {
    result.clear();
    const std::string_view line = trimmed_start(msg.line());
    if (line.empty())
        return -3;
    size_t end = 0;
    while (end < line.size() && !is_blank(line[end]))
        ++end;
    // Only the comparison uses the cut word; the arguments below still start after the whole word,
    // at `end`.
    const std::string_view word = line.substr(0, std::min(end, longest_table_word));
    const auto row =
        std::ranges::find_if(table, [&](const RexxTableRow& r) { return equals_ignoring_case(r.name, word); });
    if (row == table.end()) {
        rexx_set_error(msg, "unknown command");
        return -3;
    }
    std::vector<ArgValue> arguments;
    // Without a template, text after the command word is ignored and the hook gets an empty list.
    if (!row->templ.empty()) {
        const std::string_view rest = trimmed_start(line.substr(end));
        // A cut that falls inside a quoted value leaves the quote unclosed, so the command fails
        // with -4.
        const auto parsed = read_args(row->templ, rest.substr(0, longest_table_arguments));
        if (!parsed) {
            rexx_set_error(msg, "bad args");
            return -4;
        }
        arguments = *parsed;
    }
    // Emptied before the hook runs, so that a hook that sets no result does not hand out the
    // previous command's.
    state.result.reset();
    const int32_t rc = row->hook ? row->hook(user_data, arguments) : 0;
    if (state.result)
        result = *state.result;
    return rc;
}

void rexx_port_dispatch(void* user_data, std::span<const RexxTableRow> table) {
    rexx_port_drain([&](std::unique_ptr<RexxMsg> msg) {
        std::string result;
        const int32_t rc = rexx_dispatch_table(*msg, user_data, table, result);
        // Copied first, because the message is moved into the call below and is gone by its end.
        const std::string error = msg->error;
        // A failing hook that left no error text has its result sent as the error instead.
        rexx_reply(std::move(msg), rc, rc == 0 ? result : (error.empty() ? result : error));
    });
}
