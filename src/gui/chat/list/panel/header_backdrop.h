#pragma once

#include "platform/desktop/rast_port.h"

struct HeaderColors;

/// Fills a profile's header with its colour or gradient, and scatters its pattern round `picture`.
void draw_header_backdrop(RastPort& port, Rect header, Rect picture, const HeaderColors& colors);
