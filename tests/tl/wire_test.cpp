/*
 * Checks the TL writer, reader, decoders and skippers on raw bytes. The writer's output is
 * compared with hand-written hex and with wire(), which turns a text form of an object into bytes.
 * The decoding tests mostly go through result_of, which runs one function over a fresh reader and
 * gives its final result, so a case need not look at decoded values. The id of an unknown
 * constructor is kept outside the reader, so tl_last_unknown_ctor() must be asked before a later
 * decode can replace it.
 */
#include "samples.h"
#include "tl/message.h"
#include "tl/object.h"
#include "tl/skip.h"
#include "tl/writer.h"

namespace {

// std::function also takes a pointer to a TlReader method, such as &TlReader::bytes; it is called
// on the reader and its return value is dropped.
TlResult result_of(const std::function<void(TlReader&)>& decode, ByteView bytes) {
    TlReader reader{bytes};
    decode(reader);
    return reader.result();
}

/// `levels` objects inside one another: the outer ones from a format, around the innermost.
std::string nested(int levels, std::string_view outer, std::string innermost) {
    // Starts at 1 because the innermost object is itself a level: nested(3, ...) wraps twice.
    for (int level = 1; level < levels; ++level)
        innermost = format_text(outer, innermost);
    return innermost;
}

TEST(Writer, WritesNumbersLowByteFirst) {
    EXPECT_EQ(to_hex(TlWriter{1}.u64(0x0102030405060708).i32(-2).boolean(true).f64(1).data()), "01000000"
                                                                                               "0807060504030201"
                                                                                               "feffffff"
                                                                                               "b5757299"
                                                                                               "000000000000f03f");
}

TEST(Writer, StringsOfEveryLengthFormMatchTheCodecAndReadBack) {
    // Sizes up to 253 have one length byte, larger ones a marker and three; 3 fills its four bytes
    // exactly, while 4 needs padding.
    for (const size_t size : {0, 1, 3, 4, 253, 254, 255, 300, 70000}) {
        const std::string text(size, 'x');
        const Bytes expected = wire("'" + text + "'", "string");
        EXPECT_EQ(to_bytes(TlWriter{}.string(text).data()), expected) << size;
        TlReader reader{expected};
        EXPECT_EQ(reader.string(), text);
        EXPECT_EQ(reader.remaining(), 0u);
    }
}

TEST(Writer, ALostAppendFailsTheRequestForGood) {
    TlWriter part;
    // One byte over the limit. The u32 that follows would fit, but must not make the writer good
    // again.
    part.bytes(Bytes(TlWriter::max_string_size + 1)).u32(1);
    EXPECT_FALSE(part.ok());
    EXPECT_FALSE(TlWriter{1}.append(part).u32(2).ok());
}

TEST(Reader, AFailureSticksAndLeavesThePosition) {
    const Bytes bytes = *from_hex("0100000002000000");
    TlReader reader{bytes};
    EXPECT_EQ(reader.u32(), 1u);
    // Eight bytes are wanted and four are left, so nothing is consumed. The next u32 would fit,
    // yet gives 0 because the reader has already failed.
    EXPECT_EQ(reader.u64(), 0u);
    EXPECT_EQ(reader.u32(), 0u);
    reader.fail_unknown(5);
    EXPECT_EQ(reader.result(), TL_DECODE_TRUNCATED);
    EXPECT_EQ(reader.position(), 4u);
}

TEST(Reader, RefusesMalformedStringsVectorsAndBools) {
    EXPECT_EQ(result_of(&TlReader::bytes, *from_hex("fe0500")), TL_DECODE_TRUNCATED);
    EXPECT_EQ(result_of(&TlReader::bytes, *from_hex("056162636465")), TL_DECODE_TRUNCATED) << "padding is missing";
    EXPECT_EQ(result_of(&TlReader::vector, TlWriter{}.vector(UINT32_MAX).data()), TL_DECODE_TRUNCATED);
    EXPECT_EQ(result_of(&TlReader::vector, TlWriter{7}.u32(0).data()), TL_DECODE_UNKNOWN_CTOR);
    // A wrong bool id counts as truncated, unlike a wrong vector id, but is still recorded.
    EXPECT_EQ(result_of(&TlReader::boolean, TlWriter{8}.data()), TL_DECODE_TRUNCATED);
    EXPECT_EQ(tl_last_unknown_ctor(), 8u);
}

TEST(Reader, CutsTextsBetweenCharacters) {
    // The characters take 1, 2 and 3 bytes, so a limit of 5 falls inside the last one and the cut
    // moves back to 3.
    EXPECT_EQ(tl_cut_text("aä€", 5), "aä");
    EXPECT_EQ(tl_cut_text("aä€", 6), "aä€");
    EXPECT_EQ(tl_cut_text({"a\0b", 3}, 6), "a");
}

TEST(Object, ReportsTheInnermostUnknownIdAndIdsOfAnotherType) {
    const Bytes message = wire("{'_':'message', 'entities':[{'_':'messageEntityBold'}]}");
    EXPECT_EQ(result_of(tl_decode_message, with_unknown(message, tl_id::message_entity_bold)), TL_DECODE_UNKNOWN_CTOR);
    EXPECT_EQ(tl_last_unknown_ctor(), unknown_id);
    // The id is a known one, but not of a photo, so it is reported like an unknown id.
    EXPECT_EQ(result_of(tl_skip_photo, message), TL_DECODE_UNKNOWN_CTOR);
    EXPECT_EQ(tl_last_unknown_ctor(), tl_id::message);
}

TEST(Object, LimitsNesting) {
    const struct {
        std::function<void(TlReader&)> decode;
        int allowed_levels;
        const char* outer;
        const char* innermost;
    } cases[] = {
        {tl_skip_input_peer, 3, "{'_':'inputPeerUserFromMessage', 'peer':%s}", "{'_':'inputPeerSelf'}"},
        {tl_skip_rich_text, 17, "{'_':'textBold', 'text':%s}", "{'_':'textPlain'}"},
        {tl_skip_page_block, 17, "{'_':'pageBlockCover', 'cover':%s}", "{'_':'pageBlockDivider'}"},
        {tl_decode_uploaded_media, 17, "{'_':'messageMediaStory', 'story':{'_':'storyItem', 'media':%s}}",
         "{'_':'messageMediaEmpty'}"},
        {tl_decode_uploaded_media, 17, "{'_':'messageMediaPoll', 'attached_media':%s}", "{'_':'messageMediaEmpty'}"},
        {tl_skip_media, 17,
         "{'_':'messageMediaWebPage', 'webpage':{'_':'webPage', 'attributes':"
         "[{'_':'webPageAttributeStory', 'story':{'_':'storyItem', 'media':%s}}]}}",
         "{'_':'messageMediaEmpty'}"},
    };
    // Testing the last allowed depth and the one after it pins the limit exactly.
    for (const auto& [decode, levels, outer, innermost] : cases) {
        EXPECT_EQ(result_of(decode, wire(nested(levels, outer, innermost))), TL_DECODE_OK) << outer;
        EXPECT_EQ(result_of(decode, wire(nested(levels + 1, outer, innermost))), TL_DECODE_TRUNCATED) << outer;
    }
}

TEST(Object, SurvivesEndlessNestingOfAnyOtherType) {
    TlWriter arrays;
    // The innermost null completes the data, so the refusal comes from the depth and not from
    // missing bytes.
    for (int level = 0; level < 100000; ++level)
        arrays.u32(tl_id::json_array).vector(1);
    EXPECT_EQ(result_of(TlSkipObject{TlType::JSONValue}, arrays.u32(tl_id::json_null).data()), TL_DECODE_TRUNCATED);
}

} // namespace
