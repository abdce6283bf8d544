// "Group type": public or private, the public link with its check, who may send, join approval and content
// protection. Its Save hands the choices to Edit group, whose own Save sends them. With no public link left to the
// account, "Too Many Public Links" offers to revoke one of the others. "Invite link" is filled the same way for a
// chat whose type is not to be changed, such as the group that "Add members" fills: it shows only the primary link.

#include "base/ascii.h"
#include "base/format.h"
#include "core/catalog.h"
#include "core/service_settings.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/chat_picker/chat_picker.h"
#include "gui/features/chats/chats.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/features/invite_links/invite_links.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"
#include "texts/invite_links.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/message.h"

#include <algorithm>

using mui::keep;

namespace {

constexpr size_t longest_link = 39;
constexpr size_t shortest_link = 5;
/// A valid name that nobody holds: checking it tells whether the account may make one more chat public.
constexpr std::string_view probe_username = "corvalenprobe";
constexpr int32_t check_step = 6;
constexpr int32_t username_ops_list = static_cast<int32_t>(UsernameOp::public_channels);
constexpr int32_t username_ops_revoke = static_cast<int32_t>(UsernameOp::revoke);

constexpr int32_t username_ops_names = static_cast<int32_t>(UsernameOp::list);
constexpr int32_t username_ops_toggle = static_cast<int32_t>(UsernameOp::toggle);

enum class Role {
    public_type,
    private_type,
    primary_link,
    link_buttons,
    joiners,
    join_to_send,
    join_request,
    protection,
    username
};

/// "Group type" and "Invite link" are filled alike; the one that is current has the lists and the buttons.
struct TypeWindow {
    mui::Window* window = nullptr;
    ListPanel* types = nullptr;
    ListPanel* settings = nullptr; ///< Null in "Invite link", which has one list.
    PanelButton* buttons = nullptr;
};

struct {
    TypeWindow group_type;
    TypeWindow invite_link;
    TypeWindow* current = &group_type;
    ChatListRow chat;       ///< Copied when the window opens.
    bool read_only = false; ///< The chat's type is not to be changed here: only the link, and "Close".
    InputGroup* link_group = nullptr;
    TextEdit* link_field = nullptr;
    RowActions<Role> type_rows;
    RowActions<Role> setting_rows;
    std::vector<UsernameList::Username> usernames; ///< In the order shown.
    int32_t first_username_row = -1;
    bool order_changed = false;
    bool username_op = false; ///< A hide or show waits for its answer.

    bool is_public = false;
    bool join_to_send = false;
    bool join_request = false;
    bool no_forwards = false;
    bool may_go_public = true;
    bool links_pending = false;          ///< The chat's own links have been asked for.
    std::optional<std::string> saving;   ///< The link of a save that waits for the links, to ask about them.
    std::optional<std::string> checking; ///< The name that the worker checks now.
    std::string verified;                ///< The last name found free.

    // Too Many Public Links
    mui::Window* links_window = nullptr;
    ListPanel* links_list = nullptr;
    PanelButton* links_buttons = nullptr;
    RowActions<size_t> link_rows;
    std::unique_ptr<UsernameList> public_chats;
    bool revoking = false;
} state;

bool is_channel() {
    return state.chat.kind == PeerKind::channel && state.chat.has(RowFlag::broadcast);
}

TypeWindow& current() {
    return *state.current;
}

void build_window() {
    auto link = mui::make<InputGroup>(keep(state.link_group), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10),
                                      MUIA_InputGroup_HintBelow(true),
                                      text_field(state.link_field, longest_link + 1,
                                                 MUIA_TextEdit_PrefixText(service_settings().link_host() + "/"),
                                                 mui::when(MUIA_String_Contents, raises(RID_GROUPTYPE_LINK_CHANGED)),
                                                 mui::when(MUIA_String_Acknowledge, raises(RID_GROUPTYPE_LINK_ENTER))));
    TypeWindow& shown = state.group_type;
    shown.window =
        add_dialog({.title = Text::group_type, .id = "CVPT", .width = 30, .height = 70},
                   list_row(shown.types, MUIA_ListPanel_FitContent(true), MUIA_ListPanel_ContextRequests(true),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_GROUPTYPE_LIST))),
                   std::move(link),
                   list_row(shown.settings, MUIA_ListPanel_ContextRequests(true),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_GROUPTYPE_LIST2)),
                            mui::when(MUIA_ListPanel_ReorderCount, raises(RID_GROUPTYPE_REORDER))),
                   button_row(shown.buttons, {Text::save_button, Text::cancel_button}, RID_GROUPTYPE_BUTTONS));
}

void build_invite_window() {
    TypeWindow& shown = state.invite_link;
    shown.window =
        add_dialog({.title = Text::grouptype_invite_link, .id = "CVPI", .width = 30},
                   list_row(shown.types, MUIA_ListPanel_FitContent(true), MUIA_ListPanel_ContextRequests(true),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_GROUPTYPE_LIST))),
                   button_row(shown.buttons, {Text::button_close}, RID_GROUPTYPE_BUTTONS));
}

/// Makes "Invite link" or "Group type" the current window; the other one closes.
void gui_grouptype_switch(bool use_invite_link) {
    TypeWindow& chosen = use_invite_link ? state.invite_link : state.group_type;
    TypeWindow& other = use_invite_link ? state.group_type : state.invite_link;
    if (state.current != &chosen && chosen.window && other.window)
        close_dialog(other.window);
    state.current = &chosen;
}

/// "Close" alone while read-only, else "Save" and "Cancel".
void gui_grouptype_buttons() {
    PanelButton* buttons = current().buttons;
    if (state.read_only)
        buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::button_close)});
    else
        buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::save_button), cat_text(Text::cancel_button)});
}

ListRow switch_row(TextId label, bool on) {
    return {
        .kind = ListKind::toggle, .flags = SwitchFlag::plain | (on ? ListFlag::checked : 0), .text = cat_text(label)};
}

/// A private chat is joined by its primary link, which can be copied, shared and followed to its joiners here.
void add_primary_link(bool channel) {
    const std::optional<PrimaryLinkLook> look = gui_invite_primary_look(state.chat.id);
    if (!state.read_only)
        state.type_rows.add(spacer_row());
    state.type_rows.add(header_row(cat_text(Text::primary_link), HeaderFlag::no_line));
    const std::string link = look ? look->link : std::string();
    state.type_rows.add({.kind = ListKind::link_box, .flags = LinkBoxFlag::more_button, .text = link},
                        Role::primary_link);
    const std::string buttons = format_text("%s\t%s", cat_text(Text::copy_link), cat_text(Text::share_link));
    state.type_rows.add({.kind = ListKind::buttons, .value = Icon::copy, .text = buttons}, Role::link_buttons);
    const std::string joined = look ? look->joined : std::string();
    const std::string keys = look ? look->keys : std::string();
    state.type_rows.add({.kind = ListKind::avatar_pill, .text = joined, .text2 = keys}, Role::joiners);
    state.type_rows.add(note_row(cat_text(channel ? Text::primary_link_note_channel : Text::primary_link_note_group)));
}

void gui_grouptype_page_fill() {
    const bool channel = is_channel();
    TypeWindow& shown = current();
    if (state.read_only) {
        // The type is not to be changed here: only the link.
        const ListRefill refill = state.type_rows.refill(*shown.types);
        return add_primary_link(channel);
    }
    {
        const ListRefill refill = state.type_rows.refill(*shown.types);
        state.type_rows.add({.kind = ListKind::radio,
                             .flags = state.is_public ? ListFlag::checked : 0,
                             .text = cat_text(channel ? Text::public_channel : Text::public_group),
                             .text2 = cat_text(channel ? Text::public_channel_note : Text::public_group_note)},
                            Role::public_type);
        state.type_rows.add({.kind = ListKind::radio,
                             .flags = state.is_public ? 0 : ListFlag::checked,
                             .text = cat_text(channel ? Text::private_channel : Text::private_group),
                             .text2 = cat_text(channel ? Text::private_channel_note : Text::private_group_note)},
                            Role::private_type);
        if (!state.is_public)
            add_primary_link(channel);
    }
    show_object(state.link_group, state.is_public);
    if (!shown.settings)
        return;
    const ListRefill refill = state.setting_rows.refill(*shown.settings);
    state.first_username_row = -1;
    if (state.is_public)
        state.setting_rows.add(note_row(cat_text(Text::link_rules)));
    if (state.is_public && !state.usernames.empty()) {
        state.setting_rows.add(header_row(cat_text(Text::link_order), HeaderFlag::no_line));
        const auto active_count = std::ranges::count_if(state.usernames, &UsernameList::Username::active);
        for (const UsernameList::Username& name : state.usernames) {
            const TextId status = name.editable ? Text::click_to_edit
                                  : name.active ? Text::username_active
                                                : Text::username_inactive;
            ListFlags flags = ProgressFlag::no_ring;
            if (name.active)
                flags |= ProgressFlag::accent_status | (active_count >= 2 ? ProgressFlag::drag_handle : 0);
            else
                flags |= PersonFlag::dimmed;
            const std::string text = format_text("@%s", name.name);
            const int32_t row = state.setting_rows.add(
                {.kind = ListKind::progress, .flags = flags, .text = text, .text2 = cat_text(status)}, Role::username);
            if (state.first_username_row < 0)
                state.first_username_row = row;
        }
        state.setting_rows.add(note_row(cat_text(Text::link_order_note)));
    }
    if (!channel || !state.is_public) {
        if (!channel && state.chat.has(RowFlag2::has_linked_chat)) {
            state.setting_rows.add(header_row(cat_text(Text::who_can_send), HeaderFlag::no_line));
            state.setting_rows.add(switch_row(Text::only_members, state.join_to_send), Role::join_to_send);
        }
        if (!state.setting_rows.index_of(Role::join_to_send) || state.join_to_send) {
            state.setting_rows.add(
                switch_row(channel ? Text::approve_new_subscribers : Text::approve_new_members, state.join_request),
                Role::join_request);
            state.setting_rows.add(
                note_row(cat_text(channel ? Text::approve_subscribers_note : Text::approve_members_note)));
        } else {
            state.setting_rows.add(note_row(cat_text(Text::only_members_note)));
        }
    }
    state.setting_rows.add(header_row(cat_text(Text::content_protection), HeaderFlag::no_line));
    state.setting_rows.add(switch_row(Text::restrict_saving, state.no_forwards), Role::protection);
    state.setting_rows.add(note_row(cat_text(channel ? Text::restrict_saving_channel : Text::restrict_saving_group)));
}

void gui_set_link_check_status(TextId text, bool good) {
    state.link_group->set(MUIA_InputGroup_HintText(text == TextId{} ? "" : cat_text(text)),
                          MUIA_InputGroup_HintOk(good),
                          MUIA_InputGroup_ErrorFrame(text != TextId{} && !good && text != Text::checking_name));
}

std::string typed_link() {
    return std::string(trim(std::string_view(state.link_field->get(MUIA_String_Contents))).substr(0, longest_link));
}

bool valid_characters(std::string_view link) {
    return std::ranges::all_of(link, [](char c) { return is_alnum(c) || c == '_'; });
}

void send_check(const std::string& name) {
    if (state.checking)
        return; // the answer starts the next check when the text has changed meanwhile
    if (gui_send_cmd(WCMD_CHANNEL_SETUP, state.chat.id, check_step, name))
        state.checking = name;
}

void gui_grouptype_link_check() {
    const std::string link = typed_link();
    state.verified.clear();
    if (link.empty())
        return gui_set_link_check_status({}, false);
    if (!valid_characters(link))
        return gui_set_link_check_status(Text::link_bad_characters, false);
    if (link.size() < shortest_link)
        return gui_set_link_check_status(Text::link_too_short, false);
    gui_set_link_check_status(Text::checking_name, false);
    send_check(link);
}

/// The active usernames in their order, one a line.
std::string gui_usernames_active_text() {
    std::string lines;
    for (const UsernameList::Username& name : state.usernames) {
        if (name.active)
            lines += std::string(name.name.view()) + "\n";
    }
    return lines;
}

/// A right click offers the name's link to copy.
void username_menu(size_t index) {
    constexpr int32_t copy_choice = 1;
    const std::vector<PopupMenuItem> items{menu_item(cat_text(Text::link_menu_copy), Icon::copy, copy_choice)};
    ListPanel& settings = *state.group_type.settings;
    if (PopupMenu_Open(settings, items) != copy_choice)
        return;
    TextEdit_ClipWriteText(format_text("https://%s/%s", service_settings().link_host(), state.usernames[index].name));
    settings.set(MUIA_ListPanel_InfoText, cat_text(Text::link_copied));
}

void toggle_username(size_t index) {
    const UsernameList::Username& name = state.usernames[index];
    if (name.editable) {
        state.group_type.window->set(MUIA_Window_ActiveObject, state.link_field);
        return;
    }
    if (state.username_op)
        return;
    const bool show = !name.active;
    const std::string buttons =
        format_text("%s|%s", cat_text(show ? Text::show_link : Text::hide_link), cat_text(Text::cancel_button));
    if (Requester_Message(state.group_type.window, {}, app_title(), buttons, "%s",
                          cat_text(show ? Text::ask_show_link : Text::ask_hide_link))
        != 1)
        return;
    const std::string text = format_text("%ld\t%s\t%s", show ? 1 : 0, name.name, gui_usernames_active_text());
    state.username_op = gui_send_cmd_text(WCMD_USERNAMES, state.chat.id, username_ops_toggle, text);
}

void reorder() {
    ListPanel* settings = current().settings;
    if (!settings)
        return;
    const int32_t from = settings->get(MUIA_ListPanel_ReorderFrom) - state.first_username_row;
    const int32_t to = settings->get(MUIA_ListPanel_ReorderTo) - state.first_username_row;
    const auto count = static_cast<int32_t>(state.usernames.size());
    if (state.first_username_row < 0 || from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    const UsernameList::Username moved = state.usernames[from];
    state.usernames.erase(state.usernames.begin() + from);
    state.usernames.insert(state.usernames.begin() + to, moved);
    state.order_changed = true;
    gui_grouptype_page_fill();
}

void ask_for_public_chats() {
    gui_send_cmd(WCMD_USERNAMES, state.chat.id, username_ops_list);
}

void open_public_links();

void choose_type(bool to_public) {
    if (to_public == state.is_public)
        return;
    if (to_public && !state.may_go_public) {
        open_public_links();
        return;
    }
    state.is_public = to_public;
    gui_grouptype_page_fill();
    if (to_public) {
        state.group_type.window->set(MUIA_Window_ActiveObject, state.link_field);
        gui_grouptype_link_check();
    }
}

void click(RowActions<Role>& rows, ListPanel* list) {
    if (!list)
        return;
    const auto role = rows.clicked();
    if (!role || state.saving)
        return;
    mui::Window* over = current().window;
    switch (*role) {
    case Role::public_type:
        return choose_type(true);
    case Role::private_type:
        return choose_type(false);
    case Role::primary_link:
        return gui_invite_primary_click(over, *list, PrimaryLinkPart::link);
    case Role::link_buttons:
        return gui_invite_primary_click(over, *list, PrimaryLinkPart::buttons);
    case Role::joiners:
        return gui_invite_primary_click(over, *list, PrimaryLinkPart::joiners);
    case Role::join_to_send:
        state.join_to_send = !state.join_to_send;
        break;
    case Role::join_request:
        state.join_request = !state.join_request;
        break;
    case Role::protection:
        state.no_forwards = !state.no_forwards;
        break;
    case Role::username: {
        const int32_t index = list->get(MUIA_ListPanel_EventEntry) - state.first_username_row;
        if (state.first_username_row < 0 || index < 0 || index >= std::ssize(state.usernames))
            return;
        const auto kind = list->get(MUIA_ListPanel_EventKind);
        if (kind == ListEvent::context)
            return username_menu(static_cast<size_t>(index));
        // A press on the drag handle starts a move of the name, not a question about it.
        if (kind == ListEvent::button)
            return;
        return toggle_username(static_cast<size_t>(index));
    }
    }
    gui_grouptype_page_fill();
}

void gui_grouptype_apply(const std::string& link, int32_t apply_to_links);
void gui_grouptype_sync_settings();

/// The approval that the choices allow: a public channel and a discussion group open to everybody never ask.
bool gui_grouptype_join_request() {
    const ChatListRow& row = state.chat;
    if (row.kind != PeerKind::channel)
        return false;
    if (row.has(RowFlag::broadcast))
        return !state.is_public && state.join_request;
    if (row.has(RowFlag2::has_linked_chat))
        return state.join_to_send && state.join_request;
    return state.join_request;
}

/// A changed join approval may hold for the chat's existing links too: asks when there are any.
void gui_grouptype_confirm_links(const std::string& link) {
    const int32_t total = gui_invite_links_total(state.chat.id).value_or(0);
    if (total <= 0)
        return gui_grouptype_apply(link, -1);
    const bool group = !is_channel();
    const bool one = total == 1;
    TextId question;
    if (gui_grouptype_join_request())
        question = group ? (one ? Text::apply_approval_group_one : Text::apply_approval_group)
                         : (one ? Text::apply_approval_channel_one : Text::apply_approval_channel);
    else
        question = group ? (one ? Text::drop_approval_group_one : Text::drop_approval_group)
                         : (one ? Text::drop_approval_channel_one : Text::drop_approval_channel);
    const std::string buttons = format_text("%s|%s", cat_text(Text::apply), cat_text(Text::dont_apply));
    const int answer = Requester_Message(state.group_type.window, {}, cat_text(Text::apply_to_links_title), buttons,
                                         cat_text(question), total);
    gui_grouptype_apply(link, answer == 1 ? 1 : 0);
}

void gui_grouptype_save() {
    if (state.saving)
        return;
    const std::string link = typed_link();
    if (state.is_public && (link.empty() || link != state.verified)) {
        state.link_group->set(MUIA_InputGroup_ErrorFrame, true);
        state.group_type.window->set(MUIA_Window_ActiveObject, state.link_field);
        return;
    }
    const EditState& edit = edit_state();
    if (edit.row.kind != PeerKind::channel || gui_grouptype_join_request() == edit.join_request.loaded)
        return gui_grouptype_apply(link, -1);
    if (!state.links_pending && gui_invite_links_total(edit.chat))
        return gui_grouptype_confirm_links(link);
    // The question waits for the links.
    state.saving = link;
    state.group_type.window->set(MUIA_Window_Sleep, true);
    if (!state.links_pending)
        gui_grouptype_sync_settings();
}

/// Hands the choices to Edit group, which sends them with its own Save.
void gui_grouptype_apply(const std::string& link, int32_t apply_to_links) {
    EditState& edit = edit_state();
    if (apply_to_links != -1)
        edit.apply_to_links = apply_to_links;
    edit.username.now = state.is_public ? link : "";
    edit.join_to_send.now = state.join_to_send;
    edit.join_request.now = gui_grouptype_join_request();
    edit.no_forwards.now = state.no_forwards;
    if (state.order_changed)
        edit.username_order = gui_usernames_active_text();
    close_dialog(state.group_type.window);
    gui_chat_settings_fill();
}

void press_button() {
    TypeWindow& shown = current();
    if (state.read_only)
        return close_dialog(shown.window);
    // A press during a running check is ignored, as Return is: the window stays open with what was typed.
    if (shown.buttons->get(MUIA_PanelButton_Value) == 0) {
        if (!state.checking)
            gui_grouptype_save();
        return;
    }
    if (!state.saving)
        close_dialog(shown.window);
}

/// The chat's own links, whose primary one the private type shows.
void gui_grouptype_sync_settings() {
    state.links_pending = gui_invite_links_load(state.chat);
}

void take_links(DialogIndex chat) {
    if (chat != state.chat.id)
        return;
    state.links_pending = false;
    if (const std::optional<std::string> link = std::exchange(state.saving, std::nullopt)) {
        state.group_type.window->set(MUIA_Window_Sleep, false);
        return gui_grouptype_confirm_links(*link);
    }
    if (is_open(current().window) && (state.read_only || !state.is_public))
        gui_grouptype_page_fill();
}

void gui_grouptype_window_open() {
    const EditState& edit = edit_state();
    if (!state.group_type.window)
        build_window();
    gui_grouptype_switch(false);
    if (std::exchange(state.read_only, false))
        gui_grouptype_buttons();
    state.chat = edit.row;
    state.chat.id = edit.chat;
    state.is_public = !edit.username.now.empty();
    state.join_to_send = edit.join_to_send.now;
    state.join_request = edit.join_request.now;
    state.no_forwards = edit.no_forwards.now;
    state.may_go_public = true;
    state.saving.reset();
    mui::Window* window = state.group_type.window;
    window->set(MUIA_Window_Sleep, false);
    state.checking.reset();
    state.verified = edit.username.now;
    state.link_field->set_quietly(MUIA_String_Contents, edit.username.now);
    gui_set_link_check_status({}, false);
    window->set(MUIA_Window_Title, cat_text(is_channel() ? Text::channel_type : Text::group_type));
    gui_grouptype_page_fill();
    state.group_type.types->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(window, state.is_public ? state.link_field : nullptr);
    if (!state.is_public)
        send_check(std::string(probe_username));
    state.usernames.clear();
    state.order_changed = false;
    state.username_op = false;
    if (edit.row.kind == PeerKind::channel)
        gui_send_cmd(WCMD_USERNAMES, edit.chat, username_ops_names);
    gui_grouptype_sync_settings();
}

/// "Invite link" for a group whose members are being chosen: its primary link, to copy or share.
void gui_grouptype_invite_link_open(DialogIndex group) {
    const ChatListRow* row = gui_chat_row(group);
    if (!row)
        return;
    if (!state.invite_link.window)
        build_invite_window();
    gui_grouptype_switch(true);
    state.chat = *row;
    state.read_only = true;
    state.saving.reset();
    state.checking.reset();
    state.verified.clear();
    if (state.link_group)
        gui_set_link_check_status({}, false);
    TypeWindow& shown = state.invite_link;
    shown.window->set(MUIA_Window_Sleep, false);
    shown.window->set(MUIA_Window_Title, cat_text(Text::grouptype_invite_link));
    gui_grouptype_buttons();
    gui_grouptype_page_fill();
    shown.types->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(shown.window, shown.types);
    gui_grouptype_sync_settings();
}

void take_check(const WorkerMsg& event) {
    if (event.a != state.chat.id || event.b != check_step || !is_open(state.group_type.window))
        return;
    const std::string checked = state.checking.value_or("");
    state.checking.reset();
    if (event.rc != 0 && contains(event.text.view(), "CHANNELS_ADMIN_PUBLIC_TOO_MUCH")) {
        state.may_go_public = false;
        if (state.is_public) {
            state.is_public = false;
            gui_grouptype_page_fill();
            open_public_links();
        }
        return;
    }
    if (checked == probe_username)
        return;
    if (!state.is_public)
        return;
    if (checked != typed_link())
        return gui_grouptype_link_check();
    if (event.rc == 0 || checked == state.chat.username.view()) {
        state.verified = checked;
        return gui_set_link_check_status(Text::public_link_available, true);
    }
    if (contains(event.text.view(), "USERNAME_INVALID"))
        return gui_set_link_check_status(Text::public_link_invalid, false);
    gui_set_link_check_status(Text::public_link_occupied, false);
}

// Too Many Public Links

void build_links_window() {
    state.links_window =
        add_dialog({.title = Text::too_many_public_links,
                    .id = "CVPX",
                    .width = 25,
                    .height = 50,
                    .close_id = RID_PUBLICLINKS_CLOSE},
                   list_row(state.links_list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PUBLICLINKS_ENTRY))),
                   button_row(state.links_buttons, {Text::button_close}, RID_PUBLICLINKS_CLOSE));
}

void gui_public_links_fill() {
    const ListRefill refill = state.link_rows.refill(*state.links_list);
    const UsernameList* list = state.public_chats.get();
    const int32_t limit = list && list->public_limit > 0 ? list->public_limit : 10;
    const int32_t premium_limit = list && list->premium_public_limit > 0 ? list->premium_public_limit : 20;
    const std::string text =
        cat_format(Text::reserved_public_links, limit) + " " + cat_format(Text::revoke_or_subscribe, premium_limit);
    state.link_rows.add(note_row(text, NoteFlag::plain));
    state.link_rows.add(header_row(cat_text(Text::your_public_communities), HeaderFlag::no_line));
    state.links_list->set(MUIA_ListPanel_EmptyText, list ? "" : cat_text(Text::log_loading));
    if (!list)
        return;
    for (size_t index = 0; index < list->channels.size(); ++index) {
        const UsernameList::Channel& channel = list->channels[index];
        const std::string link =
            format_text("%s/%s\t%s", service_settings().link_host(), channel.username, cat_text(Text::revoke));
        state.link_rows.add({.kind = ListKind::person,
                             .data = channel.peer_key,
                             .flags = PersonFlag::link,
                             .text = channel.title.view(),
                             .text2 = link},
                            index);
    }
}

void open_public_links() {
    if (!state.links_window)
        build_links_window();
    state.public_chats.reset();
    state.revoking = false;
    gui_public_links_fill();
    open_dialog(state.links_window);
    ask_for_public_chats();
}

void revoke_clicked() {
    const auto index = state.link_rows.clicked();
    if (state.links_list->get(MUIA_ListPanel_EventKind) != ListEvent::button || !index || !state.public_chats
        || state.revoking || *index >= state.public_chats->channels.size())
        return;
    const UsernameList::Channel& channel = state.public_chats->channels[*index];
    const std::string link = format_text("%s/%s", service_settings().link_host(), channel.username);
    const TextId question = channel.supergroup ? Text::ask_revoke_group_link : Text::ask_revoke_channel_link;
    if (Requester_Message(state.links_window, {}, app_title(), cat_text(Text::buttons_revoke_cancel),
                          cat_text(question), link, channel.title)
        != 1)
        return;
    state.revoking = gui_send_cmd(WCMD_USERNAMES, state.chat.id, username_ops_revoke, channel.id_text.view());
    if (state.revoking)
        state.links_window->set(MUIA_Window_Sleep, true);
}

void take_usernames(WorkerMsg& event) {
    if (event.b == username_ops_revoke) {
        state.revoking = false;
        if (state.links_window)
            state.links_window->set(MUIA_Window_Sleep, false);
        if (event.rc == 0) {
            state.may_go_public = true;
            close_dialog(state.links_window);
        }
        return;
    }
    if (event.b == username_ops_names) {
        state.username_op = false;
        auto list = event.data.take<UsernameList>();
        if (list && list->dialog == state.chat.id && is_open(state.group_type.window) && !state.read_only) {
            state.usernames = list->usernames;
            gui_grouptype_page_fill();
        }
        return;
    }
    if (event.b != username_ops_list)
        return;
    if (auto list = event.data.take<UsernameList>()) {
        state.public_chats = std::move(list);
        if (is_open(state.links_window))
            gui_public_links_fill();
    }
}

} // namespace

void register_group_type_page(Registry& app) {
    app.owns(state);
    app.on_id(RID_GROUPTYPE_LIST, [] { click(state.type_rows, current().types); });
    app.on_id(RID_GROUPTYPE_LIST2, [] { click(state.setting_rows, current().settings); });
    app.on_id(RID_GROUPTYPE_LINK_CHANGED, gui_grouptype_link_check);
    app.on_id(RID_GROUPTYPE_REORDER, reorder);
    app.on_id(RID_GROUPTYPE_LINK_ENTER, [] {
        if (!state.checking)
            gui_grouptype_save();
    });
    app.on_id(RID_GROUPTYPE_BUTTONS, press_button);
    app.on_id(RID_PUBLICLINKS_ENTRY, revoke_clicked);
    app.on_id(RID_PUBLICLINKS_CLOSE, [] {
        if (!state.revoking)
            close_dialog(state.links_window);
    });
    app.on_event(WEVT_USERNAMES, take_usernames);
    app.on(channel_setup_answered, take_check);
    app.on(invite_links_arrived, take_links);
    app.on(invite_link_requested, gui_grouptype_invite_link_open);
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::type, gui_grouptype_window_open); });
}
