// Changing the account's colours and emoji status. A change is shown at once, and taken back if it is refused.

#include "api/emoji.h"
#include "tl/star_gift.h"
#include "worker/appearance/appearance.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

// What one command asks for. The colour is for either the name or the profile, and a change of
// status can come with it.
struct LookRequest {
    ColorChoice color;
    std::optional<uint64_t> status_gift; ///< 0 removes the status; nothing leaves it.
};

// The command's `a` holds the change flags and, under look_color_mask, the colour id. Its text
// holds the background emoji, the collectible and, only with with_status, the gift for the status.
LookRequest parse_request(const WorkerMsg& command) {
    const auto changes = Flags<LookChange>::from_bits(command.a);
    const int32_t color_id = command.a & look_color_mask;
    std::string_view numbers = command.text;
    // Each call takes the next number off the text, so the order of the calls below must match the
    // order in the text.
    const auto next_number = [&] { return static_cast<uint64_t>(worker_parse_i64(numbers)); };

    LookRequest request;
    request.color.use = changes.has(LookChange::profile_color) ? PeerColorUse::profile : PeerColorUse::name;
    // A colour id with all bits of the mask set means no colour and becomes -1.
    request.color.color = color_id == look_color_mask ? -1 : color_id;
    request.color.background_emoji_id = next_number();
    request.color.collectible_id = next_number();
    if (changes.has(LookChange::with_status))
        request.status_gift = next_number();
    return request;
}

const TlUniqueStarGift* find_gift(uint64_t id) {
    const auto& find = worker_registry().find_own_gift;
    return id != 0 && find ? find(id) : nullptr;
}

PeerLook changed_look(const PeerLook& before, const ColorChoice& choice) {
    // The record keeps the index plus one: colour 5 is stored as 6, and -1 as 0 for no choice.
    const auto color = static_cast<uint8_t>(choice.color + 1);
    if (choice.use == PeerColorUse::profile) {
        PeerLook look = before;
        look.profile_color = color;
        look.profile_background_emoji_id = choice.background_emoji_id;
        return look;
    }

    PeerLook look;
    look.background_emoji_id = choice.background_emoji_id;
    // The gift's colours replace the whole look, so the fields below have to be written after
    // this.
    if (const TlUniqueStarGift* gift = find_gift(choice.collectible_id); gift && gift->has_peer_color)
        look = gift->peer_color;
    look.color = choice.collectible_id != 0 ? 0 : color;
    look.collectible_id = choice.collectible_id;
    look.profile_color = before.profile_color;
    look.profile_background_emoji_id = before.profile_background_emoji_id;
    return look;
}

// An id of 0 gives an empty block, which removes the status. A gift that is not found leaves just
// its id.
EmojiStatusBlock status_of_gift(uint64_t id) {
    EmojiStatusBlock status;
    status.collectible_id = id;
    if (const TlUniqueStarGift* gift = find_gift(id)) {
        status.document_id = gift->model_doc_id;
        status.pattern_document_id = gift->pattern_doc_id;
        status.center_color = gift->backdrop_center;
        status.edge_color = gift->backdrop_edge;
        status.pattern_color = gift->backdrop_pattern;
        status.text_color = gift->backdrop_text;
    }
    return status;
}

// The records are written before the post because the appearance is read from them. It is forced
// so that it goes out even if it equals the last one sent.
void show(uint64_t user_id, const PeerLook& look, const EmojiStatusBlock& status) {
    worker_set_user_look(user_id, look);
    wk_peer_for_each_copy(user_id, [&](TlUser& user) { user.emoji_status = status; });
    wk_peer_send_appearance(user_ref(user_id), AppearanceSend::forced);
}

void wk_acct_set_emoji_status(WorkerMsg& command) {
    if (!worker_connected() || !wk_peer_self_user())
        return worker_post_event(WEVT_EMOJI_STATUS_SET, {.a = command.a, .rc = API_ERR_TRANSPORT});

    // A copy, since show overwrites the record and a refusal needs the old values.
    const TlUser before = *wk_peer_self_user();
    const LookRequest request = parse_request(command);
    const PeerLook look = changed_look(before.look, request.color);
    const EmojiStatusBlock status = request.status_gift ? status_of_gift(*request.status_gift) : before.emoji_status;
    // Fetched before show, so that the first post can already carry the pattern's key.
    wk_peer_color_emoji_docs(std::array{request.color.background_emoji_id});
    show(before.id, look, status);

    ApiStatus color_saved = api_account_update_color(main_connection(), request.color);
    // Being told that the colour is already set counts as success; the GUI learns of it through
    // `b`.
    const bool color_unchanged = color_saved.error == "CHAT_NOT_MODIFIED" || color_saved.error == "USER_NOT_MODIFIED";
    if (color_unchanged)
        color_saved.rc = API_OK;
    // Removing a status that the account does not have is not sent and counts as saved.
    const bool sends_status =
        request.status_gift && (*request.status_gift != 0 || before.emoji_status != EmojiStatusBlock{});
    const ApiStatus status_saved =
        sends_status ? api_account_update_emoji_status(main_connection(), 0, *request.status_gift) : API_OK;

    const bool status_refused = worker_report_failure("updateEmojiStatus", status_saved);
    const bool color_refused = worker_report_failure("updateColor", color_saved);
    // Each half is taken back on its own: with the colour refused and the status accepted, the old
    // look is shown with the new status.
    if (color_refused || status_refused)
        show(before.id, color_refused ? before.look : look, status_refused ? before.emoji_status : status);

    // If both were refused, the colour's error is the one reported.
    const ApiStatus& result = status_refused && !color_refused ? status_saved : color_saved;
    worker_post_event(WEVT_EMOJI_STATUS_SET,
                      {.a = command.a, .b = color_unchanged && result.ok(), .rc = result.rc, .text = result.error});
}

} // namespace

void register_own_look(WorkerRegistry& registry) {
    registry.on_command(WCMD_SET_EMOJI_STATUS, wk_acct_set_emoji_status);
}
