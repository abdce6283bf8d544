// What a choice in a member's menu does, and why the service refused to add or promote somebody.

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/service_settings.h"
#include "core/text_encoding.h"
#include "gui/features/members/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/external.h"
#include "gui/kit/refusals.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/members.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/profile_actions.h"

namespace {

// The account name that gui_open_spam_info puts behind the service's link host.
constexpr std::string_view spam_bot_username = "SpamBot";

// A row without a short name is named by its title, so the questions below can still say whom they
// mean.
std::string shown_name(const ChatListRow& member) {
    return txt_to_plain(member.short_name.empty() ? member.title.view() : member.short_name.view(), 96);
}

// The id is copied into the request, which then owns its text and does not depend on the row that
// the view points into.
void resolve(std::string_view id_text, OpenUserMode what) {
    session.send(OpenUser{.mode = what, .user = std::string(id_text)});
}

/// In a basic group an administrator has all rights or none.
void toggle_basic_admin(mui::Window* over, const ChatListRow& chat, const ChatListRow& member) {
    // One menu entry works both ways, so this mark decides both the wording of the question and
    // the rights that are sent.
    const bool is_admin = member.has(RowFlag::member_is_admin);
    const int answer =
        Requester_Message(over, {}, cat_text(is_admin ? Text::edit_admin_rights : Text::promote_to_admin),
                          cat_text(is_admin ? Text::buttons_dismiss : Text::buttons_promote), "%s",
                          cat_format(is_admin ? Text::ask_dismiss : Text::ask_promote, shown_name(member)));
    // The conditions run in order: nothing is sent without a confirming 1, and the request is
    // noted for this window only once it was sent. Bits of 0 dismiss an administrator, a 1 makes
    // the member one.
    if (answer == 1
        && session.send(PromoteMember{.chat = chat.id,
                                      .user = std::string(member.id_text.view()),
                                      .rights = Flags<AdminRight>::from_bits(is_admin ? 0 : 1)}))
        gui_members_asked(over, ProfileAction::promote_member, chat.id);
}

void remove_member(mui::Window* over, const ChatListRow& chat, const ChatListRow& member) {
    const bool is_deleted = member.is_user() && member.has(RowFlag2::deleted);
    // A deleted account is removed without a question. For other rows, any answer but 1 ends here,
    // before a request is made.
    if (!is_deleted) {
        const TextId question =
            chat.has(RowFlag::broadcast) ? Text::ask_remove_from_channel : Text::ask_remove_from_group;
        const int answer =
            Requester_Message(over, {}, cat_text(Text::remove_from_group), cat_text(Text::buttons_remove), "%s",
                              cat_format(question, shown_name(member)));
        if (answer != 1)
            return;
    }
    // Noting a request that was not sent would leave an entry without an answer, and a later
    // removal in the same chat could be matched with it.
    if (session.send(RemoveMember{.chat = chat.id, .user = std::string(member.id_text.view())}))
        gui_members_asked(over, ProfileAction::remove_member, chat.id);
}

// One refusal with its wording for a group and for a broadcast channel. Where the wording does not
// differ, both columns hold the same text.
struct ErrorText {
    std::string_view name;
    TextId in_group;
    TextId in_channel;
};

/// Tested after the privacy, bot and flood cases, in this order; names are compared whole.
constexpr ErrorText error_texts[] = {
    {"USER_KICKED", Text::error_user_kicked, Text::error_user_kicked},
    {"USER_NOT_MUTUAL_CONTACT", Text::error_not_mutual, Text::error_not_mutual},
    {"BOT_GROUPS_BLOCKED", Text::error_bot_groups_blocked, Text::error_bot_groups_blocked},
    {"YOU_BLOCKED_USER", Text::error_you_blocked, Text::error_you_blocked},
    {"CHAT_ADMIN_INVITE_REQUIRED", Text::error_admin_invite_required, Text::error_admin_invite_required},
    {"USER_ADMIN_INVALID", Text::error_admin_invalid, Text::error_admin_invalid},
    {"BOTS_TOO_MUCH", Text::error_group_bots, Text::error_channel_bots},
    {"ADMINS_TOO_MUCH", Text::error_group_admins, Text::error_channel_admins},
};

// The first test that fits wins. "USER_ALREADY_PARTICIPANT" has its own text only after a bot was
// added; otherwise it passes through the table, which lacks it, and ends as error_add_failed.
TextId error_text(std::string_view error, bool in_channel, bool added_bot) {
    // Looked for anywhere in the name, so a longer error that contains the word gets this text
    // too; the flood test below works the same way.
    if (contains(error, "PRIVACY"))
        return Text::error_privacy;
    if (contains(error, "PEER_FLOOD"))
        return in_channel ? Text::error_peer_flood_channel : Text::error_peer_flood_group;
    if (error == "USER_BOT")
        return Text::error_bot_channel;
    if (error == "USER_ALREADY_PARTICIPANT" && added_bot)
        return Text::error_bot_already_member;
    // "BOTS_TOO_MUCH", for example, matches the seventh entry and gives error_channel_bots in a
    // channel, error_group_bots elsewhere.
    for (const ErrorText& entry : error_texts) {
        if (entry.name == error)
            return in_channel ? entry.in_channel : entry.in_group;
    }
    // gui_show_rights_error reads this value as "no known reason", so an entry of the table must
    // not use it as its text.
    return Text::error_add_failed;
}

/// The bot that the last add went to, when it was one.
const ChatListRow* added_bot() {
    // Null stands for two cases: the picker kept nobody, or the first one it kept is no bot. Later
    // ones are not looked at.
    const ChatListRow* kept = picker_kept_first();
    return kept && kept->has(RowFlag::bot) ? kept : nullptr;
}

/// A broadcast channel takes a bot only as an administrator: one who may appoint them is offered to do so.
bool offer_bot_as_admin(mui::Window* over, const ChatListRow& channel, const ChatListRow& bot) {
    // False tells the caller that nothing was shown and that the error still has to be told. That
    // is so in a group, and in a channel where the account is neither creator nor holds
    // add_admins.
    if (!channel.has(RowFlag::broadcast)
        || !(channel.has(RowFlag::creator) || channel.admin_rights.has(AdminRight::add_admins)))
        return false;
    const std::string buttons = format_text("*%s|%s", cat_text(Text::make_admin), cat_text(Text::button_cancel));
    if (Requester_Message(over, {}, cat_text(Text::program_name), buttons, "%s", cat_text(Text::error_bot_admin_only))
        == 1) {
        // The row came in as const from the picker, so a copy loses the picker's choice marks
        // before the rights window gets it.
        ChatListRow member = bot;
        member.flags.clear(RowFlag::chosen);
        member.flags.clear(RowFlag::locked_choice);
        gui_admin_rights_open(RightsMode::administrator, channel, member, {.promote_after_adding = true});
    }
    // True after Cancel as well: the question has already told the reason, and the caller would
    // otherwise show a second message.
    return true;
}

} // namespace

// Also serves the Members windows, which turn a click on a row into one of these codes first. A
// code without a case does nothing.
void gui_member_admin_action(mui::Window* over, MemberAction code, const ChatListRow& chat, const ChatListRow& member) {
    switch (code) {
    case MemberAction::view_profile:
        return resolve(member.id_text.view(), OpenUserMode::profile);
    case MemberAction::send_message:
        return resolve(member.id_text.view(), OpenUserMode::chat);
    case MemberAction::promote:
        // A basic group needs just a yes or no; in other chats the single rights are chosen in a
        // window of their own.
        if (chat.kind == PeerKind::chat)
            return toggle_basic_admin(over, chat, member);
        return gui_admin_rights_open(RightsMode::administrator, chat, member);
    case MemberAction::restrict_member:
        return gui_admin_rights_open(RightsMode::restrictions, chat, member);
    case MemberAction::remove_from_group:
        return remove_member(over, chat, member);
    case MemberAction::edit_tag:
        return gui_member_tag_open(chat, member);
    case MemberAction::view_promoter:
        // Without a recorded promoter there is no profile to open, and the choice has no effect.
        if (!member.promoter_id_text.empty())
            resolve(member.promoter_id_text.view(), OpenUserMode::profile);
        return;
    default:
        return;
    }
}

void gui_show_action_error(mui::Window* over, DialogIndex chat, int32_t rc, std::string_view error) {
    // They may have been added before the answer was lost.
    if (rc == API_ERR_TRANSPORT) {
        // Returns before the error text is read: without an answer from the service there is no
        // reason to explain.
        Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                          cat_text(Text::add_members_unanswered));
        return;
    }
    // A negative index is not looked up. Without a row the group wording is used, and the offer
    // below is left out because it needs the row.
    const ChatListRow* row = chat >= 0 ? gui_chat_row(chat) : nullptr;
    const bool in_channel = row && row->has(RowFlag::broadcast);
    const ChatListRow* bot = added_bot();
    // When the offer is not made, the plain message below tells the same error.
    if (error == "USER_BOT" && bot && row && offer_bot_as_admin(over, *row, *bot))
        return;
    const int answer = Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                                         cat_text(error_text(error, in_channel, bot != nullptr)));
    // The requester reports a click on a link in its text as an answer of its own, told apart here
    // from the button.
    if (answer == requester_link_clicked)
        gui_open_spam_info();
}

void gui_show_rights_error(mui::Window* over, DialogIndex chat, int32_t rc, std::string_view error) {
    const ChatListRow* row = chat >= 0 ? gui_chat_row(chat) : nullptr;
    const bool in_channel = row && row->has(RowFlag::broadcast);
    // The reasons that only adding somebody has (a new administrator who is no member yet is added too) keep
    // their words; any other is not a failure to add.
    if (const TextId known = error_text(error, in_channel, false);
        rc != API_ERR_TRANSPORT && known != Text::error_add_failed) {
        // Reached for a recognised reason that really came from the service; a lost answer goes to
        // the general refusal below, whatever the error says.
        Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s", cat_text(known));
        return;
    }
    gui_tell_refusal(over, cat_text(Text::program_name), rc, error, cat_text(Text::settings_not_saved),
                     cat_text(Text::chat_change_unanswered));
}

void gui_open_spam_info() {
    const std::string link = format_text("https://%s/%s", service_settings().link_host(), spam_bot_username);
    // The program's own opener gets the link first; open_url takes it when that one declines.
    if (!service_link_opener(link))
        open_url(link);
}
