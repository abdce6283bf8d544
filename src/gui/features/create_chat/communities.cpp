// "Community": make a community for a group or channel, or add it to one of the account's; and "New Community".

#include "worker/protocol/records/communities.h"
#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/create_chat/parts.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/crop/photo_window.h"
#include "platform/desktop/screen.h"
#include "platform/system/files.h"
#include "texts/create_chat.h"
#include "texts/group_settings.h"
#include "texts/photo.h"

#include <utility>

namespace {

// The roles of rows are kept only up to this many list entries. `click_entry` ignores an entry
// without a role, so this also bounds the rows that react to a click.
constexpr size_t most_rows = 64;
// Counted in UTF-16 units, not bytes or characters: a character outside the Basic Multilingual
// Plane takes two, so 64 such emoji fill the title.
constexpr size_t longest_title = 128;

// What a click on a row does. `plain` must stay 0: when `add_row` grows the role table, any slot
// it skips is zero-filled and so does nothing when clicked.
enum class CommunityRow : uint8_t { plain = 0, create = 1, community = 2 };

// Shared by both windows. `chat` is the one that "Community" was opened for, and requests from
// either window are about it. One operation at a time: `busy` and `waiting` are set together in
// `send_operation` and released together in `community_done`.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    mui::Window* new_window = nullptr;
    InputGroup* name_group = nullptr;
    std::string photo; ///< The cropped file that the new community gets, if any.
    TextEdit* name = nullptr;
    PanelButton* new_buttons = nullptr;

    ChatListRow chat;
    // Null until the service has answered for this chat; the list window then shows just the
    // explanation and the create row.
    std::unique_ptr<CommunityList> communities;
    // Indexed by list entry number, parallel to the rows in `list`. It must be rebuilt whenever
    // the list is cleared.
    std::vector<CommunityRow> roles;
    // Entry number of the first community row, or -1 when there is none. It turns a clicked entry
    // into an index into `communities->entries`.
    int32_t first_community = -1;
    bool busy = false;
    mui::Window* waiting = nullptr; ///< The window that sleeps until the answer.
} state;

void build_windows() {
    // Both windows are built together, so a set `state.window` means that `new_window` exists too.
    if (state.window)
        return;
    state.window = add_dialog({.title = Text::community_title, .id = "CVCM", .width = 30, .height = 50},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_COMMUNITY_ENTRY))),
                              closing_button_row(Text::button_close));
    // The label above and the line below frame the name, with no filled box to reach over the line.
    auto field = text_field(state.name, 257, MUIA_InputGroup_Style(FieldStyle::plain));
    // Return in the name field selects button 0, "Next", so it takes the same path as a press on
    // that button.
    field->on(MUIA_String_Acknowledge, [] { state.new_buttons->set(MUIA_PanelButton_Value, 0); });
    state.new_window = add_dialog(
        {.title = Text::new_community, .id = "CVCN", .width = 30, .close_id = RID_NEWCOMMUNITY_CLOSE},
        mui::make<InputGroup>(mui::keep(state.name_group), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(12),
                              MUIA_InputGroup_Style(FieldStyle::plain), MUIA_InputGroup_AvatarSize(60),
                              MUIA_InputGroup_AvatarKind(AvatarKind::photo),
                              MUIA_InputGroup_PhotoHook(FieldHook([] { app_return_id(RID_COMMUNITY_PHOTO); })),
                              MUIA_InputGroup_Label(cat_text(Text::community_name)), std::move(field)),
        button_row(state.new_buttons, {Text::login_next, Text::button_cancel}, RID_NEWCOMMUNITY_BUTTONS));
}

void add_row(const ListRow& row, CommunityRow role) {
    // The role is stored under the number that the list gives back, and a negative number, for a
    // row that was not added, leaves the table alone.
    const int32_t entry = state.list->call(MUIM_ListPanel_AddEntry, row);
    if (entry >= 0 && static_cast<size_t>(entry) < most_rows) {
        state.roles.resize(std::max(state.roles.size(), static_cast<size_t>(entry) + 1));
        state.roles[static_cast<size_t>(entry)] = role;
        // Only the first community row sets this. The later ones must follow it without other rows
        // between them, in the order of `entries`, or the subtraction in `click_entry` picks the
        // wrong community.
        if (role == CommunityRow::community && state.first_community < 0)
            state.first_community = entry;
    }
}

// Runs twice for an opening that gets its list: at once from `open_choice`, without communities,
// and again from `community_done` when they have arrived. It therefore starts from nothing each
// time, roles included.
void gui_community_choice_fill() {
    ListPanel& list = *state.list;
    state.roles.clear();
    state.first_community = -1;
    // Quiet is held over the clearing and all the additions, and must be lifted again at the end
    // on every path through here.
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    const bool channel = state.chat.has(RowFlag::broadcast);
    add_row(note_row(cat_text(channel ? Text::community_for_channel : Text::community_for_group)), CommunityRow::plain);
    add_row({.kind = ListKind::action, .value = Icon::add_to_community, .text = cat_text(Text::create_community)},
            CommunityRow::create);
    // A list that has not arrived and one that arrived empty look the same: no spacer and no
    // header over nothing.
    if (state.communities && !state.communities->entries.empty()) {
        add_row(spacer_row(), CommunityRow::plain);
        add_row(header_row(cat_text(Text::add_to_existing_community)), CommunityRow::plain);
        for (const CommunityList::Entry& entry : state.communities->entries)
            add_row({.kind = ListKind::person,
                     .data = entry.peer_key,
                     .text = entry.title.view(),
                     .text2 = cat_text(Text::community_title)},
                    CommunityRow::community);
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

/// Whether the chat is to be seen in the community; nothing when the user cancels.
std::optional<bool> gui_community_visibility_ask(mui::Window* over, TextId confirm) {
    const OptionQuestion question{.title = cat_text(Text::chat_visibility),
                                  .labels = {cat_text(Text::visibility_visible), cat_text(Text::visibility_hidden)},
                                  .confirm = cat_text(confirm),
                                  .cancel = cat_text(Text::button_cancel)};
    // The descriptions are in the same order as the labels above, visible first; the answer is
    // read by that position.
    const OptionDetails details{
        .descriptions = {cat_text(Text::visibility_visible_explained), cat_text(Text::visibility_hidden_explained)},
        .footer = cat_text(Text::visibility_final)};
    const std::optional<int> answer = Requester_PickOptionDetailed(over, question, details);
    // No answer and a negative one both count as cancelled, so callers have a single case to check
    // before they send anything.
    if (!answer || *answer < 0)
        return std::nullopt;
    // Option 0 is "visible", option 1 "hidden". Reordering the labels would silently turn the
    // choice round.
    return *answer == 0;
}

TextId title_of(const mui::Window* window) {
    // Used when the window goes to sleep and again when it wakes, so that it gets back the title
    // it had.
    return window == state.new_window ? Text::new_community : Text::community_title;
}

/// The window sleeps until the answer, and its title says that it waits for Telegram.
void send_operation(mui::Window* window, const SeamCommand auto& operation) {
    // If the request could not be handed over, `busy` stays false and the window stays awake, as
    // no answer would come to wake it.
    state.busy = session.send(operation);
    if (state.busy) {
        state.waiting = window;
        gui_show_pending(window, cat_text(title_of(window)), true);
    }
}

void open_new_community() {
    // A window that is already open keeps the name and photo chosen so far; the fields are reset
    // only for a fresh opening.
    if (is_open(state.new_window))
        return open_dialog(state.new_window, state.name);
    state.name->set_quietly(MUIA_String_Contents, "");
    state.name_group->set(MUIA_InputGroup_ErrorFrame, false);
    state.photo.clear();
    state.name_group->set(MUIA_InputGroup_Picture, 0u);
    open_dialog(state.new_window, state.name);
}

void click_entry() {
    // While an operation is waiting, clicks do nothing: a second request would overwrite
    // `waiting`, and the first window would not be woken.
    if (!state.window || state.busy)
        return;
    const int32_t entry = state.list->get(MUIA_ListPanel_EventEntry);
    if (entry < 0 || static_cast<size_t>(entry) >= state.roles.size())
        return;
    if (state.roles[static_cast<size_t>(entry)] == CommunityRow::create)
        return open_new_community();
    if (state.roles[static_cast<size_t>(entry)] != CommunityRow::community || !state.communities)
        return;
    // With the explanation, create row, spacer and header as entries 0 to 3, the first community
    // is entry 4; a click on entry 6 gives index 6 - 4 = 2, the third community.
    const auto index = static_cast<size_t>(entry - state.first_community);
    if (index >= state.communities->entries.size())
        return;
    // Two questions come before anything is sent: first the visibility, then a confirmation.
    // Cancelling either leaves the chat as it is and the window open.
    const std::optional<bool> visible = gui_community_visibility_ask(state.window, Text::add_to_community);
    if (!visible)
        return;
    const bool channel = state.chat.has(RowFlag::broadcast);
    const std::string buttons =
        format_text(cat_text(Text::buttons_add_cancel), cat_text(Text::button_add), cat_text(Text::button_cancel));
    // The text is passed as an argument to "%s", so a percent sign in a translation is not taken
    // for a format. Only 1, the first button, means "Add".
    if (Requester_Message(state.window, {}, cat_text(Text::add_to_community), buttons, "%s",
                          cat_text(channel ? Text::ask_add_channel_to_community : Text::ask_add_group_to_community))
        != 1)
        return;
    send_operation(
        state.window,
        AddToCommunity{.chat = state.chat.id,
                       .community =
                           parse_integer<uint64_t>(state.communities->entries[index].id_text.view()).value_or(0),
                       .visible = *visible});
}

void press_new_button() {
    if (!state.new_window)
        return;
    // Button 0 is "Next"; any other is "Cancel" and goes through the close handler, which also
    // deletes the cropped photo.
    if (state.new_buttons->get(MUIA_PanelButton_Value) != 0)
        return app_return_id(RID_NEWCOMMUNITY_CLOSE);
    if (state.busy)
        return;
    // Trimmed before it is checked, so a name of blanks alone counts as empty, and blanks at the
    // ends do not use up the length.
    const std::string name(trim(state.name->get(MUIA_String_Contents)));
    // An empty name is marked; one that is too long only refused, as the field shows it whole.
    if (name.empty() || txt_utf16_length(name) > longest_title) {
        if (name.empty())
            state.name_group->set(MUIA_InputGroup_ErrorFrame, true);
        else
            DisplayBeep();
        state.new_window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.name));
        return;
    }
    state.name_group->set(MUIA_InputGroup_ErrorFrame, false);
    const std::optional<bool> visible = gui_community_visibility_ask(state.new_window, Text::picker_create);
    if (!visible)
        return;
    send_operation(state.new_window,
                   CreateCommunity{.chat = state.chat.id, .visible = *visible, .photo = state.photo, .title = name});
}

/// A short word in "Community" while it is open, else in the settings list of "Edit group".
void gui_list_notice_set(std::string_view text) {
    // The open state is read at the moment of the call. `community_done` closes "Community" first,
    // so its notice then lands in the settings list instead of in a window that is going away.
    if (is_open(state.window))
        state.list->set(MUIA_ListPanel_InfoText, text);
    else
        settings_notice(text);
}

/// Why the service refused: its own words for the few it names, else its error as it stands.
std::string refusal_reason(std::string_view error) {
    constexpr std::string_view too_many = "COMMUNITY_PEERS_TOO_MUCH";
    if (error.starts_with(too_many)) {
        // The service puts the limit behind the error's name; what follows the name is read as the
        // number, which also chooses the singular or plural text.
        return format_count_text(leading_integer(error.substr(too_many.size())), Text::community_limit_one,
                                 Text::community_limit_many);
    }
    // An empty error or one that starts with "rc=" has no words for the user, so a general server
    // error is shown instead.
    if (error.empty() || error.starts_with("rc="))
        return std::string(cat_text(Text::security_server_error));
    return std::string(error.substr(0, 200));
}

/// A refused or unanswered change, in a box named after it over the window that asked: "New Community" for a new
/// one, "Community" for an add, and for a removal over "Edit group", which asks for it, while it is open on the chat
/// (else over "Community" if that is open, else over the main window).
void tell_failure(CommunityOp operation, const CommunityAnswer& answer) {
    const ChatListRow* row = gui_chat_row(answer.chat);
    // The chat may have no row in the chat list; the copy taken when "Community" was opened then
    // decides between the channel and group wording.
    const bool channel = row ? row->has(RowFlag::broadcast) : state.chat.has(RowFlag::broadcast);
    mui::Window* over = is_open(state.window) ? state.window : gui_main_window();
    TextId title = Text::add_to_community;
    TextId refused = Text::community_not_changed;
    TextId unanswered = Text::community_change_unanswered;
    if (operation == CommunityOp::create) {
        over = is_open(state.new_window) ? state.new_window : over;
        title = Text::new_community;
        refused = Text::community_create_refused;
        unanswered = Text::community_create_unanswered;
    } else if (operation == CommunityOp::remove) {
        title = channel ? Text::remove_channel_from_community : Text::remove_group_from_community;
        if (mui::Window* edit = edited_chat_window(answer.chat))
            over = edit;
    }
    // The reason is in words already; a wait that the service asks for is said as such.
    const std::string reason = gui_flood_wait_seconds(answer.error) ? answer.error : refusal_reason(answer.error);
    gui_tell_refusal(over, cat_text(title), answer.rc, reason, cat_text(refused), cat_text(unanswered));
}

void community_done(CommunityAnswer& answer) {
    const CommunityOp operation = answer.operation;
    const DialogIndex chat = answer.chat;
    // "Community" is opened for the chat of "Edit group"; either names it.
    const bool for_edited = is_edited_chat(chat) || (state.window && chat == state.chat.id);
    // Handled before `busy` is touched: a list that arrives during an add or a creation must not
    // wake the window waiting for that other answer.
    if (operation == CommunityOp::list) {
        // A late list for a chat that "Community" no longer shows is dropped, as is one that comes
        // after the window was closed. A failed list changes nothing, and creating stays possible.
        if (answer.rc == 0 && for_edited && chat == state.chat.id && is_open(state.window)) {
            state.communities = std::move(answer.list);
            gui_community_choice_fill();
        }
        return;
    }
    // Released before the check on the chat. Otherwise an answer for a chat that is no longer
    // shown would leave its window asleep and every later click ignored.
    state.busy = false;
    if (mui::Window* waiting = std::exchange(state.waiting, nullptr))
        gui_show_pending(waiting, cat_text(title_of(waiting)), false);
    if (!for_edited)
        return;
    if (answer.rc != 0) {
        // This error is not a failure: a request was sent instead of the change being made. The
        // chat's community is therefore not updated, and the user gets a notice rather than a
        // refusal.
        if (answer.error == "COMMUNITY_REQUEST_CREATED") {
            close_dialog(state.window);
            return gui_list_notice_set(cat_text(Text::community_request_sent));
        }
        return tell_failure(operation, answer);
    }
    if (operation == CommunityOp::remove) {
        community_changed(chat, false, 0, {});
        return gui_list_notice_set(cat_text(Text::community_removed));
    }
    // Only creation and adding get this far; both leave the chat in the community named by the
    // answer.
    community_changed(chat, true, answer.community, answer.title);
    close_dialog(state.new_window);
    close_dialog(state.window);
    const ChatListRow* row = gui_chat_row(chat);
    const bool channel = row ? row->has(RowFlag::broadcast) : state.chat.has(RowFlag::broadcast);
    gui_list_notice_set(cat_text(operation == CommunityOp::create ? Text::community_created
                                 : channel                        ? Text::community_channel_added
                                                                  : Text::community_group_added));
}

void open_choice(const ChatListRow& chat) {
    build_windows();
    state.chat = chat;
    // Dropped before the list is filled, so that the communities fetched for the previous chat are
    // not offered for this one.
    state.communities.reset();
    state.busy = false;
    gui_community_choice_fill();
    open_dialog(state.window, state.list);
    session.send(CommunitiesWanted{.chat = chat.id});
}

} // namespace

void register_communities(Registry& app) {
    app.owns(state);
    app.on(open_community_choice, open_choice);
    app.on_id(RID_COMMUNITY_ENTRY, click_entry);
    app.on_id(RID_NEWCOMMUNITY_BUTTONS, press_new_button);
    app.on_id(RID_COMMUNITY_PHOTO, [] {
        // Once the request is sent it names the photo's file, so the photo can no longer be
        // changed until the answer.
        if (state.busy || !state.new_window)
            return;
        // Two ways out: a finished crop comes through the callback, which stores the path and
        // shows the preview, while a true result means that the photo is to be removed.
        const bool remove =
            photowin_menu(*state.name_group, state.new_window, !state.photo.empty(), Text::photo_crop_hint,
                          PhotoKind::new_community, [](const std::string& path, PhotoKind kind) {
                              state.photo = path;
                              state.name_group->set(MUIA_InputGroup_Picture, photowin_preview_key(kind));
                          });
        if (remove) {
            state.photo.clear();
            state.name_group->set(MUIA_InputGroup_Picture, 0u);
        }
    });
    app.on_id(RID_NEWCOMMUNITY_CLOSE, [] {
        // Closing is refused while a creation is waiting, as the request names the file that would
        // be deleted here. After a refusal the window is awake again and closes normally.
        if (state.busy || !state.new_window)
            return;
        // The cropped square of a photo for a community that is not made is plain, and sent by nothing.
        if (!state.photo.empty())
            DeleteFile(std::exchange(state.photo, {}));
        close_dialog(state.new_window);
    });
    app.on<CommunityAnswer>(community_done);
}
