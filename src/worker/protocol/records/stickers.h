#pragma once

// Sticker sets, saved GIFs and the stickers found by a search.

#include "base/flags.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/stickers.h"

#include <memory>
#include <string>

/// Adds a message's GIF to the saved GIFs. -> GifSaved, and the saved GIFs after a success.
struct SaveGif {
    static constexpr SeamBinding binding{WCMD_STICKER_SETS, SeamSelector::a, to_underlying(StickerOp::save_gif)};

    DocumentKey file = 0;

    void write(WorkerMsg& command) const;
};

/// A GIF was saved, or why not.
struct GifSaved {
    static constexpr SeamBinding binding{WEVT_GIF_SAVED};

    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_rc(&GifSaved::rc), in_text(&GifSaved::error)};
};

/// A sticker set that the picker asked for was installed, or why not; StickerSets follow a success.
struct StickerSetInstalled {
    static constexpr SeamBinding binding{WEVT_STICKER_SET_INSTALLED};

    int32_t rc = 0;
    std::string error; ///< The service's error name, when it refused.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_rc(&StickerSetInstalled::rc), in_text(&StickerSetInstalled::error)};
};

/// The installed sticker sets.
struct StickerSets {
    static constexpr SeamBinding binding{WEVT_STICKER_SETS};

    bool after_installing = false;
    bool failed = false;
    std::unique_ptr<StickerSetList> sets; ///< Null when none came.

    static constexpr SeamFields fields{in_b(&StickerSets::after_installing), in_rc(&StickerSets::failed),
                                       attached(&StickerSets::sets)};
};

/// A list of stickers or GIFs: the recent, favourite or saved ones, a set's, or a page of found GIFs.
struct StickerDocs {
    static constexpr SeamBinding binding{WEVT_SAVED_GIFS};

    StickerOp request = StickerOp::recent; ///< What was asked for.
    bool further_page = false;             ///< Of found GIFs, after the first.
    bool failed = false;
    std::unique_ptr<StickerDocList> list; ///< Null when none came.

    static constexpr SeamFields fields{in_a(&StickerDocs::request), in_b(&StickerDocs::further_page),
                                       in_rc(&StickerDocs::failed), attached(&StickerDocs::list)};
};

/// The sticker sets that a search found.
struct FoundStickerSets {
    static constexpr SeamBinding binding{WEVT_STICKER_SEARCH_SETS};

    bool failed = false;
    std::unique_ptr<StickerSearchList> sets; ///< Null when none came.

    static constexpr SeamFields fields{in_rc(&FoundStickerSets::failed), attached(&FoundStickerSets::sets)};
};
