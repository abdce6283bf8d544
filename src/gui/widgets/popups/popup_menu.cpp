/*
 * Shows a context menu as up to three windows (a main list, a submenu and a panel below the list)
 * and blocks until the user chooses or dismisses. `open` lays out and places the windows. `run`
 * then loops: it polls the caller, lets the program work beside the menu, waits for a message and
 * passes it to `handle`. An empty result from there keeps the loop going, while a value, 0
 * included, ends it. The last qualifier and the maker of the work beside are file-wide and outlive
 * each menu.
 */
#include "gui/widgets/popups/popup_menu.h"

#include "base/scope_exit.h"
#include "gui/widgets/popups/menu_level.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/screen.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr int32_t dismissed = 0;
constexpr int no_entry = MenuLevel::no_entry;

/// How far from the pointer a menu opens, so that the release of the opening click does not hit it.
constexpr int pointer_gap = 2;
/// A release of the right button counts only after the pointer has moved farther than this.
constexpr int drag_threshold = 4;

// Sizes for a font of 13.
constexpr int submenu_overlap = 4;
constexpr int panel_gap = 8;

// Written only when an entry's `id` is returned; a side button or a dismissal leaves the older
// value.
uint16_t last_qualifier = 0;

std::function<PopupBeside(const mui::Area& owner)> make_beside;

/// The start of a span after the pointer, or before it if only that keeps the span between `low` and `high`.
int beside_pointer(int pointer, int length, int low, int high) {
    // With pointer 100, length 50 and a range of 0 to 140, `after` is 102 and would end at 152, so
    // the span starts at 48. With length 120 neither side fits, and it starts at 102 all the same.
    const int after = pointer + pointer_gap;
    const int before = pointer - pointer_gap - length;
    return after + length > high && before >= low ? before : after;
}

class PopupMenu {
public:
    PopupMenu(const mui::Area& owner, PopupMenuItems entries, MenuCorner corner)
        : m_owner(owner), m_context(owner), m_entries(entries), m_corner(corner) {}

    // The order matters: the origin depends on the laid-out size, and the panel on the size and
    // place of the main list.
    void open(std::optional<Point> at) {
        m_main.lay_out(m_entries);
        m_main.place(at ? origin_for(*at) : origin_at_pointer());
        update_panel();
    }

    int32_t run(const PopupMenuCallback& callback) {
        // Without `poll` the signals are ignored, so a mask other than 0 also means that `poll`
        // can be called.
        const SignalMask signals = callback.poll ? callback.signals : 0;
        const PopupBeside beside = make_beside ? make_beside(m_owner) : PopupBeside();
        if (beside)
            requester_on_opening([this] { give_way(); });
        // The hook captures `this`, so it must be gone on every way out of this method.
        const ScopeExit gone([&beside] {
            if (beside)
                requester_on_opening({});
        });
        // The outer loop turns once per poll, the first before any message; the inner one turns
        // once per message.
        for (;;) {
            if (signals != 0 && callback.poll())
                refresh();
            for (;;) {
                SignalMask more = 0;
                if (beside) {
                    const std::optional<SignalMask> wanted = beside(m_last_input);
                    // A box opened during the work beside has already closed the windows, so the
                    // flag is tested before waiting again.
                    if (!wanted || m_gave_way)
                        return dismissed;
                    more = *wanted;
                }
                const std::optional<IntuiMessage> message =
                    beside ? m_context.wait_for_message_or(signals | more, popup_beside_period)
                           : m_context.wait_for_message_or(signals);
                if (!message) {
                    // One of the caller's signals, or the program's work beside, which may have changed what the
                    // entries show too.
                    if (signals != 0)
                        break;
                    continue;
                }
                // Other messages, such as a window becoming inactive, do not count as input for
                // the work beside.
                if (message->kind & (IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE))
                    m_last_input = GetUpTime();
                if (const std::optional<int32_t> result = handle(*message))
                    return *result;
            }
        }
    }

private:
    /// A box that opens beside the menu closes it first: the menu's windows would hold the input away from the box.
    void give_way() {
        // Closing the windows does not end `run`; this flag does, once the work beside returns.
        m_gave_way = true;
        m_submenu.close();
        m_panel.close();
        m_main.close();
        m_context.drop_messages();
    }

    bool grows_upwards() const { return m_corner == MenuCorner::bottom_left || m_corner == MenuCorner::bottom_right; }

    // For `bottom_right` at (500, 400), a menu of 120 by 200 gets its origin at (380, 200).
    Point origin_for(Point corner) const {
        const bool is_right = m_corner == MenuCorner::top_right || m_corner == MenuCorner::bottom_right;
        return corner - Point{is_right ? m_main.size().width : 0, grows_upwards() ? m_main.size().height : 0};
    }

    // The limits are those of the owner's window, not of the screen, and each axis picks its side
    // on its own.
    Point origin_at_pointer() const {
        const Rect window = m_context.owner_window();
        return {beside_pointer(m_start.x, m_main.size().width, window.x, window.right()),
                beside_pointer(m_start.y, m_main.size().height, window.y, window.bottom())};
    }

    void refresh() {
        const Rect old_box = m_main.box();
        m_main.lay_out(m_entries);
        // A menu that grows upwards keeps its bottom edge: a box from 100 to 300 that becomes 240
        // high starts at 60.
        m_main.place({old_box.x, grows_upwards() ? old_box.bottom() - m_main.size().height : old_box.y});
        // If the main box is unchanged, the submenu is laid out again with its new entries;
        // otherwise its place no longer fits and it closes.
        show_submenu(m_main.box() == old_box ? m_submenu_parent : no_entry);
        update_panel();
    }

    void update_panel() {
        m_panel.lay_out(m_entries, m_main.size().width);
        const Point at{m_main.box().x, m_main.box().bottom() + m_context.scale()(panel_gap)};
        // The panel is left out rather than moved when it would run past the bottom of the screen.
        if (m_panel.has_enabled_entry() && at.y + m_panel.size().height <= screen().height())
            m_panel.place(at);
        else
            m_panel.close();
    }

    /// Shows the submenu of an entry of the main list, or none if it has none.
    void show_submenu(int parent) {
        const PopupMenuItem* item = m_main.enabled_entry(parent);
        if (!item || item->submenu.empty())
            parent = no_entry;
        // The same parent again, as in a refresh, updates the submenu without closing it first.
        if (std::exchange(m_submenu_parent, parent) != parent)
            m_submenu.close();
        if (parent == no_entry)
            return;

        m_submenu.lay_out(item->submenu);
        const Rect main = m_main.box();
        const int overlap = m_context.scale()(submenu_overlap);
        const int width = m_submenu.size().width;
        // With the main list from 700 to 900, an overlap of 4 and a width of 150, a screen of 1024
        // is too narrow (896 + 150 = 1046), so the submenu starts at 700 - 150 + 4 = 554.
        const bool fits_right = main.right() - overlap + width <= screen().width();
        m_submenu.place({fits_right ? main.right() - overlap : main.x - width + overlap,
                         main.y + m_main.row_box(parent).value_or(Rect{}).y - m_submenu.pad()});
    }

    MenuLevel* level_at(Point point) {
        // The submenu comes first because it overlaps the main list, and the shared strip belongs
        // to it.
        for (MenuLevel* level : {&m_submenu, &m_panel, &m_main}) {
            if (level->box().contains(point))
                return level;
        }
        return nullptr;
    }

    std::optional<int32_t> handle(const IntuiMessage& message) {
        const bool has_position = message.kind == IDCMP_MOUSEBUTTONS || message.is_move();
        const Point pointer = has_position ? message.window->to_screen(message.mouse) : screen().pointer();
        const Point travel = pointer - m_start;
        // Once set it stays set, even if the pointer comes back. A travel of (4, 4) does not
        // count, one of (5, 0) does.
        m_has_moved |= std::abs(travel.x) > drag_threshold || std::abs(travel.y) > drag_threshold;
        MenuLevel* level = level_at(pointer);

        // This lets the user hold the right button, drag to an entry and release; a release
        // without travel leaves the menu open.
        const bool ends_drag = message.is_button(MENUUP) && m_has_moved;
        const bool would_leave = is_button_press(message) || ends_drag || message.kind == IDCMP_INACTIVEWINDOW;
        // Escape closes the menu wherever the pointer is; the other causes do so only when it is
        // off all levels.
        if (message.is_key(RAWKEY_ESC) || (would_leave && !level))
            return dismissed;
        if (level && (ends_drag || message.is_button(SELECTUP)))
            return choose(*level, pointer, message.qualifier);

        if (message.is_move())
            follow_pointer(level, pointer);
        else if (message.wheel() != 0)
            (level ? *level : m_main).scroll(message.wheel(), pointer);
        return std::nullopt;
    }

    void follow_pointer(MenuLevel* level, Point pointer) {
        if (level != &m_panel)
            m_panel.highlight(no_entry);
        // With a submenu open only its own highlight goes, so the parent's row in the main list
        // stays lit.
        if (!level)
            return (m_submenu.is_open() ? m_submenu : m_main).highlight(no_entry);

        const int entry = level->entry_at(pointer);
        level->highlight(entry, level->is_side_button_at(pointer));
        if (level == &m_submenu) {
            m_main.highlight(m_submenu_parent);
        } else if (level == &m_panel) {
            m_main.highlight(no_entry);
            show_submenu(no_entry);
        } else if (entry != m_submenu_parent) {
            show_submenu(entry);
        }
    }

    static std::optional<int32_t> choose(const MenuLevel& level, Point pointer, uint16_t qualifier) {
        const PopupMenuItem* item = level.enabled_entry(level.entry_at(pointer));
        if (!item)
            return std::nullopt;
        // Reads `rich` unchecked, so a side button may be reported only for entries that have it.
        if (level.is_side_button_at(pointer))
            return item->rich->side_id;
        // An `id` of 0 would read as a dismissal, so such an entry cannot be chosen and the menu
        // stays open.
        if (item->id == 0 || (!item->submenu.empty() && !item->has(PMF_PICKABLE_PARENT)))
            return std::nullopt;
        last_qualifier = qualifier;
        return item->id;
    }

    const mui::Area& m_owner;
    // Must stay above the three levels, whose initializers use it.
    PopupContext m_context;
    PopupMenuItems m_entries;
    MenuCorner m_corner;
    MenuLevel m_main{m_context, MenuLevel::Role::main};
    MenuLevel m_submenu{m_context, MenuLevel::Role::submenu};
    MenuLevel m_panel{m_context, MenuLevel::Role::panel};
    int m_submenu_parent = no_entry;
    // Taken at construction, it serves both as the opening position and as the origin for
    // measuring a drag.
    Point m_start = screen().pointer();
    bool m_has_moved = false;
    Duration m_last_input = GetUpTime(); ///< The menu opens for a click or a key.
    bool m_gave_way = false;
};

} // namespace

int32_t PopupMenu_Run(mui::Area& owner, PopupMenuItems entries, std::optional<Point> at, MenuCorner corner,
                      const PopupMenuCallback& callback) {
    if (entries.empty())
        return dismissed;
    PopupMenu menu(owner, entries, corner);
    menu.open(at);
    return menu.run(callback);
}

uint16_t popup_last_qualifier() {
    return last_qualifier;
}

void popup_menu_set_beside(std::function<PopupBeside(const mui::Area& owner)> make) {
    // A menu already running keeps the work it made at its start; the new maker applies from the
    // next one.
    make_beside = std::move(make);
}
