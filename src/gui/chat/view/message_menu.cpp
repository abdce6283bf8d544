/*
 * Builds the context menu for the message under the pointer. One of four sets of entries is chosen
 * by log mode, send state and kind of message, and the order of the add calls is the order of the
 * rows. Each row passes through add, which can leave it out when the view's action_test refuses
 * the action. Besides the rows, the menu carries the link or poll option that the chosen action is
 * to work on.
 */
#include "gui/chat/view/message_menu.h"

#include "gui/chat/view/view_data.h"
#include "texts/chat_view.h"

namespace {

// An option added at 1000 can be taken out by the one who added it up to 1299, but no longer at
// 1300.
constexpr int64_t removable_option_seconds = 300;
constexpr int32_t channel_creation_id = 1;

std::optional<TextId> copy_label_of(const ChatMsgEntity& entity) {
    switch (entity.kind) {
    case EntityKind::url:
        return Text::copy_link_entry;
    case EntityKind::text_url:
        // A target with this prefix gets no copy entry, and add_copy_link then falls back to the
        // message's own link.
        return entity.target.starts_with("internal:") ? std::nullopt : std::optional(Text::copy_link_entry);
    case EntityKind::email:
        return Text::copy_email_entry;
    case EntityKind::mention:
        // Only a mention without a target is offered, because what gets copied is the text it
        // covers.
        return entity.target.empty() ? std::optional(Text::copy_username_entry) : std::nullopt;
    case EntityKind::hashtag:
    case EntityKind::cashtag:
        return Text::copy_hashtag_entry;
    default:
        return std::nullopt;
    }
}

bool can_remove(const PollAnswerEntry& answer, Flags<PollFlag> poll) {
    // An option without a date of adding can't be removed, not even in one's own poll, and a
    // closed poll keeps all of its options.
    if (answer.added_date == 0 || poll.has(PollFlag::closed))
        return false;
    return poll.has(PollFlag::own_poll)
           || (answer.added_by_me && time_now() < answer.added_date + removable_option_seconds);
}

bool is_danger(ChatViewAction action) {
    return action == ChatViewAction::remove || action == ChatViewAction::discard_unsent;
}

class MenuBuilder {
public:
    // Keeps references to both arguments, so the view and the hit must outlive the builder.
    MenuBuilder(const ChatViewData& view, const ItemHit& hit) : m_view(view), m_hit(hit), m_message(hit.message()) {}

    MessageMenu build() {
        // The order matters: in log mode even an unsent or service message gets just the log
        // entries, and an unsent one is never offered a reply.
        if (m_view.log_mode)
            add_log_entries();
        else if (m_message.send_state != SendState::sent)
            add_unsent_entries();
        else if (m_message.is_service())
            add_service_entries();
        else
            add_message_entries();
        // The menu is moved out, so a builder serves for one call.
        return std::move(m_menu);
    }

private:
    bool allows(ChatViewFlag flag) const { return m_view.flags.has(flag); }
    // A selection in another message does not count, so the labels speak of selected text only on
    // the message that holds it.
    bool has_selection() const { return m_view.marks.text.msg_id == m_message.id && !m_view.marks.text.bytes.empty(); }

    void add(std::string_view label, Icon icon, ChatViewAction action) {
        // Selecting is offered whatever the test says. Without a test, all actions pass, and the
        // conditions at each call decide alone.
        if (action != ChatViewAction::select && m_view.action_test && !m_view.action_test(action))
            return;
        m_menu.items.push_back(menu_item(label, icon, action, is_danger(action) ? PMF_DANGER : 0));
    }
    void add(TextId label, Icon icon, ChatViewAction action) { add(cat_text(label), icon, action); }

    void add_log_entries() {
        add_copy_text();
        add_show_in_folder();
    }

    void add_service_entries() {
        if (allows(ChatViewFlag::can_write))
            add(Text::reply_entry, Icon::reply, ChatViewAction::reply);
        add_copy_link();
        // Two messages can't be deleted even with the right to do so: the one the view names, and
        // in a channel the one with id 1.
        const bool is_permanent = m_message.id == m_view.no_delete_id
                                  || (allows(ChatViewFlag::channel) && m_message.id == channel_creation_id);
        if (allows(ChatViewFlag::can_delete) && !is_permanent)
            add(Text::delete_entry, Icon::trash, ChatViewAction::remove);
    }

    /// The service does not have it yet, so there is nothing to reply to, forward or edit.
    void add_unsent_entries() {
        if (m_message.send_state == SendState::failed)
            add(Text::retry_send_entry, Icon::button_reactivate, ChatViewAction::retry_send);
        add_copy_text();
        add(Text::delete_entry, Icon::trash, ChatViewAction::discard_unsent);
    }

    void add_message_entries() {
        add(has_selection() ? Text::quote_and_reply : Text::reply_entry, Icon::reply, ChatViewAction::reply);
        add(Text::react_entry, Icon::react, ChatViewAction::choose_reaction);
        add_view_replies();
        add_show_in_folder();
        if (m_message.flags.has(MessageFlag::gif) && m_message.doc_key != 0)
            add(Text::save_gif, Icon::save_gif, ChatViewAction::save_gif);
        if (m_view.is_editable(m_message))
            add(Text::edit_message_entry, Icon::edit, ChatViewAction::edit);
        add_pin();
        add_copy_text();
        if (m_view.translate_hook && m_view.translate_hook(m_message))
            add(Text::translate_entry, Icon::translate, ChatViewAction::translate);
        add_copy_link();
        add(Text::forward_entry, Icon::forward, ChatViewAction::forward);
        if (m_hit.item().poll)
            add_poll_entries(*m_hit.item().poll);
        // One's own messages can be deleted without the right that is needed for those of others.
        if (m_message.is_outgoing() || allows(ChatViewFlag::can_delete))
            add(Text::delete_entry, Icon::trash, ChatViewAction::remove);
        add(Text::select_entry, Icon::select, ChatViewAction::select);
    }

    void add_view_replies() {
        constexpr Flags<ThreadFlag> has_other_way{ThreadFlag::has_comments, ThreadFlag::leads_to_thread,
                                                  ThreadFlag::thread_root};
        // Messages with one of these flags get no entry here, however many replies they have.
        if (m_message.replies <= 0 || m_message.thread_flags.has_any(has_other_way))
            return;
        const TextId label = m_message.replies == 1 ? Text::view_n_reply : Text::view_n_replies;
        add(cat_format(label, std::to_string(m_message.replies)), Icon::view_replies, ChatViewAction::view_replies);
    }

    void add_show_in_folder() {
        if (m_message.doc_state == DownloadState::complete && !m_message.flags.has(MessageFlag::voice))
            add(Text::show_in_folder, Icon::folder, ChatViewAction::show_in_folder);
    }

    void add_pin() {
        if (!allows(ChatViewFlag::can_pin))
            return;
        if (m_message.flags.has(MessageFlag::pinned))
            add(Text::unpin_message_entry, Icon::unpin, ChatViewAction::toggle_pin);
        else
            add(Text::pin_message_entry, Icon::pin, ChatViewAction::toggle_pin);
    }

    void add_copy_text() {
        if (!m_message.text.empty())
            add(has_selection() ? Text::copy_selected_text : Text::copy_text_entry, Icon::copy,
                ChatViewAction::copy_text);
    }

    /// The link under the pointer, or else the message's own.
    void add_copy_link() {
        const MessageText& text = m_hit.item().text;
        const StyleRun* run = m_view.visible_run(m_hit);
        const ChatMsgEntity* entity = run ? text.entity_of(*run) : nullptr;
        // An entity without a label, such as one of a kind not listed in copy_label_of, leads on
        // to the message's own link, so at most one of the two entries is added.
        if (const std::optional<TextId> label = entity ? copy_label_of(*entity) : std::nullopt) {
            // A text_url covers words that need not be its address, so its target is copied; for
            // the other kinds the covered text is itself what to copy.
            m_menu.link = entity->kind == EntityKind::text_url ? entity->target : text.covered_text(*entity);
            return add(*label, Icon::copy, ChatViewAction::copy_link);
        }
        // Without a hook, or with an empty label from it, the message has no link to offer.
        const std::string_view label = m_view.link_label_hook ? m_view.link_label_hook(m_message) : "";
        if (!label.empty())
            add(label, Icon::message_extra, ChatViewAction::copy_message_link);
    }

    void add_poll_entries(const PollLayout& poll) {
        const bool has_voted = std::any_of(poll.options.begin(), poll.options.end(),
                                           [](const PollLayout::Option& option) { return option.answer.chosen; });
        // A vote can be taken back only while the poll is open, is not a quiz and allows voting
        // again.
        if (has_voted && !poll.flags.has_any({PollFlag::closed, PollFlag::quiz, PollFlag::revoting_disabled}))
            add(Text::retract_vote, Icon::retract_vote, ChatViewAction::retract_vote);
        if (m_message.is_outgoing() && poll.flags.has(PollFlag::has_poll) && !poll.flags.has(PollFlag::closed))
            add(Text::stop_poll, Icon::stop, ChatViewAction::stop_poll);
        const PollPart part = m_hit.hit_poll();
        // The kind is tested first, since the option index is used only for a hit on an option. It
        // is stored in the menu so that the action knows which one to remove.
        if (part.kind == PollPart::Kind::option && can_remove(poll.options[part.option].answer, poll.flags)) {
            m_menu.poll_option = part.option;
            add(Text::delete_item, Icon::remove, ChatViewAction::remove_poll_option);
        }
    }

    const ChatViewData& m_view;
    const ItemHit& m_hit;
    const CVChatMsg& m_message;
    MessageMenu m_menu;
};

} // namespace

MessageMenu build_message_menu(const ChatViewData& view, const ItemHit& hit) {
    return MenuBuilder(view, hit).build();
}
