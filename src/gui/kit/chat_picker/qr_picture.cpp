/*
 * Turns a link into a one-bit bitmap of its QR code and wraps such a bitmap in an IFF ILBM file.
 * The bitmap comes first, and the file is built from it alone. Its rows are padded to 16 bits, as
 * ILBM wants them, so they go into the file as they stand.
 */
#include "gui/kit/chat_picker/qr_picture.h"

#include "picture/qr_encoder.h"
#include "platform/system/files.h"

namespace {

// All that precedes the pixels: 12 bytes of FORM head, 28 of BMHD, 14 of CMAP and 8 of BODY head.
constexpr size_t header_size = 62;

void append_id(Bytes& to, std::string_view id) {
    append(to, bytes_of(id));
}

} // namespace

std::optional<QrPlane> gui_qr_bitmap(std::string_view link) {
    if (link.empty())
        return std::nullopt;
    const std::optional<QrSymbol> symbol = qr_encode(link);
    if (!symbol || symbol->size <= 0)
        return std::nullopt;
    QrPlane picture;
    // A symbol of 21 modules gives (21 + 8) * 8 = 232 pixels a side, and rows of 30 bytes.
    picture.side = (symbol->size + 2 * QrPlane::quiet_modules) * QrPlane::module_pixels;
    const size_t row = picture.row_size();
    // Zero bits are light, so the quiet margin and the light modules need no drawing.
    picture.plane.assign(row * static_cast<size_t>(picture.side), 0);
    const int margin = QrPlane::quiet_modules * QrPlane::module_pixels;
    for (int module_row = 0; module_row < symbol->size; ++module_row) {
        for (int column = 0; column < symbol->size; ++column) {
            if (!symbol->is_dark(column, module_row))
                continue;
            for (int y = 0; y < QrPlane::module_pixels; ++y) {
                const size_t line = static_cast<size_t>(margin + module_row * QrPlane::module_pixels + y) * row;
                for (int x = 0; x < QrPlane::module_pixels; ++x) {
                    const int pixel = margin + column * QrPlane::module_pixels + x;
                    // Pixel 35 is bit 0x10 of byte 4.
                    picture.plane[line + static_cast<size_t>(pixel / 8)] |= static_cast<uint8_t>(0x80 >> (pixel % 8));
                }
            }
        }
    }
    return picture;
}

Bytes qr_ilbm_file(const QrPlane& picture) {
    const auto side = static_cast<uint16_t>(picture.side);
    const auto body = static_cast<uint32_t>(picture.plane.size());
    Bytes file;
    file.reserve(header_size + body);
    append_id(file, "FORM");
    // A chunk's length leaves out its own eight-byte head.
    append_be<uint32_t>(file, static_cast<uint32_t>(header_size - 8) + body);
    append_id(file, "ILBM");
    append_id(file, "BMHD");
    append_be<uint32_t>(file, 20);
    append_be<uint16_t>(file, side); // width
    append_be<uint16_t>(file, side); // height
    append_be<uint16_t>(file, 0);    // x and y position
    append_be<uint16_t>(file, 0);
    for (const uint8_t byte : {1, 0, 0, 0}) // planes, masking, compression, pad
        file.push_back(byte);
    append_be<uint16_t>(file, 0); // transparent colour
    file.push_back(1);            // aspect
    file.push_back(1);
    append_be<uint16_t>(file, side); // page
    append_be<uint16_t>(file, side);
    append_id(file, "CMAP");
    append_be<uint32_t>(file, 6);
    for (const uint8_t byte : {255, 255, 255, 0, 0, 0})
        file.push_back(byte);
    // IFF chunks must have an even length; `row_size` is even, so no pad byte is needed.
    append_id(file, "BODY");
    append_be<uint32_t>(file, body);
    append(file, picture.plane);
    return file;
}

bool qr_write_file(std::string_view path, const QrPlane& picture) {
    return write_file(path, qr_ilbm_file(picture));
}
