/*
 * Carries changes to users and runs what falls due. publish advances a box's pts, logs the update
 * and hands it to notify for each participant, which queues it in the outbox. Updates outside that
 * count are numbered by seq, at most once per user and round, until end_round clears the round's
 * state. run_due fires timers and posts scheduled messages, then says how long the caller may
 * wait.
 */
#include "localdc/world/world.h"

namespace localdc {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr size_t max_logged_updates = 10000;
/// The clock may be a test's, which jumps, so scheduled messages are looked for rather than waited for.
constexpr auto schedule_check_interval = 100ms;
constexpr auto idle_interval = 1000ms;

/// Those that tell no lasting change, and the receipt that only the sending session needs.
constexpr std::string_view passing_updates[] = {"updateUserTyping", "updateChatUserTyping", "updateChannelUserTyping",
                                                "updateUserStatus", "updateMessageID"};

} // namespace

// An update with a pts_count is already ordered by its box, so it takes no seq.
bool is_sequenced(const Json& update) {
    return std::ranges::find(passing_updates, name_of(update)) == std::end(passing_updates)
           && !has(update, "pts_count");
}

bool any_sequenced(const std::vector<Event>& events) {
    return std::ranges::any_of(events, [](const Event& event) { return is_sequenced(event.update); });
}

// The first call in a round raises the user's seq and later ones repeat it: from 7, both give 8
// until end_round. An answer is recorded even if the number was taken before.
int32_t World::seq_for(Id user, bool in_answer) {
    const auto [taken, is_new] = m_round_seq.try_emplace(user, 0);
    if (is_new)
        taken->second = ++users.at(user).seq;
    if (in_answer)
        m_answered.insert(user);
    return taken->second;
}

bool World::answered(Id user) const {
    return m_answered.contains(user);
}

void World::end_round() {
    m_round_seq.clear();
    m_answered.clear();
}

int32_t World::round_seq(Id user) const {
    const auto taken = m_round_seq.find(user);
    return taken == m_round_seq.end() ? 0 : taken->second;
}

void World::notify(Id user, Json update, MessageKey message) {
    if (!quiet)
        outbox.push_back({user, {std::move(update), message}});
}

// Addressed to one key instead of a user, and queued even while quiet.
void World::notify_key(uint64_t key_id, Json update) {
    outbox.push_back({.event = {std::move(update)}, .key_id = key_id});
}

void World::publish(Id owner, Json update, MessageKey message, int32_t pts_count) {
    Box& target = box(owner);
    target.pts += pts_count;
    // While quiet, pts still grows but nothing is kept: going from 10 to 12 empties the log and
    // starts it at 12, so a difference from 10 counts as too long.
    if (quiet) {
        target.log.clear();
        target.log_start = target.pts;
        return;
    }
    target.changed = now();
    update["pts"] = target.pts;
    update["pts_count"] = pts_count;
    for (const Id user : participants(owner, owner))
        notify(user, update, message);
    target.log[target.pts] = {std::move(update), message};
    // The dropped entry's key is the pts it reached. A client already there has that change, so
    // the log can still serve it from that point.
    if (target.log.size() > max_logged_updates)
        target.log_start = target.log.extract(target.log.begin()).key();
}

void World::later(std::chrono::milliseconds delay, std::function<void()> action) {
    m_timers.emplace(steady_clock::now() + delay, std::move(action));
}

std::chrono::milliseconds World::run_due() {
    // Each timer is taken out before it runs, so its action may add others; those already due run
    // in this loop too.
    while (!m_timers.empty() && m_timers.begin()->first <= steady_clock::now())
        m_timers.extract(m_timers.begin()).mapped()();
    for (auto next = scheduled.begin(); next != scheduled.end();) {
        // Steps on before sending, because send_scheduled removes the entry and would invalidate
        // an iterator still on it.
        const auto& [id, message] = *next++;
        if (message.date <= now())
            send_scheduled(id);
    }

    const auto interval = scheduled.empty() ? idle_interval : schedule_check_interval;
    if (m_timers.empty())
        return interval;
    // Rounded up, so that 0.4 ms left waits 1 ms instead of waking early with nothing due.
    const auto until_timer =
        std::chrono::ceil<std::chrono::milliseconds>(m_timers.begin()->first - steady_clock::now());
    return std::clamp(until_timer, 0ms, interval);
}

bool World::has_scheduled(Id user, Id peer) const {
    return std::ranges::any_of(scheduled,
                               [&](const auto& entry) { return entry.second.from == user && entry.second.to == peer; });
}

void World::send_scheduled(int32_t scheduled_id) {
    Message waiting = std::move(scheduled.extract(scheduled_id).mapped());
    // A date of 0 makes post stamp the current time instead of the planned one.
    waiting.date = 0;
    waiting.content["from_scheduled"] = true;
    const Message& sent = post(std::move(waiting));
    // Only the sender is told, with the scheduled id paired to the id in the sender's view.
    notify(sent.from,
           make("updateDeleteScheduledMessages", {{"peer", peer(sent.to)},
                                                  {"messages", Json::array({scheduled_id})},
                                                  {"sent_messages", Json::array({id_of(sent, sent.from)})}}));
}

} // namespace localdc
