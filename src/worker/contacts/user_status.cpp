// Users' online states, and the account's own user.

#include "worker/appearance/appearance.h"
#include "worker/contacts/contacts.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

// Stores the new state wherever the connection holds this user: in the table of users and in the
// list of members. Listed members and an existing dialog each get an event of their own; a change
// to the account itself also posts its row anew.
void wk_peer_set_status(uint64_t user_id, TlUserStatus status) {
    const auto store_in = [&](TlUser& user) {
        user.status_kind = status.kind;
        user.status_time = status.time;
    };
    const auto announce = [&](int32_t subject) {
        worker_post_event(WEVT_USER_STATUS, {.a = subject, .b = status.kind, .rc = status.time});
    };

    MtpConnection& connection = main_connection();
    if (TlUser* user = connection.users.find(user_id)) {
        store_in(*user);
        if (user->is_self)
            wk_acct_self_info();
    }
    for (size_t position = 0; position < connection.members.size(); ++position) {
        if (connection.members[position].id == user_id) {
            store_in(connection.members[position]);
            // The subject is a position in the member list or a dialog's index. The
            // status_of_member bit tells the receiver which, so position 3 goes out as 3 with that
            // bit added.
            announce(static_cast<int32_t>(position) | status_of_member);
        }
    }
    if (const DialogIndex dialog = worker_dialog_index(user_ref(user_id)); dialog != no_dialog)
        announce(dialog);
}

} // namespace

void wk_acct_self_info() {
    wk_peer_ensure_palette();
    const TlUser* self = wk_peer_self_user();
    // An event without a row says that the account's own user is not known.
    if (!self)
        return worker_post_event(WEVT_SELF);

    wk_peer_send_appearance(user_ref(self->id));
    auto row = wk_chat_user_row(*self);
    // Phone and short name are added here, as wk_chat_user_row does not set them itself.
    row->phone = self->phone;
    row->short_name = wk_text_one_line(self->first_name);
    worker_post_event(WEVT_SELF, {.data = std::move(row)});
}

void register_user_status(WorkerRegistry& registry) {
    registry.on_command(WCMD_REFRESH_SELF, wk_acct_self_info);
    registry.on_user_status.add(wk_peer_set_status);
}
