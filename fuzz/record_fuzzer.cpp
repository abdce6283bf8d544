// The records that answers bring besides messages, updates, dialogs and full chats: inline results, members, invite
// links, sticker sets, gifts, colours, reactions, drafts and the welcome message.

#include "decoder_checks.h"
#include "tl/bot_info.h"
#include "tl/draft.h"
#include "tl/invite.h"
#include "tl/participants.h"
#include "tl/peer_look.h"
#include "tl/reactions.h"
#include "tl/star_gift.h"
#include "tl/sticker_set.h"

// Each decoder gets a new reader at the first byte, so one that fails early takes nothing from the
// next. After a failure the position is not compared, which lets bytes meant for one type go
// through all the others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input{data, size};
    constexpr size_t capacity = 8;
    // decode_checked calls its decoder with the reader alone, so the lambda supplies the two
    // limits: 8 animations and 16 bytes of offset.
    const TlBotResults results = decode_checked(input, TlType::MessagesBotResults, [](TlReader& reader) {
        return tl_decode_bot_results(reader, capacity, 16);
    });
    VERIFY(results.animations.size() <= capacity && results.next_offset.size() <= 16, "Too much was read");
    decode_checked(input, TlType::ChannelsChannelParticipants, tl_decode_channel_participants);
    decode_checked(input, TlType::ChannelsChannelParticipant, tl_decode_channel_participant);
    decode_checked(input, TlType::ExportedChatInvite, tl_decode_chat_invite_exported);
    decode_checked(input, TlType::StickerSet, tl_decode_sticker_set);
    decode_checked(input, TlType::StarGift, tl_decode_star_gift);
    decode_checked(input, TlType::SavedStarGift, tl_decode_saved_star_gift);
    decode_checked(input, TlType::HelpPeerColorSet, tl_decode_peer_color_set);
    decode_checked(input, TlType::ChatReactions, tl_decode_chat_reactions);
    // The message inside the welcome message is held to the limits of ordinary messages, and so is
    // the one made from uploaded media below.
    check_limits(decode_checked(input, TlType::EphemeralMessage, tl_decode_welcome_message).message);
    check_limits(decode_checked(input, TlType::MessageMedia, tl_decode_uploaded_media));
    constexpr size_t draft_capacity = 64;
    const TlDraft draft = decode_checked(input, TlType::DraftMessage,
                                         [](TlReader& reader) { return tl_decode_draft(reader, draft_capacity); });
    // Strictly less, unlike the offset's limit above: with a capacity of 64, a draft of 63 bytes
    // passes and one of 64 does not.
    VERIFY(draft.text.size() < draft_capacity, "The draft is too long");

    // Behind the id that the caller has read already.
    TlReader reactions{input};
    // The reader is passed directly, as without the leading id there is no whole object to skip
    // for a comparison; only the count is checked, and 8 is still allowed.
    VERIFY(tl_decode_available_reactions(reactions, capacity).size() <= capacity, "Too many reactions were read");
    tl_longtext_trim(0);
    return 0;
}
