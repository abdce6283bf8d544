#pragma once

// What the kinds of rows are written against. Each kind is a `RowKind` in the file of its family.

#include "gui/widgets/list_panel/entry.h"
#include "gui/widgets/list_panel/metrics.h"

#include <optional>
#include <span>

/// How many of a group's children there are, and in what state.
struct GroupCount {
    int children = 0;
    int checked = 0;
    int disabled = 0;
};

/// An entry in its place. While it is being measured, its box has only a width.
struct Row {
    const ListMetrics& metrics;
    std::span<const ListPanelEntry> list;
    int32_t index;
    Rect box;
    const ListPanelEntry& entry = list[index];
    int line = metrics.line;
    int pad = metrics.pad;
    FontScale scale = metrics.scale;

    bool has(ListFlags any) const { return entry.has(any); }
    Icon icon() const { return entry.value.icon(); }
    /// The box without the margins at both sides.
    Rect content() const;
    /// The place of the usual picture or icon, and the room for text beside it.
    Rect icon_box() const;
    Rect beside_icon() const;
    /// The usual button at the right. It is hit from its left edge to the end of the row.
    Rect button_box() const;
    /// A strip as high as the row, `margin` from its right edge.
    Rect right_zone(int width, int margin = 0) const {
        return {box.right() - margin - width, box.y, width, box.height};
    }
    /// A square in the vertical middle.
    Rect square_at(int x, int size) const { return {x, box.y + (box.height - size) / 2, size, size}; }

    bool is_folded_away() const;
    GroupCount count_group() const;
};

class RowPainter;

/// What a press on a row means.
struct RowHit {
    enum class Effect { none, fold, select_all, slide, drag };

    ListEvent event = ListEvent::entry;
    Effect effect = Effect::none;
};
using OptionalHit = std::optional<RowHit>;

/// The button if the condition holds, else the entry.
inline OptionalHit hit_button_if(bool on_button) {
    return RowHit{on_button ? ListEvent::button : ListEvent::entry};
}

inline int standard_height(const Row& row) {
    return row.metrics.row_height;
}
template <int designed_height>
int fixed_height(const Row& row) {
    return row.scale(designed_height);
}
inline OptionalHit hit_entry(const Row&, Point) {
    return RowHit{};
}
inline OptionalHit hit_nothing(const Row&, Point) {
    return std::nullopt;
}

struct RowKind {
    int (*height)(const Row&);
    /// The row's background is already there.
    void (*paint)(const Row&, RowPainter&);
    OptionalHit (*hit)(const Row&, Point) = hit_entry;
    bool hovers = false;
    bool has_context = true;
    bool has_pictures = false;
};

const RowKind& row_kind(ListKind kind);

/// The stop of a slider that is nearest to `x`.
int slider_stop_at(const Row& row, int x);

namespace row_kinds {

// text_rows.cpp
extern const RowKind header, action, two_buttons, key_value, note, icon_text, big_title;
// choice_rows.cpp
extern const RowKind icon_check, toggle, radio, icon_switch, check;
// people_rows.cpp
extern const RowKind peer, person, avatar, site, profile, avatars, call, avatar_pill;
// media_rows.cpp
extern const RowKind tile, file, link, photo, picture, thumb;
// control_rows.cpp
extern const RowKind chips, slider, link_box, buttons, progress, level_bar, bar;

} // namespace row_kinds
