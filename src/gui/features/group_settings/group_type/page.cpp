// "Group type" and "Invite link" built, and their lists filled from the chat and the choices made.

#include "core/service_settings.h"
#include "gui/features/group_settings/group_type/parts.h"
#include "gui/session/group_hooks.h"
#include "texts/group_settings.h"
#include "texts/invite_links.h"

#include <algorithm>

namespace grouptype_parts {

// Creates the two windows and redraws their lists from the shared state, without sending anything
// itself. The builders store each window's pointers in its own TypeWindow, gui_grouptype_switch
// makes one of the two current, and the button and fill routines work on whichever is current, so
// a window must be built and chosen before it is filled. Both raise the same list and button ids,
// which leaves it to the state to tell which window is meant. Rows that can be acted on get a
// Role, by which later code finds them again.
void build_window() {
    // Built ahead of the dialog because it is moved into it; the pointer kept in state.link_group
    // is what the fill later uses to show or hide it. The field is given 40, one more than
    // longest_link.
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

// No settings list is made here, so shown.settings stays null, and both gui_grouptype_page_fill
// and reorder stop on that null.
void build_invite_window() {
    TypeWindow& shown = state.invite_link;
    shown.window =
        add_dialog({.title = Text::grouptype_invite_link, .id = "CVPI", .width = 30},
                   list_row(shown.types, MUIA_ListPanel_FitContent(true), MUIA_ListPanel_ContextRequests(true),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_GROUPTYPE_LIST))),
                   // It is as tall as its link asks, but may grow to cover the picker that it was opened from.
                   mui::make<mui::Rectangle>(background(Slot::panel_bg)),
                   button_row(shown.buttons, {Text::button_close}, RID_GROUPTYPE_BUTTONS));
}

/// Makes "Invite link" or "Group type" the current window; the other one closes.
void gui_grouptype_switch(bool use_invite_link) {
    TypeWindow& chosen = use_invite_link ? state.invite_link : state.group_type;
    TypeWindow& other = use_invite_link ? state.group_type : state.invite_link;
    // Both windows must have been built for a close, as the other pointer is null until its first
    // opening. Choosing the window that is already current closes nothing.
    if (state.current != &chosen && chosen.window && other.window)
        close_dialog(other.window);
    state.current = &chosen;
}

/// "Close" alone while read-only, else "Save" and "Cancel".
void gui_grouptype_buttons() {
    // press_button goes by position, so "Save" has to stay first: value 0 saves, another value
    // closes. While read-only it closes whatever the value.
    PanelButton* buttons = current().buttons;
    if (state.read_only)
        buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::button_close)});
    else
        buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::save_button), cat_text(Text::cancel_button)});
}

namespace {

ListRow switch_row(TextId label, bool on) {
    return {
        .kind = ListKind::toggle, .flags = SwitchFlag::plain | (on ? ListFlag::checked : 0), .text = cat_text(label)};
}

/// A private chat is joined by its primary link, which can be copied, shared and followed to its joiners here.
void add_primary_link(bool channel) {
    // Without a look the rows are still added, with an empty link, disabled buttons and empty
    // joiner texts, so their roles exist before there is a link.
    const std::optional<PrimaryLinkLook> look = primary_link_look(state.chat.id);
    // Below the type choice, or at the top of "Invite link", where the caption would touch the frame.
    state.type_rows.add(spacer_row());
    state.type_rows.add(header_row(cat_text(Text::primary_link), HeaderFlag::no_line));
    const std::string link = look ? look->link : std::string();
    state.type_rows.add({.kind = ListKind::link_box, .flags = LinkBoxFlag::more_button, .text = link},
                        Role::primary_link);
    const std::string buttons = format_text("%s\t%s", cat_text(Text::copy_link), cat_text(Text::share_link));
    // Nothing to copy or share while the chat has no link yet.
    state.type_rows.add({.kind = ListKind::buttons,
                         .value = Icon::copy,
                         .flags = link.empty() ? ListFlag::disabled : 0,
                         .text = buttons},
                        Role::link_buttons);
    const std::string joined = look ? look->joined : std::string();
    const std::string keys = look ? look->keys : std::string();
    state.type_rows.add({.kind = ListKind::avatar_pill, .text = joined, .text2 = keys}, Role::joiners);
    state.type_rows.add(note_row(cat_text(channel ? Text::primary_link_note_channel : Text::primary_link_note_group)));
}

} // namespace

// Rebuilds rather than patches: callers change the state first, then call this, and rows, check
// marks and roles are derived anew. A read-only chat gets the link part alone and leaves before
// the link field and the settings list are touched.
void gui_grouptype_page_fill() {
    const bool channel = is_channel();
    TypeWindow& shown = current();
    if (state.read_only) {
        // The type is not to be changed here: only the link.
        const ListRefill refill = state.type_rows.refill(*shown.types);
        return add_primary_link(channel);
    }
    {
        // The braces end this refill before the link field is shown or hidden and the second list
        // starts its own.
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
    // Forgotten before the names are added: a fill that lists none leaves -1, on which reorder
    // refuses to move anything.
    state.first_username_row = -1;
    if (state.is_public)
        state.setting_rows.add(note_row(cat_text(Text::link_rules)));
    if (state.is_public && !state.usernames.empty()) {
        state.setting_rows.add(header_row(cat_text(Text::link_order), HeaderFlag::no_line));
        // Counted before the loop, since drag handles are given only when at least two names are
        // active. With two active names and one hidden, the two get handles and the third is
        // dimmed; with one active, none gets a handle.
        const auto active_count = std::ranges::count_if(state.usernames, &UsernameList::Username::active);
        for (const UsernameList::Username& name : state.usernames) {
            // Editable is tested first, so such a name says "click to edit" whether active or not,
            // in step with toggle_username, which sends the click to the link field.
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
            // Kept from the first name only; reorder subtracts it to turn a row number into an
            // index of state.usernames.
            if (state.first_username_row < 0)
                state.first_username_row = row;
        }
        state.setting_rows.add(note_row(cat_text(Text::link_order_note)));
    }
    // A public channel skips this part, and gui_grouptype_join_request gives false for it as well.
    // A group gets it whether public or private.
    if (!channel || !state.is_public) {
        if (!channel && state.chat.has(RowFlag2::has_linked_chat)) {
            state.setting_rows.add(header_row(cat_text(Text::who_can_send), HeaderFlag::no_line));
            state.setting_rows.add(switch_row(Text::only_members, state.join_to_send), Role::join_to_send);
        }
        // Looks for the switch added just above, so it must come after it. Approval is offered
        // when that switch is absent or on. A group with a linked chat and the switch off gets the
        // note alone, and gui_grouptype_join_request then gives false.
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

} // namespace grouptype_parts
