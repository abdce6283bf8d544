#pragma once

// Hands things to the desktop's other programs, through the opener of the service settings. Both return whether the
// opener was started.

#include <string_view>

/// `address` is UTF-8. Only http, https, ftp, mailto, tel and tg are opened. Of a mailto: link only the address, the
/// subject and the body are handed on.
bool open_address(std::string_view address);

/// Shows a file or folder by its program path. What a desktop would run rather than show is refused: a program, a
/// script or a desktop entry by its first bytes, whatever its name, and a name with a launcher's ending, also when
/// invisible characters, dots or blanks follow it or are hidden in it.
bool view_file(std::string_view path);
