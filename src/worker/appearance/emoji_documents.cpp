/*
 * Fetches the documents of custom emoji and enters their picture keys by emoji id, where
 * worker_emoji_doc_handle finds them. Lookups by id go through fetch_documents, which skips what
 * is known and asks in batches. Sticker sets arrive as documents and go straight to note_document.
 * The handlers for background emojis and topic icons also answer the GUI, with a list or with the
 * code of the failed request.
 */
#include "worker/appearance/emoji_documents.h"

#include "api/call.h"
#include "api/emoji.h"
#include "worker/peers/documents.h"
#include "worker/request.h"
#include "worker/text/templates.h"

#include <algorithm>

namespace {

constexpr size_t documents_per_request = 64;
constexpr size_t most_topic_icons = 128;
constexpr size_t most_set_documents = 200;

/// The picture that heads the patterns and stands for having none.
constexpr uint64_t no_pattern_emoji = 0x48D04771'00001DDC;

constexpr std::string_view emoji_placeholder = "\u25AB";

// Outlives the command, so that an answer of API_NOT_MODIFIED can be served from it. Once filled,
// `ids` begins with no_pattern_emoji.
struct BackgroundEmojis {
    uint64_t hash = 0;
    std::vector<uint64_t> ids;
};

thread_local BackgroundEmojis background_emojis;

bool is_among(uint64_t id, std::span<const uint64_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

PictureKey note_document(const TlDocumentRef& document) {
    const PictureKey key = wk_peer_register_doc(document).key;
    worker_emoji_doc_want(document.id, key);
    return key;
}

// Also returns true when nothing was left to ask for. 150 new ids take three requests, for 64, 64
// and 22.
bool fetch_documents(std::span<const uint64_t> ids, std::string_view purpose) {
    std::vector<uint64_t> wanted;
    for (const uint64_t id : ids) {
        // An id entered with key 0 counts as known here, because the test is for an entry and not
        // for a key. Repeats within the call are dropped too.
        if (id != 0 && !worker_emoji_doc_handle(id) && !is_among(id, wanted))
            wanted.push_back(id);
    }

    for (std::span<const uint64_t> rest = wanted; !rest.empty();) {
        const auto batch = first_of(rest, documents_per_request);
        rest = rest.subspan(batch.size());
        const auto documents = api_messages_get_custom_emoji_documents(main_connection(), batch);
        // This batch and those after it stay unmarked, so a later call asks for them again.
        // Earlier batches keep their keys.
        if (!documents.ok()) {
            worker_report("%s: getCustomEmojiDocuments fehlgeschlagen", purpose);
            return false;
        }
        // Every id asked for is entered with 0 before the real keys follow. One that the service
        // leaves out keeps the 0 and is not requested again.
        for (const uint64_t id : batch)
            worker_emoji_doc_want(id, 0);
        for (const TlDocumentRef& document : documents.value)
            note_document(document);
    }
    return true;
}

ApiStatus load_background_emojis() {
    if (!worker_connected())
        return API_ERR_TRANSPORT;
    auto& [hash, ids] = background_emojis;
    // One less than the list may hold, because no_pattern_emoji is put in front below.
    const auto list =
        api_account_get_default_background_emojis(main_connection(), hash, BackgroundEmojiList::most_emojis - 1);
    // An unchanged list is a success only if there is one to reuse.
    if (list.rc == API_NOT_MODIFIED && !ids.empty())
        return API_OK;
    if (list.ok()) {
        ids = list.value;
        ids.insert(ids.begin(), no_pattern_emoji);
    }
    return list;
}

void wk_peer_background_emojis() {
    const ApiStatus status = load_background_emojis();
    if (worker_report_failure("getDefaultBackgroundEmojis", status))
        return worker_post_event(WCMD_BACKGROUND_EMOJIS, {.rc = status.rc});

    // A failure here does not stop the answer: emoji without a key are listed with 0.
    wk_peer_color_emoji_docs(background_emojis.ids);
    BackgroundEmojiList list;
    for (const uint64_t id : background_emojis.ids)
        list.emojis.push_back({static_cast<int64_t>(id), worker_emoji_doc_handle(id).value_or(0)});
    worker_post_event(WCMD_BACKGROUND_EMOJIS, {.data = attach(std::move(list))});
}

void wk_peer_topic_icons() {
    const StickerSetChoice choice{StickerSetChoice::Kind::topic_icons};
    const auto icons = worker_connected() ? api_messages_get_sticker_set(main_connection(), choice, most_topic_icons)
                                          : API_ERR_TRANSPORT;
    if (worker_report_failure("Themensymbole", icons))
        return worker_post_event(WCMD_TOPIC_ICONS, {.rc = icons.rc});

    PictureKeyList list;
    for (const TlDocumentRef& document : icons.value.documents)
        list.keys.push_back(note_document(document));
    worker_post_event(WCMD_TOPIC_ICONS, {.a = list.keys.size(), .data = attach(list)});
}

} // namespace

bool wk_peer_color_emoji_docs(std::span<const uint64_t> document_ids) {
    return fetch_documents(document_ids, "Farben");
}

void wk_peer_message_emoji_docs(std::span<const uint64_t> document_ids) {
    if (worker_connected())
        fetch_documents(document_ids, "Nachricht");
}

// Topics with an icon id of 0 need no check, as fetch_documents drops them.
void wk_peer_topic_icon_docs(std::span<const ForumTopicRecord> topics) {
    std::vector<uint64_t> ids;
    for (const ForumTopicRecord& topic : topics)
        ids.push_back(topic.icon_emoji_id);
    if (worker_connected())
        fetch_documents(ids, "Themensymbole");
}

void wk_peer_emoji_status_set(EmojiStatusList& list, const StickerSetRow& set, std::span<const uint64_t> excluded_ids) {
    if (list.sections.size() >= EmojiStatusList::most_sections || list.emojis.size() >= EmojiStatusList::most_emojis)
        return;
    const StickerSetChoice choice{.id = static_cast<uint64_t>(set.id),
                                  .access_hash = static_cast<uint64_t>(set.access_hash)};
    const auto contents = api_messages_get_sticker_set(main_connection(), choice, most_set_documents);
    if (worker_report_failure("Emoji-Status: getStickerSet", contents))
        return;

    // The section is stored as the index of its first emoji. If the list holds 40 and the set adds
    // 2, the section starts at 40 and the next one at 42.
    const size_t first = list.emojis.size();
    std::vector<uint64_t> unwanted(excluded_ids.begin(), excluded_ids.end());
    for (const TlDocumentRef& document : contents.value.documents) {
        // The key is entered before the filter, so emoji that are left out of the list become
        // known as well.
        const PictureKey key = note_document(document);
        if (list.emojis.size() >= EmojiStatusList::most_emojis || is_among(document.id, unwanted))
            continue;
        list.emojis.push_back({static_cast<int64_t>(document.id), key});
        // Added to the excluded ids, so that an emoji occurring twice in the set is listed once.
        unwanted.push_back(document.id);
    }
    if (list.emojis.size() > first)
        list.sections.push_back({first, set.title});
}

void wk_text_append_emoji(SpannedText& text, uint64_t document_id) {
    const CVText placeholder = txt_from_utf8(emoji_placeholder);
    const PictureKey key = worker_emoji_doc_handle(document_id).value_or(0);
    // The link's target carries the key in hex, 255 as ff. Without a key the reader sees the bare
    // placeholder.
    text += key != 0 ? SpannedText::link(placeholder, custom_emoji_target + format_text("%lx", key)) : placeholder;
}

void register_emoji_documents(WorkerRegistry& registry) {
    registry.on_command(WCMD_BACKGROUND_EMOJIS, wk_peer_background_emojis);
    registry.on_command(WCMD_TOPIC_ICONS, wk_peer_topic_icons);
}
