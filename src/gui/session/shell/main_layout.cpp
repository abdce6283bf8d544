// The object tree of the page with the chats.

#include "core/emoji.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_hooks.h"
#include "gui/session/shell/parts.h"
#include "gui/widgets/button_grid.h"
#include "gui/widgets/key_capture.h"
#include "gui/widgets/scroll/balance_bar.h"
#include "platform/desktop/mui/text.h"
#include "texts/shell.h"

using mui::keep;

namespace {

constexpr auto hidden = MUIA_ShowMe(false);
constexpr auto with_right_clicks = MUIA_GlyphButton_RightClicks(1);
constexpr auto tall_search_group = MUIA_InputGroup_MinLines(4);

constexpr int32_t message_search_size = 128;
constexpr int32_t message_size = 16384;
constexpr int32_t most_message_lines = 8;
/// In lines of the font: the least width of a chat with the info panel beside it, where a bubble holds a few words on
/// a line and the header the chat's name and status beside its buttons. Narrower, the panel steps aside.
constexpr int readable_chat_lines = 20;

} // namespace

int readable_chat_width(int font_height) {
    return readable_chat_lines * font_height;
}

namespace {

/// The chat and the info panel beside it, with a divider between them. When the window narrows the panel gives way
/// first: the chat keeps a readable width (see `readable_chat_width`) while the panel shrinks to its smallest width.
/// Narrower still, the chat column beside gives up its own (see `ChatsBesideChat`), so that a panel asked for still
/// opens beside the chat on a small or scaled screen where that leaves room for both. Once even that leaves none, a
/// panel that was open steps aside for the chat until the window is wide again, and one that the user asks for then
/// takes the chat's place until it is closed. The user's own choice to show it stays as it was, and the chat
/// header's button is lit only while the panel is in sight, so that it never shows a panel as open that cannot be seen.
class ChatBesideInfo : public mui::Group {
public:
    void set_header(ChatList* header) { m_header = header; }

    void put_in_place_of_chat(bool in_place) {
        if (std::exchange(m_in_place_of_chat, in_place) != in_place)
            relayout();
    }

    /// The width that shows the panel beside the chat, or the group's least width while the panel is not wanted.
    int wanted_width() const {
        if (!info().takes_room())
            return min_max().width.min;
        const int frame = box().width - inner_box().width;
        return frame + readable_width() + beside() + info().min_max().width.min;
    }

protected:
    /// At least as wide as the chat, which the panel steps aside for; while the panel stands in the chat's place, as
    /// wide as the panel too, so that the chat column beside gives up its width for it (see `ChatsBesideChat`) rather
    /// than leave the panel's contents past the window's edge.
    void ask_min_max(mui::MinMax& size) override {
        const int before = size.width.min;
        mui::Group::ask_min_max(size);
        const int least_chat = chat().min_max().width.min;
        const bool shows_in_place = m_in_place_of_chat && info().takes_room();
        size.width.min = before + (shows_in_place ? std::max(least_chat, info().min_max().width.min) : least_chat);
    }

    void layout(Size inner) override {
        const bool is_beside = info().takes_room() && fits_beside(inner.width);
        if (!info().takes_room() || is_beside)
            m_in_place_of_chat = false;
        if (m_header)
            m_header->set(MUIA_ChatList_InfoShown, is_beside || m_in_place_of_chat);
        if (!info().takes_room())
            return mui::Group::layout(inner);
        if (!is_beside) {
            MUI_Layout(m_in_place_of_chat ? info() : chat(), {0, 0, inner.width, inner.height});
            return;
        }
        mui::Group::layout(inner);
        const int readable = readable_width();
        if (chat().box().width >= readable)
            return;
        const int info_width = info().min_max().width.clamped(inner.width - beside() - readable);
        const int chat_width = inner.width - beside() - info_width;
        MUI_Layout(chat(), {0, 0, chat_width, inner.height});
        MUI_Layout(divider(), {chat_width + spacing(), 0, divider().min_max().width.min, inner.height});
        MUI_Layout(info(), {inner.width - info_width, 0, info_width, inner.height});
    }

private:
    mui::Area& chat() const { return *children()[0]; }
    mui::Area& divider() const { return *children()[1]; }
    mui::Area& info() const { return *children()[2]; }
    /// The room that the divider takes between the chat and the panel.
    int beside() const { return divider().min_max().width.min + 2 * spacing(); }
    int readable_width() const { return std::max(chat().min_max().width.min, readable_chat_width(font().height())); }
    /// Whether the panel at its smallest leaves the chat its readable width.
    bool fits_beside(int width) const { return width - beside() - info().min_max().width.min >= readable_width(); }

    ChatList* m_header = nullptr;
    bool m_in_place_of_chat = false;
};

/// The weights that the chat column and the part beside it are made with.
constexpr int made_column_weight = 100;
constexpr int made_beside_weight = 350;
/// In lines of the font: the chat column's width until the user moves its divider.
constexpr int usual_column_lines = 23;
/// The chat column's weight holds its width in this many parts of a line.
constexpr int parts_of_a_line = 100;

/// The main row: the folder rail, the chat column, its divider and the chat beside them. The chat column keeps a width
/// in lines of the font, as the names in it do, so that it shows as much at every scale; the rest of the window's width
/// goes to the chat, and where the chat with an info panel beside it needs more, the column gives up its width down
/// to its smallest when that makes room for both. Its weight says so: a negative weight is that width in hundredths of
/// a line, and as a weight of no share it keeps the column out of the window's stretching. A drag of the divider gives
/// both neighbours their lengths in pixels as weights, as layout files of earlier versions hold them; the column takes
/// over the width that they give here and now. The weights it was made with stand for no choice yet.
class ChatsBesideChat : public mui::Group {
protected:
    void ask_min_max(mui::MinMax& size) override {
        mui::Group::ask_min_max(size);
        // Without a share the column counts with its smallest width.
        if (column().takes_room() && column().get(MUIA_HorizWeight) < 0)
            size.width.def += std::max(0, kept_width() - column().min_max().width.min);
    }

    void layout(Size inner) override {
        Area& beside = *children().back();
        if (!column().takes_room() || !beside.takes_room())
            return mui::Group::layout(inner);
        take_over_weights(inner);
        mui::Group::layout(inner);
        const int spare = beside.box().width - kept_beside(beside); // the column is at its smallest here
        const int width = column().min_max().width.clamped(std::min(kept_width(), column().box().width + spare));
        const int more = width - column().box().width;
        if (more <= 0)
            return;
        const Point origin = inner_box().origin();
        bool is_past = false;
        for (const auto& child : children()) {
            if (!child->takes_room())
                continue;
            Rect box = child->box().translated({-origin.x, -origin.y});
            if (child.get() == &column())
                box.width += more;
            else if (child.get() == &beside)
                box = Rect::from_edges(box.x + more, box.y, box.right(), box.bottom());
            else if (is_past)
                box.x += more;
            else
                continue;
            is_past = true;
            MUI_Layout(*child, box);
        }
    }

private:
    mui::Area& column() const { return *children()[2]; }

    /// What the part beside keeps before the column widens: the room that an info panel needs beside the chat, where
    /// the column at its smallest leaves that room.
    static int kept_beside(const mui::Area& beside) {
        const auto* chat_and_info = dynamic_cast<const ChatBesideInfo*>(&beside);
        const int least = beside.min_max().width.min;
        if (!chat_and_info || beside.box().width < chat_and_info->wanted_width())
            return least;
        return chat_and_info->wanted_width();
    }

    int kept_width() const { return -column().get(MUIA_HorizWeight) * font().height() / parts_of_a_line; }

    /// Turns weights that share the room into the width that the column keeps.
    void take_over_weights(Size inner) {
        const int weight = column().get(MUIA_HorizWeight);
        if (weight < 0)
            return;
        Area& beside = *children().back();
        const int beside_weight = beside.get(MUIA_HorizWeight);
        int width = usual_column_lines * font().height();
        if (weight != made_column_weight || beside_weight != made_beside_weight) {
            int room = inner.width;
            for (const auto& child : children()) {
                if (child->takes_room() && child.get() != &column() && child.get() != &beside)
                    room -= child->min_max().width.min + spacing();
            }
            width = static_cast<int>(int64_t{room} * weight / std::max(1, weight + beside_weight));
        }
        column().set_quietly(MUIA_HorizWeight, -std::max(1, width * parts_of_a_line / font().height()));
        beside.set_quietly(MUIA_HorizWeight, made_beside_weight);
    }
};

template <typename... Arguments>
auto header_bar(ChatList*& header, Arguments... arguments) {
    return mui::make<ChatList>(keep(header), MUIA_ChatList_Mode(ChatListMode::header), arguments...);
}

/// A button inside the box of a search field.
template <typename... Arguments>
auto field_button(GlyphButton*& button, GlyphKind kind, Arguments... arguments) {
    return glyph_button(button, kind, Slot::field_bg, arguments...);
}

template <typename... Arguments>
auto bar_button(GlyphButton*& button, GlyphKind kind, Arguments... arguments) {
    return glyph_button(button, kind, Slot::panel_bg, arguments...);
}

auto make_side_folder_bar(MainWindow& handles) {
    const std::string_view edit = edit_folders ? cat_text(Text::folder_bar_edit) : "";
    const std::string_view settings = app_handles(RID_PROGRAM_SETTINGS) ? cat_text(Text::folder_bar_settings) : "";
    return mui::make<FolderTabs>(keep(handles.folder_bar_side), hidden, MUIA_FolderTabs_Vertical(true),
                                 MUIA_FolderTabs_EditText(edit), MUIA_FolderTabs_SettingsText(settings),
                                 MUIA_FolderTabs_MenuButton(true),
                                 mui::when(MUIA_FolderTabs_SettingsClicked, raises(RID_PROGRAM_SETTINGS)));
}

auto make_topic_panel(MainWindow& handles) {
    auto search = search_group(tall_search_group, search_field(handles.topic_search_field),
                               field_button(handles.topic_buttons.date, GlyphKind::jump_to_date),
                               field_button(handles.topic_buttons.sender, GlyphKind::choose_sender),
                               field_button(handles.topic_buttons.clear, GlyphKind::clear));
    return tight_column(keep(handles.topic_panel), hidden,
                        header_bar(handles.topic_header, MUIA_ChatList_Title(""), MUIA_ChatList_BackArrow(true)),
                        tight_row(keep(handles.topic_search_row), hidden,
                                  bar_button(handles.topic_back_button, GlyphKind::back), std::move(search)),
                        chat_list_row(handles.topic_list, ChatListMode::chats, MUIA_ChatList_Compact(true)));
}

auto make_chats_group(MainWindow& handles) {
    auto search = search_group(
        tall_search_group, search_field(handles.chat_search_field),
        field_button(handles.lock_button, GlyphKind::lock, hidden, tooltip(Text::tip_lock), with_right_clicks));
    handles.chat_search_field->set(tooltip(Text::tip_search_chats));
    return tight_column(keep(handles.chats_group),
                        tight_row(bar_button(handles.menu_button, GlyphKind::side_menu), std::move(search)),
                        mui::make<PanelButton>(keep(handles.connection_notice), hidden,
                                               MUIA_PanelButton_Kind(PanelKind::field), MUIA_PanelButton_Inactive(true),
                                               MUIA_VertWeight(0), MUIA_PanelButton_Text(cat_text(Text::connecting))),
                        mui::make<FolderTabs>(keep(handles.folder_bar_top), hidden),
                        chat_list_row(handles.chat_list, ChatListMode::chats));
}

auto make_message_search(MainWindow& handles) {
    return search_group(keep(handles.msg_search_group), hidden,
                        search_field(handles.msg_search_field, message_search_size),
                        field_button(handles.msg_search_sender, GlyphKind::choose_sender, hidden),
                        field_button(handles.msg_search_older, GlyphKind::older, tooltip(Text::tip_older_result)),
                        field_button(handles.msg_search_newer, GlyphKind::newer, tooltip(Text::tip_newer_result)),
                        field_button(handles.msg_search_close, GlyphKind::close, tooltip(Text::tip_close_search)));
}

auto make_message_row(MainWindow& handles) {
    auto bar = mui::make<ScrollBar>(MUIA_ScrollBar_Background(Slot::chat_bg));
    auto view = mui::make<ChatView>(keep(handles.chat_view), MUIA_ChatView_ScrollPane(bar.get()));
    return tight_row(std::move(view), std::move(bar),
                     mui::make<mui::Text>(keep(handles.mono_font_text), hidden, MUIA_Font(MUIV_Font_Fixed)));
}

auto make_message_field(MainWindow& handles) {
    return text_field(handles.message_field, message_size, MUIA_InputGroup_Style(FieldStyle::top_line),
                      MUIA_TextEdit_Placeholder(cat_text(Text::write_a_message)), MUIA_TextEdit_Rich(true),
                      MUIA_TextEdit_CodeFont(handles.mono_font_text), MUIA_TextEdit_MenuTexts(true),
                      MUIA_TextEdit_PicturePaste(true), MUIA_TextEdit_MaxLines(most_message_lines),
                      MUIA_TextEdit_ReturnSends(true), MUIA_TextEdit_UpInEmpty(true));
}

auto make_compose_bar(MainWindow& handles) {
    const auto if_files_can_be_sent = MUIA_ShowMe(app_handles(RID_ATTACH_BUTTON));
    const auto if_emoji_can_be_picked = MUIA_ShowMe(app_handles(RID_EMOJI_BUTTON) && txt_emoji_count() > 0);
    return mui::make<InputGroup>(
        keep(handles.compose_bar), MUIA_Group_Spacing(8), MUIA_InputGroup_VMargin(10), MUIA_InputGroup_Inset(10),
        MUIA_InputGroup_Style(FieldStyle::top_line),
        bar_button(handles.bot_menu_button, GlyphKind::bot_menu, hidden,
                   MUIA_GlyphButton_Text(cat_text(Text::bot_menu)), with_right_clicks),
        bar_button(handles.attach_button, GlyphKind::attach, if_files_can_be_sent, tooltip(Text::tip_send_file)),
        make_message_field(handles), bar_button(handles.auto_delete_button, GlyphKind::auto_delete, hidden),
        bar_button(handles.schedule_button, GlyphKind::scheduled, hidden, tooltip(Text::tip_scheduled_messages)),
        bar_button(handles.bot_keyboard_show, GlyphKind::keyboard_show, hidden, tooltip(Text::tip_show_bot_keyboard)),
        bar_button(handles.bot_keyboard_hide, GlyphKind::keyboard_hide, hidden, tooltip(Text::tip_hide_bot_keyboard)),
        bar_button(handles.emoji_button, GlyphKind::emoji, if_emoji_can_be_picked, tooltip(Text::tip_insert_emoji)),
        bar_button(handles.compose_divider, GlyphKind::divider, MUIA_InputMode(mui::InputMode::none)),
        bar_button(handles.send_button, GlyphKind::send, tooltip(Text::tip_send), with_right_clicks));
}

auto make_chat_page(MainWindow& handles) {
    auto messages = make_message_row(handles); // before the message field, which borrows its fixed font
    return tight_column(
        keep(handles.chat_page), header_bar(handles.chat_header, tooltip(Text::tip_toggle_info_panel)),
        mui::make<PanelButton>(keep(handles.selection_bar), hidden, MUIA_PanelButton_Kind(PanelKind::chips)),
        make_message_search(handles), std::move(messages),
        mui::make<ChatList>(keep(handles.mention_list), hidden, MUIA_ChatList_Mode(ChatListMode::short_list),
                            MUIA_ChatList_Rows(1)),
        mui::make<PanelButton>(keep(handles.edit_bar), hidden, MUIA_PanelButton_Text(cat_text(Text::edit_message))),
        mui::pages(keep(handles.compose_pages), make_compose_bar(handles),
                   mui::make<PanelButton>(keep(handles.chat_action_button), MUIA_PanelButton_Kind(PanelKind::field))),
        mui::make<ButtonGrid>(keep(handles.bot_keyboard), hidden));
}

auto make_info_panel(MainWindow& handles) {
    auto search =
        search_group(keep(handles.info_search_group), hidden, search_field(handles.info_search_field),
                     field_button(handles.info_search_close, GlyphKind::close, tooltip(Text::tip_close_search)));
    auto profile = chat_list_row(handles.info_list, ChatListMode::info_panel);
    auto media = list_row(handles.media_panel, MUIA_ListPanel_Compact(true));
    handles.info_list_group = profile.get();
    handles.media_group = media.get();
    media->set(hidden);
    return tight_column(
        keep(handles.info_panel), MUIA_HorizWeight(100), MUIA_ObjectID("CVC3"),
        header_bar(handles.info_header, hidden, MUIA_ChatList_Title(""), tooltip(Text::tip_close_info_panel)),
        std::move(search), std::move(profile), std::move(media));
}

} // namespace

std::unique_ptr<mui::Group> make_main_layout(MainWindow& handles) {
    auto chat_column = tight_column(keep(handles.chat_column), MUIA_HorizWeight(made_column_weight),
                                    MUIA_ObjectID("CVC1"), make_topic_panel(handles), make_chats_group(handles));
    auto chat_area = mui::pages(keep(handles.chat_area_pages), MUIA_HorizWeight(250), MUIA_ObjectID("CVC2"),
                                make_chat_page(handles));
    auto right_group = mui::make<ChatBesideInfo>(
        keep(handles.right_group), MUIA_Group_Horiz(true), MUIA_Group_Spacing(0), MUIA_HorizWeight(made_beside_weight),
        std::move(chat_area), mui::make<BalanceBar>(keep(handles.info_divider)), make_info_panel(handles));
    right_group->set_header(handles.chat_header);
    return mui::make<ChatsBesideChat>(
        MUIA_Group_Horiz(true), MUIA_Group_Spacing(0),
        mui::make<KeyCapture>(keep(handles.main_key_capture), MUIA_KeyCapture_Global(true)),
        make_side_folder_bar(handles), std::move(chat_column), mui::make<BalanceBar>(), std::move(right_group));
}

void main_window_info_in_place_of_chat(mui::Group& right_group, bool in_place) {
    if (auto* chat_and_info = dynamic_cast<ChatBesideInfo*>(&right_group))
        chat_and_info->put_in_place_of_chat(in_place);
}
