#pragma once

#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/list_panel/row.h"

/// The part of a rectangle that lies left of `x`, or right of it.
constexpr Rect left_of(Rect area, int x) {
    return Rect::from_edges(area.x, area.y, x, area.bottom());
}
constexpr Rect right_of(Rect area, int x) {
    return Rect::from_edges(x, area.y, area.right(), area.bottom());
}
/// A band of the same width.
constexpr Rect band_of(Rect area, int offset, int height) {
    return {area.x, area.y + offset, area.width, height};
}

/// Field `number` of a text with tabs; empty when there is none.
std::string_view tab_field(std::string_view text, size_t number);

int row_text_width(const Row& row, std::string_view text, FontStyle style = FS_NORMAL);

struct TextLine {
    std::string_view text;
    Slot slot = Slot::text;
    FontStyle style = FS_NORMAL;
    /// What ends the text where it is cut for want of room.
    std::string_view mark = "..";
};

struct SwitchLook {
    bool on = false;
    bool locked = false;
    bool plain = false;
};

/// The elements that rows are made of. A text stands in the vertical middle of its area and is cut to its width.
class RowPainter {
public:
    RowPainter(RastPort& target, const ListMetrics& metrics) : port(target), m_metrics(metrics) {}

    /// Returns the x at which the text ends.
    int text(Rect area, TextLine line);
    /// Returns the x at which the text starts.
    int text_right(Rect area, TextLine line);
    void text_centred(Rect area, TextLine line);
    /// One below the other, without those that are empty.
    void lines(Rect area, std::initializer_list<TextLine> lines);

    void icon(Rect area, Icon icon, Slot slot = Slot::secondary);
    void icon_on_shape(Rect area, int radius, Slot fill, Icon icon, Slot slot);
    /// The small cross of a remove button.
    void cross(Rect area, Slot slot = Slot::secondary);
    void avatar(Rect square, uint32_t peer, std::string_view name);
    /// A photo, or a placeholder while it is not there.
    void picture(Rect area, int radius, uint32_t id);
    /// A disc with an icon, set off from the picture that it lies on.
    void badge(Rect disc, Icon icon, int icon_size);
    /// A tick at an avatar's lower right.
    void tick_badge(Rect avatar);
    void dim(Rect area);

    /// At the right end of `area`.
    void toggle(Rect area, SwitchLook look);
    void check_box(Rect square, bool checked, bool disabled = false);

    RastPort& port;

private:
    const ListMetrics& m_metrics;
};
