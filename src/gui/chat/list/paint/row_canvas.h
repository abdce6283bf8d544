#pragma once

#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/paint/row_colors.h"
#include "gui/chat/list/paint/text_line.h"

/// One row in its place: what the functions that draw or measure it work with.
struct RowCanvas {
    const ListState& list;
    RastPort& port; ///< May be one that only measures.
    const ChatListRow& row;
    Rect area;
    RowColors colors;
    std::optional<RowHover> hover;

    const ListMetrics& metrics() const { return list.metrics; }
    int text_left() const;
    int text_right() const { return area.right() - list.metrics.pad; }

    /// Line `index` of the row's `count` lines of text.
    TextLine line(int index, int count) const {
        return {port, text_left(), text_right(), list.metrics.line_top(area, index, count)};
    }
};

/// The shown row at `index`, in a list whose inner box starts at `origin` of the port.
RowCanvas row_canvas(const ListState& list, RastPort& port, int index, Point origin = {});
