#pragma once

// Premultiplied ARGB pixels to and from a RastPort of any depth.

#include "gui/draw/color.h"
#include "platform/picture_file/argb_image.h"

#include <optional>
#include <span>

struct RastPort;

/// Whether the port has a bitmap to draw pictures into.
bool img_can_draw(const RastPort& port);

/// Blends pixels over what is there. False for an empty area or a port that cannot take pictures.
bool img_draw_pixels(RastPort& port, std::span<const Argb> pixels, Rect area);
bool img_draw_pixels(RastPort& port, const ArgbImage& image, Point at);

/// What the port shows in `area`, opaque. None for an empty area and on a palette screen.
std::optional<ArgbImage> img_read_pixels(const RastPort& port, Rect area);
