#pragma once

// The QR code of a link as a picture of one bit per pixel, and as an IFF ILBM file of it.

#include "base/bytes.h"

#include <optional>
#include <string_view>

struct QrPlane {
    static constexpr int module_pixels = 8;
    static constexpr int quiet_modules = 4; ///< On each side.

    int side = 0; ///< In pixels; the picture is square.
    Bytes plane;  ///< Rows of `row_size` bytes, top first; a set bit is dark, the highest bit leftmost.

    size_t row_size() const { return static_cast<size_t>((side + 15) / 16 * 2); }
};

/// None for an empty link or one too long for a QR code.
std::optional<QrPlane> gui_qr_bitmap(std::string_view link);

/// One plane, white then black, uncompressed.
Bytes qr_ilbm_file(const QrPlane& picture);

/// Leaves no file behind when it fails, and `IoErr()` tells why.
bool qr_write_file(std::string_view path, const QrPlane& picture);
