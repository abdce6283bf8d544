// The right button.

#include "gui/chat/view/message_menu.h"
#include "gui/chat/view/view_data.h"
#include "gui/widgets/popups/popup_menu.h"

namespace {

// Decides what a right click means, from the outermost target to the innermost: the notice and
// floating buttons, then a message's own buttons and reactions, then the people in an admin log,
// and at last the menu of the message. A helper that returns true has used up the click and ends
// the search. Choices from the menu and clicks on log users both go through push_menu_action(),
// which stores the subject and defers the action to menu_action(). That one either toggles the
// selection or announces the action.
constexpr int32_t no_argument = -1;

/// What a menu may have announced.
constexpr ChatViewAction menu_actions[] = {
    ChatViewAction::edit,
    ChatViewAction::remove,
    ChatViewAction::reply,
    ChatViewAction::retract_vote,
    ChatViewAction::stop_poll,
    ChatViewAction::remove_poll_option,
    ChatViewAction::forward,
    ChatViewAction::copy_text,
    ChatViewAction::toggle_pin,
    ChatViewAction::choose_reaction,
    ChatViewAction::show_in_folder,
    ChatViewAction::save_gif,
    ChatViewAction::view_replies,
    ChatViewAction::translate,
    ChatViewAction::log_sender_menu,
    ChatViewAction::log_actor_menu,
    ChatViewAction::copy_message_link,
    ChatViewAction::copy_link,
    ChatViewAction::retry_send,
    ChatViewAction::discard_unsent,
};

/// A loaded message, or one that the outbox holds.
bool has_menu(const CVChatMsg& message) {
    return message.id > 0 || message.send_state != SendState::sent;
}

bool is_plain_service_line(const ItemHit& hit) {
    const CVChatMsg& message = hit.message();
    return hit.item().kind == ItemKind::service_line && hit.on_body() && message.alog_flag == AdminLogKind::plain
           && !message.extra_flags.has(ExtraFlag::centred);
}

} // namespace

void ChatViewData::right_click(Point point) {
    const Rect area = message_area();
    if (preview_width != 0 || !area.contains(point))
        return;
    // The hit tests below read the layout, so it has to be current before any of them.
    ensure_layout();
    if (notice.part_at(point, *metrics, area) == ViewNotice::Part::button)
        return clear_notice();
    if (buttons.at(point, *metrics, area) == FloatingButton::stashed_draft) {
        announce(ChatViewAction::stash_menu);
        return;
    }
    const std::optional<ItemHit> hit = hit_at(point);
    if (!hit || right_click_buttons(*hit) || (log_mode && right_click_log_user(*hit)))
        return;
    // Log mode opens the menu from a bubble only; elsewhere a plain service line has one too.
    if (has_menu(hit->message()) && (hit->hit_bubble() || (!log_mode && is_plain_service_line(*hit))))
        open_menu(*hit);
}

bool ChatViewData::right_click_buttons(const ItemHit& hit) {
    const LayoutItem& item = hit.item();
    // Records without a positive id, such as unsent ones, have no share strip or reaction popup;
    // the click goes on to the menu.
    if (hit.message().id <= 0)
        return false;
    if (hit.hit_side_button() == PostButton::share && marks.selected_ids.empty()) {
        const Point body = content_origin() + Point{layout->context().bubble_left(item), item.y};
        // Stored in screen coordinates before the announcement, whose result then tells whether
        // the click was used.
        popup_pos = to_screen(body + item.side_button_box(*metrics).origin());
        return announce(ChatViewAction::post_button, {hit.message().id, to_underlying(PostButton::share_strip)});
    }
    const std::optional<int> chip = hit.hit_reaction();
    // Without a hook, or if it declines, the click is left for the message's menu.
    return chip && reaction_hooks.chip_popup && reaction_hooks.chip_popup(object, hit.message(), *chip);
}

bool ChatViewData::right_click_log_user(const ItemHit& hit) {
    const CVChatMsg& message = hit.message();
    if (hit.item().kind == ItemKind::service_line) {
        const StyleRun* run = hit.hit_text_run();
        if (run && message.alog_actor != 0 && hit.item().text.link_target(*run).starts_with(user_address_prefix)) {
            // The line may name another user than the one who acted.
            link_copy = std::string(hit.item().text.link_target(*run));
            push_menu_action(ChatViewAction::log_actor_menu, {static_cast<int32_t>(message.alog_actor), no_argument});
        }
        // True even when no user was hit, so a service line in log mode never gets as far as a
        // message menu.
        return true;
    }
    const bool on_sender = hit.hit_meta() == MetaPart::avatar || hit.on_name_line();
    if (!on_sender || message.alog_user_id.empty() || message.id <= 0)
        return false;
    push_menu_action(ChatViewAction::log_sender_menu, {message.id, no_argument});
    return true;
}

void ChatViewData::open_menu(const ItemHit& hit) {
    // Copied up front: once the menu has closed, only this id and the menu's own data are used,
    // not the record behind the hit.
    const int32_t id = hit.message().id;
    MessageMenu menu = build_message_menu(*this, hit);
    PopupMenuCallback live;
    // The hook may keep pointers to its entries.
    menu.items.reserve(ReactionHooks::most_items);
    if (reaction_hooks.add_items)
        reaction_hooks.add_items(hit.message(), marks.read_max_id, menu.items, live);
    if (menu.items.empty())
        return;

    const int32_t chosen = PopupMenu_OpenWithCallback(object, menu.items, live);
    // The hook is asked first, even about 0, which otherwise means that nothing was chosen. What
    // it takes is not handled again here.
    if ((reaction_hooks.take_choice && reaction_hooks.take_choice(chosen)) || chosen == 0)
        return;
    // Replaced only once an entry is chosen, so a dismissed menu leaves the earlier link in place.
    link_copy = std::move(menu.link);
    push_menu_action(static_cast<ChatViewAction>(chosen), {id, menu.poll_option});
}

// Only the action travels with the pushed call; the subject waits in menu_subject and is read when
// the call runs.
void ChatViewData::push_menu_action(ChatViewAction chosen, Subject subject) {
    menu_subject = subject;
    object.push([this, chosen] { menu_action(chosen); });
}

// An action that is neither select nor listed in menu_actions is dropped silently, so a new menu
// entry has to be added to that list as well.
void ChatViewData::menu_action(ChatViewAction chosen) {
    if (chosen == ChatViewAction::select && menu_subject.msg_id > 0)
        toggle_selection(menu_subject.msg_id);
    else if (std::find(std::begin(menu_actions), std::end(menu_actions), chosen) != std::end(menu_actions))
        announce(chosen, menu_subject);
}
