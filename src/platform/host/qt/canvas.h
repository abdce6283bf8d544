#pragma once

#include "platform/host/host.h"

#include <future>
#include <set>
#include <vector>

#include <QRegion>
#include <QWidget>

class QIcon;
class QMenuBar;

namespace host {

/// The top-level widget of a window: an optional menu bar, and below it the client's pixels. It turns Qt's events into
/// the client's.
class Canvas final : public QWidget {
public:
    /// `icon` is the host's program icon, which outlives the canvas; none for a window the desktop shows without one
    /// (a popup).
    Canvas(WindowClient& client, Qt::WindowFlags flags, const QIcon* icon);
    ~Canvas() override;

    /// Makes the native window, if it is not made yet, and gives it the icon. Qt sends the toolkit's application icon
    /// twice to each window made after it was given (once as it makes the native window, once as it sets the widget
    /// up), so the host keeps its icon and gives it here, once.
    void make_native();
    /// Sends the host's icon to the window system, if the native window is made.
    void give_icon();

    /// Made at the first call. `fit_menu_bar` must follow a change of its menus.
    QMenuBar& menu_bar();
    void fit_menu_bar();
    /// Above the client's box; 0 without a menu bar.
    int menu_height() const { return m_menu_height; }
    /// Until the window is first painted, its menu bar may keep only its place and colours: its titles show once
    /// this is called after the paint. False when there was nothing to show.
    bool show_menu_titles();

    // These speak of the client's pixels, without the menu bar.
    void place(Rect box);
    void limit(Size smallest, Size largest);
    void refresh(Rect area);
    /// The backing store's own pixels below the menu bar; see `Window::lend_pixels`.
    std::span<uint32_t> lend_pixels();
    void pass_done();
    /// Sends the text composed by the input method that still waits; see `m_composed`. For the end of a pass of
    /// events, after which no key read before it waits in Qt's queue.
    void send_composed();

private:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    /// `beside`: on another thread, until `await_buffer_pages`.
    void touch_new_buffer(bool beside);
    void await_buffer_pages();
    void begin_painting();
    /// The client keeps a copy of its own before the backing store lets its pixels go.
    void withdraw_pixels();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    bool handle_input(QEvent& event);
    void handle_window_change(const QEvent& event);
    void handle_mouse(const QMouseEvent& event);
    void handle_wheel(const QWheelEvent& event);
    void handle_drop(QDropEvent& event);
    void send_key(Event key);
    void report_box();
    Rect with_menu_bar_on_screen(Rect box) const;
    Point to_screen(QPointF position) const;

    WindowClient& m_client;
    const QIcon* m_icon;
    QMenuBar* m_menu_bar = nullptr;
    int m_menu_height = 0;
    bool m_menu_titles_held = false;
    bool m_painted = false;
    Rect m_box; ///< As the client knows it.
    Point m_pointer;
    int m_wheel_angle = 0; ///< Turned, but short of a notch.
    bool m_placing = false;
    const uchar* m_touched_buffer = nullptr;
    std::future<void> m_pages_coming; ///< Making the pages of the buffer last touched ready.
    std::span<uint32_t> m_lent;       ///< What the client was last lent, if it was not withdrawn since.
    QSize m_lent_layout;              ///< The widget's size when it was lent.
    bool m_painting = false;          ///< Between the backing store's `beginPaint` and `endPaint`.
    QRegion m_drawn;                  ///< Of the lent pixels, to be sent when the pass is done.
    /// Qt hands over a composed text at once, as the input method reads the key that ends it, while the keys read
    /// before it still wait in Qt's queue. It waits here for a key whose press went to the input method: the release of
    /// the dead key or of that last key, which come after those keys and before any typed later.
    std::vector<Event> m_composed;
    std::set<quint32> m_pressed; ///< The native scan codes of keys whose presses were sent, till their releases.
};

/// Shows the titles of every menu bar held back until its window's first paint, once the window has been painted.
/// True when there was one.
bool show_held_menu_titles();

} // namespace host
