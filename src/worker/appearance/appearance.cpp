/*
 * Derives the colours and emoji status of a peer from its stored record and posts them when they
 * differ from what was sent last. An emoji whose key is not known yet goes out as 0, while its id
 * and its wearer are noted. After the current command the noted ids are fetched together and the
 * wearers are sent again. What was sent and what is lacking sit in one thread-local state, which a
 * logout empties, so all of this has to run on one thread.
 */
#include "worker/appearance/appearance.h"

#include "worker/appearance/emoji_documents.h"
#include "worker/peers/documents.h"
#include "worker/request.h"
#include "worker/text/formats.h"

#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint64_t default_color_count = 7;

struct AppearanceState {
    std::unordered_map<PeerKey, PeerAppearance> sent;

    // What was sent without the keys of some emoji, and those emoji.
    std::unordered_set<PeerRef, KeyedByPeer::Hash> incomplete_peers;
    std::unordered_set<uint64_t> missing_emojis;
    bool fetch_failed = false; ///< Since the last keep-alive tick.
};

thread_local AppearanceState state;

/// 0 for one that has yet to be fetched.
PictureKey emoji_key(PeerRef wearer, uint64_t document_id) {
    // No value means that the id has not been resolved yet. A stored 0 means that the service gave
    // no document for it, and such an id is not queued again, or it would be requested after
    // command upon command.
    const std::optional<PictureKey> key = worker_emoji_doc_handle(document_id);
    if (!key && document_id != 0) {
        state.incomplete_peers.insert(wearer);
        state.missing_emojis.insert(document_id);
    }
    return key.value_or(0);
}

CollectibleColor collectible_color(PeerRef peer, const PeerLook& look) {
    const bool has_dark_accent = look.dark_accent_color != PeerLook::no_dark_accent;
    return {.id = look.collectible_id,
            .light_accent = look.accent_color,
            .dark_accent = has_dark_accent ? std::optional(look.dark_accent_color) : std::nullopt,
            .light = {look.color_count, look.colors},
            .dark = {look.dark_color_count, look.dark_colors},
            .gift_emoji = emoji_key(peer, look.gift_emoji_id)};
}

void fill_colors(PeerAppearance& appearance, PeerRef peer, const PeerLook& look) {
    // The record holds the index plus one: 6 becomes index 5, while 0 stands for no choice and
    // leaves the default that appearance_of has set.
    if (look.color != 0)
        appearance.color_index = look.color - 1;
    if (look.profile_color != 0)
        appearance.profile_color_index = look.profile_color - 1;
    if (look.collectible_id != 0)
        appearance.collectible = collectible_color(peer, look);
    appearance.name_pattern_id = look.background_emoji_id;
    appearance.name_pattern_emoji = emoji_key(peer, look.background_emoji_id);
    appearance.profile_pattern_id = look.profile_background_emoji_id;
    appearance.profile_pattern_emoji = emoji_key(peer, look.profile_background_emoji_id);
}

PeerEmojiStatus emoji_status(PeerRef peer, const EmojiStatusBlock& block) {
    PeerEmojiStatus status;
    status.emoji_id = block.document_id;
    status.emoji = emoji_key(peer, block.document_id);
    if (block.collectible_id == 0) {
        status.kind = block.document_id != 0 ? PeerEmojiStatus::Kind::emoji : PeerEmojiStatus::Kind::none;
        return status;
    }
    status.kind = PeerEmojiStatus::Kind::collectible;
    status.collectible_id = block.collectible_id;
    status.pattern_emoji = emoji_key(peer, block.pattern_document_id);
    status.center_color = block.center_color;
    status.edge_color = block.edge_color;
    status.pattern_color = block.pattern_color;
    status.text_color = block.text_color;
    status.title = wk_text_one_line(block.title);
    return status;
}

PeerAppearance appearance_of(PeerRef peer) {
    PeerAppearance appearance;
    appearance.key = peer_key_of(peer.kind, static_cast<int64_t>(peer.id));
    // Must precede fill_from, which overwrites it with a chosen colour. A peer without a record
    // keeps it.
    appearance.color_index = wk_peer_default_color(peer.id);

    const auto fill_from = [&](const auto* record) {
        if (!record)
            return;
        fill_colors(appearance, peer, record->look);
        appearance.status = emoji_status(peer, record->emoji_status);
    };
    if (peer.kind == PeerKind::user)
        fill_from(wk_peer_find_user(peer.id));
    else
        fill_from(wk_peer_find_chat(peer));
    return appearance;
}

void wk_peer_fetch_color_emojis() {
    // After a failure the gaps are kept but not asked for until the next tick clears the flag.
    if (state.incomplete_peers.empty() || state.fetch_failed)
        return;
    const auto missing = std::exchange(state.missing_emojis, {});
    state.fetch_failed = !wk_peer_color_emoji_docs(std::vector(missing.begin(), missing.end()));
    // The set is swapped out before the loop because sending can insert into it again, which must
    // not happen to a set being walked. After a failed fetch the peers and ids queue up here anew
    // for the next try.
    for (const PeerRef& peer : std::exchange(state.incomplete_peers, {}))
        wk_peer_send_appearance(peer);
}

} // namespace

void wk_peer_send_appearance(PeerRef peer, AppearanceSend when) {
    if (peer.kind == PeerKind::none || peer.id == 0)
        return;
    const PeerAppearance appearance = appearance_of(peer);
    PeerAppearance& last_sent = state.sent[appearance.key];
    // The exchange stands first so that a forced send updates the stored look as well.
    if (std::exchange(last_sent, appearance) != appearance || when == AppearanceSend::forced)
        worker_post_event(WEVT_PEER_LOOK, {.data = attach(appearance)});
}

// The remainder keeps a peer's colour stable: id 10 gives 3, ids 7 and 14 both give 0.
uint8_t wk_peer_default_color(uint64_t peer_id) {
    return static_cast<uint8_t>(peer_id % default_color_count);
}

// Changes the records only; the caller has to post the new look.
void worker_set_user_look(uint64_t user_id, const PeerLook& look) {
    wk_peer_for_each_copy(user_id, [&](TlUser& user) { user.look = look; });
}

void register_appearance(WorkerRegistry& registry) {
    registry.on_peer_noted.add([](PeerRef peer) { wk_peer_send_appearance(peer); });
    registry.on_after_command.add(wk_peer_fetch_color_emojis);
    registry.on_tick_begin.add([] { state.fetch_failed = false; });
    registry.on_logged_out.add([] { state = {}; });
}
