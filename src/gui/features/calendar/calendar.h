#pragma once

// A month of days to choose one day, or a range of days, from.

#include "core/time.h"
#include "gui/draw/themed.h"
#include "gui/widgets/drawn_focus.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

/// The chosen day. Set when a day is clicked outside range mode; notified every time.
inline constexpr mui::Attribute<int32_t> MUIA_Calendar_Day{0xC3560B01};
/// Counter: the range was chosen anew.
inline constexpr mui::Attribute<int32_t> MUIA_Calendar_RangeChanged{0xC3560B02};

struct DayRange {
    DayNumber first = 0;
    DayNumber last = 0;

    int32_t days() const { return last - first + 1; }
};

/// The photo of a day (an image-cache photo id), or 0. `may_ask` lets the source ask for the pictures of the day's
/// month.
using DayPictures = std::function<uint32_t(DayNumber day, bool may_ask)>;

class Calendar : public ThemedArea {
public:
    static constexpr DayNumber unbounded_before = std::numeric_limits<int32_t>::min() + 1;
    static constexpr DayNumber unbounded_after = std::numeric_limits<int32_t>::max();

    Calendar();

    void dispatch(mui::Request& request) override;

    /// Shows the month of `shown`, marks it, and keeps every choice within `earliest` and `latest`.
    void reset(DayNumber shown, DayNumber earliest, DayNumber latest, int first_weekday);
    void set_range_mode(bool on);
    bool in_range_mode() const { return m_range_mode; }
    std::optional<DayRange> range() const { return m_range; }
    /// Days with a photo show it in their circle.
    void set_day_pictures(DayPictures pictures) { m_pictures = std::move(pictures); }

    /// The month as year * 12 + month - 1.
    static int32_t month_of(DayNumber day);
    static DayNumber first_day_of(int32_t month);

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override;
    void go_inactive() override;

private:
    /// What Tab stops at inside the calendar, in the order in which it is read.
    enum class KeyTarget { previous_month, next_month, day };

    struct Geometry {
        Rect header;
        int x0 = 0;
        int column = 0;
        int grid_top = 0;
        int row_height = 0;
        int circle = 0;
    };

    Geometry geometry() const;
    DayNumber grid_start() const;
    std::optional<DayNumber> day_at(Point point) const;
    bool may_go_back() const;
    bool may_go_on() const;
    void show_month(int32_t month);
    void choose(DayNumber day, bool extend);
    /// The cursor keys move the marked day, the page keys a month; Return chooses it, as a click would.
    bool handle_key(const IntuiMessage& message);
    /// The month arrows that may be used, then the marked day.
    std::vector<KeyTarget> key_targets() const;
    std::optional<KeyTarget> focused_target() const;
    void focus_day();
    /// Whether the keys are its own: it has the keyboard, or nothing in its window has.
    bool hears_keys() const;
    /// The rectangle round a month arrow, within the header.
    Rect arrow_box(KeyTarget arrow) const;
    void move_mark(DayNumber day);
    /// Moves the marked day by whole months.
    void page(int months);
    void extend_range(DayNumber day);
    /// True when the day's photo was drawn.
    bool draw_day_picture(RastPort& port, Rect circle, int radius, DayNumber day, bool inside_month);

    int32_t m_month = 0;
    DayNumber m_earliest = unbounded_before;
    DayNumber m_latest = unbounded_after;
    DayNumber m_highlighted = 0;
    DayNumber m_chosen = 0;
    int m_first_weekday = 1;
    bool m_range_mode = false;
    bool m_dragging = false;
    bool m_completing = false; ///< The next click ends the range that the last one began.
    bool m_keyed = false;      ///< The keys have moved the marked day, which range mode then rings.
    DayNumber m_anchor = 0;
    std::optional<DayRange> m_range;
    int32_t m_range_changes = 0;
    DayPictures m_pictures;
    DrawnFocus m_focus;
};
