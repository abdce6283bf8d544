/*
 * Works out who sent a service message and who the other side is, and fills a template from the
 * values gathered so far. A caller builds a ServiceSentence from a message, sets the placeholder
 * fields that its pattern needs and then calls say, which reads them at that moment. The message
 * is held by reference, so it has to outlive the sentence.
 */
#include "worker/text/service_sentence.h"

#include "worker/text/formats.h"
#include "worker/text/templates.h"

#include <algorithm>

namespace {

constexpr size_t name_size = 192;

// An own message falls back to "you" when the account's name is empty; another's name may stay
// empty.
CVText sender_name(const TlMessage& message) {
    const std::string name = message.out ? wk_text_display_name(wk_peer_self_user()) : wk_peer_sender_name(message);
    return name.empty() && message.out ? CVText(cat_text(Text::notice_you)) : wk_text_one_line(name, name_size);
}

} // namespace

ServiceSentence::ServiceSentence(const TlMessage& service_message)
    : message(service_message), from(sender_name(service_message)) {}

CVText ServiceSentence::say(TextId pattern) const {
    return wk_text_fill_template(cat_text(pattern), {{"from", from},
                                                     {"user", user},
                                                     {"title", title},
                                                     {"app", title},
                                                     {"name", name},
                                                     {"channel", name},
                                                     {"cost", cost},
                                                     {"count", count},
                                                     {"dist", distance},
                                                     {"tasks", tasks}});
}

// Without an explicit sender, an own message is by this account and another's by the chat itself.
// The chat also stands in while the account's own user is not known.
PeerRef ServiceSentence::sender() const {
    if (message.has_from)
        return message.from;
    const TlUser* self = message.out ? wk_peer_self_user() : nullptr;
    return self ? user_ref(self->id) : message.peer;
}

bool ServiceSentence::by_self() const {
    return message.out || wk_peer_is_self(sender());
}

bool ServiceSentence::in_broadcast_channel() const {
    const TlChat* chat = wk_peer_find_chat(message.peer);
    return chat && chat->is_broadcast;
}

PeerRef ServiceSentence::other_party() const {
    return by_self() ? message.peer : sender();
}

// `index` is not checked here. A slot with no kind is read as a user, so callers need a flag or
// the count to tell if it is filled.
PeerRef ServiceSentence::action_peer(size_t index) const {
    const PeerKind kind = message.action_peer_kinds[index];
    return {kind == PeerKind::none ? PeerKind::user : kind, message.action_ids[index]};
}

std::vector<PeerRef> ServiceSentence::action_peers() const {
    // The count may exceed the slots that the message keeps, so it is capped before the loop.
    const size_t kept = std::min(static_cast<size_t>(message.action_peer_count), TlMessage::max_action_peers);
    std::vector<PeerRef> peers;
    for (size_t index = 0; index < kept; ++index)
        peers.push_back(action_peer(index));
    return peers;
}

CVText with_duration(TextId words, int32_t seconds) {
    return format_text("%s (%s)", cat_text(words), wk_text_duration(seconds));
}
