#include "platform/host/qt/file_chooser.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace host {

namespace {

/// The detail list's columns, in the dialog's order.
enum Column { name_column, size_column, type_column, date_column };

constexpr int name_characters = 40;
constexpr int sidebar_characters = 18;
constexpr int lines_high = 26;
/// At most this share of the screen, so that the frame and any panel stay in sight.
constexpr double most_of_screen = 0.9;

/// Widths that show a long file size, a type and a date of this locale whole, and leave the name the rest.
struct ColumnWidths {
    int name = 0;
    int size = 0;
    int type = 0;
    int date = 0;

    int total() const { return name + size + type + date; }
};

ColumnWidths column_widths(const QFontMetrics& font) {
    const int padding = 2 * font.averageCharWidth() + font.height();
    const auto fits = [&](std::initializer_list<QString> texts) {
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, font.horizontalAdvance(text));
        return widest + padding;
    };
    const QString date = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    return {.name = font.averageCharWidth() * name_characters,
            .size = fits({QFileDialog::tr("Size"), QStringLiteral("1023.99 KiB")}),
            .type = fits({QFileDialog::tr("Type"), QStringLiteral("Folder"), QStringLiteral("jpeg File")}),
            .date = fits({QFileDialog::tr("Date Modified"), date})};
}

QRect screen_area(const QWidget* opener) {
    const QScreen* screen = opener && opener->screen() ? opener->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void give_first_size(QFileDialog& chooser, const QWidget* opener) {
    const QFontMetrics font = chooser.fontMetrics();
    const ColumnWidths columns = column_widths(font);
    if (auto* list = chooser.findChild<QTreeView*>()) {
        QHeaderView& header = *list->header();
        header.resizeSection(name_column, columns.name);
        header.resizeSection(size_column, columns.size);
        header.resizeSection(type_column, columns.type);
        header.resizeSection(date_column, columns.date);
    }
    // Besides the columns: the places on the left, the list's frame and scroll bar, the dialog's margins.
    const int around = font.averageCharWidth() * sidebar_characters + 4 * font.height();
    const QSize smallest = chooser.sizeHint().expandedTo(chooser.minimumSizeHint());
    QSize size = QSize(columns.total() + around, font.height() * lines_high).expandedTo(smallest);

    const QRect area = screen_area(opener);
    if (area.isEmpty()) {
        chooser.resize(size);
        return;
    }
    size = size.boundedTo((QSizeF(area.size()) * most_of_screen).toSize()).expandedTo(smallest);
    const QPoint middle = opener ? opener->window()->frameGeometry().center() : area.center();
    QRect box(QPoint(), size);
    box.moveCenter(middle);
    box.moveLeft(std::clamp(box.left(), area.left(), std::max(area.left(), area.right() + 1 - box.width())));
    box.moveTop(std::clamp(box.top(), area.top(), std::max(area.top(), area.bottom() + 1 - box.height())));
    chooser.setGeometry(box);
}

} // namespace host
