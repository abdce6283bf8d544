/*
 * Paints a finished panel layout: the header first, then the items whose boxes touch the port's
 * clip bounds. Positions come from the layout in panel coordinates, and the origin is added on
 * their way to the port. A profile's header uses the profile's own colours where it has some and
 * theme slots otherwise, which also decides the ink of its name, icons and buttons. Neither the
 * list nor the layout is changed here, so places must be settled before drawing starts.
 */
#include "gui/chat/list/panel/panel_painter.h"

#include "core/peer_colors.h"
#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/paint/row_picture.h"
#include "gui/chat/list/panel/header_backdrop.h"
#include "gui/chat/list/panel/header_colors.h"
#include "gui/chat/list/status_texts.h"
#include "gui/draw/color.h"
#include "gui/draw/pens.h"
#include "gui/draw/shapes.h"
#include "texts/chat_list.h"

namespace {

using Kind = PanelItem::Kind;

constexpr uint32_t button_shade = 41; ///< Of black over a coloured header, out of 255.

Ink ink_or(std::optional<Rgb> color, Slot usual) {
    return color ? draw_rgb_ink(*color, usual) : Ink(usual);
}

/// Times 100, as `peercolor_contrast` gives it.
constexpr uint32_t readable_contrast = 450;
constexpr int readable_steps = 20;

/// The label of a button on the light theme's grey face: the link's colour, moved towards the text's in the fewest
/// steps until the small label reads on the face.
Ink label_ink_on(Rgb face) {
    const Rgb link = draw_color(Slot::link);
    const Rgb text = draw_color(Slot::text);
    Rgb color = link;
    // A try is mixed from the link's colour anew, not from the last try, so step 3 is 3/20 of the
    // way. A link colour that reaches 450, a ratio of 4.5 to 1, is kept as it is; if no step does,
    // the loop ends at step 20 with the text's own colour.
    for (int step = 1; step <= readable_steps && peercolor_contrast(color, face) < readable_contrast; ++step)
        color = paint_lerp_color(link, text, step, readable_steps);
    return draw_rgb_ink(color, Slot::link);
}

// A negative count stands for one that is not known yet; 0 takes the plural text.
std::string subchat_count_text(int32_t count) {
    if (count < 0)
        return std::string(cat_text(Text::loading));
    return cat_format(count == 1 ? Text::one_chat : Text::n_chats, count);
}

PeerStatus header_status(const ChatListRow& profile) {
    // Direct messages show their count once it is known; until then the usual status text stands
    // in.
    if (profile.has(RowFlag::direct_messages) && profile.member_count >= 0)
        return {ChatList_CountText(profile.member_count, true)};
    return ChatList_StatusText(profile);
}

// Holds references, so list, panel and port must outlive it. `profile` and `panel` are
// dereferenced on construction and must be set.
class PanelPainter {
public:
    PanelPainter(const ListState& list, RastPort& port, Point origin)
        : m_list(list), m_profile(*list.profile), m_layout(*list.panel), m_header(list.panel->header),
          m_pad(list.metrics.pad), m_port(port), m_origin(origin) {}

    void draw() {
        const Rect header = placed({0, 0, m_list.size.width, m_header.height});
        if (m_list.shows_subchats())
            draw_saved_messages_header();
        else if (header.intersects(m_port.clip_bounds()))
            draw_header(header, ChatList_ProfileColours(m_profile));
        for (const PanelItem& item : m_layout.items) {
            if (placed(item.box).intersects(m_port.clip_bounds()))
                draw_item(item);
        }
    }

private:
    Rect placed(Rect box) const { return box.translated(m_origin); }
    TextLine line_in(Rect box) const { return centered_line(m_port, placed(box)); }

    // Expects the box in panel coordinates and places it itself; a box already placed would be
    // shifted twice. An empty box, the layout's mark for an absent element, draws nothing.
    void draw_icon(Icon icon, Rect box, Ink ink) {
        if (!box.empty())
            icon_draw_centered(m_port, icon, placed(box).center(), m_port.text_height(), ink);
    }

    void draw_saved_messages_header() {
        draw_icon(Icon::close, m_header.close, Slot::secondary);
        line_in(m_header.name).write_bold(cat_text(Text::saved_messages), Slot::text);
        line_in(m_header.status).write(subchat_count_text(m_profile.member_count), Slot::secondary);
    }

    void draw_header(Rect header, const HeaderColors& colors) {
        const Rect picture = placed(m_header.picture);
        draw_header_backdrop(m_port, header, picture, colors);
        draw_top_line(colors);
        ChatList_DrawRowAvatar(m_port, m_profile, picture);
        if (has_online_dot(m_profile))
            ChatList_DrawOnlineDot(m_port, picture,
                                   colors.background ? Ink(colors.background->center) : Ink(Slot::header_bg));
        draw_name(colors);
        const PeerStatus status = header_status(m_profile);
        draw_text_clipped_centered(m_port, placed(m_header.status), status.text,
                                   ink_or(colors.status, status.online ? Slot::link : Slot::secondary));
        for (const PanelButtonBox& button : m_header.buttons)
            draw_button(button, colors);
    }

    void draw_top_line(const HeaderColors& colors) {
        const Ink ink = ink_or(colors.icons, Slot::secondary);
        const bool is_own = m_list.details.is_own_profile;
        draw_icon(Icon::close, m_header.close, ink);
        draw_icon(is_own ? Icon::edit : Icon::more, m_header.menu, ink);
        draw_icon(Icon::back, m_header.back, ink);
        if (!is_own)
            return;
        // Without a back icon the title starts at 2 * pad. With a pad of 10 and a back icon from 5
        // to 29, it starts at 29 instead of 20.
        const int left = std::max(2 * m_pad, m_header.back.right());
        line_in(Rect::from_edges(left, m_header.menu.y, m_header.menu.x - m_pad, m_header.menu.bottom()))
            .write_bold(cat_text(Text::my_profile), ink_or(colors.name, Slot::text));
    }

    void draw_name(const HeaderColors& colors) {
        TextLine line = line_in(m_header.name);
        line.write_bold(m_profile.title, ink_or(colors.name, Slot::text));
        if (m_header.sign_kind == StatusSign::premium_star)
            draw_icon(Icon::header_star, m_header.sign, ink_or(colors.star, Slot::accent_in));
        else if (m_header.sign_kind == StatusSign::emoji)
            draw_emoji_status(m_port, m_profile, placed(m_header.sign));
        if (m_header.badge_left) {
            // The title's line is reused for the badge. Its `left` is in port coordinates, hence
            // the origin.
            line.left = m_origin.x + *m_header.badge_left;
            ChatList_DrawNameBadge(line, m_profile, {Slot::header_bg}, BadgePlace::panel_header, colors.rosette);
        }
    }

    void draw_button(const PanelButtonBox& button, const HeaderColors& colors) {
        // On a coloured header the edge colour is darkened by 41/255: a channel of 200 becomes
        // about 168.
        const Rgb face = colors.background ? peercolor_blend(rgb_black, colors.background->edge, button_shade)
                                           : draw_color(Slot::header_button);
        draw_smooth_round_rect(m_port, placed(button.box), m_pad, draw_rgb_ink(face, Slot::header_button));

        // Inactive entries are tested first, so they stay grey on coloured headers too. Only the
        // light theme without header colours needs the contrast search.
        const Ink ink = button.entry.is_inactive               ? Ink(Slot::secondary)
                        : colors.icons || draw_theme_is_dark() ? ink_or(colors.icons, Slot::text)
                                                               : label_ink_on(face);
        // The layout made the box two pads, the icon, 2 pixels and a text line high. Taking a pad
        // off top and bottom puts the icon at the upper edge and the text at the lower, with those
        // 2 pixels between them.
        const Rect inside = button.box.inset(2, m_pad);
        const int text_height = m_port.text_height();
        draw_icon(button.entry.icon, {inside.x, inside.y, inside.width, m_list.metrics.height_of(button.entry.icon)},
                  ink);
        draw_text_clipped_centered(m_port, placed({inside.x, inside.bottom() - text_height, inside.width, text_height}),
                                   button.entry.text, ink);
    }

    void draw_item(const PanelItem& item) {
        switch (item.kind) {
        case Kind::line:
            draw_item_icon(item);
            return text_of(item).write(item.entry.text, item.entry.is_warning ? Slot::danger : Slot::text);
        case Kind::about:
            draw_item_icon(item);
            return item.text.draw(m_port, m_origin + item.text_at, Slot::text);
        case Kind::username:
            draw_item_icon(item);
            draw_icon(Icon::qr_code_button, item.end_icon, Slot::link);
            return text_of(item).write(item.entry.text, Slot::link);
        case Kind::members:
            draw_item_icon(item);
            draw_icon(Icon::search, item.end_icon, Slot::secondary);
            draw_icon(Icon::info_add_member, item.invite_icon, Slot::secondary);
            return text_of(item).write_bold(item.entry.text, Slot::text);
        case Kind::app_button:
            return draw_app_button(item);
        case Kind::note:
            return ChatList_DrawNoticeBlock(item);
        case Kind::separator:
            return ChatList_DrawSeparator(item);
        }
    }

    /// Beside the item's first line.
    void draw_item_icon(const PanelItem& item) {
        // A box twice `icon_center` wide from the left edge puts the icon's middle on that column.
        // Its height is three text lines whatever the item's is, so the icon does not sink to the
        // middle of a long about text.
        draw_icon(item.entry.icon, {0, item.box.y, 2 * m_layout.icon_center, 3 * m_port.text_height()},
                  item.entry.is_warning ? Slot::danger : Slot::secondary);
    }

    TextLine text_of(const PanelItem& item) const {
        // The text stops half a pad before the end icon: with a pad of 10 and a QR icon from 275
        // to 295, it ends at 270. For the members this is the search icon, which lies left of the
        // invite icon.
        const int right = item.end_icon.empty() ? m_layout.text_right : item.end_icon.x - m_pad / 2;
        return line_in(Rect::from_edges(m_layout.text_left, item.box.y, right, item.box.bottom()));
    }

    void draw_app_button(const PanelItem& item) {
        draw_smooth_round_rect(m_port, placed(item.box), m_pad, Slot::selection_bg);
        // Lives to the end of the function, so the text is centred by its bold width.
        const FontScope bold(m_port, FSF_BOLD);
        draw_text_clipped_centered(m_port, placed(item.box.inset(m_pad, 0)), item.entry.text, Slot::selection_text);
    }

    void ChatList_DrawNoticeBlock(const PanelItem& item) {
        draw_fill_rect(m_port, placed(item.box), Slot::header_bg);
        item.text.draw(m_port, m_origin + item.text_at, Slot::secondary);
    }

    void ChatList_DrawSeparator(const PanelItem& item) {
        // Insetting a box of 4 * pad or less would leave no width, so a narrow one keeps its full
        // line. With a pad of 10, a box 320 wide gives a line from 20 to 300.
        const int margin = item.box.width > 4 * m_pad ? 2 * m_pad : 0;
        draw_fill_rect(m_port, placed(item.box.inset(margin, 0)), Slot::divider);
    }

    const ListState& m_list;
    const ChatListRow& m_profile;
    const PanelLayout& m_layout;
    const PanelHeader& m_header;
    int m_pad;
    RastPort& m_port;
    Point m_origin;
};

} // namespace

void ChatList_DrawProfile(const ListState& list, RastPort& port, Point origin) {
    PanelPainter(list, port, origin).draw();
}
