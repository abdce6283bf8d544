/*
 * Sends requests in which an object has been replaced by a gzip_packed one and checks how the
 * server reads them. The first test packs objects in different places with three wrappings of
 * deflate and compares the deviations noted; the second sends content that must be refused.
 * deflated makes the streams with zlib, and the packed bytes are spliced into serialised requests
 * by hand.
 */
#include "client.h"

#include "localdc/codec/codec.h"

#include <zlib.h>

namespace localdc {
namespace {

constexpr Id me = first_account.id;

/// Deflate, wrapped as `window_bits` says: 16 + 15 for gzip, 15 for zlib, -15 for none.
std::string deflated(std::string_view data, int window_bits) {
    // The zeroed struct leaves the allocator fields null, which makes zlib use its own.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A buffer of deflateBound's size lets a single deflate call with Z_FINISH complete the
    // stream, as the check for Z_STREAM_END requires.
    std::string packed(deflateBound(&stream, data.size()), '\0');
    // The cast is for the type of the field alone; deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

std::string bytes_of(const Json& object) {
    return Writer().value(object).bytes();
}

TEST(Packed, EveryWrappingOfDeflateWhereverAnObjectStands) {
    struct Wrapping {
        std::string_view name;
        int window_bits;
        std::vector<std::string> notes;
    };
    // The notes are the deviations expected for each wrapping. All three are answered, but just
    // gzip passes without a note.
    const Wrapping wrappings[] = {
        {"gzip", 16 + MAX_WBITS, {}},
        {"zlib", MAX_WBITS, {"gzip_packed with a zlib stream"}},
        {"raw deflate", -MAX_WBITS, {"gzip_packed with a raw deflate stream"}},
    };
    const Json get_config = make("help.getConfig");
    const auto wrapped = [](std::string_view wrapper, Json fields, const Json& query) {
        fields["query"] = query;
        return make(wrapper, fields);
    };
    // Each a request whose last bytes are the help.getConfig that is packed in place.
    const Json wrappers[] = {
        get_config,
        wrapped("invokeAfterMsg", {{"msg_id", 4}}, get_config),
        wrapped("invokeAfterMsgs", {{"msg_ids", {4, 8}}}, get_config),
        wrapped("invokeWithoutUpdates", {}, get_config),
        wrapped("initConnection", {{"device_model", "Packer"}}, get_config),
        wrapped("invokeWithLayer", {{"layer", overrides_layer}}, get_config),
        wrapped("invokeWithLayer", {{"layer", overrides_layer}},
                wrapped("initConnection", {{"device_model", "Packer"}}, get_config)),
    };

    TestServer server;
    Client client(server, me);
    for (const Wrapping& wrapping : wrappings) {
        SCOPED_TRACE(wrapping.name);
        const auto packed = [&](std::string_view bytes) {
            // Begins with a constructor id of its own, so it can stand wherever a serialised
            // object does.
            return Writer().int32(gzip_packed_id).string(deflated(bytes, wrapping.window_bits)).bytes();
        };
        for (const Json& request : wrappers) {
            SCOPED_TRACE(describe(request));
            std::string body = bytes_of(request);
            const std::string inner = bytes_of(get_config);
            ASSERT_TRUE(body.ends_with(inner));
            // Swaps the packed form for the tail of the body, which the assertion above has shown
            // to be the inner request. The wrapper's own fields stay unpacked in front.
            body.replace(body.size() - inner.size(), inner.size(), packed(inner));
            client.send(client.message(body));
            EXPECT_EQ(name_of(client.receive()["result"]), "config");
            // The same list is expected after each request, which holds only because taking the
            // deviations also empties them.
            EXPECT_EQ(server.take_deviations(), wrapping.notes);
        }
        // In a field, and a packed object packed once more around its request.
        std::string history = bytes_of(make("messages.getHistory", {{"peer", make("inputPeerSelf")}, {"limit", 5}}));
        const std::string peer = bytes_of(make("inputPeerSelf"));
        history.replace(history.find(peer), peer.size(), packed(peer));
        client.send(client.message(packed(history)));
        EXPECT_EQ(name_of(client.receive()["result"]), "messages.messages");
        // Two packed objects came in this message, one within the other, and yet the note is
        // expected once.
        EXPECT_EQ(server.take_deviations(), wrapping.notes);
    }
    // The last help.getConfig came inside both invokeWithLayer and initConnection, so its record
    // must show what each of the two wrappers said.
    const Request seen = server.requests("help.getConfig").back();
    EXPECT_EQ(seen.layer, overrides_layer);
    EXPECT_EQ(seen.connection["device_model"], "Packer");
}

TEST(Packed, DamagedOrWrongTypeIsRefused) {
    TestServer server;
    Client client(server, me);
    // 2 << 20 is 2 MiB of zero bytes, which deflate shrinks to a few kilobytes: a valid stream
    // that is refused for what it unpacks to.
    const std::string bomb = deflated(std::string(2 << 20, '\0'), MAX_WBITS);
    // In the last case the 32 bytes at the end stand for the fields after the peer, six ints and a
    // long, so the body is not too short and the type of the packed object is what is wrong.
    const std::string cases[] = {
        Writer().int32(gzip_packed_id).string("not deflate at all").bytes(),
        Writer().int32(gzip_packed_id).string(bomb).bytes(),
        // a packed ping where the peer of messages.getHistory should be
        bytes_of(make("messages.getHistory")).substr(0, 4)
            + Writer()
                  .int32(gzip_packed_id)
                  .string(deflated(bytes_of(make("ping", {{"ping_id", 1}})), MAX_WBITS))
                  .bytes()
            + std::string(32, '\0'),
    };
    // The cases share one connection, so each refusal must also leave it fit for the next request.
    for (const std::string& body : cases) {
        client.send(client.message(body));
        EXPECT_EQ(client.receive()["result"]["error_message"], "INPUT_METHOD_INVALID");
        EXPECT_EQ(server.take_violations().size(), 1u);
    }
}

} // namespace
} // namespace localdc
