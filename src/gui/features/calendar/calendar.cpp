/*
 * Shows one month as a grid of days and lets the user pick a day, or a range of days in range
 * mode, by mouse, wheel or keys. Days and months are both plain running numbers, so moving about
 * is addition, and clamping to the earliest and latest day keeps marks and ranges within bounds.
 * handle_event turns input into choose, page, show_month or extend_range, which change the state,
 * tell watchers through two attributes and redraw. Drawing and hit testing share geometry and
 * grid_start, so a click lands on the day painted there. reset comes first and leaves range mode
 * off; set_range_mode follows it where a range is wanted.
 */
#include "gui/features/calendar/calendar.h"

#include "core/catalog.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "platform/desktop/mui/window.h"
#include "platform/system/locale.h"
#include "texts/people.h"

#include <algorithm>

namespace {

constexpr int days_per_week = 7;
// Six rows cover the worst case: 31 days that begin in the last column take 6 + 31 = 37 cells,
// more than five rows hold.
constexpr int most_week_rows = 6;
constexpr int months_per_year = 12;
constexpr int picture_shade_alpha = 0x66;
constexpr int outside_month_veil_alpha = 0x80;

// The second modulo keeps days before day 0 in the range 0 to 6: day -5 gives -1, then (-1 + 7) %
// 7 = 6.
int weekday(DayNumber day) {
    return ((day + 4) % days_per_week + days_per_week) % days_per_week;
}

} // namespace

Calendar::Calendar() {
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_RAWKEY);
    // Puts the calendar into the window's Tab cycle, through which it can become the active object
    // that m_focus works for.
    set_quietly(MUIA_CycleChain, true);
}

void Calendar::dispatch(mui::Request& request) {
    request.getter(MUIA_Calendar_Day, [this] { return m_chosen; });
    // Hands out a count of changes, not the range: each change gives a new number, so a watcher is
    // told even if the range has as many days as before.
    request.getter(MUIA_Calendar_RangeChanged, [this] { return m_range_changes; });
    ThemedArea::dispatch(request);
}

// Months are numbered without gaps across years: March 2024 is 2024 * 12 + 3 - 1 = 24290, and
// December 2024, 24299, is followed by January 2025, 24300.
int32_t Calendar::month_of(DayNumber day) {
    const CivilDate date = time_civil_from_days(day);
    return date.year * months_per_year + date.month - 1;
}

// Undoes month_of: 24290 gives the year 2024 and month 24290 % 12 + 1 = 3. Callers may pass
// m_month + 1 in December too, as the year carries over.
DayNumber Calendar::first_day_of(int32_t month) {
    return time_days_from_civil({month / months_per_year, month % months_per_year + 1, 1});
}

// `earliest` must not be after `latest`, since move_mark and extend_range clamp between them. The
// range is dropped without an announcement, and the day chosen last stays readable.
void Calendar::reset(DayNumber shown, DayNumber earliest, DayNumber latest, int first_weekday) {
    m_month = month_of(shown);
    m_highlighted = shown;
    m_earliest = earliest;
    m_latest = latest;
    m_first_weekday = first_weekday;
    m_range_mode = false;
    m_dragging = false;
    m_completing = false;
    m_keyed = false;
    m_range.reset();
    m_focus.leave();
    redraw();
}

// Drops the range and announces that even when there was none. The old anchor may stay, because
// choose sets a new one whenever there is no range.
void Calendar::set_range_mode(bool on) {
    m_range_mode = on;
    m_range.reset();
    m_dragging = false;
    m_completing = false;
    announce(MUIA_Calendar_RangeChanged, ++m_range_changes);
    redraw();
}

void Calendar::ask_min_max(mui::MinMax& size) {
    const int fh = font().height();
    size.width.add(23 * fh, 23 * fh, 10000);
    // Has to match geometry(): 5 * fh for header and weekday names, six rows of 2 * fh + fh / 2,
    // and one more fh / 2 below. With fh 16 that is 80 + 240 + 8 = 328.
    const int height = 7 * (fh / 2) + 12 * fh + 5 * fh;
    size.height.add(height, height, height);
}

Calendar::Geometry Calendar::geometry() const {
    const Rect area = box();
    const int fh = font().height();
    Geometry g;
    g.header = {area.x, area.y, area.width, 3 * fh};
    // Keeps one font height free at each side. The lower bound of 1 protects day_at from dividing
    // by zero in a very narrow box.
    g.column = std::max((area.width - 2 * fh) / days_per_week, 1);
    // Centres the seven columns, sharing out what the division left over: at width 368 and fh 16 a
    // column is 48 wide and the grid starts 16 in.
    g.x0 = area.x + (area.width - days_per_week * g.column) / 2;
    g.grid_top = area.y + 3 * fh + 2 * fh;
    g.row_height = 2 * fh + fh / 2;
    g.circle = std::min(g.row_height, g.column);
    return g;
}

// The first cell, usually a day of the month before. If the month begins on weekday 0 and weeks
// start on 1, the grid goes back (0 - 1 + 7) % 7 = 6 days.
DayNumber Calendar::grid_start() const {
    const DayNumber first = first_day_of(m_month);
    return first - (weekday(first) - m_first_weekday + days_per_week) % days_per_week;
}

bool Calendar::may_go_back() const {
    // The month before has a day to offer exactly when the limit lies before this month's first
    // day.
    return first_day_of(m_month) > m_earliest;
}

bool Calendar::may_go_on() const {
    return first_day_of(m_month + 1) <= m_latest;
}

std::optional<DayNumber> Calendar::day_at(Point point) const {
    const Geometry g = geometry();
    // Must be tested before dividing: the quotient rounds towards zero, so a point just left of or
    // above the grid would count as column or row 0.
    if (point.x < g.x0 || point.y < g.grid_top)
        return std::nullopt;
    const int column = (point.x - g.x0) / g.column;
    const int row = (point.y - g.grid_top) / g.row_height;
    if (column >= days_per_week || row >= most_week_rows)
        return std::nullopt;
    const DayNumber row_start = grid_start() + row * days_per_week;
    // Rows that begin in the next month are not drawn, so they hold no day. Days of neighbouring
    // months in drawn rows are returned, and the limits are left to the caller.
    if (row_start >= first_day_of(m_month + 1))
        return std::nullopt;
    return row_start + column;
}

// Moves only the view. The highlighted day stays where it was, and the next arrow key brings its
// month back through move_mark.
void Calendar::show_month(int32_t month) {
    m_month = month;
    redraw();
}

void Calendar::extend_range(DayNumber day) {
    day = std::clamp(day, m_earliest, m_latest);
    // The anchor stays fixed while the other end may lie on either side: anchor 110 and day 105
    // give 105 to 110.
    const DayRange range{std::min(m_anchor, day), std::max(m_anchor, day)};
    // Moving the mouse within one cell asks for the same range again; stopping here saves the
    // announcement and the redraw.
    if (m_range && m_range->first == range.first && m_range->last == range.last)
        return;
    m_range = range;
    announce(MUIA_Calendar_RangeChanged, ++m_range_changes);
    redraw();
}

void Calendar::choose(DayNumber day, bool extend) {
    if (!m_range_mode) {
        // Stored before the attribute is set, so that a watcher who reads the day back gets the
        // new one.
        m_chosen = day;
        set(MUIA_Calendar_Day, day);
        return;
    }
    // Plain presses on 10, 14 and 20 give 10 to 10, then 10 to 14, then a new range at 20. With
    // `extend` the third would keep the anchor and give 10 to 20.
    const bool starts_anew = !m_range || (!extend && (!m_completing || m_range->days() > 1));
    if (starts_anew) {
        m_anchor = day;
        // Emptied first, so that extend_range announces the new range even when it equals the old
        // one.
        m_range.reset();
        m_completing = true;
    } else {
        m_completing = false;
    }
    extend_range(day);
    // A press may turn into a drag. The key paths clear this again, because no button release
    // follows them.
    m_dragging = true;
}

// The shown month follows the mark, and m_keyed makes the mark visible in range mode, where it is
// otherwise not drawn.
void Calendar::move_mark(DayNumber day) {
    m_highlighted = std::clamp(day, m_earliest, m_latest);
    m_month = month_of(m_highlighted);
    m_keyed = true;
    redraw();
}

bool Calendar::handle_key(const IntuiMessage& message) {
    // Shift is let through on purpose: with Return it extends the range.
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    const struct {
        uint16_t key;
        int days;
    } steps[] = {{RAWKEY_LEFT, -1}, {RAWKEY_RIGHT, 1}, {RAWKEY_UP, -days_per_week}, {RAWKEY_DOWN, days_per_week}};
    for (const auto& [key, days] : steps) {
        if (message.is_key(key)) {
            // Brings the focus from a header arrow back to the days, so that the ring shows where
            // the keys now act.
            focus_day();
            move_mark(m_highlighted + days);
            return true;
        }
    }
    // Each test counts as 0 or 1, so Page Down gives 1, Page Up gives -1 and other keys give 0.
    const int months = message.is_key(RAWKEY_PAGE_DOWN) - message.is_key(RAWKEY_PAGE_UP);
    if (months != 0) {
        focus_day();
        page(months);
        return true;
    }
    if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER)) {
        m_keyed = true;
        choose(m_highlighted, message.holds(IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT));
        m_dragging = false;
        redraw();
        return true;
    }
    return false;
}

void Calendar::page(int months) {
    // The same day of the other month, or its last day when it is shorter.
    const int32_t month = month_of(m_highlighted) + months;
    const int day_in_month = time_civil_from_days(m_highlighted).day;
    // From 31 January one month on, the first value would be 30 days after 1 February, already in
    // March; the second, the last of February, wins. move_mark then applies the limits.
    move_mark(std::min(first_day_of(month) + day_in_month - 1, first_day_of(month + 1) - 1));
}

std::vector<Calendar::KeyTarget> Calendar::key_targets() const {
    std::vector<KeyTarget> targets;
    if (may_go_back())
        targets.push_back(KeyTarget::previous_month);
    if (may_go_on())
        targets.push_back(KeyTarget::next_month);
    // The days are a stop in every month and come last; focus_day relies on that when it takes
    // size() - 1.
    targets.push_back(KeyTarget::day);
    return targets;
}

std::optional<Calendar::KeyTarget> Calendar::focused_target() const {
    if (!is_active())
        return std::nullopt;
    const std::vector<KeyTarget> targets = key_targets();
    // The index counts within the present targets, which change when an arrow gains or loses its
    // month, so the list is built anew each time.
    const std::optional<size_t> index = m_focus.index(targets.size());
    return index ? std::optional(targets[*index]) : std::nullopt;
}

void Calendar::focus_day() {
    if (is_active())
        m_focus.focus(key_targets().size() - 1);
}

bool Calendar::hears_keys() const {
    const mui::Window* own = window();
    // Keys also work while no object of the window is active, so the user need not Tab to the
    // calendar first.
    return is_active() || (own && !own->active_object());
}

Rect Calendar::arrow_box(KeyTarget arrow) const {
    const int fh = font().height();
    const Geometry g = geometry();
    // The same arrow positions are worked out in handle_event and draw; a change to the spacing
    // has to be made in all three.
    const int next_x = box().right() - 1 - fh / 2 - 3 * fh / 2;
    const int x = arrow == KeyTarget::previous_month ? next_x - 3 * fh : next_x;
    const int mid = g.header.y + g.header.height / 2;
    return {x - fh, mid - fh, 2 * fh, 2 * fh};
}

void Calendar::go_active() {
    m_focus.enter(key_targets().size());
    redraw();
}

void Calendar::go_inactive() {
    m_focus.leave();
    redraw();
}

mui::EventResult Calendar::handle_event(const IntuiMessage& message) {
    if (!is_shown())
        return mui::EventResult::pass;
    // A wheel turn can count as a key press as well; it is kept for the branch below, which wants
    // the pointer over the calendar.
    if (message.is_key_down() && message.wheel() == 0) {
        const std::vector<KeyTarget> targets = key_targets();
        // Two levels of optional: the outer says that the key was used up for the focus, the inner
        // names the target that it pressed, if there was one.
        if (const auto chosen = m_focus.take_key(message, is_active(), targets.size())) {
            if (*chosen && targets[**chosen] == KeyTarget::day) {
                m_keyed = true;
                choose(m_highlighted, message.holds(IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT));
                m_dragging = false;
            } else if (*chosen) {
                page(targets[**chosen] == KeyTarget::previous_month ? -1 : 1);
                // An arrow that has no month left to go to is no longer a stop.
                if (std::ranges::count(key_targets(), targets[**chosen]) == 0)
                    focus_day();
            }
            redraw();
            return mui::EventResult::eat;
        }
        if (!hears_keys())
            return mui::EventResult::pass;
        return handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
    }
    if (message.is_move()) {
        if (m_dragging && m_range_mode && m_range) {
            if (const std::optional<DayNumber> day = day_at(message.mouse)) {
                // A drag sets the other end by itself, so the next plain press starts a new range.
                m_completing = false;
                extend_range(*day);
            }
        }
        return mui::EventResult::pass;
    }
    // Handled before the test of the box, so that letting go outside the calendar ends the drag
    // too.
    if (message.is_button(SELECTUP)) {
        m_dragging = false;
        return mui::EventResult::pass;
    }
    if (!box().contains(message.mouse))
        return mui::EventResult::pass;
    const int fh = font().height();
    if (message.wheel() != 0) {
        if (message.wheel() < 0 && may_go_back())
            show_month(m_month - 1);
        else if (message.wheel() > 0 && may_go_on())
            show_month(m_month + 1);
        // Eaten even at the first or last month, so that nothing behind the calendar scrolls
        // instead.
        return mui::EventResult::eat;
    }
    if (!message.is_button(SELECTDOWN))
        return mui::EventResult::pass;
    const Geometry g = geometry();
    if (message.mouse.y < g.header.bottom()) {
        const int next_x = box().right() - 1 - fh / 2 - 3 * fh / 2;
        const int previous_x = next_x - 3 * fh;
        // The arrows stand 3 * fh apart and each reaches 3 * fh / 2 to both sides, so their click
        // areas meet without a gap.
        const int reach = 3 * fh / 2;
        if (std::abs(message.mouse.x - previous_x) <= reach && may_go_back())
            show_month(m_month - 1);
        else if (std::abs(message.mouse.x - next_x) <= reach && may_go_on())
            show_month(m_month + 1);
        return mui::EventResult::eat;
    }
    const std::optional<DayNumber> day = day_at(message.mouse);
    // A press on a day outside the limits is used up but chooses nothing.
    if (!day || *day < m_earliest || *day > m_latest)
        return mui::EventResult::eat;
    choose(*day, message.holds(IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT));
    return mui::EventResult::eat;
}

bool Calendar::draw_day_picture(RastPort& port, Rect circle, int radius, DayNumber day, bool inside_month) {
    // Returns false when there is no picture or it could not be drawn; the caller then writes the
    // number in its ordinary ink.
    const uint32_t picture = m_pictures ? m_pictures(day, false) : 0;
    if (picture == 0 || !img_draw_photo(port, circle, radius, picture))
        return false;
    // Darkened, so that the day's number stays readable in white.
    draw_smooth_round_rect(port, circle, radius, Ink(rgb_black).translucent(picture_shade_alpha));
    // Lies over the shade and fades the pictures of neighbouring months towards the background.
    if (!inside_month)
        draw_smooth_round_rect(port, circle, radius, Ink(Slot::panel_bg).translucent(outside_month_veil_alpha));
    return true;
}

void Calendar::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const Rect area = box();
    const int fh = font().height();
    const Geometry g = geometry();
    draw_fill_rect(port, area, Slot::panel_bg);

    const Locale& locale = OpenLocale();
    const CivilDate first = time_civil_from_days(first_day_of(m_month));
    const std::string month_title = format_text("%s %ld", locale.month_names[first.month - 1], first.year);
    std::string heading = month_title;
    if (m_range_mode) {
        heading = !m_range               ? std::string(cat_text(Text::select_days))
                  : m_range->days() == 1 ? cat_format(Text::calendar_one_day, 1)
                                         : cat_format(Text::calendar_n_days, m_range->days());
    }
    const int next_x = area.right() - 1 - fh / 2 - 3 * fh / 2;
    const int previous_x = next_x - 3 * fh;
    {
        const FontScope bold(port, FSF_BOLD);
        draw_text(port, {area.x + fh, centered_baseline(port, g.header)}, heading, Slot::text);
    }
    if (m_range_mode) {
        const int width = draw_text_width(port, month_title);
        // Ends where the click area of the left arrow begins, so the month's name does not run
        // into it.
        draw_text(port, {previous_x - 3 * fh / 2 - width, centered_baseline(port, g.header)}, month_title,
                  Slot::secondary);
    }
    const int mid = g.header.y + g.header.height / 2;
    icon_draw_centered(port, Icon::chevron_up, {previous_x, mid}, fh, may_go_back() ? Slot::text : Slot::secondary);
    icon_draw_centered(port, Icon::chevron_down, {next_x, mid}, fh, may_go_on() ? Slot::text : Slot::secondary);
    if (const std::optional<KeyTarget> focused = focused_target(); focused && focused != KeyTarget::day)
        draw_key_ring(port, arrow_box(*focused), scaled(2), 0);

    const Rect weekday_row{area.x, g.header.bottom(), area.width, 2 * fh};
    for (int column = 0; column < days_per_week; ++column) {
        // With weeks starting on 1, columns 0 to 6 take the names 1 to 6 and then 0.
        const std::string name = locale.short_day_names[(m_first_weekday + column) % days_per_week].substr(0, 2);
        draw_text_centered(port, {g.x0 + column * g.column, weekday_row.y, g.column, weekday_row.height}, name,
                           Slot::secondary);
    }

    const PictureTarget pictures_for(*this);
    if (m_pictures)
        m_pictures(first_day_of(m_month), true);
    const DayNumber next_month = first_day_of(m_month + 1);
    const int radius = std::max((g.circle - scaled(4)) / 2, 1);
    DayNumber row_start = grid_start();
    // Stops at the first row that begins in the next month, the same rule that day_at applies to
    // clicks.
    for (int row = 0; row < most_week_rows && row_start < next_month; ++row, row_start += days_per_week) {
        const int top = g.grid_top + row * g.row_height;
        if (m_range_mode && m_range) {
            // Cuts the range down to this row: with a row from 100 to 106, a range of 98 to 103
            // gives 100 to 103. A range that misses the row gives from > to and draws no bar.
            const DayNumber from = std::max(m_range->first, row_start);
            const DayNumber to = std::min(m_range->last, row_start + days_per_week - 1);
            if (from <= to) {
                const int left = g.x0 + (from - row_start) * g.column + g.column / 2 - radius - scaled(1);
                const int right = g.x0 + (to - row_start) * g.column + g.column / 2 + radius + scaled(1);
                const int height = g.circle - scaled(2);
                const Rect bar{left, top + (g.row_height - height) / 2, right - left, height};
                draw_smooth_round_rect(port, bar, radius + scaled(1), Slot::accent_in);
            }
        }
        for (int column = 0; column < days_per_week; ++column) {
            const DayNumber day = row_start + column;
            const Rect cell{g.x0 + column * g.column, top, g.column, g.row_height};
            // Two separate questions: the month decides whether a picture is veiled, and the
            // limits as well decide whether the number is greyed.
            const bool in_month = day >= first_day_of(m_month) && day < next_month;
            const bool inside = in_month && day >= m_earliest && day <= m_latest;
            Slot ink = inside ? Slot::text : Slot::secondary;
            const Point middle = cell.center();
            const Rect circle{middle.x - radius, middle.y - radius, 2 * radius, 2 * radius};
            // Drawn after the range's bar, so the picture lies on it, and before the highlight
            // below, which covers the picture.
            const bool has_picture = draw_day_picture(port, circle, radius, day, in_month);
            if (has_picture)
                ink = Slot::selection_text;
            if (m_range_mode && m_range && day >= m_range->first && day <= m_range->last) {
                ink = Slot::selection_text;
            } else if (!m_range_mode && day == m_highlighted) {
                draw_smooth_round_rect(port, circle, radius, Slot::accent_in);
                ink = Slot::selection_text;
            }
            // The day that the keys are on is ringed, and in range mode the one they have reached, also over the
            // range's bar.
            const bool keys_on_day = focused_target() == KeyTarget::day;
            if (day == m_highlighted && ((m_range_mode && m_keyed) || keys_on_day)) {
                const Rect ring = circle.inset(-scaled(2));
                // Where the smooth ring cannot be drawn, a square frame marks the day instead.
                if (!draw_progress_ring(port, ring.origin(), ring.width, scaled(2), 360, Slot::text))
                    draw_frame(port, ring, Slot::text, scaled(2));
            }
            const std::string number = format_text("%ld", time_civil_from_days(day).day);
            if (has_picture) {
                const FontScope bold(port, FSF_BOLD);
                draw_text_centered(port, cell, number, ink);
            } else {
                draw_text_centered(port, cell, number, ink);
            }
        }
    }
}
