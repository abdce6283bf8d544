// The second "New Channel" window: public with a checked link, or private with an invite link; then the subscribers.

#include "base/ascii.h"
#include "core/service_settings.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/create_chat/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/widgets/editor/clipboard.h"
#include "texts/create_chat.h"
#include "texts/group_settings.h"
#include "texts/invite_links.h"

#include <algorithm>
#include <optional>

namespace {

constexpr size_t longest_username = 32;
/// A valid name that nobody holds.
constexpr std::string_view probe_username = "corvalenprobe";

// The positions of the rows as the list reports them, so they must match the order in which
// gui_fill_channel_type adds them. The data of the rows runs the other way, with 1 for public.
enum class TypeRow : int32_t { is_public = 0, is_private = 1 };

struct {
    mui::Window* window = nullptr;
    ListPanel* types = nullptr;
    InputGroup* link_group = nullptr;
    TextEdit* link = nullptr;
    ListPanel* invite_list = nullptr;
    PanelButton* buttons = nullptr;

    // The channel being set up. Answers about another one do not touch the window.
    DialogIndex channel = no_dialog;
    bool is_public = true;
    // A set_username is on its way. Until its answer, the type, the name check, a second save and
    // closing by the user are all held back.
    bool busy = false;
    // Belongs together with invite_link and is not cleared when the window opens for another
    // channel, so compare it with the channel before using the link.
    DialogIndex link_chat = no_dialog; ///< Whose invite link is known.
    std::string invite_link;
    // Keeps a second click from asking for another link before the first answer is here.
    bool link_requested = false;
    std::optional<std::string> checking; ///< The name whose check the service has not answered yet.
    // Set by an error from the service, and cleared by a freed link or by opening the window anew.
    // While it is set, choosing public leads to the choice of a link to give up.
    bool links_exhausted = false;        ///< The account may make no further chat public.
} state;

void build_window() {
    if (state.window)
        return;
    auto field =
        text_field(state.link, longest_username + 1, MUIA_TextEdit_PrefixText(service_settings().link_host() + "/"));
    field->on(MUIA_String_Contents, raises(RID_CHANNELTYPE_LINK_CHANGED));
    // Return in the field stands for the first button, whose value 0 press_button takes as Save.
    field->on(MUIA_String_Acknowledge, [] { state.buttons->set(MUIA_PanelButton_Value, 0); });
    state.window =
        add_dialog({.title = Text::side_menu_new_channel, .id = "CVCS", .width = 30, .close_id = RID_CHANNELTYPE_CLOSE},
                   mui::make<ListPanel>(mui::keep(state.types), MUIA_ListPanel_FitContent(true),
                                        mui::when(MUIA_ListPanel_EventCount, raises(RID_CHANNELTYPE_TYPE))),
                   mui::make<InputGroup>(mui::keep(state.link_group), MUIA_InputGroup_Margin(16),
                                         MUIA_InputGroup_VMargin(4), MUIA_InputGroup_Label(cat_text(Text::link_label)),
                                         MUIA_InputGroup_HintBelow(true), std::move(field)),
                   mui::make<ListPanel>(mui::keep(state.invite_list), MUIA_ListPanel_FitContent(true),
                                        mui::when(MUIA_ListPanel_EventCount, raises(RID_CHANNELTYPE_LINK))),
                   button_row(state.buttons, {Text::button_save, Text::button_skip}, RID_CHANNELTYPE_BUTTONS));
}

// Shows the invite link if it is known for this channel, or else the offer to create one.
// click_invite_link makes the same test to choose between copying and asking, so the two must stay
// alike.
std::string link_text() {
    const bool known = state.link_chat == state.channel && !state.invite_link.empty();
    return format_text("%c%s%c", note_link_start,
                       known ? state.invite_link : std::string(cat_text(Text::create_invite_link)), note_link_end);
}

// Builds the window's contents from state alone, so callers change state first and then call this.
void gui_fill_channel_type() {
    if (!state.window)
        return;
    ListPanel& types = *state.types;
    // Quiet spans the clearing and refilling, so that the list is not redrawn row by row.
    types.set(MUIA_ListPanel_Quiet, true);
    types.call(MUIM_ListPanel_Clear);
    types.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::radio,
                                                .data = 1,
                                                .flags = state.is_public ? ListFlag::checked : 0u,
                                                .text = cat_text(Text::public_channel),
                                                .text2 = cat_text(Text::public_channel_explained)});
    types.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::radio,
                                                .data = 0,
                                                .flags = state.is_public ? 0u : ListFlag::checked,
                                                .text = cat_text(Text::private_channel),
                                                .text2 = cat_text(Text::private_channel_explained)});
    types.set(MUIA_ListPanel_Quiet, false);
    // One of the two parts is visible at a time: the name field for a public channel, the invite
    // link for a private one.
    show_object(state.link_group, state.is_public);
    show_object(state.invite_list, !state.is_public);
    // The hidden invite list may be out of date; it is filled again when the type turns private.
    if (state.is_public)
        return;
    ListPanel& invite = *state.invite_list;
    invite.set(MUIA_ListPanel_Quiet, true);
    invite.call(MUIM_ListPanel_Clear);
    // The caption is row 0, which makes the link row 1, the row that click_invite_link waits for.
    invite.call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::invite_link_caption)));
    const std::string text = link_text();
    invite.call(MUIM_ListPanel_AddEntry, note_row(text, NoteFlag::left_aligned));
    invite.set(MUIA_ListPanel_Quiet, false);
}

// The check and its answer both cut the field's text to this length. Were only one of them to do
// so, a longer name would never match its own answer and would be asked about again and again.
constexpr size_t longest_typed_link = 63;
constexpr size_t shortest_username = 5;

void set_hint(std::string_view text) {
    state.link_group->set(MUIA_InputGroup_HintOk, false);
    state.link_group->set(MUIA_InputGroup_HintText, text);
}

/// Checks what can be told here, and asks the service about the rest; one question at a time, whose answer asks
/// again when the field has changed meanwhile.
void gui_channel_link_check() {
    // A private channel needs no name, and during a save the name is already with the service.
    if (!state.window || !state.is_public || state.busy)
        return;
    const std::string name(trim(state.link->get(MUIA_String_Contents)).substr(0, longest_typed_link));
    state.link_group->set(MUIA_InputGroup_ErrorFrame, false);
    // An empty field is no error yet, so the hint just goes away; pressing Save is what marks it.
    if (name.empty())
        return set_hint({});
    // Told without asking the service: "my-channel" fails here on its hyphen, and "abcd" below
    // with 4 of the 5 characters needed.
    if (!std::ranges::all_of(name, [](char c) { return is_alnum(c) || c == '_'; }))
        return set_hint(cat_text(Text::link_bad_characters));
    if (name.size() < shortest_username)
        return set_hint(cat_text(Text::link_too_short));
    set_hint(cat_text(Text::link_checking));
    // Say "news1" is being checked when the field becomes "news12": nothing is sent now, and the
    // answer for "news1" finds the difference in check_answered and calls this again for "news12".
    if (state.checking)
        return;
    // The name is noted only if the question went out; otherwise checking would wait for an answer
    // that cannot come, and block the later ones.
    if (session.send(
            ChannelSetupWanted{.chat = state.channel, .step = ChannelSetupStep::check_username, .username = name}))
        state.checking = name;
}

void choose_type() {
    if (!state.window || state.busy)
        return;
    const int32_t entry = state.types->get(MUIA_ListPanel_EventEntry);
    if (entry != 0 && entry != 1)
        return;
    const bool is_public = entry == to_underlying(TypeRow::is_public);
    // With every public link taken, one of the account's public chats has to give up its own first.
    if (is_public && state.links_exhausted) {
        // The public row is shown as chosen although no link is free yet. The name is not checked
        // here; that follows from public_link_freed once a chat has given up its link.
        state.is_public = true;
        gui_fill_channel_type();
        if (gui_has_worker())
            open_public_links_choice(state.channel);
        return;
    }
    // A click on the row that is already chosen changes nothing, so the lists are not rebuilt.
    if (is_public == state.is_public)
        return;
    state.is_public = is_public;
    gui_fill_channel_type();
    if (is_public) {
        state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.link));
        gui_channel_link_check();
    }
}

void click_invite_link() {
    if (!state.window || state.invite_list->get(MUIA_ListPanel_EventEntry) != 1)
        return;
    // A known link is copied and nothing is sent; otherwise the click asks for a new one, whose
    // answer fills the row.
    if (state.link_chat == state.channel && !state.invite_link.empty()) {
        TextEdit_ClipWriteText(state.invite_link);
        state.invite_list->set(MUIA_ListPanel_InfoText, cat_text(Text::link_copied));
        return;
    }
    if (state.link_requested)
        return;
    state.link_requested = session.send(ChannelSetupWanted{.chat = state.channel, .step = ChannelSetupStep::new_link});
}

void press_button() {
    if (!state.window)
        return;
    // The second button goes the way of closing the window, so the rule that nothing closes during
    // a save holds for both.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return app_return_id(RID_CHANNELTYPE_CLOSE);
    if (state.busy)
        return;
    // A private channel has nothing to save here and goes straight on to the subscribers.
    if (!state.is_public)
        return gui_newchannel_members_open(state.channel);
    const std::string name(trim(state.link->get(MUIA_String_Contents)));
    // Emptiness is all that is tested before sending. Any other fault in the name comes back from
    // the service and is shown by save_answered.
    if (name.empty()) {
        state.link_group->set(MUIA_InputGroup_ErrorFrame, true);
        state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.link));
        return;
    }
    // If the request cannot be sent, busy stays false and the window remains usable.
    if (!session.send(
            ChannelSetupWanted{.chat = state.channel, .step = ChannelSetupStep::set_username, .username = name}))
        return;
    state.busy = true;
    gui_show_pending(state.window, cat_text(Text::side_menu_new_channel), true);
}

// The errors after which another name has to be chosen. They are searched for within the text, so
// it may hold more than the code.
bool is_taken(std::string_view error) {
    return contains(error, "USERNAME_OCCUPIED") || contains(error, "USERNAME_PURCHASE_AVAILABLE")
           || contains(error, "USERNAMES_UNAVAILABLE");
}

// An empty TextId clears the hint.
void show_hint(TextId text, bool good) {
    state.link_group->set(MUIA_InputGroup_HintOk, good);
    state.link_group->set(MUIA_InputGroup_HintText, text == TextId{} ? std::string_view{} : cat_text(text));
}

/// A check of the typed name, or the probe: the hint under the field, unless the channel cannot be public at all.
void check_answered(ChannelSetupStep step, int32_t rc, std::string_view error) {
    // The probe's name was never in the field, so only the answer to a real check is compared with
    // it. checking is reset first, because gui_channel_link_check sends nothing while it is set.
    if (step == ChannelSetupStep::check_username) {
        const std::string checked = state.checking.value_or("");
        state.checking.reset();
        if (checked != trim(state.link->get(MUIA_String_Contents)).substr(0, longest_typed_link))
            return gui_channel_link_check();
    }
    if (!is_open(state.window))
        return;
    // This channel cannot have a public link, so there is no type to choose and the subscribers
    // come next.
    if (contains(error, "CHANNEL_PUBLIC_GROUP_NA"))
        return gui_newchannel_members_open(state.channel);
    // The account has used up its public links: the window falls back to private, and the flag
    // makes a later click on public open the choice of a link to free.
    if (contains(error, "CHANNELS_ADMIN_PUBLIC_TOO_MUCH")) {
        state.links_exhausted = true;
        state.is_public = false;
        state.link_group->set(MUIA_InputGroup_HintText, std::string_view{});
        gui_fill_channel_type();
        state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.types));
        return;
    }
    // Past the two errors above, the probe has nothing to say about the typed name. Neither has a
    // check whose user has turned to private meanwhile.
    if (step == ChannelSetupStep::probe_public || !state.is_public)
        return;
    if (rc == 0)
        return show_hint(Text::public_link_available, true);
    if (rc == API_ERR_MALFORMED || is_taken(error))
        return show_hint(Text::public_link_occupied, false);
    // Any other failure leaves the hint empty, so that it does not go on saying that the name is
    // being checked.
    show_hint(contains(error, "USERNAME_INVALID") ? Text::public_link_invalid : TextId{}, false);
}

/// The chosen name was saved, or not: a name that cannot be had is marked under the field, any other failure told
/// over the window, which stays with the name for another try.
void save_answered(int32_t rc, std::string_view error) {
    // Released for success and failure alike, or the window could be neither used again nor closed
    // by the user.
    state.busy = false;
    gui_show_pending(state.window, cat_text(Text::side_menu_new_channel), false);
    // A name that the channel already has counts as saved.
    if (rc == 0 || contains(error, "USERNAME_NOT_MODIFIED"))
        return gui_newchannel_members_open(state.channel);
    state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.link));
    const bool invalid = contains(error, "USERNAME_INVALID");
    if (!invalid && !is_taken(error)) {
        // With the window closed the message gets no parent window, but is still given.
        return gui_tell_refusal(is_open(state.window) ? state.window : nullptr, cat_text(Text::side_menu_new_channel),
                                rc, error.substr(0, 200), cat_text(Text::public_link_save_refused),
                                cat_text(Text::link_save_unanswered));
    }
    state.link_group->set(MUIA_InputGroup_ErrorFrame, true);
    show_hint(invalid ? Text::public_link_invalid : Text::public_link_occupied, false);
}

} // namespace

// Starts the window afresh for a channel. It is built first because the lines below use its
// objects, and state is set before gui_fill_channel_type reads it.
void gui_channel_setup_open(DialogIndex channel) {
    build_window();
    state.channel = channel;
    state.is_public = true;
    state.busy = false;
    state.link_requested = false;
    state.checking.reset();
    state.links_exhausted = false;
    // Quietly, so that emptying the field does not raise the event that checks the name.
    state.link->set_quietly(MUIA_String_Contents, "");
    state.link_group->set(MUIA_InputGroup_ErrorFrame, false);
    state.link_group->set(MUIA_InputGroup_HintText, std::string_view{});
    gui_fill_channel_type();
    open_dialog(state.window, state.link);
    // Asks about a name of our own, to learn before the user types anything whether this channel
    // and this account can have a public link. check_answered acts on those two errors and passes
    // over the rest.
    session.send(ChannelSetupWanted{
        .chat = channel, .step = ChannelSetupStep::probe_public, .username = std::string(probe_username)});
}

// For the two link steps text is the invite link; for the others it is the error that came with
// rc.
void gui_channel_setup_answered(DialogIndex channel, ChannelSetupStep step, int32_t rc, std::string_view text) {
    if (step == ChannelSetupStep::primary_link || step == ChannelSetupStep::new_link) {
        if (step == ChannelSetupStep::new_link && channel == state.channel)
            state.link_requested = false;
        // Kept even when the window shows another channel or was never built, since
        // gui_channel_known_link hands the link to other callers. An empty or failed answer leaves
        // the old one in place.
        if (rc == 0 && !text.empty()) {
            state.link_chat = channel;
            state.invite_link = std::string(text);
        }
        // The link row is visible only while private is chosen; in the public view there is
        // nothing to redraw.
        if (state.window && channel == state.channel && !state.is_public)
            gui_fill_channel_type();
        return;
    }
    if (!state.window || channel != state.channel)
        return;
    if (step == ChannelSetupStep::set_username)
        return save_answered(rc, text);
    if (step == ChannelSetupStep::check_username || step == ChannelSetupStep::probe_public)
        check_answered(step, rc, text);
}

// The test for no_dialog is needed because link_chat starts with that value and would match it.
std::string gui_channel_known_link(DialogIndex channel) {
    return channel != no_dialog && state.link_chat == channel ? state.invite_link : std::string();
}

// The step after the type window, reached by saving, skipping or closing it, or when no public
// link is possible. The window is closed and its waiting state ended first; then the picker opens
// for the channel.
void gui_newchannel_members_open(DialogIndex channel) {
    if (state.window) {
        close_dialog(state.window);
        gui_show_pending(state.window, cat_text(Text::side_menu_new_channel), false);
        state.busy = false;
    }
    // Without a channel nobody can be added, so closing the window is all that happens.
    if (channel < 0)
        return;
    gui_picker_set_target({.chat = channel, .is_channel = true});
    gui_picker_open({.mode = PickerMode::channel_subscribers,
                     .title = std::string(cat_text(Text::add_member_title)),
                     .buttons = {std::string(cat_text(Text::picker_add)), std::string(cat_text(Text::button_skip))},
                     .rows = gui_people_to_add()});
    gui_picker_invite_row(channel);
}

void register_channel_setup(Registry& app) {
    app.owns(state);
    // A channel deleted meanwhile has no type to choose and nobody to add.
    app.on(chat_removed, [](DialogIndex chat) {
        // state.channel holds no_dialog until the first opening, so that value must not pass as a
        // match.
        if (chat == no_dialog || chat != state.channel || !is_open(state.window))
            return;
        state.busy = false;
        gui_show_pending(state.window, cat_text(Text::side_menu_new_channel), false);
        // Closed directly and not by RID_CHANNELTYPE_CLOSE, whose handler would open the picker
        // for a channel that is gone.
        close_dialog(state.window);
    });
    app.on_id(RID_CHANNELTYPE_TYPE, choose_type);
    app.on(public_link_freed, [](DialogIndex chat) {
        if (chat != state.channel || !state.window)
            return;
        // Cleared even if the user has gone back to private, so that the next click on public
        // works as usual. With public still chosen, the typed name is checked right away.
        state.links_exhausted = false;
        if (!state.is_public)
            return;
        state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.link));
        gui_channel_link_check();
    });
    app.on_id(RID_CHANNELTYPE_LINK, click_invite_link);
    app.on_id(RID_CHANNELTYPE_LINK_CHANGED, gui_channel_link_check);
    app.on_id(RID_CHANNELTYPE_BUTTONS, press_button);
    app.on_id(RID_CHANNELTYPE_CLOSE, [] {
        // Closing does not end the setup but leads on to the subscribers. During a save it is
        // ignored, and save_answered decides how to go on.
        if (!state.busy)
            gui_newchannel_members_open(state.channel);
    });
    // Several windows ask with the same kind of request, so the answer is handed to all three
    // receivers; the first one sorts out other channels by answer.chat.
    app.on<ChannelSetupAnswer>([](ChannelSetupAnswer& answer) {
        gui_channel_setup_answered(answer.chat, answer.step, answer.rc, answer.text);
        gui_via_link_setup_answered(answer);
        channel_setup_answered(answer); // the Group type window's link checks
    });
}
