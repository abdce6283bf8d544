#include "platform/host/qt/menu_bar.h"

#include "platform/host/qt/conversions.h"

#include <QActionGroup>
#include <QMenuBar>

namespace host {

namespace {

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

} // namespace

void fill_menu_bar(QMenuBar& bar, std::span<const MenuEntry> menus, const MenuColors& colors,
                   const std::function<void(int)>& picked) {
    qDeleteAll(bar.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    bar.setPalette(palette_of(colors));
    for (const MenuEntry& entry : menus) {
        QMenu* menu = bar.addMenu(label_of(entry));
        menu->setEnabled(entry.enabled);
        menu->setPalette(bar.palette());
        menu->setFont(bar.font());
        for (const MenuEntry& item : entry.items)
            add_item(*menu, item, picked);
    }
}

} // namespace host
