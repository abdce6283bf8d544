#pragma once

// Writers of the objects that recur in requests. Several of them read the send options.

#include "mtproto/input_peer.h"
#include "tl/writer.h"

struct SrpCheck;

inline constexpr int32_t service_layer = 233;

/// Wraps a connection's first query in `invokeWithLayer` and `initConnection`.
void rpc_write_init_connection(TlWriter& writer, const TlWriter& query, int32_t api_id);

/// This and the next two fail the writer when the peer is not of their kind.
void tl_write_input_peer(TlWriter& writer, const RawInputPeer& peer);

void tl_write_input_user(TlWriter& writer, const RawInputPeer& peer);

void tl_write_input_channel(TlWriter& writer, const RawInputPeer& peer);

void tl_write_input_peer_vector(TlWriter& writer, std::span<const InputPeerEntry> peers);

/// With the thread and the quote of the send options.
void tl_write_reply_to(TlWriter& writer, int32_t reply_to_id);

/// The entities of the send options.
void tl_write_entities(TlWriter& writer);

/// The whole request. A `reply_to_id` of zero is none.
void tl_write_send_message(TlWriter& writer, const RawInputPeer& peer, std::string_view text, int32_t reply_to_id,
                           uint64_t random_id);

/// The whole request: for the saved sub-chat or the thread of the send options, else for the chat.
void tl_write_get_history(TlWriter& writer, const RawInputPeer& peer, int32_t offset_id, int32_t add_offset,
                          int32_t limit);

/// The whole request for a user's, group's or channel's full information; false, writing nothing, for another peer.
[[nodiscard]] bool tl_write_get_full_peer(TlWriter& writer, const RawInputPeer& peer);

/// A file whose parts have been uploaded.
struct UploadedFile {
    uint64_t id = 0;
    int32_t part_count = 0;
    bool is_big = false;
    std::string_view name{};
};

enum class UploadedMediaKind { document = 0, photo = 1, animation = 2 };

void tl_write_input_file(TlWriter& writer, const UploadedFile& file);
void tl_write_uploaded_media(TlWriter& writer, const UploadedFile& file, std::string_view mime_type,
                             UploadedMediaKind kind);

/// Buying, for ourselves, a gift that is offered for resale.
struct SlugInvoice {
    std::string_view slug;
    bool in_ton = false;
    bool show_name = false;
    std::string_view message{};
};

void tl_write_slug_invoice(TlWriter& writer, const SlugInvoice& invoice);
void tl_write_stars_topup_invoice(TlWriter& writer, int64_t stars, std::string_view currency, int64_t amount);

/// Without a proof, or with an `srp_id` of zero, the object for "no password".
void tl_write_check_password(TlWriter& writer, const SrpCheck* check);
