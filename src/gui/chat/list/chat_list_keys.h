#pragma once

// The attributes and methods of `ChatList`.
//
// The list reports what the user does by setting an attribute of its own. A "counter" is raised by one at each report;
// the others carry a value, which the application may set back quietly.

#include "artwork/icon_names.h"
#include "gui/chat/list/actions.h"
#include "platform/desktop/mui/keys.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/folders.h"

#include <memory>
#include <span>

struct BotInfo;

namespace mui {
class Area;
class Object;
} // namespace mui

enum class ChatListMode : int32_t {
    chats = 0,      ///< Pinned chats first, the archive, folders, search results; or a forum's topics.
    info_panel = 1, ///< A profile above its members.
    header = 2,     ///< One bar with a profile or a title, and no rows.
    picker = 3,     ///< Plain rows to choose one or several from.
    short_list = 4, ///< A fixed number of mentions or commands.
    contacts = 5,   ///< With an alphabet index and multiple choice.
};

/// Any kind but `none` makes an info panel a bare list whose rows follow the pointer.
enum class MemberListKind : uint8_t {
    none = 0,
    members = 1,
    administrators = 2,
    plain = 3, ///< Without menu, tags to edit or removal.
    restricted = 4,
    removed = 5,
};

inline constexpr int32_t no_active_chat = -1;
inline constexpr int32_t archive_row_id = -2;

/// The ids of the two folders that the application adds to the user's own.
inline constexpr int32_t archive_folder_id = -2;
inline constexpr int32_t saved_messages_folder_id = -3;

/// The card above the results of a search, which says where it looks.
struct SearchScopeRecord {
    FixedText<64> label; ///< "Search messages in"
    FixedText<64> scope; ///< "This Group"
    PeerKey chat_key = 0;
    FixedText<96> chat_title;
    Icon icon = Icon::none;      ///< In place of the chat's picture.
    bool chat_shown = false;     ///< The picture is a forum's rounded square.
    FixedText<64> sender_format; ///< "From: %s"; empty for no sender line.
    PeerKey sender_key = 0;
    FixedText<96> sender_name;
};

struct UnreadCount {
    int32_t count = 0;
    bool muted = false; ///< Nothing of it asks for attention. False for a count of 0.

    bool operator==(const UnreadCount&) const = default;
};

enum class SelectStep : int32_t { first = -2, previous = -1, next = 1, last = 2 };
enum class ResultPage { first, further };

/// The id that makes `MUIM_ChatList_SetPinned` unpin a whole block: the archive's with true, the others' with false.
inline constexpr int32_t all_pinned_chats = -1;

/// Values of `MUIM_ChatList_SetProfileValue` for Saved Messages: a count of sub-chats with the first of these bits,
/// or both bits for a chat that has no sub-chats.
inline constexpr uint32_t profile_value_subchats = 0x8000'0000;
inline constexpr uint32_t profile_value_no_subchats = 0x4000'0000;
/// The `member_count` of such a chat's profile.
inline constexpr int32_t without_subchats = -2;

// Given at creation

inline constexpr mui::Attribute<ChatListMode> MUIA_ChatList_Mode{0xC3560103};
/// The scroll bar to follow and to keep up to date, through its `MUIA_Prop_*`. May also be set later, once.
inline constexpr mui::Attribute<mui::Object*> MUIA_ChatList_ScrollPane{0xC3560101};
/// See `draw_use_buffer`.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_DoubleBuffer{0xC3560107};
/// A chat list of a forum's topics.
inline constexpr mui::Attribute<bool> MUIA_ChatList_Compact{0xC356012A};
/// A header with a back arrow, a title, a subtitle and a menu icon.
inline constexpr mui::Attribute<bool> MUIA_ChatList_BackArrow{0xC356012B};

// All lists

/// The id of the chosen row, or `no_active_chat`. Reported when the user chooses one; a new one scrolls into view.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ActiveChat{0xC3560105};
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_EmptyText{0xC3560106};
/// A line under the last row, such as why the rows after it did not come; empty for none. A list without rows shows
/// its empty text instead.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_FootNote{0xC35601B4};
/// Counter: the foot note was clicked, as a list of any length can be: asks for what it says did not come.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_FootNoteClicked{0xC35601B5};
/// In the scroll bar's steps.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ScrollTop{0xC3560108};
/// The search text. Setting it drops all search results.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_Filter{0xC3560109};
/// Reported as true, once for each number of rows, when a chat or member list is scrolled to its end; while a foot
/// note stands, again each time the list comes back to its end.
inline constexpr mui::Attribute<bool> MUIA_ChatList_NeedMore{0xC356010F};
/// A text that lies over the list for three seconds.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_Notice{0xC3560139};
/// Counter of `MUIM_ChatList_SearchTick`.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_SearchChanged{0xC35601B2};
/// True chooses the first chat, as a click would.
inline constexpr mui::Attribute<bool> MUIA_ChatList_SelectFirst{0xC3560133};
/// The height of a short list. It shows at the next layout.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_Rows{0xC356011F};

// The chat list

/// Shows the archived chats in place of the others. Reported when the archive row is clicked.
inline constexpr mui::Attribute<bool> MUIA_ChatList_ShowArchive{0xC3560110};
/// The folders for the chat menu, or null. Not copied: the table must stay valid until it is replaced here.
inline constexpr mui::Attribute<const FolderList*> MUIA_ChatList_Folders{0xC3560123};
/// The id of the row that the following six reports are about.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_MenuChat{0xC3560114};
inline constexpr mui::Attribute<PinAction> MUIA_ChatList_PinChat{0xC3560113};
inline constexpr mui::Attribute<ArchiveAction> MUIA_ChatList_ArchiveChat{0xC3560115};
inline constexpr mui::Attribute<MuteAction> MUIA_ChatList_MuteChat{0xC3560116};
inline constexpr mui::Attribute<ReadAction> MUIA_ChatList_UnreadToggle{0xC3560117};
inline constexpr mui::Attribute<bool> MUIA_ChatList_DeleteChat{0xC3560118};
inline constexpr mui::Attribute<FolderAction> MUIA_ChatList_FolderAction{0xC3560124};
/// Also about `MUIA_ChatList_MenuChat`.
inline constexpr mui::Attribute<TopicMenuChoice> MUIA_ChatList_TopicAction{0xC3560134};
/// Counter: pinned rows were dragged. The new order is the store's, or in the shown folder's `chats.pinned`.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_Reordered{0xC3560128};
/// Counter: the highlighted topic of the forum `MUIA_ChatList_TopicsChat` was clicked.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ShowTopics{0xC356012D};
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_TopicsChat{0xC356012E};

// Searching in the chat list

/// Counter: a found message or public chat was chosen; the next two say which.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ResultPicked{0xC356011B};
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ResultChat{0xC356011C};
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ResultMessage{0xC356011D};
/// Reported as true at the end of the found messages, while there are more.
inline constexpr mui::Attribute<bool> MUIA_ChatList_NeedMoreResults{0xC356011E};
/// Copied; null removes the card.
inline constexpr mui::Attribute<const SearchScopeRecord*> MUIA_ChatList_ScopeCard{0xC356012F};
/// Counter: `MUIA_ChatList_ScopePart` of the card was clicked.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_ScopeClicked{0xC3560130};
inline constexpr mui::Attribute<ScopePart> MUIA_ChatList_ScopePart{0xC3560131};
/// A compact list shows only its card and its results.
inline constexpr mui::Attribute<bool> MUIA_ChatList_HideRows{0xC3560132};

// Headers, and the top of the info panel

/// Given at creation, it makes the header a title bar with a close icon.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_Title{0xC356010C};
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_Subtitle{0xC356012C};
/// Who is typing; it stands in for the status line for six seconds.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_ActionText{0xC3560111};
/// Stands in for the status line and the action text while it is not empty.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_StatusText{0xC35601B0};
/// Lights the info icon.
inline constexpr mui::Attribute<bool> MUIA_ChatList_InfoShown{0xC356010B};
inline constexpr mui::Attribute<bool> MUIA_ChatList_NoInfoIcon{0xC35601B1};
inline constexpr mui::Attribute<bool> MUIA_ChatList_BackButton{0xC3560126};
/// The list's search field is open: a header lights its search icon, an info panel shows only its rows.
inline constexpr mui::Attribute<bool> MUIA_ChatList_SearchToggle{0xC356011A};
/// Counter: a header's main area, or a close icon.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_MenuClicked{0xC356010A};
/// Counter.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_SearchClicked{0xC3560119};
/// Counter.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_BackClicked{0xC3560127};

// The info panel and lists of members

/// The description or bio.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_About{0xC356010D};
/// Up to eight numbers with blanks between them: photos, videos, files, audio, links, voice messages, GIFs, polls.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_MediaCounts{0xC3560112};
/// Makes the panel "My Profile", which has no counts.
inline constexpr mui::Attribute<bool> MUIA_ChatList_NoMediaCounts{0xC3560136};
/// Copied; null for none.
inline constexpr mui::Attribute<const BotInfo*> MUIA_ChatList_BotInfo{0xC3560129};
/// While not empty, a title row takes the place of the profile.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_SectionTitle{0xC3560195};
/// The saved sub-chat that is drawn as chosen; 0 for none.
inline constexpr mui::Attribute<PeerKey> MUIA_ChatList_HighlightPeer{0xC35601A0};
inline constexpr mui::Attribute<MemberListKind> MUIA_ChatList_MemberListKind{0xC356013A};
/// Reported with the address of a clicked link or username.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatList_ClickedLink{0xC356010E};
inline constexpr mui::Attribute<MemberAction> MUIA_ChatList_MemberAction{0xC3560120};
/// A copy of the row that the latest action was about; never null, and valid until the next.
inline constexpr mui::Attribute<const ChatListRow*> MUIA_ChatList_ActionRow{0xC3560125};

// Pickers and contacts. A chosen row has `RowFlag::chosen`.

inline constexpr mui::Attribute<bool> MUIA_ChatList_MultiSelect{0xC3560121};
/// Reported with the number of chosen rows. Setting 0 clears the choice of a contact list.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_SelectionChanged{0xC3560122};
/// Counter: the row `MUIA_ChatList_NotPickableChat`, which has `RowFlag2::not_pickable`, was clicked.
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_NotPickable{0xC3560137};
inline constexpr mui::Attribute<int32_t> MUIA_ChatList_NotPickableChat{0xC3560138};
/// Sorts contacts by name, under their initials, rather than by presence.
inline constexpr mui::Attribute<bool> MUIA_ChatList_LetterIndex{0xC3560135};
/// The search field above a picker or the chat list. Its Down gives the list the keyboard, and what is typed in the
/// list goes to it. In the chat list Down from the field chooses the first chat that it shows.
inline constexpr mui::Attribute<mui::Area*> MUIA_ChatList_SearchField{0xC35601B3};

// The row store. A row keeps its address until it is removed, and may be changed in place: call
// `MUIM_ChatList_UpdateChat` then. A look-up that finds nothing gives null; a change to an unknown id does nothing.

/// Drops the rows, the profile, its texts and counts, and the found chats.
inline constexpr mui::Method<void()> MUIM_ChatList_Clear{0xC3560181};
inline constexpr mui::Method<void(std::unique_ptr<ChatListRow> row)> MUIM_ChatList_AddChats{0xC3560182};
inline constexpr mui::Method<ChatListRow*(int32_t id)> MUIM_ChatList_FindById{0xC3560183};
inline constexpr mui::Method<ChatListRow*(int32_t index)> MUIM_ChatList_GetByIndex{0xC356018F};
inline constexpr mui::Method<void(int32_t id)> MUIM_ChatList_UpdateChat{0xC3560184};
inline constexpr mui::Method<void(int32_t id)> MUIM_ChatList_RemoveRow{0xC356018B};
inline constexpr mui::Method<void()> MUIM_ChatList_Redraw{0xC3560187};
inline constexpr mui::Method<void(int32_t id, bool pinned)> MUIM_ChatList_SetPinned{0xC356018C};
inline constexpr mui::Method<void(int32_t id, bool archived)> MUIM_ChatList_SetArchived{0xC356018D};
inline constexpr mui::Method<void(int32_t id, UnixTime until)> MUIM_ChatList_SetMuteUntil{0xC356018E};
/// Shows the text in place of the chat's preview for six seconds; an empty one ends that.
inline constexpr mui::Method<void(int32_t id, std::string_view text)> MUIM_ChatList_SetTyping{0xC356018A};
/// For the row and the profile with this id; with `status_of_member` in it, for that row of an info panel.
inline constexpr mui::Method<void(int32_t id, UserStatusKind kind, UnixTime time)> MUIM_ChatList_SetUserStatus{
    0xC3560188};
/// Takes the chosen mark off a row of the store, and reports the new number.
inline constexpr mui::Method<void(ChatListRow* row)> MUIM_ChatList_Deselect{0xC356019F};

// The profile

inline constexpr mui::Method<void(std::unique_ptr<ChatListRow> profile)> MUIM_ChatList_SetProfile{0xC3560185};
inline constexpr mui::Method<ChatListRow*()> MUIM_ChatList_GetProfile{0xC3560191};
/// A member count, or see `profile_value_subchats`; 0 does nothing.
inline constexpr mui::Method<void(int32_t value)> MUIM_ChatList_SetProfileValue{0xC3560186};
inline constexpr mui::Method<void(int32_t count)> MUIM_ChatList_SetOnlineCount{0xC3560192};

// Folders. Null stands for a list without folders.

/// Not copied: the folder must stay valid until it is replaced here. Dragging a pinned row changes its pinned list.
inline constexpr mui::Method<void(ChatFolder* folder)> MUIM_ChatList_SetFolder{0xC3560193};
inline constexpr mui::Method<bool(const ChatFolder* folder, int32_t id)> MUIM_ChatList_InFolder{0xC356019E};
/// How many of the folder's chats are unread.
inline constexpr mui::Method<UnreadCount(const ChatFolder* folder)> MUIM_ChatList_UnreadInFolder{0xC3560194};
/// The one at `index` of those chats.
inline constexpr mui::Method<ChatListRow*(const ChatFolder* folder, int32_t index)> MUIM_ChatList_NextUnread{
    0xC3560196};
/// The unread messages of all chats.
inline constexpr mui::Method<UnreadCount()> MUIM_ChatList_TotalUnread{0xC356019C};

// Search results; the rows are copied.

/// Found chats and people, in place of those before.
inline constexpr mui::Method<void(std::span<const ChatListRow> rows)> MUIM_ChatList_SetSearchResults{0xC356019B};
/// A page of found messages. Null drops them all, and their section.
inline constexpr mui::Method<void(const ChatRowList* page, ResultPage which)> MUIM_ChatList_AddSearchResults{
    0xC3560190};
/// What the section of found messages says on a line under their count, or in place of "No messages found": that the
/// search waits, or why it failed. It shows the section before a page has come; empty says nothing more. A new filter
/// and a null page drop it.
inline constexpr mui::Method<void(std::string_view note)> MUIM_ChatList_SetSearchNote{0xC35601C4};
/// Reports `MUIA_ChatList_SearchChanged`.
inline constexpr mui::Method<void()> MUIM_ChatList_SearchTick{0xC35601A8};

// The shown rows; the archive row is none of them.

inline constexpr mui::Method<void(SelectStep step)> MUIM_ChatList_SelectStep{0xC3560197};
/// Counts only the rows before the search results.
inline constexpr mui::Method<ChatListRow*(int32_t index)> MUIM_ChatList_GetShownRow{0xC3560198};
inline constexpr mui::Method<ChatListRow*()> MUIM_ChatList_RowAtPointer{0xC3560199};
/// Opens the chat's or topic's context menu at the pointer.
inline constexpr mui::Method<void(int32_t id)> MUIM_ChatList_OpenChatMenu{0xC356019A};
inline constexpr mui::Method<void()> MUIM_ChatList_HideNotice{0xC356019D};
