// The exceptions of a privacy rule are chosen in the chat picker.

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/session/chats/chats.h"
#include "texts/settings.h"

#include <algorithm>

namespace {

// Lets the user edit one list of a rule's exceptions in the chat picker and brings the answer
// back. gui_open_privacy_exceptions turns the editor's exceptions into the picker's form, gathers
// the rows to choose from and starts the picker. The answer comes through
// privacy_exceptions_chosen, converted back and passed on to gui_privacy_exceptions_taken, which
// puts it into the working copy.
void take(const PrivacyExceptions& chosen) {
    std::vector<RuleException> exceptions;
    for (const PrivacyException& entry : chosen.entries) {
        exceptions.push_back({.kind = entry.kind,
                              .never = entry.disallow,
                              .peer = entry.peer,
                              .id = entry.id,
                              .access_hash = entry.access[0],
                              .members = entry.members,
                              .name = std::string(entry.name.view())});
    }
    gui_privacy_exceptions_taken(chosen.flags, std::move(exceptions));
}

} // namespace

namespace {

/// A row that stands for a kind of user rather than a chat.
ChatListRow kind_row(RowFlag2 kind, TextId title, TextId line) {
    ChatListRow row;
    // Not the number of a chat. Exceptions that have no chat get -1 further down, and the flag in
    // flags2 tells which kind of user this row stands for.
    row.id = -2;
    row.kind = PeerKind::user;
    row.flags2.set(kind);
    row.title = cat_text(title);
    row.preview = cat_text(line);
    return row;
}

} // namespace

void gui_open_privacy_exceptions(PrivacyKey key, bool never, uint8_t flags,
                                 const std::vector<RuleException>& exceptions) {
    PrivacyExceptions list{.flags = flags};
    // Both lists go in, not just the edited one, because the editor replaces its whole set of
    // exceptions with the answer.
    for (const RuleException& exception : exceptions) {
        PrivacyException entry{.kind = exception.kind,
                               .disallow = exception.never,
                               .peer = exception.peer,
                               .id = exception.id,
                               .members = exception.members};
        entry.access[0] = exception.access_hash;
        entry.name = exception.name;
        list.entries.push_back(entry);
    }
    std::vector<ChatListRow> rows;
    if (key == PrivacyKey::invitations && !never)
        rows.push_back(
            kind_row(RowFlag2::premium_users_row, Text::privacy_premium_users, Text::privacy_premium_users_line));
    // Offered for both lists of the gifts rule, while the Premium row belongs to the always list
    // of invitations.
    if (key == PrivacyKey::gifts)
        rows.push_back(kind_row(RowFlag2::mini_apps_row, Text::privacy_mini_apps, Text::privacy_mini_apps_line));
    // The chats of the main list, then the archived ones; not the account itself, nor what only stands for a chat.
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->has(RowFlag::archived) != archived
                || row->flags.has_any({RowFlag::saved_messages, RowFlag::direct_messages, RowFlag::thread_view}))
                continue;
            if (row->kind == PeerKind::channel && row->has(RowFlag::broadcast))
                continue;
            const std::string_view id = row->id_text.view();
            if (id == "1271266957" || id == "489000")
                continue;
            rows.push_back(*row);
        }
    }
    // Exceptions that are not among the chats are shown too, so that they can be taken out.
    for (const RuleException& exception : exceptions) {
        if (exception.never != never)
            continue;
        // The kind is compared along with the number, so a user and a group with equal numbers
        // stay apart. A broadcast channel among the exceptions was skipped above and gets its row
        // here. Rows added in this loop are searched too, so an exception given twice is listed
        // once.
        const bool listed = std::ranges::any_of(rows, [&](const ChatListRow& row) {
            return row.kind == exception.kind && parse_integer<int64_t>(row.id_text.view()) == exception.id;
        });
        if (listed)
            continue;
        ChatListRow row;
        row.id = -1;
        row.kind = exception.kind;
        row.peer_key = exception.peer;
        row.title = exception.name;
        row.id_text = std::to_string(exception.id);
        rows.push_back(row);
    }
    using enum PrivacyKey;
    // The same keys as in is_share_rule of the page, so that the picker's title and the row that
    // was clicked agree in their wording.
    const bool share = key == phone_number || key == last_seen || key == profile_photo || key == bio;
    const TextId title = share ? (never ? Text::privacy_never_share_title : Text::privacy_always_share_title)
                               : (never ? Text::privacy_never_allow_title : Text::privacy_always_allow_title);
    gui_picker_edit_exceptions(never ? PickerMode::disallow_exceptions : PickerMode::allow_exceptions, list,
                               std::move(rows), std::string(cat_text(title)),
                               {std::string(cat_text(Text::button_save)), std::string(cat_text(Text::button_cancel))});
}

void register_privacy_picker(Registry& app) {
    app.on(privacy_exceptions_chosen, take);
}
