#pragma once

// The stickers, GIFs and custom emoji that the GUI has been told of, and names by key or handle.

#include "tl/document.h"
#include "worker/protocol/stickers.h"

struct RegisteredDocument {
    PictureKey key = 0;
    TlDocumentRef document;
};

/// Stores or refreshes the document. Once the table is full, the oldest give way.
DocHandle wk_peer_register_doc(const TlDocumentRef& document);

// Null for a document that has given way, or never was here.

const RegisteredDocument* wk_peer_find_doc(const DocHandle& handle);
const RegisteredDocument* wk_peer_find_doc(PictureKey key);

/// Notes a custom emoji's key. 0 marks one that was asked for and not delivered, so that it is not asked for again.
void worker_emoji_doc_want(uint64_t document_id, PictureKey key);

/// Nothing for an id that was never noted.
std::optional<PictureKey> worker_emoji_doc_handle(uint64_t document_id);

/// The id that was noted with this key; 0 for none.
uint64_t worker_emoji_doc_id(PictureKey key);

/// The noted key; without one the document is registered and noted.
PictureKey worker_emoji_doc_get(const TlDocumentRef& document);
