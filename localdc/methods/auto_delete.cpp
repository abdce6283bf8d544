// The auto-delete period of one chat. Messages are not deleted here; the period is kept, shown and announced.

#include "localdc/methods/call.h"

namespace localdc {
namespace {

constexpr int32_t longest_period = 366 * 86'400;

Json set_history_ttl(Call& call) {
    const Id peer = call.peer();
    const int32_t period = call.number("period");
    if (period < 0 || period > longest_period)
        refuse("TTL_PERIOD_INVALID");
    if (Chat* chat = call.world.find_chat(peer)) {
        call.require_right(*chat, "change_info");
        chat->settings["ttl_period"] = period;
    } else {
        // Both sides of a private chat share its period.
        for (const Id side : {call.user, peer}) {
            if (const auto user = call.world.users.find(side); user != call.world.users.end())
                user->second.settings["history_ttl_of"][std::to_string(side == call.user ? peer : call.user)] = period;
        }
    }
    call.world.send_action(call.user, peer, make("messageActionSetMessagesTTL", {{"period", period}}));
    return call.updates();
}

constexpr Method methods[] = {
    {"messages.setHistoryTTL", set_history_ttl},
};

} // namespace

Methods auto_delete_methods() {
    return methods;
}

} // namespace localdc
