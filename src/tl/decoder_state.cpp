#include "tl/decoder_state.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t max_recent_peers = 8;
constexpr size_t max_too_long_channels = 16;
constexpr size_t max_read_states = 64;

/// A few users or chats. Once all places are taken, newcomers take them in turn.
template <typename Record>
class RecentPeers {
public:
    Record* find(uint64_t id) {
        const auto found =
            std::find_if(m_records.begin(), m_records.end(), [id](const Record& kept) { return kept.id == id; });
        return found == m_records.end() ? nullptr : &*found;
    }

    void put(const Record& record) {
        if (Record* kept = find(record.id))
            *kept = record;
        else if (m_records.size() < max_recent_peers)
            m_records.push_back(record);
        else
            m_records[m_replacements++ % max_recent_peers] = record;
    }

private:
    std::vector<Record> m_records;
    size_t m_replacements = 0;
};

struct DecoderState {
    bool updates_failed = false;
    RecentPeers<TlUser> users;
    RecentPeers<TlChat> chats;
    std::vector<uint64_t> too_long_channels;
    std::vector<ReadStateEntry> read_states;
};

thread_local DecoderState state;

template <typename Entry>
std::vector<Entry> take(std::vector<Entry>& list, size_t capacity) {
    list.resize(std::min(list.size(), capacity));
    return std::exchange(list, {});
}

} // namespace

bool tl_updates_failed() {
    return state.updates_failed;
}

void tl_set_updates_failed() {
    state.updates_failed = true;
}

void tl_clear_updates_failed() {
    state.updates_failed = false;
}

const TlUser* tl_find_user(uint64_t id) {
    return state.users.find(id);
}

const TlChat* tl_find_chat(uint64_t id) {
    return state.chats.find(id);
}

void tl_remember_user(const TlUser& user) {
    if (!user.is_min && user.has_access_hash)
        state.users.put(user);
}

void tl_remember_chat(const TlChat& chat) {
    if (!chat.is_min && chat.kind != PeerKind::none)
        state.chats.put(chat);
}

std::vector<uint64_t> tl_take_too_long_channels(size_t capacity) {
    return take(state.too_long_channels, capacity);
}

void tl_note_too_long_channel(uint64_t channel_id) {
    auto& ids = state.too_long_channels;
    if (ids.size() < max_too_long_channels && std::find(ids.begin(), ids.end(), channel_id) == ids.end())
        ids.push_back(channel_id);
}

std::vector<ReadStateEntry> tl_read_states_take(size_t capacity) {
    return take(state.read_states, capacity);
}

void tl_read_state_put(const ReadStateEntry& entry) {
    for (ReadStateEntry& listed : state.read_states) {
        if (listed.peer == entry.peer) {
            listed = entry;
            return;
        }
    }
    if (state.read_states.size() < max_read_states)
        state.read_states.push_back(entry);
}

void tl_reset_decoder_state() {
    state = {};
}
