/*
 * Gathers the changes to a list as a stale mark and one damaged rectangle, and settles both later.
 * A repaint adds to the damage and queues a single flush; the flush asks the object to redraw, and
 * drawing begins by updating the layout and taking the damage over. Scrolling goes through one
 * method that limits the offset, moves the scroll bar and may report that the end is near. The
 * viewports are also registered in one shared list, so that drawing can be held back for them
 * together.
 */
#include "gui/chat/list/control/viewport.h"

#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/paint/frame.h"
#include "gui/chat/list/paint/header_bar.h"
#include "gui/chat/list/paint/scope_card.h"

#include <limits>

namespace {

struct Viewports {
    std::vector<ListViewport*> all;
    bool held = false;
};

Viewports& viewports() {
    static Viewports state;
    return state;
}

} // namespace

ListViewport::ListViewport(mui::Area& object, ListState& list) : m_object(object), m_list(list) {
    viewports().all.push_back(this);
}

ListViewport::~ListViewport() {
    std::erase(viewports().all, this);
}

void ListViewport::hold_redraws(bool hold) {
    viewports().held = hold;
    // Goes by index and reads the size each time, because a flush draws, and a viewport made or
    // destroyed meanwhile would spoil an iterator. Damage gathered during the hold was kept by
    // flush() and is drawn here.
    for (size_t index = 0; !hold && index < viewports().all.size(); ++index)
        viewports().all[index]->flush();
}

void ListViewport::invalidate() {
    // The layout may point at rows that are gone.
    m_list.shown.entries.clear();
    m_list.panel.reset();
    m_stale = true;
    repaint();
}

namespace {

// Compares which rows are shown and where, not what they say: a new title passes, a row that has
// moved does not.
bool places_alike(const ShownRows& one, const ShownRows& other) {
    const auto same_entry = [](const ShownRows::Entry& a, const ShownRows::Entry& b) {
        return a.row == b.row && a.top == b.top && a.height == b.height;
    };
    const auto same_section = [](const Section& a, const Section& b) {
        return a.first_row == b.first_row && a.kind == b.kind && a.letter == b.letter && a.top == b.top
               && a.height == b.height;
    };
    return one.height == other.height && one.first_result == other.first_result
           && std::ranges::equal(one.entries, other.entries, same_entry)
           && std::ranges::equal(one.sections, other.sections, same_section);
}

} // namespace

void ListViewport::invalidate_row(int32_t id) {
    // With a stale layout there are no valid places to compare with, so the whole list is done
    // again.
    if (m_stale || !m_object.is_shown() || m_list.has_panel())
        return invalidate();
    // The rows are chosen again, as a change may take one into a folder or out of it.
    ShownRows rows = build_shown_rows(m_list);
    const std::optional<int> index = rows.index_of(id);
    if (!index || !places_alike(rows, m_list.shown))
        return invalidate();
    m_list.shown = std::move(rows);
    repaint_row(*index);
}

void ListViewport::restart() {
    m_list.scroll = 0;
    invalidate();
}

void ListViewport::repaint() {
    repaint(Rect::at({}, m_list.size));
}

void ListViewport::repaint(Rect part) {
    // The damage is one rectangle: rows at 0 to 20 and at 100 to 120 together damage 0 to 120.
    // Cutting it to the inner box spares the drawing of rows out of sight.
    m_damage = m_damage.united(part.intersected(Rect::at({}, m_list.size)));
    schedule();
}

void ListViewport::repaint_row(int index) {
    if (m_list.shown.row(index))
        repaint(m_list.row_box(index));
}

void ListViewport::schedule() {
    // The flag is set last, only when a call is really pushed. Set for a hidden object, it would
    // stay on with nothing to clear it, and no later change would be drawn.
    if (m_damage.empty() || !m_object.is_shown() || std::exchange(m_scheduled, true))
        return;
    m_object.push([this] {
        // Cleared before the flush, so that a change made during the drawing can queue another.
        m_scheduled = false;
        flush();
    });
}

void ListViewport::flush() {
    if (viewports().held || m_damage.empty())
        return;
    // Tells begin_drawing() that this redraw is our own and may keep to the damaged part.
    m_flushing = true;
    m_object.redraw(MADF_DRAWUPDATE);
    m_flushing = false;
}

Rect ListViewport::begin_drawing(mui::DrawKind kind) {
    const Rect everything = Rect::at({}, m_list.size);
    // A redraw that we did not ask for has a reason that we do not know: a picture, or a peer's new colours.
    if (kind == MADF_DRAWOBJECT || !m_flushing) {
        m_damage = everything;
        m_stale = m_stale || m_list.has_panel();
    }
    update_layout();
    // The damage is emptied as it is handed out, so whatever is marked from here on belongs to the
    // next drawing.
    return std::exchange(m_damage, {});
}

void ListViewport::update_layout() {
    // The mark is taken off before the work, so that a call which comes back here from within
    // returns at once.
    if (!std::exchange(m_stale, false))
        return;
    m_list.metrics = measure_list(m_list);
    m_list.shown = build_shown_rows(m_list);
    if (!m_object.is_shown())
        return;
    lay_out_head();
    m_list.foot_height = foot_note_height(m_list);
    // Comes last, as the limit needs the new heights. With a head of 40, rows of 500, a foot of 20
    // and a box of 300, the greatest offset is 260, and an old one of 400 is cut to that.
    settle_scroll();
}

void ListViewport::foot_note_changed() {
    update_layout();
    // Has to be asked before the invalidation: the end is judged by the layout so far, and
    // scroll_to() then cuts the huge offset to the end of the new one.
    const bool is_at_end = m_object.is_shown() && is_near_end();
    invalidate();
    if (is_at_end)
        scroll_to(std::numeric_limits<int>::max());
}

void ListViewport::lay_out_head() {
    m_list.panel = m_list.has_panel() ? std::optional(lay_out_panel(m_list)) : std::nullopt;
    if (m_list.panel)
        m_list.head_height = m_list.panel->height;
    else if (m_list.has_title_row())
        m_list.head_height = title_row_height(m_list);
    else
        m_list.head_height = m_list.has_scope_card() ? scope_card_height(m_list) : 0;
}

void ListViewport::settle_scroll() {
    m_list.scroll = std::clamp(m_list.scroll, 0, m_list.max_scroll());
    update_scroll_bar();
    report_need_more();
}

void ListViewport::scroll_to(int offset) {
    update_layout();
    offset = std::clamp(offset, 0, m_list.max_scroll());
    if (!m_object.is_shown() || std::exchange(m_list.scroll, offset) == offset)
        return;
    // A foot note says why the rows after the last did not come, which coming back to the end asks for again. Only
    // moving the list leaves the end: the list that grows under it, by a taller note say, has asked already.
    if (!is_near_end() && !m_list.foot_note.empty())
        forget_need_more();
    settle_scroll();
    repaint();
}

void ListViewport::reveal_row(int index) {
    update_layout();
    if (!m_list.shown.row(index))
        return;
    // The box already has the scroll offset taken off. At offset 100, a row at -30 scrolls to 70;
    // in a box 300 high, a row that ends at 320 scrolls to 120.
    const Rect row = m_list.row_box(index);
    if (row.y < 0)
        scroll_to(m_list.scroll + row.y);
    else if (row.bottom() > m_list.size.height)
        scroll_to(m_list.scroll + row.bottom() - m_list.size.height);
}

void ListViewport::attach_scroll_bar(mui::Object* bar) {
    m_scroll_bar = bar;
    if (bar)
        bar->forward(MUIA_Prop_First, m_object, MUIA_ChatList_ScrollTop);
    invalidate();
}

void ListViewport::update_scroll_bar() {
    if (!m_scroll_bar)
        return;
    const int step = m_list.metrics.scroll_step();
    const int visible = m_list.size.height / step;
    // The bar's new position can come back through the forwarded attribute. The flag makes
    // follow_scroll_bar() ignore it, or the list could be moved to a whole step.
    m_moving_scroll_bar = true;
    m_scroll_bar->set(MUIA_Prop_Entries(m_list.content_height() / step), MUIA_Prop_Visible(visible),
                      MUIA_Prop_First(m_list.scroll / step));
    m_moving_scroll_bar = false;
}

// The bar counts in steps. With a step of 20, offset 105 is step 5, and being told 5 again must
// not pull it back to 100. With a greatest offset of 705, step 35 goes to 705 and not 700.
void ListViewport::follow_scroll_bar(int32_t first) {
    if (m_moving_scroll_bar)
        return;
    update_layout();
    const int step = m_list.metrics.scroll_step();
    if (first == m_list.scroll / step)
        return;
    // The bar's last step is the list's end, whatever the division leaves over.
    scroll_to(first > 0 && first >= m_list.max_scroll() / step ? m_list.max_scroll() : std::max(first, 0) * step);
}

bool ListViewport::is_near_end() const {
    return m_list.scroll + m_list.size.height >= m_list.content_height() - m_list.metrics.row_height;
}

void ListViewport::report_need_more() {
    // Each row count is reported once, until it changes or forget_need_more() is called.
    if (!is_near_end() || m_list.shown.count() == m_rows_at_need_more)
        return;
    const bool lists_chats = m_list.mode == ChatListMode::chats;
    const bool has_more_results = m_list.shown.first_result && m_list.found_messages && m_list.found_messages->more;
    const bool may_have_more_rows =
        (lists_chats || m_list.is_member_list()) && !m_list.store.empty() && m_list.filter.empty();
    if (!has_more_results && !may_have_more_rows)
        return;
    m_rows_at_need_more = m_list.shown.count();
    // Pushed and not set here, because this can run in the middle of a drawing, through
    // update_layout().
    m_object.push([this, has_more_results] {
        m_object.set(has_more_results ? MUIA_ChatList_NeedMoreResults : MUIA_ChatList_NeedMore, true);
    });
}
