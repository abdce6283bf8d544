// The list of the Edit group window: which rows a chat has, with their values, and what a click on each does.

#include "base/flags.h"
#include "base/format.h"
#include "core/catalog.h"
#include "core/service_kinds.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/direct_messages/price_steps.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/group_hooks.h"
#include "texts/group_settings.h"

#include <map>

namespace {

// Folds several rights into one mask, so that a table entry may stand for more than one right and
// still count once.
constexpr uint32_t bits_of(std::initializer_list<BannedRight> rights) {
    return Flags<BannedRight>(rights).bits();
}

/// The rights of members that the Permissions row counts, as banned-rights bits; topics only in forums.
constexpr uint32_t member_rights[] = {
    bits_of({BannedRight::send_plain}),
    bits_of({BannedRight::send_photos}),
    bits_of({BannedRight::send_videos}),
    bits_of({BannedRight::send_round_videos}),
    bits_of({BannedRight::send_audios}),
    bits_of({BannedRight::send_voices}),
    bits_of({BannedRight::send_documents}),
    bits_of({BannedRight::send_stickers, BannedRight::send_gifs, BannedRight::send_games, BannedRight::send_inline}),
    bits_of({BannedRight::embed_links}),
    bits_of({BannedRight::send_polls}),
    bits_of({BannedRight::send_reactions}),
    bits_of({BannedRight::invite_users}),
    bits_of({BannedRight::manage_topics}),
    bits_of({BannedRight::pin_messages}),
    bits_of({BannedRight::edit_rank}),
    bits_of({BannedRight::change_info})};
// Must equal its entry in the table bit for bit: permissions_text finds the topics entry by
// comparing whole masks, so joining another right to that entry would end the match.
constexpr uint32_t topics_right = bits_of({BannedRight::manage_topics});

// Shared by the fill, which writes the rows, and the click, which looks up the clicked row's
// action.
struct {
    RowActions<SettingsRow> rows;
    // Filled by gui_settings_on_row and untouched by a refill, so an action stays in place
    // whichever chat the list shows.
    std::map<SettingsRow, std::function<void()>> actions;
    // The chat of the latest fill, kept to tell a refill of the same chat from a switch to
    // another.
    DialogIndex filled_chat = no_dialog;
} state;

constexpr ListFlags setting = ActionFlag::setting;

// Zero and negative counts give an empty value, so the row shows its label alone.
std::string count_text(int32_t count) {
    return count > 0 ? format_text("%ld", count) : "";
}

// The mode is tested before the count, so "all" wins whatever the count says. In the other modes a
// count of 0 reads as off.
std::string reactions_text(const ChatMemberSummary& summary) {
    if (summary.reactions_mode == ReactionsMode::all)
        return std::string(cat_text(Text::reactions_all));
    if (summary.reaction_count > 0)
        return format_text("%ld", summary.reaction_count);
    return std::string(cat_text(Text::setting_off));
}

// A negative price means off and 0 means free, so the two must not be merged. add_first_group
// passes -1 when it has neither a pending price nor a summary.
std::string price_text(int32_t price) {
    if (price < 0)
        return std::string(cat_text(Text::setting_off));
    if (price == 0)
        return std::string(cat_text(Text::price_free));
    return format_text("%c %s", setting_star_mark, gui_digits_grouped(price));
}

// Gives "open/counted". In a chat that is no forum the topics entry is left out of both numbers,
// so 15 of the 16 entries count; with only send_gifs banned the result is "14/15".
std::string permissions_text(const EditState& edit) {
    int open = 0;
    int counted = 0;
    for (const uint32_t right : member_rights) {
        if (right == topics_right && !edit.row.has(RowFlag2::forum))
            continue;
        ++counted;
        // An entry is open only when none of its bits is banned: one banned right out of stickers,
        // GIFs, games and inline closes that whole entry.
        open += (edit.row.default_banned_rights.bits() & right) == 0;
    }
    return format_text("%ld/%ld", open, counted);
}

// A choice made in this window wins over both early returns. Without one, a basic group reads as
// hidden whatever `now` holds, and other chats stay blank until the summary is there.
std::string history_text(const EditState& edit) {
    if (edit.is_basic_group() && !edit.history_hidden.changed())
        return std::string(cat_text(Text::history_hidden));
    if (!edit.summary && !edit.history_hidden.changed())
        return "";
    return std::string(cat_text(edit.history_hidden.now ? Text::history_hidden : Text::history_visible));
}

// Returns a view of the caller's text, not a copy, so that text must outlive the use of the
// result.
std::string_view welcome_text(std::string_view start) {
    return start.empty() ? cat_text(Text::setting_off) : start;
}

// `value` is often a view of a temporary, such as the result of count_text, which lives only until
// the calling statement ends.
void add(SettingsRow row, TextId label, std::string_view value = {}, ListFlags flags = setting) {
    state.rows.add({.kind = ListKind::action, .flags = flags, .text = cat_text(label), .text2 = value}, row);
}

void add_switch(SettingsRow row, TextId label, bool on, bool locked = false) {
    const ListFlags flags =
        setting | ActionFlag::has_switch | (on ? ActionFlag::switch_on : 0) | (locked ? ActionFlag::switch_locked : 0);
    add(row, label, {}, flags);
}

void add_spacer() {
    state.rows.add(spacer_row());
}

void add_note(TextId text) {
    state.rows.add(note_row(cat_text(text)));
}

/// Type, discussion, direct messages, history, topics and appearance; true when any was added.
bool add_first_group(const EditState& edit, bool linked) {
    bool any = false;
    const auto added = [&](auto&&... arguments) {
        add(arguments...);
        any = true;
    };
    // Public is tested first, so the restricted wording appears only for a private chat.
    if (edit.is_creator()) {
        const TextId value = edit.is_public()       ? Text::type_public
                             : edit.no_forwards.now ? Text::type_private_restricted
                                                    : Text::type_private;
        added(SettingsRow::type, edit.is_broadcast() ? Text::channel_type : Text::group_type, cat_text(value));
    }
    // A channel shows the row even without a link, as an offer to add a group, if its information
    // may be changed. A supergroup shows it only when its row carries the link flag; if that flag
    // is set but `linked` is false, the label offers to restore the link.
    if (edit.is_broadcast() && (edit.row.has(RowFlag2::has_linked_chat) || edit.may_change_info()))
        added(SettingsRow::discussion, Text::discussion,
              linked ? std::string_view(edit.discussion_title) : cat_text(Text::add_a_group));
    else if (edit.is_supergroup() && edit.row.has(RowFlag2::has_linked_chat))
        added(SettingsRow::discussion, linked ? Text::linked_channel : Text::restore_linked_channel,
              linked ? std::string_view(edit.discussion_title) : std::string_view());
    // The pending price goes before the one in the summary: with 0 pending and 50 in the summary,
    // the row reads as free.
    if (edit.is_broadcast() && edit.may_change_info())
        added(SettingsRow::direct_messages, Text::direct_messages,
              price_text(edit.pending_price.value_or(edit.summary ? edit.summary->dm_price : -1)));
    const bool may_hide_history = (edit.is_supergroup() && (edit.is_creator() || edit.has_right(AdminRight::ban_users)))
                                  || (edit.is_basic_group() && edit.is_creator());
    // The choice is offered only to private, unlinked groups that have neither topics nor a
    // location.
    if (!edit.row.has(RowFlag2::forum) && !linked && !edit.is_public() && !edit.row.has(RowFlag2::has_location)
        && may_hide_history)
        added(SettingsRow::history, Text::history_for_new_members, history_text(edit));
    if (edit.is_creator() && (edit.is_basic_group() || (edit.is_supergroup() && !edit.row.has(RowFlag2::gigagroup)))) {
        const TextId value = !edit.forum.now       ? Text::setting_off
                             : edit.forum_tabs.now ? Text::forum_tabs
                                                   : Text::forum_list;
        added(SettingsRow::topics, Text::topics, cat_text(value));
    }
    // A supergroup is tested with has_right because may_change_info also admits plain members
    // wherever the default rights leave change_info open.
    if ((edit.is_broadcast() && edit.may_change_info())
        || (edit.is_supergroup() && edit.has_right(AdminRight::change_info)))
        added(SettingsRow::appearance, Text::appearance);
    return any;
}

// Brings its own spacer at the top and ends in a spacer or a note, so the caller adds no spacer
// around it.
void add_community_block(const EditState& edit) {
    const bool in_community = edit.row.has(RowFlag2::in_community);
    add_spacer();
    if (in_community) {
        // Dots stand in for the title until a summary with a title is there; the key in the row is
        // 0 as long as there is no summary.
        const std::string_view title = edit.summary && !edit.summary->channel_title.empty()
                                           ? std::string_view(edit.summary->channel_title.view())
                                           : "...";
        state.rows.add({.kind = ListKind::person,
                        .data = edit.summary ? edit.summary->channel_key : 0,
                        .text = title,
                        .text2 = cat_text(Text::community_title)},
                       SettingsRow::community);
        add(SettingsRow::leave_community,
            edit.is_broadcast() ? Text::remove_channel_from_community : Text::remove_group_from_community, {},
            ActionFlag::danger);
        add_spacer();
        return;
    }
    add(SettingsRow::add_to_community,
        edit.is_broadcast() ? Text::add_channel_to_community : Text::add_group_to_community);
    add_note(edit.is_broadcast() ? Text::channel_community_note : Text::group_community_note);
}

} // namespace

// In groups this is wider than has_right: a member without admin rights passes when the default
// banned rights do not include change_info. Channels go by the admin right alone.
bool EditState::may_change_info() const {
    if (is_broadcast())
        return has_right(AdminRight::change_info);
    // Comes before the creator test, so even the creator of a basic group is refused after leaving
    // it.
    if (is_basic_group() && row.has(RowFlag::left))
        return false;
    return is_creator() || row.admin_rights.has(AdminRight::change_info)
           || !row.default_banned_rights.has(BannedRight::change_info);
}

// One action per row: registering a row again replaces its earlier action.
void gui_settings_on_row(SettingsRow row, std::function<void()> action) {
    state.actions[row] = std::move(action);
}

// Takes a reference to the pointer because a page may build its window long after registering. The
// handler keeps that reference, so the pointer variable must live as long as the handler.
void gui_settings_page_follows_chat(Registry& app, mui::Window* const& window) {
    app.on(settings_chat_changed, [&window](DialogIndex) {
        if (is_open(window))
            close_dialog(window);
    });
}

/// Runs the action of the clicked row. Rows without one do nothing.
void gui_chat_settings_click() {
    if (const auto row = state.rows.clicked()) {
        // Uses find and not the index operator, which would insert an empty function for a row
        // without an action and then pass it on.
        if (const auto action = state.actions.find(*row); action != state.actions.end())
            open_over(edit_group_window(), action->second);
    }
}

void gui_chat_settings_fill_list(ListPanel& list) {
    const EditState& edit = edit_state();
    // Filled again while open, after a change made in one of its windows, it stays where the user left it.
    const bool again = is_open(edit_group_window()) && state.filled_chat == edit.chat;
    // Set only after `again` has been worked out; set earlier, it would make every chat look like
    // the one already shown.
    state.filled_chat = edit.chat;
    // Lives until the function returns, so all the rows below are added during its lifetime.
    const ListRefill refill = state.rows.refill(list, again ? ListRefill::Scroll::keep : ListRefill::Scroll::to_top);
    // An edited discussion decides over the summary: an id of "0" counts as unlinked even while
    // the summary still has a link.
    const bool linked = edit.discussion ? edit.discussion->id_text != "0" : edit.summary && edit.summary->has_linked;
    // True for channels and supergroups alike; basic groups are the other kind.
    const bool channel_kind = edit.row.kind == PeerKind::channel;
    add_spacer();
    const bool first_group = add_first_group(edit, linked);
    // Here the note closes the block. Otherwise a spacer does, and only when the first group has
    // rows, since two spacers would meet if it were empty.
    if (edit.is_broadcast() && edit.may_change_info()) {
        // The lock applies only while the switch is off, so a chat that already has
        // autotranslation on does not show it locked.
        add_switch(SettingsRow::autotranslation, Text::autotranslate, edit.autotranslation.now,
                   !edit.autotranslation.now && gui_autotranslation_locked());
        add_switch(SettingsRow::signatures, Text::sign_messages, edit.signatures.now);
        if (edit.signatures.now)
            add_switch(SettingsRow::signature_profiles, Text::show_authors, edit.signature_profiles.now);
        add_note(edit.signatures.now ? Text::signature_profiles_note : Text::signatures_note);
    } else if (first_group) {
        add_spacer();
    }
    if (edit.has_right(AdminRight::change_info))
        add(SettingsRow::reactions, Text::reactions, edit.summary ? reactions_text(*edit.summary) : "");
    // A known start text is shown itself, or as off when empty. If only the summary tells of a
    // message, the value stays blank instead of claiming off.
    if (edit.has_right(AdminRight::manage_welcome) && !(edit.is_broadcast() && edit.row.has(RowFlag::left)))
        add(SettingsRow::welcome, Text::welcome_message,
            edit.welcome_start                          ? welcome_text(*edit.welcome_start)
            : edit.summary && edit.summary->has_welcome ? ""
                                                        : cat_text(Text::setting_off));
    if (edit.has_right(AdminRight::ban_users) && !edit.is_broadcast() && !edit.row.has(RowFlag2::gigagroup)
        && !(edit.is_basic_group() && edit.row.has(RowFlag::left)))
        add(SettingsRow::permissions, Text::permissions, permissions_text(edit));
    if (edit.has_right(AdminRight::invite_users))
        add(SettingsRow::invite_links, Text::invite_links, edit.summary ? count_text(edit.summary->invites) : "");
    const bool member_of_basic = edit.is_basic_group() && !edit.row.has(RowFlag::left);
    // Any supergroup shows this row, even to those who are not admins; a channel shows it only to
    // its creator and admins.
    if ((channel_kind && (edit.is_creator() || edit.is_admin() || edit.is_supergroup())) || member_of_basic)
        add(SettingsRow::administrators, Text::administrators, edit.summary ? count_text(edit.summary->admins) : "");
    // With the member list hidden, only the creator and admins keep the row. Its count comes from
    // the chat's row and so needs no summary.
    const bool members_open = edit.can(ChatAbility::view_members)
                              && (!edit.can(ChatAbility::members_hidden) || edit.is_creator() || edit.is_admin());
    if ((channel_kind && members_open) || member_of_basic)
        add(SettingsRow::members, edit.is_broadcast() ? Text::subscribers : Text::members,
            count_text(edit.row.member_count));
    if (edit.summary && edit.summary->requests > 0)
        add(SettingsRow::member_requests, Text::member_requests, count_text(edit.summary->requests));
    if (edit.is_broadcast() || edit.row.has(RowFlag2::gigagroup))
        add(SettingsRow::removed_users, Text::removed_users, edit.summary ? count_text(edit.summary->kicked) : "");
    if (channel_kind && (edit.is_creator() || edit.is_admin()))
        add(SettingsRow::recent_actions, Text::recent_actions);
    const bool sticker_rows = channel_kind && edit.can(ChatAbility::set_stickers);
    // The block separates itself from its neighbours. Without it, one spacer is added, but only if
    // sticker or delete rows follow.
    if (channel_kind && edit.is_creator() && !edit.row.has(RowFlag::direct_messages))
        add_community_block(edit);
    else if (edit.is_creator() || sticker_rows)
        add_spacer();
    if (sticker_rows) {
        state.rows.add(header_row(cat_text(Text::group_sticker_set)));
        add(SettingsRow::sticker_set, Text::choose_sticker_set);
        add_note(Text::sticker_set_note);
    }
    if (edit.is_creator())
        add(SettingsRow::delete_chat, edit.is_broadcast() ? Text::delete_channel : Text::delete_group, {},
            ActionFlag::danger);
}
