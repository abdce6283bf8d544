#pragma once

#include "localdc/world/world.h"

namespace localdc {

/// The world's records as the TL objects that one user gets.
class View {
public:
    View(const World& world, Id viewer) : m_world(world), m_me(world.users.at(viewer)) {}

    Json user(Id id) const;
    Json chat(Id id) const;
    Json message(const Message& message) const;
    Json scheduled_message(int32_t scheduled_id) const;
    Json reactions(const Message& message) const;
    Json peer_reaction(const Reaction& reaction) const;
    Json poll(const Message& message) const; ///< its `messageMediaPoll`
    Json dialog(Id peer) const;
    Json topic(const Chat& forum, int32_t id) const;
    Json state() const;
    Json update(const Event& event) const;
    /// The `updates` container of these events, numbered `seq` in the user's sequence (0: unnumbered).
    Json updates(const std::vector<Event>& events, int32_t seq = 0) const;

    /// The answer with its "users" and "chats" (as far as its constructor has them) filled with every peer that it
    /// names, and with those of `also`.
    Json with_peers(Json answer, std::set<Id> also = {}) const;

    /// The viewer's place in a chat, or in one of its threads.
    const Bookmark& bookmark(Id peer, int32_t thread = 0) const;
    /// The topic or comment thread that a message is in, or 0.
    int32_t thread_of(const Message& message) const;
    /// Every message is in thread 0.
    bool is_in_thread(const Message& message, int32_t thread) const;
    /// The ids of the messages in a topic or comment thread, oldest first.
    std::vector<int32_t> thread_ids(Id channel, int32_t thread) const;
    int unread_count(Id peer, int32_t thread = 0) const;
    /// Whether the viewer has yet to see that the message mentions them.
    bool is_unread_mention(const Message& message) const;

private:
    Json reply_header(const Message& message) const;
    Json replies(Id group, int32_t thread) const;
    Json profile_photo(std::string_view constructor, Id photo) const;
    int unread_mention_count(Id peer, int32_t thread = 0) const;

    const World& m_world;
    const User& m_me;
};

} // namespace localdc
