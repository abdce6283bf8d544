#include "platform/host/qt/qt_window.h"

#include "platform/host/qt/conversions.h"
#include "platform/host/qt/menu_bar.h"

#include <QApplication>
#include <QWindow>

namespace host {

namespace {

/// In the order of `PointerShape`.
constexpr Qt::CursorShape cursors[] = {Qt::ArrowCursor, Qt::IBeamCursor, Qt::PointingHandCursor, Qt::SplitHCursor,
                                       Qt::SplitVCursor};

Qt::WindowFlags flags_of(const WindowOptions& options) {
    // Not Qt::Popup, which would close itself at moments that are the program's to choose.
    if (options.kind != WindowKind::normal)
        return Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    const Qt::WindowFlags type = options.parent || options.is_dialog ? Qt::Dialog : Qt::Window;
    if (!options.is_dialog && options.has_close_button)
        return type;
    // Naming the buttons leaves out those not named.
    const Qt::WindowFlags buttons = options.has_close_button ? Qt::WindowCloseButtonHint : Qt::WindowFlags();
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | buttons;
}

/// Left, top, right and bottom of the window manager's frame round a shown window; none while it is not known.
std::optional<QMargins> frame_of(const QWidget& window) {
    if (!window.isWindow() || !window.isVisible() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return std::nullopt;
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (outer == inner)
        return std::nullopt;
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

QtWindow::QtWindow(const WindowOptions& options, WindowClient& client, std::vector<QtWindow*>& popups,
                   const QIcon& icon)
    : m_kind(options.kind), m_client(client), m_popups(popups),
      // The desktop shows no icon of a popup or a tooltip.
      m_canvas(client, flags_of(options), options.kind == WindowKind::normal ? &icon : nullptr) {
    set_title(options.title);
    m_canvas.setAcceptDrops(options.accepts_files);
    m_canvas.place(options.box);
    if (!options.parent)
        return;
    // A parent in Qt's sense would own this window, so only the window manager is told.
    QWidget& parent = static_cast<QtWindow*>(options.parent)->widget();
    parent.winId();
    m_canvas.make_native();
    m_canvas.windowHandle()->setTransientParent(parent.windowHandle());
}

QtWindow::~QtWindow() {
    if (std::erase(m_popups, this) == 0)
        return;
    m_canvas.releaseMouse();
    if (!m_popups.empty())
        m_popups.back()->m_canvas.grabMouse();
}

void QtWindow::show() {
    m_canvas.make_native();
    m_canvas.setVisible(true);
    if (m_kind == WindowKind::normal)
        m_canvas.setFocus();
    if (m_kind != WindowKind::popup)
        return;
    m_popups.push_back(this);
    m_canvas.grabMouse();
}

Rect QtWindow::decoration() const {
    if (m_kind != WindowKind::normal)
        return {};
    // A window that has not shown yet most likely gets the frame that the window manager gives the others.
    std::optional<QMargins> frame = frame_of(m_canvas);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (!frame && dynamic_cast<const Canvas*>(other))
            frame = frame_of(*other);
    }
    const QMargins margins = frame.value_or(QMargins());
    const int menu = m_canvas.menu_height();
    return {margins.left(), margins.top() + menu, margins.left() + margins.right(),
            margins.top() + menu + margins.bottom()};
}

void QtWindow::set_title(std::string_view title) {
    m_canvas.setWindowTitle(to_qt(title));
}

void QtWindow::set_menus(std::span<const MenuEntry> menus, const MenuColors& colors) {
    fill_menu_bar(m_canvas.menu_bar(), menus, colors, [this](int id) {
        m_client.receive({.kind = Event::Kind::menu_picked, .code = static_cast<uint16_t>(id)});
    });
    m_canvas.fit_menu_bar();
}

void QtWindow::set_pointer_shape(PointerShape shape) {
    m_canvas.setCursor(cursors[static_cast<size_t>(shape)]);
}

void QtWindow::set_minimized(bool minimized) {
    m_canvas.setWindowState(m_canvas.windowState().setFlag(Qt::WindowMinimized, minimized));
}

void QtWindow::activate() {
    set_minimized(false);
    m_canvas.raise();
    m_canvas.activateWindow();
}

} // namespace host
