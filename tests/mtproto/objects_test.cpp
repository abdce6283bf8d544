/*
 * Runs the request builders and compares their bytes, decoded by the local service's codec, with
 * the JSON expected. The answer readers run the other way, on bytes that the codec encoded or, for
 * unknown constructors and answers cut short, that a TlWriter put together by hand. What
 * api_set_reply_to() and the other setters store lives outside the fixture and shapes later
 * requests, so the constructor resets it for each test, and the order of calls within a test
 * matters.
 */
#include "objects.h"

#include "crypto/srp.h"
#include "mtproto/answer_readers.h"
#include "mtproto/app_settings.h"
#include "mtproto/codecs.h"
#include "mtproto/privacy_rules.h"
#include "mtproto/request_builders.h"
#include "mtproto/send_options.h"
#include "support/service/service_test.h"

#include <numeric>

namespace {

class Objects : public testing::Test {
protected:
    Objects() { reset_protocol_state(); }

    /// What the local service's codec makes of the bytes that a builder writes.
    template <typename Build, typename... Arguments>
    static Json built(Build build, const Arguments&... arguments) {
        TlWriter writer;
        build(writer, arguments...);
        return localdc::decode(writer.data());
    }

    static Json sent(int32_t reply_to_id) {
        return built(tl_write_send_message, RawInputPeer::self(), "text", reply_to_id, 1);
    }
    static Json history() { return built(tl_write_get_history, RawInputPeer::chat(5), 9, -2, 32); }

    // Takes a vector of pairs, not a map, so that members keep their order and a key may be
    // repeated. The configuration test depends on both.
    static Json json_object(std::vector<std::pair<std::string, Json>> members) {
        Json values = Json::array();
        for (const auto& [key, value] : members)
            values.push_back(make("jsonObjectValue", {{"key", key}, {"value", value}}));
        return make("jsonObject", {{"value", values}});
    }

    static ApiResult read_config(const Json& config) {
        const Bytes bytes = encode(config);
        TlReader reader(bytes);
        return rpc_read_app_config(reader);
    }
};

// The thread set here is 40. A message that answers nothing in particular, sent(0), then replies
// to 40 itself, while an answer to 100 names 40 as its top message. The quote belongs to message
// 100, so it stays out of sent(0) and is still there for sent(100).
TEST_F(Objects, AReplyFollowsThreadAndQuote) {
    const auto reply = [](Json fields) { return make("inputReplyToMessage", std::move(fields)); };
    EXPECT_FALSE(sent(0).contains("reply_to"));

    api_set_reply_to(40);
    api_set_reply_quote(100, "quoted", 3);
    EXPECT_EQ(sent(0)["reply_to"], reply({{"reply_to_msg_id", 40}, {"top_msg_id", 40}}));
    EXPECT_EQ(sent(100)["reply_to"],
              reply({{"reply_to_msg_id", 100}, {"top_msg_id", 40}, {"quote_text", "quoted"}, {"quote_offset", 3}}));

    // A negative id is no thread that a reply could name: sent(0) has no reply at all, and the
    // answer to 101 carries neither a thread nor the quote made for 100.
    api_set_reply_to(-5);
    EXPECT_FALSE(sent(0).contains("reply_to"));
    EXPECT_EQ(sent(101)["reply_to"], reply({{"reply_to_msg_id", 101}}));
}

TEST_F(Objects, AMessageCarriesItsEntitiesAndOptions) {
    // The text sent is "text", so these four entities of one character each, at offsets 0 to 3,
    // cover it exactly. The last two also need data of their own: a URL, and the id and access
    // hash of a user.
    const OutgoingEntity entities[] = {
        {0, 1, tl_id::message_entity_pre},
        {1, 1, tl_id::message_entity_blockquote},
        {2, 1, tl_id::message_entity_text_url, 0, 0, "https://example.org"},
        {3, 1, OutgoingEntity::mention_of_user, 7, 70},
    };
    api_set_entities(entities);
    api_set_send_options(true, 1234);
    const Json request = sent(0);
    EXPECT_EQ(request["entities"][1], make("messageEntityBlockquote", {{"offset", 1}, {"length", 1}}));
    EXPECT_EQ(request["entities"][2]["url"], "https://example.org");
    EXPECT_EQ(request["entities"][3]["user_id"], make("inputUser", {{"user_id", 7}, {"access_hash", 70}}));
    EXPECT_EQ(request["schedule_date"], 1234);
    EXPECT_TRUE(request.contains("silent") && request.contains("clear_draft"));
}

TEST_F(Objects, HistoryIsAskedOfTheOpenSubChatOrThread) {
    EXPECT_EQ(history()["_"], "messages.getHistory");
    EXPECT_EQ(history()["add_offset"], -2);
    // For history the sign is dropped: -1 asks for the thread of message 1, although the reply
    // test shows that a negative id is not written into a message.
    api_set_reply_to(-1);
    EXPECT_EQ(history()["msg_id"], 1);
    // The thread from above is still set, so this also shows that an open saved sub-chat takes
    // precedence over it.
    api_set_saved_peer(RawInputPeer::user(7, 70));
    EXPECT_EQ(history()["_"], "messages.getSavedHistory");
    EXPECT_EQ(history()["peer"]["user_id"], 7);
}

TEST_F(Objects, TheOtherBuildersWriteWhatTheSchemaReads) {
    const UploadedFile small{1, 2, false, "a.gif"};
    const UploadedFile big{1, 2, true, "b.zip"};
    EXPECT_EQ(built(tl_write_uploaded_media, small, "", UploadedMediaKind::photo)["file"]["_"], "inputFile");
    EXPECT_EQ(built(tl_write_uploaded_media, small, "image/gif", UploadedMediaKind::animation)["attributes"].size(),
              2U);
    EXPECT_EQ(built(tl_write_uploaded_media, big, "application/zip", UploadedMediaKind::document)["force_file"], true);
    EXPECT_EQ(built(tl_write_slug_invoice, SlugInvoice{"slug", true, false, "For you"})["message"]["text"], "For you");
    EXPECT_EQ(built(tl_write_stars_topup_invoice, 50, "EUR", 199)["purpose"]["amount"], 199);
    EXPECT_EQ(built(tl_write_get_full_peer, RawInputPeer::channel(5, 50))["channel"]["access_hash"], 50);

    // A default SrpCheck has no srp_id and is written as the empty check. Setting the id is enough
    // to switch to the form that carries it.
    SrpCheck check;
    EXPECT_EQ(built(tl_write_check_password, &check), make("inputCheckPasswordEmpty"));
    check.srp_id = 9;
    EXPECT_EQ(built(tl_write_check_password, &check)["srp_id"], 9);
}

TEST_F(Objects, ThePrivateRecordReadsBackWholeOrNotAtAll) {
    const Bytes secret{1, 2};
    TlWriter writer;
    // One option goes without a secret and one with it, so both layouts of an option are read
    // back.
    tl_enc_private_record(writer, {3, true, {4}, {5}, {{0, 1, "a", 443}, {DcOption::has_secret, 2, "b", 80, secret}}});
    TlReader reader(writer.data());
    const PrivateRecord record = tl_dec_private_record(reader).value();
    EXPECT_EQ(record.longs.at(0), 5U);
    EXPECT_EQ(to_bytes(record.dc_options.at(1).secret), secret);
    // Tries each proper prefix, from no bytes to one byte short. A record that ends early must
    // give no value, even where the cut falls between two fields.
    for (size_t size = 0; size < writer.size(); ++size) {
        TlReader cut(writer.data().first(size));
        EXPECT_FALSE(tl_dec_private_record(cut)) << size;
    }
}

TEST_F(Objects, TheConfigurationKeepsOnlyUsableValuesOfItsRoot) {
    const auto number = [](double value) { return make("jsonNumber", {{"value", value}}); };
    // Zero is refused for reactions_uniq_max, which keeps its 11, but is valid for
    // hidden_members_group_size_min. The repeated limit becomes 15 from 15.9; the later -3 and
    // 3e9, the latter too large for 32 signed bits, do not replace it. The member inside "nested"
    // is not at the root, so community_peers_limit stays 100.
    ASSERT_EQ(read_config(json_object({
                  {"reactions_uniq_max", number(0)},
                  {"hidden_members_group_size_min", number(0)},
                  {"channels_public_limit_default", number(15.9)},
                  {"channels_public_limit_default", number(-3)},
                  {"channels_public_limit_default", number(3e9)},
                  {"group_wallpaper_level_min", number(7)},
                  {"nested", json_object({{"community_peers_limit", number(1)}})},
                  {"telegram_antispam_user_id", make("jsonString", {{"value", "777000x"}})},
                  {"new_noncontact_peers_require_premium_without_ownpremium", make("jsonBool", {{"value", true}})},
              })),
              API_OK);
    const AppSettings& settings = app_settings();
    EXPECT_EQ(settings.reactions_uniq_max, 11);
    EXPECT_EQ(settings.hidden_members_group_size_min, 0);
    EXPECT_EQ(settings.channels_public_limit_default, 15);
    EXPECT_EQ(settings.boost_level(BoostFeature::group_wallpaper), 7);
    EXPECT_EQ(settings.community_peers_limit, 100);
    // A number sent as a string is read up to its first character that is not a digit, so
    // "777000x" gives 777000.
    EXPECT_EQ(settings.telegram_antispam_user_id, 777000U);
    EXPECT_TRUE(settings.new_noncontact_peers_require_premium_without_ownpremium);

    // Each pass wraps one more array around the null. Sixteen levels are still read and the
    // seventeenth is refused, which bounds how deep a reader that descends into values can go.
    Json nested = make("jsonNull");
    for (int depth = 1; depth <= 17; ++depth) {
        nested = make("jsonArray", {{"value", list({nested})}});
        EXPECT_EQ(read_config(nested), depth <= 16 ? API_OK : API_ERR_MALFORMED);
    }
}

TEST_F(Objects, PrivacyRulesAreReadAndWrittenBack) {
    // User 7 is listed twice but becomes one exception, so the three are users 7 and 8 and chat 5.
    // The base rule comes out as contacts although a rule that disallows all follows it.
    const Json rules =
        list({make("privacyValueAllowUsers", {{"users", {7, 7, 8}}}),
              make("privacyValueDisallowChatParticipants", {{"chats", {5}}}), make("privacyValueAllowBots"),
              make("privacyValueAllowContacts"), make("privacyValueDisallowAll")});
    PrivacyRuleSet set;
    ASSERT_EQ(tl_read_privacy_rules(encode(make("account.privacyRules", {{"rules", rules},
                                                                         {"chats", list({channel(5, "News")})},
                                                                         {"users", list({user(7, "Ada")})}})),
                                    set),
              API_OK);
    EXPECT_EQ(set.base_rule, PrivacyBaseRule::contacts);
    EXPECT_EQ(set.extra_rules, PrivacyExtraRule::allow_bots);
    ASSERT_EQ(set.exceptions.size(), 3U);
    // Names and kinds come from the objects sent along with the rules: 7 is named by the user
    // "Ada", and 5 counts as a channel because the chats hold it as one. User 8 has no object
    // there and is kept all the same.
    EXPECT_EQ(set.exceptions[0].name, "Ada");
    EXPECT_EQ(set.exceptions[2].kind, PeerKind::channel);

    EXPECT_EQ(built(tl_write_privacy_users, set, PrivacyVerdict::allowed)["users"][0]["access_hash"], 70);
    EXPECT_EQ(built(tl_write_privacy_chats, set, PrivacyVerdict::disallowed),
              make("inputPrivacyValueDisallowChatParticipants", {{"chats", {5}}}));
    // With no user disallowed, the builder must return false and leave the writer empty, so that a
    // caller does not send a rule without users.
    TlWriter nothing;
    EXPECT_FALSE(tl_write_privacy_users(nothing, set, PrivacyVerdict::disallowed) || nothing.size() != 0);

    // The ids 1 to 513 are all different, since repeated ones would be merged and stay below the
    // limit. One more than the 512 that are kept sets overflow but is no error. The answer also
    // stops before its chats and users, which does not make the read fail.
    std::vector<uint64_t> many(513);
    std::iota(many.begin(), many.end(), 1);
    TlWriter crowded(tl_id::account_privacy_rules);
    EXPECT_EQ(
        tl_read_privacy_rules(crowded.vector(1).u32(tl_id::privacy_value_allow_users).u64_vector(many).data(), set),
        API_OK);
    EXPECT_TRUE(set.overflow && set.exceptions.size() == 512);
    // A rule with an unknown constructor fails the read: its length cannot be known, so nothing
    // after it could be found.
    EXPECT_EQ(tl_read_privacy_rules(TlWriter(tl_id::account_privacy_rules).vector(1).u32(1).data(), set),
              API_ERR_PARSE);
}

TEST_F(Objects, CoveredSetsAreSelectedByKind) {
    const auto covered = [](std::string_view form, Json set) {
        return make(form, {{"set", make("stickerSet", std::move(set))}});
    };
    // A bare list has no constructor name to tell its type by, so the type is given to encode().
    // The four forms differ in what they hold besides the set, and the reader has to step over
    // that to reach the next one.
    const Bytes bytes = encode(list({covered("stickerSetCovered", {{"id", 1}}),
                                     covered("stickerSetFullCovered", {{"id", 2}, {"emojis", true}}),
                                     covered("stickerSetMultiCovered", {{"id", 3}, {"masks", true}}),
                                     covered("stickerSetNoCovered", {{"id", 4}})}),
                               "Vector<StickerSetCovered>");
    const auto ids_of = [&](StickerSetSelection selection, size_t capacity) {
        TlReader reader(bytes);
        std::vector<CoveredStickerSet> sets;
        EXPECT_EQ(tl_read_covered_sticker_sets(reader, selection, sets, capacity, 5), API_OK);
        // Sets that were not selected, or that exceed the capacity, must still be read through.
        // Otherwise whatever follows the vector would be read from the wrong place.
        EXPECT_EQ(reader.remaining(), 0U);
        std::vector<uint64_t> ids;
        for (const CoveredStickerSet& set : sets)
            ids.push_back(set.set.id);
        return ids;
    };
    // Set 2 is emoji and set 3 is masks, so 1 and 4 remain. With a capacity of 1 the first of them
    // is kept and the result is still API_OK.
    EXPECT_EQ(ids_of(StickerSetSelection::stickers, 9), (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(ids_of(StickerSetSelection::stickers, 1), std::vector<uint64_t>{1});
    EXPECT_EQ(ids_of(StickerSetSelection::emoji, 9), std::vector<uint64_t>{2});
}

TEST_F(Objects, AnUnreadableGiftEndsAPageButFailsOnlyAnEmptyOne) {
    const Bytes unique = encode(make("starGiftUnique"));
    const Bytes regular = encode(make("starGift"));
    const auto read = [](const TlWriter& answer) {
        TlReader reader(answer.data());
        UniqueGiftPage page;
        const ApiResult result = tl_read_gift_vector(reader, 1, GiftVectorKind::star_gifts, page, 9);
        return std::tuple(result, page.gifts.size(), page.next_offset);
    };
    // The regular gift is readable but does not count towards the page, so two items give one
    // gift, and the offset after them is read.
    EXPECT_EQ(read(TlWriter().vector(2).raw(regular).raw(unique).string("on")), std::tuple(API_OK, 1U, "on"));
    // After an unreadable item the reader cannot tell where the offset begins. The gift already
    // read is kept and next_offset stays empty, although "on" does follow.
    EXPECT_EQ(read(TlWriter().vector(2).raw(unique).u32(1).string("on")), std::tuple(API_OK, 1U, ""));
    // Here no unique gift came before the unreadable item, so there is nothing to show and the
    // error is reported.
    EXPECT_EQ(read(TlWriter().vector(2).raw(regular).u32(1)), std::tuple(API_ERR_PARSE, 0U, ""));
}

TEST_F(Objects, SmallTextsAreReduced) {
    // Of the second pattern the plus sign and the hyphen are dropped and the space stays: "+7 X-X"
    // becomes "7 XX". The separator stands between patterns, not after the last.
    TlWriter patterns;
    TlReader reader(patterns.vector(2).string("XX 1").string("+7 X-X").data());
    std::string text;
    EXPECT_TRUE(tl_read_phone_patterns(reader, text, '\t'));
    EXPECT_EQ(text, "XX 1\t7 XX");

    // The answer ends after the code, so its text is taken as empty and the space after the code
    // remains. Without even a code the result is empty.
    EXPECT_EQ(rpc_error_text(TlWriter(tl_id::rpc_error).i32(-503).data()), "-503 ");
    EXPECT_EQ(rpc_error_text(TlWriter(tl_id::rpc_error).data()), "");
}

} // namespace
