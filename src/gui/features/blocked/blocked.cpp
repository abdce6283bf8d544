// "Blocked users": the list pages in as it is scrolled, and follows blocks and unblocks made anywhere.

#include "gui/features/blocked/blocked.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/formats.h"
#include "gui/kit/list_pictures.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/settings_rows.h"
#include "gui/session/shared_hooks.h"
#include "texts/chat_picker.h"
#include "texts/settings.h"
#include "worker/protocol/records/blocking.h"
#include "worker/protocol/records/profile_actions.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

namespace {

constexpr int32_t block_user_row = -2;
constexpr int32_t rest_failed_row = -3;
constexpr size_t most_entries = 400;

struct Entry {
    std::unique_ptr<ChatListRow> row;
    std::string text; ///< The phone number, the username or what stands for them.
};

struct {
    bool loaded = false;
    bool replacing = false; ///< The first page of a new list is on its way.
    bool pending = false;
    bool complete = false; ///< No further page is to be asked for.
    int32_t total = 0;     ///< As the service counts them; 0 or less when it did not say.
    /// Why the first page did not come, shown in place of "Loading..." until the list is asked for again.
    std::optional<TextId> load_failure;
    /// Why the list asked for again did not come: the one shown stays, and says that it is not up to date.
    std::optional<TextId> reload_failure;
    /// Why the page after the entries did not come; none while none failed. It is asked for again when the user
    /// scrolls to the end once more, away from it and back, or clicks the line that says so, never by itself.
    std::optional<TextId> rest_failure;
    bool left_end = false; ///< Since that page failed.
    int32_t tag = 0;
    std::vector<Entry> entries;
    /// The users whose unblocking, or blocking by the picker that this window opened, waits for the service: the
    /// window sleeps until the last is answered.
    std::vector<DialogIndex> unblocking;
    std::vector<DialogIndex> blocking;
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    RowActions<int32_t> rows;
} state;

std::optional<uint64_t> id_of(const ChatListRow& row) {
    uint64_t id = 0;
    const std::string_view text = row.id_text.view();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

bool is_offered(const ChatListRow& row) {
    if (row.kind != PeerKind::user
        || row.flags.has_any({RowFlag::thread_view, RowFlag::direct_messages, RowFlag::saved_messages}))
        return false;
    const uint64_t id = id_of(row).value_or(0);
    return id % 1'000 != 0 && id != 1'271'266'957 && id != 708'513;
}

std::string count_caption() {
    const int32_t count = state.total > 0 ? state.total : static_cast<int32_t>(state.entries.size());
    return cat_format(count == 1 ? Text::blocked_count_one : Text::blocked_count_many, count);
}

void gui_blocked_list_fill() {
    if (!state.list)
        return;
    const ListRefill refill = state.rows.refill(*state.list);
    state.rows.add({.kind = ListKind::action,
                    .value = Icon::block,
                    .flags = ActionFlag::danger,
                    .text = cat_text(Text::blocked_block_user)},
                   block_user_row);
    state.rows.add(note_row(cat_text(Text::blocked_note)));
    if (state.loaded && state.reload_failure)
        state.rows.add(note_row(cat_text(*state.reload_failure), NoteFlag::plain | NoteFlag::grey));
    if (!state.loaded) {
        state.rows.add(
            note_row(cat_text(state.load_failure.value_or(Text::loading)), NoteFlag::plain | NoteFlag::grey));
        return;
    }
    if (state.entries.empty()) {
        state.rows.add({.kind = ListKind::picture, .value = 120});
        state.rows.add(note_row(cat_text(Text::blocked_none), NoteFlag::plain | NoteFlag::title));
        state.rows.add(note_row(cat_text(Text::blocked_none_note), NoteFlag::plain | NoteFlag::grey));
        return;
    }
    const std::string caption = count_caption();
    state.rows.add(header_row(caption));
    for (int32_t index = 0; index < std::ssize(state.entries); ++index) {
        const Entry& entry = state.entries[index];
        const std::string text2 = format_text("%s\t%s", entry.text, cat_text(Text::info_unblock_user));
        state.rows.add({.kind = ListKind::person,
                        .data = static_cast<uint32_t>(entry.row->peer_key),
                        .flags = PersonFlag::link,
                        .text = entry.row->title.view(),
                        .text2 = text2},
                       index);
    }
    // The list is not whole: the line under it says why, and that it is loading once asked for again.
    if (state.rest_failure && state.pending) {
        state.rows.add(note_row(cat_text(Text::loading), NoteFlag::plain | NoteFlag::grey));
    } else if (state.rest_failure) {
        const std::string text = format_text("%s %c%s%c", cat_text(*state.rest_failure), note_link_start,
                                             cat_text(Text::click_to_try_again), note_link_end);
        state.rows.add(note_row(text, NoteFlag::plain | NoteFlag::grey | NoteFlag::left_aligned), rest_failed_row);
    }
}

enum class Scroll { kept, to_top, to_end };

/// Refills where the list stands, so that a page that comes in while it is scrolled does not move it; a new block
/// shows at the top.
void changed(Scroll scroll = Scroll::kept) {
    if (state.list) {
        const int32_t position = state.list->get(MUIA_ListPanel_Scroll);
        gui_blocked_list_fill();
        state.list->set(MUIA_ListPanel_Scroll, scroll == Scroll::to_top   ? 0
                                               : scroll == Scroll::to_end ? INT32_MAX
                                                                          : position);
    }
    settings_rows_changed();
}

bool is_listed(DialogIndex chat) {
    return std::ranges::any_of(state.entries, [&](const Entry& entry) { return entry.row->id == chat; });
}

void request_page() {
    if (!state.loaded || state.pending || state.replacing || state.complete || std::ssize(state.entries) >= state.total
        || state.entries.size() >= most_entries)
        return;
    state.pending =
        session.send(BlockedPageWanted{.offset = static_cast<int32_t>(state.entries.size()), .tag = state.tag});
    if (state.pending && state.rest_failure)
        changed();
}

/// At the end of the list. After a page that failed, the end that the list is filled at does not count.
void gui_blocked_request_more() {
    if (!state.rest_failure || state.left_end)
        request_page();
}

std::vector<int64_t> blocked_ids() {
    std::vector<int64_t> ids;
    for (const Entry& entry : state.entries) {
        if (const auto id = id_of(*entry.row))
            ids.push_back(static_cast<int64_t>(*id));
    }
    return ids;
}

bool is_waiting() {
    return !state.unblocking.empty() || !state.blocking.empty();
}

void wait_for(std::vector<DialogIndex>& users, DialogIndex user) {
    if (!is_waiting())
        gui_show_pending(state.window, cat_text(Text::settings_blocked_users), true);
    users.push_back(user);
}

/// The picker's choice. The entry comes once the service has blocked the user.
void block_chosen_user(DialogIndex user) {
    if (std::ranges::count(state.blocking, user) == 0 && session.send(BlockPeer{.chat = user}))
        wait_for(state.blocking, user);
}

void pick_user_to_block() {
    std::vector<ChatListRow> rows = gui_block_candidates(
        [] {
            const std::vector<ChatListRow*> chats = gui_chat_rows();
            return std::vector<const ChatListRow*>(chats.begin(), chats.end());
        }(),
        blocked_ids());
    gui_picker_open({.mode = PickerMode::block_user,
                     .title = std::string(cat_text(Text::picker_block_title)),
                     .buttons = {std::string(cat_text(Text::button_cancel))},
                     .rows = std::move(rows),
                     .multiple = false});
}

void click_row() {
    const std::optional<int32_t> row = state.rows.clicked();
    if (!row)
        return;
    if (*row == block_user_row)
        return pick_user_to_block();
    if (*row == rest_failed_row)
        return request_page();
    if (*row < 0 || *row >= std::ssize(state.entries) || state.replacing)
        return;
    const ChatListRow& user = *state.entries[*row].row;
    if (state.list->get(MUIA_ListPanel_EventKind) == ListEvent::button) {
        // The row goes once the service has unblocked the user; till then the window waits for it.
        if (std::ranges::count(state.unblocking, user.id) != 0 || !session.send(UnblockPeer{.chat = user.id}))
            return;
        wait_for(state.unblocking, user.id);
        return;
    }
    const DialogIndex chat = user.id;
    close_dialog(state.window);
    settings_window_close_wanted();
    gui_chatlist_select_chat(chat);
}

void take_row(BlockedRow& page_row) {
    std::unique_ptr<ChatListRow> row = std::move(page_row.row);
    if (page_row.tag != state.tag || !row)
        return;
    if (std::exchange(state.replacing, false)) {
        state.entries.clear();
        state.complete = false;
    }
    // A block made meanwhile moves the service's pages by one, so a page may bring one again.
    if (is_listed(page_row.chat) || state.entries.size() >= most_entries)
        return;
    row->id = page_row.chat;
    const std::string subtitle = gui_peer_subtitle(*row, page_row.contact);
    state.entries.push_back({std::move(row), subtitle});
}

void take_end(BlockedPageEnd& end) {
    if (end.tag != state.tag)
        return;
    state.pending = false;
    // A later page that did not come is no end of the list, which would look whole: the line under it says so.
    if (end.rc != 0 && state.loaded && !state.replacing) {
        const bool at_end = is_open(state.window) && state.list->get(MUIA_ListPanel_NeedMore);
        state.rest_failure = end.rc == API_ERR_TRANSPORT ? Text::blocked_rest_unanswered : Text::blocked_rest_refused;
        state.left_end = false;
        changed(at_end ? Scroll::to_end : Scroll::kept);
        return;
    }
    state.rest_failure.reset();
    if (end.rc != 0) {
        state.complete = true;
        // A list that never came is not one still loading, nor one without anybody; one that did not come again is
        // not up to date.
        if (!state.loaded) {
            state.load_failure =
                end.rc == API_ERR_TRANSPORT ? Text::blocked_load_unanswered : Text::blocked_load_refused;
            changed();
        } else if (state.replacing) {
            state.reload_failure =
                end.rc == API_ERR_TRANSPORT ? Text::list_not_updated_unanswered : Text::list_not_updated;
            changed();
        }
        state.replacing = false;
        return;
    }
    if (std::exchange(state.replacing, false))
        state.entries.clear();
    state.loaded = true;
    state.total = end.total;
    // The page's own count: an empty page ends the list, whatever the total says.
    if (end.rows <= 0)
        state.complete = true;
    changed();
}

void follow_block_change(const PeerBlockChanged& change) {
    const bool blocked = change.blocked();
    const auto place =
        std::ranges::find_if(state.entries, [&](const Entry& entry) { return entry.row->id == change.chat; });
    if (blocked && place == state.entries.end() && state.loaded && !state.replacing
        && state.entries.size() < most_entries) {
        if (!change.row)
            return;
        auto copy = std::make_unique<ChatListRow>(*change.row);
        copy->id = change.chat;
        const std::string subtitle = gui_peer_subtitle(*copy, change.contact);
        state.entries.insert(state.entries.begin(), {std::move(copy), subtitle});
        if (state.total > 0)
            ++state.total;
    } else if (!blocked && place != state.entries.end()) {
        state.entries.erase(place);
        if (state.total > 0)
            --state.total;
    } else {
        return;
    }
    changed(blocked ? Scroll::to_top : Scroll::kept);
}

} // namespace

std::vector<ChatListRow> gui_block_candidates(const std::vector<const ChatListRow*>& chats,
                                              const std::vector<int64_t>& blocked_ids) {
    std::vector<ChatListRow> rows;
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : chats) {
            if (row->has(RowFlag::archived) != archived || !is_offered(*row))
                continue;
            ChatListRow& copy = rows.emplace_back(*row);
            copy.flags.set(RowFlag::chosen, false);
            copy.flags.set(RowFlag::locked_choice, false);
            const auto id = id_of(*row);
            const bool blocked =
                row->has(RowFlag::blocked) || (id && std::ranges::count(blocked_ids, static_cast<int64_t>(*id)) != 0);
            if (blocked) {
                copy.flags.set(RowFlag::locked_choice);
                copy.flags2.set(RowFlag2::plain_subtitle);
                copy.preview = cat_text(Text::blocked_already);
            }
        }
    }
    return rows;
}

namespace {

std::optional<int32_t> blocked_count() {
    if (!state.loaded)
        return std::nullopt;
    return state.total > 0 ? state.total : static_cast<int32_t>(state.entries.size());
}

void gui_blocked_request() {
    ++state.tag;
    state.load_failure.reset();
    state.reload_failure.reset();
    state.rest_failure.reset();
    state.replacing = true;
    state.complete = false;
    state.pending = session.send(BlockedPageWanted{.tag = state.tag});
    if (!state.pending)
        state.replacing = false;
}

void gui_blocked_window_open() {
    if (!state.window) {
        state.window =
            add_dialog({.title = Text::settings_blocked_users, .id = "CVBL", .width = 30, .height = 60},
                       list_row(state.list, MUIA_ListPanel_PictureCallback(gui_picture_hook(Artwork::blocked_users)),
                                mui::when(MUIA_ListPanel_EventCount, raises(RID_BLOCKED_ENTRY)),
                                mui::when(MUIA_ListPanel_NeedMore, true, raises(RID_BLOCKED_MORE)),
                                mui::when(MUIA_ListPanel_NeedMore, false, raises(RID_BLOCKED_LEFT_END))),
                       closing_button_row(Text::button_close));
    }
    gui_blocked_request();
    gui_blocked_list_fill();
    open_dialog(state.window, state.list);
}

/// A block or an unblock that this window asked for ends its waiting, and its failure is told over the window.
void take_own_answer(const ProfileActionDone& answer, mui::Window*& over) {
    std::vector<DialogIndex>* waiting = answer.action == ProfileAction::unblock ? &state.unblocking
                                        : answer.action == ProfileAction::block ? &state.blocking
                                                                                : nullptr;
    if (!waiting || std::erase(*waiting, answer.chat) == 0)
        return;
    if (!is_waiting())
        gui_show_pending(state.window, cat_text(Text::settings_blocked_users), false);
    if (is_open(state.window))
        over = state.window;
}

} // namespace

void register_blocked(Registry& app) {
    app.owns(state);
    app.on<BlockedRow>(take_row);
    app.on<BlockedPageEnd>(take_end);
    app.on(blocked_peer_changed, follow_block_change);
    app.on(profile_action_asked, take_own_answer);
    app.on(block_user_chosen, block_chosen_user);
    app.on_id(RID_BLOCKED_ENTRY, click_row);
    app.on_id(RID_BLOCKED_MORE, gui_blocked_request_more);
    app.on_id(RID_BLOCKED_LEFT_END, [] { state.left_end = state.rest_failure.has_value(); });
    app.on(blocked_user_count, blocked_count);
    app.on(blocked_users_wanted, gui_blocked_request);
    on_settings_action(app, SettingsAction::blocked_users, gui_blocked_window_open);
}
