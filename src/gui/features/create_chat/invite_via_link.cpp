// "Invite via Link": the users whom the service would not let the account add, ticked to get the chat's invite link
// as a message; and the notice when a channel has as many subscribers as may be added by hand.

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/create_chat/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/create_chat.h"
#include "worker/protocol/published.h"
#include "worker/protocol/records/chat_creation.h"
#include "worker/protocol/sending.h"

#include <algorithm>

namespace {

constexpr size_t most_users = 200;
constexpr int32_t first_user_row = 1; // After the explanation.

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    DialogIndex chat = no_dialog;
    std::vector<std::unique_ptr<ChatListRow>> users; ///< Those still arriving, then those shown.
    std::vector<Flags<InviteRefusal>> refusals;      ///< Why each of them could not be added.
    std::vector<bool> ticked;
    bool sending = false;   ///< The ticked users' link is on its way; a second press waits for the answer.
    std::string first_name; ///< Of the first ticked user, for the notice when only one got the link.

    // The channel add-limit notice.
    DialogIndex last_asked = no_dialog;    ///< The channel whose link the worker was asked for last.
    DialogIndex pending = no_dialog;       ///< The channel whose link the worker is looking for now.
    DialogIndex link_made_for = no_dialog; ///< The channel for which a new link was asked.
} state;

void build_window() {
    if (state.window)
        return;
    state.window = add_dialog({.title = Text::picker_invite_via_link,
                               .id = "CVIF",
                               .width = 30,
                               .height = 50,
                               .close_id = RID_VIA_LINK_CLOSE},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_VIA_LINK_ENTRY))),
                              button_row(state.buttons, {Text::button_close}, RID_VIA_LINK_BUTTONS));
}

bool can_send_link() {
    const ChatListRow* chat = gui_chat_row(state.chat);
    return chat && (chat->has(RowFlag::creator) || chat->admin_rights.has(AdminRight::invite_users));
}

int ticked_count() {
    return static_cast<int>(std::ranges::count(state.ticked, true));
}

void gui_invite_update_buttons() {
    PanelLabels labels;
    if (!can_send_link() || state.users.empty())
        labels = {cat_text(Text::button_close)};
    else if (ticked_count() > 0)
        labels = {cat_text(Text::send_invite_link), cat_text(Text::button_skip)};
    else
        labels = {cat_text(Text::button_skip)};
    state.buttons->set(MUIA_PanelButton_Labels, labels);
}

/// Above the list: who they are, and what the account may do about them.
std::string explanation() {
    const auto count = static_cast<int32_t>(state.users.size());
    const std::string_view first = state.users.empty() ? std::string_view{} : state.users.front()->title.view();
    const ChatListRow* chat = gui_chat_row(state.chat);
    TextId one = Text::via_link_one_group;
    TextId many = Text::via_link_many_group;
    if (!can_send_link()) {
        one = Text::via_link_one_no_right;
        many = Text::via_link_many_no_right;
    } else if (chat && chat->has(RowFlag::broadcast)) {
        one = Text::via_link_one_channel;
        many = Text::via_link_many_channel;
    }
    constexpr size_t longest = 399;
    std::string text = count == 1 ? cat_format(one, first) : cat_format(many, count);
    if (text.size() > longest)
        text.resize(longest);
    return text;
}

void fill_list() {
    ListPanel& list = *state.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    list.call(MUIM_ListPanel_AddEntry, note_row(explanation()));
    for (size_t index = 0; index < state.users.size(); ++index) {
        const ChatListRow& user = *state.users[index];
        list.call(MUIM_ListPanel_AddEntry,
                  ListRow{.kind = ListKind::check,
                          .data = user.peer_key,
                          .flags = CheckFlag::avatar | (state.ticked[index] ? ListFlag::checked : 0u),
                          .text = user.title.view()});
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

void tick_user() {
    if (!state.window)
        return;
    const int32_t entry = state.list->get(MUIA_ListPanel_EventEntry) - first_user_row;
    if (entry < 0 || static_cast<size_t>(entry) >= state.ticked.size())
        return;
    state.ticked[static_cast<size_t>(entry)] = !state.ticked[static_cast<size_t>(entry)];
    state.list->call(MUIM_ListPanel_SetChecked, entry + first_user_row, state.ticked[static_cast<size_t>(entry)]);
    gui_invite_update_buttons();
}

/// Closes the window and lets its users go.
void gui_invite_via_link_free() {
    close_dialog(state.window);
    state.users.clear();
    state.refusals.clear();
    state.ticked.clear();
}

/// The worker finds the chat's link and sends it to each ticked user by id, whether or not the list has a chat with
/// them.
void press_button() {
    if (!state.window || state.sending)
        return;
    const bool sends = can_send_link() && ticked_count() > 0 && state.buttons->get(MUIA_PanelButton_Value) == 0;
    if (!sends)
        return gui_invite_via_link_free();
    ViaLinkRequest request{.dialog = state.chat};
    std::string first_name;
    for (size_t index = 0; index < state.users.size() && request.user_ids.size() < ViaLinkRequest::most_users;
         ++index) {
        const std::optional<int64_t> id = parse_integer<int64_t>(state.users[index]->id_text.view());
        if (!state.ticked[index] || !id)
            continue;
        if (request.user_ids.empty())
            first_name = state.users[index]->title.view();
        request.user_ids.push_back(*id);
    }
    state.sending = session.send(SendInviteLink{.request = std::move(request)});
    if (state.sending)
        state.first_name = std::move(first_name);
}

/// A link that reached nobody is told over the window, which stays with its ticks for another try.
void take_sent(InviteLinksSent& answer) {
    state.sending = false;
    if (answer.rc != 0 || answer.users <= 0) {
        mui::Window* over = is_open(state.window) ? state.window : gui_main_window();
        const std::string_view title = cat_text(Text::send_invite_link);
        if (answer.rc == 0)
            Requester_Message(over, {}, title, cat_text(Text::button_ok), "%s", cat_text(Text::via_link_not_sent));
        else
            gui_tell_refusal(over, title, answer.rc, answer.error.substr(0, 200), cat_text(Text::via_link_send_refused),
                             cat_text(Text::via_link_send_unanswered));
        return;
    }
    gui_invite_via_link_free();
    gui_chatview_notice(answer.users == 1 ? cat_format(Text::via_link_shared_one, state.first_name)
                                          : cat_format(Text::via_link_shared_many, answer.users));
}

/// The notice, with the link or the entry that makes one between the link bytes. True when that was clicked.
bool show_add_limit(std::string_view link) {
    const std::string text = cat_format(Text::channel_add_limit, worker_chat_size_max())
                             + format_text("\n\n%c%s%c", note_link_end, link, note_link_end);
    return Requester_Message(nullptr, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", text)
           == requester_link_clicked;
}

/// The channel's link as far as it is known here: reported for the new channel, or the primary link of the chat whose
/// settings are open.
std::string known_link(DialogIndex channel) {
    std::string link = gui_channel_known_link(channel);
    if (link.empty() && channel != no_dialog)
        link = primary_invite_link(channel);
    return link;
}

/// For the channel whose subscribers cannot all be added by hand. Without a known link the worker is asked for it
/// first, and the notice comes with the answer; a channel without one offers to make one, once.
void gui_channel_add_limit_notice(DialogIndex channel) {
    if (const std::string link = known_link(channel); !link.empty()) {
        state.last_asked = no_dialog;
        if (show_add_limit(link)) {
            TextEdit_ClipWriteText(link);
            gui_picker_notice(cat_text(Text::link_copied));
        }
        return;
    }
    const bool may_ask = channel != no_dialog && gui_has_worker();
    if (may_ask && state.last_asked != channel) {
        state.last_asked = channel;
        state.pending = session.send(ChannelSetupWanted{.chat = channel, .step = ChannelSetupStep::primary_link})
                            ? channel
                            : no_dialog;
        return;
    }
    state.last_asked = no_dialog;
    if (!show_add_limit(cat_text(Text::create_invite_link)) || !may_ask || state.link_made_for == channel)
        return;
    state.last_asked = channel;
    state.link_made_for = channel;
    state.pending =
        session.send(ChannelSetupWanted{.chat = channel, .step = ChannelSetupStep::new_link}) ? channel : no_dialog;
}

} // namespace

/// The link asked for by the notice has come, or the worker found none: the notice follows.
void gui_via_link_setup_answered(const ChannelSetupAnswer& answer) {
    const ChannelSetupStep step = answer.step;
    if (state.pending == no_dialog || state.pending != answer.chat
        || (step != ChannelSetupStep::primary_link && step != ChannelSetupStep::new_link))
        return;
    state.pending = no_dialog;
    gui_channel_add_limit_notice(answer.chat);
}

void gui_via_link_add(DialogIndex chat, Flags<InviteRefusal> refusal, std::unique_ptr<ChatListRow> user) {
    if (chat != state.chat) {
        state.chat = chat;
        state.users.clear();
        state.refusals.clear();
    }
    if (state.users.size() < most_users) {
        state.users.push_back(std::move(user));
        state.refusals.push_back(refusal);
    }
}

void gui_via_link_open(DialogIndex chat) {
    if (chat != state.chat || state.users.empty())
        return;
    build_window();
    // Without the right to share the link nobody is ticked; a user who takes messages only from Premium users is not
    // ticked either.
    const bool may_share = can_send_link();
    state.ticked.clear();
    for (const Flags<InviteRefusal> refusal : state.refusals)
        state.ticked.push_back(may_share && !refusal.has(InviteRefusal::premium_required_for_pm));
    state.window->set(MUIA_Window_Title,
                      cat_text(may_share ? Text::picker_invite_via_link : Text::invite_via_link_no_right));
    fill_list();
    gui_invite_update_buttons();
    open_dialog(state.window, state.list);
}

void register_invite_via_link(Registry& app) {
    app.owns(state);
    app.on_id(RID_VIA_LINK_ENTRY, tick_user);
    app.on_id(RID_VIA_LINK_BUTTONS, press_button);
    app.on_id(RID_VIA_LINK_CLOSE, gui_invite_via_link_free);
    app.on<InviteLinksSent>(take_sent);
    app.on(picker_limit_reached, gui_channel_add_limit_notice);
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == state.chat && !state.sending)
            gui_invite_via_link_free();
    });
}
