/*
 * Computes where the parts of the info panel lie, measured from its top left corner, and draws
 * nothing. HeaderBuilder measures the header from top to bottom, and its height becomes the
 * starting value of `PanelLayout::height`. BandBuilder then uses that height as a cursor: adding
 * an item places it there and moves the cursor on, so the order of calls is the order on screen.
 * The text edges must be set before the bands are built, because texts are wrapped and icons
 * placed against them.
 */
#include "gui/chat/list/panel/panel_layout.h"

#include "core/phone_numbers.h"
#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/status_texts.h"
#include "texts/chat_list.h"

namespace {

using Kind = PanelItem::Kind;

constexpr size_t most_about_lines = 16;
constexpr size_t most_note_lines = 6;

// Fills one header and moves it out at the end, which is why both entry points need an rvalue: a
// builder serves for one header.
class HeaderBuilder {
public:
    explicit HeaderBuilder(const ListState& list)
        : m_list(list), m_metrics(list.metrics), m_width(list.size.width), m_pad(list.metrics.pad) {}

    // The extra pixel at the bottom stays out of the centring: with a font height of 13 the header
    // is 53 high, and a 16 pixel icon starts at (53 - 1 - 16) / 2 = 18.
    PanelHeader for_saved_messages() && {
        m_header.height = 4 * m_metrics.font_height + 1;
        m_header.close = close_icon((m_header.height - 1 - m_metrics.height_of(Icon::close)) / 2);
        const Rect texts = Rect::from_edges(2 * m_pad, 0, m_header.close.x - m_pad, m_header.height - 1);
        m_header.name = {texts.x, m_metrics.line_top(texts, 0, 2), texts.width, m_metrics.font_height};
        m_header.status = {texts.x, m_metrics.line_top(texts, 1, 2), texts.width, m_metrics.font_height};
        return std::move(m_header);
    }

    // Works downwards, with later steps reading what earlier ones have set: the name hangs from
    // the picture, the status from the name, and the buttons start at the height found so far and
    // then enlarge it.
    PanelHeader for_profile() && {
        place_top_icons();
        const int size = m_metrics.large_avatar;
        m_header.picture = {(m_width - size) / 2, ChatList_PanelTopArea(), size, size};
        place_name(m_header.picture.bottom() + m_pad);
        m_header.status = {m_pad, m_header.name.bottom() + 2, m_width - 2 * m_pad, m_metrics.font_height};
        m_header.height = m_header.status.bottom() + 2 * m_pad;
        place_buttons();
        return std::move(m_header);
    }

private:
    /// The account's own profile has a title, so its picture stands below the icons rather than between them.
    int ChatList_PanelTopArea() const {
        // The icons start at 2 * pad. With a pad of 10 and icons 16 high, the own picture starts
        // at 46, one pad below them; another profile's starts at 28, level with their middle.
        const int icons = m_metrics.height_of(Icon::close);
        return m_list.details.is_own_profile ? icons + 3 * m_pad : 2 * m_pad + icons / 2;
    }

    Rect close_icon(int top) const {
        const Size size{m_metrics.width_of(Icon::close), m_metrics.height_of(Icon::close)};
        return Rect::at({m_width - m_pad / 2 - size.width, top}, size);
    }

    void place_top_icons() {
        const Rect close = m_header.close = close_icon(2 * m_pad);
        const int menu_width = m_metrics.width_of(m_list.details.is_own_profile ? Icon::edit : Icon::more);
        m_header.menu = {close.x - m_pad - menu_width, close.y, menu_width, close.height};
        if (m_list.header.back_button)
            m_header.back = {m_pad / 2, close.y, m_metrics.width_of(Icon::back), close.height};
    }

    int sign_side(StatusSign sign) const {
        if (sign == StatusSign::none)
            return 0;
        return sign == StatusSign::premium_star ? m_metrics.width_of(Icon::header_star) : m_metrics.status_picture();
    }

    // Centres name, sign and badge as one group. With a width of 300, a title of 100, a sign of 16
    // after a gap of 4 and a badge of 20, the extras take 40: the name starts at (300 - 40 - 100)
    // / 2 = 80, the sign at 184 and the badge at 200, leaving 80 on both sides.
    void place_name(int top) {
        const RastPort port = measuring_port(*m_list.font);
        const ChatListRow& profile = *m_list.profile;
        const StatusSign sign = ChatList_HeaderSignKind(profile);
        const int side = sign_side(sign);
        const int sign_width = side > 0 ? m_metrics.scaled(4) + side : 0;
        const int extras = sign_width + ChatList_BadgeWidth(port, profile, BadgePlace::panel_header);
        // Sign and badge are dropped together when they would leave the name less than its
        // shortest width. The header then keeps its defaults for them, and the name is centred
        // alone.
        const bool has_extras = extras > 0 && m_width - 2 * m_pad - extras >= shortest_name(port);

        const int beside = has_extras ? extras : 0;
        const int width = std::min(bold_text_width(port, profile.title), m_width - 2 * m_pad - beside);
        m_header.name = {(m_width - beside - width) / 2, top, width, m_metrics.font_height};
        if (!has_extras)
            return;
        m_header.sign_kind = sign;
        m_header.sign = {m_header.name.right() + sign_width - side, top + (m_metrics.font_height - side) / 2, side,
                         side};
        m_header.badge_left = m_header.name.right() + sign_width;
    }

    void place_buttons() {
        std::vector<PanelEntry> entries = ChatList_ButtonList(*m_list.profile);
        const int count = static_cast<int>(entries.size());
        if (count == 0)
            return;
        // Two pads at either side and one between neighbours make count + 3. For two buttons, a
        // width of 320 and a pad of 10, the boxes are (320 - 50) / 2 = 135 wide and start at 20
        // and 165.
        Rect box{2 * m_pad, m_header.height, (m_width - (count + 3) * m_pad) / count,
                 2 * m_pad + m_metrics.height_of(Icon::button_message) + 2 + m_metrics.font_height};
        for (PanelEntry& entry : entries) {
            m_header.buttons.push_back({box, std::move(entry)});
            box.x = box.right() + m_pad;
        }
        m_header.height = box.bottom() + 2 * m_pad;
    }

    const ListState& m_list;
    const ListMetrics& m_metrics;
    int m_width;
    int m_pad;
    PanelHeader m_header;
};

/// Stacks the bands below the header.
class BandBuilder {
public:
    BandBuilder(const ListState& list, PanelLayout& layout)
        : m_list(list), m_profile(*list.profile), m_metrics(list.metrics), m_port(measuring_port(*list.font)),
          m_pad(list.metrics.pad), m_layout(layout) {}

    // The subchat list gets no information band and ends in a separator and a gap. The members
    // header is for profiles that are neither users, broadcasts nor direct messages.
    void build() {
        if (!m_list.shows_subchats())
            add_information();
        add_counters();
        add_actions();
        if (m_list.shows_subchats()) {
            add(Kind::separator, 1);
            m_layout.height += m_metrics.rounded(7);
        } else if (!m_profile.is_user() && !m_profile.flags.has_any({RowFlag::broadcast, RowFlag::direct_messages})) {
            add_members_header();
        }
    }

private:
    int line_height() const { return 3 * m_metrics.font_height; }

    // Returns a reference into the vector: finish with it before the next `add`, which may move
    // the items. Changing the returned box leaves the cursor where it is.
    PanelItem& add(Kind kind, int height, PanelEntry entry = {}) {
        const Rect box{0, m_layout.height, m_list.size.width, height};
        m_layout.height += height;
        return m_layout.items.emplace_back(PanelItem{.kind = kind, .box = box, .entry = std::move(entry)});
    }

    void add_lines(const std::vector<PanelEntry>& entries) {
        for (const PanelEntry& entry : entries)
            add(Kind::line, line_height(), entry);
    }

    void start_band() {
        if (m_layout.items.empty())
            ++m_layout.height;
        else
            add(Kind::separator, 1);
        m_layout.height += m_pad;
    }

    /// The place of an icon that ends at `right`, as high as the item.
    Rect icon_before(int right, Icon icon, const PanelItem& item) const {
        const int width = m_metrics.width_of(icon);
        return {right - width, item.box.y, width, item.box.height};
    }

    // The about text is wrapped first because its line count helps to decide whether there is a
    // band at all; without that check an empty profile would start a band with nothing in it. A
    // user's "@name" follows the about text, another profile's link precedes it.
    void add_information() {
        const std::string& text = m_list.details.about;
        LinkedText about(m_port, text, find_about_links(text), m_layout.text_right - m_layout.text_left,
                         most_about_lines);
        const bool has_phone =
            m_profile.is_user() && !m_profile.has(RowFlag::saved_messages) && !m_profile.phone.empty();
        if (!has_phone && about.line_count() == 0 && m_profile.username.empty())
            return;
        start_band();
        if (has_phone)
            add(Kind::line, line_height(), {Icon::phone, loginwin_format_phone(m_profile.phone)});
        if (!m_profile.is_user())
            add_username({Icon::media_links, public_link(m_profile.username)});
        add_about(std::move(about));
        if (m_profile.is_user())
            add_username({Icon::username, format_text("@%s", m_profile.username)});
        if (const BotInfo* bot = profile_bot(m_list); bot && bot->flags.has(BotFlag::has_main_app))
            add_mini_app();
    }

    void add_username(PanelEntry entry) {
        if (m_profile.username.empty())
            return;
        PanelItem& item = add(Kind::username, line_height(), std::move(entry));
        item.end_icon = icon_before(m_layout.text_right - m_pad / 2, Icon::qr_code_button, item);
    }

    void add_about(LinkedText about) {
        if (about.line_count() == 0)
            return;
        // One blank line above and below the text: a single line gives the height of an ordinary
        // item, and the icon stays level with the first line.
        PanelItem& item = add(Kind::about, (about.line_count() + 2) * m_metrics.font_height, {Icon::info_about, {}});
        item.text = std::move(about);
        item.text_at = {m_layout.text_left, item.box.y + m_metrics.font_height};
    }

    void add_mini_app() {
        PanelItem& button = add(Kind::app_button, 5 * m_metrics.font_height / 2,
                                {Icon::none, std::string(cat_text(Text::open_mini_app)), MemberAction::open_mini_app});
        button.box = button.box.inset(2 * m_pad, 0);
        m_layout.height += m_pad;

        const std::string_view terms = cat_text(Text::mini_app_terms);
        std::vector<TextRange> links;
        // The terms replace the placeholder, so the link begins where "%s" stood: at 8 in "See the
        // %s.", and with terms of 5 letters it ends at 13. A text without the placeholder gets no
        // link.
        if (const size_t start = cat_text(Text::mini_app_notice).find("%s"); start != std::string_view::npos)
            links.push_back({start, start + terms.size()});
        add_note(cat_format(Text::mini_app_notice, terms), std::move(links), MemberAction::mini_app_terms);
    }

    void add_note(std::string text, std::vector<TextRange> links = {}, MemberAction link_action = MemberAction::none) {
        // Wrapped before the item is added, as the line count gives the height. The text keeps two
        // pads on either side, the box does not.
        LinkedText note(m_port, std::move(text), std::move(links), m_list.size.width - 4 * m_pad, most_note_lines);
        PanelItem& item =
            add(Kind::note, note.line_count() * m_metrics.font_height + 2 * m_pad, {Icon::none, {}, link_action});
        item.text = std::move(note);
        item.text_at = {2 * m_pad, item.box.y + m_pad};
    }

    void add_counters() {
        const std::vector<PanelEntry> counters = panel_counters(m_list);
        if (counters.empty())
            return;
        start_band();
        add_lines(counters);
        m_layout.height += m_pad;
    }

    void add_actions() {
        const PanelActions actions = ChatList_ActionList(m_list);
        // `empty` looks at the entries alone, so a note without an entry opens no band.
        if (actions.empty())
            return;
        start_band();
        add_lines(actions.above_note);
        if (actions.note)
            add_note(std::string(cat_text(*actions.note)));
        add_lines(actions.below_note);
        if (!actions.below_gap.empty())
            m_layout.height += m_pad;
        add_lines(actions.below_gap);
        m_layout.height += m_pad;
    }

    void add_members_header() {
        // A negative count means that the number is not known, so the heading goes without one.
        const std::string count = m_profile.member_count < 0 ? std::string(cat_text(Text::info_members))
                                                             : ChatList_CountText(m_profile.member_count, false);
        m_layout.height += m_pad + 1;
        PanelItem& item = add(Kind::members, line_height(), {Icon::info_members, in_capitals(count)});
        int right = m_layout.text_right;
        if (m_profile.has(RowFlag::can_invite)) {
            // The search icon makes room for the invite icon: with `text_right` at 300, a pad of
            // 10 and an invite icon 18 wide, invite starts at 282 and search ends at 272.
            item.invite_icon = icon_before(right, Icon::info_add_member, item);
            right = item.invite_icon.x - m_pad;
        }
        item.end_icon = icon_before(right, Icon::search, item);
    }

    const ListState& m_list;
    const ChatListRow& m_profile;
    const ListMetrics& m_metrics;
    RastPort m_port;
    int m_pad;
    PanelLayout& m_layout;
};

} // namespace

// `profile` and `font` must be set, as the builders dereference both.
PanelLayout lay_out_panel(const ListState& list) {
    const ListMetrics& metrics = list.metrics;
    PanelLayout layout;
    layout.header =
        list.shows_subchats() ? HeaderBuilder(list).for_saved_messages() : HeaderBuilder(list).for_profile();
    layout.icon_center = metrics.pad + metrics.avatar / 2;
    layout.text_left = metrics.avatar + 2 * metrics.pad + metrics.font_height / 2;
    layout.text_right = list.size.width - 2 * metrics.pad;
    layout.height = layout.header.height;
    BandBuilder(list, layout).build();
    return layout;
}
