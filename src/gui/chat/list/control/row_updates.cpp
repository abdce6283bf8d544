/*
 * Carries out the calls that fill a list, change its rows, search it and ask about it. The
 * dispatch methods tie each call to a handler, which edits the shared list state and then tells
 * the viewport how much is out of date: a restart for different contents seen from the top, an
 * invalidation for rows that may have moved, or a repaint for one row's pixels. Handlers that need
 * positions have the layout updated first. Two timers work later on the same rows: one ends typing
 * notes, the other sorts contacts after their presence has changed.
 */
#include "gui/chat/list/control/row_updates.h"

#include "gui/chat/common/report_counter.h"
#include "gui/chat/list/matching.h"
#include "gui/chat/list/model/unread.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/raw_window.h"

namespace {

// A note set at second 100 gets the expiry 106. As expire_typing() asks for an expiry before now,
// it goes at the first tick that reads 107 or later, unless set_typing() has moved the expiry on.
constexpr UnixTime typing_seconds = 6;
constexpr std::chrono::seconds typing_tick{1};
/// Contacts that come and go would otherwise keep jumping under the pointer.
constexpr std::chrono::seconds resort_delay{3};

} // namespace

void RowUpdates::dispatch(mui::Request& request) {
    dispatch_changes(request);
    dispatch_search(request);
    dispatch_queries(request);
}

void RowUpdates::dispatch_changes(mui::Request& request) {
    request.method(MUIM_ChatList_Clear, [this] { clear(); });
    request.method(MUIM_ChatList_AddChats, [this](std::unique_ptr<ChatListRow> row) { add(std::move(row)); });
    request.method(MUIM_ChatList_UpdateChat, [this](int32_t id) { update(id); });
    request.method(MUIM_ChatList_RemoveRow, [this](int32_t id) { remove(id); });
    request.method(MUIM_ChatList_Redraw, [this] { m_view.invalidate(); });
    request.method(MUIM_ChatList_SetPinned, [this](int32_t id, bool on) { set_pinned(id, on); });
    request.method(MUIM_ChatList_SetArchived, [this](int32_t id, bool on) { set_archived(id, on); });
    request.method(MUIM_ChatList_SetMuteUntil, [this](int32_t id, UnixTime until) { set_mute_until(id, until); });
    request.method(MUIM_ChatList_SetTyping, [this](int32_t id, std::string_view text) { set_typing(id, text); });
    request.method(MUIM_ChatList_SetUserStatus,
                   [this](int32_t id, UserStatusKind kind, UnixTime time) { set_user_status(id, kind, time); });
    request.method(MUIM_ChatList_SetFolder, [this](ChatFolder* folder) { set_folder(folder); });
    request.field(MUIA_ChatList_Folders, m_list.folders);
    // The letter index decides between order by name and order by presence, so the contacts are
    // sorted again; in other modes sort_contacts() does nothing.
    request.field(MUIA_ChatList_LetterIndex, m_list.letter_index, [this] { sort_contacts(); });
    // The other view may happen to have as many rows as the last one that reported its end.
    // Without forgetting that count, its own end would go unreported.
    request.watched(MUIA_ChatList_ShowArchive, m_list.show_archive, [this] {
        m_view.forget_need_more();
        m_view.restart();
    });
}

void RowUpdates::dispatch_search(mui::Request& request) {
    request.setter(MUIA_ChatList_Filter, [this](std::string_view text) { set_filter(text); });
    request.getter(MUIA_ChatList_Filter, [this] { return m_list.filter.view(); });
    request.watched(MUIA_ChatList_HideRows, m_list.hide_rows, [this] { m_view.invalidate(); });
    // The card is copied into the state, and null takes the present one away.
    request.setter(MUIA_ChatList_ScopeCard, [this](const SearchScopeRecord* card) {
        m_list.scope = card ? std::optional(*card) : std::nullopt;
        m_view.restart();
    });
    // Shown rows may point into the old results, and a selection counts from the first of them.
    // Both are dropped here, and nothing may read the layout between the assignment and the
    // invalidation.
    request.method(MUIM_ChatList_SetSearchResults, [this](std::span<const ChatListRow> rows) {
        m_list.found_chats.assign(rows.begin(), rows.end());
        m_list.selected_result.reset();
        m_view.invalidate();
    });
    request.method(MUIM_ChatList_AddSearchResults,
                   [this](const ChatRowList* page, ResultPage which) { add_found_messages(page, which); });
    request.method(MUIM_ChatList_SetSearchNote, [this](std::string_view note) { set_search_note(note); });
    request.method(MUIM_ChatList_SearchTick, [this] { raise_counter(m_object, MUIA_ChatList_SearchChanged); });
}

void RowUpdates::dispatch_queries(mui::Request& request) {
    const RowStore& store = m_list.store;
    request.method(MUIM_ChatList_FindById, [&](int32_t id) { return store.find(id); });
    request.method(MUIM_ChatList_GetByIndex, [&](int32_t index) { return store.at(index); });
    request.method(MUIM_ChatList_GetShownRow, [this](int32_t index) { return shown_chat(index); });
    request.method(MUIM_ChatList_RowAtPointer, [this] { return row_at_pointer(); });
    // No folder, or an id that the store does not have, counts as not being in the folder.
    request.method(MUIM_ChatList_InFolder, [&](const ChatFolder* folder, int32_t id) {
        const ChatListRow* row = store.find(id);
        return folder && row && matches_folder(*row, *folder, time_now());
    });
    request.method(MUIM_ChatList_UnreadInFolder,
                   [&](const ChatFolder* folder) { return count_unread_chats(store, folder); });
    // The index counts within the folder's unread chats, not within the list. One below zero or
    // past the last gives null, so a caller can step up from 0 until null comes.
    request.method(MUIM_ChatList_NextUnread, [&](const ChatFolder* folder, int32_t index) {
        const std::vector<ChatListRow*> chats = unread_chats(store, folder);
        return index >= 0 && index < std::ssize(chats) ? chats[index] : nullptr;
    });
    request.method(MUIM_ChatList_TotalUnread,
                   [&] { return m_list.mode == ChatListMode::chats ? count_unread_messages(store) : UnreadCount{}; });
}

void RowUpdates::stop_timers() {
    m_typing_timer.stop();
    m_resort_timer.stop();
}

/// Null too in every list that is not one of chats.
ChatListRow* RowUpdates::find_chat(int32_t id) const {
    return m_list.mode == ChatListMode::chats ? m_list.store.find(id) : nullptr;
}

// The layout still points at the rows that are freed here until restart() drops it, so nothing in
// between may read it. The need-more count is forgotten because the list may be filled again with
// just as many rows.
void RowUpdates::clear() {
    m_list.store.clear();
    m_list.found_chats.clear();
    m_list.profile.reset();
    m_list.details.about.clear();
    m_list.details.media_counts = {};
    m_list.selected_count = 0;
    m_list.selected_result.reset();
    m_list.hover.reset();
    m_view.forget_need_more();
    m_view.restart();
}

// Takes ownership of the row; null is ignored. Contacts go straight to their place in the current
// order, chats are appended and then placed by date, and rows of other lists stay in the order in
// which they came.
void RowUpdates::add(std::unique_ptr<ChatListRow> row) {
    if (!row)
        return;
    if (m_list.mode == ChatListMode::contacts)
        m_list.store.insert_contact(std::move(row), contact_order());
    else if (m_list.mode == ChatListMode::chats)
        m_list.store.replace_by_date(m_list.store.append(std::move(row)));
    else
        m_list.store.append(std::move(row));
    m_view.invalidate();
}

// An id that is not found, or a list that is not one of chats, still leads to a full new layout.
// For a chat, the store is put in order first, because invalidate_row() compares the new places
// with those on the screen.
void RowUpdates::update(int32_t id) {
    const ChatListRow* chat = find_chat(id);
    if (!chat)
        return m_view.invalidate();
    m_list.store.replace_by_date(*chat);
    m_view.invalidate_row(id);
}

void RowUpdates::remove(int32_t id) {
    const ChatListRow* row = m_list.store.find(id);
    if (!row)
        return;
    m_list.store.remove(*row);
    // Compares with the id that was passed in, as the row must not be read once the store has
    // removed it.
    if (m_list.active_chat == id)
        m_list.active_chat = no_active_chat;
    m_view.invalidate();
}

void RowUpdates::set_pinned(int32_t id, bool pinned) {
    // With this special id, the flag does not say whether to pin but which half loses its pins:
    // true means the archived chats, false the others. The rows that have lost their pins then
    // have to be sorted by date again.
    if (m_list.mode == ChatListMode::chats && id == all_pinned_chats) {
        const bool in_archive = pinned;
        for (const auto& row : m_list.store) {
            if (row->has(RowFlag::archived) == in_archive)
                row->flags.clear(RowFlag::pinned);
        }
        m_list.store.sort_unpinned_by_date();
    } else if (ChatListRow* chat = find_chat(id); chat && pinned) {
        chat->flags.set(RowFlag::pinned);
        // Pinning a chat that is pinned already still moves it to the top, while unpinning one
        // that has no pin leaves the order alone.
        m_list.store.move_to_top(*chat);
    } else if (chat && chat->has(RowFlag::pinned)) {
        chat->flags.clear(RowFlag::pinned);
        m_list.store.place_by_date(*chat);
    }
    m_view.invalidate();
}

void RowUpdates::set_archived(int32_t id, bool archived) {
    ChatListRow* chat = find_chat(id);
    if (!chat)
        return;
    chat->flags.set(RowFlag::archived, archived);
    // A pin does not go along into the archive or out of it, so the chat takes its place by date.
    chat->flags.clear(RowFlag::pinned);
    m_list.store.place_by_date(*chat);
    m_view.invalidate();
    const auto is_archived = [](const auto& row) { return row->has(RowFlag::archived); };
    // When the last archived chat has left the archive that is being shown, the list goes back to
    // the other chats. This is set through the object and not in the state, so that it takes the
    // same way as a change from outside. With a folder set, the view is left as it is.
    if (m_list.show_archive && !m_list.folder && std::none_of(m_list.store.begin(), m_list.store.end(), is_archived))
        m_object.set(MUIA_ChatList_ShowArchive, false);
}

void RowUpdates::set_mute_until(int32_t id, UnixTime until) {
    if (ChatListRow* chat = find_chat(id)) {
        chat->mute_until = until;
        m_view.invalidate();
    }
}

// The list keeps the pointer, not a copy, so the folder has to live until another one or null is
// set.
void RowUpdates::set_folder(ChatFolder* folder) {
    m_list.folder = folder;
    m_list.show_archive = m_list.shows_folder(archive_folder_id);
    const std::optional<int32_t> id = folder ? std::optional(folder->id) : std::nullopt;
    // Folders are compared by id: a new object for the same folder, with changed rules for
    // instance, brings a new layout but keeps the scroll position. The id is kept apart from the
    // pointer so that the earlier folder object need not be read here.
    if (std::exchange(m_folder_id, id) == id)
        return m_view.invalidate();
    m_view.forget_need_more();
    m_view.restart();
}

// An empty text ends the note at once. It is ignored when there was none, which saves a repaint.
void RowUpdates::set_typing(int32_t id, std::string_view text) {
    ChatListRow* chat = find_chat(id);
    if (!chat || (text.empty() && chat->action_text.empty()))
        return;
    chat->action_text = text;
    chat->action_expiry = time_now() + typing_seconds;
    // One timer serves the notes of the whole list; a further note only sets its own expiry, and
    // expire_typing() stops the timer after the last has gone.
    if (!text.empty() && !m_typing_timer.is_running())
        m_typing_timer.start(typing_tick, [this] { expire_typing(); });
    repaint(*chat);
}

void RowUpdates::expire_typing() {
    const UnixTime now = time_now();
    bool is_anybody_typing = false;
    for (const auto& row : m_list.store) {
        if (!row->action_text.empty() && row->action_expiry < now) {
            row->action_text.clear();
            repaint(*row);
        }
        // Looked at after the clearing above, so that a note which has just expired does not keep
        // the timer running.
        is_anybody_typing = is_anybody_typing || !row->action_text.empty();
    }
    if (!is_anybody_typing)
        m_typing_timer.stop();
}

// A bit in the id says whom the status is for: with it, a row of the info panel's list; without
// it, a row of the chats or contacts. The bit is masked out before the store is searched.
void RowUpdates::set_user_status(int32_t id, UserStatusKind kind, UnixTime time) {
    const bool is_member = (id & status_of_member) != 0;
    const bool lists_dialogs = m_list.mode == ChatListMode::chats || m_list.mode == ChatListMode::contacts;
    const bool has_such_rows = is_member ? m_list.mode == ChatListMode::info_panel : lists_dialogs;
    if (ChatListRow* row = has_such_rows ? m_list.store.find(id & ~status_of_member) : nullptr) {
        row->status_kind = kind;
        row->status_time = time;
        repaint(*row);
        const bool is_by_presence = m_list.mode == ChatListMode::contacts && !m_list.letter_index;
        // A running timer is not started again. Ten contacts that change within three seconds
        // cause one sort, three seconds after the first of them, and a steady stream of changes
        // cannot put it off.
        if (is_by_presence && m_object.is_set_up() && !m_resort_timer.is_running())
            m_resort_timer.start_once(resort_delay, [this] { sort_contacts(); });
    }
    // The profile is not one of the store's rows, so it is updated separately. It is compared with
    // the id as it came, so an id with the member bit does not match a plain user id.
    if (ChatListRow* profile = m_list.profile.get(); profile && profile->is_user() && profile->id == id) {
        profile->status_kind = kind;
        profile->status_time = time;
        m_view.repaint();
    }
}

void RowUpdates::repaint(const ChatListRow& row) {
    // A row that the folder or the search leaves out has no index, and its new state waits in the
    // store until it is shown.
    if (const std::optional<int> index = m_list.shown.index_of(row.id))
        m_view.repaint_row(*index);
}

ContactOrder RowUpdates::contact_order() const {
    return m_list.letter_index ? ContactOrder::by_name : ContactOrder::by_presence;
}

void RowUpdates::sort_contacts() {
    if (m_list.mode != ChatListMode::contacts)
        return;
    m_list.store.sort_contacts(contact_order());
    m_view.invalidate();
}

// Results, note and selection belong to the earlier search and go before the new layout is made.
// An empty text just ends the search, without the jump to the members below.
void RowUpdates::set_filter(std::string_view text) {
    m_list.filter = fold_search_text(text);
    m_list.found_chats.clear();
    m_list.found_messages.reset();
    m_list.search_note.clear();
    m_list.selected_result.reset();
    m_view.restart();
    if (text.empty() || !m_list.has_panel())
        return;
    // The members that are being searched come to the top, under their header.
    m_view.update_layout();
    // The box can be read only after the layout was updated. With the header's box at 300 and a
    // pad of 8, the list scrolls to 291, which leaves a little space above; scroll_to() limits
    // this when the content is too short.
    if (m_list.panel && !m_list.panel->items.empty() && m_list.panel->items.back().kind == PanelItem::Kind::members)
        m_view.scroll_to(m_list.panel->items.back().box.y - m_list.metrics.pad - 1);
}

void RowUpdates::add_found_messages(const ChatRowList* page, ResultPage which) {
    std::optional<ChatRowList>& found = m_list.found_messages;
    // A further page joins the rows already there, whose indexes do not change, so the selection
    // stays valid. Whether there is more is taken from the newest page, while the total stays that
    // of the first.
    if (page && found && which == ResultPage::further) {
        found->rows.insert(found->rows.end(), page->rows.begin(), page->rows.end());
        found->more = page->more;
    } else {
        // A first page, or a further one with nothing to join, replaces what was there; null
        // removes the results and their note. The count is forgotten so that a new search with
        // equally many rows can ask for its next page.
        found = page ? std::optional(*page) : std::nullopt;
        if (!page)
            m_list.search_note.clear();
        m_list.selected_result.reset();
        m_view.forget_need_more();
    }
    m_view.invalidate();
}

void RowUpdates::set_search_note(std::string_view note) {
    m_list.search_note = note;
    // A note can come without results. An empty set of found messages is then made to go with it,
    // and a null page later removes both.
    if (!note.empty() && !m_list.found_messages)
        m_list.found_messages.emplace();
    m_view.invalidate();
}

// The caller's index leaves out the archive row. With that row on top, index 0 means the second
// shown entry. Found messages are not chats of the list and give null.
ChatListRow* RowUpdates::shown_chat(int32_t index) {
    m_view.update_layout();
    if (index < 0 || index >= m_list.shown.count())
        return nullptr;
    if (m_list.shown.row(0) == &m_list.archive_row)
        ++index;
    return m_list.shown.is_result(index) ? nullptr : m_list.shown.row(index);
}

ChatListRow* RowUpdates::row_at_pointer() {
    if (!m_object.is_shown())
        return nullptr;
    const Point mouse = m_object.window()->raw()->mouse();
    m_view.update_layout();
    // The visible box is tested before the conversion, as a pointer outside it could otherwise
    // seem to lie on a row that is scrolled out of sight. The archive row stands for no single
    // chat and gives null.
    ChatListRow* row = m_object.visible_box().contains(mouse) ? m_list.row_at(to_local(mouse)) : nullptr;
    return row == &m_list.archive_row ? nullptr : row;
}
