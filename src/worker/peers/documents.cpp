#include "worker/peers/documents.h"

#include <unordered_map>

namespace {

constexpr size_t most_documents = 2000;
constexpr uint32_t document_key_salt = 0x53544B31; // "STK1"

struct DocumentTable {
    std::vector<RegisteredDocument> slots;
    std::unordered_map<uint64_t, uint32_t> slot_by_id;
    uint32_t next_slot = 0;
};

using EmojiHandleTable = std::unordered_map<uint64_t, PictureKey>;

thread_local DocumentTable table;
thread_local EmojiHandleTable emoji_keys;

uint32_t claim_slot(uint64_t id) {
    if (const auto found = table.slot_by_id.find(id); found != table.slot_by_id.end())
        return found->second;

    const uint32_t slot = table.next_slot;
    table.next_slot = (slot + 1) % most_documents;
    if (slot == table.slots.size()) {
        table.slots.emplace_back();
    } else {
        // An emoji whose document gives way has to be fetched again.
        table.slot_by_id.erase(table.slots[slot].document.id);
        emoji_keys.erase(table.slots[slot].document.id);
    }
    table.slot_by_id.emplace(id, slot);
    return slot;
}

uint16_t side_or_unknown(int32_t pixels) {
    return pixels > 0 && pixels <= UINT16_MAX ? static_cast<uint16_t>(pixels) : 0;
}

} // namespace

DocHandle wk_peer_register_doc(const TlDocumentRef& document) {
    const uint32_t slot = claim_slot(document.id);
    const PictureKey key = fold_id(static_cast<int64_t>(document.id), document_key_salt);
    table.slots[slot] = {key, document};
    return {slot, static_cast<uint32_t>(document.id), key, side_or_unknown(document.width),
            side_or_unknown(document.height)};
}

const RegisteredDocument* wk_peer_find_doc(const DocHandle& handle) {
    if (handle.slot >= table.slots.size())
        return nullptr;
    const RegisteredDocument& entry = table.slots[handle.slot];
    return static_cast<uint32_t>(entry.document.id) == handle.id_low ? &entry : nullptr;
}

const RegisteredDocument* wk_peer_find_doc(PictureKey key) {
    for (const RegisteredDocument& entry : table.slots) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

void worker_emoji_doc_want(uint64_t document_id, PictureKey key) {
    emoji_keys[document_id] = key;
}

std::optional<PictureKey> worker_emoji_doc_handle(uint64_t document_id) {
    const auto found = emoji_keys.find(document_id);
    return found == emoji_keys.end() ? std::nullopt : std::optional(found->second);
}

PictureKey worker_emoji_doc_get(const TlDocumentRef& document) {
    if (const PictureKey noted = worker_emoji_doc_handle(document.id).value_or(0))
        return noted;
    const PictureKey key = wk_peer_register_doc(document).key;
    worker_emoji_doc_want(document.id, key);
    return key;
}

uint64_t worker_emoji_doc_id(PictureKey key) {
    for (const auto& [document_id, noted] : emoji_keys) {
        if (noted == key && key != 0)
            return document_id;
    }
    return 0;
}
