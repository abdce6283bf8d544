#pragma once

// The people of a chat's paged lists (members, administrators, exceptions, removed users, those who joined by a link
// or ask to join) and how one of them stands. Every list's rows and its end carry the chat and the asker's tag, by
// which each window knows its own answers.

#include "core/time.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <optional>
#include <string>

/// Asks for a page of one of a chat's member lists. -> a MemberRow for each, then MembersPageEnd.
struct MembersWanted {
    static constexpr SeamBinding binding{WCMD_MEMBERS};

    DialogIndex chat = no_dialog;
    MemberListMode list = MemberListMode::recent;
    int32_t tag = 0;
    int32_t offset = 0; ///< Of the first member of the page.
    std::string search; ///< Empty for the whole list.

    void write(WorkerMsg& command) const;
};

/// Asks for a page of those who joined by a link, or of those who ask to join (`requests`); the page goes on after
/// the last one had (its date and user id). -> a MemberRow for each, then MembersPageEnd.
struct JoinersWanted {
    static constexpr SeamBinding binding{WCMD_MEMBER_INFO};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    bool requests = false;
    int64_t after_date = 0;
    std::string after_user = "0"; ///< In decimal; "0" for the first page.
    int32_t page_size = 0;
    std::string link;   ///< Empty for every link of the chat.
    std::string search; ///< The names looked for, of requests; empty for all.

    void write(WorkerMsg& command) const;
};

struct MemberRow {
    static constexpr SeamBinding binding{WEVT_MEMBER_ROW};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    std::unique_ptr<ChatListRow> row; ///< Null when the worker sent none, or a list has taken it.

    static constexpr SeamFields fields{in_a(&MemberRow::chat), in_b(&MemberRow::tag), attached(&MemberRow::row)};
};

/// The page has come, or failed (`rc`).
struct MembersPageEnd {
    static constexpr SeamBinding binding{WEVT_MEMBERS_DONE};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    int32_t rc = 0;
    int32_t entries = 0; ///< How many the service listed on the page, shown or not.
    int32_t total = 0;   ///< In the whole list, as the service counts them.

    static MembersPageEnd read(WorkerMsg& event);
};

/// The tag of WCMD_MEMBER_STATUS: only learn how the user stands, or open the restrictions editor with the answer.
enum class MemberStatusUse : int32_t { learn = 0, edit = 1 };

/// Asks how a user stands in a chat. -> MemberStatus.
struct MemberStatusWanted {
    static constexpr SeamBinding binding{WCMD_MEMBER_STATUS};

    DialogIndex chat = no_dialog;
    MemberStatusUse use = MemberStatusUse::learn;
    std::string user; ///< In decimal.

    static constexpr SeamFields fields{in_a(&MemberStatusWanted::chat), in_b(&MemberStatusWanted::use),
                                       in_text(&MemberStatusWanted::user)};
};

/// A member's standing in a chat.
enum class MemberStanding : int32_t { member = 0, creator = 1, admin = 2, restricted = 3, banned = 4, left = 5 };

struct MemberStatus {
    static constexpr SeamBinding binding{WEVT_MEMBER_STATUS};

    DialogIndex chat = no_dialog;
    MemberStatusUse use = MemberStatusUse::learn;
    int32_t rc = 0;
    std::string user;                       ///< In decimal, as asked.
    std::optional<MemberStanding> standing; ///< Empty when the service did not say (see `error`).
    uint32_t rights = 0;                    ///< The banned rights of a restricted member.
    UnixTime until = 0;                     ///< Of those rights; 0 for ever.
    std::string error;                      ///< The service's error name, when it did not say.

    static MemberStatus read(WorkerMsg& event);
};

/// Members added by WCMD_INVITE_TO_CHANNEL, or the error that stopped it.
struct MembersInvited {
    static constexpr SeamBinding binding{WEVT_INVITED};

    DialogIndex chat = no_dialog;
    int32_t not_added = 0; ///< Users whom the service did not add.
    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_a(&MembersInvited::chat), in_b(&MembersInvited::not_added),
                                       in_rc(&MembersInvited::rc), in_text(&MembersInvited::error)};
};
