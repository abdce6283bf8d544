#pragma once

// The numbers by which the GUI names things that only the worker knows.

#include "core/service_kinds.h"
#include "core/time.h"

#include <cstdint>
#include <vector>

/// Names a user or chat in rows, messages, appearances and avatar requests. Never 0 for a real peer.
using PeerKey = uint32_t;

/// Names a photo, thumbnail, map, sticker or custom emoji for WCMD_FETCH_PHOTO and the image cache; 0 for none.
using PictureKey = uint32_t;

/// Names a message's file for WCMD_DOWNLOAD_FILE and the audio player; 0 for none.
using DocumentKey = uint32_t;

/// A chat's position in the worker's dialog table. It holds from one load of the chat list to the next.
using DialogIndex = int32_t;
inline constexpr DialogIndex no_dialog = -1;

/// A 64-bit id as 32 bits that are never 0. `salt` keeps the keys of different things apart.
constexpr uint32_t fold_id(int64_t id, uint32_t salt) {
    const uint32_t key = static_cast<uint32_t>(static_cast<uint64_t>(id) >> 32) ^ static_cast<uint32_t>(id) ^ salt;
    return key != 0 ? key : 1;
}

constexpr PeerKey peer_key_of(PeerKind kind, int64_t id) {
    return fold_id(id, static_cast<uint32_t>(kind) << 29);
}

struct MessageIdList {
    std::vector<int32_t> ids;
};

struct DialogIndexList {
    std::vector<DialogIndex> dialogs;
};

struct PeerKeyList {
    std::vector<PeerKey> keys;
};

struct PictureKeyList {
    std::vector<PictureKey> keys;
};
