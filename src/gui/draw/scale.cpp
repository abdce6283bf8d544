/*
 * Scales a length by the screen, or returns it unchanged while none exists.
 */
#include "gui/draw/scale.h"

#include "platform/desktop/screen.h"

int desktop_scaled(int length) {
    return screen_exists() ? screen().scaled(length) : length;
}
