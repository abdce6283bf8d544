// The pointer, the wheel and the left button.

#include "gui/chat/common/meta_texts.h"
#include "gui/chat/common/meta_tooltip.h"
#include "gui/chat/view/view_data.h"

namespace {

// Turns pointer moves, wheel notches, page keys and button presses into scrolling, changed marks
// or attributes set on the object. Events enter at handle_event, which makes sure of the layout
// before anything is hit-tested. A press goes through a chain of click handlers, and the first
// that returns true ends it. Between events, marks holds the hover, the text selection and the
// poll choice, while last_click remembers half of a double click. Details of an action are stored
// before its attribute is set, so that they are in place when the change is noticed.
constexpr int lines_per_notch = 3;
constexpr Duration tooltip_delay = 1s;
// Sent by a double click in the place where a click on a reaction sends that reaction's number.
constexpr int32_t default_reaction = -1;
constexpr std::string_view log_toggle_link = "tg://altoggle";

const StyleRun* first_link_of(const MessageText& text) {
    for (const StyleRun& run : text.runs()) {
        if (run.style.has(RunStyle::link))
            return &run;
    }
    return nullptr;
}

} // namespace

bool ChatViewData::handle_event(const IntuiMessage& event) {
    if (preview_width != 0)
        return false;
    // Wheel events can arrive as raw keys too, so only those without notches are tried as page
    // keys.
    if (event.kind == IDCMP_RAWKEY && event.wheel() == 0)
        return turn_page(event);
    ensure_layout();
    if (event.is_move())
        return move_pointer(event.mouse);

    end_hover();
    // Done before the test of the box, so a button released outside the view still ends the drag.
    if (event.is_button(SELECTUP))
        marks.text.dragging = false;
    if (!object.inner_box().contains(event.mouse))
        return false;
    if (event.wheel() != 0) {
        turn_wheel(event.wheel());
        return true;
    }
    return event.is_button(SELECTDOWN) && click(event);
}

bool ChatViewData::move_pointer(Point point) {
    if (marks.text.dragging) {
        extend_text_selection(point);
        // Read again, because the selection is dropped as a whole when its message has left the
        // layout.
        return marks.text.dragging;
    }
    if (meta_tooltip_pointer_left(to_screen(point)))
        meta_tooltip_hide(object);
    if (!object.inner_box().contains(point))
        end_hover();
    else if (point != hover_point)
        hover_timer.start_once(tooltip_delay, [this] { hover_tick(); });
    // Stored only after the comparison above: a repeated event at the same point leaves the
    // tooltip timer alone.
    hover_point = point;
    update_hover(hit_at(point));
    return false;
}

void ChatViewData::extend_text_selection(Point point) {
    MessageTextSelection& selection = marks.text;
    const LayoutItem* item = layout->find(selection.msg_id);
    if (!item) {
        selection = {};
        return;
    }
    const size_t index = ItemHit(layout->context(), *item, point - content_origin()).char_index_at();
    // The anchor stays where the drag began and the range grows to either side. With an anchor of
    // 12, index 5 gives 5 to 12, and index 20 gives 12 to 20.
    const ByteRange bytes{std::min(selection.anchor, index), std::max(selection.anchor, index)};
    if (std::exchange(selection.bytes, bytes) != bytes)
        invalidate_all();
}

// Links are compared by message and entity, so moving between two runs of one link causes no
// repaint.
void ChatViewData::update_hover(const std::optional<ItemHit>& hit) {
    const StyleRun* run = hit ? visible_run(*hit) : nullptr;
    const HoveredLink link =
        run && run->entity != no_entity ? HoveredLink{&hit->message(), run->entity} : HoveredLink{};
    if (std::exchange(marks.hover, link) != link)
        invalidate_all();
}

/// All notches that are waiting in the queue become one scroll.
void ChatViewData::turn_wheel(int notches) {
    wheel_delta += notches * lines_per_notch * metrics->font_h;
    object.push([this] {
        const int delta = std::exchange(wheel_delta, 0);
        // Each event pushes a call, but the first to run takes the whole sum and the others find
        // 0. With a font height of 13, waiting notches of 1 and 2 add up to 39 + 78 = 117.
        // Opposite notches may also cancel out.
        if (delta == 0 || !object.is_shown())
            return;
        scroll_to(scroll_top + delta);
        if (delta < 0)
            announce_need_older();
    });
}

/// Page Up and Page Down that nothing before took (the message field leaves them) turn a page of the history.
bool ChatViewData::turn_page(const IntuiMessage& event) {
    const bool upwards = event.is_key(RAWKEY_PAGE_UP);
    constexpr uint16_t qualifiers = IEQUALIFIER_SHIFT | IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND;
    if ((!upwards && !event.is_key(RAWKEY_PAGE_DOWN)) || event.holds(qualifiers) || !object.is_shown())
        return false;
    // Needed here, as handle_event hands keys over before its own call.
    end_hover();
    ensure_layout();
    // A line of the last page stays in sight, so that the reader keeps their place.
    const int page = std::max(message_area().height - 2 * metrics->font_h, metrics->font_h);
    // An area 400 high with a font height of 13 moves by 374. One only 30 high would leave 4, so
    // it moves by 13 instead.
    scroll_to(scroll_top + (upwards ? -page : page));
    if (upwards)
        announce_need_older();
    return true;
}

bool ChatViewData::click(const IntuiMessage& event) {
    // Tried before the text selection is dropped, so a click on a notice or a bar keeps the
    // selected text.
    if (click_overlays(event.mouse))
        return true;
    if (!std::exchange(marks.text, {}).bytes.empty())
        invalidate_all();
    if (click_floating_button(event.mouse))
        return true;

    const std::optional<ItemHit> hit = hit_at(event.mouse);
    // While messages are selected, a click only adds or removes one. It counts as handled even
    // when it hits nothing suitable, so no link or button reacts.
    if (!marks.selected_ids.empty()) {
        if (hit && !hit->item().is_centred() && !hit->message().is_service() && hit->message().id > 0)
            toggle_selection(hit->message().id);
        return true;
    }
    if (!hit)
        return false;
    if (click_header(*hit) || click_text(*hit) || click_poll(*hit) || click_buttons(*hit, event) || click_media(*hit))
        return true;
    // This starts a drag without ending the chain, so a press on text can still be half of a
    // double click.
    if (hit->hit_text_area())
        marks.text = {.msg_id = hit->message().id, .bytes = {}, .anchor = hit->char_index_at(), .dragging = true};
    return click_twice(*hit, event.time);
}

bool ChatViewData::click_overlays(Point point) {
    const Rect area = message_area();
    if (const ViewNotice::Part part = notice.part_at(point, *metrics, area); part != ViewNotice::Part::none) {
        // Cleared before the announcement, or a notice shown in answer to it would be wiped at
        // once.
        clear_notice();
        return announce(part == ViewNotice::Part::button ? ChatViewAction::notice_button : ChatViewAction::notice_link);
    }
    if (point.y >= area.y)
        return false;
    // Measured from the right edge: with that edge at 300 and an icon 20 wide, the icon begins at
    // x = 280.
    const int from_right = area.right() - point.x;
    if (point.y < object.inner_box().y + bars.pinned_height(*metrics)) {
        const bool on_icon = from_right <= TopBars::pinned_icon_width(*metrics);
        return announce(on_icon ? ChatViewAction::pinned_icon : ChatViewAction::pinned_bar);
    }
    const bool on_mark = from_right <= TopBars::banner_mark_width(*metrics);
    return announce(on_mark ? ChatViewAction::banner_menu : ChatViewAction::banner);
}

bool ChatViewData::click_floating_button(Point point) {
    const std::optional<FloatingButton> button = buttons.at(point, *metrics, message_area());
    if (!button)
        return false;
    if (button == FloatingButton::mentions)
        return announce(ChatViewAction::next_mention);
    if (button == FloatingButton::stashed_draft)
        return announce(ChatViewAction::swap_stash);
    // With newer messages still to come, the scroll limit is not the end of the chat, so the jump
    // is asked for instead.
    if (has_newer)
        return announce(ChatViewAction::jump_to_newest);
    scroll_to(scroll_limit());
    return true;
}

bool ChatViewData::click_header(const ItemHit& hit) {
    const CVChatMsg& message = hit.message();
    if (hit.item().kind == ItemKind::day_separator && hit.on_body() && message.date != 0)
        return announce(ChatViewAction::jump_to_date, {static_cast<int32_t>(message.date)});
    if (hit.hit_meta() == MetaPart::forwarded_line && message.extra_flags.has(ExtraFlag::hidden_forward)) {
        meta_tooltip_show(object, meta_hidden_account_text());
        return true;
    }
    if (!hit.on_reply_box())
        return false;
    scroll_to_message(message.reply_id);
    return true;
}

bool ChatViewData::click_text(const ItemHit& hit) {
    const MessageText& text = hit.item().text;
    const CVChatMsg& message = hit.message();
    if (hit.on_link_preview()) {
        const StyleRun* link = first_link_of(text);
        // Without a link in the text this is false, and the click goes on to the remaining
        // handlers.
        return link && announce_link(text.link_target(*link), text.link_shown(*link));
    }
    if (const TextBlock* code = hit.code_header()) {
        link_copy = text.slice(code->bytes);
        return announce(ChatViewAction::copy_code);
    }
    const StyleRun* run = hit.hit_text_run();
    if (!run)
        return false;
    // A run that is hit but not visible is concealed: this click only reveals it, and the next one
    // can follow a link in it.
    if (!visible_run(hit)) {
        marks.reveal(message.id);
        invalidate_all();
        return true;
    }
    if (const ChatMsgEntity* entity = text.entity_of(*run); entity && entity->kind == EntityKind::date) {
        const std::optional<DateEntity> date = meta_parse_pair(entity->target);
        return date && announce(ChatViewAction::date_menu, {message.id, static_cast<int32_t>(date->time)});
    }
    std::string target = text.link_target(*run);
    // Only a summary entry treats this target as a toggle; in any other message it is announced
    // like an ordinary link.
    if (message.alog_flag == AdminLogKind::summary && target == log_toggle_link)
        return announce(ChatViewAction::toggle_log_group, {message.id});
    return announce_link(std::move(target), text.link_shown(*run));
}

bool ChatViewData::click_poll(const ItemHit& hit) {
    const PollPart part = hit.hit_poll();
    const int32_t id = hit.message().id;
    if (part.kind == PollPart::Kind::add_option)
        return announce(ChatViewAction::add_poll_option, {id});
    // The kind is tested first, so the poll is read only when a part of it was hit.
    if (part.kind == PollPart::Kind::none || !hit.item().poll->can_choose)
        return false;

    PollChoice& choice = marks.poll;
    // Only one poll holds a choice at a time: a click in another one starts from no options.
    if (choice.msg_id != id)
        choice = {.msg_id = id};
    invalidate_all();
    // After the vote is announced, further clicks are swallowed, so it is not sent twice.
    if (choice.announced)
        return true;
    if (part.kind == PollPart::Kind::option) {
        // One bit for each option, flipped by a click: with option 0 chosen, a click on option 2
        // turns 1 into 5, and another turns it back. A poll with a vote line gathers options until
        // that line is clicked; without one, the vote goes out at once.
        choice.options ^= 1u << part.option;
        if (hit.item().poll->has_vote_line())
            return true;
    }
    choice.announced = choice.options != 0;
    // A click on the vote line with nothing chosen is used up but announces nothing.
    return !choice.announced || announce(ChatViewAction::vote, {id});
}

bool ChatViewData::click_buttons(const ItemHit& hit, const IntuiMessage& event) {
    const int32_t id = hit.message().id;
    if (std::optional<PostButton> button = hit.hit_side_button()) {
        if (button == PostButton::share && event.holds(IEQUALIFIER_CONTROL))
            button = PostButton::share_to_saved;
        return announce(ChatViewAction::post_button, {id, to_underlying(*button)});
    }
    if (const KeyboardCell* cell = hit.hit_keyboard())
        return announce(ChatViewAction::keyboard_button, {id, cell->index});
    const std::optional<int> chip = hit.hit_reaction();
    return chip && announce(ChatViewAction::react, {id, *chip});
}

bool ChatViewData::click_media(const ItemHit& hit) {
    if (announce_link(std::string(hit.hit_media_link())))
        return true;
    const CVChatMsg* pictured = hit.hit_album();
    const bool on_video = pictured && pictured->flags.has(MessageFlag::playable);
    // A key of 0 means nothing to play. A still picture in an album thus falls through to
    // click_twice and opens on a double click.
    const DocumentKey file = on_video ? pictured->doc_key : hit.on_file_row() ? hit.message().doc_key : 0;
    if (file != 0)
        object.set(MUIA_ChatView_PlayVoice, file);
    return file != 0;
}

bool ChatViewData::click_twice(const ItemHit& hit, InputTime time) {
    LastClick click{.time = time};
    if (const CVChatMsg* pictured = hit.hit_album(); pictured && pictured->pic_key != 0)
        click.picture = pictured->pic_key;
    else if (hit.hit_bubble() && !hit.message().is_service() && hit.message().id > 0)
        click.msg_id = hit.message().id;
    else
        return false;

    // Stored even when the two clicks do not match, so the later one can begin a new pair.
    const LastClick before = std::exchange(last_click, click);
    if (before.picture != click.picture || before.msg_id != click.msg_id || !DoubleClick(before.time, time))
        return false;
    // Forgotten after a pair, so a quick third click does not count as a second double click.
    last_click = {};
    if (click.picture == 0)
        return announce(ChatViewAction::react, {click.msg_id, default_reaction});
    object.set(MUIA_ChatView_OpenMedia, click.picture);
    return true;
}

// The result is true by design, so that a handler can announce and report the click as taken in
// one return.
bool ChatViewData::announce(ChatViewAction asked) {
    object.set(MUIA_ChatView_Action, asked);
    return true;
}

// The subject must be in place before the attribute is set. The form without a subject leaves the
// previous one standing.
bool ChatViewData::announce(ChatViewAction asked, Subject subject) {
    action_subject = subject;
    return announce(asked);
}

bool ChatViewData::announce_link(std::string target, std::string_view shown) {
    // Callers may pass an empty target for no link; the text and link of the last click then stay
    // unchanged.
    if (target.empty())
        return false;
    clicked_link_text = shown;
    clicked_link = std::move(target);
    object.announce(MUIA_ChatView_ClickedLink, clicked_link);
    return true;
}
