#pragma once

#include "gui/draw/scale.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/screen.h"
#include "platform/host/headless/headless_host.h"
#include "support/ui/screen_text.h"

struct UiOptions {
    Size screen_size{1280, 900};
    int depth = 32; ///< 8 for a palette screen.
    int scale_percent = 100;
    /// Keeps `scale_percent` and `screen_size` as given even when they are the defaults, which otherwise give way to
    /// the scale that CORVALEN_SCALE_PERCENT asks for: for a test of pixel-exact layout on an unscaled desktop.
    bool pinned = false;
    ManualClock::Pace pace = ManualClock::Pace::frozen;
    bool lends_pixels = false; ///< See `host::HeadlessHost::lends_pixels`.
};

/// A user at a headless screen. Every action lets the program settle before it returns. Points are screen coordinates
/// and texts are Latin-1; a text looked for on the screen may also be UTF-8. It makes the screen and the clock, but no
/// application: most tests want `UiTest`.
class UiDriver {
public:
    explicit UiDriver(UiOptions options = {});
    virtual ~UiDriver();

    host::HeadlessHost& desktop() { return m_host; }
    ManualClock& clock() { return m_clock; }

    /// Runs the program until it has nothing left to do, and shows what it drew.
    void settle();
    /// Lets time pass, running every timer at its moment.
    void advance(Duration time);
    /// Queues a step for a loop that has yet to start, such as a popup's or a requester's. Each time the program is
    /// about to sleep, the next step runs. Actions inside a step do not settle: the program reacts when the step ends.
    ///
    ///     meanwhile([&] { click("Delete"); });
    ///     right_click("Hello");
    void meanwhile(std::function<void()> step) { m_steps.push_back({nullptr, std::move(step)}); }
    /// As `meanwhile`, but the step, and those after it, wait until `ready` holds, such as for a requester that opens
    /// once the worker has answered. The program sleeps as usual meanwhile, so its timers run.
    void meanwhile_when(std::function<bool()> ready, std::function<void()> step) {
        m_steps.push_back({std::move(ready), std::move(step)});
    }
    /// How many queued steps have yet to run.
    size_t steps_left() const { return m_steps.size(); }
    /// The return ids that `settle` collected since the last call.
    std::vector<int32_t> take_return_ids() { return std::exchange(m_return_ids, {}); }

    /// A point, the middle of a text on the screen, or the middle of an object.
    struct Target {
        Target(Point point) : point(point) {}
        Target(int x, int y) : point(Point{x, y}) {}
        Target(std::string_view text) : text(text) {}
        Target(const std::string& text) : text(text) {}
        Target(const char* text) : text(text) {}
        Target(const mui::Area* object);

        std::optional<Point> point;
        std::string text;
    };
    /// An object's box on the screen.
    static Rect box_of(const mui::Area* object);
    /// A point given from an object's top left corner.
    static Point point_in(const mui::Area* object, int x, int y) { return box_of(object).origin() + Point{x, y}; }
    /// Pixels on this screen for a length given for an unscaled desktop, as the program scales what does not follow a
    /// font: windows, the logo, the gaps of the platform's own lists.
    int scaled(int length) const { return m_screen.scaled(length); }
    Size scaled(Size size) const { return {scaled(size.width), scaled(size.height)}; }
    /// Pixels for a length designed for the screen font's design height, as the program's widgets scale it: they
    /// follow the font, which is a whole number of pixels, so at 150% a length grows by 20/13 rather than by 3/2.
    /// A widget whose own rule truncates (popup rows, the chat tabs) may come out a pixel shorter.
    int font_scaled(int length) const { return FontScale{font_height()}(length); }
    /// The height of the screen font, which the program's widgets use unless told otherwise.
    int font_height() const { return m_screen.font().height(); }

    // The mouse. A text that is not on the screen fails the test.

    void hover(const Target& target, uint16_t qualifier = 0);
    /// First lets enough time pass that it makes no double click with the click before.
    void click(const Target& target, uint16_t qualifier = 0);
    /// The clock stands still between the two clicks.
    void double_click(const Target& target);
    /// Presses and releases where the pointer is, so soon after the last click that the two make a double click.
    void click_again();
    void right_click(const Target& target);
    void mouse_down(const Target& target, uint16_t qualifier = 0);
    void mouse_up(const Target& target, uint16_t qualifier = 0);
    void drag(const Target& from, const Target& to);
    /// Positive is down.
    void wheel(const Target& target, int notches);
    /// Takes host paths.
    void drop_files(const Target& target, std::vector<std::string> paths);

    // The keyboard.

    /// A line feed is Return.
    void type(std::string_view text);
    /// A raw key goes down and up: `press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT)`.
    void press_key(uint16_t code, uint16_t qualifier = 0);
    /// The key of a character: `press_shortcut('v', IEQUALIFIER_CONTROL)`.
    void press_shortcut(char character, uint16_t qualifier) { press_key(raw_key_of_character(character), qualifier); }
    void key_down(uint16_t code, uint16_t qualifier = 0);
    void key_up(uint16_t code, uint16_t qualifier = 0);

    // The frame and the menu bar of the active window.

    void choose_menu(std::string_view label);
    /// The user drags the active window's corner; its top left stays where it is.
    void resize_window(Size size);
    /// The user drags the active window to `box` and sizes it so.
    void move_window(Rect box);
    void click_close_gadget();
    /// Of the framed windows, back to front.
    std::vector<std::string> window_titles();

    // What is on the screen.

    /// One phrase per line.
    std::string screen_text() { return read_screen().all(); }
    bool shows(std::string_view text) { return read_screen().find(text).has_value(); }
    int times_shown(std::string_view text) { return read_screen().count(text); }
    /// Fails the test when the text is not there.
    FoundText locate(std::string_view text);
    bool shows_in(Rect area, std::string_view text) { return ScreenText(picture(), area).find(text).has_value(); }
    bool shows_in(const mui::Area* object, std::string_view text) { return shows_in(box_of(object), text); }
    FoundText locate_in(const mui::Area* object, std::string_view text);
    FoundText locate_in(Rect area, std::string_view text);
    /// Whether `text` stands under `anchor` of the area: in the `lines` lines of the anchor's height below it, as wide
    /// as twice the anchor. Both are read from one picture, so that rows that move between two looks are not mixed.
    bool shows_under(Rect area, std::string_view anchor, std::string_view text, int lines = 1);
    Rgb pixel(const Target& target);
    int count_pixels(Rect area, Rgb color);
    /// A few for a placeholder, and many for a photo.
    size_t count_colors(Rect area);
    /// Saves NAME.png in the folder that CORVALEN_SCREENSHOTS names, if it names one.
    void screenshot(std::string_view name);

protected:
    /// One pass of the program's loop, without waiting; false when it found nothing to do. This one calls the
    /// application's input method and collects the return ids.
    virtual bool run_pass();

private:
    bool run_next_step();
    /// What the screen shows now, valid until the next look.
    const host::Surface& picture();
    /// The text of `picture()`, read again only when the texts on the screen have changed.
    const ScreenText& read_screen();
    std::optional<Point> move_to(const Target& target, uint16_t qualifier = 0);
    void button(uint16_t code, uint16_t qualifier = 0);
    host::HeadlessWindow* active_window();

    ManualClock m_clock;
    host::HeadlessHost m_host;
    Screen m_screen;
    struct Step {
        std::function<bool()> ready;
        std::function<void()> run;
    };
    std::deque<Step> m_steps;
    std::vector<int32_t> m_return_ids;
    std::optional<Duration> m_last_click;
    bool m_in_step = false;
    // A look refills one of two pictures and compares its texts with the other's, so that it neither pays for a fresh
    // screen-sized buffer (and, under a sanitizer, for its shadow) nor reads an unchanged screen's text again.
    host::Surface m_picture;
    host::Surface m_previous_picture;
    std::optional<ScreenText> m_screen_text; ///< Of `m_picture`, once read.
};
