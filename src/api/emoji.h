#pragma once

// Custom emoji, the sets that they come in, and the account's own colours and emoji status.

#include "mtproto/result.h"
#include "tl/document.h"
#include "tl/peer_look.h"
#include "tl/sticker_set.h"

#include <span>

struct MtpConnection;

/// Those that have a picture. Without ids nothing is sent.
ApiValue<std::vector<TlDocumentRef>> api_messages_get_custom_emoji_documents(MtpConnection& connection,
                                                                             std::span<const uint64_t> ids);

/// Which stickers or emoji to load.
struct StickerSetChoice {
    enum class Kind { recent = 0, faved = 1, by_id = 2, topic_icons = 3, by_name = 4, channel_statuses = 5 };

    Kind kind = Kind::by_id;
    uint64_t id = 0;
    uint64_t access_hash = 0;
    std::string_view short_name{};
};

struct StickerSetContents {
    StickerSetInfo set;                   ///< Empty for the recent and the favourite stickers.
    std::vector<TlDocumentRef> documents; ///< Those that have a picture.
};

ApiValue<StickerSetContents> api_messages_get_sticker_set(MtpConnection& connection, const StickerSetChoice& choice,
                                                          size_t capacity);

/// `API_NOT_MODIFIED` when `hash` is that of the current list; a new list replaces it.
ApiValue<std::vector<uint64_t>> api_account_get_default_background_emojis(MtpConnection& connection, uint64_t& hash,
                                                                          size_t capacity);

struct ColorChoice {
    PeerColorUse use = PeerColorUse::name;
    int32_t color = -1; ///< Negative for none.
    uint64_t background_emoji_id = 0;
    uint64_t collectible_id = 0; ///< For the name only, in place of the other two.
};

ApiStatus api_account_update_color(MtpConnection& connection, const ColorChoice& choice);

/// A collectible outranks an emoji; with neither the status is removed.
ApiStatus api_account_update_emoji_status(MtpConnection& connection, uint64_t emoji_id, uint64_t collectible_id);
