#pragma once

#include "localdc/accounts.h"
#include "localdc/codec/json.h"

#include <map>
#include <set>
#include <vector>

// What the world is made of. A `Json` member holds TL fields that look the same to everyone and reach the wire as they
// are, so a new setting seldom needs a new member. A new member must also be named in world_json.cpp to be kept.
namespace localdc {

/// Names a message in the whole world. Clients know it by its id in a box instead.
using MessageKey = int64_t;

struct Reaction {
    Id user = 0;
    Json reaction;
    int32_t date = 0;
};

struct Message {
    Id from = 0;
    Id to = 0;        ///< a user or a chat
    Json content;     ///< a `message` or `messageService` without id, peers, date and reply
    int32_t date = 0; ///< now, when posted as 0
    MessageKey reply_to = 0;
    Json quote = Json::object(); ///< further fields of the reply header
    int32_t thread = 0;          ///< in a channel: the id of the topic or of the message commented on
    Id saved_from = 0;           ///< in Saved Messages: the chat it was forwarded from
    int32_t comments = 0;        ///< of a channel post: the id of its copy in the discussion group
    Json quiz = {};              ///< of a quiz: "correct" (options), "solution" and "solution_entities"

    MessageKey key = 0;
    std::map<Id, int32_t> ids = {}; ///< by the owner of the box
    std::vector<Reaction> reactions = {};
    std::map<Id, std::vector<std::string>> votes = {};
    std::set<Id> mentioned = {};
    std::set<Id> unopened = {}; ///< who has yet to hear the voice message or see the mention
};

/// An update, with the message that each viewer gets in its "message" field.
struct Event {
    Json update;
    MessageKey message = 0;
};

/// A space of message ids with its update sequence. Each channel has one; each user has one for all other chats.
struct Box {
    int32_t last_id = 0;
    int32_t pts = 1;
    std::map<int32_t, MessageKey> messages;
    std::map<Id, std::set<int32_t>> histories; ///< by peer
    std::map<int32_t, Event> log;              ///< by the pts reached
    int32_t changed = 0;                       ///< when the log last grew
    int32_t log_start = 1;                     ///< a difference from before this pts is too long
};

/// One user's place in a chat, or in one of its threads.
struct Bookmark {
    int32_t read_inbox = 0;
    int32_t read_outbox = 0;
    Json draft;
    Json notify_settings = make("peerNotifySettings");
};

struct Dialog : Bookmark {
    int32_t folder = 0;
    bool unread_mark = false;
    bool view_forum_as_messages = false;
    bool translations_disabled = false;
    std::map<int32_t, Bookmark> threads;
    /// The `updateReadChannelInbox` of the last read of a channel, as it was told then. Being the reader's own, it is
    /// in no box of the channel, and the channel's differences tell it by the pts that it names.
    Json channel_read;
    int32_t channel_read_date = 0; ///< when it was made, so that the common difference names the channel after it
};

/// A cloud password and the e-mail addresses around it.
struct Password {
    Json algorithm; ///< null when there is no password
    std::string verifier;
    std::string hint;
    std::string email;
    std::string unconfirmed_email;
    std::string login_email;
    std::string unconfirmed_login_email;
    int32_t reset_date = 0;
    int32_t reset_declined = 0; ///< When a reset was last cancelled; a new one waits a day after it.
};

/// How a user behaves with no client behind it.
enum class Behaviour { silent, chatty, bot };

struct User {
    Id id = 0;
    int home_dc = default_dc;
    Json profile = Json::object(); ///< fields of `user`
    Json full = Json::object();    ///< fields of `userFull`
    Id photo = 0;
    Behaviour behaviour = Behaviour::silent;
    Password password;

    Box box;
    /// The number of the last `Updates` container that told the account's own changes (those of no channel's box,
    /// typing and online status aside); each session of the account gets every numbered one, in the answer to the
    /// call that caused it or pushed.
    int32_t seq = 0;
    /// The secondary sequence, of what secret chats and bot accounts get. Nothing here has either, so it stays 0, but
    /// states and differences say it as they say the others.
    int32_t qts = 0;
    std::map<Id, Dialog> dialogs;
    std::vector<Id> pinned; ///< of both folders, topmost first
    std::vector<Id> pinned_saved;
    Json filters = Json::array({make("dialogFilterDefault")});
    std::map<Id, Json> contacts;    ///< with the names under which each is saved
    std::map<Id, int32_t> blocked;  ///< with the date
    Json settings = Json::object(); ///< whatever a method keeps for the account, under a name of its choice
};

enum class ChatKind { group, supergroup, channel };

struct Member {
    Id inviter = 0;
    int32_t date = 0;
    Json admin_rights; ///< null unless an administrator
    Json banned_rights;
    std::string rank;
};

struct Chat {
    Id id = 0;
    ChatKind kind = ChatKind::group;
    Id creator = 0;
    Json profile = Json::object(); ///< fields of `chat` or `channel`
    Json full = Json::object();    ///< fields of `chatFull` or `channelFull`
    Id photo = 0;
    std::map<Id, Member> members;
    Box box;                        ///< unused by a basic group
    std::map<int32_t, Json> topics; ///< fields of `forumTopic`
    Json settings = Json::object(); ///< whatever a method keeps for the chat, under a name of its choice

    bool has_box() const { return kind != ChatKind::group; }
};

/// A photo or a document.
struct File {
    Json object;                                 ///< the `photo` or `document`
    std::map<std::string, std::string> contents; ///< by size type; a document's own bytes are under ""
};

struct StickerSet {
    Json set; ///< the `stickerSet`
    std::vector<Id> documents;
};

/// What is known about one authorisation key.
struct Login {
    int dc = default_dc;
    Id user = 0;
    Id awaiting_password = 0; ///< the user whose code was right
    Json connection;          ///< the last `initConnection`; null before the first
    int layer = 0;            ///< that its client announced last; 0 before the first
    int32_t date = 0;
    Json pending = Json::object(); ///< the state of exchanges that take several calls
};

} // namespace localdc
