/*
 * Answers two requests of the GUI: the sticker or emoji sets that a group may choose from, and the
 * emoji statuses open to a channel. Each handler gathers several answers of the service into one
 * list and posts a single event with a result code. One call decides that code: the group's own
 * sets, or the proposed statuses. The other calls only add to the list, and their failure leaves
 * it shorter. The two lists of status IDs stay in memory per thread between requests, together
 * with the hash that lets the service answer that nothing has changed.
 */
#include "api/boosts.h"
#include "api/emoji.h"
#include "api/peer_info.h"
#include "api/stickers.h"
#include "tl/flag_bits.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/peers/documents.h"
#include "worker/peers/records.h"
#include "worker/request.h"
#include "worker/stickers/stickers.h"

#include <algorithm>

namespace {

constexpr size_t most_group_sets = StickerSetList::most_sets;
constexpr size_t most_listed_ids = 200;
constexpr size_t most_colored_statuses = 7;
constexpr size_t most_installed_emoji_sets = 64;
constexpr size_t most_featured_emoji_sets = 128;

/// The picture that heads the statuses and stands for having none.
constexpr uint64_t no_status_emoji = 5'246'772'116'543'512'028;

// The sets of a group

void add_featured_sets(GroupStickerSetList& list, bool of_emoji) {
    // The sticker call asks for one cover per set, since only the first cover's key is used. A
    // failure here is not reported and leaves the list empty and unmarked.
    const auto featured = of_emoji ? api_messages_get_featured_emoji_stickers(main_connection(), most_group_sets)
                                   : api_messages_get_featured_stickers(main_connection(), most_group_sets, 1);
    if (!featured.ok())
        return;
    list.featured = true;
    for (const auto& [set, covers] : featured.value)
        list.entries.push_back(
            {wk_acct_sticker_set_row(set), covers.empty() ? 0 : wk_peer_register_doc(covers[0]).key});
}

// Only a failure of the group's own list is returned. When the full info cannot be had, `current`
// keeps its default and the sets are still listed.
ApiStatus load_group_sets(GroupStickerSetList& list, const RawInputPeer& group, bool of_emoji) {
    if (const auto info = api_peer_get_full_info(main_connection(), group); info.ok()) {
        const TlChatFull& full = info.value.chat_full;
        list.current = wk_acct_sticker_set_row(of_emoji ? full.emoji_set : full.sticker_set);
    }

    const auto own = of_emoji ? api_messages_get_emoji_stickers(main_connection(), most_group_sets)
                              : api_messages_get_all_stickers(main_connection(), most_group_sets);
    if (worker_report_failure(of_emoji ? "getEmojiStickers" : "getAllStickers", own))
        return own;
    for (const StickerSetInfo& set : own.value)
        list.entries.push_back({wk_acct_sticker_set_row(set)});
    // Proposals stand in only when there is no set at all. The result is API_OK even if they fail
    // too, so an empty list can be a successful answer.
    if (list.entries.empty())
        add_featured_sets(list, of_emoji);
    return API_OK;
}

// Returns `a` unchanged and `b` without its lowest bit, so a `b` of 7 comes back as 3. A peer that
// cannot be resolved is answered too, without a call to the service.
void wk_acct_emoji_stickers(WorkerMsg& command) {
    GroupStickerSetList list;
    const auto group = request_peer(command.a);
    const ApiStatus status = group ? load_group_sets(list, *group, (command.b & group_sets_of_emoji) != 0)
                                   : ApiResult{sticker_request_unusable};
    worker_post_event(WEVT_EMOJI_STICKERS,
                      {.a = command.a, .b = command.b >> 1, .rc = status.rc, .data = attach(std::move(list))});
}

// The emoji statuses of a channel

/// A list that the service sends again only when it has changed.
struct KeptIds {
    using Call = ApiValue<std::vector<uint64_t>>(MtpConnection&, uint64_t& hash, size_t capacity);

    // "Not modified" is a success only if a list was loaded before; otherwise it is passed on for
    // the caller to judge. After a failure `ids` still holds the earlier list, and without a
    // connection the result is API_ERR_TRANSPORT even then.
    ApiStatus refresh(Call& call) {
        const auto answer = worker_connected() ? call(main_connection(), hash, most_listed_ids) : API_ERR_TRANSPORT;
        if (answer.rc == API_NOT_MODIFIED && is_loaded)
            return API_OK;
        if (answer.ok()) {
            ids = answer.value;
            is_loaded = true;
        }
        return answer;
    }

    uint64_t hash = 0;
    std::vector<uint64_t> ids;
    bool is_loaded = false;
};

struct StatusIds {
    KeptIds proposed;
    KeptIds restricted;
};

thread_local StatusIds statuses;

// Drops an ID of 0, a picture key of 0 and an ID already listed, so the first place an emoji was
// given is the one it keeps.
void add_once(EmojiStatusList& list, uint64_t document_id, PictureKey key) {
    const auto id = static_cast<int64_t>(document_id);
    const auto is_same = [&](const EmojiChoice& listed) { return listed.id == id; };
    if (id != 0 && key != 0 && std::none_of(list.emojis.begin(), list.emojis.end(), is_same))
        list.emojis.push_back({id, key});
}

void add_first_section(EmojiStatusList& list) {
    std::vector<uint64_t> wanted = statuses.proposed.ids;
    wanted.push_back(no_status_emoji);
    // One call covers all the IDs, ahead of the single lookups below. A proposed ID whose lookup
    // yields nothing gets key 0 and is left out by `add_once`.
    wk_peer_color_emoji_docs(wanted);

    list.sections.emplace_back();
    // Added directly and not through `add_once`, so that the entry for no status heads the list
    // even when its picture is unknown.
    list.emojis.push_back({no_status_emoji, worker_emoji_doc_handle(no_status_emoji).value_or(0)});
    const auto colored = api_messages_get_sticker_set(main_connection(), {StickerSetChoice::Kind::channel_statuses},
                                                      most_colored_statuses);
    if (!worker_report_failure("ChannelColored", colored)) {
        for (const TlDocumentRef& document : colored.value.documents)
            add_once(list, document.id, worker_emoji_doc_get(document));
    }
    for (const uint64_t id : statuses.proposed.ids)
        add_once(list, id, worker_emoji_doc_handle(id).value_or(0));
}

// Turns a failure into an empty result after reporting it, so the caller cannot tell it from a
// list without sets.
template <typename Sets>
Sets sets_or_none(std::string_view method, ApiValue<Sets> answer) {
    if (answer.ok())
        return std::move(answer.value);
    worker_report("%s %s", method, answer.error);
    return {};
}

/// The installed sets, then the featured ones that are not installed.
StickerSets load_emoji_sets() {
    StickerSets sets =
        sets_or_none("getEmojiStickers", api_messages_get_emoji_stickers(main_connection(), most_installed_emoji_sets));
    const CoveredStickerSets featured =
        sets_or_none("getFeaturedEmojiStickers",
                     api_messages_get_featured_emoji_stickers(main_connection(), most_featured_emoji_sets));
    for (const CoveredStickerSet& proposal : featured) {
        // Compares with the growing list: installed sets 5 and 8 with featured sets 8 and 9 give
        // 5, 8, 9, and a set featured twice is added once.
        if (std::none_of(sets.begin(), sets.end(), [&](const auto& set) { return set.id == proposal.set.id; }))
            sets.push_back(proposal.set);
    }
    return sets;
}

void wk_acct_channel_emoji_statuses() {
    const ApiStatus proposed = statuses.proposed.refresh(api_account_get_channel_default_emoji_statuses);
    if (worker_report_failure("getChannelDefaultEmojiStatuses", proposed))
        return worker_post_event(WCMD_CHANNEL_EMOJI_STATUSES, {.rc = proposed.rc});
    const ApiStatus restricted = statuses.restricted.refresh(api_account_get_channel_restricted_status_emojis);
    // API_NOT_MODIFIED gets here only while no restricted list has been loaded, and is not
    // reported. After any failure the IDs held so far, perhaps none, are used below.
    if (restricted.rc != API_NOT_MODIFIED)
        worker_report_failure("getChannelRestrictedStatusEmojis", restricted);

    EmojiStatusList list;
    add_first_section(list);
    for (const StickerSetInfo& set : load_emoji_sets()) {
        if (set.flags & tl_flag::sticker_set::channel_emoji_status)
            wk_peer_emoji_status_set(list, wk_acct_sticker_set_row(set), statuses.restricted.ids);
    }
    worker_post_event(WCMD_CHANNEL_EMOJI_STATUSES, {.data = attach(std::move(list))});
}

} // namespace

void register_chat_stickers(WorkerRegistry& registry) {
    registry.on_command(WCMD_EMOJI_STICKERS, wk_acct_emoji_stickers);
    // Answered under the command's own number, while the group's sets come back as
    // WEVT_EMOJI_STICKERS.
    registry.on_command(WCMD_CHANNEL_EMOJI_STATUSES, wk_acct_channel_emoji_statuses);
}
