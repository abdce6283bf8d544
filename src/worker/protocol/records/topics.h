#pragma once

// The topics of a forum: their pages, opening, making and changing one, and looking for topics and for messages in
// a forum or beyond it. The rows and ends of a page carry the forum.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/topics.h"

#include <memory>
#include <string>

/// Asks for the first page of a forum's topics, or the next. -> a TopicRow for each, then TopicsPageEnd.
struct TopicsWanted {
    static constexpr SeamBinding binding{WCMD_FORUM_TOPICS};
    DialogIndex forum = no_dialog;
    bool next = false;
    static constexpr SeamFields fields{in_a(&TopicsWanted::forum), in_b(&TopicsWanted::next)};
};

/// A topic that came with a page, or that changed (`cause`).
struct TopicRow {
    static constexpr SeamBinding binding{WEVT_TOPIC_ROW};
    DialogIndex forum = no_dialog;
    TopicRowCause cause = TopicRowCause::listed;
    std::unique_ptr<ChatListRow> row;
    static constexpr SeamFields fields{in_a(&TopicRow::forum), in_rc(&TopicRow::cause), attached(&TopicRow::row)};
};

struct TopicsPageEnd {
    static constexpr SeamBinding binding{WEVT_TOPICS_DONE};
    DialogIndex forum = no_dialog;
    bool more = false; ///< A further page exists.
    int32_t rc = 0;
    static constexpr SeamFields fields{in_a(&TopicsPageEnd::forum), in_b(&TopicsPageEnd::more),
                                       in_rc(&TopicsPageEnd::rc)};
};

/// The forum's row has new topic previews and a new count of topics with unread messages.
struct TopicPreviews {
    static constexpr SeamBinding binding{WEVT_TOPIC_CHANGED};
    DialogIndex forum = no_dialog;
    int32_t unread_topics = 0;
    std::string previews;
    static constexpr SeamFields fields{in_a(&TopicPreviews::forum), in_b(&TopicPreviews::unread_topics),
                                       in_text(&TopicPreviews::previews)};
};

struct TopicDeleted {
    static constexpr SeamBinding binding{WEVT_TOPIC_DELETED};
    DialogIndex forum = no_dialog;
    int32_t topic = 0;
    static constexpr SeamFields fields{in_a(&TopicDeleted::forum), in_b(&TopicDeleted::topic)};
};

/// A forum is shown as one list of messages or as its topics; posted also when that changed elsewhere.
struct ForumViewChanged {
    static constexpr SeamBinding binding{WCMD_FORUM_AS_MESSAGES};
    DialogIndex forum = no_dialog;
    bool as_messages = false;
    static constexpr SeamFields fields{in_a(&ForumViewChanged::forum), in_b(&ForumViewChanged::as_messages)};
};

/// Opens a topic as a chat of its own, at one of its messages where one is given. -> WEVT_OPEN_DIALOG.
struct OpenTopic {
    static constexpr SeamBinding binding{WCMD_OPEN_TOPIC};
    DialogIndex forum = no_dialog;
    int32_t topic = 0;
    int32_t message = 0;     ///< 0 for none.
    bool find_topic = false; ///< The topic is the one that holds `message`, which the worker looks up.
    void write(WorkerMsg& command) const;
};

/// Asks for the icons that a new topic may have. -> TopicIcons.
struct TopicIconsWanted {
    static constexpr SeamBinding binding{WCMD_TOPIC_ICONS};
    static constexpr SeamFields<TopicIconsWanted> fields{};
};

struct TopicIcons {
    static constexpr SeamBinding binding{WCMD_TOPIC_ICONS};
    int32_t rc = 0;
    std::unique_ptr<PictureKeyList> keys; ///< Null when there are none.
    static constexpr SeamFields fields{in_rc(&TopicIcons::rc), attached(&TopicIcons::keys)};
};

/// Makes a topic in a forum. The new topic arrives as a TopicRow; a failure as TopicNotCreated.
struct CreateTopic {
    static constexpr SeamBinding binding{WCMD_NEW_TOPIC};
    DialogIndex forum = no_dialog;
    PictureKey icon = 0; ///< 0 for none.
    uint32_t color = 0;  ///< As 0xRRGGBB.
    std::string title;   ///< In UTF-8.
    void write(WorkerMsg& command) const;
};

struct TopicNotCreated {
    static constexpr SeamBinding binding{WEVT_TOPIC_CREATE_FAILED};
    DialogIndex forum = no_dialog;
    int32_t rc = 0;
    std::string error; ///< In UTF-8.
    static constexpr SeamFields fields{in_a(&TopicNotCreated::forum), in_rc(&TopicNotCreated::rc),
                                       in_text(&TopicNotCreated::error)};
};

/// Marks a topic read, closes, pins or mutes it, or undoes that, or deletes it. The changed topic arrives as a
/// TopicRow (a deleted one as TopicDeleted) once the service has taken the change; a failure as TopicActionFailed.
struct ActOnTopic {
    static constexpr SeamBinding binding{WCMD_TOPIC_ACTION};
    DialogIndex forum = no_dialog;
    int32_t topic = 0;
    TopicAction action = TopicAction::mark_read;
    static constexpr SeamFields fields{in_a(&ActOnTopic::forum), in_b(&ActOnTopic::topic),
                                       in_words(&ActOnTopic::action)};
};

/// The service refused the action or did not answer it, and the topic stays as it was.
struct TopicActionFailed {
    static constexpr SeamBinding binding{WEVT_TOPIC_ACTION_FAILED};
    DialogIndex forum = no_dialog;
    int32_t topic = 0;
    TopicAction action = TopicAction::mark_read;
    std::string error; ///< The service's error name; empty without an answer.
    static constexpr SeamFields fields{in_a(&TopicActionFailed::forum), in_b(&TopicActionFailed::topic),
                                       in_rc(&TopicActionFailed::action), in_text(&TopicActionFailed::error)};
};

/// Looks for the forum's topics whose titles hold `query`. -> a TopicRow for each, or TopicSearchFailed.
struct TopicSearchWanted {
    static constexpr SeamBinding binding{WCMD_TOPIC_SEARCH};
    DialogIndex forum = no_dialog;
    std::string query;
    static constexpr SeamFields fields{in_a(&TopicSearchWanted::forum), in_text(&TopicSearchWanted::query)};
};

/// The service refused the search of the topics' titles or did not answer it: no hits came, which is not "none".
struct TopicSearchFailed {
    static constexpr SeamBinding binding{WEVT_TOPIC_SEARCH_FAILED};
    DialogIndex forum = no_dialog;
    int32_t rc = 0;    ///< API_ERR_TRANSPORT without an answer.
    std::string query; ///< As asked.
    static constexpr SeamFields fields{in_a(&TopicSearchFailed::forum), in_rc(&TopicSearchFailed::rc),
                                       in_text(&TopicSearchFailed::query)};
};

/// What a search for messages looks for: where, from whom and what.
struct ScopedQuery {
    MessageSearchScope scope = MessageSearchScope::forum;
    std::string sender; ///< A user's id in decimal; empty for anyone.
    std::string text;

    friend bool operator==(const ScopedQuery&, const ScopedQuery&) = default;
};

/// Looks for messages from the forum on, the first page or the next. -> ScopedSearchResults.
struct ScopedSearchWanted {
    static constexpr SeamBinding binding{WCMD_SCOPED_SEARCH};
    DialogIndex chat = no_dialog;
    bool further = false;
    ScopedQuery query;
    void write(WorkerMsg& command) const;
};

struct ScopedSearchResults {
    static constexpr SeamBinding binding{WEVT_SCOPED_SEARCH};
    DialogIndex chat = no_dialog;
    bool further = false;
    int32_t rc = 0;
    ScopedQuery query; ///< As asked.
    std::unique_ptr<ChatRowList> found;
    static ScopedSearchResults read(WorkerMsg& event);
};
