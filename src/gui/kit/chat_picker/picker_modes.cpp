// What "Add" does in each mode of "Forward to...", and the limits that the choice is held to.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/worker_link.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/screen.h"
#include "texts/chat_picker.h"
#include "texts/program.h"
#include "worker/protocol/published.h"

#include <algorithm>

namespace {

// Carries out the main and cancel buttons of the picker window according to picker.mode, and keeps
// the window's title, buttons and pickable rows in step with the choice. Everything works on the
// shared `picker` state: the target, account timer and exceptions are stored there beforehand, and
// the chosen rows are read from the window's list when a button is pressed. The apply functions
// copy what they need out of the list and the state, close the window, and then hand the result
// on. Creating a group is the exception: the window stays open, held by picker.creating, until
// gui_picker_group_created() ends the wait.
enum class PickerButton : int32_t { none = -1, add = 0, cancel = 1 };

auto& window() {
    return picker.forward_window;
}

PickerButton pressed_button() {
    return static_cast<PickerButton>(window().buttons->get(MUIA_PanelButton_Value));
}

void close_picker() {
    // Depends on the numeric order of PickerMode: new_group and every mode after it drop their
    // kept contacts here, so a mode added to the enum must go on the right side of it. The list is
    // handed over before the window closes.
    if (picker.mode >= PickerMode::new_group)
        gui_picker_rows_free(window().list);
    close_forward_window();
    picker.folder = FolderChoice::none;
    gui_picker_finish();
}

} // namespace

void gui_picker_close() {
    if (window().window)
        close_picker();
}

namespace {

// Once the limit is reached, every row that is not chosen is barred. Chosen rows stay pickable so
// that the user can take one out again, which lifts the bar from the rest on the next call.
void mark_pickable(bool limit_reached) {
    ChatList& list = *window().list;
    for (int32_t index = 0; ChatListRow* row = list.call(MUIM_ChatList_GetByIndex, index); ++index) {
        const bool not_pickable = limit_reached && !row->has(RowFlag::chosen);
        // Rows whose state stays the same are skipped, so only changed ones are updated in the
        // list.
        if (row->has(RowFlag2::not_pickable) == not_pickable)
            continue;
        row->flags2.set(RowFlag2::not_pickable, not_pickable);
        list.call(MUIM_ChatList_UpdateChat, row->id);
    }
}

bool is_member_mode() {
    return picker.mode == PickerMode::new_group || picker.mode == PickerMode::channel_subscribers
           || picker.mode == PickerMode::add_members;
}

/// The service's limits, as its configuration last gave them.
int32_t member_limit() {
    if (picker.mode == PickerMode::add_members && !picker.target.is_channel)
        return worker_megagroup_size_max();
    return worker_chat_size_max();
}

// Adding to an existing chat counts the members it already has: with a limit of 200, 198 members
// and 2 chosen reach it. The other member modes hold one place back, so there 199 chosen reach a
// limit of 200.
bool limit_reached(int32_t chosen) {
    if (picker.mode == PickerMode::add_members)
        return picker.target.members + chosen >= member_limit();
    return chosen + 1 >= member_limit();
}

std::vector<PeerKey> chosen_peers() {
    std::vector<PeerKey> peers;
    for (const ChatListRow* row : chosen_rows(*window().list))
        peers.push_back(row->peer_key);
    return peers;
}

// Not a plain getter: for channel subscribers it also records each row with its position through
// gui_share_keep_chat(), so call it once per request.
std::vector<DialogIndex> chosen_ids() {
    std::vector<DialogIndex> ids;
    for (const ChatListRow* row : chosen_rows(*window().list)) {
        if (picker.mode == PickerMode::channel_subscribers)
            gui_share_keep_chat(*row, static_cast<int32_t>(ids.size()));
        ids.push_back(row->id);
    }
    return ids;
}

void apply_auto_delete() {
    std::vector<DialogIndex> chats;
    for (const ChatListRow* row : chosen_rows(*window().list)) {
        // Rows with a negative id are left out. If nothing else was chosen, the window stays open.
        if (row->id >= 0)
            chats.push_back(row->id);
    }
    if (chats.empty())
        return;
    close_picker();
    auto_delete_chats_chosen(std::max(picker.account_ttl, 0), chats);
}

/// "2 of 200 members": the title of a member mode.
std::string members_title(int32_t chosen) {
    return format_grouped_numbers(
        Text::picker_members_title,
        {chosen + (picker.mode == PickerMode::add_members ? picker.target.members : 0), member_limit()});
}

// The creating flag keeps a second click from sending a second request. If the send fails, the
// flag stays false and the window stays as it was, so the user can press again.
void create_group() {
    if (picker.creating || !gui_has_worker())
        return;
    // An empty title and one made only of spaces both give npos here.
    if (picker.target.title.view().find_first_not_of(' ') == std::string_view::npos) {
        DisplayBeep();
        return close_picker();
    }
    // A negative timer means "not set". A target ttl of -1 with an account ttl of 86400 gives
    // 86400, while a target ttl of 0 is kept as 0; if both are negative the result is 0.
    const int32_t ttl = picker.target.ttl >= 0 ? picker.target.ttl : std::max(picker.account_ttl, 0);
    if (send_create_group(picker.target, ttl, chosen_ids())) {
        picker.creating = true;
        // Until the answer, neither Create nor the members take a click, and the title says what the window waits for.
        gui_show_pending(window().window, members_title(static_cast<int32_t>(chosen_rows(*window().list).size())),
                         true);
        new_group_requested();
    }
}

// The window closes only when the request was sent; with nobody chosen or a failed send it stays
// open with the choice intact.
void invite_subscribers() {
    if (!gui_has_worker() || picker.target.chat == no_dialog)
        return;
    const std::vector<DialogIndex> members = chosen_ids();
    if (!members.empty() && send_invite_to_channel(picker.target.chat, members))
        close_picker();
}

void add_members() {
    if (!gui_has_worker() || picker.target.chat == no_dialog)
        return;
    const std::vector<ChatListRow*> rows = chosen_rows(*window().list);
    if (rows.empty())
        return;
    std::vector<DialogIndex> members;
    for (size_t i = 0; i < rows.size(); ++i) {
        members.push_back(rows[i]->id);
        gui_share_keep_chat(*rows[i], static_cast<int32_t>(i));
    }
    // Without the question below this stays true, so the history is not hidden.
    bool with_history = true;
    if (picker.target.is_basic_group) {
        RequesterCheck check{.label = cat_text(Text::picker_show_last_messages), .checked = true};
        // The literal is split because a hex escape takes in all hex digits that follow: "\x1bb"
        // would be read as one escape, not as ESC and the letter b. ESC b turns bold on in MUI
        // text and ESC n turns it off.
        const std::string group = format_text("\x1b"
                                              "b%s\x1b"
                                              "n",
                                              txt_to_plain(picker.target.title.view()));
        const std::string question =
            rows.size() == 1 ? cat_format(Text::picker_add_member_one,
                                          format_text("\x1b"
                                                      "b%s\x1b"
                                                      "n",
                                                      txt_to_plain(rows.front()->title.view())),
                                          group)
                             : cat_format(Text::picker_add_member_many, static_cast<int32_t>(rows.size()), group);
        // The question goes in as an argument to "%s", so a percent sign in a name is not taken
        // for a format. Any answer but the first button returns with the window and the choice
        // untouched.
        if (Requester_MessageCheck(window().window, {}, cat_text(Text::picker_add_member_title),
                                   cat_text(Text::picker_add_buttons), check, "%s", question)
            != 1)
            return;
        with_history = check.checked;
    }
    // The parameter says whether to hide the history, the opposite of the checkbox, hence the
    // negation.
    send_add_members(picker.target.chat, std::move(members), !with_history);
    close_picker();
}

void apply_folder_choice() {
    if (picker.folder == FolderChoice::none)
        return;
    // Choice and peers are copied first, because close_picker() resets picker.folder to none.
    const FolderChoice choice = picker.folder;
    const std::vector<PeerKey> peers = chosen_peers();
    close_picker();
    folder_chats_chosen(choice, peers);
}

/// The entries of the other side stay; this side is rebuilt from the choice. Past the limit nothing is changed.
void apply_exceptions() {
    const bool disallow = picker.mode == PickerMode::disallow_exceptions;
    const std::vector<ChatListRow*> rows = chosen_rows(*window().list);
    const auto is_chosen = [&](const PrivacyException& entry) {
        return std::ranges::any_of(rows, [&](const ChatListRow* row) {
            return row->kind == entry.kind && parse_integer<int64_t>(row->id_text.view()) == entry.id;
        });
    };
    // A reference into the shared state, so picker.exceptions must not be assigned until the loops
    // below are done with it.
    const PrivacyExceptions& before = picker.exceptions;
    PrivacyExceptions after{.flags = before.flags};
    for (const PrivacyException& entry : before.entries) {
        // An entry of the other side is dropped when its chat is now chosen here, so a chat never
        // ends up on both sides.
        if (entry.disallow != disallow && !is_chosen(entry))
            after.entries.push_back(entry);
    }
    const uint8_t mini_apps = disallow ? PrivacyExceptions::disallow_mini_apps : PrivacyExceptions::allow_mini_apps;
    // Walks all rows, not just the chosen ones, because an unchosen premium or mini apps row has
    // to clear its flag.
    for (int32_t index = 0; ChatListRow* row = window().list->call(MUIM_ChatList_GetByIndex, index); ++index) {
        const bool chosen = row->has(RowFlag::chosen);
        if (row->has(RowFlag2::premium_users_row)) {
            after.flags = chosen ? after.flags | PrivacyExceptions::premium_users
                                 : after.flags & ~PrivacyExceptions::premium_users;
            continue;
        }
        if (row->has(RowFlag2::mini_apps_row)) {
            after.flags = chosen ? after.flags | mini_apps : after.flags & ~mini_apps;
            continue;
        }
        const std::optional<int64_t> id = parse_integer<int64_t>(row->id_text.view());
        if (!chosen || !id)
            continue;
        // The entries carried over from the other side count too. The check comes before the entry
        // is added, and leaving here keeps picker.exceptions and the open window as they were.
        if (after.entries.size() >= PrivacyExceptions::most_entries) {
            DisplayBeep();
            window().list->set(MUIA_ChatList_Notice, cat_format(Text::picker_exceptions_full,
                                                                static_cast<int32_t>(PrivacyExceptions::most_entries)));
            return;
        }
        PrivacyException entry{.kind = row->kind,
                               .disallow = disallow,
                               .peer = row->peer_key,
                               .id = *id,
                               .members = row->is_user() ? 1 : row->member_count,
                               .name = row->title.view()};
        // Looks on both sides, so an entry that moves from one to the other keeps its access
        // values.
        const auto old = std::ranges::find_if(
            before.entries, [&](const PrivacyException& kept) { return kept.kind == entry.kind && kept.id == *id; });
        if (old != before.entries.end())
            std::ranges::copy(old->access, entry.access);
        after.entries.push_back(entry);
    }
    if (after.flags & mini_apps) // the row is on one side only
        after.flags &= ~(disallow ? PrivacyExceptions::allow_mini_apps : PrivacyExceptions::disallow_mini_apps);
    picker.exceptions = after;
    close_picker();
    privacy_exceptions_chosen(after);
}

} // namespace

// In block_user mode either button just closes, since the pick itself arrives through
// choose_in_picker(). Elsewhere anything but add counts as cancel.
void press_picker_button() {
    const PickerButton button = pressed_button();
    switch (picker.mode) {
    case PickerMode::block_user:
        return close_picker();
    case PickerMode::auto_delete:
        return button == PickerButton::add ? apply_auto_delete() : close_picker();
    case PickerMode::new_group:
        if (button == PickerButton::add)
            return create_group();
        // While a group is being created, cancel is ignored; the answer decides whether the window
        // closes.
        if (!picker.creating)
            close_picker();
        return;
    case PickerMode::channel_subscribers:
        return button == PickerButton::add ? invite_subscribers() : close_picker();
    case PickerMode::add_members:
        return button == PickerButton::add ? add_members() : close_picker();
    case PickerMode::allow_exceptions:
    case PickerMode::disallow_exceptions:
        return button == PickerButton::add ? apply_exceptions() : close_picker();
    case PickerMode::forward:
        return button == PickerButton::add ? apply_folder_choice() : close_picker();
    }
}

void choose_in_picker(int32_t chat) {
    if (picker.mode != PickerMode::block_user || chat < 0)
        return;
    close_picker();
    block_user_chosen(chat);
}

void selection_changed() {
    gui_picker_tokens_sync(window().recipients, window().list);
    const auto chosen = static_cast<int32_t>(chosen_rows(*window().list).size());
    if (is_member_mode()) {
        window().window->set(MUIA_Window_Title, members_title(chosen));
        mark_pickable(limit_reached(chosen));
    } else if (picker.mode == PickerMode::forward) {
        // Mask 1 sets bit 0, the position of PickerButton::add, so the folder choice cannot be
        // confirmed with nothing chosen.
        window().buttons->set(MUIA_PanelButton_DisabledMask, chosen == 0 ? 1u : 0u);
    }
}

void not_pickable_clicked() {
    switch (picker.mode) {
    case PickerMode::auto_delete:
        window().list->set(MUIA_ChatList_Notice, cat_text(Text::picker_ttl_not_here));
        return;
    case PickerMode::new_group:
        Requester_Message(window().window, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                          cat_text(Text::picker_members_later));
        return;
    case PickerMode::channel_subscribers:
    case PickerMode::add_members:
        // For a group that is not a channel, a click on a barred row in add_members does nothing.
        if (picker.mode == PickerMode::channel_subscribers || picker.target.is_channel)
            picker_limit_reached(picker.target.chat);
        return;
    default:
        return;
    }
}

void picker_target_removed(DialogIndex chat) {
    const bool fills_it = picker.mode == PickerMode::add_members || picker.mode == PickerMode::channel_subscribers;
    // The no_dialog test keeps an unset target from matching a removal that names no chat.
    if (fills_it && chat != no_dialog && picker.target.chat == chat && is_open(window().window))
        close_picker();
}

// Marks the rows already on this side of the rule, by kind and id or by flag, replacing any
// earlier chosen state of the rows passed in.
void gui_picker_edit_exceptions(PickerMode side, const PrivacyExceptions& exceptions, std::vector<ChatListRow> rows,
                                std::string title, std::vector<std::string> buttons) {
    const bool disallow = side == PickerMode::disallow_exceptions;
    for (ChatListRow& row : rows) {
        const bool chosen = std::ranges::any_of(exceptions.entries, [&](const PrivacyException& entry) {
            return entry.disallow == disallow && entry.kind == row.kind
                   && parse_integer<int64_t>(row.id_text.view()) == entry.id;
        });
        const uint8_t mini_apps = disallow ? PrivacyExceptions::disallow_mini_apps : PrivacyExceptions::allow_mini_apps;
        const bool flag_row =
            (row.has(RowFlag2::premium_users_row) && (exceptions.flags & PrivacyExceptions::premium_users))
            || (row.has(RowFlag2::mini_apps_row) && (exceptions.flags & mini_apps));
        row.flags.set(RowFlag::chosen, chosen || flag_row);
    }
    gui_picker_open({.mode = side,
                     .title = title.empty() ? std::string(cat_text(Text::picker_choose_chats)) : std::move(title),
                     .buttons = std::move(buttons),
                     .rows = std::move(rows)});
    // The full set is kept, both sides included, because apply_exceptions() builds its result from
    // it.
    picker.exceptions = exceptions;
}

void gui_picker_set_target(const PickerTarget& target) {
    picker.target = target;
}

void gui_picker_set_account_ttl(int32_t seconds) {
    picker.account_ttl = seconds;
}

// Ends the wait begun by create_group(). Returns the window if it stays open for another try, and
// null if it was closed or no creation was pending.
mui::Window* gui_picker_group_created(bool close) {
    if (!std::exchange(picker.creating, false))
        return nullptr;
    if (window().window) {
        gui_show_pending(window().window, members_title(static_cast<int32_t>(chosen_rows(*window().list).size())),
                         false);
    }
    // If the picker has meanwhile moved to another mode, it is closed even when the caller did not
    // ask for that.
    if (close || picker.mode != PickerMode::new_group) {
        close_picker();
        return nullptr;
    }
    return window().window;
}
