/*
 * Gathers questions for the service in sets and asks them when worker_run_follow_ups is called.
 * The sets merge repeated requests for one subject, and each kind is worked off in turn up to its
 * own limit. Whatever remains makes the pump run again.
 */
#include "worker/updates/follow_ups.h"

#include "api/history.h"
#include "api/users.h"
#include "worker/contacts/contacts.h"
#include "worker/dialogs/rows.h"
#include "worker/lists/message_lists.h"
#include "worker/loop.h"
#include "worker/protocol/account.h"
#include "worker/request.h"

#include <set>

namespace {

// The limit holds for each of the four sets, so one run can ask up to 32 questions.
constexpr int most_per_run = 8;

struct FollowUps {
    std::set<DialogIndex> mentions;
    std::set<DialogIndex> scheduled;
    std::set<uint64_t> users;
    std::set<DialogIndex> rows;
};

// Each thread has its own sets, so a request must be made on the thread that runs the follow-ups.
thread_local FollowUps waiting;

void recount_mentions(DialogIndex dialog) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    const auto mentions = api_messages_get_unread_mentions(main_connection(), *peer);
    const int32_t count = std::max(mentions.value.count, 0);
    // The exchange comes after the check for success, so a failed request leaves the stored count
    // alone.
    if (mentions.ok() && std::exchange(worker_dialog(dialog)->unread_mentions_count, count) != count)
        worker_post_event(WEVT_UNREAD_MENTIONS, {.a = dialog, .rc = count});
}

void refresh_user(uint64_t id) {
    const ApiValue<bool> photo_changed = api_users_get_users(main_connection(), id);
    if (!photo_changed.ok())
        return;
    if (photo_changed.value)
        worker_post_event(WEVT_PHOTO_SET, {.a = worker_note_peer(user_ref(id)), .b = PhotoTarget::changed_elsewhere});
    if (wk_peer_is_self(user_ref(id)))
        wk_acct_self_info();
}

template <typename Subject>
void work_off(std::set<Subject>& subjects, void (*ask)(Subject)) {
    // A subject leaves the set before it is asked about, so one added again during the call is
    // kept for another turn. Of 11 waiting, 8 are asked and 3 stay.
    for (int asked = 0; asked < most_per_run && !subjects.empty(); ++asked)
        ask(subjects.extract(subjects.begin()).value());
    if (!subjects.empty())
        worker_pump_again();
}

} // namespace

void worker_recount_mentions_later(DialogIndex dialog) {
    waiting.mentions.insert(dialog);
}

void worker_reload_scheduled_later(DialogIndex dialog) {
    waiting.scheduled.insert(dialog);
}

void worker_refresh_user_later(uint64_t user_id) {
    waiting.users.insert(user_id);
}

void worker_refresh_row_later(DialogIndex dialog) {
    waiting.rows.insert(dialog);
}

void worker_run_follow_ups() {
    work_off(waiting.mentions, recount_mentions);
    work_off(waiting.scheduled, wk_hist_scheduled);
    work_off(waiting.users, refresh_user);
    work_off(waiting.rows, wk_dlg_refresh);
}

void worker_forget_follow_ups() {
    waiting = {};
}
