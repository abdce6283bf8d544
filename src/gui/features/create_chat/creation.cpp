// "New Group" and "New Channel": the name (and a channel's description), then the members or the channel's type.
// A window sleeps while the service creates its chat and wakes with the answer.

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/create_chat/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/info_hooks.h"
#include "gui/session/open_hooks.h"
#include "gui/widgets/popups/menu_item.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/crop/photo_window.h"
#include "platform/desktop/screen.h"
#include "platform/system/files.h"
#include "texts/create_chat.h"
#include "texts/invite_links.h"
#include "texts/photo.h"
#include "worker/protocol/records/auto_delete.h"
#include "worker/protocol/records/chat_creation.h"
#include "worker/protocol/records/photos.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t longest_title = 128;
constexpr size_t longest_description = 255;

enum class Creating { nothing, group, channel };

/// The auto-delete periods that a new group may have: 1 to 6 days, 1 to 3 weeks, 1 to 6 months of 31 days, a year.
constexpr int32_t auto_delete_periods[] = {86'400,     172'800,    259'200,    345'600,   432'000,   518'400,
                                           604'800,    1'209'600,  1'814'400,  2'678'400, 5'356'800, 8'035'200,
                                           10'713'600, 13'392'000, 16'070'400, 31'536'000};

struct {
    mui::Window* group_window = nullptr;
    InputGroup* group_name_group = nullptr;
    TextEdit* group_name = nullptr;
    PanelButton* group_buttons = nullptr;

    mui::Window* channel_window = nullptr;
    InputGroup* channel_name_group = nullptr;
    TextEdit* channel_name = nullptr;
    TextEdit* channel_about = nullptr;
    PanelButton* channel_buttons = nullptr;

    Creating creating = Creating::nothing;
    /// Set while the channel window makes a channel's discussion group, which is handed to this on creation.
    std::function<void(DialogIndex group)> discussion_created;
    int32_t group_ttl = -1;  ///< Not chosen: the account's own period.
    std::string group_photo; ///< The cropped file that the new group gets, if any.
    std::string channel_photo;
} state;

/// The photo button of a name field, and the file that it leads to.
void choose_photo(InputGroup& group, std::string& photo, PhotoKind kind) {
    if (state.creating != Creating::nothing)
        return;
    const bool remove = photowin_menu(group, group.window(), !photo.empty(), Text::photo_crop_hint, kind,
                                      [&group, &photo](const std::string& path, PhotoKind chosen) {
                                          photo = path;
                                          group.set(MUIA_InputGroup_Picture, photowin_preview_key(chosen));
                                          group.redraw();
                                      });
    if (remove) {
        photo.clear();
        group.set(MUIA_InputGroup_Picture, 0u);
        group.redraw();
    }
}

template <typename... Extra>
std::unique_ptr<InputGroup> name_group(InputGroup*& group, TextEdit*& field, TextId label, ReturnId on_return,
                                       Extra&&... extra) {
    // The label above and the line below frame the name: a filled box as well would reach over the line.
    auto edit = text_field(field, 257, MUIA_InputGroup_Style(FieldStyle::plain));
    edit->on(MUIA_String_Acknowledge, raises(on_return));
    return mui::make<InputGroup>(mui::keep(group), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(12),
                                 MUIA_InputGroup_Style(FieldStyle::plain), MUIA_InputGroup_Label(cat_text(label)),
                                 std::forward<Extra>(extra)..., std::move(edit));
}

/// The long name of a period: "2 days", "3 weeks", "1 month".
std::string period_name(int32_t seconds) {
    const int32_t days = seconds / seconds_per_day;
    if (days < 7)
        return format_count_text(days, Text::link_n_day, Text::link_n_days);
    if (days < 31)
        return format_count_text(days / 7, Text::link_n_week, Text::link_n_weeks);
    return gui_days_period_text(days);
}

void choose_auto_delete() {
    if (state.creating != Creating::nothing || !state.group_window)
        return;
    // Until one is chosen, the group gets the account's own period.
    const int32_t current = state.group_ttl >= 0 ? state.group_ttl : std::max(default_auto_delete(), 0);
    PopupMenuItem entry = menu_item(cat_text(Text::auto_delete), Icon::timer_on, 1);
    if (current > 0)
        entry.rich = PopupMenuRichItem{.right_text = gui_ttl_short_text(current)};
    if (PopupMenu_Open(*state.group_name_group, std::span(&entry, 1)) != 1)
        return;
    std::vector<std::string> names;
    for (const int32_t period : auto_delete_periods)
        names.push_back(period_name(period));
    int nearest = 0;
    for (int index = 0; index < static_cast<int>(std::size(auto_delete_periods)); ++index) {
        if (std::abs(auto_delete_periods[index] - current) < std::abs(auto_delete_periods[nearest] - current))
            nearest = index;
    }
    ListQuestion question{.title = cat_text(Text::picker_auto_delete_title),
                          .selected = nearest,
                          .confirm = cat_text(Text::button_save),
                          .cancel = cat_text(Text::button_cancel),
                          .extra = current > 0 ? cat_text(Text::auto_delete_disable) : std::string_view{}};
    for (const std::string& name : names)
        question.items.push_back(name);
    const int answer = Requester_ListChoiceSimple(state.group_window, question);
    if (answer == list_choice_extra)
        state.group_ttl = 0;
    else if (answer >= 0 && answer < static_cast<int>(std::size(auto_delete_periods)))
        state.group_ttl = auto_delete_periods[answer];
    state.group_name_group->set(MUIA_InputGroup_RightIcon, state.group_ttl > 0 ? Icon::timer_on : Icon::auto_delete);
    state.group_window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.group_name));
}

void build_group_window() {
    if (state.group_window)
        return;
    state.group_window =
        add_dialog({.title = Text::side_menu_new_group, .id = "CVNG", .width = 30, .close_id = RID_NEWGROUP_CLOSE},
                   name_group(state.group_name_group, state.group_name, Text::group_name, RID_NEWGROUP_NAME_ENTER,
                              MUIA_InputGroup_AvatarSize(60), MUIA_InputGroup_AvatarKind(AvatarKind::photo),
                              MUIA_InputGroup_PhotoHook(FieldHook([] { app_return_id(RID_NEWGROUP_PHOTO); })),
                              MUIA_InputGroup_RightIcon(Icon::auto_delete),
                              MUIA_InputGroup_IconHook(FieldHook([] { app_return_id(RID_NEWGROUP_AUTODELETE); }))),
                   button_row(state.group_buttons, {Text::login_next, Text::button_cancel}, RID_NEWGROUP_BUTTONS));
}

void build_channel_window() {
    if (state.channel_window)
        return;
    auto about = text_field(state.channel_about, 1025, MUIA_TextEdit_MaxLines(8),
                            MUIA_TextEdit_Placeholder(cat_text(Text::description_optional)));
    about->on(MUIA_String_Acknowledge, raises(RID_NEWCHANNEL_DESC_ENTER));
    state.channel_window = add_dialog(
        {.title = Text::side_menu_new_channel, .id = "CVNC", .width = 30, .close_id = RID_NEWCHANNEL_CLOSE},
        name_group(state.channel_name_group, state.channel_name, Text::new_channel_name, RID_NEWCHANNEL_NAME_ENTER,
                   MUIA_InputGroup_AvatarSize(60), MUIA_InputGroup_AvatarKind(AvatarKind::photo),
                   MUIA_InputGroup_PhotoHook(FieldHook([] { app_return_id(RID_NEWCHANNEL_PHOTO); }))),
        mui::make<InputGroup>(MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10), std::move(about)),
        button_row(state.channel_buttons, {Text::picker_create, Text::button_cancel}, RID_NEWCHANNEL_BUTTONS));
}

/// The channel window's title: it makes a channel, or a channel's discussion group.
std::string_view channel_window_title() {
    return cat_text(state.discussion_created ? Text::side_menu_new_group : Text::side_menu_new_channel);
}

/// Without blanks around it; nothing when it is empty or too long, which the field then shows.
std::optional<std::string> gui_newgroup_read_title(InputGroup& group, TextEdit& field) {
    const std::string title(trim(field.get(MUIA_String_Contents)));
    if (title.empty()) {
        group.set(MUIA_InputGroup_ErrorFrame, true);
        field.window()->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&field));
        return std::nullopt;
    }
    if (txt_utf16_length(title) > longest_title) {
        DisplayBeep();
        group.set(MUIA_InputGroup_ErrorFrame, false); // a frame says the field is empty; it is too full
        field.window()->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&field));
        return std::nullopt;
    }
    group.set(MUIA_InputGroup_ErrorFrame, false);
    return title;
}

/// An open window only comes forward, with what was typed in it.
void open_new_group() {
    build_group_window();
    if (state.creating == Creating::group)
        return open_dialog(state.group_window);
    if (!is_open(state.group_window)) {
        state.group_name->set_quietly(MUIA_String_Contents, "");
        state.group_name_group->set(MUIA_InputGroup_ErrorFrame, false);
        state.group_ttl = -1;
        state.group_photo.clear();
        state.group_name_group->set(MUIA_InputGroup_Picture, 0u);
        state.group_name_group->set(MUIA_InputGroup_RightIcon, Icon::auto_delete);
        session.send(DefaultTtlWanted{}); // the period that a new group gets unless another is chosen
    }
    open_dialog(state.group_window, state.group_name);
}

/// The channel window as the one or the other: a channel, or a channel's discussion group named `name`.
void reset_channel_window(bool discussion, std::string_view name) {
    state.channel_window->set(MUIA_Window_Title,
                              cat_text(discussion ? Text::side_menu_new_group : Text::side_menu_new_channel));
    state.channel_name_group->set(
        MUIA_InputGroup_Label(cat_text(discussion ? Text::group_name : Text::new_channel_name)),
        MUIA_InputGroup_ErrorFrame(false));
    state.channel_name->set_quietly(MUIA_String_Contents, name);
    state.channel_about->set_quietly(MUIA_String_Contents, "");
    state.channel_photo.clear();
    state.channel_name_group->set(MUIA_InputGroup_Picture, 0u);
}

/// An open window only comes forward, unless it was making a discussion group: then it becomes the channel's again.
void open_new_channel() {
    build_channel_window();
    if (state.creating == Creating::channel)
        return open_dialog(state.channel_window);
    if (state.discussion_created) {
        state.discussion_created = nullptr;
        close_dialog(state.channel_window);
    }
    if (!is_open(state.channel_window))
        reset_channel_window(false, "");
    open_dialog(state.channel_window, state.channel_name);
}

void gui_discussion_new_group(const ChatListRow& channel, std::function<void(DialogIndex group)> created) {
    build_channel_window();
    if (state.creating == Creating::channel)
        return;
    constexpr size_t longest_suggestion = 299;
    std::string name = format_text("%s Chat", channel.title);
    if (name.size() > longest_suggestion)
        name.resize(longest_suggestion);
    state.discussion_created = std::move(created);
    reset_channel_window(true, name);
    session.send(DefaultTtlWanted{}); // the period that the group gets
    open_dialog(state.channel_window, state.channel_name);
}

/// The cropped square of a photo chosen for a chat that is not made: plain in the temporary folder, and sent by
/// nothing, as the window that opens next starts without it.
void drop_photo(std::string& photo) {
    if (!photo.empty())
        DeleteFile(std::exchange(photo, {}));
}

void close_new_group() {
    if (state.creating == Creating::group || !state.group_window)
        return;
    drop_photo(state.group_photo);
    // The members were being picked for this group: the picker goes with it.
    if (gui_picker_mode() == PickerMode::new_group)
        gui_picker_close();
    close_dialog(state.group_window);
}

/// "Next": the members to add, in the picker.
void choose_members() {
    if (state.creating != Creating::nothing || !state.group_window)
        return;
    const std::optional<std::string> title = gui_newgroup_read_title(*state.group_name_group, *state.group_name);
    if (!title)
        return;
    gui_picker_set_target({.title = *title, .ttl = state.group_ttl});
    gui_picker_open(
        {.mode = PickerMode::new_group,
         .title = std::string(cat_text(Text::add_member_title)),
         .buttons = {std::string(cat_text(Text::picker_create)), std::string(cat_text(Text::button_cancel))},
         .rows = gui_people_to_add()});
}

void press_group_button() {
    if (!state.group_window)
        return;
    if (state.group_buttons->get(MUIA_PanelButton_Value) != 0)
        return app_return_id(RID_NEWGROUP_CLOSE);
    choose_members();
}

void create_channel() {
    if (state.creating != Creating::nothing || !state.channel_window || !gui_has_worker())
        return;
    const std::optional<std::string> title = gui_newgroup_read_title(*state.channel_name_group, *state.channel_name);
    if (!title)
        return;
    const std::string about(trim(state.channel_about->get(MUIA_String_Contents)));
    if (txt_utf16_length(about) > longest_description) {
        DisplayBeep();
        state.channel_window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.channel_about));
        return;
    }
    const NewChatKind kind = state.discussion_created ? NewChatKind::supergroup : NewChatKind::channel;
    CreateChatRequest request{.title = *title, .kind = kind, .description = about};
    // A group gets the account's own auto-delete period, as one made in "New Group" does.
    if (kind == NewChatKind::supergroup)
        request.ttl = std::max(default_auto_delete(), 0);
    if (!session.send(CreateChat{.request = std::move(request)}))
        return;
    state.creating = Creating::channel;
    gui_show_pending(state.channel_window, channel_window_title(), true);
}

void press_channel_button() {
    if (!state.channel_window)
        return;
    if (state.channel_buttons->get(MUIA_PanelButton_Value) != 0)
        return app_return_id(RID_NEWCHANNEL_CLOSE);
    create_channel();
}

/// "Too Many Communities": the account is in as many groups and channels as it may be.
void show_too_many(mui::Window* over) {
    Requester_Message(over, {}, cat_text(Text::too_many_communities), cat_text(Text::button_ok), "%s",
                      cat_text(Text::leave_some_first));
}

/// What a refused group or channel tells; `false` for an error that has no words of its own.
bool show_refusal(mui::Window* over, std::string_view error, bool for_group) {
    if (error == "CHANNELS_TOO_MUCH") {
        show_too_many(over);
        return true;
    }
    TextId text{};
    if (error == "USER_RESTRICTED")
        text = Text::create_action_unavailable;
    else if (for_group && error == "USERS_TOO_FEW")
        text = Text::create_users_too_few;
    else if (for_group && error == "PEER_FLOOD")
        text = Text::error_peer_flood_group;
    else
        return false;
    if (Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", cat_text(text))
        == requester_link_clicked)
        open_spam_info();
    return true;
}

/// The name field of the window that asked is wrong: framed, and ready for typing.
void mark_name(InputGroup& group, TextEdit& field) {
    group.set(MUIA_InputGroup_ErrorFrame, true);
    field.window()->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&field));
}

/// Without an answer the chat may have been made, and a second try could make it twice.
void tell_unanswered(mui::Window* over) {
    Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                      cat_text(Text::chat_creation_unanswered));
}

void channel_created(const ChatCreated& answer) {
    mui::Window* window = state.channel_window;
    gui_show_pending(window, channel_window_title(), false);
    const std::string_view error = answer.error;
    if (answer.rc != 0) {
        if (error == "NO_CHAT_TITLE")
            return mark_name(*state.channel_name_group, *state.channel_name);
        if (answer.rc == API_ERR_TRANSPORT)
            return tell_unanswered(window);
        if (!show_refusal(window, error, false))
            Requester_Message(window, {}, cat_text(Text::program_name), cat_text(Text::button_ok),
                              cat_text(Text::chat_not_created), error);
        return;
    }
    close_dialog(window);
    if (!state.channel_photo.empty())
        session.send(SetProfilePhoto{.target = answer.chat, .file = std::exchange(state.channel_photo, {})});
    if (auto discussion = std::exchange(state.discussion_created, nullptr))
        discussion(answer.chat);
    else
        gui_channel_setup_open(answer.chat);
}

void group_created(const ChatCreated& answer) {
    const std::string_view error = answer.error;
    // The member picker stays for a refusal that another choice of members may avoid.
    const bool picker_ends = answer.rc == 0 || error == "NO_CHAT_TITLE";
    mui::Window* picker = gui_picker_group_created(picker_ends);
    gui_show_pending(state.group_window, cat_text(Text::side_menu_new_group), false);
    if (answer.rc == 0) {
        if (state.group_window)
            close_dialog(state.group_window);
        if (!state.group_photo.empty())
            session.send(SetProfilePhoto{.target = answer.chat, .file = std::exchange(state.group_photo, {})});
        return;
    }
    if (!state.group_window)
        return;
    if (error == "NO_CHAT_TITLE") {
        open_dialog(state.group_window, state.group_name);
        return mark_name(*state.group_name_group, *state.group_name);
    }
    mui::Window* over = picker ? picker : state.group_window;
    if (answer.rc == API_ERR_TRANSPORT)
        return tell_unanswered(over);
    if (!show_refusal(over, error, true))
        Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok),
                          cat_text(Text::chat_not_created), error);
}

void created(ChatCreated& answer) {
    const Creating what = std::exchange(state.creating, Creating::nothing);
    if (what == Creating::channel && state.channel_window)
        channel_created(answer);
    else if (what == Creating::group)
        group_created(answer);
}

void restricted_user(InviteRestricted& answer) {
    if (answer.user)
        gui_via_link_add(answer.chat, answer.why, std::move(answer.user));
}

constexpr size_t most_member_ids = 200;

/// The picker in its add-members mode, for a group or channel that has these members already.
void gui_add_members_open(const ChatListRow& chat, std::span<const PeerKey> members) {
    std::vector<PeerKey> known(members.begin(), members.begin() + std::min(members.size(), most_member_ids));
    std::vector<ChatListRow> people;
    for (ChatListRow& row : gui_people_to_add()) {
        if (std::ranges::find(known, row.peer_key) == known.end())
            people.push_back(std::move(row));
    }
    const int32_t count = std::max({chat.member_count, static_cast<int32_t>(known.size()), int32_t{1}});
    gui_picker_set_target({.chat = chat.id,
                           .is_basic_group = chat.kind == PeerKind::chat,
                           .is_channel = chat.has(RowFlag::broadcast),
                           .members = count,
                           .title = chat.title.view(),
                           .member_keys = known});
    gui_picker_open({.mode = PickerMode::add_members,
                     .title = std::string(cat_text(Text::add_member_title)),
                     .buttons = {std::string(cat_text(Text::picker_add)), std::string(cat_text(Text::button_cancel))},
                     .rows = std::move(people)});
    if (chat.has(RowFlag::creator) || chat.admin_rights.has(AdminRight::invite_users))
        gui_picker_invite_row(chat.id);
}

} // namespace

std::vector<ChatListRow> gui_people_to_add() {
    std::vector<ChatListRow> people;
    for (const ChatListRow* row : gui_chat_rows()) {
        if (row->is_user() && !row->has(RowFlag::bot) && !row->has(RowFlag::saved_messages) && !row->has(RowFlag::self)
            && !row->has(RowFlag2::deleted))
            people.push_back(*row);
    }
    return people;
}

void register_create_chat(Registry& app) {
    app.owns(state);
    app.on(side_menu_new_group, open_new_group);
    app.on(open_add_members, gui_add_members_open);
    app.on(info_add_members, gui_add_members_open);
    app.on(side_menu_new_channel, open_new_channel);
    app.on(open_new_discussion_group, gui_discussion_new_group);
    app.on(new_group_requested, [] {
        state.creating = Creating::group;
        gui_show_pending(state.group_window, cat_text(Text::side_menu_new_group), true);
    });
    app.on_id(RID_NEWGROUP_BUTTONS, press_group_button);
    app.on_id(RID_NEWGROUP_NAME_ENTER, choose_members);
    app.on_id(RID_NEWGROUP_AUTODELETE, choose_auto_delete);
    app.on_id(RID_NEWGROUP_CLOSE, close_new_group);
    app.on_id(RID_NEWGROUP_PHOTO,
              [] { choose_photo(*state.group_name_group, state.group_photo, PhotoKind::new_group); });
    app.on_id(RID_NEWCHANNEL_PHOTO, [] {
        choose_photo(*state.channel_name_group, state.channel_photo,
                     state.discussion_created ? PhotoKind::new_group : PhotoKind::new_channel);
    });
    app.on_id(RID_NEWCHANNEL_BUTTONS, press_channel_button);
    app.on_id(RID_NEWCHANNEL_NAME_ENTER, create_channel);
    app.on_id(RID_NEWCHANNEL_DESC_ENTER, create_channel);
    app.on_id(RID_NEWCHANNEL_CLOSE, [] {
        if (state.creating == Creating::channel || !state.channel_window)
            return;
        drop_photo(state.channel_photo);
        close_dialog(state.channel_window);
    });
    app.on<ChatCreated>(created);
    app.on<InviteRestricted>(restricted_user);
    app.on<InviteLinkShared>([](InviteLinkShared& end) { gui_via_link_open(end.chat); });
    register_channel_setup(app);
    register_invite_via_link(app);
    register_communities(app);
}
