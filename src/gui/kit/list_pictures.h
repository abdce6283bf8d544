#pragma once

#include "gui/draw/artwork.h"
#include "gui/widgets/list_panel/callbacks.h"

/// Draws one of the square illustrations; false when nothing was drawn.
bool draw_builtin_image(Artwork picture, RastPort& port, Rect square);

/// For `MUIA_ListPanel_PictureCallback`: the illustration at the head of a list.
ListPictureCallback gui_picture_hook(Artwork picture);
