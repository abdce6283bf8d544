#pragma once

#include "platform/desktop/mui/area.h"

#include <span>

/// What an independent reader finds in the pixels of an object; empty when that is not one QR code.
std::string scan_qr_code(const mui::Area& object);

/// The same for the pixels of a picture file, such as the clipboard's.
std::string scan_qr_picture(std::span<const uint8_t> file);
