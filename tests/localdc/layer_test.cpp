/*
 * Checks that the server talks to each client in the terms of that client's layer, in answers,
 * pushes and requests alike. use_as_a_public_client runs a whole session through a Client that
 * holds the schema of one layer and returns the constructor names it met, which the first test
 * searches for older and newer keyboard forms. Another test sends an older keyboard and compares
 * what the server understood with what it gives back. The last two send acknowledgements with an
 * odd seq_no and check how a plain Server and a TestServer report them.
 */
#include "client.h"

#include "localdc/codec/codec.h"
#include "localdc/world/world.h"

#include <set>

namespace localdc {
namespace {

constexpr Id me = first_account.id;

/// How a client of another make starts: its first call announces the layer and the connection.
Json announced(int layer, const Json& query) {
    // The layer goes outermost, then the connection, then the query. The answer that comes back is
    // that of the innermost query, so callers check it as if it had been sent bare.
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
    // Gives 0 when the list has no entry with that id, or when the entry carries no hash.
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
    // A basic group is addressed by its id alone, without an access hash.
    if (name_of(peer) == "peerChat")
        return make("inputPeerChat", {{"chat_id", peer["chat_id"]}});
    // Channels come in the "chats" list of an answer, next to the basic groups, so their hash is
    // looked up there.
    return make("inputPeerChannel",
                {{"channel_id", peer["channel_id"]}, {"access_hash", access_hash("chats", peer["channel_id"])}});
}

/// Every constructor in a value.
void collect_names(const Json& value, std::set<std::string>& names) {
    // A value without a constructor name, such as a vector, adds nothing itself but is still
    // searched below.
    if (!name_of(value).empty())
        names.emplace(name_of(value));
    // Iterating an object gives the values of its fields, and an array its elements, so nested
    // constructors are reached at any depth.
    if (value.is_structured()) {
        for (const Json& inner : value)
            collect_names(inner, names);
    }
}

/// The constructors of the keyboards that 229 brought, which a client at 228 does not know.
bool is_of_229(std::string_view name) {
    // Prefixes match from the start of the name, so "inlineButtonType" does not cover
    // "inputInlineButtonType", which needs its own entry. The older keyboardButtonRow and
    // keyboardButtonCallback match none of them.
    return name.starts_with("keyboardInlineButton") || name.starts_with("buttonType")
           || name.starts_with("inlineButtonType") || name.starts_with("inputButtonType")
           || name.starts_with("inputInlineButtonType");
}

/// Logs in, reads the chat list and every history, sends a reply and reads it back, all in the public schema of its
/// layer: the client's reader throws at the first constructor that the schema does not have. With `odd_acks`, every
/// answer is acknowledged in a content message, as several common libraries do. Returns the constructors that came.
std::set<std::string> use_as_a_public_client(Server& server, int layer, bool odd_acks) {
    std::set<std::string> names;
    // The key is made for no account, so the session has to log in before it can read chats.
    Client client(server.port(), server.make_auth_key(), schema_for_layer(layer));
    // Requests go through here so that the names in their results are collected. The
    // acknowledgement follows at once, while last_received_id still belongs to this exchange.
    const auto call = [&](const Json& request) {
        const Json result = client.call(request);
        collect_names(result, names);
        if (odd_acks)
            client.send(make("msgs_ack", {{"msg_ids", Json::array({client.last_received_id})}}), true);
        return result;
    };

    // Only this first call is wrapped in an announcement; the later ones go bare, and their
    // answers must still come in the same layer.
    const Json sent = call(
        announced(layer, make("auth.sendCode",
                              {{"phone_number", first_account.phone}, {"api_id", api_id}, {"api_hash", api_hash}})));
    EXPECT_EQ(name_of(sent), "auth.sentCode");
    // The hash from auth.sendCode ties this sign-in to that request, so the two calls have to come
    // in this order.
    const Json signed_in = call(make("auth.signIn", {{"phone_number", first_account.phone},
                                                     {"phone_code_hash", sent["phone_code_hash"]},
                                                     {"phone_code", login_code}}));
    EXPECT_EQ(signed_in["user"]["id"], me);

    const Json dialogs = call(make("messages.getDialogs", {{"offset_peer", make("inputPeerEmpty")}, {"limit", 100}}));
    EXPECT_EQ(name_of(dialogs), "messages.dialogs");
    // This floor and the one on messages keep the run from passing when there was little to read.
    // They rely on a server with the seeded population.
    EXPECT_GT(dialogs["dialogs"].size(), 5u);
    size_t messages = 0;
    for (const Json& dialog : dialogs["dialogs"]) {
        const Json history =
            call(make("messages.getHistory", {{"peer", input_peer_of(dialog["peer"], dialogs)}, {"limit", 100}}));
        // Accepts each of the forms a history can take, whole, sliced or of a channel, but not an
        // rpc_error.
        EXPECT_TRUE(name_of(history).starts_with("messages.")) << describe(history);
        messages += history["messages"].size();
    }
    EXPECT_GT(messages, 50u);

    const Json sam =
        make("inputPeerUser", {{"user_id", second_account.id},
                               {"access_hash", server.world()->input_peer(second_account.id)["access_hash"]}});
    // With a limit of 1 and no offset, the history holds the newest message, which becomes the
    // target of the reply.
    const int32_t last = call(make("messages.getHistory", {{"peer", sam}, {"limit", 1}}))["messages"][0]["id"];
    const Json reply_to = make("inputReplyToMessage", {{"reply_to_msg_id", last}, {"quote_text", "x"}});
    const Json updates = call(make("messages.sendMessage", {{"peer", sam},
                                                            {"message", "Written at layer " + std::to_string(layer)},
                                                            {"reply_to", reply_to},
                                                            {"random_id", layer}}));
    EXPECT_FALSE(name_of(updates) == "rpc_error") << describe(updates);

    // The message just sent is now the newest one, so the same request brings it back. Its reply
    // must point at `last`, which shows that the reply survived both directions of the
    // translation.
    const Json back = call(make("messages.getHistory", {{"peer", sam}, {"limit", 1}}))["messages"][0];
    EXPECT_EQ(back["message"], "Written at layer " + std::to_string(layer));
    EXPECT_EQ(back["reply_to"]["reply_to_msg_id"], last);

    // What others do reaches this client as pushes in its own layer too.
    server.world()->send_text(second_account.id, me, "And back");
    // Other pushes may come first and are passed over. A null ends the loop and fails the check
    // below. Names in pushes are not collected, but a constructor unknown to the layer would still
    // make the reader throw.
    Json push = client.receive();
    for (; !push.is_null() && describe(push).find("And back") == std::string::npos; push = client.receive()) {
    }
    EXPECT_FALSE(push.is_null());
    return names;
}

// Layers above oldest_layer must show the newer keyboard constructors, while the others must show
// the older ones and none of the newer.
TEST(PublicLayer, OlderClientsGetOnlyThePublicSchemaOfTheirLayer) {
    for (const int layer : {227, 228, 229, 232}) {
        SCOPED_TRACE(layer);
        // A new server for each layer, so that no round sees the messages or sessions of the one
        // before.
        TestServer server({.population = Population::seeded});
        const std::set<std::string> names = use_as_a_public_client(server, layer, false);
        // The weather bot's inline keyboard of callbacks and a link, and its reply keyboard of days.
        if (layer > oldest_layer) {
            // keyboardButton stands in both lists since the name exists on both sides of the
            // change; buttonTypeDefault is what marks its newer form.
            for (const char* name : {"keyboardInlineButtonRow", "inlineButtonTypeCallback", "inlineButtonTypeUrl",
                                     "keyboardButton", "buttonTypeDefault"})
                EXPECT_TRUE(names.contains(name)) << name;
            continue;
        }
        // Finding the older names first shows that keyboards did arrive; without that, the absence
        // of newer names below would prove nothing.
        for (const char* name : {"keyboardButtonRow", "keyboardButtonCallback", "keyboardButtonUrl", "keyboardButton"})
            EXPECT_TRUE(names.contains(name)) << name;
        for (const std::string& name : names)
            EXPECT_FALSE(is_of_229(name)) << name;
    }
}

// The bot sends a keyboard in the older form. The server must record it in the newer form, yet
// return it in the older one, on this connection and on a second one that shares the key.
TEST(PublicLayer, RequestsOfLayer228AreReadInTheNewestTerms) {
    TestServer server({.population = Population::seeded});
    const Id bot = server.world()->find_username("weather_bot");
    const Json robin = server.world()->input_peer(me);
    const AuthKey key = server.make_auth_key(bot);
    Client client(server.port(), key, schema_for_layer(oldest_layer));
    // In the older form the constructor of a button says its kind. In the newer form below, each
    // is a keyboardInlineButton whose `type` holds the kind with its fields, such as `data` or
    // `copy_text`.
    const Json older_keyboard =
        make("replyInlineMarkup",
             {{"rows",
               {make("keyboardButtonRow",
                     {{"buttons",
                       {make("keyboardButtonCallback", {{"text", "Now"}, {"data", "now"}, {"requires_password", true}}),
                        make("keyboardButtonCopy", {{"text", "Copy"}, {"copy_text", "19 °C"}})}}})}}});
    client.send(announced(
        oldest_layer,
        make("messages.sendMessage",
             {{"peer", robin}, {"message", "Now: 19 °C"}, {"random_id", 5}, {"reply_markup", older_keyboard}})));
    // Sent without call(), so whatever arrives before the result has to be skipped here. If
    // nothing more comes, `sent` is null, the loop ends, and the assertion on "result" fails.
    Json sent = client.receive();
    while (!sent.is_null() && name_of(sent) != "rpc_result")
        sent = client.receive();
    ASSERT_TRUE(sent.contains("result"));
    ASSERT_NE(name_of(sent["result"]), "rpc_error") << describe(sent);
    const Json newer_keyboard = make(
        "replyInlineMarkup",
        {{"rows",
          {make("keyboardInlineButtonRow",
                {{"buttons",
                  {make("keyboardInlineButton",
                        {{"text", "Now"},
                         {"type", make("inlineButtonTypeCallback", {{"data", "now"}, {"requires_password", true}})}}),
                   make("keyboardInlineButton",
                        {{"text", "Copy"}, {"type", make("inlineButtonTypeCopy", {{"copy_text", "19 °C"}})}})}}})}}});
    // Compares with the request as the server recorded it, already translated, rather than with
    // the stored message.
    EXPECT_EQ(describe(server.last_request("messages.sendMessage")["reply_markup"]), describe(newer_keyboard));
    // and back in the form of 228, on another connection of the key too, which announces nothing
    Json history = client.call(make("messages.getHistory", {{"peer", robin}, {"limit", 1}}));
    EXPECT_EQ(describe(history["messages"][0]["reply_markup"]), describe(older_keyboard));
    // This client announces no layer. An answer in the older form therefore shows that the server
    // goes by what was announced on the first connection of the same key.
    Client again(server.port(), key, schema_for_layer(oldest_layer));
    history = again.call(make("messages.getHistory", {{"peer", robin}, {"limit", 1}}));
    EXPECT_EQ(describe(history["messages"][0]["reply_markup"]), describe(older_keyboard));
    // whose requests are read in that form without an announcement of their own
    const Json resent = again.call(
        make("messages.sendMessage",
             {{"peer", robin}, {"message", "Still 19 °C"}, {"random_id", 6}, {"reply_markup", older_keyboard}}));
    EXPECT_NE(name_of(resent), "rpc_error") << describe(resent);
    // Makes sure that the last request is the second message, so that the keyboard compared next
    // is not that of the first.
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "Still 19 °C");
    EXPECT_EQ(describe(server.last_request("messages.sendMessage")["reply_markup"]), describe(newer_keyboard));
}

// A plain Server takes acknowledgements with an odd seq_no and writes a note for them, not a
// violation.
TEST(PublicLayer, AcknowledgementsWithOddSeqNoAreNotedAndTaken) {
    std::vector<std::string> lines;
    // Both are declared outside the server's block because the log callback refers to them, and
    // the server may call it until it is destroyed.
    std::mutex guard;
    {
        Server server({.population = Population::seeded, .log = [&](std::string_view line) {
                           // Guards `lines` against log calls from other threads while the server
                           // runs. Once the block has closed there is no server left to write, so
                           // the counts below read it without the lock.
                           const std::scoped_lock held(guard);
                           lines.emplace_back(line);
                       }});
        use_as_a_public_client(server, oldest_layer, true);
        // Unacknowledged are only the last pushes, which were read with no call after them.
        EXPECT_LT(server.unacknowledged_count(), 4u);
    }
    const auto starting = [&](std::string_view prefix) {
        return std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(prefix); });
    };
    // One odd acknowledgement follows each call. A session has two calls to log in, one for the
    // dialogs, one for each of more than five histories and three for the reply, so there are well
    // over five notes.
    EXPECT_GT(starting("note: msgs_ack with an odd seq_no"), 5);
    EXPECT_EQ(starting("violation"), 0);
}

// The same acknowledgement counts as a deviation on a TestServer, even though the session goes on
// working.
TEST(PublicLayer, OurOwnTestsStayStrict) {
    TestServer server;
    Client client(server, me);
    EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
    client.send(make("msgs_ack", {{"msg_ids", Json::array({client.last_received_id})}}), true);
    // Besides showing that the session survived, this answer comes after the server has handled
    // the acknowledgement, so the deviation is there to be taken.
    EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
    EXPECT_EQ(server.take_deviations(), std::vector<std::string>{"msgs_ack with an odd seq_no"});
}

} // namespace
} // namespace localdc
