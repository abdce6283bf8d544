// The colours, emoji status and sticker sets of a channel or group. A new look shows at once, and is taken back when
// the service refuses it.

#include "api/chat_settings.h"
#include "worker/admin/admin.h"
#include "worker/admin/boosts.h"
#include "worker/appearance/appearance.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/protocol/stickers.h"

#include <algorithm>

namespace {

constexpr int32_t profile_color_accepted = 1;

struct ColorChange {
    bool wanted = false;
    int32_t color = no_channel_color;
    uint64_t background_emoji_id = 0;
    int32_t level = 0; ///< That the colour takes.

    bool has_color() const { return color != no_channel_color; }
    uint8_t stored_color() const { return has_color() ? static_cast<uint8_t>(color + 1) : 0; }
};

struct LookRequest {
    ColorChange name;
    ColorChange profile;
    bool changes_status = false;
    uint64_t status_id = 0;
    bool keeps_colors = false;
    int32_t status_until = 0;
};

ColorChange next_color_change(std::string_view& text) {
    return {next_number(text) != 0, next_number(text), next_id(text), next_number(text)};
}

LookRequest parse_look(std::string_view text) {
    return {next_color_change(text), next_color_change(text), next_number(text) != 0,
            next_id(text),           next_number(text) != 0,  next_number(text)};
}

void post_refusal(DialogIndex dialog, const ApiStatus& status) {
    worker_post_event(WEVT_CHANNEL_LOOK_DONE,
                      {.a = dialog, .b = LookOutcome::partial, .text = error_or(status, "UNKNOWN")});
}

int32_t level_for(const ManagedChat& chat, const ColorChange& change) {
    const bool is_free = !change.has_color() || change.color == wk_peer_default_color(chat.ref().id);
    return std::max(is_free ? 0 : std::max(change.level, 1),
                    change.background_emoji_id != 0 ? wk_chat_level_for(BoostFeature::channel_background_icon) : 0);
}

/// Whether the chat has both levels. If not, the GUI is told why.
bool wk_chat_boost_check(const ManagedChat& chat, int32_t color_level, int32_t status_level) {
    const ApiValue<BoostsStatus> boosts = wk_chat_load_boosts(chat);
    if (!boosts.ok())
        post_refusal(chat.dialog, boosts);
    else if (status_level > boosts.value.level)
        wk_chat_channel_color(chat.dialog, BoostPurpose::emoji_status, status_level, boosts.value);
    else if (color_level > boosts.value.level)
        wk_chat_channel_color(chat.dialog, BoostPurpose::color, color_level, boosts.value);
    else
        return true;
    return false;
}

void load_emoji(uint64_t document_id) {
    if (document_id != 0)
        wk_peer_color_emoji_docs({&document_id, 1});
}

void show_look(const ManagedChat& chat, const std::function<void(TlChat&)>& change) {
    chat.change_record(change);
    wk_peer_send_appearance(chat.ref(), AppearanceSend::forced);
}

/// Returns whether the service has accepted the colour; if not, `before` is back.
bool send_color(const ManagedChat& chat, PeerColorUse use, const ColorChange& change, const PeerLook& before) {
    const TlPeerColorBrief color{change.has_color() ? change.color : -1, change.background_emoji_id};
    const ApiStatus status = api_channels_update_color(main_connection(), chat.peer, use, color);
    if (worker_report_failure("channels.updateColor", status)) {
        show_look(chat, [&](TlChat& record) { record.look = before; });
        post_refusal(chat.dialog, status);
    }
    return status.ok();
}

void change_status(const ManagedChat& chat, const LookRequest& request) {
    const EmojiStatusBlock before = chat.record().emoji_status;
    if (request.status_id == 0 && before.document_id == 0)
        return;
    const TlEmojiStatusBrief wanted{request.status_id, request.status_id != 0 ? request.status_until : 0};
    load_emoji(wanted.document_id);
    show_look(chat, [&](TlChat& record) {
        record.emoji_status = {};
        record.emoji_status.document_id = wanted.document_id;
        record.emoji_status.until = wanted.until;
    });
    const ApiStatus status = api_channels_update_emoji_status(main_connection(), chat.peer, wanted);
    if (worker_report_failure("channels.updateEmojiStatus", status)) {
        show_look(chat, [&](TlChat& record) { record.emoji_status = before; });
        post_refusal(chat.dialog, status);
    }
}

// These two return whether the chat's level allows their part.

bool change_name_part(const ManagedChat& chat, const LookRequest& request) {
    const bool sets_status = request.changes_status && request.status_id != 0;
    const int32_t status_level = sets_status ? wk_chat_level_for(BoostFeature::channel_emoji_status) : 0;
    if (!wk_chat_boost_check(chat, level_for(chat, request.name), status_level))
        return false;
    if (!request.keeps_colors) {
        const PeerLook before = chat.record().look;
        load_emoji(request.name.background_emoji_id);
        show_look(chat, [&](TlChat& record) {
            record.look.color = request.name.stored_color();
            record.look.background_emoji_id = request.name.background_emoji_id;
        });
        send_color(chat, PeerColorUse::name, request.name, before);
    }
    if (request.changes_status)
        change_status(chat, request);
    return true;
}

bool change_profile_part(const ManagedChat& chat, const LookRequest& request) {
    if (!wk_chat_boost_check(chat, level_for(chat, request.profile), 0))
        return false;
    const PeerLook before = chat.record().look;
    load_emoji(request.profile.background_emoji_id);
    show_look(chat, [&](TlChat& record) {
        record.look.profile_color = request.profile.stored_color();
        record.look.profile_background_emoji_id = request.profile.background_emoji_id;
    });
    // "Keep colours" leaves a group's name colour alone, which it cannot change here; its profile colour is sent.
    if (send_color(chat, PeerColorUse::profile, request.profile, before))
        worker_post_event(WEVT_CHANNEL_LOOK_DONE,
                          {.a = chat.dialog, .b = LookOutcome::partial, .rc = profile_color_accepted});
    return true;
}

bool change_look(DialogIndex dialog, const LookRequest& request) {
    const auto chat = ManagedChat::of(dialog);
    if (!chat || !worker_find_dialog_chat(chat->ref())) {
        post_refusal(dialog, {API_ERR_BAD_ARG, "CHANNEL_INVALID"});
        return false;
    }
    if (request.name.wanted && !change_name_part(*chat, request))
        return false;
    return !request.profile.wanted || change_profile_part(*chat, request);
}

void wk_chat_channel_look(WorkerMsg& command) {
    const bool finished = change_look(command.a, parse_look(command.text));
    worker_post_event(WEVT_CHANNEL_LOOK_DONE,
                      {.a = command.a, .b = finished ? LookOutcome::finished : LookOutcome::stopped});
}

ApiStatus set_emoji_stickers(const ManagedChat& chat, const StickerSetRow& set) {
    if (set.id != 0) {
        const int32_t needed = wk_chat_level_for(BoostFeature::group_emoji_stickers);
        const ApiValue<BoostsStatus> boosts = wk_chat_load_boosts(chat);
        if (!boosts.ok())
            return boosts;
        if (boosts.value.level < needed) {
            wk_chat_channel_color(chat.dialog, BoostPurpose::emoji_stickers, needed, boosts.value);
            return ApiResult{boost_level_too_low};
        }
    }
    return api_channels_set_emoji_stickers(main_connection(), chat.peer, set.id, set.access_hash);
}

void wk_chat_set_stickers(WorkerMsg& command) {
    const auto* chosen = command.data.get<StickerSetRow>();
    const StickerSetRow set = chosen ? *chosen : StickerSetRow{};
    const bool is_emoji_set = command.b != 0;
    ApiStatus status = API_ERR_BAD_ARG;
    if (const auto chat = ManagedChat::of(command.a))
        status = is_emoji_set ? set_emoji_stickers(*chat, set)
                              : api_channels_set_stickers(main_connection(), chat->peer, set.id, set.access_hash);
    if (status.rc != ApiResult{boost_level_too_low})
        worker_report_failure(is_emoji_set ? "setEmojiStickers" : "setStickers", status);
    worker_post_event(WEVT_STICKERS_SET, {.a = command.a, .rc = status.rc, .text = status.error});
}

} // namespace

void register_channel_look(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHANNEL_APPEARANCE, wk_chat_channel_look);
    registry.on_command(WCMD_SET_GROUP_STICKERS, wk_chat_set_stickers);
}
