#pragma once

#include "platform/host/keys.h"
#include "platform/host/pointer_shape.h"
#include "platform/host/sound_output.h"
#include "platform/host/surface.h"
#include "platform/system/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

/// What the desktop layer needs from the machine's window system. All coordinates are device pixels in one space that
/// spans every monitor, all texts are UTF-8, and everything happens on the GUI thread.
namespace host {

struct ScreenInfo {
    Size size;      ///< All monitors together.
    Rect work_area; ///< The main monitor without its panels.
    int depth = 32;
    int scale_percent = 100;
    bool records_text = false; ///< Whether surfaces keep their `texts`.
};

enum class WindowKind {
    normal,  ///< Framed and managed by the window manager.
    popup,   ///< Borderless; takes the pointer, so that it hears of clicks elsewhere.
    overlay, ///< Borderless and passive: a submenu or a tooltip.
};

/// A menu, an item or (without a label) a separator.
struct MenuEntry {
    std::string label;
    std::string shortcut; ///< Only shown: the keystroke itself goes to the program.
    int id = 0;
    bool enabled = true;
    bool checkable = false;
    bool exclusive = false;
    bool checked = false;
    std::vector<MenuEntry> items;
};

/// Each 0xRRGGBB.
struct MenuColors {
    uint32_t background = 0;
    uint32_t text = 0;
    uint32_t disabled_text = 0;
    uint32_t highlight = 0;
    uint32_t divider = 0;
};

struct Event {
    enum class Kind {
        key,           ///< `code`, `qualifier`, `characters`. The wheel is a key too.
        button,        ///< `code`, `qualifier`, `position`.
        pointer_moved, ///< `position`, `qualifier`.
        pointer_left,
        box_changed,     ///< `box`.
        activated,       ///< The window got the keyboard.
        deactivated,     ///< It lost it.
        close_requested, ///< By the window manager.
        minimized,
        restored,
        menu_picked,   ///< `code` is the entry's id.
        files_dropped, ///< `paths`, `position`.
        /// The pixels that the window lent are about to go, as its size changes: the client keeps a copy of its own.
        pixels_withdrawn,
    };

    Kind kind = Kind::key;
    uint16_t code = 0;
    uint16_t qualifier = 0;
    Point position;
    Rect box;
    KeyCharacters characters;
    std::vector<std::string> paths;
};

/// The desktop layer's side of a window.
class WindowClient {
public:
    virtual const Surface& surface() const = 0;
    /// May only take note: it is called from deep inside the window system.
    virtual void receive(const Event& event) = 0;

protected:
    ~WindowClient() = default;
};

class Window;

struct WindowOptions {
    WindowKind kind = WindowKind::normal;
    Rect box; ///< The program's pixels: no frame and no menu bar.
    std::string title;
    Window* parent = nullptr; ///< The window to stay in front of.
    bool has_close_button = true;
    bool accepts_files = false;
    bool is_dialog = false; ///< Offers only to be closed: no buttons to minimize or maximize it.
};

/// A window is invisible until `show()` and disappears when it is destroyed.
class Window {
public:
    virtual ~Window() = default;

    virtual void show() = 0;
    /// Brings a changed part of the client's surface to the screen.
    virtual void present(Rect area) = 0;
    /// Pixels of the window's own, row after row, as many as the client's box holds: a client that draws its surface
    /// into them has nothing copied when it presents. Empty when the window has none to lend. The window system may
    /// read them until they are asked for again, so a pass of drawing asks before it draws and calls `pass_done`
    /// after its last `present`. What they hold stays from pass to pass, and they move only after
    /// `Event::Kind::pixels_withdrawn`.
    virtual std::span<uint32_t> lend_pixels() { return {}; }
    virtual void pass_done() {}

    virtual void set_box(Rect box) = 0;
    /// What the desktop puts around the box, as far as it is known: `x` and `y` are the frame and menu bar left of
    /// and above it, `width` and `height` all that it adds across and down. A window system that tells the frame only
    /// once a window shows answers with the frame of another window of the program.
    virtual Rect decoration() const { return {}; }
    virtual void set_size_limits(Size smallest, Size largest) = 0;
    virtual void set_title(std::string_view title) = 0;
    virtual void set_menus(std::span<const MenuEntry> menus, const MenuColors& colors) = 0;
    virtual void set_pointer_shape(PointerShape shape) = 0;
    virtual void set_minimized(bool minimized) = 0;
    virtual void to_front() = 0;
    virtual void activate() = 0;
};

struct FileDialog {
    std::string title;
    std::string folder;
    std::string file;
    std::vector<std::string> extensions; ///< Without the dot; none admits every file.
    bool multiple = false;
    bool drawers_only = false; ///< Chooses a folder in place of files.
    Window* parent = nullptr;
    std::optional<MenuColors> colors; ///< The program's look; none keeps the desktop's.
    /// With it the program goes on while the dialog is open: it is called again and again, on the program's thread,
    /// and waits there for the program's next work, or for the dialog to close; `cancel` closes the dialog as if the
    /// user had cancelled it. False closes it so at once. Without it the dialog holds the program until it closes.
    std::function<bool(const std::function<void()>& cancel)> meanwhile;
    /// Called as the dialog closes, however it does, to end the wait of `meanwhile`.
    std::function<void()> closed;
};

/// What a desktop notification shows. The texts are shown as they stand: never read as markup or commands.
struct Notification {
    std::string title;
    std::string body;
    std::string image_path; ///< Absolute; empty for none.
    std::string icon_path;  ///< The program's picture, absolute; empty for the service's own.
    bool silent = false;    ///< The service plays no sound of its own for it.
};

/// The desktop's notification service.
class Notifier {
public:
    virtual ~Notifier() = default;

    /// The service's number for it, or none when it was not shown.
    virtual std::optional<uint32_t> show(const Notification& notification) = 0;
    /// Takes it off the screen, if it is still there.
    virtual void close(uint32_t id) = 0;

    /// Called from `Host::serve` with the number of a notification that the user clicked.
    std::function<void(uint32_t id)> clicked;
};

/// As a `WaitHook` it sleeps until events arrive, and delivers them.
class Host : public WaitHook {
public:
    virtual ScreenInfo screen_info() const = 0;
    virtual Point pointer_position() const = 0;
    /// Fills `pixels` with what the screen shows at `origin`, as far as the window system tells.
    virtual void read_screen(Point origin, Surface& pixels) = 0;
    virtual std::unique_ptr<Window> create_window(const WindowOptions& options, WindowClient& client) = 0;
    /// `pixels` are 0xAARRGGBB, premultiplied.
    virtual void set_program_icon(Size size, std::span<const uint32_t> pixels) = 0;
    virtual void beep() = 0;
    /// None when the desktop has no notification service.
    virtual Notifier* notifier() { return nullptr; }
    /// None when the machine has no way to play sounds.
    virtual SoundOutput* sound_output() { return nullptr; }
    /// A stream for long sounds, opened for each; none without a device. It may be called from any thread.
    virtual std::unique_ptr<PcmStream> open_pcm_stream(int /*rate*/, int /*channels*/) { return nullptr; }

    /// Delivers the events that have arrived.
    virtual void serve() = 0;

    virtual std::string clipboard_text() = 0;
    virtual void set_clipboard_text(std::string_view text) = 0;
    virtual bool clipboard_has_picture() = 0;
    /// The bytes of a PNG file; none without a picture.
    virtual std::vector<uint8_t> clipboard_picture() = 0;
    virtual void set_clipboard_picture(const Surface& picture) = 0;

    /// Blocks until the user has chosen; no paths when cancelled.
    virtual std::vector<std::string> choose_files(const FileDialog& dialog) = 0;

    /// A line that the host would have the next start hand back to it before its first window, such as what it
    /// measured of the desktop's fonts; empty while it has nothing to keep.
    virtual std::string start_note() const { return {}; }
    /// What the last start's `start_note` gave. Only a hint: one that does not fit the desktop as it is now is left
    /// aside.
    virtual void take_start_note(std::string_view /*note*/) {}
};

} // namespace host
