/*
 * Decodes reactions on messages, the reactions a chat allows and the list of available ones.
 * Reactions on messages and from single peers go through one conversion to text, while allowed and
 * available reactions read their emoji directly. Limits on size and number drop whole entries and
 * never cut an emoji.
 */
#include "tl/reactions.h"

#include "tl/object.h"

namespace {

constexpr size_t max_reactions = 8;
constexpr size_t max_reaction_size = 15;
constexpr size_t max_available_reaction_size = 23;
constexpr size_t max_reactions_text_size = 399;
constexpr size_t max_custom_emoji = 16;

void add_allowed_reaction(TlObject& reaction, TlChatReactions& allowed) {
    // Custom emoji are kept by document id, since they have no text. Past 16 they are dropped but
    // still counted by the caller.
    if (reaction.has(TlField::document_id) && allowed.custom_emoji_ids.size() < max_custom_emoji)
        allowed.custom_emoji_ids.push_back(reaction.u64(TlField::document_id));

    // Read without a limit so that the check below sees the true length and takes the emoji whole
    // or not at all.
    const std::string emoji = reaction.text(TlField::emoticon, SIZE_MAX);
    std::string& text = allowed.reactions_text;
    // The 2 covers the blank and leaves one byte to spare. With 390 bytes held, a 7-byte emoji
    // just passes (399) and makes 398; an 8-byte one is skipped, though a shorter one may still
    // follow.
    if (!emoji.empty() && text.size() + emoji.size() + 2 <= max_reactions_text_size)
        text += text.empty() ? emoji : ' ' + emoji;
}

} // namespace

std::optional<std::string> tl_reaction_text(TlReader& reader, size_t max_size) {
    TlObject reaction{reader, TlType::Reaction};
    // A failed read is treated like the empty reaction, so callers get no text from a broken
    // object.
    if (!reaction || reaction.is(tl_id::reaction_empty))
        return std::nullopt;
    // A custom emoji has no emoticon field and so ends up as empty text.
    const std::string_view text =
        reaction.is(tl_id::reaction_paid) ? tl_paid_reaction_text : reaction.string(TlField::emoticon);
    // Text over the limit becomes empty instead of being cut, which could split a UTF-8 character.
    return std::string{text.size() <= max_size ? text : ""};
}

void tl_decode_message_reactions(TlReader& reader, TlMessage& message) {
    TlObject reactions{reader, TlType::MessageReactions};
    message.reactions_listable = reactions.has(TlField::can_see_list);
    // Makes the decoded list replace the earlier one instead of adding to it.
    message.reactions.clear();
    reactions.each(TlField::results, [&](TlObject& result) {
        const auto text = result.read(TlField::reaction, tl_reaction_text, max_reaction_size);
        const int32_t count = result.i32(TlField::count);
        // Tests whether the optional is set, not whether the text is empty, so a custom emoji is
        // kept with empty text. Only entries that pass use up one of the 8 places.
        if (text && count != 0 && message.reactions.size() < max_reactions)
            message.reactions.push_back({*text, count, result.has(TlField::chosen_order)});
    });
}

TlPeerReaction tl_decode_message_peer_reaction(TlReader& reader, size_t max_text_size) {
    TlObject source{reader, TlType::MessagePeerReaction};
    TlPeerReaction reaction;
    reaction.peer = source.read(TlField::peer_id, tl_decode_peer);
    reaction.date = source.i32(TlField::date);
    // Here reactionEmpty and a custom emoji both end as empty text and can no longer be told
    // apart.
    reaction.text = source.read(TlField::reaction, tl_reaction_text, max_text_size).value_or("");
    return reaction;
}

ChatReactionsKind tl_chat_reactions_kind(uint32_t id) {
    if (id == tl_id::chat_reactions_all)
        return ChatReactionsKind::all;
    // An id that is neither all nor some counts as none.
    return id == tl_id::chat_reactions_some ? ChatReactionsKind::some : ChatReactionsKind::none;
}

TlChatReactions tl_decode_chat_reactions(TlReader& reader) {
    TlObject source{reader, TlType::ChatReactions};
    TlChatReactions allowed;
    allowed.reactions_kind = tl_chat_reactions_kind(source.id());
    allowed.reactions_allow_custom = source.has(TlField::allow_custom);
    // Counts each listed reaction, including those that found no room in the text or the id list.
    allowed.reactions_count =
        source.each(TlField::reactions, [&](TlObject& reaction) { add_allowed_reaction(reaction, allowed); });
    return allowed;
}

std::vector<std::string> tl_decode_available_reactions(TlReader& reader, size_t capacity) {
    std::vector<std::string> active;
    TlObject{reader, tl_id::messages_available_reactions}.each(TlField::reactions, [&](TlObject& reaction) {
        const std::string_view emoji = reaction.string(TlField::reaction);
        const bool fits = !emoji.empty() && emoji.size() <= max_available_reaction_size;
        // Inactive and unfitting entries do not use up capacity, so later active ones can still
        // fill it.
        if (fits && !reaction.has(TlField::inactive) && active.size() < capacity)
            active.emplace_back(emoji);
    });
    return active;
}
