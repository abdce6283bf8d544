#include "platform/picture_file/picture_file.h"

#include "platform/picture_file/gif.h"
#include "platform/picture_file/ilbm.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

/// Qt gives its picture readers to the first thread that it meets, which has to be one that outlives them.
[[maybe_unused]] const QThread* const main_thread = QThread::currentThread();

/// Qt's name for the format. Naming it keeps files from strangers away from whatever other readers are installed.
const char* format_of(std::string_view file) {
    if (file.starts_with("\xFF\xD8"))
        return "jpeg";
    if (file.starts_with("\x89PNG"))
        return "png";
    if (file.starts_with("GIF8"))
        return "gif";
    if (file.size() >= 12 && file.starts_with("RIFF") && file.substr(8, 4) == "WEBP")
        return "webp";
    return nullptr;
}

/// One row at a time, so that Qt's picture and ours never both exist whole in the 32-bit form.
std::optional<DecodedPicture> copy_rows(const QImage& decoded) {
    if (!is_decodable_size(decoded.width(), decoded.height()))
        return std::nullopt;
    DecodedPicture picture{ArgbImage(decoded.width(), decoded.height())};
    const bool is_argb = decoded.format() == QImage::Format_RGB32 || decoded.format() == QImage::Format_ARGB32;
    for (int y = 0; y < decoded.height(); ++y) {
        if (is_argb) {
            std::copy_n(reinterpret_cast<const Argb*>(decoded.constScanLine(y)), decoded.width(),
                        picture.image.row(y).data());
        } else {
            const QImage line = decoded.copy(0, y, decoded.width(), 1).convertToFormat(QImage::Format_ARGB32);
            std::copy_n(reinterpret_cast<const Argb*>(line.constScanLine(0)), decoded.width(),
                        picture.image.row(y).data());
        }
    }
    return picture;
}

/// Qt's own limit would refuse some pictures within ours, which is checked before every read.
void raise_allocation_limit() {
    constexpr int deepest_pixel_size = 8;
    [[maybe_unused]] static const bool raised = [] {
        QImageReader::setAllocationLimit(static_cast<int>(max_picture_pixels * deepest_pixel_size >> 20));
        return true;
    }();
}

/// Decodes straight into the picture's own pixels where Qt gives them in its layout, so that no second copy of a large
/// picture is ever made; otherwise row by row from Qt's.
std::optional<DecodedPicture> read_picture(ByteView file, const char* format, CoverSize at_least) {
    raise_allocation_limit();
    QByteArray bytes = QByteArray::fromRawData(text_of(file).data(), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    if (!is_decodable_size(stored.width(), stored.height()))
        return std::nullopt;
    QSize size = stored;
    const double scale = std::max(static_cast<double>(at_least.width) / stored.width(),
                                  static_cast<double>(at_least.height) / stored.height());
    // These two decode smaller by themselves; Qt would decode the others whole, and then scale them as we do anyway.
    const bool decodes_smaller = std::string_view(format) == "jpeg" || std::string_view(format) == "webp";
    if (scale > 0 && scale < 1 && decodes_smaller && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        if (at_least.in_eighths && std::string_view(format) == "jpeg") {
            constexpr int eighths_of_whole = 8;
            const int eighths = std::clamp(static_cast<int>(std::ceil(scale * eighths_of_whole)), 1, eighths_of_whole);
            // The decoder's own sizes, rounded up as it rounds them.
            size = QSize((stored.width() * eighths + eighths_of_whole - 1) / eighths_of_whole,
                         (stored.height() * eighths + eighths_of_whole - 1) / eighths_of_whole);
        } else {
            size = QSize(std::max(1, static_cast<int>(std::ceil(stored.width() * scale))),
                         std::max(1, static_cast<int>(std::ceil(stored.height() * scale))));
        }
        if (size != stored)
            reader.setScaledSize(size);
    }

    const QImage::Format layout = reader.imageFormat();
    if (layout == QImage::Format_RGB32 || layout == QImage::Format_ARGB32) { // both are ARGB: RGB32 is all opaque
        DecodedPicture picture{ArgbImage(size.width(), size.height())};
        auto* const pixels = reinterpret_cast<uchar*>(picture.image.pixels.data());
        QImage into(pixels, size.width(), size.height(), size.width() * static_cast<int>(sizeof(Argb)), layout);
        if (!reader.read(&into))
            return std::nullopt;
        if (into.constBits() == pixels && into.size() == size)
            return picture;
        picture = {}; // Qt made its own after all
        return copy_rows(into);
    }
    const QImage decoded = reader.read();
    return decoded.isNull() ? std::nullopt : copy_rows(decoded);
}

} // namespace

std::optional<DecodedPicture> decode_picture(ByteView file, CoverSize at_least) {
    const char* format = format_of(text_of(file));
    if (!format)
        return decode_ilbm(file);
    // Qt decodes a GIF into a picture of its own, which would have to be copied whole.
    if (std::string_view(format) == "gif")
        return decode_gif(file);
    return read_picture(file, format, at_least);
}
