#include "platform/host/qt/menu_bar.h"

#include "platform/host/qt/conversions.h"

#include <QActionGroup>
#include <QApplication>
#include <QIconEngine>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QtEvents>

#include <atomic>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace host {

namespace {

/// Draws with an icon that it makes only when it is first needed.
class DeferredIcon : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& icon() {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

/// Between an item's label and its shortcut, beyond the style's own few pixels.
int shortcut_gap(const QStyleOptionMenuItem& item) {
    return item.fontMetrics.height();
}

/// A menu bar asks for the icon of its overflow button as it is made, and reading that picture loads every image
/// plugin there is, which costs more than the rest of the bar. The button shows only when the menus do not fit, so the
/// picture is read when it is first drawn.
///
/// Everything else is drawn as the toolkit's own style draws it, whatever style the desktop names: that one paints the
/// bar, its menus and the file dialog in the colours the program gives them, light or dark, where a desktop's style may
/// keep its own light ones.
class MenuBarStyle : public QProxyStyle {
public:
    MenuBarStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    /// The style leaves a few fixed pixels between an item's label and its shortcut, which the longest label of a menu
    /// nearly touches on a scaled desktop: the gap is a line's height, as the menu's font is.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize measured = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item && item->text.contains('\t'))
            measured.rwidth() += shortcut_gap(*item);
        return measured;
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new DeferredIcon([style = QPointer<QStyle>(baseStyle()), which, widget = QPointer(widget)] {
            return style ? style->standardIcon(which, nullptr, widget) : QIcon();
        }));
    }
};

/// After a tab Qt shows a shortcut without listening for it, and a single "&" would make a mnemonic.
QString label_of(const MenuEntry& entry) {
    const QString label = to_qt(entry.label).replace('&', "&&");
    return entry.shortcut.empty() ? label : label + '\t' + to_qt(entry.shortcut);
}

void add_item(QMenu& menu, const MenuEntry& item, const std::function<void(int)>& picked) {
    if (item.label.empty()) {
        menu.addSeparator();
        return;
    }
    QAction* action = menu.addAction(label_of(item));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    // A group of its own only makes it look like a radio button; the program decides what is checked.
    if (item.exclusive)
        action->setActionGroup(new QActionGroup(&menu));
    QObject::connect(action, &QAction::triggered, action, [action, picked, id = item.id, checked = item.checked] {
        action->setChecked(checked);
        picked(id);
    });
}

/// The bar's menus. A menu takes a while to make, and a good part of a window's opening went on making them: until
/// the bar first shows, it holds only its titles, which are all that its height needs, and its menus are made as it
/// shows.
class PendingMenus final : public QObject {
public:
    explicit PendingMenus(QMenuBar& bar) : QObject(&bar), m_bar(bar) { bar.installEventFilter(this); }

    void hold(std::span<const MenuEntry> menus, const std::function<void(int)>& picked) {
        clear();
        for (const MenuEntry& entry : menus)
            m_bar.addAction(label_of(entry))->setEnabled(entry.enabled);
        m_held = Held{{menus.begin(), menus.end()}, picked};
    }

    void fill(std::span<const MenuEntry> menus, const std::function<void(int)>& picked) {
        clear();
        m_held.reset();
        for (const MenuEntry& entry : menus) {
            QMenu* menu = m_bar.addMenu(label_of(entry));
            menu->setEnabled(entry.enabled);
            menu->setPalette(m_bar.palette());
            menu->setFont(m_bar.font());
            // The bar needs only its titles to appear. A menu's items are made just before it first opens (by the
            // pointer or the keyboard), which Qt waits for before it measures the menu. Their shortcuts are the
            // program's own, so they act from the first key press without them.
            QObject::connect(
                menu, &QMenu::aboutToShow, menu,
                [menu, items = entry.items, picked] {
                    for (const MenuEntry& item : items)
                        add_item(*menu, item, picked);
                },
                Qt::SingleShotConnection);
        }
    }

private:
    struct Held {
        std::vector<MenuEntry> menus;
        std::function<void(int)> picked;
    };

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_bar && event->type() == QEvent::Show && m_held) {
            const Held held = *std::exchange(m_held, std::nullopt);
            fill(held.menus, held.picked);
        }
        return false;
    }

    /// Its menus, and the titles that stood in for them.
    void clear() {
        qDeleteAll(m_bar.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
        for (QAction* title : m_bar.actions()) {
            m_bar.removeAction(title);
            if (title->parent() == &m_bar)
                delete title;
        }
    }

    QMenuBar& m_bar;
    std::optional<Held> m_held;
};

/// The height of a line of the bar's font, which another thread measures once Qt has started.
struct MenuLine {
    std::atomic<bool> coming = false;
    std::function<void()> measure; ///< Until it is called.
    std::atomic<int> height = 0;   ///< 0 while it is coming, and -1 for none.
    int noted = 0;                 ///< What the last start measured with the same font; 0 for nothing.
};

MenuLine menu_line;

/// Beyond any line of a menu font.
constexpr int tallest_line = 1000;

/// Qt's description of the font that the bar's line is measured with, which names its size too.
std::string menu_font_name() {
    return QApplication::font("QMenuBar").toString().toStdString();
}

} // namespace

QPalette palette_of(const MenuColors& colors) {
    const QColor background = QColor::fromRgb(colors.background);
    QPalette palette(background, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Highlight, QColor::fromRgb(colors.highlight));
    palette.setColor(QPalette::Mid, QColor::fromRgb(colors.divider));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
        palette.setColor(role, QColor::fromRgb(colors.text));
        palette.setColor(QPalette::Disabled, role, QColor::fromRgb(colors.disabled_text));
    }
    return palette;
}

void use_menu_bar_style() {
    QApplication::setStyle(new MenuBarStyle);
}

void fill_menu_bar(QMenuBar& bar, std::span<const MenuEntry> menus, const MenuColors& colors,
                   const std::function<void(int)>& picked) {
    PendingMenus* pending = nullptr;
    for (QObject* child : bar.children()) // not `findChild`, which knows only classes that Qt's tools have seen
        pending = pending ? pending : dynamic_cast<PendingMenus*>(child);
    if (!pending)
        pending = new PendingMenus(bar);
    bar.setPalette(palette_of(colors));
    if (bar.isVisible())
        return pending->fill(menus, picked);
    pending->hold(menus, picked);
}

void expect_menu_line_height(std::function<void()> measure) {
    menu_line.measure = std::move(measure);
    menu_line.coming = true;
}

void measure_menu_line() {
    if (const std::function<void()> measure = std::exchange(menu_line.measure, nullptr))
        measure();
}

bool menu_line_known() {
    return !menu_line.coming || menu_line.height != 0;
}

void note_menu_line_height(int pixels) {
    menu_line.height = pixels > 0 ? pixels : -1;
    menu_line.height.notify_all();
}

void forget_menu_line_height() {
    menu_line.height = 0;
    menu_line.noted = 0;
}

std::string menu_line_note() {
    const int line = menu_line.height;
    return line > 0 ? std::to_string(line) + ' ' + menu_font_name() : std::string();
}

bool take_menu_line_note(std::string_view note) {
    const size_t gap = note.find(' ');
    int line = 0;
    const bool reads =
        gap != std::string_view::npos && std::from_chars(note.data(), note.data() + gap, line).ptr == note.data() + gap;
    menu_line.noted = reads && line > 0 && line <= tallest_line && note.substr(gap + 1) == menu_font_name() ? line : 0;
    return menu_line.noted != 0;
}

/// As the bar adds them up: each title's box around its line, the bar's margin and frame around the tallest box.
std::optional<int> expected_menu_bar_height(const QMenuBar& bar) {
    // A bar without titles is as tall as its frame alone.
    if (!menu_line.coming || bar.actions().isEmpty())
        return std::nullopt;
    // Measuring here would wait as long, for the font database that the other thread reads. The last start's height
    // with the same font is as good until then: a bar that turns out otherwise takes its height with its titles.
    if (menu_line.height == 0 && menu_line.noted == 0) {
        measure_menu_line();
        menu_line.height.wait(0);
    }
    const int line = menu_line.height != 0 ? menu_line.height.load() : menu_line.noted;
    if (line <= 0)
        return std::nullopt;
    const QStyle& style = *bar.style();
    QStyleOptionMenuItem title;
    title.initFrom(&bar);
    title.menuItemType = QStyleOptionMenuItem::Normal;
    title.checkType = QStyleOptionMenuItem::NotCheckable;
    title.menuRect = bar.rect();
    const int title_height = style.sizeFromContents(QStyle::CT_MenuBarItem, &title, QSize(1, line), &bar).height();
    const int frame = style.pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, &bar);
    const int margin = style.pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, &bar);
    QStyleOptionMenuItem whole;
    whole.rect = bar.rect();
    whole.menuRect = bar.rect();
    whole.state = QStyle::State_None;
    whole.menuItemType = QStyleOptionMenuItem::Normal;
    whole.checkType = QStyleOptionMenuItem::NotCheckable;
    whole.palette = bar.palette();
    return style.sizeFromContents(QStyle::CT_MenuBar, &whole, QSize(1, title_height + 2 * frame + margin), &bar)
        .height();
}

void paint_menu_bar_without_titles(QPainter& painter, const QMenuBar& bar, const QRect& strip) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(strip, bar.palette().window());
    QStyleOptionMenuItem empty;
    empty.palette = bar.palette();
    empty.state = QStyle::State_None;
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.checkType = QStyleOptionMenuItem::NotCheckable;
    empty.rect = strip;
    empty.menuRect = strip;
    bar.style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, &bar);
    painter.restore();
}

} // namespace host
