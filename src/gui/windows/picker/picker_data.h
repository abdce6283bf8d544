#pragma once

// What the sticker and GIF views of the picker show, as the worker has sent it: installed sets and their stickers,
// recent and favourite stickers, saved GIFs, found sets and found GIFs. It lives for the program's run.

#include "worker/protocol/stickers.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

struct FoundStickerSets;
struct StickerDocs;
struct StickerSetInstalled;
struct StickerSets;
struct WorkerMsg;

enum class LoadState { idle, loading, loaded, failed };

struct PickerData {
    bool request_in_flight = false;
    std::unique_ptr<StickerSetList> installed;
    std::vector<std::unique_ptr<StickerDocList>> set_stickers; ///< One per installed set; null until loaded.
    bool installed_failed = false;
    std::unique_ptr<StickerDocList> recent;
    std::unique_ptr<StickerDocList> favourites;
    std::unique_ptr<StickerDocList> saved_gifs;
    bool saved_gifs_failed = false;
    /// Lists whose loading failed, to be asked for again at the next opening.
    bool recent_failed = false;
    bool favourites_failed = false;
    std::vector<int64_t> failed_sets;

    std::optional<StickerSetRow> preview;
    std::unique_ptr<StickerDocList> preview_stickers;
    int64_t pending_install = 0; ///< The id of the set being installed, 1 for a set without one.
    /// The set whose installation failed last, as `pending_install` names it, and why, in words; 0 for none.
    int64_t refused_install = 0;
    std::string install_refusal;

    std::unique_ptr<StickerSearchList> found_sets;
    LoadState found_state = LoadState::idle;

    std::unique_ptr<StickerDocList> found_gifs;
    LoadState gif_state = LoadState::idle;
    bool gif_loading_more = false;
    std::string submitted_gif_search;

    /// Bumped whenever a list is replaced, so that a view knows its cells may point into an old one.
    uint32_t generation = 0;
};

PickerData& picker_data();

/// The answers of the worker.
void picker_take(StickerSets& answer);
void picker_take(StickerSetInstalled& answer);
void picker_take(StickerDocs& answer);
void picker_take(FoundStickerSets& answer);
/// The same for a popup's own loop; true when the event was one of them.
bool emojiwin_reply(WorkerMsg& event);

void picker_request(StickerOp operation, const StickerRequest& request = {});

/// Whether the set is one of the installed sets.
bool picker_is_installed(const StickerSetRow& set);
/// The stickers of an installed set; null while they are not loaded.
const StickerDocList* picker_set_stickers(size_t row);
/// The same found by the set; null when it is not installed or its stickers are not loaded.
const StickerDocList* picker_installed_stickers(const StickerSetRow& set);

/// Forgets everything, as at the end of the program.
void emojiwin_free();

/// At the next opening lists that failed are asked for again.
void picker_forget_failures();
