/*
 * Builds the entries of the context menus for chats, topics and members from a row's flags and the
 * state of the list. Each of the three public functions starts a vector and appends to it in
 * display order, partly through helpers that add nothing when their conditions fail. An entry that
 * toggles something has one id for both directions, and only its text and icon tell which one
 * applies. The ids are what the menu hands back, so they have to agree with the code that carries
 * out the choice.
 */
#include "gui/chat/list/control/menu_entries.h"

#include "gui/chat/common/meta_texts.h"
#include "gui/chat/list/matching.h"
#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/model/member_rights.h"
#include "texts/chat_list.h"

namespace {

using Entries = std::vector<PopupMenuItem>;

constexpr PopupMenuFlags destructive = PMF_SEPARATOR | PMF_DANGER;

// The id is of any type that menu_item takes, since each menu numbers its entries with an enum of
// its own.
PopupMenuItem entry(TextId text, Icon icon, auto id, PopupMenuFlags flags = 0) {
    return menu_item(cat_text(text), icon, id, flags);
}

PopupMenuItem pin_entry(bool is_pinned, auto id) {
    return is_pinned ? entry(Text::chat_menu_unpin, Icon::unpin, id) : entry(Text::chat_menu_pin, Icon::pin, id);
}

// A mute can run out, so it is judged by the time at which the menu is built.
PopupMenuItem mute_entry(const ChatListRow& row, auto id) {
    return row.is_muted(time_now()) ? entry(Text::unmute_notifications, Icon::unmute, id)
                                    : entry(Text::mute_notifications, Icon::mute, id);
}

void add_folder_entries(Entries& entries, const ListState& list, const ChatListRow& chat) {
    PopupMenuItem add = entry(Text::add_to_folder, Icon::add_to_folder, ChatMenuCode::add_to_folder);
    int32_t code = to_underlying(ChatMenuCode::first_folder);
    for (const ChatFolder& folder : list.folders->folders) {
        const PopupMenuFlags tick = PMF_CHECKABLE | (matches_folder(chat, folder, time_now()) ? PMF_CHECKED : 0);
        if (is_custom_folder(folder))
            add.submenu.push_back(menu_item(folder.title, Icon::none, code, tick));
        // Counts the folders that are left out as well, so that the code minus first_folder is an
        // index into the whole list. With a built-in folder at 0 and custom ones at 1 and 2, the
        // submenu holds the codes 101 and 102. ListMenus::report_folder_choice relies on this.
        ++code;
    }
    // Without a custom folder there is nothing to add to or remove from, and both entries are
    // dropped.
    if (add.submenu.empty())
        return;
    entries.push_back(std::move(add));
    // Offered only while the list shows a custom folder, as that is the folder the chat would
    // leave.
    if (list.custom_folder())
        entries.push_back(entry(Text::remove_from_folder, Icon::remove, ChatMenuCode::remove_from_folder));
}

// Only the wording and icon differ by kind; the id is delete_chat throughout. The channel kind
// covers groups too, and the broadcast flag tells the two apart.
PopupMenuItem delete_chat_entry(const ChatListRow& chat) {
    if (chat.kind == PeerKind::channel) {
        return entry(chat.has(RowFlag::broadcast) ? Text::leave_channel : Text::leave_group, Icon::leave,
                     ChatMenuCode::delete_chat, destructive);
    }
    return entry(chat.kind == PeerKind::chat ? Text::delete_and_leave : Text::chat_menu_delete, Icon::trash,
                 ChatMenuCode::delete_chat, destructive);
}

std::string in_bold(std::string_view text) {
    return menu_bold_toggle + std::string(text) + menu_bold_toggle;
}

// Says who promoted, restricted or banned the member and when. Both the name and the date are
// needed, so a row lacking either gets no note.
void add_promoter_note(Entries& entries, const ListState& list, const ChatListRow& member) {
    if (member.promoter.empty() || member.member_date == 0)
        return;
    TextId format = member.has(RowFlag::member_restricted) ? Text::restricted_by_on : Text::promoted_by_on;
    // The removed list outranks the flag: a row there reads as banned even if it is marked as
    // restricted.
    if (list.member_list == MemberListKind::removed)
        format = Text::banned_by_on;
    const std::string day = meta_format_day(cat_text(Text::long_date_template), time_local_day(member.member_date));
    const std::string when = cat_format(Text::date_at_time, day, time_format_hm(member.member_date));
    // PMF_RICHTEXT goes with the bold toggles put in by in_bold. The separator is left out when
    // the note comes first, as it does for a removed user; at the end of a member's menu it is
    // set.
    entries.push_back(menu_item(cat_format(format, in_bold(member.promoter), in_bold(when)), Icon::none,
                                MemberAction::view_promoter, PMF_RICHTEXT | (entries.empty() ? 0 : PMF_SEPARATOR)));
}

void add_tag_entry(Entries& entries, const ListState& list, const ChatListRow& member) {
    if (!ChatList_CanTagMember(list, member))
        return;
    const bool is_own = member.has(RowFlag::self);
    // An empty rank means that there is no tag yet. Adding and editing report the same action.
    if (member.rank.empty())
        entries.push_back(
            entry(is_own ? Text::add_own_tag : Text::add_member_tag, Icon::tag_add, MemberAction::edit_tag));
    else
        entries.push_back(
            entry(is_own ? Text::edit_own_tag : Text::edit_member_tag, Icon::tag_edit, MemberAction::edit_tag));
}

// The two rights are looked at separately: with can_add_admins alone the menu gets the admin entry
// and stops there, with can_ban alone it gets the restricting and removing ones.
void add_rights_entries(Entries& entries, const ChatListRow& group, const ChatListRow& member) {
    if (is_untouchable(member) || !has_editable_rights(member))
        return;
    const bool is_admin = member.has(RowFlag::member_is_admin);
    if (group.has(RowFlag::can_add_admins))
        entries.push_back(
            entry(is_admin ? Text::edit_admin_rights : Text::promote_to_admin, Icon::admin, MemberAction::promote));
    if (!group.has(RowFlag::can_ban))
        return;
    // Restricting is offered only in groups of the channel kind, and not for admins. Removal below
    // has neither condition.
    if (!is_admin && group.kind == PeerKind::channel)
        entries.push_back(entry(Text::restrict_user, Icon::restrict, MemberAction::restrict_member));
    entries.push_back(entry(Text::remove_from_group, Icon::remove, MemberAction::remove_from_group, PMF_DANGER));
}

// For a removed user of a supergroup. The creator flag stands in for either right, so a creator is
// offered both entries even if can_ban and can_invite are not set.
void add_pardon_entries(Entries& entries, const ChatListRow& group, const ChatListRow& member) {
    const bool is_supergroup = group.kind == PeerKind::channel && group.is_group();
    if (!is_supergroup || !group.flags.has_any({RowFlag::creator, RowFlag::can_ban})
        || member.has(RowFlag::member_is_admin))
        return;
    if (group.flags.has_any({RowFlag::creator, RowFlag::can_invite}))
        entries.push_back(entry(Text::member_add_to_group, Icon::info_add_member, MemberAction::add_to_group));
    entries.push_back(entry(Text::list_row_delete, Icon::trash, MemberAction::delete_from_list));
}

PopupMenuItem view_profile_entry() {
    return entry(Text::member_view_profile, Icon::profile, MemberAction::view_profile);
}

Entries removed_user_entries(const ListState& list, const ChatListRow& user) {
    Entries entries;
    add_promoter_note(entries, list, user);
    entries.push_back(view_profile_entry());
    add_tag_entry(entries, list, user);
    // The rights are read from the row of the group itself, which the list may not have.
    if (list.profile)
        add_pardon_entries(entries, *list.profile, user);
    return entries;
}

} // namespace

Entries chat_menu_entries(const ListState& list, const ChatListRow& chat) {
    // The chat with oneself gets no archive, mute or delete entry; pinning, the read state and the
    // folders remain.
    const bool is_own_chat = chat.has(RowFlag::saved_messages);
    Entries entries{pin_entry(list.is_pinned_here(chat), ChatMenuCode::pin)};
    if (!is_own_chat) {
        entries.push_back(chat.has(RowFlag::archived)
                              ? entry(Text::unarchive_chat, Icon::unarchive, ChatMenuCode::archive)
                              : entry(Text::archive_chat, Icon::archive, ChatMenuCode::archive));
        entries.push_back(mute_entry(chat, ChatMenuCode::mute));
    }
    entries.push_back(is_unread(chat)
                          ? entry(Text::chat_menu_mark_read, Icon::mark_read, ChatMenuCode::read_state)
                          : entry(Text::chat_menu_mark_unread, Icon::mark_unread, ChatMenuCode::read_state));
    // The folders are a pointer that may be null, and add_folder_entries reads it without a check.
    if (list.folders)
        add_folder_entries(entries, list, chat);
    if (!is_own_chat)
        entries.push_back(delete_chat_entry(chat));
    return entries;
}

Entries topic_menu_entries(const ChatListRow& topic) {
    Entries entries;
    if (topic.has(RowFlag2::can_manage_topics))
        entries.push_back(pin_entry(topic.has(RowFlag::pinned), TopicMenuChoice::toggle_pin));
    entries.push_back(mute_entry(topic, TopicMenuChoice::toggle_mute));
    // There is no counterpart for marking as unread, so a topic that is read has no such entry.
    if (topic.unread_count > 0)
        entries.push_back(entry(Text::chat_menu_mark_read, Icon::mark_read, TopicMenuChoice::mark_read));
    // Whoever started a topic may close and reopen it without the right to manage topics, while
    // pinning above asks for that right.
    if (topic.flags2.has_any({RowFlag2::can_manage_topics, RowFlag2::topic_mine})) {
        entries.push_back(topic.has(RowFlag2::topic_closed)
                              ? entry(Text::reopen_topic, Icon::restart, TopicMenuChoice::toggle_closed)
                              : entry(Text::close_topic, Icon::block, TopicMenuChoice::toggle_closed));
    }
    // The general topic is never offered for deletion, whatever the rights.
    if (topic.topic_id != general_topic_id && topic.has(RowFlag::can_delete_others))
        entries.push_back(entry(Text::list_row_delete, Icon::trash, TopicMenuChoice::delete_topic, destructive));
    return entries;
}

Entries member_menu_entries(const ListState& list, const ChatListRow& member) {
    // A saved subchat is no member, so pinning is its whole menu.
    if (member.has(RowFlag2::saved_subchat))
        return {pin_entry(member.has(RowFlag::pinned), MemberAction::toggle_subchat_pin)};
    if (list.member_list == MemberListKind::removed)
        return removed_user_entries(list, member);
    Entries entries{view_profile_entry()};
    if (!member.has(RowFlag::self))
        entries.push_back(entry(Text::member_send_message, Icon::send_message, MemberAction::send_message));
    add_tag_entry(entries, list, member);
    if (list.profile)
        add_rights_entries(entries, *list.profile, member);
    add_promoter_note(entries, list, member);
    return entries;
}
