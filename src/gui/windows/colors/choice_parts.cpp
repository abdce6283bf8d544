// The colour preview's Name and Profile parts and a channel's setting rows: their layouts, swatch grids and
// clicks, and the height of every part.

#include "gui/windows/colors/color_preview.h"

#include "core/peer_colors.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/windows/colors/level_badge.h"
#include "gui/windows/colors/preview_layout.h"
#include "gui/windows/colors/swatch.h"
#include "texts/colors.h"

#include <algorithm>

namespace {

// Turns a nominal size into pixels for font height h. The functions here call it v, so v(8) is
// eight nominal units at that font. Heights, drawing and clicks each work out their layout afresh
// from the same functions, and they agree as long as they use the same font height and the choice
// has not changed in between.
struct Scale {
    int h;
    int operator()(int size) const { return FontScale{h}(size); }
};

// The choices

std::vector<uint8_t> name_choices() {
    // The order of the ids is the order of the swatches. name_grid's count, draw_name and
    // click_name all take it from here, so an index means the same colour in each.
    const ColorChoice& choice = colorwin_state().choice;
    std::vector<uint8_t> ids;
    const ColorPalette* table = peercolor_table();
    if (table && table->name.received) {
        for (const uint8_t id : table->name.order) {
            if (ids.size() >= color_id_count)
                break;
            // The range test stands first because it guards by_id[id]; the order comes as a list
            // of ids and may hold one beyond the table.
            if (id < color_id_count && table->name.by_id[id].present && !table->name.by_id[id].hidden)
                ids.push_back(id);
        }
    }
    // A chosen colour that is hidden, or missing because no table has come yet, is added at the
    // end so that its swatch can still be shown as selected.
    if (choice.name_color != no_color && std::ranges::find(ids, choice.name_color) == ids.end())
        ids.push_back(choice.name_color);
    return ids;
}

// Unlike the name colours, these come in the order of their ids, hidden ones are not left out, and
// the current choice is not added.
std::vector<uint8_t> profile_choices() {
    std::vector<uint8_t> ids;
    const ColorPalette* table = peercolor_table();
    if (table && table->profile.received) {
        // The counter is a uint8_t, so the loop ends only while color_id_count is at most 255.
        for (uint8_t id = 0; id < color_id_count; ++id) {
            if (table->profile.by_id[id].present)
                ids.push_back(id);
        }
    }
    return ids;
}

} // namespace

// Null when the table has not come or the id is out of range or not present. Otherwise the pointer
// leads into the table itself. The theme is looked at on each call, so ask again after it changes
// instead of keeping the pointer.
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
    // Without a palette the swatch takes the link colour in its stripes, so an unknown option
    // still draws as one plain colour.
    if (!option || option->palette.count == 0) {
        spec.main = draw_color(Slot::link);
        spec.stripes = {spec.main, spec.main, spec.main};
        return spec;
    }
    spec.main = option->palette.colors[0];
    // The first two palette colours are used. A palette of one repeats its colour in the second
    // stripe, so index 1 is not read beyond the count.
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
    // Must wrap to the same width as colorwin_draw_wrapped, or text would run out of its box.
    // Three lines take v(8) + 3 font heights + v(11).
    const Scale v{font.height()};
    return v(8) + static_cast<int>(colorwin_wrap(font, text, v(preview_part_width) - 2 * v(22)).size()) * font.height()
           + v(11);
}

// Cells of equal size, filled row by row with the same gap between them and above and below. first
// is the left margin. Nothing is stored per cell: a position is worked out from the index.
struct Grid {
    int per_row = 7;
    int gap = 0;
    int cell = 0;
    int first = 0;
    int count = 0;

    // Rounds up: 9 cells with 7 per row give (9 + 6) / 7 = 2 rows.
    int rows() const { return (count + per_row - 1) / per_row; }
    // Two rows with a gap of 10 and cells of 30 give 10 * 3 + 2 * 30 = 90. An empty grid keeps two
    // gaps, where the general formula would leave just one.
    int height() const { return count == 0 ? 2 * gap : gap * (rows() + 1) + rows() * cell; }
    // With 7 per row, index 8 is row 1, column 1. At first 5, gap 10 and cell 30 it lies at x = 5
    // + 40 = 45 and y = 10 + 40 = 50 from the origin.
    Rect cell_box(int index, Point origin) const {
        const int row = index / per_row;
        const int column = index % per_row;
        return {origin.x + first + column * (cell + gap), origin.y + gap + row * (cell + gap), cell, cell};
    }
    /// The cell under a point relative to the grid's top left corner; -1 in a gap or beyond the last.
    int hit(Point at) const {
        // Tests the same boxes that are drawn, so a change to cell_box moves the clickable areas
        // along with the swatches.
        for (int index = 0; index < count; ++index) {
            if (cell_box(index, {0, 0}).contains(at))
                return index;
        }
        return -1;
    }
};

// Seven cells and six gaps share the width between the margins. The division cuts, so up to six
// pixels stay free at the right: 288 pixels give cells of 41 and leave 1.
Grid name_grid(int h, int count) {
    const Scale v{h};
    const int gap = v(13);
    return {7, gap, (v(preview_part_width) - 2 * v(17) - 6 * gap) / 7, v(17), count};
}

// Eight cells and seven gaps. The 4 added before dividing by 8 rounds to the nearest size: 277
// pixels give 35, not 34, so the row may come out a few pixels wider than the space between the
// margins.
Grid profile_grid(int h, int count) {
    const Scale v{h};
    const int gap = v(13);
    return {8, gap, (v(preview_part_width) - 2 * v(17) - 7 * gap + 4) / 8, v(17), count};
}

// The y values count from the top of the part. Without the pattern row, the fields of the second
// note stay 0 as well, so test pattern_y before using either.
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

// Stacks the pieces by moving y down past each one. Height, drawing, clicks and targets all call
// this, so a piece added here has to be handled in those as well.
NameLayout colorwin_name_layout(const TextFont& font) {
    const Scale v{font.height()};
    NameLayout layout;
    layout.grid = name_grid(font.height(), static_cast<int>(name_choices().size()));
    int y = layout.grid.height();
    layout.note_y = y;
    layout.note_height = text_block_height(font, name_note());
    y += layout.note_height;
    // A chosen gift leaves out the pattern row and the second note, so the part is shorter with
    // one. Setting or dropping the gift therefore calls for a new layout, as click_name does.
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

// A band_height of 0 means no boosts line, and a reset_y of -1 means no reset row. The y values
// count from the top of the part.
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

// For a user the link's text is put into the sentence, and draw_profile looks for it again in the
// wrapped lines. The texts for channels and groups carry no link.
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
    // Just a group gets the line about its boosts, one and a half font heights tall: 24 pixels for
    // a font of 16.
    if (state.channel_mode && state.channel.group)
        layout.band_height = h * 3 / 2;
    int y = layout.header_height + layout.band_height;
    layout.grid = profile_grid(h, static_cast<int>(profile_choices().size()));
    layout.grid_y = y;
    y += layout.grid.height() + v(6);
    layout.pattern_y = y;
    layout.pattern_height = v(20) + 2 * v(8);
    y += layout.pattern_height;
    // The reset row is there only while a colour or a gift is set. The first choice and a reset
    // therefore change the height of the part.
    if (state.choice.profile_color != no_color || state.choice.profile_gift) {
        y += v(6);
        layout.reset_y = y;
        layout.reset_height = h + v(10) + v(8);
        y += layout.reset_height;
    }
    y += v(6);
    layout.note_y = y;
    // draw_profile writes this note itself and must wrap it to the same width, starting v(8) below
    // the top.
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

// The title row comes first with the note below it. Just the title row takes clicks, so
// click_setting_row and row_targets use its two values.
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

// Wraps by the nominal part width, not by box.width, to get the same lines that text_block_height
// counted. The box is filled first, so the note has its own background.
void colorwin_draw_wrapped(RastPort& port, Rect box, std::string_view text, const ThemePens& pens) {
    const Scale v{port.text_height()};
    draw_fill_rect(port, box, pens[Slot::header_bg]);
    // draw_text takes a baseline, not a top edge, so the font's baseline is added to the upper
    // margin once; after that, whole line heights follow.
    int baseline = box.y + v(8) + port.text_baseline();
    for (const std::string_view line : colorwin_wrap(*port.font, text, v(preview_part_width) - 2 * v(22))) {
        draw_text(port, {box.x + v(22), baseline}, line, pens[Slot::secondary]);
        baseline += port.text_height();
    }
}

} // namespace

namespace {

/// The boost level that a channel's row needs, when its boosts do not reach it; 0 otherwise.
int32_t missing_level(int32_t needed) {
    const ColorWinState& state = colorwin_state();
    // At boost level 3 a need of 5 returns 5 and the badge is drawn; at level 5 it returns 0.
    // Outside channel mode it is 0, so a user's rows carry no badge.
    return state.channel_mode && state.channel.boost_level < needed ? needed : 0;
}

// The right end tells the state: the pattern's picture, the word for off when the id is 0, or
// nothing when an id is set but its picture key is still 0.
void draw_pattern_row(RastPort& port, Rect row, std::string_view title, PictureKey emoji, uint64_t pattern_id, Rgb tint,
                      const ThemePens& pens, int32_t level) {
    const Scale v{port.text_height()};
    const Rect icon{row.x + v(20), row.y + (row.height - v(20)) / 2, v(20), v(20)};
    icon_draw_centered(port, Icon::pattern_icons, icon.center(), v(20), pens[Slot::link]);
    const int end = draw_text(port, {row.x + v(60), centered_baseline(port, row)}, title, pens[Slot::link]);
    const int right = row.right() - v(22);
    // The badge may use the room from the end of the title to the left edge of the picture, so a
    // long title leaves it less.
    if (level > 0)
        colorwin_level_badge(port, end + v(8), right - v(20), row, level);
    if (emoji != 0 && pattern_id != 0) {
        const Rect square{right - v(20), row.y + (row.height - v(20)) / 2, v(20), v(20)};
        // When the tinted drawing reports failure, the picture is drawn in its own colours
        // instead.
        if (!img_draw_tinted(port, square.origin(), square.width, emoji, tint, 255, square))
            img_draw_photo(port, square, keep_transparency, emoji);
    } else if (pattern_id == 0) {
        const std::string_view off = cat_text(Text::colors_off);
        draw_text(port, {right - draw_text_width(port, off), centered_baseline(port, row)}, off, pens[Slot::secondary]);
    }
}

} // namespace

// These heights come from the same layouts that the parts draw with, so a part's pieces end where
// the next part begins.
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

// The Name part

void ColorPreview::draw_name(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    const ColorChoice& choice = state.choice;
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const NameLayout layout = colorwin_name_layout(font());
    const std::vector<uint8_t> choices = name_choices();
    for (size_t index = 0; index < choices.size(); ++index) {
        const Rect cell = layout.grid.cell_box(static_cast<int>(index), box.origin());
        // While a gift is chosen no swatch is marked, even if name_color still matches one, since
        // the gift takes the place of the plain colour.
        colorwin_draw_swatch(port, cell.origin(),
                             {.size = cell.width,
                              .font_height = port.text_height(),
                              .spec = name_spec(choices[index]),
                              .selected = !choice.name_gift && choices[index] == choice.name_color,
                              .ring = draw_color(Slot::panel_bg)});
    }
    colorwin_draw_wrapped(port, {box.x, box.y + layout.note_y, box.width, layout.note_height}, name_note(), pens());
    // A chosen gift has no pattern row, and the second note goes with it.
    if (layout.pattern_y < 0)
        return;
    const Rect row{box.x, box.y + layout.pattern_y, box.width, layout.pattern_height};
    // A pattern picture belongs to a chosen colour. Without one the key is 0, and the tint is
    // taken from colour 0 as a stand-by.
    const PictureKey emoji = choice.name_color != no_color ? choice.name_pattern_key : 0;
    draw_pattern_row(port, row, cat_text(Text::colors_reply_icons), emoji, choice.name_pattern_id,
                     name_spec(choice.name_color == no_color ? 0 : choice.name_color).main, pens(),
                     missing_level(state.channel.name_level));
    colorwin_draw_wrapped(port, {box.x, box.y + layout.note2_y, box.width, layout.note2_height}, name_note2(), pens());
}

// The point counts from the part's top left corner. True means the click was taken, also where
// nothing changed, such as in a gap between swatches.
bool ColorPreview::click_name(Point at) {
    ColorWinState& state = colorwin_state();
    ColorChoice& choice = state.choice;
    const NameLayout layout = colorwin_name_layout(font());
    if (at.y < layout.grid.height()) {
        const int index = layout.grid.hit(at);
        const std::vector<uint8_t> choices = name_choices();
        if (index < 0 || index >= static_cast<int>(choices.size()))
            return true;
        // The marked swatch has nothing to change. With a gift chosen the same colour does count,
        // because the click then swaps the gift for it.
        if (choices[static_cast<size_t>(index)] == choice.name_color && !choice.name_gift)
            return true;
        choice.name_color = choices[static_cast<size_t>(index)];
        choice.buy_first[static_cast<size_t>(ColorPage::name)] = false;
        // Dropping the gift brings back the pattern row and the second note, so the part grows and
        // needs a new layout; a redraw alone would keep the old height.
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

// Lists the areas that click_name reacts to, in the part's own coordinates: the swatches first,
// then the pattern row if it is there.
std::vector<Rect> ColorPreview::name_targets() const {
    const NameLayout layout = colorwin_name_layout(font());
    std::vector<Rect> targets;
    for (int index = 0; index < layout.grid.count; ++index)
        targets.push_back(layout.grid.cell_box(index, {0, 0}));
    if (layout.pattern_y >= 0)
        targets.push_back({0, layout.pattern_y, inner_box().width, layout.pattern_height});
    return targets;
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
        // The option is null when no table entry fits the chosen colour. The band then falls back
        // to the header background, and the texts below to their theme pens.
        const Rgb base =
            option && option->background.count > 0 ? option->background.colors[0] : draw_color(Slot::header_bg);
        draw_fill_rect(port, band, Ink(peercolor_blend(0x000000, base, 32)));
        const int boosts = state.channel.boost_level;
        // The singular text is used for exactly one boost; 0 takes the plural like the higher
        // counts.
        const std::string line =
            cat_format(boosts == 1 ? Text::colors_group_boost : Text::colors_group_boosts, boosts).substr(0, 95);
        const std::string_view link = cat_text(Text::colors_what_are_boosts);
        const int line_width = draw_text_width(port, line);
        const int width = line_width + draw_text_width(port, " ") + draw_text_width(port, link);
        // Centres the line and the link together: 300 pixels of text in a band of 400 start at 50.
        // When the text is wider than the band it starts at the left edge instead of before it.
        const int x = band.x + std::max((band.width - width) / 2, 0);
        const int baseline = centered_baseline(port, band);
        draw_text(port, {x, baseline}, line, option ? Ink(rgb_white) : pens()[Slot::secondary]);
        const int link_x = x + width - draw_text_width(port, link);
        const int end = draw_text(port, {link_x, baseline}, link, option ? Ink(rgb_white) : pens()[Slot::link]);
        // Kept relative to the part, because click_profile gets its point that way. The place is
        // known only after drawing, so the link cannot be hit before the first draw.
        m_boosts_link = {link_x - box.x, band.y - box.y, end - link_x, band.height};
    } else {
        // Clears the place from an earlier draw, so that a link no longer shown cannot be clicked.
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
    // A gift passes 1 for the pattern id so that the row does not say off. Once local_pattern is
    // set, the key comes from local_pattern_key, even when that is 0.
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
    // Cleared before the lines are drawn, so the link's old place does not remain when no line
    // holds it this time.
    m_link = {};
    for (const std::string_view line : colorwin_wrap(font(), text, v(preview_part_width) - 2 * v(22))) {
        int x = note.x + v(22);
        // Wrapping may break the link across two lines, so just its first word is looked for. A
        // link without a blank is looked for whole, since substr then takes everything.
        const size_t at = state.channel_mode ? std::string_view::npos : line.find(link.substr(0, link.find(' ')));
        if (at == std::string_view::npos) {
            draw_text(port, {x, baseline}, line, pens()[Slot::secondary]);
        } else {
            x = draw_text(port, {x, baseline}, line.substr(0, at), pens()[Slot::secondary]);
            const std::string_view linked = line.substr(at);
            // The text is cut before " {", and the arrow icon is drawn in place of what follows.
            const int end = draw_text(port, {x, baseline}, linked.substr(0, linked.find(" {")), pens()[Slot::link]);
            icon_draw_centered(port, Icon::small_chevron_right,
                               {end + port.text_height() / 2, baseline - port.text_baseline() / 2}, port.text_height(),
                               pens()[Slot::link]);
            // One text height wider than the words, so that the arrow can be clicked as well.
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
        // The grid starts below the header and the band, while hit expects a point counted from
        // the grid's own corner.
        const int index = layout.grid.hit({at.x, at.y - layout.grid_y});
        const std::vector<uint8_t> choices = profile_choices();
        if (index < 0 || index >= static_cast<int>(choices.size()))
            return true;
        // Read before anything changes. Without a colour or gift there was no reset row; the
        // choice adds one, so the part needs a new layout. With one before, the height stays and a
        // redraw is enough.
        const bool had_choice = choice.profile_color != no_color || choice.profile_gift;
        if (choice.profile_gift) {
            choice.profile_gift.reset();
            colorwin_redraw(PartKind::gifts);
        }
        choice.buy_first[static_cast<size_t>(ColorPage::profile)] = false;
        colorwin_redraw(PartKind::buttons);
        // Carries the current pattern's picture over to the new colour, as draw_profile reads the
        // local key from now on.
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
    // Reaching here with reset_y at -1 would mean no such row, so the sign is tested before the
    // range.
    if (layout.reset_y >= 0 && at.y >= layout.reset_y && at.y < layout.reset_y + layout.reset_height) {
        choice.buy_first[static_cast<size_t>(ColorPage::profile)] = false;
        choice.profile_gift.reset();
        choice.profile_pattern_id = 0;
        choice.profile_pattern_key = 0;
        choice.local_pattern_key = 0;
        // Set together with a key of 0, so that draw_profile takes the empty local key; with the
        // pattern id at 0 the row then says off.
        choice.local_pattern = true;
        choice.profile_color = no_color;
        // The reset row disappears along with the choice, which makes the part shorter.
        colorwin_relayout();
        colorwin_redraw(PartKind::gifts);
        colorwin_redraw(PartKind::buttons);
        return true;
    }
    // The link leads a user to the name page. Channels have no such link, so the mode is tested
    // before the place that was last drawn.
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

// Mirrors the conditions of click_profile. The two links are listed only once a draw has recorded
// where they are.
std::vector<Rect> ColorPreview::profile_targets() const {
    const ColorWinState& state = colorwin_state();
    const ProfileLayout layout = colorwin_profile_layout(font());
    const int width = inner_box().width;
    std::vector<Rect> targets;
    if (state.channel_mode && state.channel.group && !m_boosts_link.empty())
        targets.push_back(m_boosts_link);
    for (int index = 0; index < layout.grid.count; ++index)
        targets.push_back(layout.grid.cell_box(index, {0, layout.grid_y}));
    targets.push_back({0, layout.pattern_y, width, layout.pattern_height});
    if (layout.reset_y >= 0)
        targets.push_back({0, layout.reset_y, width, layout.reset_height});
    if (!state.channel_mode && !m_link.empty())
        targets.push_back(m_link);
    return targets;
}

// Setting rows of a channel or group

void ColorPreview::draw_setting_row(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const RowLayout layout = row_layout(font(), m_kind);
    const Rect title{box.x, box.y + layout.title_y, box.width, layout.title_height};
    // A kind that is neither wallpaper nor emoji status is treated as the emoji pack, here and in
    // the choice of the level below.
    const Icon icon = m_kind == PartKind::wallpaper      ? Icon::boost_backgrounds
                      : m_kind == PartKind::emoji_status ? Icon::boost_emoji_status
                                                         : Icon::boost_emoji_pack;
    icon_draw_centered(port, icon, {box.x + v(20) + v(10), title.center().y}, v(20), pens()[Slot::link]);
    const int end =
        draw_text(port, {box.x + v(60), centered_baseline(port, title)}, row_title(m_kind), pens()[Slot::link]);
    const int needed = m_kind == PartKind::wallpaper      ? state.channel.wallpaper_level
                       : m_kind == PartKind::emoji_status ? state.channel.status_level
                                                          : state.channel.emoji_pack_level;
    // The badge names the level needed, not the one reached. The room at its right is kept free
    // for the picture drawn next.
    if (state.channel.boost_level < needed)
        colorwin_level_badge(port, end + v(8), box.right() - v(22) - v(20), title, needed);
    // Both are needed: a pack may be set while its picture has not been found yet, and the right
    // end then stays empty.
    if (m_kind == PartKind::emoji_pack && state.channel.emoji_pack.id != 0 && state.emoji_pack_picture != 0)
        img_draw_photo(port, {box.right() - v(22) - v(20), title.y + (title.height - v(20)) / 2, v(20), v(20)},
                       keep_transparency, state.emoji_pack_picture);
    if (m_kind == PartKind::emoji_status) {
        const int right = box.right() - v(22);
        // A status id of 0 means that none is set, which is said in words; otherwise the status
        // picture takes that place.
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

std::vector<Rect> ColorPreview::row_targets() const {
    // A wallpaper row offers no target, which fits click_setting_row, where a click on it opens
    // nothing.
    if (m_kind == PartKind::wallpaper)
        return {};
    const RowLayout layout = row_layout(font(), m_kind);
    return {{0, layout.title_y, inner_box().width, layout.title_height}};
}

bool ColorPreview::click_setting_row(Point at) {
    const RowLayout layout = row_layout(font(), m_kind);
    // The note below the title does not react, so a click there is passed on as not taken.
    if (at.y < layout.title_y || at.y >= layout.title_y + layout.title_height)
        return false;
    if (m_kind == PartKind::emoji_status)
        colorwin_pick_status();
    else if (m_kind == PartKind::emoji_pack && colorwin_host().emoji_pack)
        colorwin_host().emoji_pack(colorwin_state().channel.dialog);
    return true;
}
