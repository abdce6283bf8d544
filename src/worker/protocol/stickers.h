#pragma once

#include "base/fixed_text.h"
#include "worker/protocol/keys.h"

#include <vector>

/// A sticker, GIF or custom emoji in the worker's document table. The GUI passes it back whole to send it.
struct DocHandle {
    uint32_t slot = 0;
    uint32_t id_low = 0; ///< Tells whether the slot still holds this document.
    PictureKey key = 0;  ///< Of its thumbnail.
    uint16_t width = 0;  ///< 0 when unknown.
    uint16_t height = 0;
};

struct StickerSetRow {
    int64_t id = 0; ///< 0 in a row that is not there.
    int64_t access_hash = 0;
    uint16_t document_count = 0;
    bool custom_emoji = false;
    FixedText<64> title;
    FixedText<64> short_name;
};

/// The a of WCMD_STICKER_SETS.
enum class StickerOp : int32_t {
    installed_sets = 0, ///< -> WEVT_STICKER_SETS
    recent = 1,         ///< -> WEVT_SAVED_GIFS, like the next two.
    favourites = 2,
    set_contents = 3,
    search_sets = 4, ///< -> WEVT_STICKER_SEARCH_SETS
    install_set = 5, ///< -> WEVT_STICKER_SET_INSTALLED, and WEVT_STICKER_SETS after a success.
    saved_gifs = 6,  ///< -> WEVT_SAVED_GIFS, like the next.
    search_gifs = 7,
    save_gif = 8, ///< -> WEVT_GIF_SAVED, and the saved GIFs after a success.
};

/// The rc of an answer when the worker is not connected, or does not know what the request names.
inline constexpr int32_t sticker_request_unusable = 1;

/// The lowest bit of the b of WCMD_EMOJI_STICKERS. The others are a tag, which comes back shifted down.
inline constexpr int32_t group_sets_of_emoji = 1;

/// An operation reads only the fields that it needs.
struct StickerRequest {
    StickerSetRow set{}; ///< Its id and access hash.
    FixedText<64> query{};
    FixedUtf8<64> next_offset{}; ///< Of the page of GIFs before.
    DocHandle document{};
    DocumentKey download_key = 0; ///< A message's GIF, in place of `document`.
    bool unsave = false;
};

struct StickerSetList {
    static constexpr size_t most_sets = 120;

    std::vector<StickerSetRow> sets;
};

struct StickerDocList {
    static constexpr size_t most_documents = 200;

    StickerSetRow set; ///< Unless a set was loaded, only the id and access hash of the request.
    std::vector<DocHandle> documents;
    FixedText<64> query;
    FixedUtf8<64> next_offset; ///< Empty on the last page of a GIF search.
};

struct StickerSearchList {
    static constexpr size_t most_sets = 20;
    static constexpr size_t most_covers = 5;

    struct Entry {
        StickerSetRow set;
        std::vector<DocHandle> covers;
    };

    std::vector<Entry> entries;
};

/// The sets that a group may take for its own.
struct GroupStickerSetList {
    struct Entry {
        StickerSetRow set;
        PictureKey cover_key = 0; ///< Only featured sticker sets have one.
    };

    StickerSetRow current;
    std::vector<Entry> entries;
    bool featured = false; ///< The account has no sets, so these are the service's proposals.
};
