#include "gui/windows/colors/color_preview.h"

#include "core/latin1_case.h"
#include "core/peer_colors.h"
#include "gui/draw/avatar.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/kit/formats.h"
#include "gui/windows/colors/color_texts.h"
#include "gui/windows/colors/level_badge.h"
#include "gui/windows/colors/preview_layout.h"
#include "gui/windows/colors/swatch.h"
#include "platform/desktop/region.h"
#include "platform/host/keys.h"
#include "texts/colors.h"

#include <algorithm>
#include <cmath>

namespace {

struct Scale {
    int h;
    int operator()(int size) const { return FontScale{h}(size); }
};

// The choices

std::vector<uint8_t> name_choices() {
    const ColorChoice& choice = colorwin_state().choice;
    std::vector<uint8_t> ids;
    const ColorPalette* table = peercolor_table();
    if (table && table->name.received) {
        for (const uint8_t id : table->name.order) {
            if (ids.size() >= color_id_count)
                break;
            if (id < color_id_count && table->name.by_id[id].present && !table->name.by_id[id].hidden)
                ids.push_back(id);
        }
    }
    if (choice.name_color != no_color && std::ranges::find(ids, choice.name_color) == ids.end())
        ids.push_back(choice.name_color);
    return ids;
}

std::vector<uint8_t> profile_choices() {
    std::vector<uint8_t> ids;
    const ColorPalette* table = peercolor_table();
    if (table && table->profile.received) {
        for (uint8_t id = 0; id < color_id_count; ++id) {
            if (table->profile.by_id[id].present)
                ids.push_back(id);
        }
    }
    return ids;
}

} // namespace

const ProfileColors* colorwin_profile_option(uint8_t id) {
    const ColorPalette* table = peercolor_table();
    if (!table || !table->profile.received || id >= color_id_count || !table->profile.by_id[id].present)
        return nullptr;
    const ColorOption& option = table->profile.by_id[id];
    // Without colours of its own for the dark theme, an option looks the same in both.
    const bool dark =
        draw_theme_is_dark() && (option.dark_profile.palette.count > 0 || option.dark_profile.background.count > 0);
    return dark ? &option.dark_profile : &option.light_profile;
}

namespace {

PeerColorSpec profile_spec(uint8_t id) {
    PeerColorSpec spec;
    spec.stripe_alphas = {255, 255, 255};
    const ProfileColors* option = colorwin_profile_option(id);
    if (!option || option->palette.count == 0) {
        spec.main = draw_color(Slot::link);
        spec.stripes = {spec.main, spec.main, spec.main};
        return spec;
    }
    spec.main = option->palette.colors[0];
    spec.stripe_count = option->palette.count >= 2 ? 2 : 1;
    spec.stripes = {option->palette.colors[0], option->palette.colors[option->palette.count >= 2 ? 1 : 0], 0};
    return spec;
}

/// A name colour as its swatch shows it, with full alphas.
PeerColorSpec name_spec(uint8_t id) {
    PeerColorSpec spec = peercolor_stripes(id);
    for (uint8_t& alpha : spec.stripe_alphas)
        alpha = 255;
    return spec;
}

// Layouts

int text_block_height(const TextFont& font, std::string_view text) {
    const Scale v{font.height()};
    return v(8) + static_cast<int>(colorwin_wrap(font, text, v(preview_part_width) - 2 * v(22)).size()) * font.height()
           + v(11);
}

struct Grid {
    int per_row = 7;
    int gap = 0;
    int cell = 0;
    int first = 0;
    int count = 0;

    int rows() const { return (count + per_row - 1) / per_row; }
    int height() const { return count == 0 ? 2 * gap : gap * (rows() + 1) + rows() * cell; }
    Rect cell_box(int index, Point origin) const {
        const int row = index / per_row;
        const int column = index % per_row;
        return {origin.x + first + column * (cell + gap), origin.y + gap + row * (cell + gap), cell, cell};
    }
    /// The cell under a point relative to the grid's top left corner; -1 in a gap or beyond the last.
    int hit(Point at) const {
        for (int index = 0; index < count; ++index) {
            if (cell_box(index, {0, 0}).contains(at))
                return index;
        }
        return -1;
    }
};

Grid name_grid(int h, int count) {
    const Scale v{h};
    const int gap = v(13);
    return {7, gap, (v(preview_part_width) - 2 * v(17) - 6 * gap) / 7, v(17), count};
}

Grid profile_grid(int h, int count) {
    const Scale v{h};
    const int gap = v(13);
    return {8, gap, (v(preview_part_width) - 2 * v(17) - 7 * gap + 4) / 8, v(17), count};
}

struct NameLayout {
    Grid grid;
    int note_y = 0;
    int note_height = 0;
    int pattern_y = -1; ///< -1 without the pattern row
    int pattern_height = 0;
    int note2_y = 0;
    int note2_height = 0;
    int height = 0;
};

std::string_view name_note() {
    return cat_text(colorwin_state().channel_mode ? Text::colors_channel_name_note : Text::colors_name_note);
}

std::string_view name_note2() {
    return cat_text(colorwin_state().channel_mode ? Text::colors_channel_icons_note : Text::colors_reply_icons_note);
}

NameLayout colorwin_name_layout(const TextFont& font) {
    const Scale v{font.height()};
    NameLayout layout;
    layout.grid = name_grid(font.height(), static_cast<int>(name_choices().size()));
    int y = layout.grid.height();
    layout.note_y = y;
    layout.note_height = text_block_height(font, name_note());
    y += layout.note_height;
    if (colorwin_state().choice.name_gift) {
        layout.height = y + v(6);
        return layout;
    }
    y += v(6);
    layout.pattern_y = y;
    layout.pattern_height = v(20) + 2 * v(8);
    y += layout.pattern_height + v(6);
    layout.note2_y = y;
    layout.note2_height = text_block_height(font, name_note2());
    layout.height = y + layout.note2_height + v(6);
    return layout;
}

struct ProfileLayout {
    int header_height = 0;
    int band_height = 0;
    Grid grid;
    int grid_y = 0;
    int pattern_y = 0;
    int pattern_height = 0;
    int reset_y = -1;
    int reset_height = 0;
    int note_y = 0;
    int note_height = 0;
    int height = 0;
};

std::string profile_note_text() {
    const ColorWinState& state = colorwin_state();
    if (!state.channel_mode)
        return cat_format(Text::colors_profile_note, cat_text(Text::colors_change_link));
    return std::string(
        cat_text(state.channel.group ? Text::colors_group_profile_note : Text::colors_channel_profile_note));
}

ProfileLayout colorwin_profile_layout(const TextFont& font) {
    const ColorWinState& state = colorwin_state();
    const Scale v{font.height()};
    const int h = font.height();
    ProfileLayout layout;
    layout.header_height = v(184);
    if (state.channel_mode && state.channel.group)
        layout.band_height = h * 3 / 2;
    int y = layout.header_height + layout.band_height;
    layout.grid = profile_grid(h, static_cast<int>(profile_choices().size()));
    layout.grid_y = y;
    y += layout.grid.height() + v(6);
    layout.pattern_y = y;
    layout.pattern_height = v(20) + 2 * v(8);
    y += layout.pattern_height;
    if (state.choice.profile_color != no_color || state.choice.profile_gift) {
        y += v(6);
        layout.reset_y = y;
        layout.reset_height = h + v(10) + v(8);
        y += layout.reset_height;
    }
    y += v(6);
    layout.note_y = y;
    layout.note_height =
        v(16) + v(8)
        + static_cast<int>(colorwin_wrap(font, profile_note_text(), v(preview_part_width) - 2 * v(22)).size()) * h;
    y += layout.note_height;
    if (!state.channel_mode)
        y += 2 * v(6);
    layout.height = y;
    return layout;
}

struct RowLayout {
    int title_y = 0;
    int title_height = 0;
    int note_y = 0;
    int note_height = 0;
    int height = 0;
};

std::string_view row_title(PartKind kind) {
    const bool group = colorwin_state().channel.group;
    switch (kind) {
    case PartKind::wallpaper:
        return cat_text(group ? Text::colors_group_wallpaper : Text::colors_channel_wallpaper);
    case PartKind::emoji_status:
        return cat_text(group ? Text::colors_group_status : Text::colors_channel_status);
    default:
        return cat_text(Text::colors_emoji_pack);
    }
}

std::string_view row_note(PartKind kind) {
    const bool group = colorwin_state().channel.group;
    switch (kind) {
    case PartKind::wallpaper:
        return cat_text(group ? Text::colors_group_wallpaper_note : Text::colors_channel_wallpaper_note);
    case PartKind::emoji_status:
        return cat_text(group ? Text::colors_group_status_note : Text::colors_channel_status_note);
    default:
        return cat_text(Text::colors_emoji_pack_note);
    }
}

RowLayout row_layout(const TextFont& font, PartKind kind) {
    const Scale v{font.height()};
    RowLayout layout;
    layout.title_y = v(6);
    layout.title_height = v(20) + 2 * v(8);
    layout.note_y = layout.title_y + layout.title_height + v(6);
    layout.note_height = text_block_height(font, row_note(kind));
    layout.height = layout.note_y + layout.note_height;
    if (kind == PartKind::wallpaper && !colorwin_state().channel.group)
        layout.height += v(6);
    return layout;
}

std::string upper(std::string_view text) {
    std::string result(text.substr(0, 63));
    for (char& letter : result) {
        const auto code = static_cast<unsigned char>(letter);
        if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7))
            letter = static_cast<char>(code - 32);
    }
    return result;
}

void colorwin_draw_wrapped(RastPort& port, Rect box, std::string_view text, const ThemePens& pens) {
    const Scale v{port.text_height()};
    draw_fill_rect(port, box, pens[Slot::header_bg]);
    int baseline = box.y + v(8) + port.text_baseline();
    for (const std::string_view line : colorwin_wrap(*port.font, text, v(preview_part_width) - 2 * v(22))) {
        draw_text(port, {box.x + v(22), baseline}, line, pens[Slot::secondary]);
        baseline += port.text_height();
    }
}

} // namespace

int colorwin_icon_text(RastPort& port, Point baseline, std::string_view format, Icon icon, std::string_view value,
                       Ink ink, bool draw) {
    size_t place = format.find("%s");
    if (place == std::string_view::npos)
        place = format.find("%S");
    const std::string_view before = format.substr(0, std::min(place, format.size()));
    const std::string_view after = place == std::string_view::npos ? std::string_view() : format.substr(place + 2);
    const int h = port.text_height();
    const int gap = FontScale{h}(2);
    int x = baseline.x;
    const auto text = [&](std::string_view part) {
        if (draw)
            x = draw_text(port, {x, baseline.y}, part, ink);
        else
            x += draw_text_width(port, part);
    };
    text(before);
    if (draw)
        icon_draw(port, icon, {x + gap, baseline.y - port.text_baseline()}, h, ink);
    x += h + 2 * gap;
    if (place != std::string_view::npos) {
        text(value);
        text(after);
    }
    return x - baseline.x;
}

namespace {

/// The boost level that a channel's row needs, when its boosts do not reach it; 0 otherwise.
int32_t missing_level(int32_t needed) {
    const ColorWinState& state = colorwin_state();
    return state.channel_mode && state.channel.boost_level < needed ? needed : 0;
}

void draw_pattern_row(RastPort& port, Rect row, std::string_view title, PictureKey emoji, uint64_t pattern_id, Rgb tint,
                      const ThemePens& pens, int32_t level) {
    const Scale v{port.text_height()};
    const Rect icon{row.x + v(20), row.y + (row.height - v(20)) / 2, v(20), v(20)};
    icon_draw_centered(port, Icon::pattern_icons, icon.center(), v(20), pens[Slot::link]);
    const int end = draw_text(port, {row.x + v(60), centered_baseline(port, row)}, title, pens[Slot::link]);
    const int right = row.right() - v(22);
    if (level > 0)
        colorwin_level_badge(port, end + v(8), right - v(20), row, level);
    if (emoji != 0 && pattern_id != 0) {
        const Rect square{right - v(20), row.y + (row.height - v(20)) / 2, v(20), v(20)};
        if (!img_draw_tinted(port, square.origin(), square.width, emoji, tint, 255, square))
            img_draw_photo(port, square, keep_transparency, emoji);
    } else if (pattern_id == 0) {
        const std::string_view off = cat_text(Text::colors_off);
        draw_text(port, {right - draw_text_width(port, off), centered_baseline(port, row)}, off, pens[Slot::secondary]);
    }
}

} // namespace

int colorwin_part_height(PartKind kind, const TextFont& font) {
    const Scale v{font.height()};
    switch (kind) {
    case PartKind::page_tabs:
        return v(48) + v(6);
    case PartKind::name:
        return colorwin_name_layout(font).height;
    case PartKind::buttons:
        return v(11) + v(42) + v(12);
    case PartKind::profile:
        return colorwin_profile_layout(font).height;
    case PartKind::wallpaper:
    case PartKind::emoji_status:
    case PartKind::emoji_pack:
        return row_layout(font, kind).height;
    case PartKind::gifts:
        return 1;
    }
    return 1;
}

ColorPreview::ColorPreview() {
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS);
}

void ColorPreview::dispatch(mui::Request& request) {
    request.setter(MUIA_ColorPreview_Kind, [this](PartKind kind) {
        m_kind = kind;
        // Only the gift grid hears moves, for dragging its tabs.
        listen(kind == PartKind::gifts ? IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE : IDCMP_MOUSEBUTTONS);
    });
    ThemedArea::dispatch(request);
}

int ColorPreview::height() const {
    if (m_kind != PartKind::gifts)
        return colorwin_part_height(m_kind, font());
    ColorWinState& state = colorwin_state();
    const int page = static_cast<int>(state.page);
    const std::vector<const GiftRecord*> gifts = colorwin_visible_gifts(state.page);
    const bool type_collection = state.collection[static_cast<size_t>(page)] != 0;
    const int width = std::max(inner_box().width, v(preview_part_width));
    const GiftGrid grid = gift_grid(font().height(), width, type_collection);
    const auto page_of =
        std::ranges::find(state.gift_pages, state.collection[static_cast<size_t>(page)], &GiftPage::id);
    const bool done = page_of != state.gift_pages.end() && page_of->done;
    int height = 0;
    if (!gifts.empty()) {
        const int rows = (static_cast<int>(gifts.size()) + 2) / 3;
        height = grid.strip_height + rows * grid.card_height + (rows - 1) * grid.gap + 2 * grid.margin;
    } else if (!done) {
        height = std::max(state.grid_height[static_cast<size_t>(page)], grid.strip_height + 2 * grid.margin);
    } else if (!type_collection) {
        height = grid.strip_height + v(120) + 4 * font().height() + 2 * grid.margin;
    } else {
        height = grid.strip_height + 2 * grid.margin;
    }
    state.grid_height[static_cast<size_t>(page)] = height;
    return height;
}

void ColorPreview::ask_min_max(mui::MinMax& size) {
    const int width = v(preview_part_width);
    size.width.add(width, width, MUI_MAXMAX);
    size.height.add_fixed(height());
}

void ColorPreview::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    const Rect box = inner_box();
    if (box.empty())
        return;
    RastPort& port = rast_port();
    const PictureTarget target(*this);
    if (kind == mui::DrawKind::update && colorwin_state().update_only) {
        // Only what moves: the worn gift beside the name, the sparkles round the prices.
        if (m_kind == PartKind::profile)
            draw_header_animation(port);
        else if (m_kind == PartKind::gifts)
            draw_sparkles(port);
        return;
    }
    switch (m_kind) {
    case PartKind::page_tabs:
        return draw_tabs(port, box);
    case PartKind::name:
        return draw_name(port, box);
    case PartKind::buttons:
        return draw_buttons(port, box);
    case PartKind::profile:
        return draw_profile(port, box);
    case PartKind::gifts:
        return draw_gifts(port, box);
    case PartKind::wallpaper:
    case PartKind::emoji_status:
    case PartKind::emoji_pack:
        return draw_setting_row(port, box);
    }
}

// Page tabs

namespace {

struct Tabs {
    Rect track;
    Rect profile;
    Rect name;
};

Tabs tabs_layout(const RastPort& port, Rect box) {
    const Scale v{port.text_height()};
    RastPort bold = port;
    SetSoftStyle(bold, FSF_BOLD);
    const int profile = draw_text_width(bold, cat_text(Text::colors_profile_tab)) + 2 * v(16);
    const int name = draw_text_width(bold, cat_text(Text::colors_name_tab)) + 2 * v(16);
    const int height = v(48) - 2 * v(6);
    const int x = box.x + (box.width - profile - name) / 2;
    Tabs tabs;
    tabs.track = {x, box.y + v(6), profile + name, height};
    tabs.profile = {x, box.y + v(6), profile, height};
    tabs.name = {x + profile, box.y + v(6), name, height};
    return tabs;
}

/// The tab track as pixels: a pill in the background colour with a soft shadow round it, reaching `reach` pixels out,
/// and a faint line along its inner edge. The image is the track grown by `reach` on every side.
ArgbImage track_pixels(Size track, int reach, Rgb background, bool dark) {
    ArgbImage image(track.width + 2 * reach, track.height + 2 * reach, opaque(background));
    const double radius = track.height / 2.0;
    const double top = reach;
    const double middle = reach + radius;
    const double bottom = reach + track.height;
    const double left_centre = reach + radius;
    const double right_centre = reach + std::max(radius, track.width - radius);
    const auto covered = [](double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The distance from the pill's outline: negative inside.
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double along = std::clamp(px, left_centre, right_centre);
            const double distance = std::hypot(px - along, py - middle) - radius;
            const double inside = covered(distance);
            Argb& pixel = image.at(x, y);
            if (distance > -0.5 && distance < reach) {
                const double out = std::max(distance, 0.0);
                const double fall = (reach - out) / reach;
                paint_mix(pixel, rgb_black, static_cast<int>(std::lround(46.0 * fall * fall * (1.0 - inside))));
            }
            // The line is the outline's innermost pixel: covered by the pill, not by the pill one pixel smaller.
            const double line = inside - covered(distance + 1.0);
            if (line <= 0.0)
                continue;
            if (!dark) {
                paint_mix(pixel, rgb_black, static_cast<int>(std::lround(20.0 * line)));
                continue;
            }
            const double alpha =
                py < middle ? 40.0 * (middle - py) / (middle - top) : 20.0 * (py - middle) / (bottom - middle);
            paint_mix(pixel, rgb_white, static_cast<int>(std::lround(std::clamp(alpha, 0.0, 40.0) * line)));
        }
    }
    return image;
}

struct TrackCache {
    ArgbImage pixels;
    std::tuple<Size, int, Rgb, bool> inputs;
} track_cache;

} // namespace

void ColorPreview::draw_tabs(RastPort& port, Rect box) {
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const Tabs tabs = tabs_layout(port, box);
    const bool dark = draw_theme_is_dark();
    bool drawn = false;
    if (port.is_true_color() && img_can_draw(port)) {
        const int reach = v(8);
        const auto inputs = std::tuple{tabs.track.size(), reach, draw_color(Slot::panel_bg), dark};
        if (track_cache.pixels.empty() || track_cache.inputs != inputs) {
            track_cache.pixels = track_pixels(tabs.track.size(), reach, draw_color(Slot::panel_bg), dark);
            track_cache.inputs = inputs;
        }
        drawn = img_draw_pixels(port, track_cache.pixels, tabs.track.origin() - Point{reach, reach});
    }
    if (!drawn) {
        draw_smooth_round_rect(port, tabs.track.inset(-1), (tabs.track.height + 2) / 2, pens()[Slot::divider]);
        draw_smooth_round_rect(port, tabs.track, tabs.track.height / 2, pens()[Slot::panel_bg]);
    }
    const bool on_profile = colorwin_state().page == ColorPage::profile;
    const Rect selected = (on_profile ? tabs.profile : tabs.name).inset(v(4));
    draw_smooth_round_rect(port, selected, selected.height / 2, Ink(dark ? 0x1D2A39 : 0xE3F1FA));
    const FontScope bold(port, FSF_BOLD);
    for (const auto& [tab, label, chosen] : {std::tuple{tabs.profile, Text::colors_profile_tab, on_profile},
                                             std::tuple{tabs.name, Text::colors_name_tab, !on_profile}})
        draw_text(port, {tab.x + v(16), centered_baseline(port, tab)}, cat_text(label),
                  chosen ? pens()[Slot::name_blue] : pens()[Slot::secondary]);
}

bool ColorPreview::click_tabs(Point at) {
    const Tabs tabs = tabs_layout(rast_port(), {0, 0, inner_box().width, inner_box().height});
    if (tabs.profile.contains(at))
        colorwin_set_page(ColorPage::profile);
    else if (tabs.name.contains(at))
        colorwin_set_page(ColorPage::name);
    else
        return false;
    return true;
}

// The Name part

void ColorPreview::draw_name(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    const ColorChoice& choice = state.choice;
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const NameLayout layout = colorwin_name_layout(font());
    const std::vector<uint8_t> choices = name_choices();
    for (size_t index = 0; index < choices.size(); ++index) {
        const Rect cell = layout.grid.cell_box(static_cast<int>(index), box.origin());
        colorwin_draw_swatch(port, cell.origin(),
                             {.size = cell.width,
                              .font_height = port.text_height(),
                              .spec = name_spec(choices[index]),
                              .selected = !choice.name_gift && choices[index] == choice.name_color,
                              .ring = draw_color(Slot::panel_bg)});
    }
    colorwin_draw_wrapped(port, {box.x, box.y + layout.note_y, box.width, layout.note_height}, name_note(), pens());
    if (layout.pattern_y < 0)
        return;
    const Rect row{box.x, box.y + layout.pattern_y, box.width, layout.pattern_height};
    const PictureKey emoji = choice.name_color != no_color ? choice.name_pattern_key : 0;
    draw_pattern_row(port, row, cat_text(Text::colors_reply_icons), emoji, choice.name_pattern_id,
                     name_spec(choice.name_color == no_color ? 0 : choice.name_color).main, pens(),
                     missing_level(state.channel.name_level));
    colorwin_draw_wrapped(port, {box.x, box.y + layout.note2_y, box.width, layout.note2_height}, name_note2(), pens());
}

bool ColorPreview::click_name(Point at) {
    ColorWinState& state = colorwin_state();
    ColorChoice& choice = state.choice;
    const NameLayout layout = colorwin_name_layout(font());
    if (at.y < layout.grid.height()) {
        const int index = layout.grid.hit(at);
        const std::vector<uint8_t> choices = name_choices();
        if (index < 0 || index >= static_cast<int>(choices.size()))
            return true;
        if (choices[static_cast<size_t>(index)] == choice.name_color && !choice.name_gift)
            return true;
        choice.name_color = choices[static_cast<size_t>(index)];
        choice.buy_first[static_cast<size_t>(ColorPage::name)] = false;
        if (choice.name_gift) {
            choice.name_gift.reset();
            colorwin_relayout();
            colorwin_redraw(PartKind::gifts);
            colorwin_redraw(PartKind::buttons);
        }
        redraw();
        colorwin_update_look();
        return true;
    }
    if (layout.pattern_y >= 0 && at.y >= layout.pattern_y && at.y < layout.pattern_y + layout.pattern_height) {
        colorwin_pick_pattern(ColorPage::name);
        return true;
    }
    return false;
}

// The button bar

void ColorPreview::draw_buttons(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const Rect button{box.x + v(22), box.y + v(11), box.width - 2 * v(22), v(42)};
    draw_smooth_round_rect(port, button, v(6), pens()[Slot::selection_bg]);
    const Ink text = pens()[Slot::selection_text];
    const size_t page = static_cast<size_t>(state.page);
    const FontScope bold(port, FSF_BOLD);
    if (!state.choice.buy_first[page]) {
        const bool wear = state.page == ColorPage::profile && state.choice.profile_gift;
        const std::string label = upper(cat_text(wear ? Text::colors_wear : Text::colors_apply));
        const int label_width = draw_text_width(port, label);
        const bool lock = !state.channel_mode && !state.premium;
        // The lock stands on the baseline as high as the capitals, a blank's width before them.
        const int lock_size = port.text_baseline();
        const int icon = lock ? lock_size + v(6) : 0;
        const int x = button.x + (button.width - label_width - icon) / 2;
        const int baseline = centered_baseline(port, button);
        if (lock)
            icon_draw(port, Icon::premium_lock, {x, baseline - lock_size - 1}, lock_size,
                      Ink(peercolor_blend(draw_color(Slot::selection_text), draw_color(Slot::selection_bg), 170)));
        draw_text(port, {x + icon, baseline}, label, text);
        return;
    }
    const GiftRecord& gift = page == 0 ? *state.choice.profile_gift : *state.choice.name_gift;
    const std::string price = colorwin_group_digits(static_cast<uint64_t>(gift.resale_stars));
    // Each line is centred, its icon just before the amount.
    const auto line = [&](Rect area, std::string_view format, Icon icon, std::string_view value, Ink ink) {
        const int width = colorwin_icon_text(port, {}, format, icon, value, ink, false);
        colorwin_icon_text(port, {area.x + (area.width - width) / 2, centered_baseline(port, area)}, format, icon,
                           value, ink, true);
    };
    if (gift.resale_ton_only && gift.resale_ton != 0) {
        const std::string grams = colorwin_nano_text(static_cast<uint64_t>(gift.resale_ton));
        if (gift.resale_stars <= 0)
            return line(button, upper(cat_text(Text::gift_buy_for)), Icon::gram, grams, text);
        line({button.x, button.y, button.width, button.height / 2 + v(2)}, cat_text(Text::gift_buy_for), Icon::gram,
             grams, text);
        line({button.x, button.y + button.height / 2 - v(2), button.width, button.height / 2},
             cat_text(Text::colors_equals), Icon::star_small, price,
             Ink(peercolor_blend(draw_color(Slot::selection_text), draw_color(Slot::selection_bg), 153)));
        return;
    }
    line(button, upper(cat_text(Text::gift_buy_for)), Icon::star, price, text);
}

bool ColorPreview::click_buttons(Point at) {
    const Rect button{v(22), v(11), inner_box().width - 2 * v(22), v(42)};
    if (!button.contains(at))
        return false;
    colorwin_done();
    return true;
}

// The Profile part

void ColorPreview::draw_profile(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    const ColorChoice& choice = state.choice;
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const ProfileLayout layout = colorwin_profile_layout(font());
    draw_header(port, {box.x, box.y, box.width, layout.header_height});
    if (layout.band_height > 0) {
        const Rect band{box.x, box.y + layout.header_height, box.width, layout.band_height};
        const ProfileColors* option = colorwin_profile_option(choice.profile_color);
        const Rgb base =
            option && option->background.count > 0 ? option->background.colors[0] : draw_color(Slot::header_bg);
        draw_fill_rect(port, band, Ink(peercolor_blend(0x000000, base, 32)));
        const int boosts = state.channel.boost_level;
        const std::string line =
            cat_format(boosts == 1 ? Text::colors_group_boost : Text::colors_group_boosts, boosts).substr(0, 95);
        const std::string_view link = cat_text(Text::colors_what_are_boosts);
        const int line_width = draw_text_width(port, line);
        const int width = line_width + draw_text_width(port, " ") + draw_text_width(port, link);
        const int x = band.x + std::max((band.width - width) / 2, 0);
        const int baseline = centered_baseline(port, band);
        draw_text(port, {x, baseline}, line, option ? Ink(rgb_white) : pens()[Slot::secondary]);
        const int link_x = x + width - draw_text_width(port, link);
        const int end = draw_text(port, {link_x, baseline}, link, option ? Ink(rgb_white) : pens()[Slot::link]);
        m_boosts_link = {link_x - box.x, band.y - box.y, end - link_x, band.height};
    } else {
        m_boosts_link = {};
    }
    const std::vector<uint8_t> choices = profile_choices();
    for (size_t index = 0; index < choices.size(); ++index) {
        const Rect cell = layout.grid.cell_box(static_cast<int>(index), {box.x, box.y + layout.grid_y});
        colorwin_draw_swatch(port, cell.origin(),
                             {.size = cell.width,
                              .font_height = port.text_height(),
                              .spec = profile_spec(choices[index]),
                              .selected = !choice.profile_gift && choices[index] == choice.profile_color,
                              .ring = draw_color(Slot::panel_bg)});
    }
    const Rect pattern{box.x, box.y + layout.pattern_y, box.width, layout.pattern_height};
    const Rgb tint =
        choice.profile_color != no_color ? profile_spec(choice.profile_color).main : draw_color(Slot::link);
    draw_pattern_row(
        port, pattern, cat_text(state.channel_mode ? Text::colors_profile_logo : Text::colors_profile_icons),
        choice.local_pattern ? choice.local_pattern_key : choice.profile_pattern_key,
        choice.profile_gift ? 1 : choice.profile_pattern_id, tint, pens(), missing_level(state.channel.profile_level));
    if (layout.reset_y >= 0) {
        const Rect reset{box.x, box.y + layout.reset_y, box.width, layout.reset_height};
        draw_text(port, {box.x + v(22), centered_baseline(port, reset)}, cat_text(Text::colors_reset),
                  pens()[Slot::link]);
    }
    const Rect note{box.x, box.y + layout.note_y, box.width, layout.note_height};
    draw_fill_rect(port, note, pens()[Slot::header_bg]);
    int baseline = note.y + v(8) + port.text_baseline();
    const std::string text = profile_note_text();
    const std::string_view link = cat_text(Text::colors_change_link);
    m_link = {};
    for (const std::string_view line : colorwin_wrap(font(), text, v(preview_part_width) - 2 * v(22))) {
        int x = note.x + v(22);
        const size_t at = state.channel_mode ? std::string_view::npos : line.find(link.substr(0, link.find(' ')));
        if (at == std::string_view::npos) {
            draw_text(port, {x, baseline}, line, pens()[Slot::secondary]);
        } else {
            x = draw_text(port, {x, baseline}, line.substr(0, at), pens()[Slot::secondary]);
            const std::string_view linked = line.substr(at);
            const int end = draw_text(port, {x, baseline}, linked.substr(0, linked.find(" {")), pens()[Slot::link]);
            icon_draw_centered(port, Icon::small_chevron_right,
                               {end + port.text_height() / 2, baseline - port.text_baseline() / 2}, port.text_height(),
                               pens()[Slot::link]);
            m_link = {x - box.x, baseline - port.text_baseline() - box.y, end - x + port.text_height(),
                      port.text_height()};
        }
        baseline += port.text_height();
    }
}

bool ColorPreview::click_profile(Point at) {
    ColorWinState& state = colorwin_state();
    ColorChoice& choice = state.choice;
    const ProfileLayout layout = colorwin_profile_layout(font());
    if (at.y >= layout.grid_y && at.y < layout.grid_y + layout.grid.height()) {
        const int index = layout.grid.hit({at.x, at.y - layout.grid_y});
        const std::vector<uint8_t> choices = profile_choices();
        if (index < 0 || index >= static_cast<int>(choices.size()))
            return true;
        const bool had_choice = choice.profile_color != no_color || choice.profile_gift;
        if (choice.profile_gift) {
            choice.profile_gift.reset();
            colorwin_redraw(PartKind::gifts);
        }
        choice.buy_first[static_cast<size_t>(ColorPage::profile)] = false;
        colorwin_redraw(PartKind::buttons);
        choice.local_pattern_key = choice.profile_pattern_key;
        choice.local_pattern = true;
        choice.profile_color = choices[static_cast<size_t>(index)];
        if (had_choice)
            redraw();
        else
            colorwin_relayout();
        return true;
    }
    if (at.y >= layout.pattern_y && at.y < layout.pattern_y + layout.pattern_height) {
        colorwin_pick_pattern(ColorPage::profile);
        return true;
    }
    if (layout.reset_y >= 0 && at.y >= layout.reset_y && at.y < layout.reset_y + layout.reset_height) {
        choice.buy_first[static_cast<size_t>(ColorPage::profile)] = false;
        choice.profile_gift.reset();
        choice.profile_pattern_id = 0;
        choice.profile_pattern_key = 0;
        choice.local_pattern_key = 0;
        choice.local_pattern = true;
        choice.profile_color = no_color;
        colorwin_relayout();
        colorwin_redraw(PartKind::gifts);
        colorwin_redraw(PartKind::buttons);
        return true;
    }
    if (!state.channel_mode && m_link.contains(at)) {
        colorwin_set_page(ColorPage::name);
        return true;
    }
    if (state.channel_mode && state.channel.group && m_boosts_link.contains(at)) {
        colorwin_what_are_boosts();
        return true;
    }
    return false;
}

// Setting rows of a channel or group

void ColorPreview::draw_setting_row(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const RowLayout layout = row_layout(font(), m_kind);
    const Rect title{box.x, box.y + layout.title_y, box.width, layout.title_height};
    const Icon icon = m_kind == PartKind::wallpaper      ? Icon::boost_backgrounds
                      : m_kind == PartKind::emoji_status ? Icon::boost_emoji_status
                                                         : Icon::boost_emoji_pack;
    icon_draw_centered(port, icon, {box.x + v(20) + v(10), title.center().y}, v(20), pens()[Slot::link]);
    const int end =
        draw_text(port, {box.x + v(60), centered_baseline(port, title)}, row_title(m_kind), pens()[Slot::link]);
    const int needed = m_kind == PartKind::wallpaper      ? state.channel.wallpaper_level
                       : m_kind == PartKind::emoji_status ? state.channel.status_level
                                                          : state.channel.emoji_pack_level;
    if (state.channel.boost_level < needed)
        colorwin_level_badge(port, end + v(8), box.right() - v(22) - v(20), title, needed);
    if (m_kind == PartKind::emoji_pack && state.channel.emoji_pack.id != 0 && state.emoji_pack_picture != 0)
        img_draw_photo(port, {box.right() - v(22) - v(20), title.y + (title.height - v(20)) / 2, v(20), v(20)},
                       keep_transparency, state.emoji_pack_picture);
    if (m_kind == PartKind::emoji_status) {
        const int right = box.right() - v(22);
        if (state.choice.status_id == 0) {
            const std::string_view off = cat_text(Text::colors_off);
            draw_text(port, {right - draw_text_width(port, off), centered_baseline(port, title)}, off,
                      pens()[Slot::secondary]);
        } else {
            img_draw_photo(port, {right - v(20), title.y + (title.height - v(20)) / 2, v(20), v(20)}, keep_transparency,
                           state.choice.status_key);
        }
    }
    colorwin_draw_wrapped(port, {box.x, box.y + layout.note_y, box.width, layout.note_height}, row_note(m_kind),
                          pens());
}

bool ColorPreview::click_setting_row(Point at) {
    const RowLayout layout = row_layout(font(), m_kind);
    if (at.y < layout.title_y || at.y >= layout.title_y + layout.title_height)
        return false;
    if (m_kind == PartKind::emoji_status)
        colorwin_pick_status();
    else if (m_kind == PartKind::emoji_pack && colorwin_host().emoji_pack)
        colorwin_host().emoji_pack(colorwin_state().channel.dialog);
    return true;
}

mui::EventResult ColorPreview::handle_event(const IntuiMessage& message) {
    const Rect box = inner_box();
    const Point at{message.mouse.x - box.x, message.mouse.y - box.y};
    if (m_kind == PartKind::gifts) {
        const int strip = gift_grid(font().height(), box.width, false).strip_height;
        const bool in_strip = at.y >= 0 && at.y < strip;
        if (colorwin_state().tab_drag.active
            || (message.is_button(SELECTDOWN) && in_strip && draw_point_in_object(*this, message.mouse)))
            return handle_gift_drag(message, at);
    }
    // A click counts when the button comes up again over the part: several clicks open a chooser or a requester,
    // which must not get the release of the press that opened it.
    if (message.is_button(SELECTDOWN)) {
        if (!draw_point_in_object(*this, message.mouse))
            return mui::EventResult::pass;
        m_press = at;
        return mui::EventResult::eat;
    }
    if (!message.is_button(SELECTUP) || !m_press)
        return mui::EventResult::pass;
    const Point pressed = *std::exchange(m_press, std::nullopt);
    if (!draw_point_in_object(*this, message.mouse))
        return mui::EventResult::pass;
    return click_at(pressed) ? mui::EventResult::eat : mui::EventResult::pass;
}

bool ColorPreview::click_at(Point at) {
    bool used = false;
    switch (m_kind) {
    case PartKind::page_tabs:
        used = click_tabs(at);
        break;
    case PartKind::name:
        used = click_name(at);
        break;
    case PartKind::buttons:
        used = click_buttons(at);
        break;
    case PartKind::profile:
        used = click_profile(at);
        break;
    case PartKind::gifts:
        used = click_gifts(at);
        break;
    case PartKind::wallpaper:
        break;
    case PartKind::emoji_status:
    case PartKind::emoji_pack:
        used = click_setting_row(at);
        break;
    }
    return used;
}
