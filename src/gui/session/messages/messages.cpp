/*
 * Registers the parts that keep the message lists current, beginning with the lists themselves.
 */
#include "gui/session/messages/parts.h"

void register_messages(Registry& app) {
    register_message_lists(app);
    register_history(app);
    register_jumps(app);
    register_arrivals(app);
    register_read_marks(app);
    register_message_updates(app);
    register_outbox_records(app);
    register_stale_histories(app);
}
