// Random valid objects of every constructor are read to their last byte, and none of their truncations is accepted.

#include "localdc/codec/codec.h"
#include "localdc/codec/random_objects.h"
#include "samples.h"
#include "tl/action.h"
#include "tl/admin_log.h"
#include "tl/bot_info.h"
#include "tl/chat_full.h"
#include "tl/dialog.h"
#include "tl/draft.h"
#include "tl/entities.h"
#include "tl/media.h"
#include "tl/message.h"
#include "tl/object.h"
#include "tl/photo.h"
#include "tl/poll.h"
#include "tl/reply_markup.h"
#include "tl/star_gift.h"
#include "tl/updates.h"

#include <gtest/gtest.h>

namespace {

using Decode = std::function<void(TlReader&)>;

/// Some decoders get over the loss of an object's end. Their reader then stays good, but does not move.
enum class LostEnd { fails, may_pass };

// Fits a decoder that fills a record to the Decode form. The record is new on each call, so
// nothing from one cut can hide what the next one fails to read.
template <typename Record>
Decode into(void (*decode)(TlReader&, Record&)) {
    return [decode](TlReader& reader) {
        Record record;
        decode(reader, record);
    };
}

// For decoders that expect the constructor id to be consumed. Cuts below four bytes already fail
// on the id, and the decoder then runs on the failed reader, which must still end as truncated.
Decode after_id(const Decode& decode) {
    return [decode](TlReader& reader) {
        reader.u32();
        decode(reader);
    };
}

// Decodes the object whole and then cut to each shorter length, so 12 bytes are decoded 13 times.
// A failed assertion leaves only this function; the callers go on with their next object.
void check_bytes(const Bytes& bytes, const Decode& decode, LostEnd lost_end) {
    TlReader whole{bytes};
    decode(whole);
    ASSERT_EQ(whole.result(), TL_DECODE_OK) << "unknown id " << std::hex << tl_last_unknown_ctor();
    // A good result is not enough: a decoder that stops early would leave bytes behind and
    // misplace whatever follows the object.
    ASSERT_EQ(whole.remaining(), 0u);

    for (size_t size = 0; size < bytes.size(); ++size) {
        TlReader cut{ByteView{bytes}.first(size)};
        decode(cut);
        // A decoder that recovers must not stop halfway. It may have moved past the constructor id
        // at most, which after_id consumes, so a position of 0 to 4 passes and any later one does
        // not.
        const bool stayed = lost_end == LostEnd::may_pass && cut.ok() && cut.position() <= sizeof(uint32_t);
        // The kind of error matters as well: an unknown constructor reported for a mere cut would
        // fail here.
        ASSERT_TRUE(stayed || cut.result() == TL_DECODE_TRUNCATED) << "cut to " << size << " of " << bytes.size();
    }
}

/// What the decoders refuse on purpose.
bool is_accepted(const localdc::Combinator& form) {
    // The first condition shuts out a whole type, the other two a single constructor each.
    return form.result != "EncryptedMessage" && form.name != "updateShortSentMessage" && form.name != "communityFull";
}

std::vector<localdc::RandomObjects> make_generators() {
    // Input peers that contain one another would exceed their nesting limit.
    const auto may_be_nested = [](const localdc::Combinator& form) {
        // This limits what the generators may choose. check_decoder applies is_accepted alone, so
        // it still asks for the FromMessage forms by name.
        return is_accepted(form) && !(form.result == "InputPeer" && form.name.ends_with("FromMessage"));
    };
    std::vector<localdc::RandomObjects> generators;
    // From no optional field to all of them. The ends cover the barest and the fullest form of a
    // constructor, the middle values mixtures of flags.
    for (const double chance : {0.0, 0.3, 0.5, 0.7, 1.0}) {
        // The number of generators so far, 0 to 4, gives each its own first argument. Depth and
        // vector size stay small because check_bytes decodes an object once for each of its bytes.
        generators.emplace_back(generators.size(), localdc::RandomOptions{.allow = may_be_nested,
                                                                          .optional_chance = chance,
                                                                          .max_depth = 3,
                                                                          .max_vector_size = 2});
    }
    return generators;
}

// One row of the tables below: a decoder and the schema type whose constructors it must read.
struct Decoder {
    std::string_view type;
    Decode decode;
    // Set may_pass only for a decoder that recovers by design, as it weakens the check of the
    // cuts.
    LostEnd lost_end = LostEnd::fails;
    /// For a type that is only read inside another object: that object, with null where the value goes.
    std::string_view holder = "null";
    /// For a decoder of one constructor of the type.
    std::string_view only{};
};

// Puts the value in place of each null, at any depth. The default holder is itself null and so
// becomes the value; a user with two null colours gets the same one twice. A value just put in is
// not searched again.
void replace_null(localdc::Json& holder, const localdc::Json& value) {
    if (holder.is_null()) {
        holder = value;
    } else if (holder.is_structured()) {
        for (localdc::Json& part : holder)
            replace_null(part, value);
    }
}

// Leaves the loss of the end a failure and admits all accepted constructors. A row that needs more
// is written out in full.
Decoder inside(std::string_view type, const Decode& decode, std::string_view holder) {
    return {.type = type, .decode = decode, .holder = holder};
}

void check_decoder(const Decoder& decoder, std::vector<localdc::RandomObjects>& generators) {
    const auto forms = localdc::service_schema().constructors_of(decoder.type);
    // A misspelt type has no constructors and would otherwise pass without checking anything.
    ASSERT_FALSE(forms.empty()) << decoder.type;
    for (const localdc::Combinator* form : forms) {
        // A decoder of one constructor is matched by name, which bypasses is_accepted.
        const bool is_wanted = decoder.only.empty() ? is_accepted(*form) : form->name == decoder.only;
        if (!is_wanted || form->name == "updateNewEncryptedMessage")
            continue;
        SCOPED_TRACE(form->name);
        for (localdc::RandomObjects& generator : generators) {
            // Parsed anew for each object, since replace_null uses up the nulls.
            localdc::Json object = parse_json(std::string{decoder.holder});
            replace_null(object, generator.of_constructor(form->name));
            check_bytes(localdc::encode(object), decoder.decode, decoder.lost_end);
        }
    }
}

// One set of generators serves the whole list. A decoder that fails does not keep the later ones
// from being checked.
void check_decoders(std::initializer_list<Decoder> decoders) {
    auto generators = make_generators();
    for (const Decoder& decoder : decoders)
        check_decoder(decoder, generators);
}

TEST(EveryConstructor, OfTheSchemaIsSkipped) {
    auto generators = make_generators();
    size_t checked = 0;
    for (const localdc::Combinator& form : localdc::service_schema().all()) {
        // Functions are requests, not objects to be received, and a constructor without a layout
        // is one the reader does not know.
        if (form.is_function || !tl_find_layout(form.id) || form.name == "updateNewEncryptedMessage")
            continue;
        SCOPED_TRACE(form.name);
        ++checked;
        for (localdc::RandomObjects& generator : generators) {
            // Skipping needs no decoder: the reader takes the id and steps over the fields by the
            // layout. No cut may pass, since a wrong step would throw off everything behind the
            // object.
            check_bytes(
                localdc::encode(generator.of_constructor(form.name)),
                [](TlReader& reader) { reader.skip(TlType::Any); }, LostEnd::fails);
        }
    }
    // Left out: the secret-chat update above and the bot verifier's older settings, which the service lacks.
    EXPECT_EQ(checked, tl_layouts().size() - 2);
}

TEST(EveryConstructor, OfPeersIsDecoded) {
    // A type with two decoders has two rows, as EmojiStatus does. PeerColor is read once alone and
    // once inside a user, where both colour fields take the same value.
    check_decoders({
        {"Peer", tl_decode_peer},
        {"DialogPeer", tl_decode_dialog_peer},
        {"User", tl_decode_user},
        {"Chat", tl_decode_chat},
        {"UserStatus", tl_decode_user_status},
        {"UserProfilePhoto", tl_decode_profile_photo},
        {"ChatPhoto", tl_decode_chat_photo},
        {"SendMessageAction", tl_decode_typing_action},
        {"PeerNotifySettings", tl_decode_notify_settings},
        {"PeerColor", tl_decode_peer_color_brief},
        inside("PeerColor", tl_decode_user, "{'_':'user', 'color':null, 'profile_color':null}"),
        inside("InputPeer", tl_decode_dialog_filter, "{'_':'dialogFilter', 'include_peers':[null]}"),
        {"EmojiStatus", tl_decode_emoji_status},
        {"EmojiStatus", tl_decode_emoji_status_brief},
        {"help.PeerColorSet", tl_decode_peer_color_set},
    });
}

TEST(EveryConstructor, OfMessagesIsDecoded) {
    // Rows with a holder put each form of an inner type where its decoder meets it. For the
    // buttons the null lies below rows and buttons, and replace_null finds it there.
    check_decoders({
        {"Message", tl_decode_message},
        {"EphemeralMessage", tl_decode_welcome_message},
        {"MessageAction", into(tl_decode_message_action)},
        {"MessageMedia", tl_decode_uploaded_media},
        {"MessageEntity", tl_decode_entity},
        {"TextWithEntities", tl_decode_text_with_entities_msg},
        {"MessageReplyHeader", tl_decode_reply_header},
        {"MessageFwdHeader", into(tl_decode_fwd_header)},
        {"MessageReplies", tl_decode_message_replies},
        {"MessageReactions", into(tl_decode_message_reactions)},
        {"MessagePeerReaction", [](TlReader& reader) { tl_decode_message_peer_reaction(reader, 15); }},
        {"Reaction", [](TlReader& reader) { tl_reaction_text(reader, 15); }},
        {"ReplyMarkup", into(tl_decode_reply_markup)},
        {"WebPage", into(tl_decode_web_page)},
        {"Poll", into(tl_decode_poll)},
        {"PollResults", into(tl_decode_poll_results)},
        {"Photo", into(tl_decode_photo)},
        {"Photo", tl_photo_id_dc},
        {"Document", tl_decode_document_ref},
        {"Document", tl_decode_gif_ref},
        {"StarGift", tl_decode_star_gift},
        {"SavedStarGift", tl_decode_saved_star_gift},
        {"StickerSet", tl_decode_sticker_set},
        inside("PhotoSize", into(tl_decode_photo), "{'_':'photo', 'sizes':[null]}"),
        inside("DocumentAttribute", tl_decode_gif_ref, "{'_':'document', 'attributes':[null]}"),
        inside("PollAnswer", into(tl_decode_poll), "{'_':'poll', 'answers':[null]}"),
        inside("StarGiftAttribute", tl_decode_star_gift, "{'_':'starGiftUnique', 'attributes':[null]}"),
        inside("MessageExtendedMedia", tl_decode_uploaded_media,
               "{'_':'messageMediaPaidMedia', 'extended_media':[null]}"),
        inside("ButtonType", into(tl_decode_reply_markup),
               "{'_':'replyKeyboardMarkup', 'rows':[{'_':'keyboardButtonRow', "
               "'buttons':[{'_':'keyboardButton', 'type':null}]}]}"),
        inside("InlineButtonType", into(tl_decode_reply_markup),
               "{'_':'replyInlineMarkup', 'rows':[{'_':'keyboardInlineButtonRow', "
               "'buttons':[{'_':'keyboardInlineButton', 'type':null}]}]}"),
    });
}

TEST(EveryConstructor, OfChatsIsDecoded) {
    // The target comes after other arguments here, so into() does not fit. The info is new on each
    // call for the same reason as there.
    const auto decode_bot_info = [](TlReader& reader) {
        TlBotInfo info;
        tl_decode_bot_info(reader, 0, 10, info);
    };
    // The rows with may_pass keep what they read before a damaged part. With after_id the decoder
    // no longer sees which constructor it got, so some rows name the one it is meant for.
    check_decoders({
        {"Dialog", tl_decode_dialog},
        {"DraftMessage", [](TlReader& reader) { tl_decode_draft(reader, 128); }},
        {"DialogFilter", tl_decode_dialog_filter},
        {"ForumTopic", tl_decode_forum_topic},
        {"ExportedChatInvite", tl_decode_chat_invite_exported},
        {"ExportedChatInvite", [](TlReader& reader) { tl_decode_exported_invite(reader, 20); }},
        {"ChatFull", tl_decode_chat_full, LostEnd::may_pass},
        {"ChatReactions", tl_decode_chat_reactions},
        {"BotInfo", decode_bot_info},
        {"messages.BotResults", [](TlReader& reader) { tl_decode_bot_results(reader, 5, 63); }, LostEnd::may_pass},
        {"ChannelParticipant", tl_decode_participant_record},
        {"channels.ChannelParticipant", after_id(tl_decode_channel_participant)},
        {.type = "channels.ChannelParticipants",
         .decode = after_id(tl_decode_channel_participants),
         .only = "channels.channelParticipants"},
        {"ChatFull", after_id(tl_decode_messages_chat_full), LostEnd::may_pass,
         "{'_':'messages.chatFull', 'full_chat':null}", "chatFull"},
        {.type = "messages.AvailableReactions",
         .decode = after_id([](TlReader& reader) { tl_decode_available_reactions(reader, 5); }),
         .only = "messages.availableReactions"},
        inside("ChannelAdminLogEventAction", tl_decode_admin_log_event, "{'_':'channelAdminLogEvent', 'action':null}"),
    });
}

TEST(EveryConstructor, OfUpdatesIsDecoded) {
    // Two forms never reach these decoders: is_accepted stops updateShortSentMessage, and
    // check_decoder itself passes over updateNewEncryptedMessage. The channel difference alone may
    // recover from a lost end.
    check_decoders({
        {"Update", tl_decode_update},
        inside("NotifyPeer", tl_decode_update, "{'_':'updateNotifySettings', 'peer':null}"),
        {"Updates", [](TlReader& reader) { tl_decode_updates(reader); }},
        {"updates.Difference", [](TlReader& reader) { tl_decode_difference(reader); }},
        {"updates.ChannelDifference", [](TlReader& reader) { tl_decode_channel_difference(reader); },
         LostEnd::may_pass},
    });
}

} // namespace
