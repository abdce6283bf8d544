#pragma once

// What the update decoders leave behind for the worker. Each thread has its own.

#include "tl/chat.h"
#include "tl/user.h"

struct ReadStateEntry {
    PeerEntry peer;
    int32_t read_max_id = 0;
    int32_t unread_count = 0;
};

/// Whether an update inside a container could not be decoded since the flag was cleared.
bool tl_updates_failed();
void tl_set_updates_failed();
void tl_clear_updates_failed();

/// The last 8 full users and chats that containers brought. A pointer is valid until the next container.
const TlUser* tl_find_user(uint64_t id);
const TlChat* tl_find_chat(uint64_t id);
void tl_remember_user(const TlUser& user);
void tl_remember_chat(const TlChat& chat);

/// The channels, at most 16, that updates reported as too long. Taking empties the list.
std::vector<uint64_t> tl_take_too_long_channels(size_t capacity = SIZE_MAX);
void tl_note_too_long_channel(uint64_t channel_id);

/// The latest read position of each of at most 64 peers, from differences. Taking empties the list.
std::vector<ReadStateEntry> tl_read_states_take(size_t capacity = SIZE_MAX);
void tl_read_state_put(const ReadStateEntry& entry);

/// Forgets all of the above.
void tl_reset_decoder_state();
