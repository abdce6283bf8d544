/*
 * Interprets pointer and key messages for the list according to its mode and to what the held
 * button is doing. A press either acts at once or stores a gesture; moves feed that gesture, and
 * the release takes it out and finishes it. Choices go through the chooser and cursor keys through
 * the key cursor, while other outcomes are raised as counters or row actions on the list object.
 * The latest pointer position is kept in m_pointer, which release and wheel handling rely on, so
 * handle() has to store it before passing a message on.
 */
#include "gui/chat/list/control/input.h"

#include "gui/chat/list/control/chooser.h"
#include "gui/chat/list/control/key_cursor.h"
#include "gui/chat/list/control/panel_clicks.h"
#include "gui/chat/list/control/reports.h"
#include "gui/chat/list/paint/chat_row.h"
#include "gui/chat/list/paint/header_bar.h"
#include "gui/chat/list/paint/index_bar.h"
#include "gui/chat/list/paint/people_row.h"
#include "gui/chat/list/paint/scope_card.h"
#include "platform/desktop/mui/window.h"

namespace {

constexpr int lines_per_wheel_notch = 3;

// Lays the row out on a temporary port with the list's font, so that the controls can be
// hit-tested without painting.
MemberControls controls_of(const ListState& list, int index) {
    RastPort port = measuring_port(*list.font);
    return member_controls(row_canvas(list, port, index));
}

bool is_on_topic_highlight(const ListState& list, int index, Point point) {
    RastPort port = measuring_port(*list.font);
    const std::optional<TopicHighlight> highlight = topic_highlight_of(row_canvas(list, port, index));
    return highlight && highlight->contains(point);
}

} // namespace

// Member lists need moves for their hover and contacts for selecting a range; a dragged pinned row
// needs them in whichever mode it was started.
bool ListInput::wants_moves() const {
    return m_list.is_member_list() || m_list.mode == ChatListMode::contacts
           || std::holds_alternative<PinDrag>(m_gesture);
}

void ListInput::cancel() {
    m_gesture = {};
    m_list.hover.reset();
}

// The layout is updated before anything is hit-tested, since the positions of rows decide what a
// message means. The result tells whether the message is eaten or passed on.
mui::EventResult ListInput::handle(const IntuiMessage& message) {
    m_view.update_layout();
    m_pointer = to_local(message.mouse);
    const bool is_inside = m_object.visible_box().contains(message.mouse);
    bool used = false;
    if (message.is_move()) {
        used = move(m_pointer, is_inside);
    } else if (message.is_key_down()) {
        used = handle_key(message);
    } else if (message.is_button(SELECTUP)) {
        used = release(is_inside);
    } else if (message.is_button(SELECTDOWN)) {
        // A release that went elsewhere leaves nothing held.
        m_gesture = {};
        // A press outside takes the key focus away and is passed on, so other objects still get
        // it.
        used = m_has_key_focus = is_inside;
        if (is_inside)
            press(m_pointer, message.qualifier);
    }
    return used ? mui::EventResult::eat : mui::EventResult::pass;
}

bool ListInput::handle_key(const IntuiMessage& message) {
    if (message.wheel() != 0) {
        // One notch scrolls by three font heights: with a height of 16 that is 48 pixels.
        m_view.scroll_to(m_list.scroll + message.wheel() * lines_per_wheel_notch * m_list.metrics.font_height);
        // Scrolling puts another row under a resting pointer, so the hover is worked out again
        // without a move.
        track_hover(m_pointer);
        return true;
    }
    // Lists with a key cursor handle their keys entirely there. What follows serves the chats
    // mode, where the cursor keys normally change the active chat.
    if (m_list.has_key_cursor())
        return m_cursor.handle_key(message);
    if (m_list.mode != ChatListMode::chats || m_list.shown.count() == 0)
        return false;
    // Down in the search field, or Tab, gives the list the keyboard with a cursor, as a picker has it: the keys move
    // it over the chats or what the search found, and Return opens its row.
    if (m_cursor.leaves_search_field(message) || m_object.is_active())
        return m_cursor.handle_key(message);
    // Gives 1 for down, -1 for up and 0 for other keys, which is the direction move_cursor()
    // expects.
    const int direction = message.is_key(RAWKEY_DOWN) - message.is_key(RAWKEY_UP);
    const bool is_plain = !message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND);
    // While a field is being edited, the cursor keys are its own.
    const bool has_keys = m_has_key_focus && !m_object.window()->active_object();
    if (direction == 0 || !is_plain || !has_keys)
        return false;
    m_chooser.move_cursor(direction);
    return true;
}

// Eats the move only for a gesture that follows the pointer. Hovering, and presses that merely
// wait for their release, let it pass.
bool ListInput::move(Point point, bool is_inside) {
    m_index_bar.follow_pointer(point);
    if (std::holds_alternative<IndexDrag>(m_gesture)) {
        m_view.scroll_to(m_index_bar.scroll_offset_at(point.y));
    } else if (auto* range = std::get_if<RangeSelection>(&m_gesture)) {
        extend_range(*range, point);
    } else if (auto* drag = std::get_if<PinDrag>(&m_gesture)) {
        drag_pinned(*drag, point);
    } else {
        track_hover(is_inside ? std::optional(point) : std::nullopt);
        return false;
    }
    return true;
}

// Looks the row up again by its id and compares it with the one under the pointer, so it fails
// when the row is gone or the pointer slid to a neighbour. release() depends on this when it
// dereferences the found row.
bool ListInput::is_over_row(int32_t row_id, bool is_inside) const {
    const ChatListRow* row = m_list.store.find(row_id);
    return is_inside && row && m_pointer.y >= m_list.rows_top() && m_list.row_at(m_pointer) == row;
}

bool ListInput::release(bool is_inside) {
    // The gesture is taken out before any report is made, so code that runs in answer finds
    // nothing held.
    const auto gesture = std::exchange(m_gesture, {});
    if (const auto* drag = std::get_if<PinDrag>(&gesture)) {
        if (drag->moved && m_list.mode == ChatListMode::info_panel)
            m_object.set(MUIA_ChatList_MemberAction, MemberAction::subchats_reordered);
        else if (drag->moved)
            raise_counter(m_object, MUIA_ChatList_Reordered);
        else if (drag->unmoved != MemberAction::none && is_over_row(drag->row_id, is_inside))
            report_row_action(m_object, *m_list.store.find(drag->row_id), drag->unmoved);
        // An unmoved chat drag has no action of its own, since press_chat() already chose the row
        // on the press; its release is passed on.
        return drag->moved || drag->unmoved != MemberAction::none;
    }
    if (const auto* press = std::get_if<PanelPress>(&gesture)) {
        // The panel scrolls with the content, so the scroll offset is added: a pointer at 10 with
        // a scroll of 40 is at 50 in the panel. press_head() gets its point in the same terms.
        const Point point{m_pointer.x, m_pointer.y + m_list.scroll};
        if (is_inside && m_list.panel && point.y < m_list.head_height && panel_click_at(m_list, point) == press->click)
            perform_panel_click(m_object, press->click);
        return true;
    }
    if (const auto* press = std::get_if<RowPress>(&gesture)) {
        if (is_over_row(press->row_id, is_inside))
            report_row_action(m_object, *m_list.store.find(press->row_id), press->action);
        return true;
    }
    if (std::holds_alternative<FootNotePress>(gesture)) {
        if (is_inside && m_list.is_on_foot_note(m_pointer))
            raise_counter(m_object, MUIA_ChatList_FootNoteClicked);
        return true;
    }
    // A range that never moved was a simple click and flips its anchor alone. A moved one has
    // already been reported by extend_range().
    if (const auto* range = std::get_if<RangeSelection>(&gesture); range && !range->moved) {
        if (ChatListRow* anchor = m_list.store.find(range->anchor_id))
            m_chooser.toggle_mark(*anchor);
    }
    return !std::holds_alternative<std::monostate>(gesture);
}

// Tests the areas from the top down in priority: head, index bar, foot note, then rows. In header
// mode the whole object counts as head.
void ListInput::press(Point point, uint16_t qualifier) {
    if (m_list.mode == ChatListMode::header || point.y < m_list.rows_top())
        return press_head({point.x, point.y + m_list.scroll});
    if (m_index_bar.contains(point)) {
        m_gesture = IndexDrag{};
        return m_view.scroll_to(m_index_bar.scroll_offset_at(point.y));
    }
    if (m_list.is_on_foot_note(point)) {
        m_gesture = FootNotePress{};
        return;
    }
    const std::optional<int> index = m_list.row_index_at(point);
    if (!index)
        return;
    if (m_list.is_member_list())
        press_member(*index);
    else if (m_list.mode == ChatListMode::info_panel)
        press_panel_row(*index, point);
    else if (m_list.mode == ChatListMode::contacts)
        press_contact(*index, qualifier);
    else
        press_chat(*index, point);
}

void ListInput::press_head(Point point) {
    if (m_list.panel) {
        // Panel clicks wait for the release, whereas the bars and the scope card below report on
        // the press.
        if (PanelClick click = panel_click_at(m_list, point); click.does_something())
            m_gesture = PanelPress{std::move(click)};
        return;
    }
    std::optional<ReportCounter> report;
    if (m_list.mode == ChatListMode::header) {
        report = header_bar_report(m_list, point.x);
    } else if (m_list.has_title_row()) {
        report = title_row_report(m_list, point.x);
    } else if (const ScopePart part = scope_part_at(m_list, point); part != ScopePart::none) {
        m_object.set_quietly(MUIA_ChatList_ScopePart, part);
        report = MUIA_ChatList_ScopeClicked;
    }
    if (report)
        raise_counter(m_object, *report);
}

void ListInput::press_member(int index) {
    // Has to come before is_on_tag(), because the tag's place depends on the hovered row.
    track_hover(m_pointer);
    m_cursor.place(index);
    MemberAction action = MemberAction::member_clicked;
    if (is_on_tag(index, m_pointer))
        action = MemberAction::edit_tag;
    else if (controls_of(m_list, index).action.contains(m_pointer))
        action = MemberAction::delete_from_list;
    report_row_action(m_object, *m_list.shown.row(index), action);
}

void ListInput::press_panel_row(int index, Point point) {
    const ChatListRow& row = *m_list.shown.row(index);
    if (row.has(RowFlag2::saved_subchat)) {
        // A pinned subchat replaces this with a drag carrying the same action, so a click without
        // movement opens it either way.
        m_gesture = RowPress{row.id, MemberAction::open_subchat};
        if (can_drag(row))
            m_gesture = PinDrag{.row_id = row.id, .start_y = point.y, .unmoved = MemberAction::open_subchat};
        return;
    }
    const bool edits_tag = !m_list.has_title_row() && is_on_tag(index, point);
    m_gesture = RowPress{row.id, edits_tag ? MemberAction::edit_tag : MemberAction::view_profile};
}

void ListInput::press_contact(int index, uint16_t qualifier) {
    const ChatListRow& row = *m_list.shown.row(index);
    m_cursor.place(index);
    // A plain click chooses while nothing is marked. Once something is, or with Control held, the
    // press starts a range instead, and only on an own contact.
    if (m_list.selected_count == 0 && (qualifier & IEQUALIFIER_CONTROL) == 0)
        m_chooser.choose(index);
    else if (m_list.is_own_contact(row))
        start_range(row);
}

void ListInput::press_chat(int index, Point point) {
    const ChatListRow& row = *m_list.shown.row(index);
    // The highlight is tested first and returns early, so pressing it neither starts a drag nor
    // chooses the chat.
    if (is_on_topic_highlight(m_list, index, point)) {
        m_object.set_quietly(MUIA_ChatList_TopicsChat, row.id);
        return raise_counter(m_object, MUIA_ChatList_ShowTopics);
    }
    // The drag is prepared before choose(), which may change the list, so that the row is read
    // while it is still the pressed one.
    start_drag(row, point.y);
    if (m_list.has_key_cursor())
        m_cursor.place(index);
    m_chooser.choose(index);
}

bool ListInput::is_on_tag(int index, Point point) const {
    return controls_of(m_list, index).is_on_editable_tag(point);
}

// Keeps the hovered row of a member list; no point, or a point on no row, clears it.
void ListInput::track_hover(std::optional<Point> point) {
    if (!m_list.is_member_list())
        return;
    const std::optional<int> index = point ? m_list.row_index_at(*point) : std::nullopt;
    const std::optional<RowHover> before = std::exchange(m_list.hover, std::nullopt);
    if (index) {
        // Where the tag stands depends on the row being the hovered one.
        m_list.hover = RowHover{*index};
        m_list.hover->over_tag = is_on_tag(*index, *point);
    }
    if (m_list.hover == before)
        return;
    // The row left and the row entered both change their look: going from row 2 to row 3 repaints
    // these two and no others.
    for (const std::optional<RowHover>& changed : {before, m_list.hover}) {
        if (changed)
            m_view.repaint_row(changed->index);
    }
}

// In chats mode dragging needs the plain list: with a filter, search results or the saved messages
// folder shown, pinned rows stay where they are.
bool ListInput::can_drag(const ChatListRow& row) const {
    if (m_list.mode == ChatListMode::info_panel)
        return row.has(RowFlag2::saved_subchat) && row.has(RowFlag::pinned);
    return m_list.mode == ChatListMode::chats && m_list.filter.empty() && !m_list.shown.first_result
           && !m_list.shows_folder(saved_messages_folder_id) && m_list.is_pinned_here(row);
}

void ListInput::start_drag(const ChatListRow& row, int y) {
    if (can_drag(row))
        m_gesture = PinDrag{row.id, y};
}

void ListInput::drag_pinned(PinDrag& drag, Point point) {
    // The drag begins after a third of a row, 20 pixels for a height of 60, so a shaky click moves
    // nothing. Once begun it stays so, even if the pointer returns to its start.
    drag.moved = drag.moved || std::abs(point.y - drag.start_y) >= m_list.metrics.row_height / 3;
    const ChatListRow* row = m_list.store.find(drag.row_id);
    const ChatListRow* target = m_list.row_at(point);
    // The target has to be draggable too, which keeps a pinned row among the pinned ones. The
    // order changes during the drag; the release merely reports it.
    if (!drag.moved || !row || !target || row == target || !can_drag(*row) || !can_drag(*target))
        return;
    // A custom folder keeps its own pinned order by peer key, so the store's order is left alone
    // there.
    if (ChatFolder* folder = m_list.custom_folder()) {
        std::vector<PeerKey>& pinned = folder->chats.pinned;
        move_element(std::find(pinned.begin(), pinned.end(), row->peer_key),
                     std::find(pinned.begin(), pinned.end(), target->peer_key));
    } else {
        m_list.store.move_to_place_of(*row, *target);
    }
    m_view.invalidate();
}

void ListInput::start_range(const ChatListRow& anchor) {
    std::vector<int32_t> chosen;
    for (const auto& row : m_list.store) {
        if (row->has(RowFlag::chosen))
            chosen.push_back(row->id);
    }
    // extend_range() looks the ids up with a binary search, which needs them sorted.
    std::sort(chosen.begin(), chosen.end());
    // The anchor's mark decides for the whole range: starting on an unmarked row marks, starting
    // on a marked one clears.
    m_gesture = RangeSelection{anchor.id, !anchor.has(RowFlag::chosen), std::move(chosen)};
}

void ListInput::extend_range(RangeSelection& range, Point point) {
    // Gives 1 below the list, -1 above it and 0 within. Each move outside thus scrolls half a row,
    // 30 pixels for a height of 60, before the end of the range is looked up.
    const int beyond_edge = (point.y >= m_list.size.height) - (point.y < 0);
    m_view.scroll_to(m_list.scroll + beyond_edge * m_list.metrics.row_height / 2);

    const ShownRows& shown = m_list.shown;
    const std::optional<int> anchor = shown.index_of(range.anchor_id);
    // Below the last row the range ends at that row.
    const int end = std::min(shown.first_below(point.y - m_list.rows_top()), shown.count() - 1);
    range.moved = range.moved || end != anchor;
    if (!anchor || !range.moved)
        return;
    const std::vector<int32_t>& before = range.chosen_before;
    // The marks from before the drag are restored first, so that a shrinking range gives rows
    // back. Dragging from row 2 to 5 and back to 3 leaves rows 4 and 5 as they were.
    for (const auto& row : m_list.store)
        row->flags.set(RowFlag::chosen, std::binary_search(before.begin(), before.end(), row->id));
    // Ordering the two ends lets the range grow upwards as well as downwards. Rows that are not
    // own contacts are passed over.
    for (int index = std::min(*anchor, end); index <= std::max(*anchor, end); ++index) {
        if (ChatListRow& row = *shown.row(index); m_list.is_own_contact(row))
            row.flags.set(RowFlag::chosen, range.selects);
    }
    m_chooser.report_marks();
}
