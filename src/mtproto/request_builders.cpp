#include "mtproto/request_builders.h"

#include "core/system_info.h"
#include "crypto/srp.h"
#include "mtproto/app_settings.h"
#include "mtproto/codecs.h"
#include "mtproto/send_options.h"
#include "tl/flag_bits.h"

namespace {

constexpr uint32_t no_flags = 0;

void write_entity(TlWriter& writer, const OutgoingEntity& entity) {
    if (entity.type == OutgoingEntity::mention_of_user) {
        writer.u32(tl_id::input_message_entity_mention_name).i32(entity.offset).i32(entity.length);
        tl_write_input_user(writer, RawInputPeer::user(entity.user_id, entity.access_hash));
        return;
    }
    writer.u32(entity.type);
    if (entity.type == tl_id::message_entity_blockquote)
        writer.u32(no_flags);
    writer.i32(entity.offset).i32(entity.length);
    if (entity.type == tl_id::message_entity_pre)
        writer.string(""); // The language.
    else if (entity.type == tl_id::message_entity_text_url)
        writer.string(entity.url);
}

} // namespace

void rpc_write_init_connection(TlWriter& writer, const TlWriter& query, int32_t api_id) {
    TlWriter wrapped;
    tl_enc_init_connection(wrapped, {.api_id = api_id,
                                     .device_model = app_settings().device_model,
                                     .system_version = sys_os_name(),
                                     .app_version = "(Build 8)",
                                     .system_lang_code = "de",
                                     .lang_code = "de",
                                     .query = query});
    tl_enc_invoke_with_layer(writer, {service_layer, wrapped});
}

void tl_write_input_peer(TlWriter& writer, const RawInputPeer& peer) {
    if (!peer.valid())
        writer.fail();
    writer.raw(peer.bytes());
}

void tl_write_input_user(TlWriter& writer, const RawInputPeer& peer) {
    if (!peer.is_user())
        writer.fail();
    writer.u32(tl_id::input_user).u64(peer.id()).u64(peer.access_hash());
}

void tl_write_input_channel(TlWriter& writer, const RawInputPeer& peer) {
    if (!peer.is_channel())
        writer.fail();
    writer.u32(tl_id::input_channel).u64(peer.id()).u64(peer.access_hash());
}

void tl_write_input_peer_vector(TlWriter& writer, std::span<const InputPeerEntry> peers) {
    writer.vector(peers.size());
    for (const InputPeerEntry& entry : peers) {
        const PeerEntry peer{entry.kind == PeerKind::none ? PeerKind::channel : entry.kind, entry.id};
        tl_write_input_peer(writer, entry.is_self ? RawInputPeer::self() : RawInputPeer::of(peer, entry.access_hash));
    }
}

void tl_write_reply_to(TlWriter& writer, int32_t reply_to_id) {
    namespace bit = tl_flag::input_reply_to_message;
    const SendOptions& options = send_options();
    const bool in_thread = options.writing_thread() != 0;
    const bool quoting = options.quote_message_id != 0 && options.quote_message_id == reply_to_id;

    writer.u32(tl_id::input_reply_to_message);
    writer.u32(tl_bit_if(in_thread, bit::top_msg_id) | tl_bit_if(quoting, bit::quote_text | bit::quote_offset));
    writer.i32(reply_to_id);
    if (in_thread)
        writer.i32(options.writing_thread());
    if (quoting)
        writer.string(options.quote_text).i32(options.quote_offset);
}

void tl_write_entities(TlWriter& writer) {
    writer.vector(send_options().entities.size());
    for (const OutgoingEntity& entity : send_options().entities)
        write_entity(writer, entity);
}

void tl_write_send_message(TlWriter& writer, const RawInputPeer& peer, std::string_view text, int32_t reply_to_id,
                           uint64_t random_id) {
    namespace bit = tl_flag::messages_send_message;
    const SendOptions& options = send_options();
    const int32_t reply_target = options.reply_target(reply_to_id);
    const uint32_t flags = bit::clear_draft | tl_bit_if(reply_target != 0, bit::reply_to)
                           | tl_bit_if(!options.entities.empty(), bit::entities)
                           | tl_bit_if(options.silent, bit::silent)
                           | tl_bit_if(options.schedule_date != 0, bit::schedule_date);

    writer.u32(tl_id::messages_send_message).u32(flags);
    tl_write_input_peer(writer, peer);
    if (flags & bit::reply_to)
        tl_write_reply_to(writer, reply_target);
    writer.string(text).u64(random_id);
    if (flags & bit::entities)
        tl_write_entities(writer);
    if (flags & bit::schedule_date)
        writer.u32(options.schedule_date);
}

void tl_write_get_history(TlWriter& writer, const RawInputPeer& peer, int32_t offset_id, int32_t add_offset,
                          int32_t limit) {
    constexpr int32_t no_offset_date = 0;
    constexpr int32_t no_id_bound = 0;
    constexpr uint64_t no_hash = 0;
    const SendOptions& options = send_options();
    if (options.saved_peer.valid()) {
        tl_write_input_peer(writer.u32(tl_id::messages_get_saved_history).u32(no_flags), options.saved_peer);
    } else if (options.thread_id != 0) {
        tl_write_input_peer(writer.u32(tl_id::messages_get_replies), peer);
        writer.i32(options.thread_id);
    } else {
        tl_write_input_peer(writer.u32(tl_id::messages_get_history), peer);
    }
    writer.i32(offset_id).i32(no_offset_date).i32(add_offset).i32(limit).i32(no_id_bound).i32(no_id_bound).u64(no_hash);
}

bool tl_write_get_full_peer(TlWriter& writer, const RawInputPeer& peer) {
    if (peer.is_user())
        tl_write_input_user(writer.u32(tl_id::users_get_full_user), peer);
    else if (peer.is_channel())
        tl_write_input_channel(writer.u32(tl_id::channels_get_full_channel), peer);
    else if (peer.is_chat())
        writer.u32(tl_id::messages_get_full_chat).u64(peer.id());
    else
        return false;
    return true;
}

void tl_write_input_file(TlWriter& writer, const UploadedFile& file) {
    writer.u32(file.is_big ? tl_id::input_file_big : tl_id::input_file);
    writer.u64(file.id).i32(file.part_count).string(file.name);
    if (!file.is_big)
        writer.string(""); // The MD5 sum.
}

void tl_write_uploaded_media(TlWriter& writer, const UploadedFile& file, std::string_view mime_type,
                             UploadedMediaKind kind) {
    if (kind == UploadedMediaKind::photo)
        return tl_write_input_file(writer.u32(tl_id::input_media_uploaded_photo).u32(no_flags), file);

    const bool is_animation = kind == UploadedMediaKind::animation;
    writer.u32(tl_id::input_media_uploaded_document);
    writer.u32(tl_bit_if(!is_animation, tl_flag::input_media_uploaded_document::force_file));
    tl_write_input_file(writer, file);
    writer.string(mime_type).vector(is_animation ? 2 : 1);
    if (is_animation)
        writer.u32(tl_id::document_attribute_animated);
    writer.u32(tl_id::document_attribute_filename).string(file.name);
}

void tl_write_slug_invoice(TlWriter& writer, const SlugInvoice& invoice) {
    namespace bit = tl_flag::input_invoice_star_gift_resale;
    const bool has_message = !invoice.message.empty();
    writer.u32(tl_id::input_invoice_star_gift_resale);
    writer.u32(tl_bit_if(invoice.in_ton, bit::ton) | tl_bit_if(invoice.show_name, bit::show_name)
               | tl_bit_if(has_message, bit::message));
    writer.string(invoice.slug).u32(tl_id::input_peer_self);
    if (has_message)
        writer.u32(tl_id::text_with_entities).string(invoice.message).vector(0);
}

void tl_write_stars_topup_invoice(TlWriter& writer, int64_t stars, std::string_view currency, int64_t amount) {
    writer.u32(tl_id::input_invoice_stars).u32(tl_id::input_store_payment_stars_topup).u32(no_flags);
    writer.i64(stars).string(currency).i64(amount);
}

void tl_write_check_password(TlWriter& writer, const SrpCheck* check) {
    if (check && check->srp_id != 0)
        writer.u32(tl_id::input_check_password_srp).i64(check->srp_id).bytes(check->A).bytes(check->M1);
    else
        writer.u32(tl_id::input_check_password_empty);
}
