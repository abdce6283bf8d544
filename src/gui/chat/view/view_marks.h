#pragma once

// What the user has done to the messages on the screen, as far as it shows in them.

#include "gui/chat/view/message_text.h"

struct MessageTextSelection {
    int32_t msg_id = 0;
    ByteRange bytes; ///< Of the text as it is shown.
    size_t anchor = 0;
    bool dragging = false;
};

struct HoveredLink {
    const CVChatMsg* msg = nullptr;
    int entity = no_entity;

    bool operator==(const HoveredLink&) const = default;
};

struct PollChoice {
    int32_t msg_id = 0;
    uint32_t options = 0; ///< Bit n is option n.
    bool announced = false;
};

struct ViewMarks {
    static constexpr size_t most_selected = 100;
    static constexpr size_t most_revealed = 8;

    std::vector<int32_t> selected_ids; ///< Ascending.
    MessageTextSelection text;
    HoveredLink hover;
    PollChoice poll;
    std::vector<int32_t> revealed_spoilers; ///< Message ids, the oldest first.
    int32_t highlight_id = 0;
    unsigned highlight_ticks = 0; ///< How far the highlight has faded.
    int32_t read_max_id = 0;

    bool is_selected(int32_t id) const { return std::binary_search(selected_ids.begin(), selected_ids.end(), id); }
    bool is_revealed(int32_t id) const {
        return std::find(revealed_spoilers.begin(), revealed_spoilers.end(), id) != revealed_spoilers.end();
    }
    void reveal(int32_t id) {
        if (revealed_spoilers.size() == most_revealed)
            revealed_spoilers.erase(revealed_spoilers.begin());
        revealed_spoilers.push_back(id);
    }
};
