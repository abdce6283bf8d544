#include "worker/admin/boosts.h"

#include "api/config.h"
#include "base/ascii.h"
#include "worker/admin/admin.h"
#include "worker/dialogs/rows.h"

#include <algorithm>

namespace {

/// Negative until the service has told.
thread_local int32_t chat_theme_count = -1;

void show_boosts(WorkerMsg& command) {
    const auto chat = ManagedChat::of(command.a);
    const auto status = chat ? wk_chat_load_boosts(*chat) : API_ERR_BAD_ARG;
    if (!status.ok())
        return worker_post_event(WEVT_CHANNEL_COLOR,
                                 {.a = command.a, .b = command.b, .rc = status.rc, .text = error_or_no_answer(status)});
    if (command.b >= 0)
        wk_chat_channel_color(command.a, BoostPurpose{command.b}, 0, status.value);
}

ApiStatus apply_slots(const ManagedChat& chat, const std::vector<int32_t>& slots) {
    if (const ApiStatus applied = api_premium_apply_boost(main_connection(), slots, chat.peer); !applied.ok())
        return applied;
    const ApiValue<BoostsStatus> status = wk_chat_load_boosts(chat);
    if (status.ok())
        wk_chat_channel_color(chat.dialog, BoostPurpose::applied, static_cast<int32_t>(slots.size()), status.value);
    return status;
}

BoostSlotList other_slots(const ManagedChat& chat, std::span<const MyBoostSlot> slots) {
    BoostSlotList list;
    list.dialog = chat.dialog;
    list.boosts_per_gift = api_config_boosts_per_sent_gift();
    for (const MyBoostSlot& slot : slots) {
        const bool occupied = slot.peer.kind != PeerKind::none;
        if (slot.peer != chat.ref())
            list.slots.push_back({.number = slot.slot,
                                  .expires = static_cast<UnixTime>(slot.expires),
                                  .cooldown_end = static_cast<UnixTime>(slot.cooldown_until_date),
                                  .occupied = occupied,
                                  .is_group = slot.is_group,
                                  .peer_key = occupied ? worker_note_peer(slot.peer) : 0,
                                  .name = wk_text_one_line(slot.title)});
    }
    if (!slots.empty())
        list.state = list.slots.empty() ? BoostSlotList::State::all_here : BoostSlotList::State::listed;
    return list;
}

ApiStatus use_free_slot_or_list(const ManagedChat& chat) {
    const auto slots = api_premium_get_my_boosts(main_connection(), BoostSlotList::most_slots);
    if (!slots.ok())
        return slots;
    for (const MyBoostSlot& slot : slots.value) {
        if (slot.peer.kind == PeerKind::none && static_cast<UnixTime>(slot.cooldown_until_date) <= worker_now())
            return apply_slots(chat, {slot.slot});
    }
    worker_post_event(WEVT_BOOSTS, {.a = chat.dialog, .data = attach(other_slots(chat, slots.value))});
    return API_OK;
}

ApiStatus boost(const ManagedChat& chat, std::string_view text) {
    std::vector<int32_t> slots;
    for (const std::string_view word : words_of(text)) {
        if (!is_digit(word.front()) || slots.size() == BoostSlotList::most_slots)
            break;
        slots.push_back(leading_integer(word));
    }
    return slots.empty() ? use_free_slot_or_list(chat) : apply_slots(chat, slots);
}

void wk_chat_boosts(WorkerMsg& command) {
    const auto chat = ManagedChat::of(command.a);
    if (const ApiStatus status = chat ? boost(*chat, command.text) : API_ERR_BAD_ARG; !status.ok())
        worker_post_event(WEVT_BOOSTS, {.a = command.a, .rc = status.rc, .text = error_or_no_answer(status)});
}

} // namespace

ApiValue<BoostsStatus> wk_chat_load_boosts(const ManagedChat& chat) {
    const ApiValue<BoostsStatus> status = api_premium_get_boosts_status(main_connection(), chat.peer);
    if (status.ok() && chat.record().level != status.value.level) {
        chat.change_record([&](TlChat& record) { record.level = status.value.level; });
        wk_dlg_post_row(chat.dialog);
    }
    return status;
}

void wk_chat_channel_color(DialogIndex dialog, BoostPurpose purpose, int32_t needed, const BoostsStatus& status) {
    if (chat_theme_count < 0)
        chat_theme_count = api_account_get_chat_themes(main_connection());
    api_help_get_app_config(main_connection());
    ChannelBoostInfo info{.dialog = dialog,
                          .purpose = purpose,
                          .needed = needed,
                          .level = status.level,
                          .level_start = status.current_level_boosts,
                          .boosts = status.boosts,
                          .next_level = status.next_level_boosts,
                          .chat_themes = chat_theme_count,
                          .boost_link = status.boost_url,
                          .slots = status.my_boost_slots,
                          .boosts_per_gift = api_config_boosts_per_sent_gift()};
    if (purpose == BoostPurpose::applied) {
        // Tells whether "Boost Again" can use a slot without taking it from another chat.
        if (const auto slots = api_premium_get_my_boosts(main_connection(), BoostSlotList::most_slots); slots.ok())
            info.free_slots = static_cast<int32_t>(std::ranges::count_if(
                slots.value, [](const MyBoostSlot& slot) { return slot.peer.kind == PeerKind::none; }));
    }
    int32_t feature = 0;
    for (uint8_t& minimum : info.level_minima)
        minimum = static_cast<uint8_t>(std::clamp(api_config_boost_level_min(feature++), 0, UINT8_MAX));
    worker_post_event(WEVT_CHANNEL_COLOR, {.a = dialog, .b = purpose, .data = attach(std::move(info))});
}

int32_t wk_chat_level_for(BoostFeature feature) {
    api_help_get_app_config(main_connection());
    return api_config_boost_level_min(static_cast<int32_t>(feature));
}

void register_boosts(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHANNEL_COLOR_SET, show_boosts);
    registry.on_command(WCMD_CHANNEL_LEVEL_ACTION, wk_chat_boosts);
}
