/*
 * Tests how a session encrypts, numbers, dates and accepts messages, how the key exchange's number
 * is factored, and how sessions survive on disk. The Session fixture plays the service: it builds
 * packets with the session's own key and hands them to mtp_decrypt(), which either fills `opened`
 * or turns them away. The clock is set by hand, so message ids and limits can be foretold to the
 * second. Calls within a test build on each other, because accepted messages change the window of
 * known ids and the first one sets time_offset.
 */
#include "mtproto/session.h"

#include "crypto/master_key.h"
#include "crypto/sha256.h"
#include "mtproto/factorise.h"
#include "mtproto/session_file.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "tl/ids.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t now = 1'800'000'000;

// A message id has the time in seconds in its upper half. The lower half is 4 * count + 1, so ids
// of one second grow with count and are odd, as ids from the service must be: count 2 gives 9.
// Adding 1 makes an id even and thereby invalid.
constexpr uint64_t server_id(uint32_t seconds, uint32_t count = 0) {
    return uint64_t{seconds} << 32 | (4 * count + 1);
}

class Session : public testing::Test {
protected:
    // The defaults make a valid frame at the lower limit: 4 bytes of body in 16 leave 12 of
    // padding. Size has to be a multiple of 16, because the 32 bytes of header and the rest are
    // encrypted in blocks of 16.
    struct Frame {
        uint64_t msg_id = server_id(now);
        uint32_t announced_size = 4;
        size_t size = 16; ///< Of body and padding.
        // First byte of the session id. The session under test has zero there, so another value
        // makes the frame belong to a different session.
        uint8_t session_byte = 0;
    };

    Session() {
        clock.set_date(std::chrono::seconds(now));
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(cv_random(session.auth_key));
    }

    // Builds and encrypts a packet as the service would, even if its fields are wrong. As the
    // message key is computed over those same fields, a bad frame passes the key check and is
    // refused for the fault under test. The salt at 0 and the sequence number at 24 stay zero. The
    // body must fit in frame.size.
    Bytes packet_of(const Frame& frame, ByteView body = {}) const {
        Bytes plaintext(32 + frame.size);
        plaintext[8] = frame.session_byte;
        store_le(plaintext, 16, frame.msg_id);
        store_le(plaintext, 28, frame.announced_size);
        copy_bytes(ByteSpan(plaintext).subspan(32, body.size()), body);
        // The digest covers the plaintext with its padding, so it has to be taken before encrypt()
        // overwrites the plaintext in place. The key bytes from 96 on are those for messages from
        // the service; our own direction uses others.
        const Sha256Digest digest = crypto_sha256({ByteView(session.auth_key).subspan(96, 32), plaintext});
        const ByteView msg_key = ByteView(digest).subspan(8, 16);
        mtp_kdf(session, msg_key, Sender::server).encrypt(plaintext);

        // The packet starts with the id of the key, left at zero to match a session whose
        // auth_key_id was never set.
        Bytes packet(8);
        append(packet, msg_key);
        append(packet, plaintext);
        return packet;
    }

    /// A message with this body, padded by 12 to 27 bytes.
    Bytes packet_with(uint64_t msg_id, ByteView body) const {
        // Twelve bytes at least, then up to the next multiple of 16. A body of 4 gets 12; a body
        // of 5 would end at 17 and gets 15 more, which makes 27. The outer remainder turns a full
        // 16 into 0.
        const size_t padding = 12 + (16 - (body.size() + 12) % 16) % 16;
        return packet_of(
            {.msg_id = msg_id, .announced_size = static_cast<uint32_t>(body.size()), .size = body.size() + padding},
            body);
    }

    // Takes the packet by value, so decryption in place does not alter the caller's bytes and a
    // test can present the same packet again as a replay.
    DecryptResult decrypt(Bytes packet) { return mtp_decrypt(session, packet, opened); }

    MtpPacket opened;

    ManualClock clock;
    MtpSession session;
};

// The 56 bytes are 8 of key id, 16 of message key and 32 of encrypted header. Body and padding
// together fill whole blocks: 16 + 16, 4 + 12, 5 + 27 and 15 + 17.
TEST_F(Session, PadsWith12To27Bytes) {
    for (const auto& [body_size, padding] : {std::pair{16U, 16U}, {4, 12}, {5, 27}, {15, 17}})
        EXPECT_EQ(mtp_encrypt(session, Bytes(body_size), MessageClass::content)->size(), 56 + body_size + padding);
}

TEST_F(Session, NeverUsesAnIdTwiceEvenWhenTheClockIsSetBack) {
    std::set<uint64_t> ids;
    // The clock stands still and each correction sets it to the same second, so nothing but the
    // counter can keep the ids apart. They are 4 apart, and six of them starting at 0 end at 20.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(ids.insert(mtp_next_msg_id(session)).second);
        EXPECT_TRUE(ids.insert(mtp_next_msg_id(session)).second);
        // Declared inside the loop, since a count kept over all three rounds would reach the limit
        // of two corrections.
        int corrections = 0;
        ASSERT_TRUE(rpc_fix_time_offset(session, server_id(now), 17, corrections));
    }
    EXPECT_EQ(*ids.rbegin(), (uint64_t{now} << 32) + 20);
}

// Codes 16 and 17 say that our id was too low or too high, so the notice's own time is worth
// taking; 18 is about something else. The count stays with the caller and stops a request from
// being corrected and sent again without end.
TEST_F(Session, CorrectsItsClockTwiceAndOnlyForTheTwoCodes) {
    int corrections = 0;
    EXPECT_FALSE(rpc_fix_time_offset(session, server_id(now + 1000), 18, corrections));
    EXPECT_TRUE(rpc_fix_time_offset(session, server_id(now + 1000), 16, corrections));
    EXPECT_EQ(mtp_next_msg_id(session) >> 32, now + 1000);
    // The id may go back below the one from now + 1000: code 17 means that the service found that
    // one too high and did not take it.
    EXPECT_TRUE(rpc_fix_time_offset(session, server_id(now - 1000), 17, corrections));
    EXPECT_EQ(mtp_next_msg_id(session) >> 32, now - 1000);
    EXPECT_FALSE(rpc_fix_time_offset(session, server_id(now), 16, corrections));
    EXPECT_EQ(session.content_count, 0U);
}

/// The msg_id and seq_no of a packet that we sent, as the service reads them.
std::pair<uint64_t, uint32_t> header_of(const MtpSession& session, Bytes packet) {
    // Skips 8 bytes of key id and 16 of message key. Decryption is in place, on this function's
    // own copy of the packet.
    const ByteSpan plaintext = ByteSpan(packet).subspan(24);
    mtp_kdf(session, ByteView(packet).subspan(8, 16), Sender::client).decrypt(plaintext);
    return {load_le<uint64_t>(plaintext, 16), load_le<uint32_t>(plaintext, 24)};
}

// The service orders the messages of a session by their ids, and their sequence numbers must grow in that order. So
// after a correction the next id is above all that the service may have taken, and the request sent again comes
// after all that went before it.
TEST_F(Session, ACorrectionKeepsIdsAndSequenceNumbersGrowing) {
    // Each offset stands for two messages, so {0, 1000} sends four: two in time and two that are
    // 1000 seconds early. Code 17 then says that the early ones were refused; the next id falls
    // back to `now` and has to be above the first two alone. With code 16 the earlier ones may all
    // have been taken, so in the first case the id stays in the second `now` although the
    // corrected clock reads one second less.
    struct Case {
        std::string_view what;
        std::vector<int32_t> offsets; ///< ours, while a request and an acknowledgement went
        uint32_t code;
        int32_t notice_lead; ///< of the clock of the notice over ours
        size_t taken;        ///< the first so many of the messages may have been taken
        uint32_t seconds;    ///< of the next id
    };
    const Case cases[] = {
        {"a notice read in the second after it was made", {0, 0}, 16, -1, 4, now},
        {"our clock slow", {0}, 16, 1000, 2, now + 1000},
        {"our clock fast", {1000}, 17, 0, 0, now},
        {"our clock fast after messages that went in time", {0, 1000}, 17, 0, 2, now},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh session for each case, so that ids, offset and sequence numbers do not carry
        // over. The key is shared.
        MtpSession sending;
        sending.auth_key = session.auth_key;
        std::vector<std::pair<uint64_t, uint32_t>> sent;
        const auto send = [&](MessageClass message_class) {
            const auto packet = mtp_encrypt(sending, Bytes(4), message_class);
            EXPECT_TRUE(packet);
            return header_of(sending, packet.value_or(Bytes(80)));
        };
        for (const int32_t offset : test.offsets) {
            sending.time_offset = offset;
            sent.push_back(send(MessageClass::content));
            sent.push_back(send(MessageClass::service));
        }
        int corrections = 0;
        ASSERT_TRUE(rpc_fix_time_offset(sending, server_id(now + test.notice_lead), test.code, corrections));
        EXPECT_EQ(sending.time_offset, test.notice_lead);

        const auto [msg_id, seq_no] = send(MessageClass::content);
        EXPECT_EQ(msg_id >> 32, test.seconds);
        // Ids are compared with the messages that may have been taken, but sequence numbers with
        // all that were sent, refused ones included. A content message counts 1, the
        // acknowledgement after it 2, and the next content message 3, whatever the clock did.
        for (size_t index = 0; index < sent.size(); ++index) {
            if (index < test.taken) {
                EXPECT_GT(msg_id, sent[index].first) << index;
            }
            EXPECT_GT(seq_no, sent[index].second) << index;
        }
    }
}

// In order: an even id; 8 bytes of padding, below the 12 required; a length that is no multiple of
// 4; a length beyond the end; one so large that adding the 32 bytes of header in 32 bits would
// wrap to 28; 1028 bytes of padding, above the limit of 1024; no padding; and another session. The
// first has a time 99 seconds ahead, which must not move our clock.
TEST_F(Session, RejectsMalformedFramesWithoutATrace) {
    const Frame frames[] = {
        {.msg_id = server_id(now + 99) + 1},
        {.announced_size = 8},
        {.announced_size = 2},
        {.announced_size = 20},
        {.announced_size = 0xFFFFFFFC},
        {.announced_size = 12, .size = 1040},
        {.announced_size = 0, .size = 0},
        {.session_byte = 1},
    };
    for (const Frame& frame : frames)
        EXPECT_EQ(decrypt(packet_of(frame)), DecryptResult::rejected) << &frame - frames;

    // Padding of exactly 1024 is still accepted. One bit is then changed in every byte in turn, so
    // the key id, the message key and the whole encrypted part are covered.
    const Bytes good = packet_of({.announced_size = 16, .size = 1040});
    for (size_t i = 0; i < good.size(); ++i) {
        Bytes changed = good;
        changed[i] ^= 0x10;
        EXPECT_EQ(decrypt(changed), DecryptResult::rejected) << i;
    }
    // The changed copies carried the same message id as the good packet. Had one of them been
    // counted or remembered, the good packet would now be taken for a replay.
    EXPECT_EQ(session.recv_count, 0U);
    EXPECT_EQ(session.time_offset, 0);
    EXPECT_EQ(decrypt(good), DecryptResult::ok);
}

// The first answer sets the offset to 9. The second is 20 seconds ahead of the corrected clock,
// which is within the tolerance, and the offset stays as it is.
TEST_F(Session, FollowsTheServiceClockButNotThatOfAReplay) {
    const Bytes old = packet_of({.msg_id = server_id(now + 9)});
    EXPECT_EQ(decrypt(old), DecryptResult::ok);
    EXPECT_EQ(session.time_offset, 9);
    EXPECT_EQ(decrypt(packet_of({.msg_id = server_id(now + 29)})), DecryptResult::ok);
    EXPECT_EQ(session.time_offset, 9);

    clock.advance(100s);
    EXPECT_EQ(decrypt(old), DecryptResult::replayed);
    // Fills the window with newer ids until the old one is pushed out. It is then unknown, yet
    // still refused, because it is lower than all ids that are kept.
    for (uint32_t count = 0; count < MessageIdWindow::capacity; ++count)
        ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(now + 110, count)})), DecryptResult::ok);
    EXPECT_EQ(decrypt(old), DecryptResult::replayed);
    EXPECT_EQ(session.time_offset, 9);
}

/// The body of a container of these messages, each four bytes unless given.
Bytes container_of(std::vector<std::pair<uint64_t, Bytes>> items) {
    Bytes body;
    append_le(body, tl_id::msg_container);
    append_le(body, static_cast<uint32_t>(items.size()));
    for (auto& [msg_id, item] : items) {
        if (item.empty())
            append_le(item, tl_id::pong);
        append_le(body, msg_id);
        append_le(body, uint32_t{1});
        append_le(body, static_cast<uint32_t>(item.size()));
        append(body, item);
    }
    return body;
}

// Both notices share the first four fields. A salt notice has the new salt after them, and leaving
// it out would make the body too short to read.
Bytes notice(uint32_t ctor, uint64_t bad_msg_id, uint32_t code) {
    Bytes body;
    append_le(body, ctor);
    append_le(body, bad_msg_id);
    append_le(body, uint32_t{1});
    append_le(body, code);
    if (ctor == tl_id::bad_server_salt)
        append_le(body, uint64_t{0x5A17});
    return body;
}

TEST_F(Session, ChecksEveryItemOfAContainerAndDiscardsItWholeForOneBadItem) {
    // Sets the clock and puts an id in the window first, so the items below are judged against a
    // known time.
    ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(now)})), DecryptResult::ok);
    const uint64_t first = server_id(now, 1);
    const uint64_t second = server_id(now, 2);
    const uint64_t container = server_id(now, 3);
    Bytes nested = container_of({{first, {}}});
    Bytes two_bytes = {1, 2};
    Bytes too_long = container_of({{first, {}}, {second, {}}});
    // Offset 40 is the length of the second item: 8 bytes of container header, 16 of the first
    // item's header, 4 of its body, then 12 of the second's id and sequence number. Saying 8
    // instead of 4 makes the item reach past the container into the padding.
    store_le(too_long, 8 + 16 + 4 + 12, uint32_t{8});
    const struct {
        const char* fault;
        Bytes body;
        DecryptResult result;
    } cases[] = {
        {"an even msg_id", container_of({{first, {}}, {second + 1, {}}}), DecryptResult::rejected},
        {"a body of two bytes", container_of({{first, {}}, {second, two_bytes}}), DecryptResult::rejected},
        {"a length beyond the end", too_long, DecryptResult::rejected},
        {"a container inside", container_of({{first, {}}, {second, nested}}), DecryptResult::rejected},
        {"bytes after the last item",
         [] {
             Bytes body = container_of({{server_id(now, 1), {}}});
             append_le(body, uint32_t{0});
             return body;
         }(),
         DecryptResult::rejected},
        {"an item an hour ahead", container_of({{first, {}}, {server_id(now + 3600), {}}}), DecryptResult::ignored},
        {"an item a day behind", container_of({{server_id(now - 86400), {}}, {second, {}}}), DecryptResult::ignored},
    };
    // A malformed item makes the packet `rejected`, a well-formed one outside the time limits
    // `ignored`. The sound item beside it is not delivered in either case.
    for (const auto& [fault, body, result] : cases)
        EXPECT_EQ(decrypt(packet_with(container, body)), result) << fault;

    // None of them left a trace: the same ids are new in a good container.
    ASSERT_EQ(decrypt(packet_with(container, container_of({{first, {}}, {second, {}}}))), DecryptResult::ok);
    EXPECT_TRUE(opened.is_container);
    EXPECT_EQ(opened.items.size(), 2U);
    EXPECT_EQ(opened.items[1].msg_id, second);
    // One for the message that opened the test and one for the container; its items are not
    // counted.
    EXPECT_EQ(session.recv_count, 2U);
}

TEST_F(Session, IgnoresAnIdSeenBeforeOrLowerThanAllThatAreKept) {
    ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(now, 5)})), DecryptResult::ok);
    ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(now, 9)})), DecryptResult::ok);
    EXPECT_EQ(decrypt(packet_of({.msg_id = server_id(now, 9)})), DecryptResult::replayed);
    // Count 4 was never received, but it is below 5, the lowest id kept, so it cannot be told from
    // a forgotten one. Count 7 lies between kept ids and is known to be new.
    EXPECT_EQ(decrypt(packet_of({.msg_id = server_id(now, 4)})), DecryptResult::replayed);
    EXPECT_EQ(decrypt(packet_of({.msg_id = server_id(now, 7)})), DecryptResult::ok);

    // In a container, items seen before are set apart, to be acknowledged again but not handled.
    const auto body = container_of({{server_id(now, 7), {}}, {server_id(now, 10), {}}, {server_id(now, 10), {}}});
    ASSERT_EQ(decrypt(packet_with(server_id(now, 11), body)), DecryptResult::ok);
    ASSERT_EQ(opened.items.size(), 1U);
    EXPECT_EQ(opened.items[0].msg_id, server_id(now, 10));
    // The repeats are 7, received earlier on its own, and the second 10, which repeats an item of
    // this same container.
    EXPECT_EQ(opened.repeats.size(), 2U);
    EXPECT_EQ(decrypt(packet_with(server_id(now, 11), body)), DecryptResult::replayed);
}

TEST_F(Session, HoldsTheServiceToItsClockOnceKnownSaveForNoticesAboutUs) {
    // The first answer of a connection sets the clock, however far off it is.
    ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(now + 5000)})), DecryptResult::ok);
    EXPECT_EQ(session.time_offset, 5000);
    const uint32_t service_now = now + 5000;
    // An id may be up to 30 seconds ahead, and 301 behind is too old. The last id is in time at
    // 299 seconds behind but lower than all that are kept, so `replayed` and not `ignored` shows
    // that it passed the time check.
    for (const auto& [seconds, result] : {std::pair{service_now + 3600, DecryptResult::ignored},
                                          {service_now - 86400, DecryptResult::ignored},
                                          {service_now + 31, DecryptResult::ignored},
                                          {service_now - 301, DecryptResult::ignored},
                                          {service_now + 30, DecryptResult::ok},
                                          {service_now - 300 + 1, DecryptResult::replayed}}) {
        // The cast makes the difference signed, so that a failure prints -301 and not a huge
        // number.
        EXPECT_EQ(decrypt(packet_of({.msg_id = server_id(seconds, 1)})), result) << int64_t{seconds} - service_now;
    }
    EXPECT_EQ(session.time_offset, 5000);

    // Notices of a wrong salt or clock may come from anywhere in time, but only about a message that we sent.
    ASSERT_TRUE(mtp_encrypt(session, Bytes(4), MessageClass::content));
    const uint64_t ours = session.last_msg_id;
    const struct {
        Bytes body;
        DecryptResult result;
    } notices[] = {
        {notice(tl_id::bad_server_salt, ours + 4, 48), DecryptResult::ignored},
        {notice(tl_id::bad_msg_notification, ours, 18), DecryptResult::ignored},
        {notice(tl_id::bad_server_salt, ours, 48), DecryptResult::ok},
        {container_of({{server_id(service_now + 3601, 3), notice(tl_id::bad_msg_notification, ours, 17)}}),
         DecryptResult::ok},
    };
    uint32_t count = 10;
    for (const auto& [body, result] : notices)
        EXPECT_EQ(decrypt(packet_with(server_id(service_now + 3600, ++count), body)), result) << count;
    EXPECT_EQ(session.time_offset, 5000); // Taking the clock of a notice is for whoever handles it.

    // A new connection's first answer sets the clock again.
    session.awaiting_first_answer = true;
    ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(now - 86400 * 2 + 7200)})), DecryptResult::replayed);
    ASSERT_EQ(decrypt(packet_of({.msg_id = server_id(service_now + 7200)})), DecryptResult::ok);
    EXPECT_EQ(session.time_offset, 12200);
}

// The factors come back with the smaller as p, whichever way round they were multiplied. Primes
// have no such pair and give no value.
TEST(Factorise, SplitsProductsUpTo64Bits) {
    const auto factors = mtp_factor_pq(0x17ED48941A08F981);
    ASSERT_TRUE(factors);
    EXPECT_EQ(factors->p, 0x494C553BU);
    EXPECT_EQ(factors->q, 0x53911073U);
    // Two primes just below 2^32, whose product nearly fills 64 bits, so arithmetic that overflows
    // would show here.
    EXPECT_EQ(mtp_factor_pq(4294967291ULL * 4294967279ULL).value().p, 4294967279U);
    EXPECT_EQ(mtp_factor_pq(14).value().q, 7U);
    EXPECT_FALSE(mtp_factor_pq(3));
    EXPECT_FALSE(mtp_factor_pq(65537));
    EXPECT_FALSE(mtp_factor_pq(18446744073709551557ULL)); // the largest prime below 2^64, at once
    // A very uneven product: the other factor is far larger than 32 bits and needs the full width
    // of q.
    EXPECT_EQ(mtp_factor_pq(3ULL * 6148914691236517199ULL).value().p, 3U);
}

class SessionFile : public testing::Test {
protected:
    // Sessions are sealed with the master key, so it has to be open before a test saves or loads
    // one.
    SessionFile() { EXPECT_EQ(store_key_open(), KeyOpenResult::loaded); }

    // A missing file reads as empty bytes, so comparing contents never has to deal with an absent
    // value.
    static Bytes contents() { return read_file("session.bin", 1000).value_or(Bytes()); }

    static Bytes saved_with_salt(uint64_t salt) {
        EXPECT_TRUE(session_save("session.bin", 2, {.auth_key = {}, .server_salt = salt}));
        return contents();
    }
};

TEST_F(SessionFile, APlainFileIsReadAndSealed) {
    // These 24 bytes and a key of 256 make 280. With 281 the file is one byte too long and is
    // refused, and removing that byte makes it readable. The byte 0x85 is a signed data centre
    // number, -123, and the numbers are little-endian.
    Bytes plain = *from_hex("4356545001850000"
                            "0807060504030201"
                            "1100000000000000");
    plain.resize(281, 0xAB);
    ASSERT_TRUE(write_file("session.bin", plain));
    EXPECT_FALSE(store_session_load("session.bin"));

    plain.pop_back();
    ASSERT_TRUE(write_file("session.bin", plain));
    // The first load reads the plain file and replaces it with a sealed one of 320 bytes; the
    // second reads the sealed one. Both must give the same record.
    for (int load = 0; load < 2; ++load) {
        const SessionRecord record = store_session_load("session.bin").value();
        EXPECT_EQ(record.dc, -123);
        EXPECT_EQ(record.auth_key_id, 0x0102030405060708U);
        EXPECT_EQ(record.server_salt, 0x11U);
        EXPECT_EQ(to_bytes(record.auth_key), Bytes(256, 0xAB));
        EXPECT_EQ(contents().size(), 320U);
        EXPECT_EQ(to_hex(contents()).substr(0, 24), "435654500200000043564543");
    }
}

TEST_F(SessionFile, ASaveInterruptedAtAnyStepLeavesOneOfTheTwoSessions) {
    const Bytes before = saved_with_salt(1);
    const Bytes after = saved_with_salt(2);
    // The first 200 bytes of a sealed file stand for a write that was broken off.
    const Bytes torn(after.begin(), after.begin() + 200);

    struct State {
        std::vector<std::pair<std::string, Bytes>> files;
        uint64_t salt;
    };
    // A save writes .part, moves the present file to .old, moves .part into place and removes
    // .old. While the main file is whole, it wins, even over a complete .part. If it is missing, a
    // complete .part finishes the save, and a torn one makes .old come back. A torn main file also
    // falls back to .old.
    const State states[] = {
        {{{"", before}, {".part", torn}}, 1},      {{{"", before}, {".part", after}}, 1},
        {{{".old", before}, {".part", after}}, 2}, {{{".old", before}, {".part", torn}}, 1},
        {{{".old", before}, {"", after}}, 2},      {{{".old", before}, {"", torn}}, 1},
    };
    for (const State& state : states) {
        SCOPED_TRACE(&state - states);
        // Deleting has to remove .part and .old as well, or the load after it would bring back the
        // session of the previous state.
        store_session_delete("session.bin");
        EXPECT_FALSE(store_session_load("session.bin"));
        for (const auto& [suffix, bytes] : state.files)
            ASSERT_TRUE(write_file("session.bin" + suffix, bytes));
        EXPECT_EQ(store_session_load("session.bin").value().server_salt, state.salt);
        // The file must match byte for byte, so recovery puts one of the existing files in place,
        // and the leftovers are gone afterwards.
        EXPECT_EQ(contents(), state.salt == 1 ? before : after);
        EXPECT_FALSE(file_exists("session.bin.part") || file_exists("session.bin.old"));
    }
}

// Once the key is closed, loading gives nothing and saving fails before it changes the file, so
// the sealed session is still there for when the key can be opened again.
TEST_F(SessionFile, WithoutTheMasterKeyNothingIsTouched) {
    const Bytes before = saved_with_salt(1);
    store_key_close();
    EXPECT_FALSE(store_session_load("session.bin"));
    EXPECT_FALSE(session_save("session.bin", 2, {}));
    EXPECT_EQ(contents(), before);
}

} // namespace
