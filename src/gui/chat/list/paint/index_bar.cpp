/*
 * Places the letters of the sections down the right edge of the list, turns a height into a scroll
 * offset and animates the swelling near the pointer. follow_pointer() only stores the pointer and
 * starts the timer; each tick advance() moves m_scales towards target_scale() and asks for a
 * repaint, until nothing changes. The layout is worked out anew on each call, so drawing and hit
 * testing agree. Scales and bell distances are in thousandths.
 */
#include "gui/chat/list/paint/index_bar.h"

#include "gui/chat/list/model/list_state.h"

#include <numeric>
#include <utility>

namespace {

constexpr std::chrono::milliseconds tick{20};
constexpr int whole = 1000;
constexpr int largest_growth = 800;
constexpr int approach_width = 32; ///< How far left of the bar the letters begin to swell.
constexpr int letter_size = 11;

/// Falls from `whole` at 0 to 0 at `whole`, like the top of a bell.
int bell(int distance) {
    // Dividing by 100 before multiplying by 4000 keeps the product within 32 bits: 40 million at
    // most, where the plain product would reach 4 billion. A distance of 500 gives 705.
    const int square = distance * distance;
    return (whole * whole - square) / 100 * 4000 / ((square + 4 * whole * whole) / 100);
}

/// Falls from `whole` at 0 to 0 at `whole`, gently at both ends.
int smooth_fall(int distance) {
    return whole - (distance * distance / whole) * (1500 - distance) / 500;
}

int approached(int scale, int target) {
    // Covers six tenths of the way per tick: from 1000 towards 1800 it goes 1480, 1672, 1748. The
    // last 2 are jumped, since 1 * 6 / 10 is 0 and the scale would stop short.
    return std::abs(target - scale) <= 2 ? target : scale + (target - scale) * 6 / 10;
}

} // namespace

Rect IndexBar::box() const {
    return {m_list.size.width - m_list.index_bar_width(), 0, m_list.index_bar_width(), m_list.size.height};
}

IndexBar::Letters IndexBar::ChatList_IndexBarLayout() const {
    const ListMetrics& metrics = m_list.metrics;
    const int tightest = std::max(metrics.scaled(12), 1);
    const int loosest = metrics.scaled(15);
    const int margin = metrics.scaled(10);
    const int usable = std::max(m_list.size.height - 2 * margin, tightest);
    // Some room stays free for the letters to grow into.
    const int room = std::max(usable - 5 * loosest / 2, tightest);

    // Needs at least one section, as count - 1 would wrap; callers ask has_index_bar() first.
    // Where 20 letters fit, 30 sections give a step of 2: sections 0 to 28 by twos, and then the
    // last, 16 letters in all.
    const size_t count = m_list.shown.sections.size();
    const auto fitting = static_cast<size_t>(room / tightest);
    const size_t step = (count + fitting - 1) / fitting;
    Letters letters;
    for (size_t section = 0; section + 1 < count; section += step)
        letters.sections.push_back(section);
    letters.sections.push_back(count - 1);

    const int shown = static_cast<int>(letters.sections.size());
    // The last section may be one letter more than fits, so the spacing can fall below `tightest`.
    // It never reaches 0, because others divide by it.
    letters.spacing = std::clamp(room / shown, 1, loosest);
    letters.top = margin + (usable - shown * letters.spacing) / 2;
    return letters;
}

int IndexBar::scroll_offset_at(int y) const {
    if (!m_list.has_index_bar())
        return m_list.scroll;
    const Letters letters = ChatList_IndexBarLayout();
    // Measured against the letters at rest, not the swollen ones; a height above or below them
    // takes the first or last letter.
    const int letter =
        std::clamp((y - letters.top) / letters.spacing, 0, static_cast<int>(letters.sections.size()) - 1);
    return m_list.head_height + m_list.shown.sections[letters.sections[letter]].top;
}

void IndexBar::follow_pointer(Point pointer) {
    const Rect bar = box();
    const Rect zone = Rect::from_edges(bar.x - m_list.metrics.scaled(approach_width), bar.y,
                                       bar.right() + m_list.metrics.scaled(10), bar.bottom());
    const std::optional<Point> near = !bar.empty() && zone.contains(pointer) ? std::optional(pointer) : std::nullopt;
    // The exchange stands first so that the pointer is stored even while the timer runs. Leaving
    // the zone is a change too, and starts the ticks that shrink the letters again.
    if (std::exchange(m_pointer, near) != near && !m_timer.is_running())
        m_timer.start(tick, [this] { advance(); });
}

void IndexBar::stop() {
    m_timer.stop();
    m_pointer.reset();
    m_scales.clear();
}

int IndexBar::target_scale(const Letters& letters, size_t letter) const {
    if (!m_pointer)
        return whole;
    // The swelling reaches 2.2 letters up and down. With a spacing of 15, a pointer 15 pixels from
    // the middle gives 454, a growth of 603 and a scale of 1603 over the bar itself.
    const int above_or_below = std::abs(m_pointer->y - letters.middle_of(letter)) * whole / (letters.spacing * 22 / 10);
    const int aside = (box().x - m_pointer->x) * whole / m_list.metrics.scaled(approach_width);
    const int growth = bell(std::min(above_or_below, whole)) * largest_growth / whole;
    return whole + growth * smooth_fall(std::clamp(aside, 0, whole)) / whole;
}

void IndexBar::advance() {
    if (!m_list.has_index_bar())
        return stop();
    const Letters letters = ChatList_IndexBarLayout();
    if (m_scales.size() != letters.sections.size())
        m_scales.assign(letters.sections.size(), whole);
    const std::vector<int> before = m_scales;
    for (size_t letter = 0; letter < m_scales.size(); ++letter)
        m_scales[letter] = approached(m_scales[letter], target_scale(letters, letter));
    // Once every scale has arrived the timer rests until follow_pointer() sees another change.
    if (m_scales == before)
        m_timer.stop();
    else
        m_repaint(box());
}

bool IndexBar::is_section_in_view(size_t section) const {
    const std::vector<Section>& sections = m_list.shown.sections;
    const int top = sections[section].top + sections[section].height;
    const int bottom = section + 1 < sections.size() ? sections[section + 1].top : m_list.shown.height;
    // A span that merely touches an edge of the list does not count as in view.
    return m_list.rows_top() + bottom > 0 && m_list.rows_top() + top < m_list.size.height;
}

void IndexBar::draw(RastPort& port, Point origin) const {
    if (!m_list.has_index_bar())
        return;
    const Letters letters = ChatList_IndexBarLayout();
    const size_t count = letters.sections.size();
    // Only advance() resizes m_scales, so after a change in the number of letters they are drawn
    // at rest until the next tick.
    const std::vector<int> scales = m_scales.size() == count ? m_scales : std::vector<int>(count, whole);
    const Rect bar = box().translated(origin);

    // In thousandths of a pixel. The letters push each other apart, evenly up and down.
    const int growth = std::accumulate(scales.begin(), scales.end(), 0) - static_cast<int>(count) * whole;
    // Half of the added height goes above. Scales of 1000, 1800 and 1000 with a spacing of 15 add
    // 12 pixels, so the first letter starts 6 higher.
    int top = letters.top * whole - growth * letters.spacing / 2;
    for (size_t letter = 0; letter < count; ++letter) {
        const size_t section = letters.sections[letter];
        const int height = letters.spacing * scales[letter];
        const int font_height = m_list.metrics.scaled(letter_size * scales[letter]) / whole;
        const FontScope bold(port, draw_font_size(*m_list.font, font_height), FSF_BOLD);
        draw_text_centered(port, {bar.x, bar.y + top / whole, bar.width, height / whole},
                           {&m_list.shown.sections[section].letter, 1},
                           is_section_in_view(section) ? Slot::link : Slot::secondary);
        top += height;
    }
}
