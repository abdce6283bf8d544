#pragma once

#include "platform/desktop/geometry.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The clipboard that all programs of the desktop share. GUI thread only.

void clipboard_write_text(std::string_view utf8);
/// UTF-8; empty when the clipboard holds no text.
std::string clipboard_read_text();

/// `pixels` are 0x..RRGGBB, row after row.
void clipboard_write_picture(Size size, std::span<const uint32_t> pixels);
bool clipboard_has_picture();
/// The bytes of a PNG file; none when the clipboard holds no picture.
std::vector<uint8_t> clipboard_read_picture();

/// Empties the clipboard when it still holds what this program put there last, so that a text or a picture of a chat
/// is not there to be pasted while the program is locked; what another program put there since is left alone.
void clipboard_forget_own();
