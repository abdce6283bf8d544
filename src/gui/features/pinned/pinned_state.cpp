/*
 * Merges pages of pinned messages and works out which one the bar shows, from the visible range
 * and the last jump; follow_view has to run before pick_shown, which reads what it leaves.
 */
#include "gui/features/pinned/pinned_state.h"

#include <algorithm>

void PinnedState::add_page(const SearchResultList& page) {
    for (const PinnedMessage& message : page.messages) {
        if (messages.size() < most_messages && std::ranges::count(messages, message.id, &PinnedMessage::id) == 0)
            messages.push_back(message);
    }
    const auto loaded = static_cast<int32_t>(messages.size());
    next_offset = page.messages.empty() ? 0 : page.last_id;
    total = next_offset != 0 ? std::max(page.total, loaded) : loaded;
}

void PinnedState::follow_view(int32_t newly_visible_to) {
    const bool scrolled_down = visible_to != 0 && newly_visible_to > visible_to;
    if (scrolled_down || newly_visible_to <= jumped_to)
        jumped_to = 0;
    visible_to = newly_visible_to;
}

bool PinnedState::pick_shown() {
    shown = 0;
    const bool wraps_round = !messages.empty() && jumped_to != 0 && jumped_to <= messages.back().id && !may_have_more();
    if (messages.empty() || wraps_round)
        return true;

    int32_t bound = visible_to > 0 ? visible_to : INT32_MAX;
    if (jumped_to != 0)
        bound = std::min(bound, jumped_to);
    // With ids 90, 70 and 40 and visible_to at 75, 90 is passed over and 70 is shown. If none is
    // below the bound, the oldest loaded one stays.
    while (shown + 1 < messages.size() && messages[shown].id >= bound)
        ++shown;
    return messages[shown].id < bound || !may_have_more();
}
