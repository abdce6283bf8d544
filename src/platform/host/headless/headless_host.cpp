/*
 * Simulates a desktop in memory, so that a program can run without a display and a script can play
 * its user. Windows enter themselves in the host's list, whose order from back to front decides
 * what covers what, which window a click reaches and which gets the keyboard next. A client's
 * drawing reaches a window's own pixels through `show` and `present`, and `compose` lays those
 * over the backdrop. The user's actions travel the other way, as events handed straight to the
 * client's `receive`. Whatever hides or destroys a window must go through `withdraw`, which clears
 * the host's pointers to it.
 */
#include "platform/host/headless/headless_host.h"

#include "base/verify.h"
#include "platform/host/headless/png_writer.h"

#include <algorithm>
#include <utility>

namespace host {

// Ids count from 1 and nothing here removes an entry, so notification 3 is found at `shown[2]`,
// and 0 is never an id.
std::optional<uint32_t> FakeNotifier::show(const Notification& notification) {
    shown.push_back({static_cast<uint32_t>(shown.size() + 1), notification});
    return shown.back().id;
}

void FakeNotifier::close(uint32_t id) {
    if (id > 0 && id <= shown.size())
        shown[id - 1].open = false;
}

bool FakeNotifier::user_clicks(uint32_t id) {
    if (id == 0 || id > shown.size() || !shown[id - 1].open)
        return false;
    m_clicks.push_back(id);
    return true;
}

void FakeNotifier::serve() {
    // The queue is emptied before the first call, so a click made from inside `clicked` waits for
    // the next `serve`. Without a handler the clicks are dropped.
    for (const uint32_t id : std::exchange(m_clicks, {}))
        if (clicked)
            clicked(id);
}

namespace {

using Kind = Event::Kind;

/// With no user at the machine, a wait this long means that the script has run out.
constexpr Duration patience = 60s;

} // namespace

HeadlessWindow::HeadlessWindow(HeadlessHost& host, WindowOptions options, WindowClient& client)
    : m_host(host), m_options(std::move(options)), m_client(client) {
    m_host.m_windows.push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
    // Windows that stay in front of this one go with it, as far as the screen shows.
    for (HeadlessWindow* window : m_host.m_windows) {
        if (window->m_options.parent == this) {
            // The link is cut because `is_visible` follows `parent`, which would soon point to a
            // destroyed window.
            window->m_options.parent = nullptr;
            window->m_shown = false;
            m_host.withdraw(*window);
        }
    }
    // Leaving the list first keeps `withdraw` from choosing this very window as the next one to
    // get the keyboard.
    std::erase(m_host.m_windows, this);
    m_host.withdraw(*this);
}

void HeadlessWindow::show() {
    m_shown = true;
    // The whole surface is taken over, so the first picture needs no `present`.
    m_pixels = m_client.surface();
    if (m_options.kind == WindowKind::normal && !m_minimized)
        activate();
}

void HeadlessWindow::present(Rect area) {
    const Surface& surface = m_client.surface();
    // The size is matched before the copy. Only `area` is copied from the pixels, but the texts
    // are replaced as a whole.
    m_pixels.size = surface.size;
    m_pixels.pixels.resize(surface.pixels.size());
    m_pixels.copy_from(surface, area, area.origin());
    m_pixels.texts = surface.texts;
}

namespace {

// An FNV-1a hash that takes in a whole pixel at each step instead of a byte. The multiplier is
// odd, so each step can be undone, and two buffers of equal length that differ in one pixel never
// give the same digest.
uint64_t digest_of(std::span<const uint32_t> pixels) {
    uint64_t digest = 0xCBF29CE484222325;
    for (const uint32_t pixel : pixels)
        digest = (digest ^ pixel) * 0x100000001B3;
    return digest;
}

/// What lent pixels hold before the client gives them a value: a colour that no test draws.
constexpr uint32_t unset_lent_pixel = 0x00C0FFEE;

} // namespace

std::span<uint32_t> HeadlessWindow::lend_pixels() {
    if (!m_host.lends_pixels)
        return {};
    // A buffer of the old size has to go first, so that the empty check below replaces it within
    // the same call.
    withdraw_pixels_if_resized();
    if (m_lent.empty()) {
        m_lent_size = box().size();
        m_lent_sizes.push_back(m_lent_size);
        m_lent.assign(static_cast<size_t>(m_lent_size.width) * m_lent_size.height, unset_lent_pixel);
        m_lent_digest = digest_of(m_lent);
    }
    // Only the call that opens a pass compares digests; later calls in the same pass find pixels
    // that the client has rightly changed. A new buffer passes, as its digest was taken just
    // above.
    if (!std::exchange(m_in_pass, true))
        VERIFY(digest_of(m_lent) == m_lent_digest, "Lent pixels changed between passes");
    return m_lent;
}

void HeadlessWindow::pass_done() {
    // Without an open pass the digest stays as it was. Renewing it then would hide drawing done
    // between passes from the next check.
    if (std::exchange(m_in_pass, false))
        m_lent_digest = digest_of(m_lent);
}

// The client gets no `box_changed` for a box that the program sets itself, unlike in `user_moves`.
void HeadlessWindow::set_box(Rect box) {
    m_options.box = box;
    withdraw_pixels_if_resized();
}

Rect HeadlessWindow::decoration() const {
    if (m_options.kind != WindowKind::normal)
        return {};
    const int menu_bar = m_menus.empty() ? 0 : m_host.menu_bar_height;
    // The menu bar counts both in the offset and in the total: with a frame of x 4, y 20, width 8,
    // height 24 and a bar of 18, the result is 4, 38, 8, 42.
    return {m_host.frame.x, m_host.frame.y + menu_bar, m_host.frame.width, m_host.frame.height + menu_bar};
}

void HeadlessWindow::withdraw_pixels_if_resized() {
    if (m_lent.empty() || box().size() == m_lent_size)
        return;
    // Ends any open pass, so that the next `lend_pixels` starts a new one. The client is told
    // while the buffer still exists, as it may copy from it on this event.
    pass_done();
    m_client.receive({.kind = Kind::pixels_withdrawn});
    // Freed, so that a client that still draws there is caught.
    PixelVector().swap(m_lent);
}

void HeadlessWindow::set_size_limits(Size smallest, Size largest) {
    m_smallest = smallest;
    m_largest = largest;
}

void HeadlessWindow::set_menus(std::span<const MenuEntry> menus, const MenuColors&) {
    m_menus.assign(menus.begin(), menus.end());
}

void HeadlessWindow::set_minimized(bool minimized) {
    // The state is stored even for a window that is not shown yet, and `show` then leaves it
    // inactive. Events go out only for a real change of a shown window.
    if (std::exchange(m_minimized, minimized) == minimized || !m_shown)
        return;
    m_client.receive({.kind = minimized ? Kind::minimized : Kind::restored});
    if (minimized)
        m_host.withdraw(*this);
    else
        m_host.make_active(this);
}

void HeadlessWindow::to_front() {
    std::vector<HeadlessWindow*>& windows = m_host.m_windows;
    // The windows that stay in front of this one come along in their order, each followed by its own.
    std::vector<HeadlessWindow*> raised{this};
    // `raised` grows while it is walked, which also reaches children of children. If A owns B and
    // D, and B owns C, the list goes from A to A B D and then to A B C D.
    for (size_t next = 0; next < raised.size(); ++next) {
        auto at = raised.begin() + static_cast<ptrdiff_t>(next) + 1;
        for (HeadlessWindow* window : windows) {
            // An insertion may move the vector's storage, so `at` is taken anew from what `insert`
            // returns.
            if (window->m_options.parent == raised[next])
                at = raised.insert(at, window) + 1;
        }
    }
    std::erase_if(windows, [&](const HeadlessWindow* window) { return std::ranges::count(raised, window) > 0; });
    windows.insert(windows.end(), raised.begin(), raised.end());
    // Borderless windows stay above the framed ones.
    std::stable_partition(windows.begin(), windows.end(),
                          [](const HeadlessWindow* window) { return window->m_options.kind == WindowKind::normal; });
}

void HeadlessWindow::activate() {
    if (!m_shown)
        return;
    // For a minimized window this already makes it active, and the last call below then finds
    // nothing to change and sends no second event.
    set_minimized(false);
    to_front();
    m_host.make_active(this);
}

void HeadlessWindow::user_moves(Rect box) {
    // Limits bind only the user's drag, not `set_box`, and there are none until `set_size_limits`
    // is called. With widths from 100 to 400, a drag to 500 gives 400 and one to 60 gives 100.
    if (m_largest) {
        box.width = std::clamp(box.width, m_smallest.width, m_largest->width);
        box.height = std::clamp(box.height, m_smallest.height, m_largest->height);
    }
    m_options.box = box;
    m_client.receive({.kind = Kind::box_changed, .box = box});
    withdraw_pixels_if_resized();
}

void HeadlessWindow::user_closes() {
    m_client.receive({.kind = Kind::close_requested});
}

// Looks only at the items directly under each menu, not at nested ones. A disabled match is passed
// over, so a later enabled item with the same label can still be picked.
bool HeadlessWindow::user_picks_menu_item(std::string_view label) {
    for (const MenuEntry& menu : m_menus) {
        for (const MenuEntry& item : menu.items) {
            if (!menu.enabled || !item.enabled || item.label != label)
                continue;
            m_client.receive({.kind = Kind::menu_picked, .code = static_cast<uint16_t>(item.id)});
            return true;
        }
    }
    return false;
}

void HeadlessHost::read_screen(Point origin, Surface& pixels) {
    compose(origin, pixels);
}

std::unique_ptr<PcmStream> HeadlessHost::open_pcm_stream(int rate, int channels) {
    if (pcm_stream_path.empty() || rate <= 0 || channels <= 0)
        return nullptr;
    return std::make_unique<FilePcmStream>(pcm_stream_path);
}

std::unique_ptr<Window> HeadlessHost::create_window(const WindowOptions& options, WindowClient& client) {
    return std::make_unique<HeadlessWindow>(*this, options, client);
}

void HeadlessHost::sleep(std::optional<Duration> timeout) {
    // Runs before the lock is taken, since the callback may call `wake`, which locks the same
    // mutex.
    if (on_idle && on_idle())
        return;
    std::unique_lock lock(m_mutex);
    // The flag makes a `wake` that came before the wait count, too. Running out of time is normal
    // when the caller gave a timeout, and an error when it gave none.
    const bool woken = m_wake_up.wait_for(lock, timeout.value_or(patience), [this] { return m_woken; });
    VERIFY(woken || timeout, "The program waits for input, but none is scripted");
    m_woken = false;
}

void HeadlessHost::wake() {
    const std::lock_guard lock(m_mutex);
    m_woken = true;
    m_wake_up.notify_one();
}

// The clipboard holds either a text or a picture: setting one clears the other.
void HeadlessHost::set_clipboard_text(std::string_view text) {
    m_clipboard_text = text;
    m_clipboard_picture.clear();
}

void HeadlessHost::set_clipboard_picture(const Surface& picture) {
    m_clipboard_text.clear();
    m_clipboard_picture = encode_png(picture, picture.bounds());
}

std::vector<std::string> HeadlessHost::choose_files(const FileDialog& dialog) {
    file_dialogs.push_back(dialog);
    if (std::exchange(hold_file_dialog, false) && dialog.meanwhile) {
        HeldDialog held{.dialog = &dialog, .answer = std::nullopt};
        // Points to a local variable, so it must be reset before this function returns. The loop
        // ends once `end_file_dialog` has stored an answer or `meanwhile` returns false; with no
        // answer stored, the dialog counts as cancelled.
        m_held_dialog = &held;
        const std::function<void()> cancel = [this] { end_file_dialog(); };
        while (!held.answer && dialog.meanwhile(cancel)) {
        }
        m_held_dialog = nullptr;
        return held.answer.value_or(std::vector<std::string>());
    }
    if (file_answers.empty())
        return {};
    std::vector<std::string> answer = std::move(file_answers.front());
    file_answers.pop_front();
    return answer;
}

void HeadlessHost::end_file_dialog(std::vector<std::string> paths) {
    // The first answer stands, and later calls do nothing. It is stored before `closed` ends the
    // wait, so that the loop in `choose_files` finds it.
    if (!m_held_dialog || m_held_dialog->answer)
        return;
    m_held_dialog->answer = std::move(paths);
    if (m_held_dialog->dialog->closed)
        m_held_dialog->dialog->closed();
}

void HeadlessHost::move_pointer(Point to, uint16_t qualifier) {
    m_pointer = to;
    HeadlessWindow* target = window_at_pointer();
    // While a button is held the target stays the window where it went down, so dragging out of
    // its box sends no `pointer_left`.
    if (HeadlessWindow* left = std::exchange(m_hovered, target); left && left != target)
        left->m_client.receive({.kind = Kind::pointer_left});
    if (target)
        target->m_client.receive({.kind = Kind::pointer_moved, .qualifier = qualifier, .position = to});
}

void HeadlessHost::button(uint16_t code, uint16_t qualifier) {
    // Found before `m_dragging` changes: after a press in A and a move over B, the release still
    // goes to A, unless a popup is open.
    HeadlessWindow* target = window_at_pointer();
    const bool is_press = !(code & IECODE_UP_PREFIX);
    m_dragging = is_press ? target : nullptr;
    if (is_press && !target)
        deactivate();
    if (!target)
        return;
    if (is_press && target->m_options.kind == WindowKind::normal)
        target->activate();
    target->m_client.receive({.kind = Kind::button, .code = code, .qualifier = qualifier, .position = m_pointer});
}

void HeadlessHost::key(uint16_t code, uint16_t qualifier, KeyCharacters characters) {
    const bool is_wheel = code == RAWKEY_WHEEL_UP || code == RAWKEY_WHEEL_DOWN;
    if (HeadlessWindow* target = is_wheel ? window_at_pointer() : m_active) {
        target->m_client.receive({.kind = Kind::key,
                                  .code = code,
                                  .qualifier = qualifier,
                                  .position = m_pointer,
                                  .characters = std::move(characters)});
    }
}

void HeadlessHost::drop_files(std::vector<std::string> paths) {
    if (HeadlessWindow* target = window_at_pointer(); target && target->m_options.accepts_files)
        target->m_client.receive({.kind = Kind::files_dropped, .position = m_pointer, .paths = std::move(paths)});
}

Surface HeadlessHost::picture() const {
    Surface all;
    picture(all);
    return all;
}

void HeadlessHost::picture(Surface& all) const {
    all.size = m_info.size;
    all.pixels.resize(static_cast<size_t>(all.size.width) * all.size.height, 0);
    all.texts.clear();
    // Every pixel is painted over, so nothing that a reused buffer held shows through.
    compose({}, all);
}

Rect HeadlessHost::occupied_area() const {
    Rect area;
    for (const HeadlessWindow* window : m_windows) {
        if (window->is_visible())
            area = area.united(window->box());
    }
    return area.intersected(Rect::at({}, m_info.size));
}

void HeadlessHost::compose(Point origin, Surface& pixels) const {
    std::fill(pixels.pixels.begin(), pixels.pixels.end(), 0xFF000000 | backdrop_color);
    for (const HeadlessWindow* window : m_windows) {
        // Seen from an origin of 100, 50, a window at 120, 80 lands at 20, 30. Later windows in
        // the list cover earlier ones.
        if (window->is_visible())
            pixels.copy_from(window->m_pixels, window->m_pixels.bounds(), window->box().origin() - origin);
    }
}

/// A popup holds the pointer, and so does the window in which a button went down. Overlays let it through.
HeadlessWindow* HeadlessHost::window_at_pointer() const {
    HeadlessWindow* popup = nullptr;
    HeadlessWindow* beneath = nullptr;
    // The last match wins, which is the one in front.
    for (HeadlessWindow* window : m_windows) {
        if (window->m_options.kind == WindowKind::popup)
            popup = window;
        else if (window->m_options.kind == WindowKind::normal && window->is_visible()
                 && window->box().contains(m_pointer))
            beneath = window;
    }
    return popup ? popup : m_dragging ? m_dragging : beneath;
}

void HeadlessHost::make_active(HeadlessWindow* window) {
    // The new state is in place before either client hears of it, and the loser is told before the
    // winner.
    HeadlessWindow* previous = std::exchange(m_active, window);
    if (previous == window)
        return;
    if (previous)
        previous->m_client.receive({.kind = Kind::deactivated});
    if (window)
        window->m_client.receive({.kind = Kind::activated});
}

/// The window is closing or was minimised: the keyboard passes to the one in front.
void HeadlessHost::withdraw(HeadlessWindow& window) {
    for (HeadlessWindow** role : {&m_hovered, &m_dragging}) {
        if (*role == &window)
            *role = nullptr;
    }
    // The keyboard also leaves a window that stays in front of this one and went with it.
    if (m_active != &window && (!m_active || m_active->is_visible()))
        return;
    // A window being destroyed is still marked as shown, while a minimized one is not visible any
    // more. Clearing `m_active` leaves `make_active` no previous window to notify.
    if (m_active == &window && window.is_visible())
        m_active = nullptr; // a closing window is told nothing
    const auto front = std::find_if(m_windows.rbegin(), m_windows.rend(), [](const HeadlessWindow* other) {
        return other->is_visible() && other->m_options.kind == WindowKind::normal;
    });
    make_active(front == m_windows.rend() ? nullptr : *front);
}

} // namespace host
