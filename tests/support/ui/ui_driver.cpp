/*
 * Plays a user against a program that runs on a headless host. Actions feed pointer, button, key
 * or window input to `m_host` and then settle, which alternates serving the screen with passes of
 * the program's loop until a pass finds no work. Looks settle too, then take a fresh picture and
 * read pixels or text from it; the reading is kept until the recorded texts change. Queued steps
 * run from the host's idle hook, inside a loop of the program, and `m_in_step` then turns settling
 * off. Time moves through `m_clock`, which `advance` stops at each timer that falls due.
 */
#include "support/ui/ui_driver.h"

#include "base/scope_exit.h"
#include "base/text_cut.h"
#include "platform/desktop/mui/timer.h"
#include "platform/desktop/raw_window.h"
#include "platform/host/headless/png_writer.h"
#include "platform/system/charset.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

constexpr int most_passes = 10'000;
constexpr Duration between_single_clicks = 450ms;
// Drops the top byte of a 32-bit pixel, so that colours compare by their lower 24 bits alone.
constexpr Rgb color_bits = 0xFFFFFF;

/// A test that leaves the screen as it is, and does not pin it, runs at the scale that CORVALEN_SCALE_PERCENT gives,
/// such as 200, on a screen as much larger, as a desktop of that scale has.
UiOptions scaled_as_asked(UiOptions options) {
    if (options.pinned || options.scale_percent != UiOptions{}.scale_percent
        || options.screen_size != UiOptions{}.screen_size)
        return options;
    const int asked = std::atoi(GetVar("CORVALEN_SCALE_PERCENT").value_or("100").c_str());
    // With 150, the default 1280 x 900 becomes 1920 x 1350. A value outside 101 to 400, or text
    // that `atoi` reads as 0, leaves the options as they came.
    if (asked > 100 && asked <= 400) {
        options.scale_percent = asked;
        options.screen_size = {options.screen_size.width * asked / 100, options.screen_size.height * asked / 100};
    }
    return options;
}

host::ScreenInfo screen_info(UiOptions options) {
    options = scaled_as_asked(options);
    return {.size = options.screen_size,
            .work_area = Rect::at({}, options.screen_size),
            .depth = options.depth,
            .scale_percent = options.scale_percent,
            .records_text = true};
}

// With Control held, or for a key without a plain character, `typed` stays as the key map gave it;
// otherwise Shift chooses between the key's two characters.
KeyCharacters characters_typed_with(uint16_t code, uint16_t qualifier) {
    KeyCharacters characters = characters_of_raw_key(code);
    if (characters.plain && !(qualifier & IEQUALIFIER_CONTROL))
        characters.typed = qualifier & IEQUALIFIER_SHIFT ? characters.shifted : characters.plain;
    return characters;
}

// `picture` keeps the old reading of the screen as long as this finds no difference, so whatever
// `ScreenText` reads from a run has to be compared here.
bool same_text(const host::DrawnText& a, const host::DrawnText& b) {
    return a.text == b.text && a.box == b.box && a.visible == b.visible && a.color == b.color && a.bold == b.bold
           && a.advances == b.advances;
}

} // namespace

// The point is worked out when the target is made, before the action settles, so an object that
// moves afterwards is not followed. For a null or hidden object the text stands in, so that
// looking it up fails the test with a message that says why.
UiDriver::Target::Target(const mui::Area* object) {
    if (object && !object->visible_box().empty())
        point = object->window()->raw()->to_screen(object->visible_box().center());
    else
        text = "(an object that is not shown)";
}

UiDriver::UiDriver(UiOptions options) : m_clock(options.pace), m_host(screen_info(options)), m_screen(m_host) {
    m_host.on_idle = [this] { return run_next_step(); };
    m_host.lends_pixels = options.lends_pixels;
}

UiDriver::~UiDriver() {
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " scripted steps never ran";
}

// The input method leaves `signals` at zero while there is more to do, and otherwise fills in what
// to wait for. A return id of 0 means that there is none.
bool UiDriver::run_pass() {
    if (!mui::application_exists())
        return false;
    SignalMask signals = 0;
    if (const int32_t id = mui::application().call(MUIM_Application_NewInput, signals))
        m_return_ids.push_back(id);
    return signals == 0;
}

void UiDriver::settle() {
    if (m_in_step)
        return;
    // Showing a window can cause input of its own, so the end is a pass without work after the screen was served.
    int passes = 0;
    // Only passes that found work are counted, and the 10,000th of them ends the test instead of
    // letting it hang.
    for (m_screen.serve(); run_pass(); m_screen.serve())
        VERIFY(++passes < most_passes, "The program never comes to rest");
}

// Returns whether a step ran. A step that is not ready stays at the front and holds back those
// behind it. `m_in_step` is set before `ready` is asked, so a look at the screen from there does
// not run the program either.
bool UiDriver::run_next_step() {
    if (m_steps.empty() || m_in_step)
        return false;
    const ScopedValue in_step(m_in_step, true);
    if (m_steps.front().ready && !m_steps.front().ready())
        return false;
    // The step leaves the queue before it runs, so `steps_left` called from inside it counts only
    // those still to come.
    const std::function<void()> step = std::move(m_steps.front().run);
    m_steps.pop_front();
    step();
    return true;
}

void UiDriver::advance(Duration time) {
    const Duration end = GetUpTime() + time;
    settle();
    // Stops at each timer on the way: with one due every 400 ms, advancing by 1000 ms halts at
    // 400, 800 and 1000. A timer due exactly at `end` is left to the last settle. Inside a step
    // settling does nothing, so the due timer would stay due and the loop would not end; there the
    // clock just jumps.
    for (auto due = mui::Timer::next_due(); !m_in_step && due && *due < end; due = mui::Timer::next_due()) {
        m_clock.advance(std::max(*due - GetUpTime(), Duration::zero()));
        settle();
    }
    m_clock.advance(std::max(end - GetUpTime(), Duration::zero()));
    settle();
}

// An object's box counts from its window's corner, hence the shift by the window's origin.
Rect UiDriver::box_of(const mui::Area* object) {
    VERIFY(object && object->is_set_up(), "The object is in no open window");
    return object->box().translated(object->window()->box().origin());
}

// Gives the point the pointer went to, or nothing if the text was not found. In that case `locate`
// has already failed the test and the pointer stays put, so callers can skip the rest of their
// action.
std::optional<Point> UiDriver::move_to(const Target& target, uint16_t qualifier) {
    settle();
    std::optional<Point> point = target.point;
    if (!point) {
        if (const Rect box = locate(target.text).box; !box.empty())
            point = box.center();
    }
    if (point) {
        m_host.move_pointer(*point, qualifier);
        settle();
    }
    return point;
}

void UiDriver::button(uint16_t code, uint16_t qualifier) {
    // Every press counts, that of `click_again` too: on a slow machine the two halves of a double click lie apart, and
    // the next click must not make a double click with the second.
    if (code == SELECTDOWN)
        m_last_click = GetUpTime();
    m_host.button(code, qualifier);
    settle();
}

void UiDriver::hover(const Target& target, uint16_t qualifier) {
    move_to(target, qualifier);
}

void UiDriver::mouse_down(const Target& target, uint16_t qualifier) {
    // Waits out what is left of the 450 ms: after a press at 1000 ms, a call at 1100 ms advances
    // by 350 ms.
    if (m_last_click && GetUpTime() < *m_last_click + between_single_clicks)
        advance(*m_last_click + between_single_clicks - GetUpTime());
    if (move_to(target, qualifier))
        button(SELECTDOWN, qualifier);
}

// Releases even when the target was not found, so that the button does not stay down.
void UiDriver::mouse_up(const Target& target, uint16_t qualifier) {
    move_to(target, qualifier);
    button(SELECTUP, qualifier);
}

void UiDriver::click(const Target& target, uint16_t qualifier) {
    mouse_down(target, qualifier);
    button(SELECTUP, qualifier);
}

void UiDriver::double_click(const Target& target) {
    // The halves lie together however long the program takes over the first, as a user's do.
    const ManualClock::Pace pace = m_clock.set_pace(ManualClock::Pace::frozen);
    click(target);
    click_again();
    m_clock.set_pace(pace);
}

void UiDriver::click_again() {
    button(SELECTDOWN);
    button(SELECTUP);
}

void UiDriver::right_click(const Target& target) {
    if (!move_to(target))
        return;
    button(MENUDOWN);
    button(MENUUP);
}

void UiDriver::drag(const Target& from, const Target& to) {
    // The end is looked up before the press, which may change what the screen shows.
    const Point end = to.point ? *to.point : locate(to.text).box.center();
    mouse_down(from);
    const Point start = m_host.pointer_position();
    // A stop halfway gives the program a move with the button held: from (10, 10) to (110, 50) it
    // passes (60, 30).
    hover(Point{(start.x + end.x) / 2, (start.y + end.y) / 2});
    mouse_up(end);
}

void UiDriver::wheel(const Target& target, int notches) {
    if (!move_to(target))
        return;
    // Each notch is one key event without a release, and the program sees them all before it
    // settles.
    for (int notch = 0; notch < std::abs(notches); ++notch)
        m_host.key(notches < 0 ? RAWKEY_WHEEL_UP : RAWKEY_WHEEL_DOWN);
    settle();
}

void UiDriver::drop_files(const Target& target, std::vector<std::string> paths) {
    if (move_to(target))
        m_host.drop_files(std::move(paths));
    settle();
}

void UiDriver::type(std::string_view text) {
    settle();
    for (; !text.empty(); text.remove_prefix(first_character_size(text))) {
        const char character = text.front();
        if (character == '\n') {
            press_key(RAWKEY_RETURN);
            continue;
        }
        // A character beyond Latin-1 comes as the host gives one that no key of the map types.
        const bool is_escape = first_character_size(text) > 1;
        const uint16_t code = raw_key_of_character(is_escape ? 0 : character);
        KeyCharacters characters = is_escape ? KeyCharacters{} : characters_of_raw_key(code);
        characters.typed = text.substr(0, first_character_size(text));
        // Shift is held when the key's plain character differs: `A` sits on the key whose plain
        // character is `a`, so it comes with Shift, and `a` without.
        const uint16_t qualifier = characters.plain && characters.plain != character ? IEQUALIFIER_LSHIFT : 0;
        m_host.key(code, qualifier, characters);
        m_host.key(code | IECODE_UP_PREFIX, qualifier, characters);
        settle();
    }
}

void UiDriver::press_key(uint16_t code, uint16_t qualifier) {
    key_down(code, qualifier);
    key_up(code, qualifier);
}

void UiDriver::key_down(uint16_t code, uint16_t qualifier) {
    settle();
    m_host.key(code, qualifier, characters_typed_with(code, qualifier));
    settle();
}

void UiDriver::key_up(uint16_t code, uint16_t qualifier) {
    m_host.key(code | IECODE_UP_PREFIX, qualifier, characters_of_raw_key(code));
    settle();
}

// A missing window is recorded as a failure but does not end the test, so callers must still check
// for null.
host::HeadlessWindow* UiDriver::active_window() {
    settle();
    EXPECT_NE(m_host.active_window(), nullptr) << "No window is active";
    return m_host.active_window();
}

void UiDriver::choose_menu(std::string_view label) {
    if (host::HeadlessWindow* window = active_window()) {
        EXPECT_TRUE(window->user_picks_menu_item(utf8_from_latin1(label))) << "No menu offers \"" << label << '"';
    }
    settle();
}

void UiDriver::resize_window(Size size) {
    if (host::HeadlessWindow* window = active_window())
        window->user_moves(Rect::at(window->box().origin(), size));
    settle();
}

void UiDriver::move_window(Rect box) {
    if (host::HeadlessWindow* window = active_window())
        window->user_moves(box);
    settle();
}

void UiDriver::click_close_gadget() {
    if (host::HeadlessWindow* window = active_window())
        window->user_closes();
    settle();
}

std::vector<std::string> UiDriver::window_titles() {
    settle();
    std::vector<std::string> titles;
    for (const host::HeadlessWindow* window : m_host.windows()) {
        if (window->options().kind == WindowKind::normal)
            titles.push_back(latin1_from_utf8(window->options().title));
    }
    return titles;
}

const host::Surface& UiDriver::picture() {
    settle();
    // Inside a step `settle` returns at once, so this call is what brings the screen up to date
    // there.
    m_screen.serve();
    // The older buffer gets refilled, while `m_previous_picture` now holds the last look for the
    // comparison. A reference from an earlier call therefore shows other contents after this.
    std::swap(m_picture, m_previous_picture);
    m_host.picture(m_picture);
    if (!std::equal(m_picture.texts.begin(), m_picture.texts.end(), m_previous_picture.texts.begin(),
                    m_previous_picture.texts.end(), same_text))
        m_screen_text.reset();
    return m_picture;
}

const ScreenText& UiDriver::read_screen() {
    // Has to come first, as it drops `m_screen_text` when the texts have changed.
    picture();
    if (!m_screen_text)
        m_screen_text.emplace(m_picture);
    return *m_screen_text;
}

// A text that is missing fails the test without ending it, and the result then has an empty box,
// which `move_to` checks for.
static FoundText expect_text(const ScreenText& seen, std::string_view text) {
    const std::optional<FoundText> found = seen.find(text);
    EXPECT_TRUE(found) << '"' << utf8_from_latin1(ScreenText::spelling(text))
                       << "\" is not on the screen, which shows:\n"
                       << utf8_from_latin1(seen.all());
    return found.value_or(FoundText{});
}

FoundText UiDriver::locate(std::string_view text) {
    return expect_text(read_screen(), text);
}

FoundText UiDriver::locate_in(const mui::Area* object, std::string_view text) {
    return locate_in(box_of(object), text);
}

FoundText UiDriver::locate_in(Rect area, std::string_view text) {
    const host::Surface& all = picture();
    // An area is read anew each time; the kept reading is of the whole screen.
    return expect_text(ScreenText(all, area), text);
}

bool UiDriver::shows_under(Rect area, std::string_view anchor, std::string_view text, int lines) {
    const host::Surface& all = picture();
    const std::optional<FoundText> found = ScreenText(all, area).find(anchor);
    if (!found)
        return false;
    const Rect box = found->box;
    // For an anchor of 60 x 12 at (100, 50) and two lines, this searches 120 x 24 at (100, 62).
    return ScreenText(all, Rect{box.x, box.bottom(), box.width * 2, box.height * lines}).find(text).has_value();
}

Rgb UiDriver::pixel(const Target& target) {
    const Point point = target.point ? *target.point : locate(target.text).box.center();
    settle();
    m_screen.serve();
    host::Surface one{.size = {1, 1}, .pixels = {0}};
    m_host.read_screen(point, one);
    return one.pixels.front() & color_bits;
}

int UiDriver::count_pixels(Rect area, Rgb color) {
    const host::Surface& all = picture();
    // Cuts the area to the picture, since `at` is asked for each pixel in it.
    area = area.intersected(all.bounds());
    int count = 0;
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x)
            count += (*all.at(x, y) & color_bits) == color;
    }
    return count;
}

size_t UiDriver::count_colors(Rect area) {
    const host::Surface& all = picture();
    area = area.intersected(all.bounds());
    std::set<uint32_t> colors;
    // Each row goes in as one range of pixels, from its first to just past its last.
    for (int y = area.y; y < area.bottom(); ++y)
        colors.insert(all.at(area.x, y), all.at(area.x, y) + area.width);
    return colors.size();
}

void UiDriver::screenshot(std::string_view name) {
    const std::optional<std::string> folder = GetVar("CORVALEN_SCREENSHOTS");
    if (!folder)
        return;
    const host::Surface& all = picture();
    // The result is not checked, as the folder may exist already; if it cannot be used, writing
    // the file fails the test.
    CreateDir(program_path(*folder));
    const std::string path = AddPart(program_path(*folder), std::string(name) + ".png");
    EXPECT_TRUE(write_file(path, host::encode_png(all, m_host.occupied_area()))) << path;
}
