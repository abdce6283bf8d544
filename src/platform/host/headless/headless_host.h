#pragma once

#include "platform/host/host.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace host {

class HeadlessHost;

/// A notification service that keeps what it is shown, and the user's clicks on it.
class FakeNotifier final : public Notifier {
public:
    struct Shown {
        uint32_t id = 0;
        Notification notification;
        bool open = true;
    };

    std::optional<uint32_t> show(const Notification& notification) override;
    void close(uint32_t id) override;

    /// False when no such notification is open. The click arrives at the next `serve`, as from a real service.
    bool user_clicks(uint32_t id);
    /// Delivers the clicks.
    void serve();

    std::vector<Shown> shown;

private:
    std::vector<uint32_t> m_clicks;
};

/// A window that exists only as pixels in memory, and the user's hand on its frame and menu bar.
class HeadlessWindow final : public Window {
public:
    HeadlessWindow(HeadlessHost& host, WindowOptions options, WindowClient& client);
    ~HeadlessWindow() override;

    void show() override;
    void present(Rect area) override;
    std::span<uint32_t> lend_pixels() override;
    void pass_done() override;
    void set_box(Rect box) override;
    Rect decoration() const override;
    void set_size_limits(Size smallest, Size largest) override;
    void set_title(std::string_view title) override { m_options.title = title; }
    void set_menus(std::span<const MenuEntry> menus, const MenuColors& colors) override;
    void set_pointer_shape(PointerShape shape) override { m_pointer_shape = shape; }
    void set_minimized(bool minimized) override;
    void to_front() override;
    void activate() override;

    const WindowOptions& options() const { return m_options; }
    Rect box() const { return m_options.box; }
    /// A window with a parent shows only while its parent does, as transient windows do.
    bool is_visible() const { return m_shown && !m_minimized && (!m_options.parent || owner().is_visible()); }
    const std::vector<MenuEntry>& menus() const { return m_menus; }
    PointerShape pointer_shape() const { return m_pointer_shape; }
    /// Only what was presented, so that a change which the program failed to report stays invisible here too.
    const Surface& pixels() const { return m_pixels; }
    /// The size of each buffer of pixels lent so far, in turn.
    const std::vector<Size>& lent_sizes() const { return m_lent_sizes; }

    /// Drags the frame, as far as the size limits allow.
    void user_moves(Rect box);
    void user_closes();
    /// False when no enabled menu has such an item.
    bool user_picks_menu_item(std::string_view label);

private:
    friend class HeadlessHost;

    const HeadlessWindow& owner() const { return *static_cast<const HeadlessWindow*>(m_options.parent); }
    /// As a window system does when the window's size changes: the lent pixels go, and new ones are lent next time.
    void withdraw_pixels_if_resized();

    HeadlessHost& m_host;
    WindowOptions m_options;
    WindowClient& m_client;
    Surface m_pixels;
    /// What the client draws into while `HeadlessHost::lends_pixels`, besides `m_pixels`.
    PixelVector m_lent;
    Size m_lent_size;
    std::vector<Size> m_lent_sizes;
    bool m_in_pass = false;
    uint64_t m_lent_digest = 0; ///< Of `m_lent` at the end of the last pass.
    Size m_smallest;
    std::optional<Size> m_largest;
    std::vector<MenuEntry> m_menus;
    PointerShape m_pointer_shape = PointerShape::arrow;
    bool m_shown = false;
    bool m_minimized = false;
};

/// A desktop without a display: it composes the windows into one picture and takes its input from calls.
class HeadlessHost final : public Host {
public:
    static constexpr uint32_t backdrop_color = 0x44505C;

    explicit HeadlessHost(ScreenInfo info) : m_info(info) {}

    ScreenInfo screen_info() const override { return m_info; }
    Point pointer_position() const override { return m_pointer; }
    void read_screen(Point origin, Surface& pixels) override;
    std::unique_ptr<Window> create_window(const WindowOptions& options, WindowClient& client) override;
    void set_program_icon(Size size, std::span<const uint32_t>) override { icon_size = size; }
    void beep() override { ++beeps; }
    Notifier* notifier() override { return has_notifier ? &notifications : nullptr; }
    SoundOutput* sound_output() override { return sound.get(); }
    std::unique_ptr<PcmStream> open_pcm_stream(int rate, int channels) override;

    void serve() override { notifications.serve(); }
    void sleep(std::optional<Duration> timeout) override;
    void wake() override;

    std::string clipboard_text() override { return m_clipboard_text; }
    void set_clipboard_text(std::string_view text) override;
    bool clipboard_has_picture() override { return !m_clipboard_picture.empty(); }
    std::vector<uint8_t> clipboard_picture() override { return m_clipboard_picture; }
    void set_clipboard_picture(const Surface& picture) override;

    std::vector<std::string> choose_files(const FileDialog& dialog) override;

    // The user's side.

    void move_pointer(Point to, uint16_t qualifier = 0);
    /// SELECTDOWN and its kin, where the pointer is.
    void button(uint16_t code, uint16_t qualifier = 0);
    /// For the active window; the wheel, for the one under the pointer.
    void key(uint16_t code, uint16_t qualifier = 0, KeyCharacters characters = {});
    void drop_files(std::vector<std::string> paths);
    /// Turns to another program.
    void deactivate() { make_active(nullptr); }

    /// The visible windows, back to front, over a plain backdrop.
    Surface picture() const;
    /// The same into `all`, whose buffers are reused when they are big enough.
    void picture(Surface& all) const;
    /// The rectangle round the visible windows.
    Rect occupied_area() const;
    /// Back to front, minimised ones included.
    const std::vector<HeadlessWindow*>& windows() const { return m_windows; }
    HeadlessWindow* active_window() const { return m_active; }

    /// Asked when the program is about to sleep. It returns whether it has done something that may end the wait.
    std::function<bool()> on_idle;
    /// What the user will choose in the next file dialogs; without an answer a dialog is cancelled.
    std::deque<std::vector<std::string>> file_answers;
    std::vector<FileDialog> file_dialogs;
    /// True keeps the next dialog that lets the program go on open until `end_file_dialog`; the program goes on
    /// meanwhile, as with a real one.
    bool hold_file_dialog = false;
    /// Whether a held dialog is open.
    bool file_dialog_is_open() const { return m_held_dialog != nullptr; }
    /// The user's answer to the held dialog: none cancels it.
    void end_file_dialog(std::vector<std::string> paths = {});
    Size icon_size;
    int beeps = 0;
    FakeNotifier notifications;
    bool has_notifier = true; ///< False for a desktop without a notification service.
    /// What a window system's frame adds around each normal window's box, as `Window::decoration` tells it; a menu bar
    /// adds `menu_bar_height` above that. The pictures show neither.
    Rect frame;
    int menu_bar_height = 0;
    /// Whether windows lend the client pixels to draw into, as a window system's buffers; set before any opens. It
    /// stops the program when anything draws into them between passes.
    bool lends_pixels = false;
    std::unique_ptr<SoundOutput> sound; ///< None: the machine has no sound.
    /// Where long sounds go, as a `FilePcmStream`; empty: nowhere. Set before anything plays.
    std::string pcm_stream_path;

private:
    struct HeldDialog {
        const FileDialog* dialog;
        std::optional<std::vector<std::string>> answer;
    };
    HeldDialog* m_held_dialog = nullptr;
    friend class HeadlessWindow;

    void compose(Point origin, Surface& pixels) const;
    HeadlessWindow* window_at_pointer() const;
    void make_active(HeadlessWindow* window);
    void withdraw(HeadlessWindow& window);

    ScreenInfo m_info;
    std::vector<HeadlessWindow*> m_windows;
    HeadlessWindow* m_active = nullptr;
    HeadlessWindow* m_hovered = nullptr;
    HeadlessWindow* m_dragging = nullptr; ///< Where the held button went down.
    Point m_pointer;
    std::string m_clipboard_text;
    std::vector<uint8_t> m_clipboard_picture;

    std::mutex m_mutex;
    std::condition_variable m_wake_up;
    bool m_woken = false;
};

} // namespace host
