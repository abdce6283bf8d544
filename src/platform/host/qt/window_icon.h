#pragma once

#include <QIcon>
#include <QPixmap>

namespace host {

/// An icon of one picture, which it hands out as it is, or scaled when a smaller one is asked for. The toolkit's own
/// icon of a picture keeps what it hands out in the toolkit's pixmap cache, whose clean-up then wakes the idle program
/// half a minute after its first window was made; the window system takes its own copy anyway.
QIcon window_icon(const QPixmap& picture);

} // namespace host
