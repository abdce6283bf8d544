#include "client.h"

#include "localdc/codec/codec.h"
#include "localdc/world/world.h"

namespace localdc {
namespace {

constexpr Id me = first_account.id;

/// How a client of another make starts: its first call announces the layer and the connection.
Json announced(int layer, const Json& query) {
    return make("invokeWithLayer", {{"layer", layer},
                                    {"query", make("initConnection", {{"api_id", api_id},
                                                                      {"device_model", "Elsewhere"},
                                                                      {"system_version", "1"},
                                                                      {"app_version", "1"},
                                                                      {"system_lang_code", "en"},
                                                                      {"lang_code", "en"},
                                                                      {"query", query}})}});
}

/// The input form of a dialog's peer, from the users and chats that came with it.
Json input_peer_of(const Json& peer, const Json& answer) {
    const auto access_hash = [&](std::string_view list, int64_t id) {
        for (const Json& entry : answer[std::string(list)]) {
            if (entry["id"] == id)
                return entry.value("access_hash", int64_t{0});
        }
        return int64_t{0};
    };
    if (name_of(peer) == "peerUser")
        return make("inputPeerUser",
                    {{"user_id", peer["user_id"]}, {"access_hash", access_hash("users", peer["user_id"])}});
    if (name_of(peer) == "peerChat")
        return make("inputPeerChat", {{"chat_id", peer["chat_id"]}});
    return make("inputPeerChannel",
                {{"channel_id", peer["channel_id"]}, {"access_hash", access_hash("chats", peer["channel_id"])}});
}

/// Logs in, reads the chat list and every history, sends a reply and reads it back, all in the public schema: the
/// client's reader throws at the first constructor that the public schema does not have. With `odd_acks`, every
/// answer is acknowledged in a content message, as several common libraries do.
void use_as_a_public_client(Server& server, int layer, bool odd_acks) {
    Client client(server.port(), server.make_auth_key(), public_schema());
    const auto call = [&](const Json& request) {
        const Json result = client.call(request);
        if (odd_acks)
            client.send(make("msgs_ack", {{"msg_ids", Json::array({client.last_received_id})}}), true);
        return result;
    };

    const Json sent = call(
        announced(layer, make("auth.sendCode",
                              {{"phone_number", first_account.phone}, {"api_id", api_id}, {"api_hash", api_hash}})));
    ASSERT_EQ(name_of(sent), "auth.sentCode");
    const Json signed_in = call(make("auth.signIn", {{"phone_number", first_account.phone},
                                                     {"phone_code_hash", sent["phone_code_hash"]},
                                                     {"phone_code", login_code}}));
    ASSERT_EQ(signed_in["user"]["id"], me);

    const Json dialogs = call(make("messages.getDialogs", {{"offset_peer", make("inputPeerEmpty")}, {"limit", 100}}));
    ASSERT_EQ(name_of(dialogs), "messages.dialogs");
    ASSERT_GT(dialogs["dialogs"].size(), 5u);
    size_t messages = 0;
    for (const Json& dialog : dialogs["dialogs"]) {
        const Json history =
            call(make("messages.getHistory", {{"peer", input_peer_of(dialog["peer"], dialogs)}, {"limit", 100}}));
        ASSERT_TRUE(name_of(history).starts_with("messages.")) << history.dump();
        messages += history["messages"].size();
    }
    EXPECT_GT(messages, 50u);

    const Json sam =
        make("inputPeerUser", {{"user_id", second_account.id},
                               {"access_hash", server.world()->input_peer(second_account.id)["access_hash"]}});
    const int32_t last = call(make("messages.getHistory", {{"peer", sam}, {"limit", 1}}))["messages"][0]["id"];
    const Json reply_to = make("inputReplyToMessage", {{"reply_to_msg_id", last}, {"quote_text", "x"}});
    const Json updates = call(make("messages.sendMessage", {{"peer", sam},
                                                            {"message", "Written at layer " + std::to_string(layer)},
                                                            {"reply_to", reply_to},
                                                            {"random_id", layer}}));
    ASSERT_FALSE(name_of(updates) == "rpc_error") << updates.dump();

    const Json back = call(make("messages.getHistory", {{"peer", sam}, {"limit", 1}}))["messages"][0];
    EXPECT_EQ(back["message"], "Written at layer " + std::to_string(layer));
    EXPECT_EQ(back["reply_to"]["reply_to_msg_id"], last);

    // What others do reaches this client as pushes in its own layer too.
    server.world()->send_text(second_account.id, me, "And back");
    Json push = client.receive();
    for (; !push.is_null() && push.dump().find("And back") == std::string::npos; push = client.receive()) {
    }
    EXPECT_FALSE(push.is_null());
}

TEST(PublicLayer, OlderClientsGetOnlyThePublicSchema) {
    for (const int layer : {228, 229}) {
        SCOPED_TRACE(layer);
        TestServer server({.population = Population::seeded});
        use_as_a_public_client(server, layer, false);
    }
}

TEST(PublicLayer, AcknowledgementsWithOddSeqNoAreNotedAndTaken) {
    std::vector<std::string> lines;
    std::mutex guard;
    {
        Server server({.population = Population::seeded, .log = [&](std::string_view line) {
                           const std::scoped_lock held(guard);
                           lines.emplace_back(line);
                       }});
        use_as_a_public_client(server, 228, true);
        // Unacknowledged are only the last pushes, which were read with no call after them.
        EXPECT_LT(server.unacknowledged_count(), 4u);
    }
    const auto starting = [&](std::string_view prefix) {
        return std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(prefix); });
    };
    EXPECT_GT(starting("note: msgs_ack with an odd seq_no"), 5);
    EXPECT_EQ(starting("violation"), 0);
}

TEST(PublicLayer, OurOwnTestsStayStrict) {
    TestServer server;
    Client client(server, me);
    EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
    client.send(make("msgs_ack", {{"msg_ids", Json::array({client.last_received_id})}}), true);
    EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
    EXPECT_EQ(server.take_deviations(), std::vector<std::string>{"msgs_ack with an odd seq_no"});
}

} // namespace
} // namespace localdc
