/*
 * Keeps two caches of fixed size for each worker thread: the messages that start comment threads,
 * by dialog, and the addresses that forwarded copies were saved from, by the copy's own address.
 * worker_thread_store_starters fills the first, and the functions that post, count or look up read
 * it through starters_of. A thread that was never stored, or has been pushed out, looks like one
 * without starters, so readers have to cope with an empty span. The second cache is written by
 * worker_remember_discussion and read by worker_find_discussion.
 */
#include "worker/history/threads.h"

#include "mtproto/peer_cache.h"
#include "texts/messages.h"
#include "tl/long_text.h"
#include "worker/history/emitter.h"
#include "worker/request.h"

#include <algorithm>

namespace {

constexpr size_t most_threads = 16;
constexpr size_t most_starters = 10;
constexpr size_t most_discussions = 64;

/// A message with its whole text, which the store of long texts may drop meanwhile.
class KeptMessage {
public:
    explicit KeptMessage(const TlMessage& message) : m_message(message), m_text(tl_message_text(message)) {}

    int32_t id() const { return m_message.id; }

    // A text that comes back shorter than the kept one has been dropped from the store, so it is
    // put back before the message is handed out. That is why this is not const and why the spans
    // here are of mutable messages.
    const TlMessage& message() {
        if (tl_message_text(m_message).size() < m_text.size())
            tl_message_set_text(m_message, m_text);
        return m_message;
    }

private:
    TlMessage m_message;
    std::string m_text;
};

struct CachedThread {
    using Key = DialogIndex;
    static Key of(const CachedThread& thread) { return thread.dialog; }

    DialogIndex dialog = no_dialog;
    std::vector<KeptMessage> starters; ///< Oldest first.
};

struct Discussion {
    using Key = MessageAddress;
    static Key of(const Discussion& discussion) { return discussion.copy; }

    MessageAddress copy;
    MessageAddress original;
};

struct ThreadState {
    RoundRobinCache<CachedThread, CachedThread, most_threads> threads;
    RoundRobinCache<Discussion, Discussion, most_discussions> discussions;
};
thread_local ThreadState state;

// The span points into the cache, so it must not be used after worker_thread_store_starters has
// put another thread there.
std::span<KeptMessage> starters_of(DialogIndex dialog) {
    CachedThread* thread = state.threads.find(dialog);
    return thread ? std::span(thread->starters) : std::span<KeptMessage>();
}

// Needs at least one starter, as it reads the first and the last; wk_hist_emit_batch makes sure of
// that. The line takes the date of the oldest starter and carries the id of the newest in
// replies_max_id.
void post_header(DialogIndex dialog, WorkerCode code, bool has_comments) {
    const std::span<KeptMessage> starters = starters_of(dialog);
    auto header = wk_hist_chatmsg_new_text(0, starters.front().message().date, 0, MessageFlag::service, {},
                                           cat_text(has_comments ? Text::discussion_started : Text::no_comments_yet));
    header->thread_flags = ThreadFlag::thread_header;
    header->replies_max_id = starters.back().id();
    worker_post_event(code, {.a = dialog, .data = std::move(header)});
}

/// The channel whose post the thread discusses.
DialogIndex discussed_channel(DialogIndex dialog, int32_t post_id) {
    for (KeptMessage& starter : starters_of(dialog)) {
        if (starter.message().fwd_saved_msg_id == post_id)
            return worker_dialog_index(starter.message().fwd_saved_peer);
    }
    return no_dialog;
}

} // namespace

void worker_thread_store_starters(DialogIndex dialog, std::span<const TlMessage> messages) {
    CachedThread thread{dialog, {}};
    for (const TlMessage& message : messages) {
        // Service messages do not use up a place. The limit counts in the order given, before the
        // sort: of twelve plain messages the first ten stay, whatever their ids.
        if (!message.is_service && thread.starters.size() < most_starters)
            thread.starters.emplace_back(message);
    }
    // The order by id is what makes front() the oldest and back() the newest for the readers.
    std::ranges::sort(thread.starters, {}, &KeptMessage::id);
    state.threads.put(thread);
}

bool worker_thread_update_starter(DialogIndex dialog, const TlMessage& message) {
    const std::span<KeptMessage> starters = starters_of(dialog);
    // The new version has the same id, so it can take the old one's place without another sort.
    const auto kept = std::ranges::find(starters, message.id, &KeptMessage::id);
    if (kept == starters.end())
        return false;
    *kept = KeptMessage(message);
    return true;
}

int32_t worker_thread_last_id(DialogIndex dialog) {
    const std::span<KeptMessage> starters = starters_of(dialog);
    return starters.empty() ? 0 : starters.back().id();
}

int32_t wk_hist_emit_batch(DialogIndex dialog, WorkerCode code, bool has_comments) {
    const std::span<KeptMessage> starters = starters_of(dialog);
    if (starters.empty())
        return 0;
    const auto emit_starter = [&](KeptMessage& starter) {
        emit(starter.message(), dialog, code, {.thread_root = true});
    };
    // This event takes the records backwards: starters 5 and 6 go out as header, 6, 5, and for
    // other events as 5, 6, header.
    if (code == WEVT_BEFORE_MSG) {
        post_header(dialog, code, has_comments);
        std::for_each(starters.rbegin(), starters.rend(), emit_starter);
    } else {
        std::ranges::for_each(starters, emit_starter);
        post_header(dialog, code, has_comments);
    }
    // The one more is the header: two starters give 3.
    return static_cast<int32_t>(starters.size()) + 1;
}

void wk_hist_counters(DialogIndex dialog, Flags<CounterChange> change, int32_t replies, int32_t max_id) {
    const auto post = [&](DialogIndex shown_in, int32_t message_id) {
        CVChatMsg record;
        record.id = message_id;
        record.replies = replies;
        record.replies_max_id = record.replies_read_id = max_id;
        worker_post_event(WEVT_MSG_COUNTERS, {.a = shown_in, .b = change, .data = attach(std::move(record))});
    };
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    // A main row has no root message to update. A change of the read id is not posted for the
    // thread's own root, but it still goes to the channel post below.
    if (!row->is_main_row() && !change.has(CounterChange::read_id))
        post(dialog, row->thread_id);
    if (row->channel_post_id == 0)
        return;
    // The channel is known only through a cached starter that was saved from this post; without
    // one, nothing is posted for it.
    if (const DialogIndex channel = discussed_channel(dialog, row->channel_post_id); channel != no_dialog)
        post(channel, row->channel_post_id);
}

std::optional<MessageAddress> worker_thread_discussed_post(DialogIndex dialog, int32_t message_id) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row || row->channel_post_id == 0)
        return std::nullopt;
    for (KeptMessage& starter : starters_of(dialog)) {
        const TlMessage& message = starter.message();
        // Both ids have to match: if the row discusses post 7 and starter 40 was saved from it, 40
        // yields the address of post 7, and the other starters yield nothing.
        if (message.id == message_id && message.fwd_saved_msg_id == row->channel_post_id)
            return MessageAddress{message.fwd_saved_peer, message.fwd_saved_msg_id};
    }
    return std::nullopt;
}

void worker_remember_discussion(const TlMessage& message) {
    state.discussions.put({{message.peer, message.id}, {message.fwd_saved_peer, message.fwd_saved_msg_id}});
}

std::optional<MessageAddress> worker_find_discussion(PeerRef peer, int32_t message_id) {
    const Discussion* found = state.discussions.find({peer, message_id});
    // A message that was saved from nowhere is remembered with an original id of 0, which counts
    // as not found.
    return found && found->original.id != 0 ? std::optional(found->original) : std::nullopt;
}

void register_threads(WorkerRegistry& registry) {
    // Threads are keyed by dialog index, which means nothing once the dialogs are cleared.
    // Discussions are keyed by peer and message id, so they last until teardown.
    registry.on_dialogs_cleared.add([] { state.threads = {}; });
    registry.on_teardown.add([] { state = {}; });
}
