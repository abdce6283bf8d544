/*
 * Fills the image cache with generated pictures, then paints a fixed composition of chat rows,
 * messages and gifts. prepare() files the pictures under the same ids that the drawing methods ask
 * for, so it has to run before the scene is first drawn. draw() fills the background and then runs
 * the three parts, which share no state and lay themselves out in designed coordinates. place()
 * turns those into window coordinates, while sizes passed on their own go through scaled().
 */
#include "scene.h"

#include "drawing_test.h"

#include "core/text_encoding.h"
#include "gui/draw/avatar.h"
#include "gui/draw/gift_paint.h"
#include "gui/draw/icons.h"
#include "gui/draw/label_bubble.h"
#include "gui/draw/particles.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/draw/wallpaper.h"

namespace {

constexpr uint32_t peer_with_picture = 1;
constexpr uint32_t photo_id = 2;
constexpr uint32_t sticker_id = 3;

constexpr GiftLook gift{.id = 1,
                        .has_backdrop = true,
                        .model_picture = sticker_id,
                        .pattern_picture = sticker_id,
                        .center_color = 0x80C0F0,
                        .edge_color = 0x4070B0,
                        .pattern_color = 0x102040,
                        .text_color = rgb_white,
                        .price = 500};

// The colour depends on at.y alone, so each row has a single colour. The disc is a 60 by 60 box
// with radius 30, which leaves no straight edge.
ArgbImage sunset() {
    ArgbImage picture(200, 200);
    for_each_pixel(picture, bounds_of(picture),
                   [](Point at, Argb& pixel) { pixel = opaque(paint_lerp_color(0x3050A0, 0xF09040, at.y, 200)); });
    paint_round_rect(picture, {90, 80, 60, 60}, 30, 0xFFF0B0, 255);
    return picture;
}

} // namespace

void Scene::prepare() {
    txt_emoji_load();
    txt_set_emoji_images(true);
    // The && stops at a dark theme, so no wallpaper is loaded then, and the accent is only taken
    // from a wallpaper that did load.
    if (!draw_theme_is_dark() && img_wallpaper_load(default_wallpaper_path))
        draw_set_accent(true, img_wallpaper_average());

    using enum PictureKind;
    // This comes first because the notification picture below is written for the same peer id.
    img_file_arrived(avatar, peer_with_picture, DrawingState::download(avatar, peer_with_picture, sunset()));
    img_file_arrived(photo, photo_id, DrawingState::download(photo, photo_id, sunset()));
    // A notification picture is a handy file with transparency.
    img_write_notify_png(peer_with_picture, "photos/3.jpg");
    // The sticker's file is the one that the line above has just written, so these two steps can't
    // be swapped.
    img_file_arrived(photo, sticker_id, "photos/3.jpg");
}

// Only the origin gets the window offset, through the Point overload; width and height are just
// scaled.
Rect Scene::place(Rect designed) const {
    return Rect::at(place(designed.origin()), {scaled(designed.width), scaled(designed.height)});
}

Point Scene::place(Point designed) const {
    return box().origin() + Point{scaled(designed.x), scaled(designed.y)};
}

void Scene::ask_min_max(mui::MinMax& size) {
    // The designed coordinates have to fit in this size: the message area ends at x 519 (216 +
    // 303) and the gift card at y 426 (246 + 180). Raise these numbers when something is placed
    // farther out.
    size.width.add_fixed(scaled(520));
    size.height.add_fixed(scaled(430));
}

void Scene::draw(mui::DrawKind) {
    // A named local, so that it lives until all three parts are drawn.
    const PictureTarget target(*this);
    draw_fill_rect(rast_port(), box(), Slot::panel_bg);
    draw_chat_rows(rast_port());
    draw_messages(rast_port());
    draw_gifts(rast_port());
}

void Scene::draw_chat_rows(RastPort& port) const {
    const std::string_view names[] = {"Saved Messages", "Ada Lovelace", "Grace Hopper"};
    for (int row = 0; row < 3; ++row) {
        const int y = 8 + 52 * row;
        // Row 0 gets the bookmark badge. The others pass the row number as the peer id, so row 1
        // is peer_with_picture and shows its picture, while row 2 has none and shows initials.
        if (row == 0)
            draw_bookmark_badge(port, place(Point{8, y}), scaled(45));
        else
            draw_avatar_round(port, place(Point{8, y}), scaled(45), row, names[row]);
        draw_text(port, place(Point{62, y + 36}), "A preview", Slot::secondary);
        // Made after the preview text, so that stays in the normal weight; the name and the pill
        // are bold until the iteration ends.
        const FontScope bold(port, FSF_BOLD);
        draw_text(port, place(Point{62, y + 18}), names[row], Slot::text);
        // The string takes the first row + 1 characters of "128", giving "1", "12" and "128", and
        // the pill widens to match: 17, 23 and 29.
        draw_text_pill(port, place(Rect{170, y + 24, 17 + 6 * row, 17}), std::string("128", row + 1), Slot::accent_in,
                       Slot::on_accent);
    }

    const Rgb topic_colors[] = {0x6FB9F0, 0xFFD67E, 0xCB86DB, 0x8EEE98, 0xFF93B2, 0xFB6F5F, 0, 0};
    const std::string_view titles[] = {"#release", "News", "Web", "42", "gifts", "Q&A", "", "General"};
    // The last icon starts at 8 + 25 * 7 = 183 and ends at 207, just clear of the message area at
    // 216.
    for (int topic = 0; topic < 8; ++topic)
        draw_topic_icon_or_hash(port, place(Rect{8 + 25 * topic, 168, 24, 24}), topic_colors[topic], titles[topic],
                                topic == 7);

    draw_progress_ring(port, place(Point{10, 202}), scaled(28), scaled(3), 250, Slot::accent_in);
    draw_tick(port, place(Point{50, 222}), scaled(11), TickStrokes::both, Slot::link);
    draw_tick(port, place(Point{56, 222}), scaled(11), TickStrokes::long_only, Slot::link);
    draw_avatar(port, place(Point{84, 200}), scaled(32), scaled(8), 5, "Forum");
    img_draw_avatar_bubble(port, place(Point{126, 200}), scaled(32), peer_with_picture);
}

void Scene::draw_messages(RastPort& port) const {
    const Rect area = place(Rect{216, 1, 303, 238});
    if (!img_wallpaper_draw(port, area))
        draw_fill_rect(port, area, Slot::chat_bg);
    draw_text_pill(port, place(Rect{338, 8, 60, 19}), "Today", Slot::service_bg, Slot::service_text);

    const Corners incoming{scaled(12), scaled(12), scaled(3), scaled(12)};
    // The shadow is the same shape one unit lower. It has to be painted first, so that the bubble
    // leaves only its lower edge visible.
    draw_fill_round_rect(port, place(Rect{226, 35, 210, 42}), incoming, Slot::bubble_in_shadow);
    draw_fill_round_rect(port, place(Rect{226, 34, 210, 42}), incoming, Slot::bubble_in);
    draw_text(port, place(Point{236, 50}), "Grace Hopper", name_slot(4));
    draw_text(port, place(Point{236, 67}), txt_from_utf8("Grüße 😀🎉 from the coast 👍"), Slot::text);

    draw_fill_round_rect(port, place(Rect{330, 84, 180, 148}), {scaled(12), scaled(12), scaled(12), scaled(3)},
                         Slot::bubble_out);
    // The photo fills the top 100 of the bubble's 148 units, so it repeats the radius of the
    // bubble's upper corners and stays square below.
    img_draw_photo_corners(port, place(Rect{330, 84, 180, 100}), scaled(12),
                           PictureShape::top_left | PictureShape::top_right, photo_id);
    // A disc in the middle of the photo: both centres are at (420, 134).
    draw_smooth_round_rect(port, place(Rect{402, 116, 36, 36}), scaled(18), Ink(rgb_black).translucent(110));
    icon_draw_centered(port, Icon::double_tick, place(Point{492, 221}), font().height(), Slot::accent_out);
    draw_fill_round_rect(port, place(Rect{338, 190, 164, 21}), scaled(4), Slot::code_bg_out);
    // Stays in force until the method returns, so text in the normal font has to be drawn above
    // this line.
    const FontScope mono(port, draw_mono_font(font().height()));
    draw_text(port, place(Point{344, 204}), "return sunset();", Slot::code_out);
}

void Scene::draw_gifts(RastPort& port) const {
    const GiftRibbon ribbon{"gift", &draw_font_size(font(), scaled(12))};
    const Rgb surround = draw_color(Slot::panel_bg);
    const Rect card = place(Rect{4, 246, 220, 180});
    // These boxes are relative to the card, whose origin is only added when the finished pixels
    // are drawn. The pill and the bubble are centred in the width of 220: 70 + 80 + 70 and 50 +
    // 120 + 50.
    const GiftCardLayout layout{.font_height = font().height(),
                                .sticker_top = scaled(18),
                                .pill = {scaled(70), scaled(144), scaled(80), scaled(20)},
                                .bubble = {scaled(50), scaled(116), scaled(120), scaled(22)},
                                .badge = {scaled(22), scaled(118), scaled(20), scaled(20)}};
    const ArgbImage base(card.width, card.height, opaque(surround));
    img_draw_pixels(port, paint_gift_card(gift, layout, base, ribbon, draw_color(Slot::service_bg)).image,
                    card.origin());

    const GiftTileStyle style{TileShape::square, font().height(), scaled(30), surround, true};
    img_draw_pixels(port, paint_gift_tile(gift, style, {"sale", ribbon.font}).image, place(Point{228, 246}));

    ArgbImage canvas(scaled(150), scaled(168), opaque(0x304868));
    Sparkles sparkles;
    paint_particles(sparkles, canvas, {scaled(10), scaled(50)}, scaled(50), 0, rgb_white, 0xFFD060);
    Confetti confetti;
    // Thirty calls with made-up times from 0 to 2900 build up the confetti before it is painted at
    // 3000, without waiting on a clock.
    for (int64_t now = 0; now < 3000; now += 100)
        paint_confetti_spawn(confetti, now);
    paint_confetti(confetti, canvas, bounds_of(canvas).inset(scaled(40)), 3000, 200, bounds_of(canvas));
    // Sprite and label go onto the canvas after the particles and so cover them; the canvas
    // reaches the window in one piece at the end.
    paint_sprite_blit(canvas, *paint_picture(scaled(70)), {scaled(72), scaled(90)});
    LabelBubble label = *paint_label_build(*ribbon.font, "Plush Frog #12",
                                           {gift.edge_color, gift.center_color, rgb_white}, font().height());
    paint_label(label, canvas, scaled(35), label.highlight_travel / 2, 1000);
    img_draw_pixels(port, canvas, place(Point{362, 252}));
}
