/*
 * Drives a scrolling list of rows: attributes and methods arrive in `dispatch`, changes to rows go
 * into `m_rows`, and `lay_out` then settles the scroll offset and redraws. The panel quiets itself
 * through `m_quiet`, which holds back that last step while many rows change, and `ListRefill`
 * wraps this for a whole refill. Row measurements depend on font and width, so `setup` starts with
 * an assumed width and `show` replaces it with the real one. A panel that fits its content
 * compares the height it last asked for with the height its rows now need, and asks again when
 * they differ.
 */
#include "gui/widgets/list_panel/list_panel.h"

#include "gui/draw/image_cache.h"
#include "gui/widgets/list_panel/overlays.h"
#include "gui/widgets/list_panel/row_painter.h"

#include <algorithm>

namespace {

constexpr Duration info_duration = 3s;
// Both the timer's interval and the amount `step_flash` adds to `m_flash_time`, so the two stay in
// step.
constexpr int flash_step_milliseconds = 40;

// In lines.
constexpr int least_width = 20;
constexpr int default_width = 26;
constexpr int least_compact_width = 12;
constexpr int default_compact_width = 20;

} // namespace

ListPanel::ListPanel() {
    paint_own_background();
    // Its rows take clicks, and so the keys: Tab stops here, and the cursor keys and Return work the rows.
    set_quietly(MUIA_CycleChain, true);
}

void ListPanel::dispatch(mui::Request& request) {
    // In scroll units, while `m_scroll` is in pixels. At the top it answers 0 without dividing by
    // the unit.
    request.getter(MUIA_ListPanel_Scroll,
                   [this] { return m_scroll == 0 ? 0 : m_scroll / m_rows.metrics().scroll_unit; });
    // Positions that come back while `update_scroller` is setting the scroller are dropped. The
    // product is 64 bits wide, and `scroll_to` clamps it before narrowing.
    request.setter(MUIA_ListPanel_Scroll, [this](int64_t position) {
        if (is_set_up() && !m_updating_scroller)
            scroll_to(position * m_rows.metrics().scroll_unit);
    });
    // Turning quiet on makes `lay_out` return at once; turning it off makes it catch up with all
    // the changes in a single pass.
    request.watched(MUIA_ListPanel_Quiet, m_quiet, [this] { lay_out(); });
    request.watched(MUIA_ListPanel_EmptyText, m_empty_text, [this] { lay_out(); });
    request.setter(MUIA_ListPanel_InfoText, [this](std::string_view text) { show_info(text); });
    request.setter(MUIA_ListPanel_Flash, [this](int32_t index) { start_flash(index); });
    dispatch_options(request);
    dispatch_reports(request);
    dispatch_methods(request);
    ThemedArea::dispatch(request);
}

void ListPanel::dispatch_options(mui::Request& request) {
    request.setter(MUIA_ListPanel_Scroller, [this](mui::Object* scroller) { attach_scroller(scroller); });
    request.setter(MUIA_ListPanel_ContextRequests, [this](bool wanted) { set(MUIA_ContextMenu, wanted); });
    // A size of zero or less leaves the old one in place. Like the fields below, this only stores
    // the option: it reaches the row metrics through `set_metrics`, in `setup` or `show`.
    request.setter(MUIA_ListPanel_TileSize, [this](int32_t size) {
        if (size > 0)
            m_options.tile_size = size;
    });
    request.field(MUIA_ListPanel_Compact, m_options.compact);
    request.field(MUIA_ListPanel_Inset, m_options.inset);
    request.field(MUIA_ListPanel_RowCallback, m_options.row_callback);
    request.field(MUIA_ListPanel_PictureCallback, m_options.picture_callback);
    request.field(MUIA_ListPanel_FitContent, m_fit_content);
    request.field(MUIA_ListPanel_FitUsualHeight, m_fit_usual_height);
    request.field(MUIA_ListPanel_Hover, m_hover);
}

void ListPanel::dispatch_reports(mui::Request& request) {
    request.field(MUIA_ListPanel_EventCount, m_event_count);
    request.field(MUIA_ListPanel_ReorderCount, m_reorder_count);
    request.field(MUIA_ListPanel_RefreshCount, m_refresh_count);
    request.getter(MUIA_ListPanel_EventEntry, [this] { return m_event_entry; });
    request.getter(MUIA_ListPanel_EventKind, [this] { return m_event_kind; });
    request.getter(MUIA_ListPanel_ReorderFrom, [this] { return m_reorder_from; });
    request.getter(MUIA_ListPanel_ReorderTo, [this] { return m_reorder_to; });
    request.getter(MUIA_ListPanel_NeedMore, [this] { return m_need_more; });
}

void ListPanel::dispatch_methods(mui::Request& request) {
    request.method(MUIM_ListPanel_Clear, [this] { clear(); });
    request.method(MUIM_ListPanel_AddEntry, [this](const ListRow& added) { return add(added); });
    request.method(MUIM_ListPanel_GetEntry, [this](int32_t index) { return entry(index); });
    request.method(MUIM_ListPanel_Truncate, [this](int32_t index) { truncate(index); });
    request.method(MUIM_ListPanel_SetChecked, [this](int32_t index, bool on) { set_checked(index, on); });
    request.method(MUIM_ListPanel_SetFlags,
                   [this](int32_t index, ListFlags flags, auto text2) { set_flags(index, flags, text2); });
    request.method(MUIM_ListPanel_SetUserData, [this](int32_t index, uint32_t data) { set_user_data(index, data); });
    request.method(MUIM_ListPanel_RedrawPictures, [this] { redraw_pictures(); });
    request.method(MUIM_ListPanel_Relayout, [this] { follow_height(); });
    request.method(MUIM_ListPanel_InfoExpired, [this] { show_info({}); });
    request.method(MUIM_ListPanel_Tick, [this] { step_flash(); });
    // Draws nothing itself. Raising the count gives the attribute a new value at each request,
    // even when nothing else has changed.
    request.method(MUIM_ListPanel_RequestRedraw, [this] { set(MUIA_ListPanel_RefreshCount, m_refresh_count + 1); });
}

void ListPanel::attach_scroller(mui::Object* scroller) {
    m_scroller = scroller;
    if (scroller)
        scroller->forward(MUIA_Prop_First, *this, MUIA_ListPanel_Scroll);
}

void ListPanel::setup() {
    ThemedArea::setup();
    // The real width is not known yet, so 26 line heights stand in: 416 pixels for a font 16 high.
    // `show` measures again if the panel turns out wider or narrower.
    m_rows.set_metrics({font(), default_width * font().height(), m_options});
    listen_as_needed();
}

void ListPanel::cleanup() {
    // The timers' callbacks work on a panel that is set up, so they must not outlive this. Rows
    // and scroll offset are kept for the next `setup`.
    m_info_timer.stop();
    m_flash_timer.stop();
    m_info_text.clear();
    m_flashed = no_entry;
    m_hovered = no_entry;
    m_key_row = no_entry;
    end_drag();
    ThemedArea::cleanup();
}

// The entries

int32_t ListPanel::add(const ListRow& added) {
    // A full list refuses the row and returns `no_entry`; otherwise the caller gets the new row's
    // index.
    if (count() >= most_entries)
        return no_entry;
    m_rows.add(added);
    lay_out();
    return count() - 1;
}

void ListPanel::clear() {
    // Hover, key row and drag refer to rows by position, so they are dropped along with the rows.
    m_scroll = 0;
    m_hovered = no_entry;
    m_key_row = no_entry;
    end_drag();
    drop_entries();
}

void ListPanel::drop_entries() {
    m_rows.truncate(0);
    // `update_need_more` does nothing for an empty list, so the flag is reset here. If the new
    // rows also end within reach, that counts as a change and is announced again.
    m_need_more = false;
    lay_out();
}

void ListPanel::truncate(int32_t index) {
    if (!entry(index))
        return;
    // The index becomes the new count: 3 out of 5 rows keeps rows 0 to 2.
    m_rows.truncate(index);
    lay_out();
}

void ListPanel::set_checked(int32_t index, bool on) {
    // Changes one bit and passes the rest on, since `set_flags` replaces them all: 0x11 switched
    // off becomes 0x10. Text2 stays as it is.
    if (const ListPanelEntry* old = entry(index))
        set_flags(index, on ? old->flags | ListFlag::checked : old->flags & ~ListFlag::checked, std::nullopt);
}

void ListPanel::set_flags(int32_t index, ListFlags flags, std::optional<std::string_view> text2) {
    ListPanelEntry* changed = m_rows.edit(index);
    if (!changed)
        return;
    changed->flags = flags;
    // No value keeps the old text2, while an empty string replaces it.
    if (text2)
        changed->text2 = *text2;
    lay_out();
}

void ListPanel::set_user_data(int32_t index, uint32_t data) {
    if (ListPanelEntry* changed = m_rows.edit(index)) {
        changed->data = data;
        lay_out();
    }
}

// Layout and scrolling

/// The space above the first row and below the last.
int ListPanel::end_margin() const {
    return m_fit_content ? 0 : m_rows.metrics().pad;
}

int ListPanel::content_height() const {
    return m_rows.height() + 2 * end_margin();
}

// The height the rows call for, or nothing if the panel takes whatever height it is given. Fitting
// the content wins over the usual height, which stays between one and nine rows: with rows of 30,
// content of 500 gives 270.
std::optional<int> ListPanel::fitted_height() const {
    if (m_fit_content)
        return content_height();
    if (m_fit_usual_height) {
        const ListMetrics& metrics = m_rows.metrics();
        return std::clamp(content_height(), metrics.row_height, 9 * metrics.row_height);
    }
    return std::nullopt;
}

int ListPanel::scroll_range() const {
    // Before the panel is shown its height counts as 0, so an offset is not cut back too early;
    // `show` settles it against the real height.
    return m_fit_content ? 0 : std::max(content_height() - (is_shown() ? inner_box().height : 0), 0);
}

Point ListPanel::origin() const {
    // Where the rows' own y of 0 falls in the window. With a margin of 8 and a scroll of 40 it
    // lies 32 pixels above the inner box.
    return inner_box().origin() + Point{0, end_margin() - m_scroll};
}

Rect ListPanel::entry_box(int32_t index) const {
    return is_shown() && entry(index) ? row(index).box : Rect{};
}

void ListPanel::ask_min_max(mui::MinMax& size) {
    const ListMetrics& metrics = m_rows.metrics();
    if (m_options.compact)
        size.width.add(least_compact_width * metrics.line, default_compact_width * metrics.line, MUI_MAXMAX);
    else
        size.width.add(least_width * metrics.line, default_width * metrics.line, MUI_MAXMAX);

    if (const std::optional<int> fitted = fitted_height()) {
        // Remembered so that `settle_scroll` can tell when the rows have outgrown or undershot it.
        m_asked_height = *fitted;
        if (m_fit_content)
            size.height.add_fixed(m_asked_height);
        else
            size.height.add(m_asked_height, m_asked_height, MUI_MAXMAX);
    } else {
        size.height.add(3 * metrics.row_height, 9 * metrics.row_height, MUI_MAXMAX);
    }
}

void ListPanel::show() {
    // Rows are measured for a width, so they are measured anew only when it has changed.
    if (inner_box().width != m_rows.metrics().width)
        m_rows.set_metrics({font(), inner_box().width, m_options});
    if (!m_quiet)
        settle_scroll();
}

void ListPanel::lay_out() {
    if (!is_set_up() || m_quiet)
        return;
    settle_scroll();
    redraw();
}

/// Makes the scroll offset, the scroller and the panel's height agree with the rows.
void ListPanel::settle_scroll() {
    // Comes first, because the scroller and the need for more are both worked out from the clamped
    // offset.
    m_scroll = std::min(m_scroll, scroll_range());
    update_scroller();
    update_need_more();
    // The new layout is queued, not done here, and the pending flag keeps it to one in the queue
    // however many changes arrive before it runs.
    if (const std::optional<int> fitted = fitted_height();
        fitted && *fitted != m_asked_height && !std::exchange(m_relayout_pending, true))
        push([this] { follow_height(); });
}

void ListPanel::follow_height() {
    m_relayout_pending = false;
    // Checked again, as the rows may have changed since this was queued. Without a fitted height
    // the asked one is compared with itself, so nothing happens.
    if (is_set_up() && fitted_height().value_or(m_asked_height) != m_asked_height)
        relayout();
}

void ListPanel::scroll_to(int64_t offset) {
    const auto scroll = static_cast<int>(std::clamp<int64_t>(offset, 0, scroll_range()));
    if (std::exchange(m_scroll, scroll) != scroll)
        lay_out();
}

void ListPanel::update_scroller() {
    if (!m_scroller)
        return;
    const int unit = m_rows.metrics().scroll_unit;
    const int visible = std::max((is_shown() ? inner_box().height : 0) / unit, 1);
    // Rounded up, so a partial last unit counts: content of 105 with a unit of 10 gives 11
    // entries. When nothing scrolls, entries equal the visible part and the knob fills the
    // scroller.
    const int entries = scroll_range() == 0 ? visible : std::max((content_height() + unit - 1) / unit, visible);
    // The scroller's coarser position must not come back and move the panel.
    m_updating_scroller = true;
    // An offset of 25 with a unit of 10 is shown as 2; sent back, that would pull the panel to 20.
    m_scroller->set(MUIA_Prop_Entries(entries), MUIA_Prop_Visible(visible),
                    MUIA_Prop_First(std::min(m_scroll / unit, entries - visible)));
    m_updating_scroller = false;
}

void ListPanel::update_need_more() {
    if (!is_shown() || count() == 0)
        return;
    // True from one row height before the end: with a range of 300 and rows of 30, from 270 on. A
    // list too short to scroll qualifies at once.
    const bool need_more = m_scroll + m_rows.metrics().row_height >= scroll_range();
    if (std::exchange(m_need_more, need_more) != need_more)
        push([this, need_more] { announce(MUIA_ListPanel_NeedMore, need_more); });
}

// Drawing

void ListPanel::show_info(std::string_view text) {
    if (!is_set_up())
        return;
    m_info_text = text;
    m_info_timer.stop();
    // An empty text hides the message, which is also how the timer ends it. A new text restarts
    // the full time.
    if (!text.empty())
        m_info_timer.start_once(info_duration, [this] { show_info({}); });
    redraw();
}

void ListPanel::start_flash(int32_t index) {
    m_flash_timer.stop();
    m_flash_time = 0;
    // An unknown index ends a running flash, and the redraw below wipes it off.
    m_flashed = is_shown() && entry(index) ? index : no_entry;
    if (m_flashed != no_entry) {
        const Rect flashed = m_rows.row(index).box;
        // Puts the row in the middle: at y 500, 40 high, in a box of 300 with a margin of 8, the
        // offset is 378. `scroll_to` clamps it near the ends.
        scroll_to(end_margin() + flashed.y - (inner_box().height - flashed.height) / 2);
        m_flash_timer.start(std::chrono::milliseconds(flash_step_milliseconds), [this] { step_flash(); });
    }
    redraw();
}

void ListPanel::step_flash() {
    // Kept because the last step clears `m_flashed`, yet the row must be drawn once more without
    // the flash.
    const int32_t flashed = m_flashed;
    m_flash_time += flash_step_milliseconds;
    if (m_flash_time >= flash_milliseconds) {
        m_flash_timer.stop();
        m_flashed = no_entry;
    }
    redraw_entry(flashed);
}

/// The entries that can be seen in a band of the window.
std::vector<int32_t> ListPanel::entries_in(Rect area) const {
    std::vector<int32_t> found;
    // The band is in window coordinates, the rows in their own, hence the origin is taken off.
    for (int32_t index = m_rows.first_below(area.y - origin().y); index < count(); ++index) {
        // Tiles can share a y, so the loop stops only at a row that starts below the band and
        // tests each one before it for overlap.
        const Rect place = entry_box(index);
        if (place.y >= area.bottom())
            break;
        if (place.intersects(area))
            found.push_back(index);
    }
    return found;
}

void ListPanel::redraw_entry(int32_t index) {
    // Tells `draw` which part to repaint. A missing row has an empty box and is skipped, so
    // `no_entry` does no harm here.
    m_stale_area = entry_box(index);
    if (!m_stale_area.empty())
        redraw(MADF_DRAWUPDATE);
}

void ListPanel::redraw_pictures() {
    if (!is_shown() || m_quiet)
        return;
    for (const int32_t index : entries_in(visible_box())) {
        if (row_kind(entry(index)->kind).has_pictures)
            redraw_entry(index);
    }
}

void ListPanel::draw(mui::DrawKind kind) {
    RastPort& port = rast_port();
    const Rect stale = kind == MADF_DRAWUPDATE && !m_stale_area.empty() ? m_stale_area : box();
    // Used up at once, so that a later update does not repaint an old area.
    m_stale_area = {};
    draw_fill_rect(port, stale, Slot::panel_bg);
    const ClipScope clipped(port, stale.intersected(inner_box()));
    const PictureTarget picture_target(*this);

    RowPainter painter(port, m_rows.metrics());
    for (const int32_t index : entries_in(port.clip_bounds())) {
        const Row placed = row(index);
        const RowKind& placed_kind = row_kind(placed.entry.kind);
        // The highlight goes under the row's content and the flash over it. The key row is marked
        // whatever its kind, the hovered one only if its kind allows.
        if ((index == m_hovered && placed_kind.hovers) || index == m_key_row)
            draw_fill_rect(port, placed.box, Slot::field_bg);
        placed_kind.paint(placed, painter);
        if (index == m_flashed)
            draw_list_flash(port, placed.box, m_flash_time);
    }
    if (m_rows.height() == 0)
        draw_empty_text(painter);
    // Last, so that it lies on top of the rows.
    draw_list_toast(port, inner_box(), m_info_text);
}

/// Four lines down, each line in the middle, within the rows' margins: a reason given by the service can be long.
void ListPanel::draw_empty_text(RowPainter& painter) const {
    const int line = font().height();
    const int pad = m_rows.metrics().pad;
    const Rect inner = inner_box();
    const Rect area = Rect::from_edges(inner.x + pad, inner.y, inner.right() - pad, inner.bottom());
    const std::vector<std::string_view> lines = draw_text_wrap(painter.port, m_empty_text, area.width);
    for (size_t number = 0; number < lines.size(); ++number)
        painter.text_centred(band_of(area, (4 + static_cast<int>(number)) * line, line),
                             {lines[number], Slot::secondary});
}

ListRefill::ListRefill(ListPanel& panel, Scroll scroll) : m_panel(panel) {
    // Must come before the rows go: otherwise `lay_out` would clamp the offset against an empty
    // list, and `Scroll::keep` would lose it.
    panel.set(MUIA_ListPanel_Quiet, true);
    if (scroll == Scroll::keep)
        panel.drop_entries();
    else
        panel.clear();
}

ListRefill::~ListRefill() {
    // Lays out the new rows in one pass; a kept offset is cut back if they are now too few for it.
    m_panel.set(MUIA_ListPanel_Quiet, false);
}
