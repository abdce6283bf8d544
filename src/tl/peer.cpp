/*
 * Decodes peers and the small objects attached to users and chats: statuses, typing actions,
 * rights, photos and mute dates. Each decoder opens a typed object on the reader and picks fields
 * by name, so several constructors of one type share the same code. Peers and input peers both get
 * their kind and id from one common function, and the two photo decoders differ only in the type
 * they accept. No state is kept between calls.
 */
#include "tl/peer.h"

#include "tl/object.h"

namespace {

// A constructor without a case, such as the empty status, gives none.
UserStatusKind status_kind_of(uint32_t id) {
    switch (id) {
    case tl_id::user_status_online:
        return UserStatusKind::online;
    case tl_id::user_status_offline:
        return UserStatusKind::offline;
    case tl_id::user_status_recently:
        return UserStatusKind::recently;
    case tl_id::user_status_last_week:
        return UserStatusKind::last_week;
    case tl_id::user_status_last_month:
        return UserStatusKind::last_month;
    default:
        return UserStatusKind::none;
    }
}

TlPeerPhoto decode_peer_photo(TlReader& reader, TlType type) {
    TlObject photo{reader, type};
    // Presence follows from the photo_id field, so an empty photo needs no check of its
    // constructor.
    return {photo.has(TlField::photo_id), photo.u64(TlField::photo_id), photo.i32(TlField::dc_id)};
}

} // namespace

// Works on an object that is already open, which lets both Peer and InputPeer use it. The first id
// field found decides the kind; an object with none of the three gives PeerKind::none and id 0.
PeerEntry tl_read_peer_id(TlObject& peer) {
    if (peer.has(TlField::user_id))
        return {PeerKind::user, peer.u64(TlField::user_id)};
    if (peer.has(TlField::chat_id))
        return {PeerKind::chat, peer.u64(TlField::chat_id)};
    if (peer.has(TlField::channel_id))
        return {PeerKind::channel, peer.u64(TlField::channel_id)};
    return {};
}

PeerEntry tl_decode_peer(TlReader& reader) {
    TlObject peer{reader, TlType::Peer};
    return tl_read_peer_id(peer);
}

std::vector<PeerEntry> tl_decode_peer_vector3(TlReader& reader) {
    return tl_decode_vector(reader, tl_decode_peer, 3);
}

PeerEntry tl_decode_dialog_peer(TlReader& reader) {
    return TlObject{reader, TlType::DialogPeer}.read(TlField::peer, tl_decode_peer);
}

std::vector<InputPeerEntry> tl_decode_input_peer_vector(TlReader& reader) {
    std::vector<InputPeerEntry> entries;
    reader.each([&] {
        TlObject peer{reader, TlType::InputPeer};
        const bool is_self = peer.is(tl_id::input_peer_self);
        // The self form carries no id. It is given the user kind here, as tl_read_peer_id would
        // report none and the entry would be dropped below.
        const auto [kind, id] = is_self ? PeerEntry{PeerKind::user, 0} : tl_read_peer_id(peer);
        // Entries of no known kind are left out, so the result can be shorter than the vector and
        // positions need not match.
        if (kind != PeerKind::none)
            entries.push_back({kind, id, peer.u64(TlField::access_hash), is_self});
    });
    return entries;
}

TlUserStatus tl_decode_user_status(TlReader& reader) {
    TlObject status{reader, TlType::UserStatus};
    const UserStatusKind kind = status_kind_of(status.id());
    // Online and offline statuses keep their time in different fields. The vaguer kinds, such as
    // recently, have no time at all.
    return {kind, status.u32(kind == UserStatusKind::online ? TlField::expires : TlField::was_online)};
}

// The two quiet results differ: ChatAction::none ends the action on display, while an empty
// optional leaves it as it is.
std::optional<ChatAction> tl_decode_typing_action(TlReader& reader) {
    switch (TlObject{reader, TlType::SendMessageAction}.id()) {
    case tl_id::send_message_cancel_action:
    case tl_id::send_message_stop_draft_action:
        return ChatAction::none;
    // Recording and uploading are merged into one action, here and for videos.
    case tl_id::send_message_record_audio_action:
    case tl_id::send_message_upload_audio_action:
        return ChatAction::voice;
    case tl_id::send_message_upload_photo_action:
        return ChatAction::photo;
    case tl_id::send_message_record_video_action:
    case tl_id::send_message_upload_video_action:
    case tl_id::send_message_record_round_action:
    case tl_id::send_message_upload_round_action:
        return ChatAction::video;
    case tl_id::send_message_upload_document_action:
    case tl_id::send_message_history_import_action:
        return ChatAction::file;
    case tl_id::send_message_choose_sticker_action:
        return ChatAction::sticker;
    // Emoji interactions are effects on a message, not a sign that someone is composing, so they
    // must not fall through to typing.
    case tl_id::send_message_emoji_interaction:
    case tl_id::send_message_emoji_interaction_seen:
        return std::nullopt;
    // An action without a case above, such as choosing a location, is shown as typing.
    default:
        return ChatAction::typing;
    }
}

uint32_t tl_decode_admin_rights(TlReader& reader) {
    // Each right is one bit of the flags word, so the word itself is the result and no field has
    // to be read.
    return TlObject{reader, TlType::ChatAdminRights}.flags();
}

uint32_t tl_decode_banned_rights(TlReader& reader) {
    // For callers that have no use for the end date. The object is still read in full by the other
    // decoder.
    return tl_decode_banned_rights_until(reader).flags;
}

TlBannedRights tl_decode_banned_rights_until(TlReader& reader) {
    TlObject rights{reader, TlType::ChatBannedRights};
    // The flags hold what is forbidden, the opposite sense of the admin rights above.
    return {rights.flags(), rights.i32(TlField::until_date)};
}

TlPeerPhoto tl_decode_chat_photo(TlReader& reader) {
    return decode_peer_photo(reader, TlType::ChatPhoto);
}

TlPeerPhoto tl_decode_profile_photo(TlReader& reader) {
    return decode_peer_photo(reader, TlType::UserProfilePhoto);
}

int32_t tl_decode_notify_settings(TlReader& reader) {
    return TlObject{reader, TlType::PeerNotifySettings}.i32(TlField::mute_until);
}
