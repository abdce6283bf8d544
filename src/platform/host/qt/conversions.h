/*
 * Converts text, rectangles, points and pixels between the host's types and Qt's, leaving
 * coordinates unscaled.
 */
#pragma once

#include "platform/host/surface.h"

#include <QImage>
#include <QString>

#include <string_view>

namespace host {

inline QString to_qt(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QRect to_qt(Rect rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

/// Borrows the surface's pixels.
inline QImage to_qt(const Surface& surface) {
    // The surface's pixels must outlive the image and lie in rows without padding.
    return {reinterpret_cast<const uchar*>(surface.pixels.data()), surface.size.width, surface.size.height,
            QImage::Format_RGB32};
}

inline Point from_qt(QPoint point) {
    return {point.x(), point.y()};
}

inline Rect from_qt(QRect rect) {
    // Not from `right()`, which is 14 for x 10 and width 5.
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace host
