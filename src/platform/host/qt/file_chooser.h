#pragma once

class QFileDialog;
class QWidget;

namespace host {

/// Gives the toolkit's own file dialog room for its columns (name, size, type and date), within the screen and
/// centred over `opener` (or the screen without one).
void give_first_size(QFileDialog& chooser, const QWidget* opener);

} // namespace host
