#pragma once

// Serialised `InputFileLocation` objects.

#include "base/bytes.h"

class RawInputPeer;

/// An empty size type stands for the document itself.
Bytes document_location(uint64_t id, uint64_t access_hash, ByteView file_reference, std::string_view size_type = {});
Bytes photo_location(uint64_t id, uint64_t access_hash, ByteView file_reference, std::string_view size_type);

/// The small form of a user's or chat's picture.
Bytes wk_peer_photo_location(const RawInputPeer& peer, uint64_t photo_id);
