/*
 * Places the common parts of a row, answers questions about its group and finds the functions for
 * its kind. The boxes build on each other: `content` sets the margins, `icon_box` starts at its
 * left, and `beside_icon` fills what remains. The painters and hit tests both use them, so a
 * change here moves both.
 */
#include "gui/widgets/list_panel/row.h"

#include "base/flags.h"
#include "base/verify.h"

Rect Row::content() const {
    const bool is_text_only = entry.kind == ListKind::header || entry.kind == ListKind::toggle
                              || entry.kind == ListKind::radio || entry.kind == ListKind::key_value
                              || entry.kind == ListKind::check;
    // The first case that holds decides: an inset from the options replaces every other margin,
    // and a compact panel treats all kinds alike.
    if (metrics.options.inset != 0)
        return box.inset(scale(metrics.options.inset), 0);
    const int text_inset = scale(22);
    if (metrics.options.compact)
        return box.inset(3 * pad, 0);
    if (is_text_only)
        return box.inset(text_inset, 0);
    // A setting's value, or its switch, ends where those of the key and value rows and the toggles beside it do.
    const Rect inner = box.inset(3 * pad, 0);
    if (entry.kind == ListKind::action && has(ActionFlag::setting))
        return Rect::from_edges(inner.x, inner.y, box.right() - text_inset, inner.bottom());
    return inner;
}

Rect Row::icon_box() const {
    return square_at(content().x, metrics.icon_size);
}

Rect Row::beside_icon() const {
    return Rect::from_edges(icon_box().right() + 2 * pad, box.y, content().right(), box.bottom());
}

Rect Row::button_box() const {
    return right_zone(metrics.button_width, 3 * pad + 1);
}

bool Row::is_folded_away() const {
    // The parent's number is tested first because a negative one can't index the list. A child
    // without a parent counts as folded away.
    return has(ListFlag::group_child) && (entry.parent < 0 || !list[entry.parent].has(ListFlag::expanded));
}

GroupCount Row::count_group() const {
    GroupCount count;
    // Children stand after their parent, so the search starts at this row, but they needn't be
    // adjacent. Folded children count too.
    for (const ListPanelEntry& other : list.subspan(index)) {
        if (other.parent != index)
            continue;
        ++count.children;
        count.checked += other.has(ListFlag::checked);
        count.disabled += other.has(ListFlag::disabled);
    }
    return count;
}

const RowKind& row_kind(ListKind kind) {
    namespace kinds = row_kinds;
    // The position is the number of the `ListKind`, so the order must match that enumeration. Only
    // addresses are stored, which lets the table be constant although the kinds are defined
    // elsewhere.
    static constexpr const RowKind* by_number[] = {
        &kinds::header,  &kinds::action,      &kinds::icon_check, &kinds::peer,      &kinds::two_buttons,
        &kinds::toggle,  &kinds::person,      &kinds::radio,      &kinds::key_value, &kinds::avatar,
        &kinds::tile,    &kinds::file,        &kinds::link,       &kinds::photo,     &kinds::icon_switch,
        &kinds::note,    &kinds::check,       &kinds::site,       &kinds::profile,   &kinds::chips,
        &kinds::avatars, &kinds::call,        &kinds::picture,    &kinds::slider,    &kinds::link_box,
        &kinds::buttons, &kinds::avatar_pill, &kinds::progress,   &kinds::thumb,     &kinds::level_bar,
        &kinds::bar,     &kinds::icon_text,   &kinds::big_title,
    };
    VERIFY(to_underlying(kind) < std::size(by_number), "There is no such kind of row");
    return *by_number[to_underlying(kind)];
}
