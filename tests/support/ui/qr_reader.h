#pragma once

#include "platform/desktop/mui/area.h"

/// What an independent reader finds in the pixels of an object; empty when that is not one QR code.
std::string scan_qr_code(const mui::Area& object);
