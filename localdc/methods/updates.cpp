// Catching up: the update state and both kinds of difference.

#include "localdc/methods/call.h"

namespace localdc {
namespace {

constexpr int slice_size = 100;
/// A channel that is further behind than this is told to start afresh.
constexpr int32_t max_channel_gap = 1000;

/// Whether the box still holds the message, which a deletion since may have taken out.
bool holds(const Call& call, const Box& box, MessageKey key) {
    for (const auto& [owner, id] : call.world.messages.at(key).ids) {
        if (const auto entry = box.messages.find(id); entry != box.messages.end() && entry->second == key)
            return true;
    }
    return false;
}

/// Adds up to `limit` updates after `pts` to a difference, and returns the pts that it reaches. A message deleted
/// since is neither new nor edited any more: only its deletion is told.
int32_t add_events(const Call& call, const Box& box, int32_t pts, int limit, Json& difference) {
    for (auto entry = box.log.upper_bound(pts); entry != box.log.end() && limit > 0; ++entry, --limit) {
        pts = entry->first;
        if (entry->second.message != 0 && !holds(call, box, entry->second.message))
            continue;
        Json update = call.view().update(entry->second);
        if (name_of(update).starts_with("updateNew"))
            difference["new_messages"].push_back(std::move(update["message"]));
        else
            difference["other_updates"].push_back(std::move(update));
    }
    return pts;
}

int32_t checked_pts(const Call& call, const Box& box) {
    const int32_t pts = call.number("pts");
    if (pts <= 0)
        refuse("PERSISTENT_TIMESTAMP_EMPTY");
    if (pts > box.pts)
        refuse("PERSISTENT_TIMESTAMP_INVALID");
    return pts;
}

Json get_state(Call& call) {
    return call.view().state();
}

/// Channels have their own differences; the common one only says which have had news since the client's date: a
/// message or another change of the channel's, or a read of the caller's own, which only the channel's difference
/// tells.
Json channels_with_news(const Call& call) {
    Json updates = Json::array();
    for (const auto& [peer, dialog] : call.me().dialogs) {
        if (!call.world.is_channel(peer))
            continue;
        const Box& box = call.world.box(peer);
        const int32_t since = call.number("date");
        if (box.changed >= since || (!dialog.channel_read.is_null() && dialog.channel_read_date >= since))
            updates.push_back(make("updateChannelTooLong", {{"channel_id", peer}, {"pts", box.pts}}));
    }
    return updates;
}

Json get_difference(Call& call) {
    const Box& box = call.me().box;
    const int32_t pts = checked_pts(call, box);
    if (pts < box.log_start || (call.has("pts_total_limit") && box.pts - pts > call.number("pts_total_limit")))
        return make("updates.differenceTooLong", {{"pts", box.pts}});
    Json difference = {{"other_updates", channels_with_news(call)}};
    if (pts == box.pts && difference["other_updates"].empty())
        return make("updates.differenceEmpty", {{"date", call.world.now()}, {"seq", call.me().seq}});

    Json state = call.view().state();
    state["pts"] =
        add_events(call, box, pts, call.has("pts_limit") ? call.number("pts_limit") : slice_size, difference);
    const bool is_complete = state["pts"] == box.pts;
    difference[is_complete ? "state" : "intermediate_state"] = std::move(state);
    return call.view().with_peers(
        make(is_complete ? "updates.difference" : "updates.differenceSlice", std::move(difference)));
}

/// The caller's last read of the channel, among the updates from `pts` to `reached`, in the place of the pts that it
/// names, as it was told then: its unread count is that of its time, and the client counts in what came after. A read
/// at the pts that the client asks from may be one that it has not heard of yet, and so it is told again.
void add_own_read(const Call& call, const Chat& channel, int32_t pts, int32_t reached, Json& difference) {
    const auto dialog = call.me().dialogs.find(channel.id);
    if (dialog == call.me().dialogs.end() || dialog->second.channel_read.is_null())
        return;
    const int32_t read_at = dialog->second.channel_read.value("pts", 0);
    if (read_at >= pts && (read_at < reached || reached == channel.box.pts))
        difference["other_updates"].push_back(dialog->second.channel_read);
}

/// Whether the caller has read the channel at the pts that it asks from, which is the channel's last: nothing came
/// after the read, which the difference then tells alone.
bool read_at_the_end(const Call& call, const Chat& channel, int32_t pts) {
    const auto dialog = call.me().dialogs.find(channel.id);
    return dialog != call.me().dialogs.end() && !dialog->second.channel_read.is_null()
           && dialog->second.channel_read.value("pts", 0) == pts;
}

Json get_channel_difference(Call& call) {
    const Chat& channel = call.chat();
    const Box& box = channel.box;
    const int32_t pts = checked_pts(call, box);
    if (pts == box.pts && !read_at_the_end(call, channel, pts))
        return make("updates.channelDifferenceEmpty", {{"final", true}, {"pts", pts}});
    if (pts < box.log_start || box.pts - pts > max_channel_gap) {
        Json answer =
            make("updates.channelDifferenceTooLong", {{"final", true}, {"dialog", call.view().dialog(channel.id)}});
        if (!box.messages.empty())
            answer["messages"].push_back(call.view().message(call.world.messages.at(box.messages.rbegin()->second)));
        return call.view().with_peers(std::move(answer));
    }
    Json difference = make("updates.channelDifference");
    const int32_t reached = add_events(call, box, pts, std::clamp(call.number("limit"), 1, slice_size), difference);
    difference["pts"] = reached;
    difference["final"] = reached == box.pts;
    add_own_read(call, channel, pts, reached, difference);
    return call.view().with_peers(std::move(difference), {channel.id});
}

constexpr Method methods[] = {
    {"updates.getState", get_state},
    {"updates.getDifference", get_difference},
    {"updates.getChannelDifference", get_channel_difference},
};

} // namespace

Methods update_methods() {
    return methods;
}

} // namespace localdc
