/*
 * Tries to write a session at once and, when that fails, holds it in a list of this thread from
 * which each tick writes it again. Until the write succeeds, a start can read the session from
 * that list, where it is newer than the file.
 */
#include "worker/session/kept_sessions.h"

#include "mtproto/session_file.h"
#include "platform/system/files.h"
#include "worker/events.h"
#include "worker/protocol/records/storage.h"
#include "worker/registry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct UnsavedSession {
    std::string name;
    int32_t dc = 0;
    Authorisation authorisation;
};

struct KeptSessionsState {
    std::vector<UnsavedSession> unsaved;
    bool told = false;
};

thread_local KeptSessionsState state;

/// True when it is on disk.
bool save(const UnsavedSession& session) {
    if (session_save(session.name, session.dc, session.authorisation))
        return true;
    // Read before the report, which may do I/O of its own and change the error.
    const IoError error = IoErr();
    worker_report("warn: Session %s nicht gesichert", session.name);
    if (!std::exchange(state.told, true))
        worker_post_event(WEVT_STORAGE,
                          {.a = to_underlying(StorageNotice::session_not_saved), .b = static_cast<int32_t>(error)});
    return false;
}

void save_again() {
    if (state.unsaved.empty())
        return;
    std::erase_if(state.unsaved, save);
    // `told` falls back only once the whole list is written, so several failing sessions give one
    // warning and one all-clear.
    if (state.unsaved.empty() && std::exchange(state.told, false)) {
        worker_report("Sessions wieder gesichert");
        worker_post_event(WEVT_STORAGE, {.a = to_underlying(StorageNotice::session_saved)});
    }
}

} // namespace

void wk_session_keep(std::string_view name, int32_t dc, const Authorisation& authorisation) {
    // Drops an older entry first: a name waits at most once, and a later tick can't write an old
    // key over a newer one.
    wk_session_forget(name);
    UnsavedSession session{std::string(name), dc, authorisation};
    if (!save(session))
        state.unsaved.push_back(std::move(session));
}

std::optional<SessionRecord> wk_session_unsaved(std::string_view name) {
    const auto found = std::ranges::find(state.unsaved, name, &UnsavedSession::name);
    if (found == state.unsaved.end())
        return std::nullopt;
    SessionRecord record;
    static_cast<Authorisation&>(record) = found->authorisation;
    record.dc = found->dc;
    return record;
}

void wk_session_forget(std::string_view name) {
    std::erase_if(state.unsaved, [&](const UnsavedSession& session) { return session.name == name; });
}

void register_kept_sessions(WorkerRegistry& registry) {
    registry.on_tick_begin.add(save_again);
    // Also clears `told`, so the next account's first failure is told again.
    registry.on_logged_out.add([] { state = {}; });
}
