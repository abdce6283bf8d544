#pragma once

/// Has the standard classes, tooltips and the menu bar take their colours from the theme.
void draw_init();

/// Frees every cached shape, icon and picture, the wallpaper and the image cache. Call it before the screen goes.
void draw_shutdown();
