/*
 * Turns a script's message into a command run and a reply, and holds the state that the commands
 * share. A message enters through `rexx_dispatch` and is either answered at once or moved into one
 * of the slots of `state.pending`, where it waits for its answer. Whoever holds the message owes
 * the reply, so a command that fails after taking a slot must move it back out first. Chats are
 * named by scripts in several forms, which `rexx_resolve_chat` maps to a dialog through the
 * installed hooks.
 */
#include "integration/scripting/commands.h"

#include "integration/scripting/command_parts.h"

#include "base/format.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t longest_stem = 46;
constexpr size_t longest_variable = 95;
constexpr size_t shortcode_title_size = 192;
/// After a "-", a longer number starts with the "100" of a channel.
constexpr size_t longest_plain_group_id = 10;

} // namespace

namespace rexx_command_parts {

CommandState state;

// An index past the parsed arguments yields a shared empty value, so handlers can test `given`
// without checking the count. It is static because the caller receives a reference.
const ArgValue& arg(const Context& context, size_t index) {
    static const ArgValue none;
    return index < context.args.size() ? context.args[index] : none;
}

// Rexx upper-cases the stem of a variable written in a script, so the name set from here must be
// upper case to match. "msgs" and "msgs." both give "MSGS."; the cut to `longest_stem` comes
// first, so the result has at most 47 characters with its dot.
std::string stem_name(std::string_view given) {
    std::string stem;
    for (const char c : given.substr(0, longest_stem))
        stem += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (!stem.ends_with('.'))
        stem += '.';
    return stem;
}

// Row "3" and item "ID" under "MSGS." make "MSGS.3.ID"; an empty row leaves out its dot too, as in
// "MSGS.COUNT".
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
    // Without a clock hook `now` is 0, so any positive `mute_until` counts as muted.
    return row.mute_until != 0 && static_cast<int64_t>(row.mute_until) > static_cast<int64_t>(now);
}

// CHATS reports this form as NAME and `rexx_resolve_chat` compares titles in it, so the two must
// keep using the same conversion for a listed name to be found again.
std::string shortcode_title(const ChatListRow& row) {
    return txt_to_shortcodes(row.title, {TextFlag::multi_line, TextFlag::look_alikes}, shortcode_title_size).text;
}

// Moves the message into the first free slot. When all are taken, `msg` is left untouched, so the
// caller can still answer it.
std::optional<size_t> take_slot(SlotKind kind, std::unique_ptr<RexxMsg>& msg) {
    for (size_t i = 0; i < state.pending.size(); ++i) {
        if (state.pending[i].kind != SlotKind::free)
            continue;
        state.pending[i] = {};
        state.pending[i].kind = kind;
        // The number keeps growing across all slots, so a late answer to an earlier command does
        // not match the slot's next user.
        state.pending[i].sequence = ++state.sequence;
        state.pending[i].msg = std::move(msg);
        return i;
    }
    return std::nullopt;
}

void free_slot(PendingSlot& slot) {
    slot = {};
}

// Fills the slot completely before calling the hook, which passes `slot.sequence` on as the
// request's tag. If the hook refuses, the message returns to the context so that `rexx_dispatch`
// can reply with the error.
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
    // `context.error` is only a view, so the text has to outlive this call; a local string would
    // leave it dangling.
    static std::string error;
    const DialogIndex dialog = rexx_resolve_chat(arg(context, index).text, error);
    if (dialog == no_dialog) {
        context.error = error;
        return std::nullopt;
    }
    return dialog;
}

} // namespace rexx_command_parts

using namespace rexx_command_parts;

void rexx_set_hooks(RexxHostHooks hooks) {
    state.hooks = std::move(hooks);
}

const RexxHostHooks& rexx_hooks() {
    return state.hooks;
}

int rexx_strcasecmp(std::string_view a, std::string_view b) {
    const auto fold = [](unsigned char c) -> int {
        // Covers the accented letters as well, for example 0xE9 to 0xC9. 0xF7 is the division
        // sign, and 0xFF has no capital in ISO-8859-1, so both stay as they are.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return c - 32;
        return c;
    };
    for (size_t i = 0;; ++i) {
        // A string that has ended supplies 0, so the shorter one sorts first: "abc" against "ab"
        // gives 67, the folded "C" minus 0.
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
    // The message now sits in a pending slot and `msg` is empty, so nothing may be replied here.
    if (rc == rexx_answer_later)
        return;
    if (rc == 0)
        rexx_reply(std::move(msg), 0, result);
    else
        rexx_reply(std::move(msg), rc, error.empty() ? "failed" : error);
}

void rexx_dispatch_while_busy(std::unique_ptr<RexxMsg> msg) {
    // The old value is put back afterwards, not plain false, so that a nested call does not end
    // the busy state of the outer one.
    const bool was_busy = std::exchange(state.busy, true);
    rexx_dispatch(std::move(msg));
    state.busy = was_busy;
}

DialogIndex rexx_resolve_chat(std::string_view chat, std::string& error) {
    // Set in advance for every failing path and left in place on success, so callers must go by
    // the returned dialog and not by this text.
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
        // "-1001234567890" has 13 digits after the sign and becomes channel 1234567890, while
        // "-1001234567" has only 10 and stays a basic group.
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
        // A numeric argument never falls through to the titles: a chat titled "2024" cannot be
        // reached by that title.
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
        // A row that repeats the dialog just found is not a second match. The walk goes on after a
        // match, since only the full list shows whether the title is unique.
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
