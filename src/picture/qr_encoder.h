#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

inline constexpr size_t qr_max_bytes = 151;

/// A QR code without its quiet zone.
struct QrSymbol {
    int size = 0;              ///< Modules per side, 21 to 57.
    std::vector<bool> modules; ///< Row by row; true is dark.

    bool is_dark(int column, int row) const { return modules[static_cast<size_t>(row * size + column)]; }
};

/// The smallest symbol that holds `data` in byte mode at error-correction level Q; nothing above `qr_max_bytes`.
std::optional<QrSymbol> qr_encode(std::string_view data);
