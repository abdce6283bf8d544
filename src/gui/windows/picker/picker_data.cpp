#include "gui/windows/picker/picker_data.h"

#include "gui/app/worker_link.h"
#include "gui/windows/picker/picker_view.h"
#include "worker/protocol/codes.h"

#include <algorithm>

namespace {

PickerData data;

bool same_set(const StickerSetRow& a, const StickerSetRow& b) {
    return a.id == b.id && a.id != 0;
}

void take_installed(WorkerMsg& event) {
    data.request_in_flight = false;
    // The worker answers an installation, whether it worked or not, with the installed sets; b tells which. Either
    // ends it, so that a failed one can be tried again. A set that was installed is in the list then.
    data.pending_install = 0;
    auto list = event.rc == 0 ? event.data.take<StickerSetList>() : nullptr;
    if (!list) {
        if (!data.installed)
            data.installed_failed = true;
        data.pending_install = 0;
        return;
    }
    std::vector<std::unique_ptr<StickerDocList>> kept(list->sets.size());
    if (data.installed) {
        for (size_t row = 0; row < list->sets.size(); ++row) {
            for (size_t old = 0; old < data.installed->sets.size() && old < data.set_stickers.size(); ++old) {
                if (same_set(list->sets[row], data.installed->sets[old]) && data.set_stickers[old])
                    kept[row] = std::move(data.set_stickers[old]);
            }
        }
    }
    data.set_stickers = std::move(kept);
    data.installed = std::move(list);
    data.installed_failed = false;
    ++data.generation;
    // A set that was shown and is gone leaves the view on the recent stickers.
    if (picker_kept.sticker_section >= picker_first_set_section + static_cast<int>(data.installed->sets.size()))
        picker_kept.sticker_section = picker_recent_section;
}

void replace(std::unique_ptr<StickerDocList>& slot, std::unique_ptr<StickerDocList> list) {
    slot = std::move(list);
    ++data.generation;
}

void take_set_stickers(WorkerMsg& event, std::unique_ptr<StickerDocList> list) {
    const bool failed = event.rc != 0;
    const StickerSetRow set = list->set;
    if (data.preview && same_set(*data.preview, set) && !failed) {
        replace(data.preview_stickers, std::make_unique<StickerDocList>(*list));
    }
    if (!data.installed)
        return;
    for (size_t row = 0; row < data.installed->sets.size(); ++row) {
        if (!same_set(data.installed->sets[row], set))
            continue;
        if (failed) {
            // Not an empty set: it is asked for again at the next opening.
            data.failed_sets.push_back(set.id);
            return;
        }
        std::erase(data.failed_sets, set.id);
        if (row < data.set_stickers.size())
            replace(data.set_stickers[row], std::move(list));
        return;
    }
}

void take_gif_page(WorkerMsg& event, std::unique_ptr<StickerDocList> list) {
    if (!list || list->query.view() != data.submitted_gif_search)
        return;
    if (event.b == 0) {
        replace(data.found_gifs, std::move(list));
        data.gif_state = event.rc != 0 ? LoadState::failed : LoadState::loaded;
        return;
    }
    data.gif_loading_more = false;
    if (!data.found_gifs || event.rc != 0)
        return;
    for (const DocHandle& gif : list->documents) {
        if (data.found_gifs->documents.size() < StickerDocList::most_documents)
            data.found_gifs->documents.push_back(gif);
    }
    data.found_gifs->next_offset = list->next_offset.view();
    if (data.found_gifs->documents.size() >= StickerDocList::most_documents)
        data.found_gifs->next_offset = "";
    ++data.generation;
}

void take_documents(WorkerMsg& event) {
    const auto kind = static_cast<StickerOp>(event.a);
    auto list = event.data.take<StickerDocList>();
    if (kind == StickerOp::search_gifs)
        return take_gif_page(event, std::move(list));
    data.request_in_flight = false;
    const bool failed = event.rc != 0;
    switch (kind) {
    case StickerOp::recent:
        data.recent_failed = failed;
        if (list && !failed)
            replace(data.recent, std::move(list));
        return;
    case StickerOp::favourites:
        data.favourites_failed = failed;
        if (list && !failed)
            replace(data.favourites, std::move(list));
        return;
    case StickerOp::saved_gifs:
        if (failed || !list) {
            if (!data.saved_gifs)
                data.saved_gifs_failed = true;
            return;
        }
        data.saved_gifs_failed = false;
        return replace(data.saved_gifs, std::move(list));
    case StickerOp::set_contents:
        if (list)
            take_set_stickers(event, std::move(list));
        return;
    default:
        return;
    }
}

void take_found_sets(WorkerMsg& event) {
    data.found_sets = event.data.take<StickerSearchList>();
    data.found_state = event.rc != 0 || !data.found_sets ? LoadState::failed : LoadState::loaded;
    ++data.generation;
}

} // namespace

PickerData& picker_data() {
    return data;
}

bool emojiwin_reply(WorkerMsg& event) {
    switch (event.code) {
    case WEVT_STICKER_SETS:
        take_installed(event);
        return true;
    case WEVT_SAVED_GIFS:
        take_documents(event);
        return true;
    case WEVT_STICKER_SEARCH_SETS:
        take_found_sets(event);
        return true;
    default:
        return false;
    }
}

void picker_request(StickerOp operation, const StickerRequest& request) {
    if (!gui_has_worker())
        return;
    gui_send_cmd_block(WCMD_STICKER_SETS, to_underlying(operation), 0, attach(StickerRequest(request)));
}

bool picker_is_installed(const StickerSetRow& set) {
    return data.installed
           && std::ranges::any_of(data.installed->sets, [&](const auto& row) { return same_set(row, set); });
}

const StickerDocList* picker_set_stickers(size_t row) {
    return row < data.set_stickers.size() ? data.set_stickers[row].get() : nullptr;
}

const StickerDocList* picker_installed_stickers(const StickerSetRow& set) {
    if (!data.installed)
        return nullptr;
    for (size_t row = 0; row < data.installed->sets.size(); ++row) {
        if (same_set(data.installed->sets[row], set))
            return picker_set_stickers(row);
    }
    return nullptr;
}

void emojiwin_free() {
    data = {};
}

void picker_forget_failures() {
    data.installed_failed = false;
    data.saved_gifs_failed = false;
    data.recent_failed = false;
    data.favourites_failed = false;
    data.failed_sets.clear();
}
