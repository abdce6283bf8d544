#pragma once

// The calls that lead into another chat: invite links, and the conversion of a basic group.

#include "base/bytes.h"
#include "mtproto/result.h"
#include "tl/chat.h"

#include <optional>

struct MtpConnection;
struct RpcAnswer;

struct ChatInviteInfo {
    static constexpr size_t most_members = 4;

    enum class Kind { invite = 0, already_member = 1, preview = 2 };

    struct Member {
        uint64_t id = 0;
        std::string name; ///< The first name, else the last.
    };

    struct Photo {
        uint64_t id = 0;
        uint64_t access_hash = 0;
        int32_t dc = 0;
        std::string size_type;
        Bytes file_reference;
    };

    Kind kind = Kind::invite;

    // Of an invite.
    uint32_t flags = 0; ///< tl_flag::chat_invite
    std::string title;  ///< At most 127 bytes.
    std::string about;  ///< At most 511 bytes.
    int32_t participants_count = 0;
    std::vector<Member> members;
    std::optional<Photo> photo;

    // Of the other two.
    TlChat chat;
    int32_t expires = 0;
};

ApiValue<ChatInviteInfo> api_messages_check_chat_invite(MtpConnection& connection, std::string_view hash);

/// Gives the joined chat, which is empty when the answer does not show it.
ApiValue<TlChat> api_messages_import_chat_invite(MtpConnection& connection, std::string_view hash);

/// Gives the new supergroup.
ApiValue<TlChat> api_messages_migrate_chat(MtpConnection& connection, uint64_t chat_id);

/// Hands the updates of an answer to the intake, and caches and gives the first whole chat in it that is of this
/// kind, or of any with `PeerKind::none`.
std::optional<TlChat> take_new_chat(MtpConnection& connection, const RpcAnswer& answer, PeerKind kind);
