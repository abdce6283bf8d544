// Boosts: each account's slots, the chat each one boosts, and the level that the boosts give a chat.
//
// An account's slots are kept in its settings as "boost_slots": {slot, peer (0 for none), date, expires,
// cooldown_until}. An account without any has one free slot. A chat's level is its number of boosts, so each boost
// that arrives raises it by one and each that leaves lowers it by one.

#include "localdc/methods/call.h"

#include <algorithm>

namespace localdc {
namespace {

constexpr int32_t slot_lifetime = 365 * 86'400;
/// After a slot was given to a chat, it cannot move for a day.
constexpr int32_t reassign_cooldown = 86'400;

Json& slots_of(const Call& call) {
    Json& settings = call.me().settings;
    if (!settings.contains("boost_slots"))
        settings["boost_slots"] =
            Json::array({{{"slot", 1}, {"peer", 0}, {"expires", call.world.now() + slot_lifetime}}});
    return settings["boost_slots"];
}

Id boosted_by(const Json& slot) {
    return slot.value("peer", Id{0});
}

Json my_boosts(Call& call) {
    Json answer = make("premium.myBoosts", {{"my_boosts", Json::array()}});
    for (const Json& slot : slots_of(call)) {
        Json boost = make("myBoost", {{"slot", slot["slot"]},
                                      {"date", slot.value("date", 0)},
                                      {"expires", slot.value("expires", call.world.now() + slot_lifetime)}});
        if (boosted_by(slot) != 0 && call.world.find_chat(boosted_by(slot)))
            boost["peer"] = call.world.peer(boosted_by(slot));
        if (slot.value("cooldown_until", 0) > call.world.now())
            boost["cooldown_until_date"] = slot["cooldown_until"];
        answer["my_boosts"].push_back(std::move(boost));
    }
    return call.view().with_peers(std::move(answer));
}

/// A public chat is boosted by its name, a private one by its number.
std::string boost_url(const Chat& chat) {
    const std::string username = chat.profile.value("username", "");
    return username.empty() ? "https://t.me/boost?c=" + std::to_string(chat.id) : "https://t.me/" + username + "?boost";
}

Json get_boosts(Call& call) {
    const Chat& chat = call.chat();
    const int level = chat.profile.value("level", 0);
    Json status = make("premium.boostsStatus", {{"level", level},
                                                {"current_level_boosts", level},
                                                {"boosts", level},
                                                {"next_level_boosts", level + 1},
                                                {"boost_url", boost_url(chat)}});
    std::vector<int32_t> mine;
    for (const Json& slot : slots_of(call)) {
        if (boosted_by(slot) == chat.id)
            mine.push_back(slot["slot"]);
    }
    if (!mine.empty())
        status.update({{"my_boost", true}, {"my_boost_slots", mine}});
    return status;
}

/// Without slot numbers the first slot that boosts nothing is used.
std::vector<int32_t> wanted_slots(Call& call) {
    if (call.has("slots"))
        return call["slots"].get<std::vector<int32_t>>();
    for (const Json& slot : slots_of(call)) {
        if (boosted_by(slot) == 0)
            return {slot["slot"].get<int32_t>()};
    }
    refuse("BOOSTS_EMPTY");
}

Json& slot_numbered(Call& call, int32_t number) {
    for (Json& slot : slots_of(call)) {
        if (slot["slot"] == number)
            return slot;
    }
    refuse("SLOTS_EMPTY");
}

void change_level(Call& call, Chat& chat, int by) {
    chat.profile["level"] = std::max(chat.profile.value("level", 0) + by, 0);
    call.world.announce(chat);
}

Json apply_boost(Call& call) {
    Chat& chat = call.chat();
    if (!chat.has_box())
        refuse("PEER_ID_INVALID");
    const std::vector<int32_t> numbers = wanted_slots(call);
    // All or nothing: every slot is checked before any moves.
    for (const int32_t number : numbers) {
        const Json& slot = slot_numbered(call, number);
        if (boosted_by(slot) != chat.id && slot.value("cooldown_until", 0) > call.world.now())
            refuse("BOOST_NOT_MODIFIED");
    }
    for (const int32_t number : numbers) {
        Json& slot = slot_numbered(call, number);
        if (boosted_by(slot) == chat.id)
            continue;
        if (Chat* former = call.world.find_chat(boosted_by(slot)))
            change_level(call, *former, -1);
        slot["peer"] = chat.id;
        slot["date"] = call.world.now();
        slot["cooldown_until"] = call.world.now() + reassign_cooldown;
        change_level(call, chat, 1);
    }
    return my_boosts(call);
}

constexpr Method methods[] = {
    {"premium.getBoostsStatus", get_boosts},
    {"premium.getMyBoosts", my_boosts},
    {"premium.applyBoost", apply_boost},
};

} // namespace

Methods boost_methods() {
    return methods;
}

} // namespace localdc
