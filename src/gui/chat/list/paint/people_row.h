#pragma once

#include "gui/chat/list/model/member_rights.h"
#include "gui/chat/list/paint/row_canvas.h"

/// What stands at the right end of a member's row. An empty rectangle is a control that is not there.
struct MemberControls {
    std::string_view action_text; ///< "Remove" or "Delete", on the row under the pointer.
    Rect action;
    MemberRole role;
    Rect tag;
    int tag_padding = 0;
    bool tag_editable = false;

    bool is_on_editable_tag(Point point) const { return tag_editable && tag.inset(0, -tag.height / 4).contains(point); }
};

MemberControls member_controls(const RowCanvas& canvas);

/// The texts of a member or a contact: the name above a status, and a member's controls.
void draw_person_texts(const RowCanvas& canvas);
