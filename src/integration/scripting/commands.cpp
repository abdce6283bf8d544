#include "integration/scripting/commands.h"

#include "base/format.h"
#include "core/text_encoding.h"
#include "platform/system/files.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t longest_command_word = 23;
constexpr size_t longest_arguments = 4350;
constexpr size_t longest_stem = 46;
constexpr size_t longest_variable = 95;
constexpr size_t longest_help_line = 127;
constexpr size_t shortcode_title_size = 192;
constexpr size_t longest_help_result = 1023;
/// After a "-", a longer number starts with the "100" of a channel.
constexpr size_t longest_plain_group_id = 10;
constexpr int32_t default_message_count = 20;
constexpr int32_t failure_rc = 10;
constexpr int32_t no_memory_rc = 20;
constexpr std::string_view program_name = "Corvalen";

using Arguments = std::vector<ArgValue>;

struct Context {
    std::unique_ptr<RexxMsg>& msg;
    const Arguments& args;
    std::string& result;
    std::string_view& error;
};

using Handler = int32_t (*)(Context& context);

struct CommandRow {
    std::string_view name;
    std::string_view templ;
    Handler handler;
    bool hidden = false;
};

enum class SlotKind : uint8_t { free = 0, worker = 1, upload = 2 };

struct PendingSlot {
    SlotKind kind = SlotKind::free;
    ScriptOp request = ScriptOp::send;
    uint32_t sequence = 0;
    DialogIndex dialog = no_dialog;
    std::unique_ptr<RexxMsg> msg;
    std::string stem;
};

struct {
    RexxHostHooks hooks;
    std::array<PendingSlot, rexx_pending_slots> pending;
    uint32_t sequence = 0;
} state;

const ArgValue& arg(const Context& context, size_t index) {
    static const ArgValue none;
    return index < context.args.size() ? context.args[index] : none;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string stem_name(std::string_view given) {
    std::string stem;
    for (const char c : given.substr(0, longest_stem))
        stem += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (!stem.ends_with('.'))
        stem += '.';
    return stem;
}

void set_item(RexxMsg& msg, std::string_view stem, std::string_view row, std::string_view item, std::string value) {
    std::string name = std::string(stem) + std::string(row) + (row.empty() ? "" : ".") + std::string(item);
    if (name.size() > longest_variable)
        name.resize(longest_variable);
    rexx_set_var(msg, std::move(name), std::move(value));
}

bool is_locked() {
    return state.hooks.locked && state.hooks.locked();
}

bool is_muted(const ChatListRow& row) {
    const UnixTime now = state.hooks.server_time ? state.hooks.server_time() : 0;
    return row.mute_until != 0 && static_cast<int64_t>(row.mute_until) > static_cast<int64_t>(now);
}

std::string shortcode_title(const ChatListRow& row) {
    return txt_to_shortcodes(row.title, TextFlag::multi_line, shortcode_title_size).text;
}

/// Calls `visit` for each row of the chat list that scripts see, until it returns false.
template <typename Visit>
void each_row(Visit visit) {
    if (!state.hooks.chat_by_index)
        return;
    for (int32_t position = 0;; ++position) {
        const ChatListRow* row = state.hooks.chat_by_index(position);
        if (!row)
            return;
        if (row->has(RowFlag2::saved_subchat))
            continue;
        if (!visit(*row))
            return;
    }
}

std::optional<size_t> take_slot(SlotKind kind, std::unique_ptr<RexxMsg>& msg) {
    for (size_t i = 0; i < state.pending.size(); ++i) {
        if (state.pending[i].kind != SlotKind::free)
            continue;
        state.pending[i] = {};
        state.pending[i].kind = kind;
        state.pending[i].sequence = ++state.sequence;
        state.pending[i].msg = std::move(msg);
        return i;
    }
    return std::nullopt;
}

void free_slot(PendingSlot& slot) {
    slot = {};
}

int32_t post_request(Context& context, ScriptOp request, const ScriptRequest& block, std::string_view stem) {
    if (!state.hooks.post_request) {
        context.error = "not connected";
        return failure_rc;
    }
    const auto index = take_slot(SlotKind::worker, context.msg);
    if (!index) {
        context.error = "too many pending commands";
        return failure_rc;
    }
    PendingSlot& slot = state.pending[*index];
    slot.request = request;
    slot.dialog = block.dialog;
    if (!stem.empty())
        slot.stem = stem_name(stem);
    if (!state.hooks.post_request(request, slot.sequence, block)) {
        context.msg = std::move(slot.msg);
        free_slot(slot);
        context.error = "not connected";
        return failure_rc;
    }
    return rexx_answer_later;
}

/// Resolves the CHAT argument, or fails the command with its error.
std::optional<DialogIndex> chat_argument(Context& context, size_t index) {
    static std::string error;
    const DialogIndex dialog = rexx_resolve_chat(arg(context, index).text, error);
    if (dialog == no_dialog) {
        context.error = error;
        return std::nullopt;
    }
    return dialog;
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
    if (state.hooks.quit)
        state.hooks.quit();
    return 0;
}

int32_t cmd_show(Context&) {
    if (state.hooks.show)
        state.hooks.show(true);
    return 0;
}

int32_t cmd_hide(Context&) {
    if (state.hooks.show)
        state.hooks.show(false);
    return 0;
}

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
    if (state.hooks.open_chat)
        state.hooks.open_chat(*dialog, arg(context, 1).given ? arg(context, 1).number : 0);
    return 0;
}

std::string_view type_of(const ChatListRow& row) {
    if (row.has(RowFlag::saved_messages))
        return "SAVED";
    if (row.kind == PeerKind::user)
        return row.has(RowFlag::bot) ? "BOT" : "USER";
    if (row.kind == PeerKind::channel)
        return row.has(RowFlag::broadcast) ? "CHANNEL" : "GROUP";
    return "GROUP";
}

int32_t cmd_chats(Context& context) {
    const std::string stem = stem_name(arg(context, 0).text);
    const bool unread_only = arg(context, 1).given;
    int32_t count = 0;
    each_row([&](const ChatListRow& row) {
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
    set_item(*context.msg, stem, "", "COUNT", std::to_string(count));
    context.result = std::to_string(count);
    return 0;
}

int32_t cmd_unread(Context& context) {
    if (!arg(context, 0).given) {
        const int32_t total = state.hooks.total_unread ? state.hooks.total_unread() : 0;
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
    if (arg(context, 2).text.empty()) {
        context.error = "empty text";
        return failure_rc;
    }
    ScriptRequest block{.dialog = *dialog, .reply_id = arg(context, 1).given ? arg(context, 1).number : 0};
    block.text = arg(context, 2).text;
    return post_request(context, ScriptOp::send, block, {});
}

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
    slot.dialog = *dialog;
    if (!state.hooks.send_file || !state.hooks.send_file(*dialog, path, arg(context, 3).text, arg(context, 2).given)) {
        context.msg = std::move(slot.msg);
        free_slot(slot);
        context.error = "not connected";
        return failure_rc;
    }
    return rexx_answer_later;
}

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
};

int32_t cmd_help(Context& context) {
    const ArgValue& file = arg(context, 0);
    if (!file.given || file.text.empty()) {
        for (const CommandRow& row : commands) {
            if (row.hidden)
                continue;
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
    for (const CommandRow& row : commands) {
        if (row.hidden)
            continue;
        std::string line = std::string(row.name) + " " + std::string(row.templ);
        if (line.size() > longest_help_line)
            line.resize(longest_help_line);
        out->write(line + "\n");
    }
    return 0;
}

bool runs_while_locked(const CommandRow& row) {
    return row.handler == cmd_help || row.handler == cmd_version || row.handler == cmd_status || row.handler == cmd_quit
           || row.handler == cmd_show || row.handler == cmd_hide;
}

int32_t run_command(std::unique_ptr<RexxMsg>& msg, std::string_view& error, std::string& result) {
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
    if (is_locked() && !runs_while_locked(*row)) {
        if (row->handler == cmd_notifychat) {
            if (state.hooks.show)
                state.hooks.show(true);
            return 0;
        }
        error = "locked";
        return failure_rc;
    }
    Arguments arguments;
    if (!row->templ.empty()) {
        std::string_view rest = line.substr(end);
        while (!rest.empty() && is_blank(rest.front()))
            rest.remove_prefix(1);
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

std::string date_text(int64_t local_seconds) {
    // Days to the proleptic Gregorian calendar.
    int64_t days = local_seconds / 86400;
    int64_t seconds = local_seconds % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return format_text("%04ld-%02ld-%02ld %02ld:%02ld:%02ld", static_cast<int32_t>(year), static_cast<int32_t>(month),
                       static_cast<int32_t>(day), static_cast<int32_t>(seconds / 3600),
                       static_cast<int32_t>(seconds / 60 % 60), static_cast<int32_t>(seconds % 60));
}

void set_history(RexxMsg& msg, std::string_view stem, const ScriptHistory& history) {
    int32_t n = 0;
    for (const ScriptMessage& message : history.messages) {
        const std::string row = std::to_string(++n);
        const int64_t local = state.hooks.local_time ? state.hooks.local_time(message.date) : message.date;
        set_item(msg, stem, row, "ID", std::to_string(message.id));
        set_item(msg, stem, row, "DATE", date_text(local));
        set_item(msg, stem, row, "TIME", std::to_string(static_cast<int64_t>(message.date)));
        set_item(msg, stem, row, "OUT", message.outgoing ? "1" : "0");
        set_item(msg, stem, row, "FROM", message.sender.str());
        set_item(msg, stem, row, "FROMID", std::to_string(message.sender_id));
        set_item(msg, stem, row, "TEXT", message.text.str());
    }
    set_item(msg, stem, "", "COUNT", std::to_string(n));
}

void set_users(RexxMsg& msg, std::string_view stem, const UserList& users) {
    int32_t n = 0;
    for (const UserListRow& user : users.rows) {
        const std::string row = std::to_string(++n);
        set_item(msg, stem, row, "ID", std::to_string(user.id));
        set_item(msg, stem, row, "NAME", user.name.str());
        set_item(msg, stem, row, "USERNAME", user.username.str());
        set_item(msg, stem, row, "PHONE", user.phone.str());
        set_item(msg, stem, row, "ONLINE", user.online ? "1" : "0");
    }
    set_item(msg, stem, "", "COUNT", std::to_string(n));
}

} // namespace

void rexx_set_hooks(RexxHostHooks hooks) {
    state.hooks = std::move(hooks);
}

const RexxHostHooks& rexx_hooks() {
    return state.hooks;
}

int rexx_strcasecmp(std::string_view a, std::string_view b) {
    const auto fold = [](unsigned char c) -> int {
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return c - 32;
        return c;
    };
    for (size_t i = 0;; ++i) {
        const int x = i < a.size() ? fold(static_cast<unsigned char>(a[i])) : 0;
        const int y = i < b.size() ? fold(static_cast<unsigned char>(b[i])) : 0;
        if (x != y || (i >= a.size() && i >= b.size()))
            return x - y;
    }
}

void rexx_dispatch(std::unique_ptr<RexxMsg> msg) {
    if (!msg)
        return;
    std::string result;
    std::string_view error;
    const int32_t rc = run_command(msg, error, result);
    if (rc == rexx_answer_later)
        return;
    if (rc == 0)
        rexx_reply(std::move(msg), 0, result);
    else
        rexx_reply(std::move(msg), rc, error.empty() ? "failed" : error);
}

DialogIndex rexx_resolve_chat(std::string_view chat, std::string& error) {
    error = "chat not found";
    if (chat.empty() || !state.hooks.chat_by_index)
        return no_dialog;

    // "-" before a number is a basic group, "-100" a channel, as scripts elsewhere write them; the kind must then
    // agree, so that a user whose id is a group's number is never taken for it.
    std::string_view digits = chat;
    std::optional<PeerKind> kind;
    if (digits.starts_with('-')) {
        digits.remove_prefix(1);
        kind = PeerKind::chat;
        if (digits.starts_with("100") && digits.size() > longest_plain_group_id) {
            digits.remove_prefix(3);
            kind = PeerKind::channel;
        }
    }
    const bool numeric = !digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });

    DialogIndex found = no_dialog;
    if (numeric) {
        each_row([&](const ChatListRow& row) {
            if (row.id_text.view() != digits || (kind && row.kind != *kind))
                return true;
            found = row.id;
            return false;
        });
        return found;
    }
    if (chat.starts_with('@')) {
        const std::string_view name = chat.substr(1);
        each_row([&](const ChatListRow& row) {
            const bool me = rexx_strcasecmp(name, "me") == 0 && row.has(RowFlag::saved_messages);
            if (!me && (row.username.empty() || rexx_strcasecmp(row.username, name) != 0))
                return true;
            found = row.id;
            return false;
        });
        return found;
    }
    int matches = 0;
    each_row([&](const ChatListRow& row) {
        if (rexx_strcasecmp(shortcode_title(row), chat) != 0)
            return true;
        if (matches == 0 || row.id != found)
            ++matches;
        found = row.id;
        return true;
    });
    if (matches > 1) {
        error = "chat name is ambiguous";
        return no_dialog;
    }
    return matches == 1 ? found : no_dialog;
}

bool rexx_worker_answer(uint32_t tag, int32_t rc, std::string_view text, const ScriptHistory* history,
                        const UserList* users) {
    const auto slot = std::ranges::find_if(
        state.pending, [&](const PendingSlot& s) { return s.kind == SlotKind::worker && s.sequence == tag; });
    if (slot == state.pending.end())
        return false;
    std::unique_ptr<RexxMsg> msg = std::move(slot->msg);
    if (rc != 0) {
        rexx_reply(std::move(msg), failure_rc, text);
    } else {
        if (!slot->stem.empty() && slot->request == ScriptOp::history && history)
            set_history(*msg, slot->stem, *history);
        if (!slot->stem.empty() && slot->request == ScriptOp::contacts && users)
            set_users(*msg, slot->stem, *users);
        rexx_reply(std::move(msg), 0, text);
    }
    free_slot(*slot);
    return true;
}

void rexx_upload_done(DialogIndex dialog, bool success) {
    PendingSlot* oldest = nullptr;
    for (PendingSlot& slot : state.pending) {
        if (slot.kind == SlotKind::upload && slot.dialog == dialog && (!oldest || slot.sequence < oldest->sequence))
            oldest = &slot;
    }
    if (!oldest)
        return;
    rexx_reply(std::move(oldest->msg), success ? 0 : failure_rc, success ? "" : "upload failed");
    free_slot(*oldest);
}

void rexx_cancel_pending() {
    for (PendingSlot& slot : state.pending) {
        if (slot.kind == SlotKind::free)
            continue;
        rexx_reply(std::move(slot.msg), no_memory_rc, "quitting");
        free_slot(slot);
    }
}

size_t rexx_pending_count() {
    return static_cast<size_t>(
        std::ranges::count_if(state.pending, [](const PendingSlot& s) { return s.kind != SlotKind::free; }));
}
