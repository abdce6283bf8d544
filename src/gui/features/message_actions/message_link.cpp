/*
 * Builds the web link to a message in two steps: gui_open_link_place() works out which chat,
 * topic, thread or post the open view shows, and build_message_link() turns that into an address.
 * The first form that fits wins, from broadcast channel through topic, comment and thread to the
 * plain link.
 */
#include "gui/features/message_actions/message_link.h"

#include "base/format.h"
#include "base/text_cut.h"
#include "core/service_settings.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"

namespace {

// Leaves room for the numbers: 95, a slash, an id of 10 digits, "?thread=" and 10 more digits make
// 124, below MessageLink::longest, so cutting the prefix never costs an id.
constexpr size_t longest_prefix = 95;

std::string prefix_of(const ChatListRow& chat, bool is_public) {
    const std::string prefix = is_public ? format_text("https://%s/%s", service_settings().link_host(), chat.username)
                                         : format_text("https://%s/c/%s", service_settings().link_host(), chat.id_text);
    return std::string(cut_text(prefix, longest_prefix));
}

MessageLink made(std::string link, bool is_public) {
    return {std::string(cut_text(link, MessageLink::longest)), is_public};
}

} // namespace

std::optional<MessageLink> build_message_link(const LinkPlace& place, int32_t message_id, LinkForm form) {
    const ChatListRow* chat = place.chat;
    if (message_id <= 0 || !chat || chat->kind != PeerKind::channel || chat->id_text.empty())
        return std::nullopt;
    // With private_only a chat that has a username still gets the "/c/" form with its id.
    const bool is_public = !chat->username.empty() && form == LinkForm::any;
    const std::string prefix = prefix_of(*chat, is_public);
    if (chat->has(RowFlag::broadcast))
        return made(format_text("%s/%ld", prefix, message_id), is_public);
    if (chat->has(RowFlag2::forum) && place.topic > 0)
        return made(format_text("%s/%ld/%ld", prefix, place.topic, message_id), is_public);
    // Goes by the linked channel's username, so the link is public even if the discussion group
    // has none. Post 12 and comment 345 end in "/12?comment=345".
    if (place.post > 0 && form == LinkForm::any && place.linked_channel && !place.linked_channel->username.empty())
        return made(format_text("https://%s/%s/%ld?comment=%ld", service_settings().link_host(),
                                place.linked_channel->username, place.post, message_id),
                    true);
    if (place.thread > 0)
        return made(format_text("%s/%ld?thread=%ld", prefix, message_id, place.thread), is_public);
    return made(format_text("%s/%ld", prefix, message_id), is_public);
}

LinkPlace gui_open_link_place() {
    const ChatListRow* open = gui_current_row();
    if (!open || !open->has(RowFlag::thread_view))
        return {.chat = open};
    // May be null, and is then passed on as the chat, for which build_message_link() gives no
    // link.
    const ChatListRow* parent = gui_chat_row(open->parent_dialog);
    if (open->has(RowFlag2::topic))
        return {.chat = parent, .topic = open->thread_id};
    if (open->channel_post_id <= 0)
        return {.chat = parent, .thread = open->thread_id};
    // The comments of a channel's post are messages of its discussion group, whose row the thread's is. Opened from
    // the channel, the thread belongs to it; opened from the group, to the group.
    const bool from_channel = parent && parent->has(RowFlag::broadcast);
    return {.chat = from_channel ? open : parent,
            .thread = open->thread_id,
            .post = open->channel_post_id,
            .linked_channel = from_channel ? parent : nullptr};
}
