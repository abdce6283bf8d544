#pragma once

#include "worker/protocol/message_lists.h"

/// The pinned messages of one chat, and which of them the bar shows.
struct PinnedState {
    static constexpr size_t most_messages = 400;

    std::vector<PinnedMessage> messages; ///< Newest first.
    int32_t total = 0;                   ///< As the service counts them; never less than are loaded.
    int32_t next_offset = 0;             ///< 0 when there is no further page to ask for.
    size_t shown = 0;
    int32_t visible_to = 0; ///< One more than the newest message in sight; 0 when that is not known.
    int32_t jumped_to = 0;  ///< Where a click on the bar has led, until the user scrolls on.

    bool may_have_more() const { return std::ssize(messages) < total && messages.size() < most_messages; }

    void add_page(const SearchResultList& page);
    void follow_view(int32_t newly_visible_to);

    /// Shows the newest message that is in sight or above. False when that one is not loaded yet.
    bool pick_shown();
};
