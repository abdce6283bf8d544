#include "gui/draw/lifetime.h"

#include "core/text_encoding.h"
#include "gui/draw/artwork.h"
#include "gui/draw/avatar.h"
#include "gui/draw/gift_paint.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/wallpaper.h"
#include "platform/desktop/mui/look.h"

namespace {

constexpr std::pair<mui::ColorRole, Slot> role_slots[] = {
    {mui::ColorRole::text, Slot::text},
    {mui::ColorRole::secondary_text, Slot::secondary},
    {mui::ColorRole::divider, Slot::divider},
    {mui::ColorRole::highlight, Slot::field_bg},
    {mui::ColorRole::accent, Slot::accent_in},
    {mui::ColorRole::tooltip, Slot::tooltip_bg},
    {mui::ColorRole::tooltip_text, Slot::tooltip_text},
};

Rgb color_of_role(mui::ColorRole wanted) {
    for (const auto& [role, slot] : role_slots) {
        if (role == wanted)
            return draw_color(slot);
    }
    return draw_color(Slot::panel_bg);
}

} // namespace

void draw_init() {
    mui::set_color_hook(color_of_role);
    SetLookAlikeSource(txt_character_look_alike);
}

void draw_shutdown() {
    draw_free_shape_cache();
    draw_free_topic_cache();
    icon_free_cache();
    artwork_free_cache();
    paint_free();
    img_wallpaper_free();
    img_shutdown();
}
