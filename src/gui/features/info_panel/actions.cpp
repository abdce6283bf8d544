// What the buttons, rows and menu of the info panel do.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/features/info_panel/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/external.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/people.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/records/blocking.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/records/chat_settings.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/sending.h"

namespace {

/// The service's own pages, for bots that name none of their own.
constexpr std::string_view bot_privacy_page = "https://telegram.org/privacy-tpa";
constexpr std::string_view mini_app_terms_page = "https://telegram.org/tos/mini-apps";
// Bounds the number of pinned keys that save_subchat_order collects, not the number of rows it
// looks at.
constexpr size_t most_pinned_subchats = 100;

struct {
    std::optional<ChatListRow> pending_profile; ///< Left by another feature for the next action.
    InfoSection section = InfoSection::none;
    // Set when a blocked bot is unblocked, and handed out once by take_restarting_bot; no_dialog
    // while no bot waits.
    DialogIndex restarting_bot = no_dialog;
} state;

ChatList& list() {
    return *info_parts().list;
}

mui::Window* over() {
    return gui_main_window();
}

SubchatPeer subchat_of(const ChatListRow& row) {
    return {.kind = row.kind, .id = std::string(row.id_text.view())};
}

// The command goes out before the chat is opened, and a chat that is already current is not opened
// again.
void send_to_bot(const ChatListRow& bot, std::string_view command) {
    session.send(SendText{.chat = bot.id, .text = std::string(command)});
    if (!gui_is_current_chat(bot.id))
        session.send(OpenChat{.chat = bot.id});
}

/// The section's rows come as those of the members do; `request` asks for them.
template <SeamCommand Request>
void show_section(InfoSection section, TextId title, const Request& request) {
    // Remembered because a later click on a row means something different in each section;
    // open_section_row decides by it.
    state.section = section;
    gui_info_show_section(cat_text(title));
    session.send(request);
}

void message(const ChatListRow& profile) {
    // With the chat already on screen there is nothing to open, so only the focus moves to the
    // message field.
    if (gui_is_current_chat(profile.id)) {
        gui_main_window()->set(MUIA_Window_ActiveObject, info_parts().message_field);
        return;
    }
    session.send(OpenUser{.mode = OpenUserMode::chat, .user = std::string(profile.id_text.view())});
}

void report(const ChatListRow& profile) {
    const std::string question = cat_format(Text::ask_report_why, txt_to_plain(profile.title.view()));
    // The question holds a chat's title, so it is passed as an argument of "%s": a percent sign in
    // the title stays plain text.
    const int answer =
        Requester_Message(over(), {}, cat_text(Text::info_report), cat_text(Text::report_reasons), "%s", question);
    constexpr int other_reason = 6;
    // The number of the button is sent as the reason, so the order of the texts in report_reasons
    // has to match what the worker expects. Answers outside 1 to 6, such as 0, send nothing.
    if (answer >= 1 && answer <= other_reason)
        session.send(ReportPeer{.chat = profile.id, .reason = answer});
}

// Works both ways, by the blocked flag of the row. Blocking a person needs a confirmation,
// blocking a bot does not, and unblocking asks in neither case.
void toggle_block(const ChatListRow& profile) {
    const bool is_bot = profile.has(RowFlag::bot);
    if (!profile.has(RowFlag::blocked)) {
        if (is_bot
            || gui_confirm_named(over(), profile, Text::info_block_user, Text::ask_block_user,
                                 Text::buttons_block_cancel))
            session.send(BlockPeer{.chat = profile.id});
        return;
    }
    if (is_bot) {
        // Noted before the unblock request goes out, so that it is already there when the result
        // arrives. The bot's chat is brought up too, provided it has a row.
        state.restarting_bot = profile.id;
        if (!gui_is_current_chat(profile.id) && gui_chat_row(profile.id))
            gui_select_chat(profile.id);
    }
    session.send(UnblockPeer{.chat = profile.id});
}

void delete_or_leave(const ChatListRow& profile) {
    // The choice is carried over by its number, so DeleteFor and DeleteChatMode must keep the same
    // values. No choice means nothing is deleted.
    if (const std::optional<DeleteFor> choice = gui_confirm_delete_chat(over(), profile))
        session.send(DeleteChat{.chat = profile.id, .mode = static_cast<DeleteChatMode>(to_underlying(*choice))});
}

void bot_privacy(const ChatListRow& bot) {
    // Three steps, the most specific first: the address the bot names, then its own /privacy
    // command, then the general page. The last one also serves when nothing is known about the bot
    // yet.
    const BotInfo* info = gui_bot_info(bot.id);
    if (info && !info->privacy_url.empty())
        gui_open_address(info->privacy_url.view()); // The bot's own address: another scheme than the web's asks.
    else if (info && info->flags.has(BotFlag::has_privacy))
        send_to_bot(bot, "/privacy");
    else
        open_url(bot_privacy_page);
}

// The order is read from the rows as they now stand, from the top: with A pinned, B not and C
// pinned, the keys sent are A and C. If none is pinned, an empty list goes out.
void save_subchat_order(const ChatListRow& profile) {
    PeerKeyList pinned;
    for (int32_t index = 0; pinned.keys.size() < most_pinned_subchats; ++index) {
        const ChatListRow* row = list().call(MUIM_ChatList_GetByIndex, index);
        if (!row)
            break;
        if (row->has(RowFlag2::saved_subchat) && row->has(RowFlag::pinned))
            pinned.keys.push_back(row->peer_key);
    }
    session.send(OrderSubchats{.chat = profile.id, .pinned = std::move(pinned)});
}

/// The members the panel lists below this group's profile, as far as the picker keeps them.
std::vector<PeerKey> listed_members(const ChatListRow& group) {
    std::vector<PeerKey> members;
    // The rows belong to whichever profile the panel shows, so for another group the result is
    // empty rather than somebody else's members.
    const ChatListRow* shown = list().call(MUIM_ChatList_GetProfile);
    if (state.section != InfoSection::none || !shown || shown->id != group.id)
        return members;
    constexpr size_t most_members = 200;
    // The bound counts the members taken, not the rows passed over; the first index without a row
    // ends the walk.
    for (int32_t index = 0; members.size() < most_members; ++index) {
        const ChatListRow* row = list().call(MUIM_ChatList_GetByIndex, index);
        if (!row)
            break;
        if (row->is_user() && !row->has(RowFlag2::saved_subchat))
            members.push_back(row->peer_key);
    }
    return members;
}

/// A click on a row of "Groups in common" or "Similar bots".
void open_section_row() {
    // Bots are opened by the text of their id, groups by their number. A row that does not fit the
    // section is ignored.
    const ChatListRow* row = list().get(MUIA_ChatList_ActionRow);
    if (state.section == InfoSection::similar_bots && row->is_user() && !row->id_text.empty())
        session.send(OpenUser{.mode = OpenUserMode::chat, .user = std::string(row->id_text.view())});
    else if (state.section == InfoSection::common_groups && !row->is_user())
        session.send(OpenChat{.chat = row->id});
}

void act_on_row(MemberAction action, const ChatListRow& profile) {
    // These actions concern two things: the row that was acted on, read from the list here, and
    // the profile it is listed under. Those that need the row's id text do nothing if it is empty.
    const ChatListRow& row = *list().get(MUIA_ChatList_ActionRow);
    switch (action) {
    case MemberAction::view_profile:
        if (!row.id_text.empty())
            session.send(OpenUser{.mode = OpenUserMode::profile, .user = std::string(row.id_text.view())});
        break;
    case MemberAction::send_message:
        if (!row.id_text.empty())
            session.send(OpenUser{.mode = OpenUserMode::chat, .user = std::string(row.id_text.view())});
        break;
    case MemberAction::promote:
    case MemberAction::restrict_member:
    case MemberAction::remove_from_group:
    case MemberAction::view_promoter:
    case MemberAction::edit_tag:
        if (!row.id_text.empty())
            info_member_action(action, profile, row);
        break;
    case MemberAction::open_subchat:
        session.send(SubchatHistoryWanted{.chat = profile.id, .peer = subchat_of(row)});
        break;
    case MemberAction::toggle_subchat_pin:
        // Asks for the opposite of what the row shows now.
        session.send(PinSubchat{.chat = profile.id, .peer = subchat_of(row), .pinned = !row.has(RowFlag::pinned)});
        break;
    default:
        break;
    }
}

// Sorts out the actions on the profile itself. What is neither one of them nor a kind of shared
// media falls through to act_on_row.
void act(MemberAction action, const ChatListRow& profile) {
    switch (action) {
    case MemberAction::more_menu:
        return gui_info_more_menu(profile);
    case MemberAction::common_groups:
        return show_section(InfoSection::common_groups, Text::groups_in_common, CommonChatsWanted{.user = profile.id});
    case MemberAction::similar_bots:
        return show_section(InfoSection::similar_bots, Text::similar_bots, SimilarBotsWanted{.bot = profile.id});
    case MemberAction::manage:
        return info_manage_chat(profile);
    case MemberAction::message:
        return message(profile);
    case MemberAction::toggle_mute:
        session.send(MuteChat{.chat = profile.id, .muted = !profile.is_muted(time_now())});
        return;
    case MemberAction::leave:
        return delete_or_leave(profile);
    case MemberAction::share_contact:
        return gui_picker_share_contact(profile.id);
    case MemberAction::edit_contact:
        return gui_edit_contact_open(profile);
    case MemberAction::delete_contact:
        if (gui_confirm_named(over(), profile, Text::info_delete_contact, Text::ask_delete_contact,
                              Text::buttons_delete_cancel))
            session.send(DeleteContact{.chat = profile.id});
        return;
    case MemberAction::toggle_block:
        return toggle_block(profile);
    case MemberAction::add_members:
        return info_add_members(profile, listed_members(profile));
    case MemberAction::report:
        return report(profile);
    case MemberAction::qr_code:
        if (!profile.username.empty())
            info_show_qr_code(profile);
        return;
    case MemberAction::add_bot_to_chat: {
        const BotInfo* info = gui_bot_info(profile.id);
        // With no information about the bot, groups are taken to be allowed; only a known
        // no_groups flag rules them out.
        return gui_picker_add_bot(profile.id, !info || !info->flags.has(BotFlag::no_groups));
    }
    case MemberAction::bot_help:
        return send_to_bot(profile, "/help");
    case MemberAction::bot_settings:
        return send_to_bot(profile, "/settings");
    case MemberAction::bot_privacy:
        return bot_privacy(profile);
    case MemberAction::open_mini_app:
        return gui_bot_app_request(profile);
    case MemberAction::mini_app_terms:
        open_url(mini_app_terms_page);
        return;
    case MemberAction::join:
        return info_join(profile);
    case MemberAction::edit_own_profile:
        return info_edit_own_profile();
    case MemberAction::subchats_reordered:
        return save_subchat_order(profile);
    default:
        // The media actions become tabs by their distance from `photos`: that one gives tab 0, the
        // next tab 1. They must therefore stay together and in the order of MediaTab.
        if (action >= MemberAction::photos && action <= MemberAction::polls)
            return open_shared_media(static_cast<MediaTab>(to_underlying(action) - to_underlying(MemberAction::photos)),
                                     profile.id);
        return act_on_row(action, profile);
    }
}

// Each action of the panel ends up here, whether it comes from the list or through
// gui_info_action.
void run_action() {
    const MemberAction action = list().get(MUIA_ChatList_MemberAction);
    // Read first, then set back to none, quietly so that the reset does not start another run.
    list().set_quietly(MUIA_ChatList_MemberAction, MemberAction::none);
    // Taken out whatever happens next, so a profile left by another feature serves a single action
    // and cannot leak into a later one.
    std::optional<ChatListRow> profile = std::exchange(state.pending_profile, std::nullopt);
    // While a section is shown, its rows are not members, so only a plain click is handled. A
    // profile left by another feature skips this and gets its action as usual.
    if (!profile && info_shows_section()) {
        if (action == MemberAction::view_profile && gui_has_worker())
            open_section_row();
        return;
    }
    if (!profile) {
        // Copied, because the action may change or refill the list that holds the shown profile.
        if (const ChatListRow* shown = list().call(MUIM_ChatList_GetProfile))
            profile = *shown;
    }
    if (action != MemberAction::none && profile && gui_has_worker())
        act(action, *profile);
}

void connect_actions(const MainWindow& window) {
    window.info_list->on(MUIA_ChatList_MemberAction, raises(RID_INFO_PANEL_ACTION));
}

} // namespace

void register_info_actions(Registry& app) {
    app.owns(state);
    on_main_window(app, connect_actions);
    app.on_id(RID_INFO_PANEL_ACTION, run_action);
    register_edit_contact(app);
    register_profile_results(app);
}

void gui_info_action(MemberAction action, const ChatListRow& profile) {
    // The profile has to be in place before the attribute is set, since that raises the event on
    // which run_action looks for it.
    state.pending_profile = profile;
    list().set(MUIA_ChatList_MemberAction, action);
}

void send_contact_names(DialogIndex contact, std::string_view first_name, std::string_view last_name) {
    session.send(
        EditContact{.chat = contact, .first_name = std::string(first_name), .last_name = std::string(last_name)});
}

DialogIndex take_restarting_bot(DialogIndex chat) {
    // Only a matching chat takes the note and clears it; a question about another chat gets
    // no_dialog and leaves it for the right one.
    return state.restarting_bot == chat ? std::exchange(state.restarting_bot, no_dialog) : no_dialog;
}
