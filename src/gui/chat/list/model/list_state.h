#pragma once

#include "gui/chat/list/chat_list_keys.h"
#include "gui/chat/list/model/metrics.h"
#include "gui/chat/list/model/row_store.h"
#include "gui/chat/list/model/shown_rows.h"
#include "gui/chat/list/panel/panel_layout.h"
#include "worker/protocol/chat_info.h"

class TextFont;

enum class HeaderStyle { chat, title, back_arrow };

struct HeaderState {
    HeaderStyle style = HeaderStyle::chat;
    FixedText<64> title;
    FixedText<64> subtitle;
    FixedText<96> action_text;
    FixedText<96> status_text;
    bool info_shown = false;
    bool no_info_icon = false;
    bool back_button = false;
};

inline constexpr size_t media_kind_count = 8;

/// What the info panel shows of its profile beyond the row.
struct ProfileDetails {
    std::string about;
    std::array<int32_t, media_kind_count> media_counts{};
    std::optional<BotInfo> bot;
    bool is_own_profile = false;
};

/// The row of a member list that lies under the pointer.
struct RowHover {
    int index = 0;
    bool over_tag = false;

    bool operator==(const RowHover&) const = default;
};

/// Everything that decides how a list looks. The painters only read it.
struct ListState {
    ChatListMode mode = ChatListMode::chats;
    MemberListKind member_list = MemberListKind::none;
    bool compact = false;
    bool multi_select = false;
    bool letter_index = false;
    bool search_shown = false;

    // What there is to show
    RowStore store;
    ChatListRow archive_row;
    std::vector<ChatListRow> found_chats;
    std::optional<ChatRowList> found_messages;
    std::string search_note; ///< See `MUIM_ChatList_SetSearchNote`.
    std::optional<SearchScopeRecord> scope;
    std::unique_ptr<ChatListRow> profile;
    ProfileDetails details;
    HeaderState header;
    FixedText<64> section_title;
    std::string empty_text;
    std::string foot_note; ///< See `MUIA_ChatList_FootNote`.
    FixedText<160> notice;

    // Which of it
    FixedText<64> filter; ///< Folded.
    ChatFolder* folder = nullptr;
    const FolderList* folders = nullptr;
    bool show_archive = false;
    bool hide_rows = false;

    // What stands out
    int32_t active_chat = no_active_chat;
    std::optional<int> selected_result; ///< Counted from `shown.first_result`.
    int32_t selected_count = 0;
    PeerKey highlight_peer = 0;
    std::optional<RowHover> hover;
    /// The id of the row that the keyboard's cursor stands on, apart from what is chosen; see `KeyCursor`.
    std::optional<int32_t> cursor_row;
    bool has_keyboard = false; ///< The cursor is drawn only then.

    // The layout, which `ListViewport` keeps. Positions are relative to the inner box.
    const TextFont* font = nullptr; ///< Null unless set up.
    Size size;
    int scroll = 0;
    ListMetrics metrics;
    ShownRows shown;
    std::optional<PanelLayout> panel;
    int head_height = 0; ///< Of the scope card, the title row or the panel above the rows.
    int foot_height = 0; ///< Of the foot note under the rows; 0 without one.

    bool lists_topics() const { return mode == ChatListMode::chats && compact; }
    bool is_member_list() const { return member_list != MemberListKind::none; }
    bool has_title_row() const { return mode == ChatListMode::info_panel && !section_title.empty(); }
    bool has_scope_card() const { return mode == ChatListMode::chats && scope; }
    bool has_panel() const { return mode == ChatListMode::info_panel && profile && !has_title_row() && !search_shown; }
    bool has_index_bar() const { return mode == ChatListMode::contacts && shown.sections.size() > 1; }
    /// The panel is that of Saved Messages, and its rows are the saved sub-chats.
    bool shows_subchats() const;
    bool shows_folder(int32_t id) const { return folder && folder->id == id; }
    /// The user's own folder whose chats are shown, if any; a search looks beyond it.
    ChatFolder* custom_folder() const;
    /// Each of the user's own folders has its own pins.
    bool is_pinned_here(const ChatListRow& row) const;

    /// How many messages the search has found, as far as the pages so far tell.
    int32_t found_message_count() const;
    /// The search's note has a line of its own under the count of found messages.
    bool has_note_under_count() const { return !search_note.empty() && found_message_count() > 0; }

    bool is_archive_row(const ChatListRow& row) const { return &row == &archive_row; }
    bool is_found_chat(const ChatListRow& row) const;
    /// A row that a contact list lets the user choose.
    bool is_own_contact(const ChatListRow& row) const { return row.has(RowFlag::contact) && !is_found_chat(row); }
    bool is_selected(int index) const;
    /// Pickers, the contacts and the member windows have a keyboard cursor of their own.
    bool has_key_cursor() const {
        return mode == ChatListMode::picker || mode == ChatListMode::contacts || is_member_list();
    }
    bool is_under_cursor(int index) const;

    int index_bar_width() const { return has_index_bar() ? metrics.scaled(22) : 0; }
    int content_height() const { return head_height + shown.height + foot_height; }
    int max_scroll() const { return std::max(0, content_height() - size.height); }
    /// Where the first section or row starts on the screen.
    int rows_top() const { return head_height - scroll; }
    Rect row_box(int index) const;
    std::optional<int> row_index_at(Point point) const { return shown.index_at(point.y - rows_top()); }
    /// Whether a point of the inner box is on the foot note under the rows.
    bool is_on_foot_note(Point point) const {
        const int top = rows_top() + shown.height;
        return foot_height > 0 && point.y >= top && point.y < top + foot_height
               && point.x < size.width - index_bar_width();
    }
    ChatListRow* row_at(Point point) const { return shown.row(row_index_at(point).value_or(-1)); }
};

inline bool has_topic_line(const ChatListRow& row) {
    return row.has(RowFlag2::forum) && !row.has(RowFlag2::topic);
}

inline bool is_unjoined_channel(const ChatListRow& row) {
    return row.kind == PeerKind::channel && row.has(RowFlag::left);
}

/// "Premium users" or "Mini Apps" in a picker.
inline bool is_user_type_row(const ChatListRow& row) {
    return row.flags2.has_any({RowFlag2::premium_users_row, RowFlag2::mini_apps_row});
}
