// The menu of a user whom the recent actions show: restrict, ban, ban and report, unban. Whether the user is banned
// is asked of the service while the menu is open, so that "Unban" becomes available as soon as the answer says so.

#include "base/ascii.h"
#include "base/format.h"
#include "base/text_cut.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/admin_log/parts.h"
#include "gui/session/group_hooks.h"
#include "gui/session/nested_pump.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/recent_actions.h"
#include "worker/protocol/records/profile_actions.h"

#include <algorithm>

namespace {

constexpr std::string_view user_link = "tg://user?id=";
// The prefix takes 13 of these bytes, so an id of up to 26 characters passes the check in
// gui_adminlog_member_menu.
constexpr size_t most_link_bytes = 39;
constexpr size_t most_name_bytes = 95;

// Values start at 1 because gui_adminlog_member_menu returns 0 where it opens no menu, and act
// ignores a number that is not listed here.
enum MenuChoice : int32_t { restrict_user = 1, ban = 2, ban_and_report = 3, unban = 4 };

struct {
    // Outlives the menu: an answer asked for with `edit` comes after the menu has closed, and
    // take_status pairs it with this user.
    LogMenuUser pending;
    // What is known of each user's ban, kept from one menu to the next until
    // gui_adminlog_menu_forget.
    LogUserStates states;
} state;

struct Found {
    LogMenuUser user;
    int32_t reportable = 0; ///< The message that "Ban and report" reports; 0 for none.
};

/// The user whom a link in one of the actor's entries names, and the name that the link covers.
std::optional<Found> user_of_link(PeerKey actor, std::string_view link) {
    // A click on a link brings just the actor and the link, not the entry, so the first entry that
    // has both decides the name and the message to report.
    for (const auto& entry : gui_adminlog_entries()) {
        if (entry->alog_actor != actor)
            continue;
        for (const ChatMsgEntity& entity : entry->entities) {
            if (entity.kind != EntityKind::mention || entity.target != link)
                continue;
            // Relies on the caller's check that the link starts with user_link; substr throws when
            // it starts past the end of the view.
            Found found{.user = {.id_text = std::string(link.substr(user_link.size()))},
                        .reportable = entry->alog_msg_id};
            // An entity that reaches past the text leaves the name empty, while the user is still
            // found by id.
            if (entity.end() <= entry->text.size())
                found.user.name =
                    cut_text(std::string_view(entry->text).substr(entity.offset, entity.length), most_name_bytes);
            // An id that is no number leaves peer_key at its default; the requests below go by
            // id_text and do not need it.
            if (const auto id = parse_integer<int64_t>(found.user.id_text))
                found.user.peer_key = peer_key_of(PeerKind::user, *id);
            return found;
        }
    }
    return std::nullopt;
}

// Here the id is the entry's own, not that of the message it tells about; the latter goes into
// `reportable`.
std::optional<Found> user_of_entry(int32_t id) {
    const auto& entries = gui_adminlog_entries();
    const auto entry = std::ranges::find(entries, id, [](const auto& kept) { return kept->id; });
    if (entry == entries.end())
        return std::nullopt;
    return Found{.user = {.id_text = std::string((*entry)->alog_user_id.view()),
                          .name = (*entry)->name,
                          .peer_key = (*entry)->sender},
                 .reportable = (*entry)->alog_msg_id};
}

/// Administrators are restricted only by looking at their rights, and only when the account may edit them.
enum class Standing { member, editable_admin, untouchable };

// Whoever is not in the list of administrators counts as a plain member.
Standing standing_of(std::string_view id_text) {
    const auto& admins = gui_adminlog_admins();
    const auto admin = std::ranges::find(admins, id_text, [](const ChatListRow& row) { return row.id_text.view(); });
    if (admin == admins.end())
        return Standing::member;
    // The creator stays untouchable even if the row is marked as editable.
    return admin->has(RowFlag::member_editable) && !admin->has(RowFlag::creator) ? Standing::editable_admin
                                                                                 : Standing::untouchable;
}

// Broadcast channels are left out although they share the kind; within the rest, being the creator
// is enough without can_ban.
bool may_ban_here(const ChatListRow& chat) {
    return chat.kind == PeerKind::channel && !chat.has(RowFlag::broadcast)
           && chat.flags.has_any({RowFlag::creator, RowFlag::can_ban});
}

// Both "not banned" and "not known yet" disable the entry; take_answer enables it if a ban turns
// up.
PopupMenuFlags unban_flags() {
    return state.states.get(state.pending.id_text) == LogUserState::banned ? 0 : PMF_DISABLED;
}

std::vector<PopupMenuItem> menu_items(bool reportable) {
    std::vector<PopupMenuItem> items = {
        {.text = std::string(cat_text(Text::log_menu_restrict)), .icon = Icon::restrict, .id = restrict_user},
        {.text = std::string(cat_text(Text::log_menu_ban)), .icon = Icon::block, .flags = PMF_DANGER, .id = ban},
    };
    if (reportable)
        items.push_back({.text = std::string(cat_text(Text::log_menu_ban_report)),
                         .icon = Icon::report,
                         .flags = PMF_DANGER,
                         .id = ban_and_report});
    // Has to stay the last entry, since take_answer and gui_adminlog_menu_poll reach "Unban"
    // through items.back().
    items.push_back({.text = std::string(cat_text(Text::log_menu_unban)),
                     .icon = Icon::unblock,
                     .flags = unban_flags(),
                     .id = unban});
    return items;
}

/// Takes the answers about the pending user that arrive while the menu is open.
bool take_answer(const MemberStatus& answer, const ChatListRow& chat, std::vector<PopupMenuItem>& items) {
    // Answers asked for with `edit`, and those about another chat, are not taken here; take_status
    // deals with them.
    if (answer.chat != chat.id || answer.use != MemberStatusUse::learn)
        return false;
    // An answer can only enable "Unban": a reply that tells of no ban leaves the flags as they
    // were.
    const bool banned = restriction_reply(answer, chat, state.pending, state.states);
    if (banned && (items.back().flags & PMF_DISABLED) != 0)
        items.back().flags &= ~PMF_DISABLED;
    return true;
}

/// Runs while the menu is open: takes the answers that have come, and says whether the entries changed. Other events
/// wait for the main loop.
bool gui_adminlog_menu_poll(NestedPump& pump, const ChatListRow& chat, std::vector<PopupMenuItem>& items) {
    // Only the last entry can change while the menu is open, so comparing its flags is enough to
    // tell whether anything did.
    const PopupMenuFlags before = items.back().flags;
    serve_records<MemberStatus>(pump, [&](MemberStatus& answer) { return take_answer(answer, chat, items); });
    return items.back().flags != before;
}

// Opens the menu and returns the choice. A user whose state is known, or about whom the question
// could not be sent, gets a fixed menu; otherwise the menu polls for the answer.
int32_t run_menu(const ChatListRow& chat, bool reportable) {
    std::vector<PopupMenuItem> items = menu_items(reportable);
    ChatView& view = gui_adminlog_view();
    const bool known = state.states.get(state.pending.id_text) != LogUserState::unknown;
    // The order matters: the question is sent only when the state is unknown, because `||` stops
    // at the first true side.
    if (known
        || !session.send(
            MemberStatusWanted{.chat = chat.id, .use = MemberStatusUse::learn, .user = state.pending.id_text}))
        return PopupMenu_Open(view, items);
    NestedPump pump;
    // The callback holds references to the pump, the chat and the items of this call, so they must
    // live until the menu has closed.
    const PopupMenuCallback live{.signals = pump.signal(),
                                 .poll = [&] { return gui_adminlog_menu_poll(pump, chat, items); }};
    return PopupMenu_OpenWithCallback(view, items, live);
}

// Records the ban at once instead of waiting for the service, so the next menu for this user
// offers "Unban" without asking.
void ban_pending(const ChatListRow& chat) {
    session.send(RemoveMember{.chat = chat.id, .user = state.pending.id_text});
    state.states.set(state.pending.id_text, LogUserState::banned);
}

void ask_unban(const ChatListRow& chat) {
    const std::string buttons = format_text("%s|%s", cat_text(Text::log_menu_unban), cat_text(Text::cancel_button));
    const std::string question = cat_format(Text::log_unban_question, state.pending.name);
    // Only the first button, "Unban", gives 1; with any other result nothing is sent and the
    // recorded state stays.
    if (Requester_Message(gui_main_window(), {}, cat_text(Text::log_menu_unban), buttons, "%s", question) != 1)
        return;
    // Lifting the ban is a RestrictMember with just the chat and the user filled in, everything
    // else left at its default.
    session.send(RestrictMember{.chat = chat.id, .user = state.pending.id_text});
    gui_adminlog_view().set(MUIA_ChatView_Notice, cat_text(Text::log_user_unbanned));
    state.states.set(state.pending.id_text, LogUserState::not_banned);
}

void act(int32_t choice, const ChatListRow& chat, Standing standing, int32_t reportable) {
    switch (choice) {
    case restrict_user:
        // For an administrator the editor opens right away. For a member the present restrictions
        // are asked for first, and the editor opens when take_status gets the answer.
        if (standing == Standing::editable_admin)
            return open_restriction_editor(true, MemberStanding::admin, 0, 0, chat, state.pending);
        session.send(MemberStatusWanted{.chat = chat.id, .use = MemberStatusUse::edit, .user = state.pending.id_text});
        return;
    case ban:
        return ban_pending(chat);
    case ban_and_report:
        // menu_items offers this choice only when `reportable` is not 0, so there is a message to
        // name here.
        session.send(ReportSpam{.chat = chat.id, .user = state.pending.id_text, .message = reportable});
        gui_adminlog_view().set(MUIA_ChatView_Notice, cat_text(Text::log_report_thanks));
        return ban_pending(chat);
    case unban:
        return ask_unban(chat);
    default:
        return;
    }
}

/// An answer that no open menu took: with `edit` it opens the restrictions editor.
void take_status(MemberStatus& answer) {
    // An answer that comes after the recent actions were closed or moved to another chat is
    // dropped.
    const ChatListRow* chat = gui_adminlog_chat_row();
    if (!chat || answer.chat != chat->id)
        return;
    restriction_reply(answer, *chat, state.pending, state.states);
}

} // namespace

// `value` has two meanings: with a link it is the key of the actor whose entry holds the link,
// without one it is the id of the entry itself. Returns the choice, or 0 when no menu was opened.
int32_t gui_adminlog_member_menu(int32_t value, std::string_view link) {
    const ChatListRow* chat_row = gui_adminlog_chat_row();
    if (!chat_row)
        return 0;
    // A copy, so that the menu and the action after it work on the same id and rights whatever
    // happens to the row while the menu is open.
    const ChatListRow chat = *chat_row;
    std::optional<Found> found;
    if (!link.empty()) {
        if (!link.starts_with(user_link) || link.size() > most_link_bytes)
            return 0;
        found = user_of_link(static_cast<PeerKey>(value), link);
    } else {
        found = user_of_entry(value);
    }
    if (!found || found->user.id_text.empty() || !gui_has_worker() || !may_ban_here(chat))
        return 0;
    // Must come before the move below, which takes id_text out of `found`; `reportable` is a plain
    // number and stays usable after it.
    const Standing standing = standing_of(found->user.id_text);
    if (standing == Standing::untouchable)
        return 0;
    // Set only after every check has passed, so a refused click leaves the previous user in place
    // for an answer still on its way.
    state.pending = std::move(found->user);
    const int32_t choice = run_menu(chat, found->reportable != 0);
    act(choice, chat, standing, found->reportable);
    return choice;
}

namespace {

/// The menu code of "Report False Positive".
constexpr int32_t report_false_positive_code = 0x4146;

int32_t reported_message = 0; ///< The message of the entry whose menu is open; 0 for none.

/// A message that the service's anti-spam account deleted may be reported as no spam.
void gui_adminlog_menu_hook(const CVChatMsg& message, int32_t, std::vector<PopupMenuItem>& items, PopupMenuCallback&) {
    // Cleared for each menu, so that a choice cannot report the message of an earlier one.
    reported_message = 0;
    if (!message.alog_antispam || message.alog_msg_id <= 0 || items.size() >= ReactionHooks::most_items)
        return;
    // Marks the entry that is first before the insertion; afterwards front() would be the new
    // entry.
    if (!items.empty())
        items.front().flags |= PMF_SEPARATOR;
    items.insert(items.begin(), {.text = std::string(cat_text(Text::log_report_false_positive)),
                                 .icon = Icon::false_positive,
                                 .id = report_false_positive_code});
    // Set last, so a number other than 0 means that the entry really is in the menu.
    reported_message = message.alog_msg_id;
}

bool gui_adminlog_menu_command(int32_t code) {
    if (code != report_false_positive_code)
        return false;
    // Taken out as it is read, so one opened menu sends one report at most.
    const int32_t message = std::exchange(reported_message, 0);
    const ChatListRow* chat = gui_adminlog_chat_row();
    if (message > 0 && chat && chat->id >= 0)
        session.send(ReportFalsePositive{.chat = chat->id, .message = message});
    // The code belongs to this hook even when there was nothing to send, so it counts as handled.
    return true;
}

} // namespace

ReactionHooks gui_adminlog_menu_hooks() {
    return {.add_items = gui_adminlog_menu_hook, .take_choice = gui_adminlog_menu_command};
}

void gui_adminlog_menu_forget() {
    state.pending = {};
    state.states.clear();
}

namespace {

/// A message that the anti-spam account removed was reported as removed wrongly.
void false_positive_reported(const ProfileActionDone& answer) {
    // Only a successful report leads to a notice; a failed one is passed over here.
    if (answer.action != ProfileAction::report_false_positive || !answer.ok())
        return;
    const ChatListRow* chat = gui_adminlog_chat_row();
    if (!chat || chat->id != answer.chat)
        return;
    constexpr size_t longest = 199;
    const std::string place = format_text("\x02%s\x02", cat_text(Text::antispam_group_info_path));
    std::string notice = cat_format(Text::antispam_manage_in, place);
    if (notice.size() > longest)
        notice.resize(longest);
    gui_adminlog_view().set(MUIA_ChatView_Notice, notice);
}

} // namespace

void register_user_menu(Registry& app) {
    app.owns(state);
    // Gets the answers that an open menu's poll did not take, above all those asked for with
    // `edit`.
    app.on<MemberStatus>(take_status);
    app.on(profile_action_done, false_positive_reported);
}
