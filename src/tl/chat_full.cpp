#include "tl/chat_full.h"

#include "tl/object.h"

namespace {

int32_t count_admins(TlObject& source) {
    int32_t count = 0;
    source.object(TlField::participants).each(TlField::participants, [&](TlObject& member) {
        if (!member.is(tl_id::chat_participant))
            ++count;
    });
    return count;
}

void read_channel_settings(TlObject& source, TlChatFull& full) {
    full.is_channel = true;
    full.hidden_prehistory = source.has(TlField::hidden_prehistory);
    full.paid_reactions = source.has(TlField::paid_reactions_available);
    full.admins_count = source.i32(TlField::admins_count);
    full.kicked_count = source.i32(TlField::kicked_count);
    full.banned_count = source.i32(TlField::banned_count);
    full.migrated_from_chat_id = source.u64(TlField::migrated_from_chat_id);
    full.sticker_set = source.read(TlField::stickerset, tl_decode_sticker_set);
    full.linked_chat_id = source.u64(TlField::linked_chat_id);
    full.slowmode_seconds = source.i32(TlField::slowmode_seconds);
}

/// What follows a channel's stories and wallpaper, which are the likeliest to bring an unknown form.
void read_channel_boosts(TlObject& source, TlChatFull& full) {
    const int32_t boosts = source.i32(TlField::boosts_unrestrict);
    full.boosts_unrestrict = source ? boosts : -1;
    const StickerSetInfo emoji_set = source.read(TlField::emojiset, tl_decode_sticker_set);
    full.complete = source.reader().ok();
    if (full.complete)
        full.emoji_set = emoji_set;
}

} // namespace

TlChatFull tl_decode_chat_full(TlReader& reader) {
    TlAttempt attempt{reader};
    TlObject source{attempt.reader(), TlType::ChatFull};
    TlChatFull full;
    full.option_flag = source.has(TlField::has_welcome_messages);
    if (source.is(tl_id::channel_full))
        read_channel_settings(source, full);
    else if (source.is(tl_id::chat_full))
        full.admins_count = count_admins(source);
    else
        attempt.reader().fail_unknown(source.id());

    full.requests_pending = source.i32(TlField::requests_pending);
    static_cast<TlChatReactions&>(full) = source.read(TlField::available_reactions, tl_decode_chat_reactions);
    full.reactions_limit = source.i32(TlField::reactions_limit);
    full.decoded = attempt.succeed_if_ok();
    if (full.is_channel)
        read_channel_boosts(source, full);
    return full;
}
