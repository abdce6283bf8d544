#include "platform/host/qt/canvas.h"

#include "base/scope_exit.h"
#include "base/verify.h"
#include "platform/host/qt/conversions.h"
#include "platform/host/qt/keyboard.h"
#include "platform/host/qt/menu_bar.h"
#include "platform/system/helper_thread.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QtEvents>

#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace host {

namespace {

using Kind = Event::Kind;

std::vector<std::string> local_paths(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

/// The kernel gives each page of a new buffer at its first touch, which costs more than painting it. Asked for a
/// range at once, it is done in a fraction of the time, and what the buffer holds stays as it is. The range goes from
/// its end towards its start in steps, so that a painting that goes on meanwhile from the top meets few of the pages
/// being made, and takes those it comes to first itself.
void make_pages_ready(const uchar* first, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t step = 256 * 1024;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(first) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(first) + bytes;
    for (uintptr_t to = end; to > start;) {
        const uintptr_t from = to - start > step ? (to - step) / page * page : start;
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); // else the painting takes them
        to = from;
    }
#endif
}

/// A smaller buffer's pages are made ready on the painting thread.
constexpr size_t smallest_buffer_beside = 1024 * 1024;

/// Main thread only.
std::vector<QPointer<Canvas>> canvases_with_held_titles;

} // namespace

Canvas::Canvas(WindowClient& client, Qt::WindowFlags flags, const QIcon* icon)
    : QWidget(nullptr, flags), m_client(client), m_icon(icon) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Qt composes dead keys only for a focused widget that takes input methods.
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setMouseTracking(true);
}

Canvas::~Canvas() {
    m_drawn = {};
    pass_done();
    await_buffer_pages();
}

void Canvas::make_native() {
    if (testAttribute(Qt::WA_WState_Created))
        return;
    winId();
    give_icon();
}

void Canvas::give_icon() {
    if (m_icon && !m_icon->isNull() && windowHandle() && windowHandle()->handle())
        windowHandle()->setIcon(*m_icon);
}

QMenuBar& Canvas::menu_bar() {
    if (!m_menu_bar) {
        m_menu_bar = new QMenuBar(this);
        m_menu_bar->setNativeMenuBar(false);
        m_menu_bar->setCursor(Qt::ArrowCursor);
        m_menu_bar->setAttribute(Qt::WA_NoMousePropagation);
        m_menu_bar->setAutoFillBackground(true);
        m_menu_bar->show();
    }
    return *m_menu_bar;
}

void Canvas::fit_menu_bar() {
    // Measuring the titles and drawing them loads the bar's font for this thread, which would hold up the window's
    // first paint by more than the rest of it takes.
    const std::optional<int> expected = m_painted ? std::nullopt : expected_menu_bar_height(*m_menu_bar);
    if (expected && !std::exchange(m_menu_titles_held, true))
        canvases_with_held_titles.emplace_back(this);
    m_menu_bar->setVisible(!m_menu_titles_held);
    const int height = expected ? *expected : m_menu_bar->sizeHint().height();
    if (std::exchange(m_menu_height, height) != height)
        place(m_box);
}

bool Canvas::show_menu_titles() {
    if (!m_menu_titles_held || !m_painted)
        return false;
    m_menu_titles_held = false;
    fit_menu_bar(); // the same height unless a title needs a taller font
    return true;
}

bool show_held_menu_titles() {
    bool shown = false;
    std::erase_if(canvases_with_held_titles, [&](const QPointer<Canvas>& canvas) {
        if (!canvas)
            return true;
        const bool now = canvas->show_menu_titles();
        shown = shown || now;
        return now;
    });
    return shown;
}

void Canvas::place(Rect box) {
    {
        const ScopedValue placing(m_placing, true);
        m_box = with_menu_bar_on_screen(box);
        setGeometry(to_qt(m_box).adjusted(0, -m_menu_height, 0, 0));
        if (m_menu_bar)
            m_menu_bar->resize(m_box.width, m_menu_height);
    }
    if (m_box != box)
        m_client.receive({.kind = Kind::box_changed, .box = m_box});
}

/// The menu bar lies above the client's pixels, where the client does not see it: a box at the top of the screen would
/// put it above the screen. Such a box moves down by as much, and gives up as much of its height as its window can.
Rect Canvas::with_menu_bar_on_screen(Rect box) const {
    if (m_menu_height == 0 || !isWindow())
        return box;
    const QScreen* monitor = QGuiApplication::screenAt(QPoint(box.center().x, box.center().y));
    const Rect area = from_qt((monitor ? monitor : QGuiApplication::primaryScreen())->availableGeometry());
    const int top = area.y + m_menu_height;
    if (box.y >= top)
        return box;
    const int smallest = std::max(1, minimumHeight() - m_menu_height);
    const int height = std::max(smallest, std::min(box.height, area.bottom() - top));
    return {box.x, top, box.width, height};
}

void Canvas::limit(Size smallest, Size largest) {
    // The client follows up with a box that fits.
    const ScopedValue placing(m_placing, true);
    setMinimumSize(0, 0);
    setMaximumSize(std::max(largest.width, 1), std::max(largest.height, 1) + m_menu_height);
    setMinimumSize(smallest.width, smallest.height + m_menu_height);
}

void Canvas::refresh(Rect area) {
    const QRect changed = to_qt(area.translated({0, m_menu_height}));
    if (!m_lent.empty() && m_client.surface().pixels.data() == m_lent.data())
        m_drawn += changed;
    else
        update(changed);
}

/// A client that draws straight into the backing store leaves Qt only the menu bar to paint and the pixels to send: the
/// window then holds one picture, not a second one of its own beside Qt's.
std::span<uint32_t> Canvas::lend_pixels() {
    const QSize layout(m_box.width, m_box.height + m_menu_height);
    QBackingStore* store = nullptr;
    if (size() == layout) {
        make_native();
        store = backingStore();
    }
    if (!store) {
        withdraw_pixels();
        return {};
    }
    if (store->size() != layout) {
        // Resizing makes a new buffer, and Qt would otherwise repaint everything only when it resizes it itself.
        withdraw_pixels();
        store->resize(layout);
        update();
    }
    begin_painting();
    const QPaintDevice* device = store->paintDevice();
    const QImage* image =
        device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
    // An opaque window's buffer may take the format with alpha, which paints faster; the window system ignores it.
    const bool opaque = !windowHandle()->format().hasAlpha();
    const bool fits =
        image && opaque
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied)
        && image->size() == layout && image->bytesPerLine() == layout.width() * static_cast<qsizetype>(sizeof(uint32_t))
        && image->devicePixelRatio() == 1;
    if (!fits) {
        withdraw_pixels();
        return {};
    }
    touch_new_buffer(true);
    // Not `bits()`, which would give a copy where the image is shared.
    auto* const first =
        reinterpret_cast<uint32_t*>(const_cast<uchar*>(image->constBits())) + m_menu_height * m_box.width;
    const std::span<uint32_t> pixels(first, static_cast<size_t>(m_box.width) * m_box.height);
    VERIFY(m_lent.empty() || m_lent.data() == pixels.data(), "The backing store moved the pixels that it lent");
    m_lent = pixels;
    m_lent_layout = layout;
    return pixels;
}

/// Qt's own painting waits until the window system has read what was last sent before it writes there again; the
/// client's does the same here.
void Canvas::begin_painting() {
    if (!std::exchange(m_painting, true))
        backingStore()->beginPaint(QRegion(0, m_menu_height, m_box.width, m_box.height));
}

void Canvas::pass_done() {
    if (std::exchange(m_painting, false))
        backingStore()->endPaint();
    if (m_drawn.isEmpty())
        return;
    // Sent now, and the wait for the window system to read it taken now too, while the program is busy anyway: the
    // next pass then begins without one, and an idle program that wakes does not wait for the window system.
    repaint(std::exchange(m_drawn, {}));
    if (!m_lent.empty())
        begin_painting();
}

void Canvas::withdraw_pixels() {
    pass_done();
    await_buffer_pages(); // before the backing store lets the buffer go
    if (m_lent.empty())
        return;
    pass_done(); // the pass that the last one began
    m_lent = {};
    m_client.receive({.kind = Kind::pixels_withdrawn});
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Pixels that the client drew into the backing store are there already.
    if (m_lent.empty() || m_client.surface().pixels.data() != m_lent.data()) {
        touch_new_buffer(false);
        const QImage pixels = to_qt(m_client.surface());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& area : event->region())
            painter.drawImage(area.topLeft(), pixels, area.translated(0, -m_menu_height));
    }
    if (m_menu_titles_held)
        paint_menu_bar_without_titles(painter, *m_menu_bar, QRect(0, 0, width(), m_menu_height));
    m_painted = true;
}

/// Qt paints into a buffer of the window's size, which is new at the window's first paint and after it grows. Where
/// the client is lent the buffer, another thread makes its pages ready while the client lays out and draws, and the
/// painting takes those it comes to first itself: nothing waits for that thread until the buffer may go, as the window
/// is resized or closed.
void Canvas::touch_new_buffer(bool beside) {
    QPaintDevice* device = backingStore() ? backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    const QImage& buffer = *static_cast<const QImage*>(device);
    const uchar* first = buffer.constBits();
    if (!first || std::exchange(m_touched_buffer, first) == first)
        return;
    await_buffer_pages();
    const size_t bytes = static_cast<size_t>(buffer.sizeInBytes());
    // A small buffer takes less than the thread's start.
    if (beside && bytes >= smallest_buffer_beside)
        m_pages_coming = run_beside(make_pages_ready, first, bytes);
    else
        make_pages_ready(first, bytes);
}

void Canvas::await_buffer_pages() {
    if (m_pages_coming.valid())
        m_pages_coming.get();
}

QVariant Canvas::inputMethodQuery(Qt::InputMethodQuery query) const {
    return query == Qt::ImEnabled ? QVariant(true) : QWidget::inputMethodQuery(query);
}

bool Canvas::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        event->ignore();
        m_client.receive({.kind = Kind::close_requested});
        return true;
    }
    if (handle_input(*event)) {
        event->accept();
        return true;
    }
    handle_window_change(*event);
    return QWidget::event(event);
}

bool Canvas::handle_input(QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& typed = static_cast<QKeyEvent&>(event);
        if (typed.type() == QEvent::KeyPress)
            m_pressed.insert(typed.nativeScanCode());
        else if (!typed.isAutoRepeat() && m_pressed.erase(typed.nativeScanCode()) == 0)
            send_composed();
        if (const std::optional<Event> key = key_event_of(typed))
            send_key(*key);
        return true;
    }
    case QEvent::InputMethod:
        for (const Event& key : key_events_of(static_cast<QInputMethodEvent&>(event).commitString()))
            m_composed.push_back(key);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        handle_mouse(static_cast<QMouseEvent&>(event));
        return true;
    case QEvent::Wheel:
        handle_wheel(static_cast<QWheelEvent&>(event));
        return true;
    case QEvent::DragEnter:
    case QEvent::Drop:
        handle_drop(static_cast<QDropEvent&>(event));
        return event.isAccepted();
    default:
        return false;
    }
}

void Canvas::handle_window_change(const QEvent& event) {
    switch (event.type()) {
    case QEvent::Move:
        return report_box();
    case QEvent::Resize:
        // Qt gives the backing store the new size at its next paint, which leaves nothing of what it held.
        report_box();
        if (!m_lent.empty() && size() != m_lent_layout)
            withdraw_pixels();
        await_buffer_pages();
        return;
    case QEvent::Leave:
        return m_client.receive({.kind = Kind::pointer_left});
    case QEvent::ActivationChange:
        return m_client.receive({.kind = isActiveWindow() ? Kind::activated : Kind::deactivated});
    case QEvent::WindowStateChange:
        if (static_cast<const QWindowStateChangeEvent&>(event).oldState().testFlag(Qt::WindowMinimized)
            != isMinimized())
            m_client.receive({.kind = isMinimized() ? Kind::minimized : Kind::restored});
        return;
    default:
        return;
    }
}

void Canvas::handle_mouse(const QMouseEvent& event) {
    m_pointer = to_screen(event.position());
    Event input{.kind = Kind::pointer_moved, .qualifier = qualifier_of(event.modifiers()), .position = m_pointer};
    if (event.type() != QEvent::MouseMove) {
        if (event.button() != Qt::LeftButton && event.button() != Qt::RightButton)
            return;
        input.kind = Kind::button;
        input.code = event.button() == Qt::LeftButton ? SELECTDOWN : MENUDOWN;
        input.code |= event.type() == QEvent::MouseButtonRelease ? IECODE_UP_PREFIX : 0;
    }
    m_client.receive(input);
}

void Canvas::handle_wheel(const QWheelEvent& event) {
    constexpr int notch = QWheelEvent::DefaultDeltasPerStep;
    m_pointer = to_screen(event.position());
    m_wheel_angle += event.angleDelta().y();
    const uint16_t code = m_wheel_angle > 0 ? RAWKEY_WHEEL_UP : RAWKEY_WHEEL_DOWN;
    for (int notches = std::abs(m_wheel_angle / notch); notches > 0; --notches)
        send_key({.kind = Kind::key, .code = code, .qualifier = qualifier_of(event.modifiers())});
    m_wheel_angle %= notch;
}

void Canvas::handle_drop(QDropEvent& event) {
    std::vector<std::string> paths = local_paths(*event.mimeData());
    // Never a move, after which the source would delete its files.
    event.setDropAction(Qt::CopyAction);
    event.setAccepted(!paths.empty());
    if (event.type() == QEvent::Drop && !paths.empty())
        m_client.receive(
            {.kind = Kind::files_dropped, .position = to_screen(event.position()), .paths = std::move(paths)});
}

void Canvas::send_composed() {
    for (const Event& key : std::exchange(m_composed, {}))
        send_key(key);
}

void Canvas::send_key(Event key) {
    key.position = m_pointer;
    m_client.receive(key);
}

void Canvas::report_box() {
    if (m_placing || !isVisible())
        return;
    m_box = from_qt(geometry().adjusted(0, m_menu_height, 0, 0));
    if (m_menu_bar)
        m_menu_bar->resize(m_box.width, m_menu_height);
    m_client.receive({.kind = Kind::box_changed, .box = m_box});
}

Point Canvas::to_screen(QPointF position) const {
    return m_box.origin() + from_qt(position.toPoint()) - Point{0, m_menu_height};
}

} // namespace host
