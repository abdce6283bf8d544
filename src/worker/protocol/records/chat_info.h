#pragma once

// What a chat's profile shows: the chat's own row, its members or saved sub-chats, its description, title and counts,
// and the lists that take the members' place (the groups in common, similar bots).

#include "base/flags.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

/// Asks for a chat's profile. -> ChatInfo, then its members (ProfileListRow each, ProfileListDone), ChatAbout,
/// ChatTitle, ChatMediaCounts, CommonChats and OnlineCount as far as they apply.
struct ChatInfoWanted {
    static constexpr SeamBinding binding{WCMD_CHAT_INFO};

    DialogIndex chat = no_dialog;
    bool as_user = false; ///< The account's own chat shows the account as a user, not as Saved Messages.

    void write(WorkerMsg& command) const;
};

/// Loads any chat's full information, such as a bot's. -> WEVT_BOT_INFO_DONE, which also says whether the chat's
/// translation is switched off.
struct FullInfoWanted {
    static constexpr SeamBinding binding{WCMD_BOT_INFO};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&FullInfoWanted::chat)};
};

/// What the account may do in a group or channel and who its members are, as its settings show them.
struct ChatSummary {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO_MEMBERS};

    DialogIndex chat = no_dialog;
    Flags<ChatAbility> abilities;
    std::string linked_title;                   ///< Of the linked channel or discussion group.
    std::unique_ptr<ChatMemberSummary> summary; ///< Null when the worker sent none.

    static constexpr SeamFields fields{in_a(&ChatSummary::chat), in_b(&ChatSummary::abilities),
                                       in_text(&ChatSummary::linked_title), attached(&ChatSummary::summary)};
};

/// The row of the profile's header.
struct ChatInfo {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO};

    DialogIndex chat = no_dialog;
    std::unique_ptr<ChatListRow> profile; ///< Null when the worker sent none.

    static constexpr SeamFields fields{in_a(&ChatInfo::chat), attached(&ChatInfo::profile)};
};

/// A member, a saved sub-chat or a row of a section; or, without a row, why there are no more.
struct ProfileListRow {
    static constexpr SeamBinding binding{WEVT_LIST_ROW};

    DialogIndex chat = no_dialog;
    std::unique_ptr<ChatListRow> row;
    ListProblem problem = ListProblem::none;
    int32_t position = 0; ///< Of ListProblem::subchats_end: the first sub-chat that is gone.
    std::string error;    ///< Of ListProblem::other.

    static constexpr SeamFields fields{in_a(&ProfileListRow::chat), attached(&ProfileListRow::row),
                                       in_b(&ProfileListRow::problem), in_rc(&ProfileListRow::position),
                                       in_text(&ProfileListRow::error)};
};

struct ProfileListDone {
    static constexpr SeamBinding binding{WEVT_LIST_DONE};

    DialogIndex chat = no_dialog;
    int32_t total = 0; ///< Of members, sub-chats or messages; below 0 after the saved sub-chats.
    int32_t rc = 0;

    static constexpr SeamFields fields{in_a(&ProfileListDone::chat), in_b(&ProfileListDone::total),
                                       in_rc(&ProfileListDone::rc)};
};

/// Photos, videos, files, music, links, voice messages, GIFs and polls; -1 for a count that is not known.
using MediaCounts = std::array<int32_t, 8>;

struct ChatMediaCounts {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO_MEDIA_COUNTS};

    DialogIndex chat = no_dialog;
    MediaCounts counts{};

    static ChatMediaCounts read(WorkerMsg& event);
};

struct ChatAbout {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO_ABOUT};

    DialogIndex chat = no_dialog;
    std::string about;

    static constexpr SeamFields fields{in_a(&ChatAbout::chat), in_text(&ChatAbout::about)};
};

/// The whole title, where the row's is cut.
struct ChatTitle {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO_TITLE};

    DialogIndex chat = no_dialog;
    std::string title;

    static constexpr SeamFields fields{in_a(&ChatTitle::chat), in_text(&ChatTitle::title)};
};

/// Of a user: whether the account blocks them, and how many chats it shares with them.
struct CommonChats {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO_COMMON_CHATS};

    DialogIndex chat = no_dialog;
    bool blocked = false;
    std::optional<int32_t> count; ///< Empty when not known.

    static CommonChats read(WorkerMsg& event);
};

struct OnlineCount {
    static constexpr SeamBinding binding{WEVT_ANSWER_ONLINE_COUNT};

    DialogIndex chat = no_dialog;
    int32_t online = 0;

    static constexpr SeamFields fields{in_a(&OnlineCount::chat), in_b(&OnlineCount::online)};
};

/// The chats in common with a user, as the profile's section. -> ProfileListRow each.
struct CommonChatsWanted {
    static constexpr SeamBinding binding{WCMD_LIST_CHATS_COMMON};

    DialogIndex user = no_dialog;

    static constexpr SeamFields fields{in_a(&CommonChatsWanted::user)};
};

/// The bots like this one, as the profile's section. -> ProfileListRow each.
struct SimilarBotsWanted {
    static constexpr SeamBinding binding{WCMD_LIST_USERS_SIMILAR_BOTS};

    DialogIndex bot = no_dialog;

    static constexpr SeamFields fields{in_a(&SimilarBotsWanted::bot)};
};

// Saved Messages, whose sub-chats are its messages by the chat they were saved from.

/// The peer that a saved sub-chat is named for.
struct SubchatPeer {
    PeerKind kind = PeerKind::user;
    std::string id; ///< Its id in decimal.
};

/// -> ProfileListRow each, then ProfileListDone.
struct SubchatsWanted {
    static constexpr SeamBinding binding{WCMD_SAVED_DIALOGS};

    DialogIndex chat = no_dialog; ///< The account's own chat.

    static constexpr SeamFields fields{in_a(&SubchatsWanted::chat)};
};

/// The saved sub-chats have changed: they are to be asked for again.
struct SubchatsChanged {
    static constexpr SeamBinding binding{WEVT_SAVED_DIALOGS_CHANGED};

    static constexpr SeamFields<SubchatsChanged> fields{};
};

/// Opens one sub-chat's messages. -> WEVT_SAVED_HISTORY.
struct SubchatHistoryWanted {
    static constexpr SeamBinding binding{WCMD_SAVED_HISTORY};

    DialogIndex chat = no_dialog;
    SubchatPeer peer;

    void write(WorkerMsg& command) const;
};

struct PinSubchat {
    static constexpr SeamBinding binding{WCMD_PIN_SUBCHAT};

    DialogIndex chat = no_dialog;
    SubchatPeer peer;
    bool pinned = false;

    void write(WorkerMsg& command) const;
};

/// What was done to the saved sub-chats.
enum class SubchatChange : int32_t { pin = 1, unpin = 2, reorder = 3 };

/// The service refused a change to the saved sub-chats, or did not answer; the list is loaded again after a refused
/// order. A pin beyond the limit comes as WEVT_PIN_LIMIT instead.
struct SubchatNotChanged {
    static constexpr SeamBinding binding{WEVT_SUBCHAT_CHANGE_FAILED};

    DialogIndex chat = no_dialog; ///< The account's own.
    SubchatChange change = SubchatChange::pin;
    int32_t rc = 0; ///< API_ERR_TRANSPORT without an answer.
    std::string error;

    static constexpr SeamFields fields{in_a(&SubchatNotChanged::chat), in_b(&SubchatNotChanged::change),
                                       in_rc(&SubchatNotChanged::rc), in_text(&SubchatNotChanged::error)};
};

/// The pinned sub-chats in their new order.
struct OrderSubchats {
    static constexpr SeamBinding binding{WCMD_REORDER_SUBCHATS};

    DialogIndex chat = no_dialog;
    PeerKeyList pinned;

    static constexpr SeamFields fields{in_a(&OrderSubchats::chat), attached(&OrderSubchats::pinned)};
};
