#pragma once

#include "platform/host/host.h"

#include <functional>
#include <optional>

class QMenuBar;
class QPainter;
class QPalette;
class QRect;

namespace host {

/// The application's style, which puts off reading the pictures that menu bars ask for until they are shown.
void use_menu_bar_style();

/// The program's colours for Qt's widgets: the menus' and the desktop's dialogs'.
QPalette palette_of(const MenuColors& colors);

/// Replaces the bar's menus. `picked` gets the id of an item that the user chooses.
void fill_menu_bar(QMenuBar& bar, std::span<const MenuEntry> menus, const MenuColors& colors,
                   const std::function<void(int)>& picked);

/// Says that `measure` finds how tall a line of the menu bar's font is, on a thread that it starts, which is to note
/// it (0 for not at all). It is called once, by `measure_menu_line` or when a bar would wait for the line. Main thread.
void expect_menu_line_height(std::function<void()> measure);
/// Calls the measuring that is expected, unless it has been called. Main thread.
void measure_menu_line();
/// Whether the line's height is known, or none is expected. Any thread.
bool menu_line_known();
void note_menu_line_height(int pixels);
/// As before the line was measured, and without a note: for a test of what a window does meanwhile.
void forget_menu_line_height();

/// The line's height with the font that it was measured for, once it is known: a note for the next start. Main thread.
std::string menu_line_note();
/// The height that the last start noted, which stands in for the one being measured until that is known. A note for
/// another font is left aside. True when it stands in. Main thread.
bool take_menu_line_note(std::string_view note);

/// How tall the bar is once it has measured its titles, without measuring them, which loads its font for this thread.
/// Waits for the line's height if it is expected and no note stands in for it, and is empty without one. Each title is
/// one line, whatever it says.
std::optional<int> expected_menu_bar_height(const QMenuBar& bar);

/// The bar's background alone, in `strip`, as the bar draws it around its titles.
void paint_menu_bar_without_titles(QPainter& painter, const QMenuBar& bar, const QRect& strip);

} // namespace host
