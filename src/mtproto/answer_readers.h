#pragma once

// Readers of pieces that recur in answers.

#include "base/fixed_text.h"
#include "core/service_results.h"
#include "tl/document.h"
#include "tl/star_gift.h"
#include "tl/sticker_set.h"
#include "tl/user.h"

/// "400 CHAT_INVALID", from an `rpc_error` with its constructor; empty when not even the code is there.
std::string rpc_error_text(ByteView answer);

/// Whether there was one.
bool tl_skip_string_vector(TlReader& reader);

/// Appends the usable ones of a `Vector<Document>` while `documents` holds fewer than `capacity`.
bool tl_read_sticker_sets(TlReader& reader, std::vector<TlDocumentRef>& documents, size_t capacity);

struct CoveredStickerSet {
    StickerSetInfo set;
    std::vector<TlDocumentRef> covers;
};

/// Sets of masks are never wanted.
enum class StickerSetSelection { stickers, emoji };

/// Appends the wanted ones of a `Vector<StickerSetCovered>` while `sets` holds fewer than `capacity`. After
/// `API_ERR_PARSE` the reader is where it was.
ApiResult tl_read_covered_sticker_sets(TlReader& reader, StickerSetSelection selection,
                                       std::vector<CoveredStickerSet>& sets, size_t capacity, size_t covers_per_set);

enum class GiftVectorKind { star_gifts, saved_gifts };

struct UniqueGiftPage {
    std::vector<TlUniqueStarGift> gifts;
    std::string next_offset;
};

/// Appends the unique ones of a vector of gifts while the page holds fewer than `capacity`, and reads the offset that
/// bit 0 of `answer_flags` announces. A gift that does not decode ends the page, and fails it only while it is empty.
ApiResult tl_read_gift_vector(TlReader& reader, uint32_t answer_flags, GiftVectorKind kind, UniqueGiftPage& page,
                              size_t capacity);

/// Appends a vector of phone-number patterns, reduced to blanks, digits and 'X'. False when it is malformed or the
/// text would grow beyond 48 KB.
bool tl_read_phone_patterns(TlReader& reader, std::string& text, char separator);

/// First and last name.
FixedUtf8<96> rpc_payment_name_text(const TlUser& user);
