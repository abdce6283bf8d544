#pragma once

// The invite links of a group or channel, and the people who come through them. An `admin` is a user's peer, or
// `RawInputPeer::self()`. The users of an answer go into the user table.

#include "mtproto/invokes.h"

struct InviteLinkPage {
    std::vector<InviteRecord> links;
    int32_t total = 0;
};

enum class InviteState { active, revoked };

/// Pages on until it has `capacity` links or all of them.
ApiValue<InviteLinkPage> api_messages_get_exported_chat_invites_page(MtpConnection& connection,
                                                                     const RawInputPeer& chat,
                                                                     const RawInputPeer& admin, InviteState state,
                                                                     size_t capacity);

/// Zero is no limit. A link that needs approval has no usage limit.
struct InviteTerms {
    std::string_view title{};
    int32_t expire_date = 0;
    int32_t usage_limit = 0;
    bool request_needed = false;
};

enum class InviteExport { additional, replace_permanent };

ApiValue<InviteAnswer> api_messages_export_chat_invite(MtpConnection& connection, const RawInputPeer& chat,
                                                       InviteExport kind, const InviteTerms& terms = {});

enum class InviteEdit { terms, title_only, revoke };

ApiValue<InviteAnswer> api_messages_edit_exported_chat_invite(MtpConnection& connection, const RawInputPeer& chat,
                                                              std::string_view link, InviteEdit edit,
                                                              const InviteTerms& terms = {});

ApiStatus api_messages_delete_exported_chat_invite(MtpConnection& connection, const RawInputPeer& chat,
                                                   std::string_view link);
ApiStatus api_messages_delete_revoked_chat_invites(MtpConnection& connection, const RawInputPeer& chat,
                                                   const RawInputPeer& admin);

struct ImporterQuery {
    std::string_view link{}; ///< Empty for all links.
    std::string_view search{};
    bool requested = false; ///< Those who wait for approval, instead of those who have joined.
    int32_t offset_date = 0;
    RawInputPeer offset_user{}; ///< Invalid for the first page.
    int32_t limit = 0;
};

struct InviteImporter {
    uint64_t user_id = 0;
    int32_t date = 0;
    bool via_chatlist = false;
};

struct ImporterPage {
    std::vector<InviteImporter> importers;
    int32_t total = 0;
};

ApiValue<ImporterPage> api_messages_get_chat_invite_importers(MtpConnection& connection, const RawInputPeer& chat,
                                                              const ImporterQuery& query);

struct AdminWithInvites {
    uint64_t admin_id = 0;
    int32_t invites_count = 0;
    int32_t revoked_invites_count = 0;
};

ApiValue<std::vector<AdminWithInvites>> api_messages_get_admins_with_invites(MtpConnection& connection,
                                                                             const RawInputPeer& chat, size_t capacity);

/// The updates of the answer are not applied.
ApiStatus api_messages_hide_chat_join_request(MtpConnection& connection, const RawInputPeer& chat,
                                              const RawInputPeer& user, bool approved);
