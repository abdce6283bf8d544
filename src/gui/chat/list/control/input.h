#pragma once

#include "gui/chat/list/control/list_context.h"
#include "gui/chat/list/control/panel_clicks.h"

#include <variant>

class IndexBar;
class KeyCursor;
class RowChooser;

/// Turns the pointer and the keys into scrolling, choosing, dragging and reports.
class ListInput : private ListContext {
public:
    ListInput(ListContext context, RowChooser& chooser, KeyCursor& cursor, IndexBar& index_bar)
        : ListContext(context), m_chooser(chooser), m_cursor(cursor), m_index_bar(index_bar) {}

    mui::EventResult handle(const IntuiMessage& message);
    bool wants_moves() const;
    /// Ends what the held button was doing, without a report.
    void cancel();

private:
    // What a held button can be doing. Rows are known by their ids: any of them may be removed meanwhile.

    struct IndexDrag {};

    struct PinDrag {
        int32_t row_id;
        int start_y;
        bool moved = false;
        MemberAction unmoved = MemberAction::none; ///< Reported on a release over the row, when it did not move.
    };

    /// A press on the info panel, which acts as a button does: on a release over what was pressed.
    struct PanelPress {
        PanelClick click;
    };

    struct RowPress {
        int32_t row_id;
        MemberAction action;
    };

    /// Acts on a release over the foot note.
    struct FootNotePress {};

    struct RangeSelection {
        int32_t anchor_id;
        bool selects;
        std::vector<int32_t> chosen_before; ///< Sorted.
        bool moved = false;
    };

    bool handle_key(const IntuiMessage& message);
    bool move(Point point, bool is_inside);
    bool release(bool is_inside);
    /// Whether the pointer is over the row that has the id.
    bool is_over_row(int32_t row_id, bool is_inside) const;

    void press(Point point, uint16_t qualifier);
    void press_head(Point point);
    void press_member(int index);
    void press_panel_row(int index, Point point);
    void press_contact(int index, uint16_t qualifier);
    void press_chat(int index, Point point);

    void track_hover(std::optional<Point> point);
    bool is_on_tag(int index, Point point) const;

    bool can_drag(const ChatListRow& row) const;
    void start_drag(const ChatListRow& row, int y);
    void drag_pinned(PinDrag& drag, Point point);

    void start_range(const ChatListRow& anchor);
    void extend_range(RangeSelection& range, Point point);

    RowChooser& m_chooser;
    KeyCursor& m_cursor;
    IndexBar& m_index_bar;
    std::variant<std::monostate, IndexDrag, PinDrag, RangeSelection, PanelPress, RowPress, FootNotePress> m_gesture;
    Point m_pointer;
    bool m_has_key_focus = false; ///< The latest click was inside the list.
};
