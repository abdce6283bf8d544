#pragma once

// Every window of the program, reached from the main window by clicks and keys alone, in the light and the dark look.
// Each area lists its ways in a table of its own:
//
//     const Way ways[] = {
//         {"about", "About Corvalen", [](EveryWindowTest& t) { t.from_menu_strip("About..."); }},
//     };
//     INSTANTIATE_TEST_SUITE_P(Shell, EveryWindow, testing::ValuesIn(ways), way_name);

#include "e2e/chats/chats_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/glyph_button.h"
#include "gui/session/chats/chats.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/rich_text.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "gui/windows/picker/picker_view.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/balance.h"
#include "platform/desktop/mui/window.h"
#include "platform/host/headless/png_writer.h"
#include "platform/system/charset.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <algorithm>
#include <memory>
#include <set>

class EveryWindowTest;

struct Way {
    const char* name;  ///< Of the screenshots.
    const char* title; ///< Of the window that it opens.
    void (*open)(EveryWindowTest&);
    /// Does what the window needs first, by clicks and keys, after logging in.
    void (*prepare)(EveryWindowTest&) = nullptr;
    /// Adds to Robin's seeded world before the program starts, for a window that needs something it lacks.
    void (*seed)(localdc::World&) = nullptr;
    /// Esc on it goes on to the next step of its series, which then has the keyboard.
    bool esc_goes_on = false;
};

class EveryWindowTest : public ChatsTest {
public:
    using ChatsTest::ChatsTest;
    using ChatsTest::message_with;
    using ChatsTest::open_chat;
    using ChatsTest::peer;
    using ChatsTest::pick_from_menu;
    using ChatsTest::row_of;
    using ChatsTest::view_shows;
    using ProgramTest::await_worker;
    using ProgramTest::server;
    using ProgramTest::wait_until;
    using UiDriver::locate_in;

    using ChatsTest::robin;
    using ChatsTest::sam;

    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }
    void open_hikers() { open_chat("Weekend Hikers", "cake at the top"); }

    void appear(std::string_view text) {
        wait_until([&] { return shows(text); }, text);
    }

    /// Where the window of that title is on the screen; the frontmost of them.
    Rect window_box(std::string_view title) {
        Rect box{};
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->is_visible() && latin1_from_utf8(window->options().title) == title)
                box = window->box();
        }
        return box;
    }

    Rect front_window_box() {
        const std::vector<std::string> titles = window_titles();
        return window_box(titles.back());
    }

    /// Clicks a text of the frontmost window once it is there, scrolling its list down to it when it is further down.
    void click_when_shown(std::string_view text) {
        await_worker();
        const Rect box = front_window_box();
        for (int notches = 0; notches < 16 && !shows_in(box, text); ++notches) {
            if (notches >= 2)
                wheel(box.center(), 2);
            else
                await_worker();
        }
        wait_until([&] { return shows_in(box, text); }, text);
        click(locate_in(box, text).box.center());
    }

    void from_settings(std::initializer_list<std::string_view> rows) {
        from_side_menu("Settings");
        wait_until([&] { return has_window("Settings"); }, "Settings");
        for (const std::string_view row : rows)
            click_when_shown(row);
    }

    void from_attach_menu(const std::string& entry) {
        open_hikers();
        meanwhile([this, entry] { click(entry); });
        click(main_window().attach_button);
    }

    /// The bar above the messages opens the list once two are pinned.
    void open_pinned() {
        open_hikers();
        if (!view_shows("Pinned message #2")) {
            meanwhile([&] { click("Pin"); });
            meanwhile([&] { click("Without notification"); });
            right_click(message_with("cake at the top"));
            wait_until([&] { return view_shows("Pinned message #2"); }, "the second pinned message");
        }
        click(point_in(main_window().chat_view, box_of(main_window().chat_view).width - scaled(10), scaled(20)));
    }

    void from_menu_strip(std::string_view label) { choose_menu(label); }

    void from_side_menu(const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        click(point_in(main_window().folder_bar_side, scaled(30), scaled(20)));
    }

    /// An entry of a side menu entry's submenu, which a right click opens.
    void from_side_submenu(const std::string& entry, const std::string& below) {
        meanwhile([this, entry] { right_click(entry); });
        meanwhile([this, below] { click(below); });
        click(point_in(main_window().folder_bar_side, scaled(30), scaled(20)));
    }

    void from_info_list(std::string_view chat, std::string_view history, std::string_view entry) {
        open_chat(chat, history);
        wait_until([&] { return shows_in(main_window().info_list, entry); }, entry);
        click(locate_in(main_window().info_list, entry).box.center());
    }

    /// A row of Edit group of Weekend Hikers, which Robin owns; the list scrolls until the row shows.
    void from_edit_group(std::string_view row) { from_edit_chat("Weekend Hikers", "cake at the top", row); }

    void from_edit_chat(std::string_view chat, std::string_view history, std::string_view row) {
        from_info_list(chat, history, "Manage");
        wait_until([&] { return has_window("Edit group") || has_window("Edit channel"); }, "Edit group");
        click_when_shown(row);
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// Whether a window of that title has the keyboard, so that the user can type and press keys in it at once.
    bool has_keyboard(std::string_view title) {
        const host::HeadlessWindow* active = desktop().active_window();
        return active && latin1_from_utf8(active->options().title) == title;
    }

    /// Closes whatever the way opened: Esc first, as a user would, then the close gadget of what stays, never the
    /// main window's.
    void close_all_but_main() {
        for (int tries = 0; tries < 8 && window_titles().size() > 1; ++tries) {
            if (tries < 4) {
                press_key(RAWKEY_ESC);
                continue;
            }
            for (host::HeadlessWindow* window : desktop().windows()) {
                if (window->is_visible() && window->options().kind == host::WindowKind::normal
                    && window->options().title != "Corvalen") {
                    window->user_closes();
                    break;
                }
            }
            settle();
        }
    }

    void set_dark(bool dark) {
        mui::Menuitem& item = *main_window().menu_dark_theme;
        if (item.get(MUIA_Menuitem_Checked) != dark)
            item.set(MUIA_Menuitem_Checked, dark);
        settle();
    }

    /// Where the keyboard was: a window, and in the main window the object that had it.
    struct Place {
        const host::HeadlessWindow* window = nullptr;
        const mui::Area* main_object = nullptr;
    };

    /// Where the keyboard goes back to from the window that has it now: the window that had it before, and in the
    /// main window the field or the list that had it last.
    Place opener() const { return {m_before, m_main_object}; }

    bool is_main(const host::HeadlessWindow* window) const {
        return window && window->options().title == main_window().win_main->get(MUIA_Window_Title);
    }

    std::vector<host::HeadlessWindow*> shown_windows() {
        std::vector<host::HeadlessWindow*> shown;
        for (host::HeadlessWindow* window : desktop().windows()) {
            if (window->is_visible())
                shown.push_back(window);
        }
        return shown;
    }

    bool is_shown(const host::HeadlessWindow* window) {
        return std::ranges::any_of(desktop().windows(), [window](const host::HeadlessWindow* shown) {
            return shown == window && shown->is_visible();
        });
    }

    /// For a failure's message.
    std::string name_of(const mui::Area* object) const {
        const MainWindow& main = main_window();
        const std::pair<const mui::Area*, const char*> known[] = {
            {main.message_field, "the message field"},
            {main.chat_list, "the chat list"},
            {main.topic_list, "the topic list"},
            {main.info_list, "the info panel's list"},
            {nullptr, "nothing"},
        };
        for (const auto& [place, name] : known) {
            if (object == place)
                return name;
        }
        return std::string("another object, a ") + typeid(*object).name();
    }

    /// After `way` closed: the window it was opened from has the keyboard again, and in the main window the field or
    /// the list that had it.
    void expect_keyboard_back(const Way& way, const Place& before) {
        if (!is_shown(before.window))
            return; // its opener went when it opened, as a page that gives way to the next
        const host::HeadlessWindow* active = desktop().active_window();
        EXPECT_EQ(active, before.window) << way.name << ": the keyboard goes to \""
                                         << (active ? active->options().title : std::string("no window"))
                                         << "\", not back to \"" << before.window->options().title << '"';
        if (is_main(before.window) && before.main_object && before.main_object->is_shown() && active == before.window) {
            const mui::Area* now = main_window().win_main->get(MUIA_Window_ActiveObject);
            EXPECT_EQ(now, before.main_object) << way.name << ": in the main window " << name_of(now)
                                               << " has the keyboard, not " << name_of(before.main_object);
        }
    }

    /// The largest size a window is looked at in: a wide desktop, at the desktop's scale.
    Size wide_desktop() { return scaled(Size{1920, 1080}); }

    /// Saves the pixels of that window alone as NAME.png when pictures are asked for.
    void window_picture(const host::HeadlessWindow& window, std::string_view name) {
        const std::optional<std::string> folder = GetVar("CORVALEN_SCREENSHOTS");
        if (!folder)
            return;
        CreateDir(program_path(*folder));
        const std::string path = AddPart(program_path(*folder), std::string(name) + ".png");
        EXPECT_TRUE(write_file(path, host::encode_png(window.pixels(), Rect::at({}, window.box().size())))) << path;
    }

    /// Drags the window's frame to `size`, as far as its limits allow, and returns the size it took.
    Size drag_to(host::HeadlessWindow& window, Size size) {
        window.user_moves(Rect::at(window.box().origin(), size));
        settle();
        await_worker();
        return window.box().size();
    }

    /// Shrinks the frontmost window of that title as far as it goes and grows it to a wide desktop's size or as far as
    /// it goes, saving NAME_smallest.png and NAME_largest.png, and gives it its size back. Whatever the size, the
    /// window's content stays within it.
    void picture_sizes(const Way& way) {
        host::HeadlessWindow* window = nullptr;
        for (host::HeadlessWindow* shown : shown_windows()) {
            if (latin1_from_utf8(shown->options().title) == way.title)
                window = shown;
        }
        ASSERT_NE(window, nullptr) << way.name;
        const Rect given = window->box();
        // The frame stops at the window's limits.
        const Size smallest = drag_to(*window, {1, 1});
        window_picture(*window, std::string(way.name) + "_smallest");
        const Size largest = drag_to(*window, wide_desktop());
        window_picture(*window, std::string(way.name) + "_largest");
        EXPECT_LE(smallest.width, desktop().screen_info().size.width) << way.name << ": wider than the screen";
        EXPECT_LE(smallest.height, desktop().screen_info().size.height) << way.name << ": taller than the screen";
        EXPECT_GE(largest.width, smallest.width) << way.name;
        window->user_moves(given);
        settle();
    }

    /// The window of the program that has the keyboard.
    static mui::Window* keyboard_window() {
        for (mui::Window* window : mui::application().windows()) {
            if (window->is_open() && window->get(MUIA_Window_Activate))
                return window;
        }
        return nullptr;
    }

    /// Whether a click on it does something that the keys must be able to do too. Scroll bars scroll what the keys
    /// scroll in the list beside them, a divider is dragged, a text that is only read is selected, and a click on the
    /// box round a field gives the field the keyboard. Messages drawn as a sample of a look are only looked at.
    static bool is_control(const mui::Area& area) {
        if (area.takes_keyboard())
            return true;
        if (!area.listens_to(IDCMP_MOUSEBUTTONS))
            return false;
        if (const auto* view = dynamic_cast<const ChatView*>(&area); view && view->get(MUIA_ChatView_PreviewWidth) != 0)
            return false;
        return !dynamic_cast<const ScrollBar*>(&area) && !dynamic_cast<const mui::Balance*>(&area)
               && !dynamic_cast<const RichText*>(&area) && !dynamic_cast<const InputGroup*>(&area);
    }

    static void collect_controls(const mui::Area& area, std::vector<const mui::Area*>& found) {
        if (!area.is_shown() || area.is_disabled() || area.visible_box().empty())
            return;
        if (const auto* group = dynamic_cast<const mui::Group*>(&area)) {
            for (const auto& child : group->children())
                collect_controls(*child, found);
        }
        if (is_control(area))
            found.push_back(&area);
    }

    static std::vector<const mui::Area*> controls_of(const mui::Window& window) {
        std::vector<const mui::Area*> found;
        if (window.root())
            collect_controls(*window.root(), found);
        return found;
    }

    /// Tab, and then Shift+Tab, from what has the keyboard: each goes through every control of the window, a row of
    /// buttons and a drawn page taking a Tab for each of their parts.
    void walk_by_tab(const Way& way) {
        mui::Window* window = keyboard_window();
        if (!window)
            return; // a note of the desktop layer, whose one button has the keyboard

        const mui::Weak<mui::Window> walked(window);
        const std::vector<const mui::Area*> controls = controls_of(*window);
        for (const uint16_t qualifier : {uint16_t{0}, uint16_t{IEQUALIFIER_LSHIFT}}) {
            const char* keys = qualifier ? "Shift+Tab" : "Tab";
            std::set<const mui::Area*> reached;
            const auto all_reached = [&] {
                return std::ranges::all_of(controls,
                                           [&](const mui::Area* control) { return reached.contains(control); });
            };
            for (int turn = 0; turn < 300 && !all_reached() && walked && keyboard_window() == window; ++turn) {
                press_key(RAWKEY_TAB, qualifier);
                reached.insert(window->active_object());
            }
            ASSERT_TRUE(walked && keyboard_window() == window) << way.name << ": " << keys << " leaves the window";
            // Of those that are still there.
            for (const mui::Area* control : controls_of(*window)) {
                if (std::ranges::count(controls, control) > 0 && !reached.contains(control))
                    ADD_FAILURE() << way.name << ": " << keys << " never reaches a " << typeid(*control).name()
                                  << " at " << control->box().x << ',' << control->box().y << ' '
                                  << control->box().width << 'x' << control->box().height;
            }
        }
    }

    /// Tab, and then Shift+Tab, round the picker while its own loop runs: each comes to every kind of place that a
    /// click acts on there. Saves NAME_tab_ring.png when Tab first comes to one of its tabs, and ends with Esc.
    void walk_picker_by_tab(const std::string& name) {
        auto walk = std::make_shared<PickerWalk>();
        walk->name = name;
        meanwhile([this, walk] { picker_walk_step(walk); });
    }

    /// Opens the window in each look, saves NAME_light.png and NAME_dark.png, and closes it again.
    void reach(const Way& way) {
        if (way.prepare) {
            way.prepare(*this);
            await_worker();
        }
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (dark ? " in the dark look" : " in the light look"));
            set_dark(dark);
            way.open(*this);
            try {
                wait_until([&] { return has_window(way.title); }, way.title);
            } catch (const std::exception&) {
                std::string titles;
                for (const std::string& title : window_titles())
                    titles += " \"" + title + '"';
                FAIL() << way.name << " cannot be reached: \"" << way.title << "\" did not open; open are" << titles;
            }
            advance(1s); // for pictures that come after the window
            await_worker();
            screenshot(std::string(way.name) + (dark ? "_dark" : "_light"));
            if (!dark && GetVar("CORVALEN_SCREENSHOTS"))
                picture_sizes(way);
            EXPECT_TRUE(has_keyboard(way.title)) << way.name << ": the window that opened does not have the keyboard";
            if (!dark)
                walk_by_tab(way);
            const auto open_before = std::ranges::count(window_titles(), way.title);
            const Place before = opener();
            const std::vector<host::HeadlessWindow*> shown_before = shown_windows();
            press_key(RAWKEY_ESC);
            EXPECT_LT(std::ranges::count(window_titles(), way.title), open_before)
                << way.name << ": Esc does not close the window";
            // A step of a series may go on to the next one, which then has the keyboard. That one may have been
            // built already, hidden, by an earlier pass.
            const bool goes_on = std::ranges::any_of(shown_windows(), [&](const host::HeadlessWindow* window) {
                return std::ranges::count(shown_before, window) == 0;
            });
            if (std::ranges::count(window_titles(), way.title) < open_before && !goes_on && !way.esc_goes_on)
                expect_keyboard_back(way, before);
            close_all_but_main();
            ASSERT_THAT(window_titles(), testing::ElementsAre("Corvalen")) << way.name << " cannot be closed";
            click(point_in(main_window().chat_list, 5, 5)); // the main window has the keyboard again
        }
    }

protected:
    /// Follows the keyboard from window to window, and within the main window from field to list.
    bool run_pass() override {
        const bool did_something = ChatsTest::run_pass();
        const host::HeadlessWindow* active = desktop().active_window();
        if (active && active != m_now) {
            m_before = m_now;
            m_now = active;
        }
        // A button that was clicked holds the keyboard only by the way; what it goes back to is a field or a list.
        const mui::Area* object = main_window().win_main->get(MUIA_Window_ActiveObject);
        const MainWindow& main = main_window();
        for (const mui::Area* place :
             {static_cast<const mui::Area*>(main.message_field), static_cast<const mui::Area*>(main.chat_list),
              static_cast<const mui::Area*>(main.topic_list), static_cast<const mui::Area*>(main.info_list)}) {
            if (object == place)
                m_main_object = object;
        }
        return did_something;
    }

private:
    struct PickerWalk {
        std::string name;
        std::vector<PickerPlace> places;
        std::set<PickerPlace> reached;
        bool backwards = false;
        int turn = 0;
        bool pictured = false;
    };

    static const char* name_of(PickerPlace place) {
        switch (place) {
        case PickerPlace::emoji_tab:
            return "emoji tab";
        case PickerPlace::sticker_tab:
            return "sticker tab";
        case PickerPlace::gif_tab:
            return "GIF tab";
        case PickerPlace::search:
            return "search field";
        case PickerPlace::grid:
            return "grid";
        case PickerPlace::bar:
            return "bar below the grid";
        }
        return "?";
    }

    /// One key of the walk, once the picker has taken the one before.
    void picker_walk_step(const std::shared_ptr<PickerWalk>& walk) {
        const PickerPopup* picker = picker_shown();
        if (!picker) {
            ADD_FAILURE() << walk->name << ": Tab closes the picker";
            return;
        }
        if (walk->places.empty())
            walk->places = picker->click_places();
        if (walk->turn > 0) {
            const PickerPlace place = picker->key_place();
            walk->reached.insert(place);
            const bool is_tab =
                place == PickerPlace::emoji_tab || place == PickerPlace::sticker_tab || place == PickerPlace::gif_tab;
            if (is_tab && !std::exchange(walk->pictured, true))
                screenshot(walk->name + "_tab_ring");
        }
        const bool all_reached =
            std::ranges::all_of(walk->places, [&](PickerPlace place) { return walk->reached.contains(place); });
        if (all_reached || walk->turn == 20) {
            for (const PickerPlace place : walk->places) {
                if (!walk->reached.contains(place))
                    ADD_FAILURE() << walk->name << ": " << (walk->backwards ? "Shift+Tab" : "Tab")
                                  << " never reaches the picker's " << name_of(place);
            }
            if (walk->backwards) {
                press_key(RAWKEY_ESC);
                return;
            }
            walk->backwards = true;
            walk->turn = 0;
            walk->reached.clear();
        }
        press_key(RAWKEY_TAB, walk->backwards ? IEQUALIFIER_LSHIFT : 0);
        ++walk->turn;
        meanwhile([this, walk] { picker_walk_step(walk); });
    }

    const host::HeadlessWindow* m_now = nullptr;
    const host::HeadlessWindow* m_before = nullptr;
    const mui::Area* m_main_object = nullptr; ///< The main window's field or list that last had the keyboard.
};

class EveryWindow : public EveryWindowTest, public testing::WithParamInterface<Way> {
protected:
    void SetUp() override {
        if (GetParam().seed)
            GetParam().seed(*server.world());
        log_in();
    }
};

/// A channel of Robin's own, "Trail Log", with a subscriber.
inline void seed_channel(localdc::World& world) {
    world.add_chat(localdc::ChatKind::channel, world.named("Robin Hale"), "Trail Log", {world.named("Sam Okafor")},
                   {{"username", "traillog"}});
}

inline std::string way_name(const testing::TestParamInfo<Way>& info) {
    return info.param.name;
}
