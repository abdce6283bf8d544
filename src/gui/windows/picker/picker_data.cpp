/*
 * Keeps the one PickerData and updates it from the worker's answers. A popup's loop hands events
 * to emojiwin_reply, which decodes those it knows and passes them to the matching picker_take;
 * requests go the other way through picker_request, which changes no state here. The sticker lists
 * run parallel to the installed sets, row by row, so both have to change together. Replacing or
 * extending a shown list bumps the generation, by which a view learns that what it laid out is out
 * of date.
 */
#include "gui/windows/picker/picker_data.h"

#include "gui/app/worker_link.h"
#include "gui/kit/refusals.h"
#include "gui/windows/picker/picker_view.h"
#include "texts/picker.h"
#include "worker/protocol/message.h"
#include "worker/protocol/records/stickers.h"

#include <algorithm>
#include <type_traits>

namespace {

PickerData data;

// An id of 0 matches nothing, not even itself, so a set without an id never counts as installed.
bool same_set(const StickerSetRow& a, const StickerSetRow& b) {
    return a.id == b.id && a.id != 0;
}

void take_installed(StickerSets& answer) {
    data.request_in_flight = false;
    // An installation that worked is followed by the installed sets, which end it, whether they came or not; a set
    // that was installed is in the list then. A refused one ends with StickerSetInstalled.
    if (answer.after_installing)
        data.pending_install = 0;
    auto list = answer.failed ? nullptr : std::move(answer.sets);
    if (!list) {
        // A failed refresh leaves the earlier list in use; it is marked as failed only when there
        // is none to show.
        if (!data.installed)
            data.installed_failed = true;
        return;
    }
    // Rows shift between lists, so loaded stickers move over by set id: old A, B and new C, A, B
    // give null, A's, B's. This has to happen before `installed` is replaced, because the old rows
    // tell whose stickers are whose.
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

/// A refused installation leaves the set to be added again, and says why under its title.
void take_installation(const StickerSetInstalled& answer) {
    // Success changes nothing here: the id stays pending until the installed sets arrive.
    if (answer.ok() || data.pending_install == 0)
        return;
    // The id passes from pending to refused in one step, so it is never both.
    data.refused_install = std::exchange(data.pending_install, 0);
    data.install_refusal = gui_refusal_text(answer.rc, answer.error, cat_text(Text::sticker_set_not_added),
                                            cat_text(Text::sticker_set_add_unanswered));
    ++data.generation;
}

// The old list is destroyed here, so pointers from picker_set_stickers to it end with this call.
void replace(std::unique_ptr<StickerDocList>& slot, std::unique_ptr<StickerDocList> list) {
    slot = std::move(list);
    ++data.generation;
}

// `list` must not be null; the caller checks.
void take_set_stickers(const StickerDocs& answer, std::unique_ptr<StickerDocList> list) {
    const bool failed = answer.failed;
    const StickerSetRow set = list->set;
    if (data.preview && same_set(*data.preview, set) && !failed) {
        // A copy, because the same answer may also fill the row of an installed set below.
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
        // Removes every entry of the id, as repeated failures may have added it more than once.
        std::erase(data.failed_sets, set.id);
        if (row < data.set_stickers.size())
            replace(data.set_stickers[row], std::move(list));
        return;
    }
}

void take_gif_page(const StickerDocs& answer, std::unique_ptr<StickerDocList> list) {
    // An answer to an earlier search text comes too late and is dropped, leaving the current
    // results alone.
    if (!list || list->query.view() != data.submitted_gif_search)
        return;
    if (!answer.further_page) {
        replace(data.found_gifs, std::move(list));
        data.gif_state = answer.failed ? LoadState::failed : LoadState::loaded;
        return;
    }
    // Cleared before the failure check, so a failed page does not block the next one. The pages
    // already found and their offset stay as they were.
    data.gif_loading_more = false;
    if (!data.found_gifs || answer.failed)
        return;
    // GIFs beyond the limit are dropped: with room for 3 more, a page of 10 adds its first 3.
    for (const DocHandle& gif : list->documents) {
        if (data.found_gifs->documents.size() < StickerDocList::most_documents)
            data.found_gifs->documents.push_back(gif);
    }
    data.found_gifs->next_offset = list->next_offset.view();
    if (data.found_gifs->documents.size() >= StickerDocList::most_documents)
        data.found_gifs->next_offset = "";
    // The list grew in place, without `replace`, so the bump is made here.
    ++data.generation;
}

void take_documents(StickerDocs& answer) {
    const StickerOp kind = answer.request;
    auto list = std::move(answer.list);
    // Returns before the flag below is cleared: a GIF search is tracked by its own states, and its
    // answer must not release a request of another kind that is still under way.
    if (kind == StickerOp::search_gifs)
        return take_gif_page(answer, std::move(list));
    data.request_in_flight = false;
    const bool failed = answer.failed;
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
            // Unlike the recent and favourite lists above, which note a failure even when an older
            // list remains, saved GIFs count as failed only when there are none to show.
            if (!data.saved_gifs)
                data.saved_gifs_failed = true;
            return;
        }
        data.saved_gifs_failed = false;
        return replace(data.saved_gifs, std::move(list));
    case StickerOp::set_contents:
        if (list)
            take_set_stickers(answer, std::move(list));
        return;
    default:
        return;
    }
}

void take_found_sets(FoundStickerSets& answer) {
    // A failure also discards the earlier results, hence the bump in both cases.
    data.found_sets = std::move(answer.sets);
    data.found_state = answer.failed || !data.found_sets ? LoadState::failed : LoadState::loaded;
    ++data.generation;
}

} // namespace

PickerData& picker_data() {
    return data;
}

void picker_take(StickerSets& answer) {
    take_installed(answer);
}

void picker_take(StickerSetInstalled& answer) {
    take_installation(answer);
}

void picker_take(StickerDocs& answer) {
    take_documents(answer);
}

void picker_take(FoundStickerSets& answer) {
    take_found_sets(answer);
}

bool emojiwin_reply(WorkerMsg& event) {
    // The type_identity argument only carries the record type. The event is read once its binding
    // matches, and the `||` chain below stops there, so it is taken at most once; false leaves it
    // to the caller. The takers move the lists out of `answer`, which is why it is not const.
    const auto take = [&]<typename Record>(std::type_identity<Record>) {
        if (!Record::binding.matches(event))
            return false;
        Record answer = seam_read<Record>(event);
        picker_take(answer);
        return true;
    };
    return take(std::type_identity<StickerSets>{}) || take(std::type_identity<StickerDocs>{})
           || take(std::type_identity<FoundStickerSets>{}) || take(std::type_identity<StickerSetInstalled>{});
}

void picker_request(StickerOp operation, const StickerRequest& request) {
    // Without a worker nothing is sent and no answer follows. The in-flight and loading marks are
    // not set here, so they are up to the caller.
    if (!gui_has_worker())
        return;
    gui_send_cmd_block(WCMD_STICKER_SETS, to_underlying(operation), 0, attach(StickerRequest(request)));
}

bool picker_is_installed(const StickerSetRow& set) {
    return data.installed
           && std::ranges::any_of(data.installed->sets, [&](const auto& row) { return same_set(row, set); });
}

const StickerDocList* picker_set_stickers(size_t row) {
    // A row past the end gives null, just like one whose stickers are not loaded.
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

// Assigns in place, so the reference from picker_data stays valid, but pointers to the lists do
// not, and the generation starts again at 0.
void emojiwin_free() {
    data = {};
}

// Loaded lists, a pending installation and the states of both searches stay untouched.
void picker_forget_failures() {
    data.installed_failed = false;
    data.saved_gifs_failed = false;
    data.recent_failed = false;
    data.favourites_failed = false;
    data.failed_sets.clear();
    data.refused_install = 0;
    data.install_refusal.clear();
}
