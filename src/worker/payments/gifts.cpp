#include "worker/protocol/gifts.h"

#include "api/payments.h"
#include "base/ascii.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/payments/payments.h"
#include "worker/peers/documents.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t most_kept_gifts = 200;

struct KeyedByGift {
    using Key = uint64_t;
    static Key of(const TlUniqueStarGift& gift) { return gift.id; }
};

using GiftTable = RoundRobinCache<TlUniqueStarGift, KeyedByGift, most_kept_gifts>;

thread_local GiftTable gift_table;

void keep_gift(const TlUniqueStarGift& gift) {
    if (TlUniqueStarGift* known = gift_table.find(gift.id))
        *known = gift;
    else
        gift_table.append(gift);
}

PictureKey key_of(const TlDocumentRef& document) {
    return document.valid ? worker_emoji_doc_get(document) : 0;
}

bool brings_colors(const TlUniqueStarGift& gift) {
    return gift.has_peer_color && gift.peer_color.collectible_id != 0;
}

void load_color_emojis(std::span<const TlUniqueStarGift> gifts) {
    std::vector<uint64_t> ids;
    for (const TlUniqueStarGift& gift : gifts) {
        if (brings_colors(gift))
            ids.insert(ids.end(), {gift.peer_color.gift_emoji_id, gift.peer_color.background_emoji_id});
    }
    wk_peer_color_emoji_docs(ids);
}

GiftColors colors_of(const PeerLook& look) {
    return {
        .accent = look.accent_color,
        .dark_accent = static_cast<int32_t>(look.dark_accent_color),
        .count = look.color_count,
        .dark_count = look.dark_color_count,
        .stripes = look.colors,
        .dark_stripes = look.dark_colors,
        .gift_emoji_id = static_cast<int64_t>(look.gift_emoji_id),
        .background_emoji_id = static_cast<int64_t>(look.background_emoji_id),
        .gift_emoji_key = worker_emoji_doc_handle(look.gift_emoji_id).value_or(0),
        .background_emoji_key = worker_emoji_doc_handle(look.background_emoji_id).value_or(0),
    };
}

CVText mention_of(PeerRef peer) {
    const auto mention = [](const auto* known) {
        return known && !known->username.empty() ? "@" + wk_text_one_line(known->username) : CVText();
    };
    return peer.kind == PeerKind::user ? mention(wk_peer_find_user(peer.id)) : mention(worker_find_dialog_chat(peer));
}

GiftRecord record_of(const TlUniqueStarGift& gift) {
    return {
        .id = static_cast<int64_t>(gift.id),
        .gift_id = static_cast<int64_t>(gift.gift_id),
        .number = gift.num,
        .total = gift.availability_total,
        .mine = wk_peer_is_self(gift.owner),
        .requires_premium = gift.flag6_require_premium,
        .title = wk_text_one_line(gift.title),
        .peer_name = mention_of(gift.theme_peer),
        .model_name = wk_text_one_line(gift.model_name),
        .model_document_id = static_cast<int64_t>(gift.model_doc_id),
        .model_key = key_of(gift.model_doc),
        .pattern_name = wk_text_one_line(gift.pattern_name),
        .pattern_document_id = static_cast<int64_t>(gift.pattern_doc_id),
        .pattern_key = key_of(gift.pattern_doc),
        .has_backdrop = gift.has_backdrop,
        .backdrop_name = wk_text_one_line(gift.backdrop_name),
        .backdrop_center = gift.backdrop_center,
        .backdrop_edge = gift.backdrop_edge,
        .backdrop_pattern = gift.backdrop_pattern,
        .backdrop_text = gift.backdrop_text,
        .resale_ton_only = gift.flag7_resale_ton_only,
        .resale_stars = gift.resale_stars,
        .resale_ton = gift.resale_ton,
        .has_colors = brings_colors(gift),
        .colors = brings_colors(gift) ? colors_of(gift.peer_color) : GiftColors{},
    };
}

void list_catalogue() {
    const auto gifts = worker_connected()
                           ? api_payments_get_star_gifts(main_connection(), StarGiftCatalogue::most_gifts)
                           : API_ERR_TRANSPORT;
    if (worker_report_failure("getStarGifts", gifts))
        return worker_post_event(WCMD_STAR_GIFTS, {.a = GiftListKind::catalogue, .rc = gifts.rc});

    StarGiftCatalogue catalogue;
    for (const TlStarGift& gift : gifts.value) {
        catalogue.gifts.push_back({.gift_id = static_cast<int64_t>(gift.id),
                                   .sticker_key = key_of(gift.sticker),
                                   .resale_count = static_cast<int32_t>(gift.availability_resale),
                                   .min_resale_stars = static_cast<int32_t>(gift.resell_min_stars),
                                   .brings_colors = gift.flag10_peer_color_available,
                                   .title = wk_text_one_line(gift.title)});
    }
    worker_post_event(WCMD_STAR_GIFTS, {.a = GiftListKind::catalogue, .data = attach(std::move(catalogue))});
}

void list_collectibles(GiftListKind kind, std::string_view text) {
    const bool is_resale = kind == GiftListKind::resale;
    const int64_t gift_id = is_resale ? worker_parse_i64(text) : 0;
    ApiValue<CountedGiftPage> page = API_ERR_TRANSPORT;
    if (worker_connected())
        page = is_resale ? api_payments_get_resale_star_gifts(main_connection(), gift_id, trim(text))
                         : api_payments_get_saved_star_gifts(main_connection(), text);
    if (worker_report_failure(is_resale ? "getResaleStarGifts" : "getSavedStarGifts", page))
        return worker_post_event(WCMD_STAR_GIFTS, {.a = kind, .rc = page.rc});

    load_color_emojis(page.value.gifts);
    GiftList list{kind, gift_id, page.value.total, page.value.next_offset, {}};
    for (const TlUniqueStarGift& gift : page.value.gifts) {
        keep_gift(gift);
        list.gifts.push_back(record_of(gift));
    }
    worker_post_event(WCMD_STAR_GIFTS, {.a = kind, .data = attach(std::move(list))});
}

void wk_pay_star_gifts(WorkerMsg& command) {
    const auto kind = static_cast<GiftListKind>(command.a);
    if (kind == GiftListKind::catalogue)
        list_catalogue();
    else if (kind == GiftListKind::own || kind == GiftListKind::resale)
        list_collectibles(kind, command.text);
}

} // namespace

const TlUniqueStarGift* wk_pay_find_gift(uint64_t id) {
    return gift_table.find(id);
}

void register_gifts(WorkerRegistry& registry) {
    registry.on_command(WCMD_STAR_GIFTS, wk_pay_star_gifts);
    registry.find_own_gift = wk_pay_find_gift;
    registry.on_logged_out.add([] { gift_table = GiftTable(); });
}
