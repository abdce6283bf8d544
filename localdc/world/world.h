#pragma once

#include "localdc/world/records.h"

#include <chrono>
#include <functional>
#include <span>

namespace localdc {

inline constexpr int32_t general_topic = 1;
inline constexpr int32_t archive_folder = 1;

/// One size of a photo or of a thumbnail.
struct Picture {
    std::string type; ///< "m", "x", ...
    int width = 0;
    int height = 0;
    std::string bytes;
};

/// An event on its way to the sessions of a user, or else of one key.
struct Delivery {
    Id user = 0;
    Event event;
    uint64_t key_id = 0;
};

/// All that the service knows, and the operations that keep it consistent and tell the clients concerned.
/// Operations trust their arguments: checking rights is the business of the methods. How a record looks to one user is
/// View's (view.h).
class World {
public:
    explicit World(std::function<int32_t()> clock) : now(std::move(clock)) {}

    std::function<int32_t()> now;
    std::map<Id, User> users;
    std::map<Id, Chat> chats;
    std::map<MessageKey, Message> messages; ///< deleted ones too, which no box lists any more
    std::map<int32_t, Message> scheduled;   ///< by scheduled id
    std::map<Id, File> files;
    std::map<Id, StickerSet> sticker_sets;
    std::map<uint64_t, Login> logins; ///< by key id
    Id last_id = 10000;
    std::map<std::pair<Id, int64_t>, std::map<int32_t, std::string>> uploads; ///< parts by user and file id

    /// While set, changes are neither pushed nor kept for differences, as if they had happened long ago.
    bool quiet = false;

    // People and chats (peers.cpp).

    /// `profile` holds fields of `user`: `add_user({{"first_name", "Ada"}, {"username", "ada"}})`.
    User& add_user(Json profile, Id id = 0);
    /// Also posts the service message that every chat starts with. A profile with "forum" gets the General topic.
    Chat& add_chat(ChatKind kind, Id creator, std::string_view title, const std::vector<Id>& members = {},
                   Json profile = Json::object());
    /// Neither of these posts a service message.
    void add_member(Chat& chat, Id user, Id inviter);
    void remove_member(Chat& chat, Id user);
    /// Tells the members that the chat's record has changed.
    void announce(const Chat& chat);
    /// Tells everyone who knows the user.
    void announce(const User& user, const Json& update);
    void set_online(User& user, bool online);
    /// Returns the topic's id.
    int32_t add_topic(Chat& forum, Id creator, std::string_view title, int32_t icon_color = 0x6fb9f0, Id icon = 0);

    User* find_user_by_phone(std::string_view phone);
    Id find_username(std::string_view username) const; ///< 0 when nobody has it
    /// The chat of that title or the user of that full name. Throws when there is none.
    Id named(std::string_view name) const;
    Chat* find_chat(Id id);
    const Chat* find_chat(Id id) const;
    bool is_channel(Id peer) const; ///< supergroups too
    Json peer(Id id) const;
    Json input_peer(Id id) const;
    Json input_user(Id id) const;
    Json input_channel(Id id) const;

    // Messages (messages.cpp). An id is the one that the acting user knows.

    Message& post(Message message);
    Message& send_text(Id from, Id to, std::string_view text);
    Message& send_media(Id from, Id to, Json media, std::string_view caption = {});
    Message& send_action(Id from, Id to, Json action);
    /// Tells everyone who has the message that its content has changed.
    void announce_edit(const Message& message);
    /// Returns how many there were. `peer` matters only when it is a channel, where deletion is always for everyone.
    int delete_messages(Id user, Id peer, const std::vector<int32_t>& ids, bool for_everyone);
    void set_pinned(Message& message, bool pinned);
    void read_history(Id user, Id peer, int32_t max_id);
    void set_typing(Id user, Id peer, const Json& action = make("sendMessageTypingAction"), int32_t thread = 0);
    void set_reactions(Message& message, Id user, const Json& reactions);
    void vote(Message& message, Id user, std::vector<std::string> options);
    void announce_poll(const Message& message);

    /// Whose box holds the user's messages with that peer.
    Id box_owner(Id user, Id peer) const { return is_channel(peer) ? peer : user; }
    Box& box(Id owner);
    const Box& box(Id owner) const;
    /// The ids of the user's messages with that peer.
    const std::set<int32_t>& history(Id user, Id peer) const;
    /// Null when it is deleted, or in another chat.
    Message* find_message(Id user, Id peer, int32_t id);
    const Message& message_at(Id user, Id peer, int32_t id) const;
    /// 0 when the user never had it.
    int32_t id_of(const Message& message, Id user) const;
    /// The chat in which the user sees the message.
    Id peer_of(const Message& message, Id user) const { return message.to == user ? message.from : message.to; }
    /// Everyone in the chat between the user and that peer, the user too.
    std::vector<Id> participants(Id user, Id peer) const;

    // Files (files.cpp).

    /// `sizes` go from small to large.
    Id add_photo(std::span<const Picture> sizes, int dc = default_dc);
    Id add_document(std::string bytes, std::string_view mime_type, Json attributes,
                    std::span<const Picture> thumbs = {}, int dc = default_dc);
    /// The `messageMediaPhoto` or `messageMediaDocument` of a file.
    Json media_of(Id file) const;
    /// Gives the file a new reference, in the messages that carry it too, as the service does when one expires: the
    /// old one is refused with FILE_REFERENCE_EXPIRED, and no client hears of it until it fetches a message again.
    void renew_file_reference(Id file);

    // Updates and time (updates.cpp).

    /// Sends an update that has no place in a sequence.
    void notify(Id user, Json update, MessageKey message = 0);
    void notify_key(uint64_t key_id, Json update);
    /// Gives the update the next pts of a user's or channel's box, keeps it for differences and sends it.
    void publish(Id box_owner, Json update, MessageKey message = 0, int32_t pts_count = 1);
    /// What is waiting to be sent; the server empties it.
    std::vector<Delivery> outbox;
    /// The seq of the container that tells the user this round's changes: the first call of a round takes the next
    /// number of the user's sequence, the later ones get the same, so that the answer to a call and the pushes to the
    /// user's other sessions carry one number. `in_answer`: the container is the answer to the user's call.
    int32_t seq_for(Id user, bool in_answer = false);
    /// 0 when the user has no numbered container in this round.
    int32_t round_seq(Id user) const;
    /// Whether the number of this round went out in the answer to the user's call. If not, the calling session is
    /// given it in an empty container, or it would meet a gap.
    bool answered(Id user) const;
    /// What is told after this goes in new containers.
    void end_round();

    void later(std::chrono::milliseconds delay, std::function<void()> action);
    /// Does what is due, scheduled messages too, and says when to come again.
    std::chrono::milliseconds run_due();
    bool has_scheduled(Id user, Id peer) const;
    /// Posts a scheduled message now.
    void send_scheduled(int32_t scheduled_id);

private:
    void file_message(Message& message, Id owner);
    void note_mentions(Message& message) const;
    void copy_to_discussion(Message& post);
    void note_read_by(Id reader, Id peer, int32_t after_id, int32_t max_id);

    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_timers;
    std::map<Id, int32_t> m_round_seq;
    std::set<Id> m_answered;
};

/// Whether a container that carries the update is numbered: it changes the account's state and no pts orders it (a
/// read of a channel names the channel's pts, but counts none). Typing, online status and the receipt of a sent
/// message's id pass unnumbered.
bool is_sequenced(const Json& update);
bool any_sequenced(const std::vector<Event>& events);

/// A phone number as the service keeps it.
std::string digits_of(std::string_view phone);

/// The world as JSON and back, without the contents of files.
Json world_to_json(const World& world);
void world_from_json(World& world, const Json& saved);

} // namespace localdc
