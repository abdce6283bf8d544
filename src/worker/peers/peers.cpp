#include "worker/peers/peers.h"

#include "tl/decoder_state.h"
#include "worker/peers/dialog_table.h"
#include "worker/peers/forum_tables.h"
#include "worker/registry.h"
#include "worker/session/session.h"

#include <algorithm>

namespace {

constexpr size_t most_noted_peers = 1024;
constexpr size_t most_access_hashes = 256;
constexpr size_t most_cached_channels = 32;

struct AccessHashEntry {
    uint64_t id = 0;
    uint64_t access_hash = 0;
};

/// For the records of one kind of peer.
struct KeyedByBareId {
    using Key = uint64_t;

    static Key of(const auto& record) { return record.id; }
};

using PeerLookQueue = std::vector<PeerRef>;
using AccessHashTable = RoundRobinCache<AccessHashEntry, KeyedByBareId, most_access_hashes>;
using ChannelCache = RoundRobinCache<TlChat, KeyedByBareId, most_cached_channels>;

struct PeerState {
    PeerLookQueue noted;
    AccessHashTable access_hashes;
    ChannelCache channels;
    uint64_t self_id = 0; ///< Where the account was found last; spares a search through all users.
};

thread_local PeerState state;

template <typename Table, typename Predicate>
auto* first_in(Table& table, Predicate matches) {
    const auto found = std::find_if(table.begin(), table.end(), matches);
    return found == table.end() ? nullptr : &*found;
}

bool is_usable_community(const TlChat& chat) {
    return chat.id != 0 && chat.form == ChatForm::community && chat.has_access_hash;
}

TlUser* search_self() {
    MtpConnection& connection = main_connection();
    const auto is_self = [](const TlUser& user) { return user.is_self; };
    if (TlUser* self = first_in(connection.users, is_self))
        return self;
    if (TlUser* self = first_in(connection.members, is_self))
        return self;
    return first_in(connection.peer_cache.users, is_self);
}

} // namespace

TlUser* wk_peer_find_user(uint64_t id) {
    MtpConnection& connection = main_connection();
    if (TlUser* user = connection.users.find(id))
        return user;
    if (TlUser* user = first_in(connection.members, [&](const TlUser& member) { return member.id == id; }))
        return user;
    return connection.peer_cache.users.find(id);
}

void wk_peer_for_each_copy(uint64_t user_id, const std::function<void(TlUser&)>& change) {
    MtpConnection& connection = main_connection();
    if (TlUser* user = connection.users.find(user_id))
        change(*user);
    for (TlUser& member : connection.members) {
        if (member.id == user_id)
            change(member);
    }
    if (TlUser* user = connection.peer_cache.users.find(user_id))
        change(*user);
}

TlUser* wk_peer_self_user() {
    TlUser* self = wk_peer_find_user(state.self_id);
    if (!self || !self->is_self)
        self = search_self();
    if (self)
        state.self_id = self->id;
    return self;
}

bool wk_peer_is_self(PeerRef peer) {
    const TlUser* user = peer.kind == PeerKind::user ? wk_peer_find_user(peer.id) : nullptr;
    return user && user->is_self;
}

const TlChat* wk_peer_find_chat(PeerRef peer) {
    if (const TlChat* chat = worker_find_dialog_chat(peer))
        return chat;
    if (const TlChat* chat = main_connection().peer_cache.chats.find(peer))
        return chat;
    const TlChat* recent = tl_find_chat(peer.id);
    return recent && recent->kind == peer.kind ? recent : nullptr;
}

const TlChat* wk_peer_find_chat(uint64_t id) {
    if (const TlChat* chat = worker_find_dialog_chat(id))
        return chat;
    const auto matches = [&](const TlChat& chat) { return chat.id == id; };
    if (const TlChat* chat = first_in(main_connection().peer_cache.chats, matches))
        return chat;
    return tl_find_chat(id);
}

TlChat* worker_find_dialog_chat(PeerRef peer) {
    return main_connection().chats.find(peer);
}

TlChat* worker_find_dialog_chat(uint64_t id) {
    for (const PeerKind kind : {PeerKind::channel, PeerKind::chat, PeerKind::none}) {
        if (TlChat* chat = worker_find_dialog_chat(PeerRef{kind, id}))
            return chat;
    }
    return nullptr;
}

const TlChat* wk_chat_refresh_last_answer(const TlChat& chat) {
    const TlChat* recent = tl_find_chat(chat.id);
    if (!recent || recent->kind != chat.kind)
        return nullptr;
    tl_remember_chat(chat);
    return tl_find_chat(chat.id);
}

void wk_chat_remember_channel(const TlChat& chat) {
    if (is_usable_community(chat))
        state.channels.put(chat);
}

const TlChat* wk_chat_find_channel(uint64_t id) {
    const auto matches = [&](const TlChat& chat) { return chat.id == id && is_usable_community(chat); };
    if (const TlChat* chat = first_in(state.channels, matches))
        return chat;
    return first_in(main_connection().peer_cache.chats, matches);
}

const TlChat* wk_chat_find_channel_by_key(PeerKey key) {
    return first_in(state.channels, [&](const TlChat& chat) {
        const auto id = static_cast<int64_t>(chat.id);
        return peer_key_of(chat.kind, id) == key || peer_key_of(PeerKind::channel, id) == key;
    });
}

void worker_remember_access_hash(const TlUser& user) {
    state.access_hashes.put(AccessHashEntry{user.id, user.access_hash});
}

std::optional<uint64_t> worker_user_access_hash(uint64_t user_id) {
    const AccessHashEntry* entry = state.access_hashes.find(user_id);
    return entry ? std::optional(entry->access_hash) : std::nullopt;
}

PeerKey worker_note_peer(PeerRef peer) {
    const bool is_real = peer.kind != PeerKind::none && peer.id != 0;
    if (is_real && state.noted.size() < most_noted_peers
        && std::count(state.noted.begin(), state.noted.end(), peer) == 0)
        state.noted.push_back(peer);
    return peer_key_of(peer.kind, static_cast<int64_t>(peer.id));
}

std::vector<PeerRef> worker_take_noted_peers() {
    return std::exchange(state.noted, {});
}

void register_peers(WorkerRegistry& registry) {
    registry.on_dialogs_cleared.add(wk_dlg_forget_sub_rows);
    registry.on_dialogs_cleared.add(wk_forum_forget_tables);

    // Access hashes are only good for the account that received them.
    registry.on_logged_out.add([] {
        state = {};
        wk_peer_forget_saved_inputs();
        tl_reset_decoder_state();
    });
}
