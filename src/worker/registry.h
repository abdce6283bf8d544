#pragma once

// Where the domains of the worker plug into its loop. Each has a `register_...` function, listed in domains.cpp.
//
// A domain keeps its state in one `thread_local` struct. Every run of the worker is a new thread, so that state starts
// fresh, ends with the run, and cannot be reached from the GUI.

#include "core/time.h"
#include "tl/peer.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/message.h"

#include <array>
#include <functional>
#include <vector>

struct ForumTopicRecord;
struct TlMessage;
struct TlUniqueStarGift;

/// Functions to call at one point of the worker's life, in the order in which they were added.
template <typename... Arguments>
class WorkerHook {
public:
    void add(std::function<void(Arguments...)> function) { m_functions.push_back(std::move(function)); }

    void run(Arguments... arguments) const {
        for (const auto& function : m_functions)
            function(arguments...);
    }

private:
    std::vector<std::function<void(Arguments...)>> m_functions;
};

/// A queue that the loop works off in slices while nothing else asks for attention.
struct BackgroundWork {
    std::function<bool()> pending;
    std::function<void()> step;    ///< One short slice. Only called while connected.
    std::function<void()> give_up; ///< The connection is gone: answers all that is queued and empties the queue.

    bool is_pending() const { return pending && pending(); }
};

class WorkerRegistry {
public:
    /// Gets its own copy of the command, which has been replied already. It may take the attached record; the text is
    /// wiped afterwards.
    using CommandHandler = std::function<void(WorkerMsg& command)>;

    /// A code has one handler.
    void on_command(WorkerCode code, CommandHandler handler);
    void on_command(WorkerCode code, void (*handler)());

    /// Null for a code without one.
    const CommandHandler* handler_of(int32_t code) const;

    /// How far a command taken during a call may go ahead of those held before it.
    enum class Ahead {
        of_notices, ///< Of the notices and the questions of an opened chat (loop.cpp lists them), but of nothing that
                    ///< changes what the account has.
        of_all,     ///< Of everything: what it does neither changes nor depends on what any other command does.
    };

    /// A command that keeps at once what the user has written, or that needs no answer of the service, may be carried
    /// out while a call waits for its answer. `can_take` says whether it can: it must then need neither the connection
    /// nor anything that the call under way uses. Its handler is the usual one, which sees `worker_in_call`.
    void take_during_calls(WorkerCode code, std::function<bool(const WorkerMsg& command)> can_take,
                           Ahead ahead = Ahead::of_notices);
    bool can_take_during_call(const WorkerMsg& command) const;
    /// Whether it goes ahead of all, once `can_take_during_call` has said yes.
    bool goes_ahead_of_all(const WorkerMsg& command) const;

    /// A command that keeps on disk what the user has written, such as a draft or an edit, and that the loop holds
    /// behind a call: `keep` runs as soon as it is held, so that a kill meanwhile loses nothing; the command then waits
    /// in its order and is carried out as usual. `keep` must neither call the service nor wait for anything.
    void keep_when_held(WorkerCode code, std::function<void(const WorkerMsg& command)> keep);
    void keep_held(const WorkerMsg& command) const;

    // The session

    /// The dialog table has been emptied: no dialog index holds any longer.
    WorkerHook<> on_dialogs_cleared;
    /// The first page of the chat list is in the tables. The time to post its rows and the folders: the update state is
    /// fetched and WEVT_CONNECTED posted afterwards.
    WorkerHook<> on_logged_in;
    /// The session is being closed, perhaps not for the first time.
    WorkerHook<> on_teardown;
    /// The account is gone, and another may log in next: forget what belongs to it.
    WorkerHook<> on_logged_out;
    WorkerHook<> on_quit;

    // Updates. These run only while logged in and connected.

    /// The waiting frames have been received: apply what they and the last calls have queued.
    WorkerHook<> on_updates;
    /// Fetch what may have been missed; the argument is the reason, for the log.
    WorkerHook<std::string_view> on_catch_up;
    /// Follows `on_updates`, after every command and every background step.
    WorkerHook<> on_after_command;
    /// The service speaks again after the connection was told as gone, whether it was lost or only silent: what the
    /// program asks for from time to time, and could not hear meanwhile, is asked for now.
    WorkerHook<> on_heard_again;

    // The loop

    /// Ends every round, connected or not. Long jobs here yield to `worker_message_waiting`.
    WorkerHook<> on_round_end;
    /// Before the loop waits for what comes next: what the connections have kept to send with their next request
    /// goes now.
    WorkerHook<> on_before_wait;
    /// Begins every keep-alive tick.
    WorkerHook<> on_tick_begin;
    /// Ends every keep-alive tick that finds the connection alive.
    WorkerHook<> on_tick;
    BackgroundWork downloads;
    BackgroundWork picture_fetches;

    // Peers

    /// The peer is named in the event that is about to be posted: send its appearance.
    WorkerHook<PeerEntry> on_peer_noted;
    /// Store and announce a user's new status.
    WorkerHook<uint64_t, TlUserStatus> on_user_status;
    /// One of the account's collectible gifts, if a loaded list has it.
    std::function<const TlUniqueStarGift*(uint64_t collectible_id)> find_own_gift;

    // Topics and saved sub-chats
    /// Creates the topic of a pending topic's row, before its first message. Returns whether the row is usable now.
    std::function<bool(DialogIndex)> create_pending_topic;
    /// A new message has changed a stored topic of the shown forum: post its row.
    WorkerHook<DialogIndex, const ForumTopicRecord&, const TlMessage&> on_topic_advanced;
    /// A forum's topic, given by its id, has been read up to a message.
    WorkerHook<DialogIndex, int32_t, int32_t> on_topic_read;
    /// The pin, the state or the muting of a stored topic of the shown forum has changed: post its row as changed.
    WorkerHook<DialogIndex, const ForumTopicRecord&> on_topic_setting_changed;
    /// The topic list of the shown forum is out of date: load its first page again.
    WorkerHook<DialogIndex> on_topics_stale;
    /// The information panel shows the account's own chat: list its saved sub-chats.
    WorkerHook<DialogIndex> on_saved_chat_shown;

private:
    std::array<CommandHandler, worker_code_count> m_handlers;
    std::array<std::function<bool(const WorkerMsg&)>, worker_code_count> m_takers;
    std::array<Ahead, worker_code_count> m_ahead{};
    std::array<std::function<void(const WorkerMsg&)>, worker_code_count> m_keepers;
};

/// That of the calling worker.
WorkerRegistry& worker_registry();

void register_all_domains(WorkerRegistry& registry);
