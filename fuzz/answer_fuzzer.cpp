// The readers of pieces that recur in answers, and the intake of the users, chats and messages that come with them.

#include "mtproto/answer_intake.h"
#include "mtproto/answer_readers.h"
#include "mtproto/connection.h"

#include "base/verify.h"

// Every reader starts at the first byte of the same input through a view or TlReader of its own,
// so where one stops or fails does not change what the next one sees. Malformed input is the
// normal case: results are mostly ignored, and only a broken bound or rule trips a VERIFY.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input(data, size);
    rpc_error_text(input);

    constexpr size_t capacity = 16;
    std::vector<TlDocumentRef> documents;
    TlReader stickers(input);
    tl_read_sticker_sets(stickers, documents, capacity);
    VERIFY(documents.size() <= capacity, "Too many stickers were read");

    for (const auto selection : {StickerSetSelection::stickers, StickerSetSelection::emoji}) {
        // Made anew for each selection, so that the capacity check below counts one read alone.
        std::vector<CoveredStickerSet> sets;
        TlReader covered(input);
        const size_t before = covered.position();
        if (tl_read_covered_sticker_sets(covered, selection, sets, capacity, 4) == API_ERR_PARSE)
            VERIFY(covered.position() == before, "A failed read of sticker sets moved on");
        VERIFY(sets.size() <= capacity, "Too many sticker sets were read");
    }

    for (const auto kind : {GiftVectorKind::star_gifts, GiftVectorKind::saved_gifts}) {
        UniqueGiftPage page;
        TlReader gifts(input);
        tl_read_gift_vector(gifts, 1, kind, page, capacity);
        VERIFY(page.gifts.size() <= capacity, "Too many gifts were read");
    }

    std::string patterns;
    TlReader phones(input);
    tl_read_phone_patterns(phones, patterns, '\n');
    TlReader strings(input);
    tl_skip_string_vector(strings);

    // The first four bytes become the little-endian number and the rest the body: 10 bytes leave a
    // body of 6, exactly 4 an empty one. Fewer could not fill the number.
    if (size >= sizeof(uint32_t)) {
        TlReader header(input.subspan(sizeof(uint32_t)));
        tl_read_messages_header(header, load_le<uint32_t>(input));
    }
    tl_read_chats_users(TlReader(input), 0);
    // Shared by the three calls below that take it, but fresh for each input, so nothing cached in
    // it carries over to the next.
    MtpConnection connection;
    TlReader chats_users(input);
    rpc_cache_chats_users(connection, chats_users);
    TlReader peers(input);
    rpc_cache_peers_after_messages(connection, peers);
    rpc_find_missing_invitees(input);
    rpc_take_photo_answer(connection, input, PhotoOwner{}, 7);
    return 0;
}
