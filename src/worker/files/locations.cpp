/*
 * Writes the file locations that download requests carry, as bytes ready to be sent.
 */
#include "worker/files/locations.h"

#include "api/call.h"

namespace {

// Documents and photos have the same fields in the same order, so only the constructor differs.
Bytes file_location(uint32_t ctor, uint64_t id, uint64_t access_hash, ByteView reference, std::string_view size_type) {
    return to_bytes(TlWriter{ctor}.u64(id).u64(access_hash).bytes(reference).string(size_type).data());
}

} // namespace

Bytes document_location(uint64_t id, uint64_t access_hash, ByteView file_reference, std::string_view size_type) {
    return file_location(tl_id::input_document_file_location, id, access_hash, file_reference, size_type);
}

Bytes photo_location(uint64_t id, uint64_t access_hash, ByteView file_reference, std::string_view size_type) {
    return file_location(tl_id::input_photo_file_location, id, access_hash, file_reference, size_type);
}

// With no flags set the service gives the small picture; the peer is already serialised and goes
// in as it is.
Bytes wk_peer_photo_location(const RawInputPeer& peer, uint64_t photo_id) {
    return to_bytes(
        TlWriter{tl_id::input_peer_photo_file_location}.u32(no_flags).raw(peer.bytes()).u64(photo_id).data());
}
