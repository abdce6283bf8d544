#pragma once

// The contact list and online states. The users of an answer go into the user table.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/peer.h"

struct MtpConnection;

struct PhoneContact {
    std::string_view phone{};
    std::string_view first_name{};
    std::string_view last_name{};
};

/// The first user ids.
ApiValue<std::vector<uint64_t>> api_contacts_get_contacts(MtpConnection& connection, size_t capacity);

/// Gives the id of the user with that phone number, or zero when there is none.
ApiValue<uint64_t> api_contacts_import_contacts(MtpConnection& connection, const PhoneContact& contact);

ApiStatus api_contacts_add_contact(MtpConnection& connection, const RawInputPeer& user, const PhoneContact& contact);
ApiStatus api_contacts_delete_contact(MtpConnection& connection, const RawInputPeer& user);
ApiStatus api_contacts_delete_contacts(MtpConnection& connection, std::span<const RawInputPeer> users);

struct ContactStatus {
    uint64_t user_id = 0;
    TlUserStatus status;
};

ApiValue<std::vector<ContactStatus>> api_contacts_get_statuses(MtpConnection& connection);

ApiStatus api_account_update_status(MtpConnection& connection, bool offline);
