// The commands that scripts send, with their templates, and the reading of a command line.

#include "integration/scripting/command_parts.h"

#include "base/format.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"

namespace {

using namespace rexx_command_parts;

constexpr size_t longest_command_word = 23;
constexpr size_t longest_arguments = 4350;
constexpr size_t longest_help_line = 127;
constexpr size_t longest_help_result = 1023;
constexpr int32_t default_message_count = 20;
constexpr std::string_view program_name = "Corvalen";

using Handler = int32_t (*)(Context& context);

// A script's arguments reach `handler` by position: entry 0 of `Context::args` belongs to the
// first item of `templ`, entry 1 to the second, and so on. Reordering a template therefore means
// changing the indexes in its handler too. A `hidden` row runs like the others, and HELP just
// leaves it out.
struct CommandRow {
    std::string_view name;
    std::string_view templ;
    Handler handler;
    bool hidden = false;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The commands

int32_t cmd_help(Context& context);

int32_t cmd_version(Context& context) {
    context.result = state.hooks.version_text ? state.hooks.version_text() : std::string(program_name);
    return 0;
}

int32_t cmd_status(Context& context) {
    context.result = state.hooks.status_text ? state.hooks.status_text() : std::string("OFFLINE");
    return 0;
}

int32_t cmd_quit(Context&) {
    // Ending on a script's word is told, so that an end that nobody asked for in the window can be traced.
    debug_print("Corvalen: a script asked to quit.\n");
    if (state.hooks.quit)
        state.hooks.quit();
    return 0;
}

int32_t cmd_show(Context&) {
    if (state.hooks.show)
        state.hooks.show(true);
    return 0;
}

/// Uncovers the program and brings its window to the front, as for a second start of the program.
int32_t cmd_tofront(Context&) {
    if (state.hooks.to_front)
        state.hooks.to_front();
    else if (state.hooks.show)
        state.hooks.show(true);
    return 0;
}

int32_t cmd_hide(Context&) {
    if (state.hooks.show)
        state.hooks.show(false);
    return 0;
}

// SCREEN is answered from its own hook, with "Workbench" standing in when there is no hook or no
// name. The other items go to `application_info`, which gets the table's upper-case spelling and
// not the script's. A known item without a value still succeeds with an empty result; an unknown
// item alone fails.
int32_t cmd_info(Context& context) {
    static constexpr std::string_view items[] = {"TITLE", "AUTHOR", "COPYRIGHT", "DESCRIPTION", "VERSION", "BASE"};
    const std::string& item = arg(context, 0).text;
    if (rexx_strcasecmp(item, "SCREEN") == 0) {
        const std::string screen = state.hooks.screen_name ? state.hooks.screen_name() : std::string();
        context.result = screen.empty() ? "Workbench" : screen;
        return 0;
    }
    for (const std::string_view known : items) {
        if (rexx_strcasecmp(item, known) == 0) {
            if (state.hooks.application_info)
                context.result = state.hooks.application_info(known).value_or("");
            return 0;
        }
    }
    context.error = "unknown item";
    return failure_rc;
}

int32_t cmd_openchat(Context& context) {
    const auto dialog = chat_argument(context, 0);
    if (!dialog)
        return failure_rc;
    // Without MSG the hook gets message 0.
    if (state.hooks.open_chat)
        state.hooks.open_chat(*dialog, arg(context, 1).given ? arg(context, 1).number : 0);
    return 0;
}

std::string_view type_of(const ChatListRow& row) {
    // Tested before the kind, so that the row of saved messages reads SAVED whatever its kind is.
    if (row.has(RowFlag::saved_messages))
        return "SAVED";
    if (row.kind == PeerKind::user)
        return row.has(RowFlag::bot) ? "BOT" : "USER";
    // A channel row without the broadcast flag counts as a group, the same answer that basic
    // groups get from the last line.
    if (row.kind == PeerKind::channel)
        return row.has(RowFlag::broadcast) ? "CHANNEL" : "GROUP";
    return "GROUP";
}

// Fills one set of variables per listed chat, numbered from 1: with STEM "c" the first chat's id
// lands in "C.1.ID" and the number of chats in "C.COUNT". The whole answer is ready on return, so
// the message is never parked in a slot.
int32_t cmd_chats(Context& context) {
    const std::string stem = stem_name(arg(context, 0).text);
    const bool unread_only = arg(context, 1).given;
    int32_t count = 0;
    each_row([&](const ChatListRow& row) {
        // A chat that the user marked as unread passes the filter even with a count of 0. Skipped
        // rows do not advance `count`, so the numbering has no gaps.
        if (unread_only && row.unread_count <= 0 && !row.has(RowFlag::marked_unread))
            return true;
        const std::string n = std::to_string(++count);
        RexxMsg& msg = *context.msg;
        set_item(msg, stem, n, "ID", row.id_text.str());
        set_item(msg, stem, n, "NAME", shortcode_title(row));
        set_item(msg, stem, n, "USERNAME", row.username.str());
        set_item(msg, stem, n, "TYPE", std::string(type_of(row)));
        set_item(msg, stem, n, "UNREAD", std::to_string(std::max(row.unread_count, 0)));
        set_item(msg, stem, n, "MUTED", is_muted(row) ? "1" : "0");
        set_item(msg, stem, n, "PINNED", row.has(RowFlag::pinned) ? "1" : "0");
        set_item(msg, stem, n, "ARCHIVED", row.has(RowFlag::archived) ? "1" : "0");
        return true;
    });
    // Written after the loop, when the number is final, and also for an empty list, so that a
    // script can loop to COUNT without checking first.
    set_item(*context.msg, stem, "", "COUNT", std::to_string(count));
    context.result = std::to_string(count);
    return 0;
}

int32_t cmd_unread(Context& context) {
    if (!arg(context, 0).given) {
        const int32_t total = state.hooks.total_unread ? state.hooks.total_unread() : 0;
        // Clearing the top bit keeps the printed total from ever being negative.
        context.result = std::to_string(total & 0x7FFFFFFF);
        return 0;
    }
    const auto dialog = chat_argument(context, 0);
    if (!dialog)
        return failure_rc;
    const ChatListRow* row = state.hooks.chat_by_dialog ? state.hooks.chat_by_dialog(*dialog) : nullptr;
    if (!row) {
        context.error = "chat not found";
        return failure_rc;
    }
    context.result = std::to_string(std::max(row->unread_count, 0));
    return 0;
}

int32_t cmd_markread(Context& context) {
    const auto dialog = chat_argument(context, 0);
    if (!dialog)
        return failure_rc;
    if (state.hooks.mark_read)
        state.hooks.mark_read(*dialog);
    return 0;
}

// The contacts belong to no chat, hence `no_dialog`. The stem travels with the pending slot, since
// the variables can be set only when the answer comes.
int32_t cmd_contacts(Context& context) {
    return post_request(context, ScriptOp::contacts, {.dialog = no_dialog}, arg(context, 0).text);
}

int32_t cmd_getmsg(Context& context) {
    const auto dialog = chat_argument(context, 0);
    if (!dialog)
        return failure_rc;
    const int32_t count = arg(context, 1).given ? arg(context, 1).number : default_message_count;
    return post_request(context, ScriptOp::history, {.dialog = *dialog, .count = count}, arg(context, 2).text);
}

int32_t cmd_send(Context& context) {
    const auto dialog = chat_argument(context, 0);
    if (!dialog)
        return failure_rc;
    // An empty text is refused here, before `post_request` takes a slot or bothers the worker.
    if (arg(context, 2).text.empty()) {
        context.error = "empty text";
        return failure_rc;
    }
    ScriptRequest block{.dialog = *dialog, .reply_id = arg(context, 1).given ? arg(context, 1).number : 0};
    block.text = arg(context, 2).text;
    return post_request(context, ScriptOp::send, block, {});
}

// Parks the message in an upload slot and answers once the upload has ended. Arguments follow the
// template: 0 is CHAT, 1 FILE, 2 DOCUMENT, 3 CAPTION. All checks that can fail without a slot come
// first, while the message still belongs to the caller and can be answered directly.
int32_t cmd_sendfile(Context& context) {
    const auto dialog = chat_argument(context, 0);
    if (!dialog)
        return failure_rc;
    const std::string& path = arg(context, 1).text;
    if (!file_exists(path)) {
        context.error = "file not found";
        return failure_rc;
    }
    const auto index = take_slot(SlotKind::upload, context.msg);
    if (!index) {
        context.error = "too many pending commands";
        return failure_rc;
    }
    PendingSlot& slot = state.pending[*index];
    // `rexx_upload_done` is told only a dialog and no sequence number, so the slot has to carry
    // the dialog before the upload starts.
    slot.dialog = *dialog;
    if (!state.hooks.send_file || !state.hooks.send_file(*dialog, path, arg(context, 3).text, arg(context, 2).given)) {
        // The message goes back to the context before the slot is cleared. `rexx_dispatch` replies
        // through that pointer for any code but `rexx_answer_later`, and clearing the slot first
        // would destroy the message unanswered.
        context.msg = std::move(slot.msg);
        free_slot(slot);
        context.error = "not connected";
        return failure_rc;
    }
    return rexx_answer_later;
}

// Takes the program's own dialog index, not a peer id or a name as the other commands do, so it
// bypasses `chat_argument` and checks the index itself.
int32_t cmd_notifychat(Context& context) {
    const int32_t dialog = arg(context, 0).number;
    if (dialog < 0 || !state.hooks.chat_by_dialog || !state.hooks.chat_by_dialog(dialog)) {
        context.error = "chat not found";
        return failure_rc;
    }
    if (state.hooks.open_chat)
        state.hooks.open_chat(dialog, 0);
    return 0;
}

// A new row is refused while the program is locked or busy until its handler is added to
// `runs_while_locked` or `runs_while_busy`. Two names may share a handler, as SHOW and ACTIVATE
// do, and then share those rules as well.
constexpr CommandRow commands[] = {
    {"HELP", "FILE", cmd_help},
    {"VERSION", "", cmd_version},
    {"STATUS", "", cmd_status},
    {"QUIT", "FORCE/S", cmd_quit},
    {"SHOW", "", cmd_show},
    {"HIDE", "", cmd_hide},
    {"INFO", "ITEM/A", cmd_info},
    {"ACTIVATE", "", cmd_show, true},
    {"DEACTIVATE", "", cmd_hide, true},
    {"OPENCHAT", "CHAT/A,MSG/K/N", cmd_openchat},
    {"CHATS", "STEM/K/A,UNREAD/S", cmd_chats},
    {"UNREAD", "CHAT", cmd_unread},
    {"MARKREAD", "CHAT/A", cmd_markread},
    {"CONTACTS", "STEM/K/A", cmd_contacts},
    {"GETMSG", "CHAT=FROM/A,COUNT/K/N,STEM/K/A", cmd_getmsg},
    {"SEND", "CHAT=TO/A,REPLY/K/N,TEXT=MESSAGE/A/F", cmd_send},
    {"SENDFILE", "CHAT=TO/A,FILE/A,DOCUMENT/S,CAPTION/K/F", cmd_sendfile},
    {"NOTIFYCHAT", "DLG/N/A", cmd_notifychat, true},
    {"TOFRONT", "", cmd_tofront, true},
};

// Without a file name the result becomes the visible command names, divided by blanks; with one,
// each visible command goes to that file as a line with its template.
int32_t cmd_help(Context& context) {
    const ArgValue& file = arg(context, 0);
    if (!file.given || file.text.empty()) {
        for (const CommandRow& row : commands) {
            if (row.hidden)
                continue;
            // Counts the dividing blank for every name but the first. The list ends before a name
            // that would pass the limit, so no name is ever cut in half.
            const size_t needed = row.name.size() + (context.result.empty() ? 0 : 1);
            if (context.result.size() + needed > longest_help_result)
                break;
            context.result += context.result.empty() ? "" : " ";
            context.result += row.name;
        }
        return 0;
    }
    // The file form writes where the script says, the program's own key and session files too: never while locked.
    if (is_locked()) {
        context.error = "locked";
        return failure_rc;
    }
    std::optional<File> out = Open(file.text, MODE_NEWFILE);
    if (!out) {
        context.error = "cannot open file";
        return failure_rc;
    }
    bool whole = true;
    for (const CommandRow& row : commands) {
        if (row.hidden)
            continue;
        std::string line = std::string(row.name) + " " + std::string(row.templ);
        if (line.size() > longest_help_line)
            line.resize(longest_help_line);
        // After the first failed write `whole` stays false and the `&&` skips the remaining
        // writes.
        whole = whole && out->write(line + "\n");
    }
    // A cut list would read as the whole of it.
    if (!whole) {
        // Destroying the `File` comes first, because AmigaDOS does not delete a file that is still
        // open.
        out.reset();
        DeleteFile(file.text);
        context.error = "cannot write file";
        return failure_rc;
    }
    return 0;
}

bool runs_while_locked(const CommandRow& row) {
    // Compares handlers and not names, so ACTIVATE and DEACTIVATE are covered through SHOW and
    // HIDE. NOTIFYCHAT is absent on purpose of the test in `run_command`, which gives it a reduced
    // effect while locked.
    return row.handler == cmd_help || row.handler == cmd_version || row.handler == cmd_status || row.handler == cmd_quit
           || row.handler == cmd_show || row.handler == cmd_hide || row.handler == cmd_tofront;
}

/// Those that only read what the program shows already, and the one that shows the question.
bool runs_while_busy(const CommandRow& row) {
    return row.handler == cmd_help || row.handler == cmd_version || row.handler == cmd_status || row.handler == cmd_info
           || row.handler == cmd_chats || row.handler == cmd_unread || row.handler == cmd_tofront;
}

} // namespace

// Splits off the first word, finds its row, applies the lock and busy rules, and only then parses
// the arguments and calls the handler. A refused command thus has no effect, and bad arguments to
// it are reported as "locked" or "busy", not "bad args". `msg` is passed by reference because a
// handler that answers later moves it into a slot.
int32_t rexx_command_parts::run_command(std::unique_ptr<RexxMsg>& msg, std::string_view& error, std::string& result) {
    std::string_view line = msg->line();
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    size_t end = 0;
    while (end < line.size() && !is_blank(line[end]))
        ++end;
    const std::string_view word = line.substr(0, end);
    const CommandRow* row = nullptr;
    if (!word.empty() && word.size() <= longest_command_word) {
        for (const CommandRow& candidate : commands) {
            if (rexx_strcasecmp(candidate.name, word) == 0)
                row = &candidate;
        }
    }
    if (!row) {
        error = "unknown command";
        return failure_rc;
    }
    // The lock is tested before the question, so a command that both would refuse gets "locked".
    if (is_locked() && !runs_while_locked(*row)) {
        // While locked, the window is shown but the chat stays closed, and the script still gets
        // RC 0.
        if (row->handler == cmd_notifychat) {
            if (state.hooks.show)
                state.hooks.show(true);
            return 0;
        }
        error = "locked";
        return failure_rc;
    }
    if (state.busy && !runs_while_busy(*row)) {
        error = "busy";
        return failure_rc;
    }
    Arguments arguments;
    // An empty template skips the parser, so text after such a command is ignored: "VERSION abc"
    // answers like "VERSION".
    if (!row->templ.empty()) {
        std::string_view rest = line.substr(end);
        while (!rest.empty() && is_blank(rest.front()))
            rest.remove_prefix(1);
        // Text beyond `longest_arguments` bytes is dropped without an error before parsing.
        const auto parsed = read_args(row->templ, rest.substr(0, longest_arguments));
        if (!parsed) {
            error = "bad args";
            return failure_rc;
        }
        arguments = *parsed;
    }
    Context context{msg, arguments, result, error};
    return row->handler(context);
}
