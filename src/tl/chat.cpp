#include "tl/chat.h"

#include "base/flags.h"
#include "base/format.h"
#include "tl/object.h"

namespace {

constexpr size_t max_title_size = 519;
constexpr size_t max_username_size = 95;

void set_kind(uint32_t id, TlChat& chat) {
    if (id == tl_id::community)
        chat.form = ChatForm::community;
    else if (id == tl_id::community_forbidden)
        chat.form = ChatForm::community_forbidden;
    else if (id == tl_id::channel || id == tl_id::channel_forbidden)
        chat.kind = PeerKind::channel;
    else if (id != 0)
        chat.kind = PeerKind::chat;
}

void read_channel_flags(TlObject& channel, TlChat& chat) {
    chat.is_broadcast = channel.has(TlField::broadcast);
    chat.is_megagroup = channel.has(TlField::megagroup);
    chat.is_gigagroup = channel.has(TlField::gigagroup);
    chat.is_forum = channel.has(TlField::forum);
    chat.is_monoforum = channel.has(TlField::monoforum);
    chat.is_verified = channel.has(TlField::verified);
    chat.is_scam = channel.has(TlField::scam);
    chat.is_fake = channel.has(TlField::fake);
    chat.has_link = channel.has(TlField::has_link);
    chat.has_geo = channel.has(TlField::has_geo);
    chat.join_request = channel.has(TlField::join_request);
    chat.join_to_send = channel.has(TlField::join_to_send);
    chat.call_not_empty = channel.has(TlField::call_not_empty);
    chat.forum_tabs = channel.has(TlField::forum_tabs);
    chat.signatures = channel.has(TlField::signatures);
    chat.signature_profiles = channel.has(TlField::signature_profiles);
    chat.autotranslation = channel.has(TlField::autotranslation);
    chat.broadcast_messages_allowed = channel.has(TlField::broadcast_messages_allowed);
}

void read_identity(TlObject& source, TlChat& chat) {
    chat.is_creator = source.has(TlField::creator);
    chat.is_left = source.has(TlField::left);
    chat.is_min = source.has(TlField::min);
    chat.noforwards = source.has(TlField::noforwards);
    chat.is_migrated = source.has(TlField::migrated_to);
    chat.has_access_hash = source.has(TlField::access_hash);
    chat.id = source.u64(TlField::id);
    chat.access_hash = source.u64(TlField::access_hash);
    chat.title = source.text(TlField::title, max_title_size);
    chat.username = source.text(TlField::username, max_username_size);

    const TlPeerPhoto photo = source.read(TlField::photo, tl_decode_chat_photo);
    chat.has_photo = photo.present;
    chat.photo_id = photo.id;
    chat.photo_dc_id = photo.dc_id;
}

void read_rights(TlObject& source, TlChat& chat) {
    chat.admin_rights = source.read(TlField::admin_rights, tl_decode_admin_rights);
    chat.banned_rights = source.read(TlField::banned_rights, tl_decode_banned_rights);
    chat.default_banned_rights = source.read(TlField::default_banned_rights, tl_decode_banned_rights);
}

/// Works out what the own account may do, as an admin or, in a group, as any member.
void derive_permissions(TlObject& source, TlChat& chat) {
    chat.is_admin = chat.is_creator || source.has(TlField::admin_rights);
    if (chat.is_creator)
        chat.admin_rights = TlChat::all_admin_rights;

    const auto granted = Flags<AdminRight>::from_bits(chat.admin_rights);
    chat.can_delete = granted.has(AdminRight::delete_messages);
    chat.can_pin = granted.has(AdminRight::pin_messages);
    chat.can_invite = granted.has(AdminRight::invite_users);
    chat.can_ban = granted.has(AdminRight::ban_users);
    chat.can_add_admins = granted.has(AdminRight::add_admins);
    chat.can_post = chat.kind == PeerKind::channel && granted.has(AdminRight::post_messages);

    if (chat.kind == PeerKind::channel && !chat.is_megagroup) {
        chat.can_send_polls = chat.can_post;
        return;
    }
    const auto banned = Flags<BannedRight>::from_bits(chat.banned_rights | chat.default_banned_rights);
    chat.can_pin |= !banned.has(BannedRight::pin_messages);
    chat.can_invite |= !banned.has(BannedRight::invite_users);
    chat.can_send_polls = chat.is_admin || !banned.has(BannedRight::send_polls);
}

TlUsername decode_username(TlReader& reader) {
    TlObject name{reader, TlType::Username};
    return {name.text(TlField::username, max_username_size), name.has(TlField::editable), name.has(TlField::active)};
}

void read_channel_details(TlObject& channel, TlChat& chat) {
    chat.participants_count = channel.i32(TlField::participants_count, -1);
    chat.usernames = channel.list(TlField::usernames, decode_username);
    channel.read(TlField::color, tl_decode_peer_color, chat.look, PeerColorUse::name);
    channel.read(TlField::profile_color, tl_decode_peer_color, chat.look, PeerColorUse::profile);
    chat.emoji_status = channel.read(TlField::emoji_status, tl_decode_emoji_status);
    chat.level = channel.i32(TlField::level);
    chat.send_paid_messages_stars = channel.i64(TlField::send_paid_messages_stars);
    chat.linked_monoforum_id = channel.u64(TlField::linked_monoforum_id);
    chat.extra_id = channel.u64(TlField::linked_community_id);
}

} // namespace

TlChat tl_decode_chat(TlReader& reader) {
    TlObject source{reader, TlType::Chat};
    TlChat chat;
    set_kind(source.id(), chat);
    read_identity(source, chat);

    if (source.is(tl_id::chat)) {
        chat.participants_count = source.i32(TlField::participants_count);
        read_rights(source, chat);
        derive_permissions(source, chat);
    } else if (source.is(tl_id::channel)) {
        read_channel_flags(source, chat);
        read_rights(source, chat);
        derive_permissions(source, chat);
        read_channel_details(source, chat);
    } else if (source.is(tl_id::community)) {
        read_rights(source, chat);
    }
    return chat;
}

std::string tl_username_lines(const TlChat& chat, size_t buffer_size) {
    std::string lines;
    for (const TlUsername& username : chat.usernames) {
        const int flags = (username.is_editable ? 1 : 0) | (username.is_active ? 2 : 0);
        const std::string line = format_text("%lu\t%s\n", flags, username.name);
        if (lines.size() + line.size() + 1 < buffer_size)
            lines += line;
    }
    return lines;
}
