#include "tl/invite.h"

#include "tl/object.h"

InviteRecord tl_decode_chat_invite_exported(TlReader& reader) {
    constexpr size_t max_link_size = 127;
    constexpr size_t max_title_size = 111;

    TlObject source{reader, TlType::ExportedChatInvite};
    InviteRecord invite;
    invite.flags = source.flags();
    invite.link = source.text(TlField::link, max_link_size);
    invite.admin_id = source.u64(TlField::admin_id);
    invite.date = source.i32(TlField::date);
    invite.start_date = source.i32(TlField::start_date);
    invite.expire_date = source.i32(TlField::expire_date);
    invite.usage_limit = source.i32(TlField::usage_limit);
    invite.usage = source.i32(TlField::usage);
    invite.requested = source.i32(TlField::requested);
    invite.title = source.text(TlField::title, max_title_size);
    if (TlObject pricing = source.object(TlField::subscription_pricing)) {
        invite.subscription_period = pricing.i32(TlField::period);
        invite.subscription_amount = pricing.u64(TlField::amount);
    }
    invite.valid = source.finish() && source.is(tl_id::chat_invite_exported);
    return invite;
}

TlInviteLink tl_decode_exported_invite(TlReader& reader, size_t max_link_size) {
    TlObject invite{reader, TlType::ExportedChatInvite};
    return {invite.flags(), invite.text(TlField::link, max_link_size)};
}
