#include "platform/picture_file/picture_file.h"

#include "platform/picture_file/ilbm.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <algorithm>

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

/// Qt's own limit would refuse some pictures within ours, which is checked before every read.
void raise_allocation_limit() {
    constexpr int deepest_pixel_size = 8;
    [[maybe_unused]] static const bool raised = [] {
        QImageReader::setAllocationLimit(static_cast<int>(max_picture_pixels * deepest_pixel_size >> 20));
        return true;
    }();
}

QImage read_image(ByteView file, const char* format) {
    raise_allocation_limit();
    QByteArray bytes = QByteArray::fromRawData(text_of(file).data(), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!is_decodable_size(size.width(), size.height()))
        return {};
    return reader.read();
}

} // namespace

std::optional<DecodedPicture> decode_picture(ByteView file) {
    const char* format = format_of(text_of(file));
    if (!format)
        return decode_ilbm(file);

    QImage decoded = read_image(file, format);
    if (decoded.format() != QImage::Format_RGB32) // which is ARGB already, all opaque
        decoded.convertTo(QImage::Format_ARGB32);
    if (!is_decodable_size(decoded.width(), decoded.height()))
        return std::nullopt;

    DecodedPicture picture{ArgbImage(decoded.width(), decoded.height())};
    for (int y = 0; y < decoded.height(); ++y)
        std::copy_n(reinterpret_cast<const Argb*>(decoded.constScanLine(y)), decoded.width(),
                    picture.image.row(y).data());
    return picture;
}
