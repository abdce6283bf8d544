// The chat's other usernames: shown or hidden, and put in a new order by dragging.

#include "base/ascii.h"
#include "core/service_settings.h"
#include "gui/features/group_settings/group_type/parts.h"
#include "gui/kit/refusals.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"
#include "texts/invite_links.h"

#include <algorithm>

namespace grouptype_parts {

// Works on state.usernames, whose order is the order shown. A hide or show is sent at once; its
// answer comes through take_usernames, which calls username_refused on a failure and takes over
// the names it brings. A drag changes only the local order and sets order_changed, and
// gui_grouptype_apply then hands the active names, one to a line, to Edit group.
std::string gui_usernames_active_text() {
    std::string lines;
    for (const UsernameList::Username& name : state.usernames) {
        // Hidden names are left out and each line is ended, the last one too: active "news",
        // hidden "old" and active "club" give two lines, "news" and "club".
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
    // Kept for username_refused, which words its message by it once the answer is here.
    state.username_showing = show;
    state.username_op = session.send(ToggleUsername{
        .chat = state.chat.id, .name = std::string(name.name), .active = show, .order = gui_usernames_active_text()});
}

/// The service refused to show or hide a name, or did not answer. Too many names shown says how many it allows.
void username_refused(int32_t rc, std::string_view error, const UsernameList& list) {
    if (!is_open(state.group_type.window))
        return;
    if (!contains(error, "USERNAMES_ACTIVE_TOO_MUCH")) {
        const bool show = state.username_showing;
        gui_tell_refusal(state.group_type.window, app_title(), rc, error.substr(0, 200),
                         cat_text(show ? Text::link_show_refused : Text::link_hide_refused),
                         cat_text(show ? Text::link_show_unanswered : Text::link_hide_unanswered));
        return;
    }
    // The number told to the user is a count of the active names in the answer's list: ten active
    // names read as a limit of ten.
    const auto active = std::ranges::count_if(list.usernames, &UsernameList::Username::active);
    Requester_Message(state.group_type.window, {}, app_title(), cat_text(Text::ok_button), "%s",
                      cat_format(Text::usernames_active_limit, static_cast<int32_t>(active)));
}

void reorder() {
    ListPanel* settings = current().settings;
    if (!settings)
        return;
    // Row numbers become indexes: with the first name on row 2, a drag from row 4 to row 2 is from
    // 2 to 0. Rows above the names come out negative and are refused below.
    const int32_t from = settings->get(MUIA_ListPanel_ReorderFrom) - state.first_username_row;
    const int32_t to = settings->get(MUIA_ListPanel_ReorderTo) - state.first_username_row;
    const auto count = static_cast<int32_t>(state.usernames.size());
    if (state.first_username_row < 0 || from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    // Copied, since erase destroys the element. The target counts after the removal: moving a from
    // 0 to 2 in a, b, c leaves b, c, and inserting at 2 gives b, c, a.
    const UsernameList::Username moved = state.usernames[from];
    state.usernames.erase(state.usernames.begin() + from);
    state.usernames.insert(state.usernames.begin() + to, moved);
    state.order_changed = true;
    gui_grouptype_page_fill();
}

} // namespace grouptype_parts
