#pragma once

// Calls that expect one kind of answer. Each gives `API_ERR_TRANSPORT` when no answer came and `API_ERR_RPC`, with
// the error's name unless it says otherwise, when the service refused.

#include "mtproto/input_peer.h"
#include "mtproto/rpc.h"
#include "tl/chat.h"
#include "tl/invite.h"
#include "tl/message.h"

/// Anything but true is `API_ERR_MALFORMED`.
ApiStatus rpc_invoke_bool(MtpConnection& connection, const TlWriter& request);

/// Anything but true is `API_ERR_UNEXPECTED`.
ApiStatus rpc_invoke_bool_bytes(MtpConnection& connection, const TlWriter& request);

/// False is `API_ANSWERED_FALSE`, anything else but true `API_ERR_UNEXPECTED`.
ApiStatus rpc_invoke_bool_ex(MtpConnection& connection, const TlWriter& request);

/// Hands an `Updates` answer to the intake; any other answer is a success too.
ApiStatus rpc_invoke_updates2(MtpConnection& connection, const TlWriter& request, ErrorForm form = ErrorForm::name);

/// The same, and "CHAT_NOT_MODIFIED" is a success.
ApiStatus rpc_invoke_updates(MtpConnection& connection, const TlWriter& request);

enum class UserAnswer {
    user,    ///< Goes into the user table.
    boolean, ///< False is `API_ERR_MALFORMED`, anything else but true `API_ERR_UNEXPECTED`.
};

ApiStatus rpc_invoke_user(MtpConnection& connection, const TlWriter& request, UserAnswer expected);

/// Which chats of a `messages.Chats` answer are wanted. The first two also fill the chat cache.
enum class ChatSelection { channels, channels_and_groups, communities };

/// Keeps no error text.
ApiValue<std::vector<TlChat>> rpc_invoke_chats(MtpConnection& connection, const TlWriter& request,
                                               ChatSelection selection, size_t capacity);

/// A `Bool` method of a flags word, whose bit 0 is `flag`, and an `inputDialogPeer`.
ApiStatus rpc_invoke_dialog_flag(MtpConnection& connection, uint32_t method, const RawInputPeer& peer, bool flag);

/// A method of a peer and one number. Any answer but an error is a success.
ApiValue<RpcAnswer> rpc_invoke_peer_int(MtpConnection& connection, uint32_t method, const RawInputPeer& peer,
                                        int32_t value);

/// The document ids of an `EmojiList`, with its new `hash`; or `API_NOT_MODIFIED`.
ApiValue<std::vector<uint64_t>> rpc_get_emoji_list(MtpConnection& connection, uint32_t method, uint64_t& hash,
                                                   size_t capacity);

inline constexpr ApiResult API_LOGIN_TOKEN_ACCEPTED{1};
inline constexpr ApiResult API_LOGIN_TOKEN_MIGRATE{2};

struct LoginToken {
    Bytes token;
    uint32_t expires = 0;
    int32_t dc = 0; ///< Where to import the token, after `API_LOGIN_TOKEN_MIGRATE`.
};

/// `API_ERR_PARSE` when the token was accepted but has brought no authorisation.
ApiValue<LoginToken> rpc_invoke_login_token(MtpConnection& connection, const TlWriter& request, size_t token_size_max);

inline constexpr size_t delete_messages_max = 100;

ApiStatus rpc_delete_messages(MtpConnection& connection, const RawInputPeer& peer, std::span<const int32_t> ids,
                              bool revoke);

/// Part of the file, or the map picture, at a serialised location. The error text has code and name. The part stays
/// valid until this thread receives again or asks for another part.
ApiValue<ByteView> rpc_get_file_part(MtpConnection& connection, ByteView location, uint64_t offset, uint32_t limit);

/// The same in two steps, so that the service works on the part meanwhile: the request goes now, and the part is
/// taken later with the message id that sending it gave.
std::optional<uint64_t> rpc_send_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                           uint32_t limit);
ApiValue<ByteView> rpc_take_file_part(MtpConnection& connection, ByteView location, uint64_t offset, uint32_t limit,
                                      uint64_t msg_id);

/// Where a global search goes on.
struct GlobalSearchOffset {
    int32_t rate = 0;
    int32_t message_id = 0;
    RawInputPeer peer = RawInputPeer::nobody();
};

struct GlobalSearchPage {
    std::vector<TlMessage> messages;
    int32_t total = 0;
    std::optional<GlobalSearchOffset> next;
};

enum class GlobalSearchKind { text, hashtag };

/// Up to 32 messages, whose chats and users go into the peer caches. A refusal keeps the error's name.
ApiValue<GlobalSearchPage> rpc_search_global(MtpConnection& connection, std::string_view query, GlobalSearchKind kind,
                                             const GlobalSearchOffset& offset = {});

struct InviteAnswer {
    InviteRecord invite;
    std::optional<InviteRecord> replacement;
};

/// Reads an answer that is, or holds, an exported invite. Its users go into the user table.
ApiValue<InviteAnswer> rpc_take_invite_answer(MtpConnection& connection, const RpcAnswer& answer);
