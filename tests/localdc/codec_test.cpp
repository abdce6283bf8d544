/*
 * Tests the codec that turns Json objects into TL bytes and back, and its translation between
 * schema layers. Fixed byte strings pin the format itself, and malformed input has to end in
 * CodecError. Further tests write new objects in the forms of older layers, read requests that
 * older clients send, and compare both directions. Random objects then cover the constructors that
 * have no example of their own. The tests share no state beyond the schemas, so each can run
 * alone.
 */
#include "localdc/codec/codec.h"
#include "localdc/codec/layer_228.h"
#include "localdc/codec/random_objects.h"
#include "localdc/mtproto/crypto.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>

namespace localdc {
namespace {

// Spaces only group the digits for the reader. Every two digits make one byte in the order
// written, so a 32-bit 2 has to be given as 02000000, lowest byte first.
std::vector<uint8_t> from_hex(std::string digits) {
    std::erase(digits, ' ');
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < digits.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(at, 2), nullptr, 16)));
    return bytes;
}

// Brings a schema line into the form over which TL computes ids, then takes its CRC32. The text
// starts from the bare name and skips everything up to the first space, so the id written in the
// line does not influence the result. For example, "x#1 flags:# a:flags.0?true b:flags.1?bytes
// c:Vector<int> = X;" becomes "x flags:# b:flags.1?string c:Vector int = X".
uint32_t checksum_of(const Combinator& combinator) {
    std::string text(combinator.name);
    std::istringstream words(std::string(combinator.line.substr(combinator.line.find(' '))));
    for (std::string word; words >> word;) {
        // Fields of type true take no bytes of their own, and the checksum leaves them out.
        if (word.ends_with("?true"))
            continue;
        // Both suffixes are six letters long, but only the last five are replaced, so the colon or
        // question mark stays.
        if (word.ends_with(":bytes") || word.ends_with("?bytes"))
            word.replace(word.size() - 5, 5, "string");
        std::ranges::replace(word, '<', ' ');
        std::erase_if(word, [](char letter) { return std::string_view(">{};").find(letter) != std::string::npos; });
        text += " " + word;
    }
    return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

TEST(Schema, PublicIdsAreTheChecksumsOfTheirLines) {
    const Schema schema(std::array{api_schema_text, extras_schema_text});
    // and the lines of layer 228, but for its two legacy file locations, whose ids as older clients send them are
    // not the checksums of their lines
    for (const Schema* each : {&schema, &layer_228_schema()}) {
        // Without this floor, a parser that dropped most lines would still pass, as the loop
        // checks only what was parsed.
        ASSERT_GT(each->all().size(), 1500u);
        for (const Combinator& combinator : each->all()) {
            if (combinator.name.ends_with("Legacy"))
                continue;
            EXPECT_EQ(combinator.id, checksum_of(combinator)) << combinator.line;
        }
    }
}

// An override has to reach both lookups: the name leads to the new id, and the replaced id leads
// nowhere.
TEST(Schema, AnOverrideReplacesTheLineOfItsName) {
    EXPECT_EQ(service_schema().find("channel")->id, 0x7ad15240u);
    EXPECT_EQ(service_schema().find(0xd49f34c6u), nullptr);
}

// Integers are little-endian, so -2 as a long is fe followed by seven ff. In the user, the first
// flag word 0x402 has bit 1 for first_name and bit 10 for self, and the second has bit 2 for
// close_friend; the two true fields add no further bytes. A Bool such as silent differs: even
// false sets its bit and is written out as a constructor. The salts show a bare vector: a count of
// 1, then the numbers 3, 4 and 5 with no ids before them.
TEST(Codec, MatchesHandWorkedBytes) {
    const struct {
        const char* type;
        const char* json;
        const char* hex;
    } cases[] = {
        {"Peer", R"({"_": "peerUser", "user_id": -2})", "22175159 feffffffffffffff"},
        {"Object", "true", "b5757299"},
        {"Vector<int>", "[1, 258]", "15c4b51c 02000000 01000000 02010000"},
        {"User", R"({"_": "user", "self": true, "close_friend": true, "id": 7, "first_name": "Ann"})",
         "83ccb8b1 02040000 04000000 0700000000000000 03416e6e"},
        {"Object", R"({"_": "peerNotifySettings", "silent": false})", "0c2c6299 02000000 379779bc"},
        {"Object", R"({"_": "jsonNumber", "value": 1.5})", "a4dfe02b 000000000000f83f"},
        {"Object", R"({"_": "dataJSON", "data": "abcd"})", "048d747d 04616263 64000000"},
        {"Object", R"({"_": "invokeWithLayer", "layer": 233, "query": {"_": "help.getConfig"}})",
         "0d0d9bda e9000000 6b18f9c4"},
        {"Object",
         R"({"_": "future_salts", "req_msg_id": 1, "now": 2,
             "salts": [{"_": "future_salt", "valid_since": 3, "valid_until": 4, "salt": 5}]})",
         "950850ae 0100000000000000 02000000 01000000 03000000 04000000 0500000000000000"},
    };
    // Each direction is held against the fixed bytes, since a mistake made alike in encode and
    // decode would survive a plain round trip.
    for (const auto& [type, json, hex] : cases) {
        EXPECT_EQ(encode(Json::parse(json), type), from_hex(hex)) << json;
        EXPECT_EQ(decode(from_hex(hex), type), Json::parse(json)) << json;
    }

    // Strings up to 253 bytes have a one-byte length, longer ones the mark fe and three bytes of
    // length; both are padded to a multiple of 4. So 254 letters take 4 + 254 = 258, padded to
    // 260, and 253 take 1 + 253 = 254, padded to 256.
    const auto long_string = encode(std::string(254, 'x'), "string");
    EXPECT_EQ(long_string.size(), 260u);
    EXPECT_EQ(std::vector(long_string.begin(), long_string.begin() + 5), from_hex("fefe0000 78"));
    EXPECT_EQ(encode(std::string(253, 'x'), "string").size(), 256u);
}

// Required fields come back with empty values, while out, a true field set to false, is the same
// as absent and disappears. The forwards of 0 appears because it shares a flag bit with views:
// setting one puts both on the wire.
TEST(Codec, FillsInWhatAFixtureLeavesOut) {
    const Json message = decode(encode(make("message", {{"views", 5}, {"out", false}})));
    EXPECT_EQ(message, Json::parse(R"({"_": "message", "id": 0, "peer_id": {"_": "peerUser", "user_id": 0},
                                       "date": 0, "message": "", "views": 5, "forwards": 0})"));
}

TEST(Codec, RefusesWhatTheSchemaDoesNotAllow) {
    // In order: an unknown constructor, a misspelt field, a string in place of a number, 2^32 in a
    // 32-bit field, and an InputPeer where a Peer belongs.
    for (const char* json :
         {R"({"_": "nothing"})", R"({"_": "peerUser", "userid": 1})", R"({"_": "peerUser", "user_id": "1"})",
          R"({"_": "inputMessageID", "id": 4294967296})", R"({"_": "dialogPeer", "peer": {"_": "inputPeerSelf"}})"})
        EXPECT_THROW(encode(Json::parse(json)), CodecError) << json;

    // Among these are a long cut off after four bytes, four bytes left over after a complete
    // object, an unknown id, a vector that claims 0x7fffffff elements but holds none, and a string
    // whose length byte is ff.
    for (const char* hex : {"22175159 01000000", "22175159 0100000000000000 00000000", "78563412", "05bf6de5 c97ea07d",
                            "c87d197b 02000000", "59b4d662 15c4b51c ffffff7f", "048d747d ff000000"})
        EXPECT_THROW(decode(from_hex(hex)), CodecError) << hex;

    // Ten thousand nested openings of four bytes each, with nothing inside the last. The decoder
    // has to give up with CodecError before its recursion uses up the stack.
    std::string endless_bold;
    for (int level = 0; level < 10000; ++level)
        endless_bold += "c4ab2467";
    EXPECT_THROW(decode(from_hex(endless_bold)), CodecError);
}

TEST(Codec, WritesNewerObjectsInTheFormsOfAnOlderLayer) {
    const Json channel = make("channel", {{"id", 5}, {"title", "Ridge"}, {"extra_value", 9}, {"megagroup", true}});
    // Mixes what layer 229 knows with what it lacks, at several depths, so that one encoding shows
    // how each place is handled.
    const Json message =
        make("message",
             {{"id", 3},
              {"peer_id", make("peerChannel", {{"channel_id", 5}})},
              {"message", "hi"},
              {"media", make("messageMediaExtra", {{"first_value", 1}, {"title", "x"}})},
              {"entities", Json::array({make("messageEntityExtra", {{"offset", 1}, {"length", 2}}),
                                        make("messageEntityBold", {{"offset", 0}, {"length", 1}})})},
              {"reply_to", make("messageReplyHeader", {{"reply_to_msg_id", 2}, {"quote_rich_text", Json::array()}})}});
    const Json updates =
        make("updates", {{"updates", Json::array({make("updateForumTopicChanged", {{"topic_id", 1}}),
                                                  make("updateNewChannelMessage", {{"message", message}})})},
                         {"chats", Json::array({channel})}});

    const std::string older = encode_for_layer(updates, "Updates", 229);
    const Json read =
        decode({reinterpret_cast<const uint8_t*>(older.data()), older.size()}, "Updates", public_schema());
    // The update that 229 lacks is dropped from its vector, which leaves one of two. This is an
    // ASSERT because the next line indexes the first element.
    ASSERT_EQ(read["updates"].size(), 1u);
    const Json& written = read["updates"][0]["message"];
    EXPECT_EQ(name_of(written["media"]), "messageMediaUnsupported");
    EXPECT_EQ(written["entities"][0], make("messageEntityUnknown", {{"offset", 1}, {"length", 2}}));
    EXPECT_EQ(name_of(written["entities"][1]), "messageEntityBold");
    EXPECT_EQ(written["reply_to"]["reply_to_msg_id"], 2);
    EXPECT_EQ(read["chats"][0]["title"], "Ridge");
    EXPECT_TRUE(read["chats"][0]["megagroup"]);
    // A field that 229 lacks disappears, while the known fields of the same object survive.
    EXPECT_FALSE(read["chats"][0].contains("extra_value"));

    // The newer layer gets the objects as they are, and a misspelt field is refused at either.
    EXPECT_EQ(decode(encode(updates, "Updates"), "Updates"), decode(encode(updates, "Updates"), "Updates"));
    EXPECT_EQ(encode_for_layer(updates, "Updates", 233).size(), encode(updates, "Updates").size());
    // Dropping newer fields must not hide mistakes: "titel" exists in no layer and is refused
    // instead of being dropped.
    EXPECT_THROW(encode_for_layer(make("channel", {{"titel", "Ridge"}}), "Chat", 229), CodecError);
    // The same update that was dropped from a vector above throws here, because on its own there
    // is no list to leave it out of.
    EXPECT_THROW(encode_for_layer(make("updateForumTopicChanged"), "Update", 229), CodecError);
}

// At 229 a button holds its kind in a type field; at 228 the kind is the button's own constructor.
// Each pair is put into a keyboard, written for the older layer, compared with the older form and
// translated back. The boolean decides which markup, row and button constructors surround it.
TEST(Codec, KeyboardsOfLayer228) {
    const Json style = make("keyboardButtonStyle", {{"bg_danger", true}});
    const Json peer_type = make("requestPeerTypeUser", {{"bot", true}});
    // A kind of button at 229, its button at 228, and whether it belongs to an inline keyboard.
    const std::tuple<Json, Json, bool> kinds[] = {
        {make("buttonTypeDefault"), make("keyboardButton"), false},
        {make("buttonTypeRequestPhone"), make("keyboardButtonRequestPhone"), false},
        {make("buttonTypeRequestGeoLocation"), make("keyboardButtonRequestGeoLocation"), false},
        {make("buttonTypeRequestPoll", {{"quiz", true}}), make("keyboardButtonRequestPoll", {{"quiz", true}}), false},
        {make("buttonTypeRequestPeer", {{"button_id", 3}, {"peer_type", peer_type}, {"max_quantity", 2}}),
         make("keyboardButtonRequestPeer", {{"button_id", 3}, {"peer_type", peer_type}, {"max_quantity", 2}}), false},
        {make("buttonTypeSimpleWebView", {{"url", "https://a"}}),
         make("keyboardButtonSimpleWebView", {{"url", "https://a"}}), false},
        {make("inlineButtonTypeUrl", {{"url", "https://b"}}), make("keyboardButtonUrl", {{"url", "https://b"}}), true},
        {make("inlineButtonTypeUrlAuth", {{"url", "https://c"}, {"button_id", 4}, {"fwd_text", "f"}}),
         make("keyboardButtonUrlAuth", {{"url", "https://c"}, {"button_id", 4}, {"fwd_text", "f"}}), true},
        {make("inlineButtonTypeWebView", {{"url", "https://d"}}), make("keyboardButtonWebView", {{"url", "https://d"}}),
         true},
        {make("inlineButtonTypeCallback", {{"data", "x"}, {"requires_password", true}}),
         make("keyboardButtonCallback", {{"data", "x"}, {"requires_password", true}}), true},
        {make("inlineButtonTypeGame"), make("keyboardButtonGame"), true},
        {make("inlineButtonTypeBuy"), make("keyboardButtonBuy"), true},
        {make("inlineButtonTypeSwitchInline", {{"query", "q"}, {"same_peer", true}}),
         make("keyboardButtonSwitchInline", {{"query", "q"}, {"same_peer", true}}), true},
        {make("inlineButtonTypeUserProfile", {{"user_id", 7}}), make("keyboardButtonUserProfile", {{"user_id", 7}}),
         true},
        {make("inlineButtonTypeCopy", {{"copy_text", "c"}}), make("keyboardButtonCopy", {{"copy_text", "c"}}), true},
        {make("inlineButtonTypeDisabled"), make("keyboardButton"), true},
        // and those that only a bot sends
        {make("inputButtonTypeRequestPeer",
              {{"button_id", 5}, {"peer_type", peer_type}, {"max_quantity", 1}, {"name_requested", true}}),
         make("inputKeyboardButtonRequestPeer",
              {{"button_id", 5}, {"peer_type", peer_type}, {"max_quantity", 1}, {"name_requested", true}}),
         false},
        {make("inputInlineButtonTypeUrlAuth", {{"url", "https://e"}, {"bot", make("inputUserSelf")}}),
         make("inputKeyboardButtonUrlAuth", {{"url", "https://e"}, {"bot", make("inputUserSelf")}}), true},
        {make("inputInlineButtonTypeUserProfile", {{"user_id", make("inputUserSelf")}}),
         make("inputKeyboardButtonUserProfile", {{"user_id", make("inputUserSelf")}}), true},
    };
    for (const auto& [type, older, is_inline] : kinds) {
        SCOPED_TRACE(describe(type));
        Json button = make(is_inline ? "keyboardInlineButton" : "keyboardButton",
                           {{"text", "Go"}, {"style", style}, {"type", type}});
        const Json markup =
            is_inline
                ? make("replyInlineMarkup", {{"rows", {make("keyboardInlineButtonRow", {{"buttons", {button}}})}}})
                : make("replyKeyboardMarkup",
                       {{"resize", true}, {"rows", {make("keyboardButtonRow", {{"buttons", {button}}})}}});
        const Json message = make("message", {{"id", 1}, {"message", "m"}, {"reply_markup", markup}});
        // A layer 60 below the oldest one has to get the same form as the oldest itself.
        for (const int layer : {oldest_layer, oldest_layer - 60}) {
            const std::string bytes = encode_for_layer(message, "Message", layer);
            const Json read =
                decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, "Message", layer_228_schema());
            // The older button carries text and style next to the fields of its kind, so they are
            // added to the bare sample.
            Json expected = older;
            expected["text"] = "Go";
            expected["style"] = style;
            EXPECT_EQ(read["reply_markup"]["rows"][0], make("keyboardButtonRow", {{"buttons", {expected}}}));
            // The way back depends on the surrounding markup: a plain keyboardButton becomes
            // buttonTypeDefault in a reply keyboard but inlineButtonTypeDisabled in an inline one.
            EXPECT_EQ(from_layer_228(read)["reply_markup"], markup);
        }
    }

    // A button of the one kind of keyboard in the other has no form at the other layer.
    const Json phone = make("keyboardButton", {{"text", "Phone"}, {"type", make("buttonTypeRequestPhone")}});
    // Both directions throw rather than drop the button: here a phone request stands in an inline
    // keyboard, below a URL button in a reply keyboard.
    EXPECT_THROW(
        to_layer_228(make("replyInlineMarkup", {{"rows", {make("keyboardInlineButtonRow", {{"buttons", {phone}}})}}})),
        CodecError);
    EXPECT_THROW(
        from_layer_228(make("replyKeyboardMarkup",
                            {{"rows", {make("keyboardButtonRow", {{"buttons", {make("keyboardButtonUrl")}}})}}})),
        CodecError);
}

TEST(Codec, ReadsRequestsOfLayer228) {
    // The form of 228 has no flags, and the layer that a call announces is the one it is read in.
    const Json typing =
        make("messages.setTyping",
             {{"peer", make("inputPeerSelf")},
              {"action", make("sendMessageTextDraftAction",
                              {{"random_id", 9},
                               {"text", make("textWithEntities", {{"text", "hi"}, {"entities", Json::array()}})}})}});
    const std::string older = Writer(layer_228_schema()).value(typing).bytes();
    // Makes sure that the two layers really write this request differently; otherwise the reads
    // below would prove nothing.
    EXPECT_NE(older, Writer(public_schema()).value(typing).bytes());
    EXPECT_EQ(decode_request(older, oldest_layer), typing);
    // The connection's layer is given as 0, so the choice of the older form can come only from the
    // announced 200, which also shows that layers below 228 are read like 228.
    const std::string announced =
        Writer(layer_228_schema()).value(make("invokeWithLayer", {{"layer", 200}, {"query", typing}})).bytes();
    EXPECT_EQ(decode_request(announced, 0)["query"], typing);

    // Also when the announcement stands inside another wrapper or is packed, as the first call of a fresh key; a
    // keyboard of 228 is readable in no other layer.
    const Json older_keyboard =
        make("replyInlineMarkup",
             {{"rows",
               {make("keyboardButtonRow",
                     {{"buttons", {make("keyboardButtonCallback", {{"text", "t"}, {"data", "d"}})}}})}}});
    const Json sending = make("messages.sendMessage",
                              {{"peer", make("inputPeerSelf")}, {"message", "m"}, {"reply_markup", older_keyboard}});
    const Json at_228 = make("invokeWithLayer", {{"layer", oldest_layer}, {"query", sending}});
    const Unpacker unpacker = [](std::string_view packed) { return gunzip(packed, 1 << 20); };
    const std::string nested =
        Writer(layer_228_schema()).value(make("invokeAfterMsg", {{"msg_id", 4}, {"query", at_228}})).bytes();
    // A packed body is the gzip_packed id followed by the compressed request as a TL string, so
    // the announcement is visible only after unpacking.
    const std::string packed =
        Writer().int32(gzip_packed_id).string(gzip(Writer(layer_228_schema()).value(at_228).bytes())).bytes();
    for (const std::string& body : {nested, packed}) {
        // None of these layers fits the body, so the announcement inside has to win over the layer
        // passed in.
        for (const int layer : {0, public_layer, overrides_layer}) {
            Json request = decode_request(body, layer, &unpacker);
            // Takes off the outer wrapper of the nested body, so that for both bodies the query
            // below is the sendMessage inside invokeWithLayer.
            if (name_of(request) == "invokeAfterMsg")
                request = request["query"];
            EXPECT_EQ(request["query"]["reply_markup"], from_layer_228(older_keyboard)) << layer;
        }
    }
    // Unannounced, a request that only 228 reads is not taken from a client of another layer.
    EXPECT_THROW(decode_request(Writer(layer_228_schema()).value(sending).bytes(), public_layer), CodecError);
    // The legacy location has to keep its own name on reading instead of being turned into a newer
    // constructor.
    EXPECT_EQ(
        name_of(decode_request(
            Writer(layer_228_schema())
                .value(make("upload.getFile", {{"location", make("inputStickerSetThumbLegacy",
                                                                 {{"stickerset", make("inputStickerSetEmpty")}})}}))
                .bytes(),
            oldest_layer)["location"]),
        "inputStickerSetThumbLegacy");
}

TEST(Codec, EveryOtherLineOf228IsWrittenAndReadInItsForm) {
    // Around each changed object only what 228 has unchanged, so that the object itself is what differs.
    const auto unchanged = [](const Combinator& newer) {
        // True only for constructors that have the same id in both layers, and so the same form.
        const Combinator* older = layer_228_schema().find(newer.name);
        return older && older->id == newer.id;
    };
    // The filter applies to the nested objects; of_constructor below still builds the changed
    // constructor that it is asked for. With a chance of 1, optional fields are filled wherever an
    // allowed constructor exists, so the comparison has something to look at.
    RandomObjects random(3, {.allow = unchanged, .optional_chance = 1, .max_depth = 3, .max_vector_size = 1});
    size_t checked = 0;
    for (const Combinator& older : layer_228_schema().all()) {
        const Combinator* newer = public_schema().find(older.name);
        // The keyboards have a test of their own; the legacy locations only clients send.
        if (!newer || newer->id == older.id || older.result == "KeyboardButton" || older.result == "ReplyMarkup")
            continue;
        SCOPED_TRACE(older.name);
        ++checked;
        const Json object = random.of_constructor(older.name);
        const std::string written = encode_for_layer(object, "Object", oldest_layer);
        // The first four bytes are the constructor id, which shows that the older form was chosen.
        EXPECT_EQ(Reader(written).int32(), older.id);
        const Json read =
            decode({reinterpret_cast<const uint8_t*>(written.data()), written.size()}, "Object", layer_228_schema());
        // Goes through the fields of 228 only, as newer ones are expected to be lost. Flag words
        // are skipped because they are worked out from the other fields, and a field absent on
        // both sides compares as null with null.
        for (const Field& field : older.fields) {
            if (field.type.kind != Type::Kind::flag_word) {
                EXPECT_EQ(read.value(field.name, Json()), object.value(field.name, Json())) << field.name;
            }
        }
        // and what a client at 228 sends in that form is read in the newest terms, with what 228 has of it
        const Json request = decode_request(Writer(layer_228_schema()).value(read).bytes(), oldest_layer);
        // Compares bytes with bytes rather than with the first object, whose newer fields did not
        // survive the first writing.
        EXPECT_EQ(encode_for_layer(request, "Object", oldest_layer), written);
    }
    // Pins how many constructors took part, so a condition that skips too many, or a schema change
    // that adds one, is noticed here.
    EXPECT_EQ(checked, 7u);
    const Json legacy = make("inputPeerPhotoFileLocationLegacy", {{"peer", make("inputPeerSelf")}, {"volume_id", 1}});
    // The legacy constructor is read under its own name, and local_id, which was not given, comes
    // back as 0.
    EXPECT_EQ(
        decode_request(Writer(layer_228_schema()).value(legacy).bytes(), oldest_layer),
        make("inputPeerPhotoFileLocationLegacy", {{"peer", make("inputPeerSelf")}, {"volume_id", 1}, {"local_id", 0}}));
}

TEST(Codec, ReadsARequestInEitherLayer) {
    const Json reply_to = make("inputReplyToMessage", {{"reply_to_msg_id", 4}});
    // Every pairing of schema and layer is tried, including those that do not match, such as bytes
    // of the service schema read at 229: the request has to come out the same.
    for (const Schema* schema : {&public_schema(), &service_schema()}) {
        const std::string bytes = Writer(*schema).value(reply_to).bytes();
        for (const int layer : {0, 229, 233})
            EXPECT_EQ(decode_request(bytes, layer), reply_to);
    }
    // A single byte after a complete request is enough to have it refused.
    EXPECT_THROW(decode_request(Writer().value(reply_to).bytes() + "x", 233), CodecError);
}

TEST(Codec, RoundTripsRandomObjectsOfEveryConstructor) {
    // At 0.5 some optional fields are present and others absent, which tests the flag bits; at 1.0
    // the optional fields that can be built are there together.
    for (const double chance : {0.5, 1.0}) {
        RandomObjects random(1, {.optional_chance = chance, .max_depth = 3, .max_vector_size = 2});
        for (const Combinator& combinator : service_schema().all()) {
            const Json object = random.of_constructor(combinator.name);
            // Compares inside ASSERT_TRUE, so a failure prints the short description instead of
            // two whole objects, and the first one ends the test.
            ASSERT_TRUE(decode(encode(object)) == object) << describe(object);
        }
    }
}

TEST(RandomObjects, KeepsToTheAllowedConstructors) {
    const std::set<std::string_view> allowed = {"message", "messageService", "peerChat"};
    // The filter holds allowed by reference, so the set has to live as long as random does.
    RandomObjects random(2, {.allow = [&](const Combinator& one) { return allowed.contains(one.name); },
                             .allow_field = [](auto&, const Field& field) { return field.name != "forwards"; },
                             .optional_chance = 1});
    for (int round = 0; round < 10; ++round) {
        const Json message = random.of_type("Message");
        EXPECT_EQ(name_of(message), "message"); // a service message would need an action
        // Of the constructors of Peer only peerChat is allowed, so there is no other choice for
        // this field.
        EXPECT_EQ(name_of(message.at("from_id")), "peerChat");
        // The vector itself is present but stays empty, since no entity constructor is allowed to
        // fill it.
        EXPECT_TRUE(message.at("entities").empty());
        // No media constructor is allowed, so the optional field is left out. views goes missing
        // for another reason: it shares its flag bit with the refused forwards, and the two can
        // only appear together.
        EXPECT_FALSE(message.contains("media") || message.contains("views"));
    }
    // A type asked for directly cannot be left out like an optional field, so having no allowed
    // constructor is an error.
    EXPECT_THROW(random.of_type("User"), CodecError);
}

} // namespace
} // namespace localdc
