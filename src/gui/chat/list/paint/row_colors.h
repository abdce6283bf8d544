#pragma once

#include "core/palette.h"

/// The colours of a row. On the selection's background everything is drawn in one light colour.
struct RowColors {
    Slot background = Slot::panel_bg;

    bool is_selected() const { return background == Slot::selection_bg; }

    /// What stands for `usual` on this row.
    Slot operator()(Slot usual) const { return is_selected() ? Slot::selection_text : usual; }
    /// For what is drawn on a pill or a badge.
    Slot on_badge() const { return is_selected() ? Slot::selection_bg : Slot::selection_text; }
};
