#pragma once

// The picture behind the messages.

#include "platform/desktop/geometry.h"

#include <string_view>

struct RastPort;

/// Whether scaled copies of the picture are kept on disk for the next start, which is so until told otherwise. Told
/// not to, the copies there go at once, and none is written until it is told so again.
void img_wallpaper_keep_copies(bool keep);

/// Begins to decode the picture on another thread, so that `img_wallpaper_load` finds it ready.
void img_wallpaper_read_ahead(std::string_view path);

/// Replaces the wallpaper. After an empty path or a file that is no picture there is none, and the result is false.
bool img_wallpaper_load(std::string_view path);
bool img_wallpaper_loaded();

/// The average colour of the last picture that was loaded.
Rgb img_wallpaper_average();

/// Begins to scale the picture on another thread for an area of this size, which a `img_wallpaper_draw` soon after
/// finds ready. That thread writes the copy for the next start too, which is kept once the size is drawn.
void img_wallpaper_scale_ahead(Size size);

/// Covers `area` with the picture, which is scaled once for each new size. False when there is none, and on a palette
/// screen. To repaint a part of it, draw all of it with clipping.
bool img_wallpaper_draw(RastPort& port, Rect area);
/// Covers `part` with what lies there of the picture scaled to cover `picture`: neighbours that share one picture,
/// each painting its own part, show it as one, and the scaled copy is the same for both.
bool img_wallpaper_draw_part(RastPort& port, Rect picture, Rect part);

/// The size drawn last is the one that stays, as when it is drawn again: the picture decoded for it goes, and it is
/// kept scaled for the next start. A start that is over says so, which a size drawn only once would not; the caller
/// gives the freed pages back to the system, which a size drawn again does itself.
void img_wallpaper_size_settled();

void img_wallpaper_free_scaled();
void img_wallpaper_free();
