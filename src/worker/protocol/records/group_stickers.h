#pragma once

// The sticker set or emoji set that a group's members may all use: the sets it may choose, looking one up by its
// name, each set's first picture, and choosing one.

#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/stickers.h"

#include <memory>
#include <string>

/// Asks for the sets that a group may choose, of stickers or of emoji. -> GroupStickerSets.
struct GroupStickerSetsWanted {
    static constexpr SeamBinding binding{WCMD_EMOJI_STICKERS};
    DialogIndex chat = no_dialog;
    int32_t generation = 0; ///< Of the asker's window: the answer brings it back.
    bool emoji = false;
    void write(WorkerMsg& command) const;
};

struct GroupStickerSets {
    static constexpr SeamBinding binding{WEVT_EMOJI_STICKERS};
    DialogIndex chat = no_dialog;
    int32_t generation = 0;
    int32_t rc = 0;
    std::unique_ptr<GroupStickerSetList> sets;
    static constexpr SeamFields fields{in_a(&GroupStickerSets::chat), in_b(&GroupStickerSets::generation),
                                       in_rc(&GroupStickerSets::rc), attached(&GroupStickerSets::sets)};
};

/// Looks a set up by its short name. -> StickerSetFound.
struct StickerSetSearch {
    static constexpr SeamBinding binding{WCMD_SEARCH_STICKER_SETS};
    int32_t generation = 0; ///< Brought back by the answer.
    std::string name;
    static constexpr SeamFields fields{in_a(&StickerSetSearch::generation), in_text(&StickerSetSearch::name)};
};

struct StickerSetFound {
    static constexpr SeamBinding binding{WEVT_STICKER_SEARCH};
    int32_t generation = 0;
    PictureKey first_picture = 0;
    int32_t rc = 0;
    std::unique_ptr<StickerSetRow> set; ///< Null, or id 0, when there is none of that name.
    static constexpr SeamFields fields{in_a(&StickerSetFound::generation), in_b(&StickerSetFound::first_picture),
                                       in_rc(&StickerSetFound::rc), attached(&StickerSetFound::set)};
};

/// Asks for a set's first picture. -> StickerSetCover.
struct StickerSetCoverWanted {
    static constexpr SeamBinding binding{WCMD_GET_STICKER_SET};
    StickerRequest request;
    static constexpr SeamFields fields{attached(&StickerSetCoverWanted::request)};
};

struct StickerSetCover {
    static constexpr SeamBinding binding{WCMD_GET_STICKER_SET};
    int32_t set = 0; ///< The low word of the set's id.
    PictureKey picture = 0;
    static constexpr SeamFields fields{in_a(&StickerSetCover::set), in_b(&StickerSetCover::picture)};
};

/// Makes a set the group's sticker set or emoji set; a set of id 0 takes it away. -> GroupStickersSaved.
struct SetGroupStickers {
    static constexpr SeamBinding binding{WCMD_SET_GROUP_STICKERS};
    DialogIndex chat = no_dialog;
    bool emoji = false;
    StickerSetRow set;
    static constexpr SeamFields fields{in_a(&SetGroupStickers::chat), in_b(&SetGroupStickers::emoji),
                                       attached(&SetGroupStickers::set)};
};

struct GroupStickersSaved {
    static constexpr SeamBinding binding{WEVT_STICKERS_SET};
    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;
    static constexpr SeamFields fields{in_a(&GroupStickersSaved::chat), in_rc(&GroupStickersSaved::rc),
                                       in_text(&GroupStickersSaved::error)};
};
