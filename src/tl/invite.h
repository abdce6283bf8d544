#pragma once

#include "tl/reader.h"

struct InviteRecord {
    bool valid = false; ///< false for the invite that stands for public join requests, which holds nothing
    uint32_t flags = 0; ///< tl_flag::chat_invite_exported
    std::string link;   ///< at most 127 bytes
    std::string title;  ///< at most 111 bytes
    uint64_t admin_id = 0;
    int32_t date = 0;
    int32_t start_date = 0;
    int32_t expire_date = 0;
    int32_t usage_limit = 0;
    int32_t usage = 0;
    int32_t requested = 0;            ///< pending join requests
    int32_t subscription_period = 0;  ///< in seconds
    uint64_t subscription_amount = 0; ///< stars per period
};

struct TlInviteLink {
    uint32_t flags = 0;
    std::string link;
};

InviteRecord tl_decode_chat_invite_exported(TlReader& reader);
/// Only the flags and the link of an ExportedChatInvite.
TlInviteLink tl_decode_exported_invite(TlReader& reader, size_t max_link_size);
