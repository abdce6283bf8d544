#pragma once

// The account's contacts, deleting them, and the search for people.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>
#include <vector>

/// Asks for all the contacts. -> a ContactRow for each, then ContactsEnd; both carry the tag, by which the asker
/// knows its own answers.
struct ContactsWanted {
    static constexpr SeamBinding binding{WCMD_CONTACTS};

    int32_t tag = 0;

    static constexpr SeamFields fields{in_a(&ContactsWanted::tag)};
};

struct ContactRow {
    static constexpr SeamBinding binding{WEVT_CONTACT_ROW};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    std::unique_ptr<ChatListRow> row; ///< Null when the worker sent none, or a list has taken it.

    static constexpr SeamFields fields{in_a(&ContactRow::chat), in_b(&ContactRow::tag), attached(&ContactRow::row)};
};

/// Every contact has come, or the request failed (`rc`).
struct ContactsEnd {
    static constexpr SeamBinding binding{WEVT_CONTACTS_DONE};

    int32_t count = 0;
    int32_t tag = 0;
    int32_t rc = 0;

    static constexpr SeamFields fields{in_a(&ContactsEnd::count), in_b(&ContactsEnd::tag), in_rc(&ContactsEnd::rc)};
};

/// Deletes these contacts; the worker takes at most 100 at a time. -> ContactsDeleted.
struct DeleteContacts {
    static constexpr SeamBinding binding{WCMD_DELETE_CONTACTS};

    std::vector<DialogIndex> chats;

    void write(WorkerMsg& command) const;
};

struct ContactsDeleted {
    static constexpr SeamBinding binding{WEVT_CONTACTS_DELETED};

    int32_t rc = 0;
    std::string error;
    std::vector<DialogIndex> chats; ///< As sent.

    static ContactsDeleted read(WorkerMsg& event);
};

/// Finds people by name or username. -> PeopleFound, with the tag and query as sent.
struct PeopleWanted {
    static constexpr SeamBinding binding{WCMD_PEER_LIST_SEARCH};

    int32_t tag = 0;
    std::string query;

    static constexpr SeamFields fields{in_a(&PeopleWanted::tag), in_text(&PeopleWanted::query)};
};

struct PeopleFound {
    static constexpr SeamBinding binding{WEVT_PEER_LIST_SEARCH};

    int32_t tag = 0;
    std::string query;
    int32_t rc = 0;
    std::unique_ptr<PeerSearchList> found; ///< Null when the worker sent none.

    static constexpr SeamFields fields{in_a(&PeopleFound::tag), in_text(&PeopleFound::query), in_rc(&PeopleFound::rc),
                                       attached(&PeopleFound::found)};
};

/// Adds a contact by phone number. -> ContactAdded.
struct AddContact {
    static constexpr SeamBinding binding{WCMD_ADD_CONTACT};

    std::string phone;
    std::string first_name;
    std::string last_name;

    void write(WorkerMsg& command) const;
};

/// The contact was added (`joined`: it has an account, and `chat` is its chat), or is not on the service, or the
/// request failed (`rc`).
struct ContactAdded {
    static constexpr SeamBinding binding{WEVT_CONTACT_ADDED};

    DialogIndex chat = no_dialog;
    bool joined = false;
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<ChatListRow> row; ///< The new contact's row, when it joined.

    static constexpr SeamFields fields{in_a(&ContactAdded::chat), in_b(&ContactAdded::joined), in_rc(&ContactAdded::rc),
                                       in_text(&ContactAdded::error), attached(&ContactAdded::row)};
};
