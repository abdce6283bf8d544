#include "tl/user.h"

#include "tl/object.h"

namespace {

constexpr size_t max_name_size = 95;
constexpr size_t max_phone_size = 23;

void read_flags(TlObject& source, TlUser& user) {
    user.has_access_hash = source.has(TlField::access_hash);
    user.is_min = source.has(TlField::min);
    user.is_self = source.has(TlField::self);
    user.is_contact = source.has(TlField::contact);
    user.is_premium = source.has(TlField::premium);
    user.is_verified = source.has(TlField::verified);
    user.is_scam = source.has(TlField::scam);
    user.is_fake = source.has(TlField::fake);
    user.is_deleted = source.has(TlField::deleted);
    user.is_bot = source.has(TlField::bot);
    user.bot_nochats = source.has(TlField::bot_nochats);
    user.bot_has_main_app = source.has(TlField::bot_has_main_app);
    user.contact_require_premium = source.has(TlField::contact_require_premium);
}

} // namespace

TlUser tl_decode_user(TlReader& reader) {
    TlObject source{reader, TlType::User};
    TlUser user;
    read_flags(source, user);
    user.id = source.u64(TlField::id);
    user.access_hash = source.u64(TlField::access_hash);
    user.first_name = source.text(TlField::first_name, max_name_size);
    user.last_name = source.text(TlField::last_name, max_name_size);
    user.username = source.text(TlField::username, max_name_size);
    user.phone = source.text(TlField::phone, max_phone_size);

    const TlPeerPhoto photo = source.read(TlField::photo, tl_decode_profile_photo);
    user.has_photo = photo.present;
    user.photo_id = photo.id;
    user.photo_dc_id = photo.dc_id;

    const TlUserStatus status = source.read(TlField::status, tl_decode_user_status);
    user.status_kind = status.kind;
    user.status_time = status.time;

    user.emoji_status = source.read(TlField::emoji_status, tl_decode_emoji_status);
    source.read(TlField::color, tl_decode_peer_color, user.look, PeerColorUse::name);
    source.read(TlField::profile_color, tl_decode_peer_color, user.look, PeerColorUse::profile);
    user.bot_active_users = source.i32(TlField::bot_active_users);
    user.send_paid_messages_stars = source.i64(TlField::send_paid_messages_stars);
    return user;
}
