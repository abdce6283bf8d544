#pragma once

#include "tl/message_record.h"

/// One entry of a list of stickers, custom emoji or saved GIFs.
struct TlDocumentRef {
    bool valid = false; ///< the document has a picture that can be shown; nothing else is set otherwise
    uint64_t id = 0;
    uint64_t access_hash = 0;
    int32_t dc_id = 0;
    Bytes file_reference;  ///< at most 64 bytes
    std::string size_type; ///< the size to download; empty for the document itself
    std::string emoji;     ///< what a sticker stands for; at most 15 bytes
    int32_t width = 0;     ///< of a GIF
    int32_t height = 0;
};

/// Reads a Document into the media kind, the title and the picture, preview and file fields.
void tl_decode_document(TlReader& reader, TlMessage& message);
/// A Document that is a sticker or a custom emoji.
TlDocumentRef tl_decode_document_ref(TlReader& reader);
/// A Document that is a video or an animation.
TlDocumentRef tl_decode_gif_ref(TlReader& reader);
