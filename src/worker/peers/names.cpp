#include "worker/peers/names.h"

#include "texts/worker.h"
#include "worker/peers/message_facts.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t name_size = 192;

bool is_chat(PeerRef peer) {
    return peer.kind == PeerKind::chat || peer.kind == PeerKind::channel;
}

std::string_view numbered_name_format(PeerKind kind) {
    if (kind == PeerKind::user)
        return "User %ld";
    return kind == PeerKind::channel ? "Chan %ld" : "Chat %ld";
}

} // namespace

std::string wk_text_display_name(const TlUser* user) {
    if (!user)
        return {};
    if (user->first_name.empty() && user->last_name.empty())
        return user->username.empty() ? std::string() : "@" + user->username;
    const bool has_both = !user->first_name.empty() && !user->last_name.empty();
    return user->first_name + (has_both ? " " : "") + user->last_name;
}

std::string wk_peer_known_name(PeerRef peer) {
    if (!is_chat(peer))
        return wk_text_display_name(wk_peer_find_user(peer.id));
    const TlChat* chat = wk_peer_find_chat(peer);
    return chat ? chat->title : std::string();
}

CVText wk_text_peer_name(PeerRef peer, NameForm form) {
    const TlUser* user = form == NameForm::first_name && !is_chat(peer) ? wk_peer_find_user(peer.id) : nullptr;
    const std::string name = user && !user->first_name.empty() ? user->first_name : wk_peer_known_name(peer);
    return name.empty() ? CVText(cat_text(Text::deleted_account)) : wk_text_one_line(name, name_size);
}

CVText wk_peer_name(PeerRef peer) {
    return wk_text_peer_name(peer, NameForm::full);
}

CVText wk_peer_user_name(uint64_t user_id) {
    return wk_peer_name(user_ref(user_id));
}

std::string wk_peer_sender_name(const TlMessage& message) {
    if (message.out)
        return "Ich";
    const PeerRef sender = wk_msg_sender(message);
    if (sender.kind == PeerKind::none)
        return {};
    const std::string name = wk_peer_known_name(sender);
    return name.empty() ? format_text(numbered_name_format(sender.kind), static_cast<int32_t>(sender.id)) : name;
}

std::vector<PeerNameItem> wk_peer_name_list(std::span<const PeerRef> peers) {
    std::vector<PeerNameItem> items;
    for (const PeerRef& peer : peers.first(std::min(peers.size(), PeerNameItem::most)))
        items.push_back({worker_note_peer(peer), wk_text_one_line(wk_peer_known_name(peer))});
    return items;
}
