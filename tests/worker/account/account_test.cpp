/*
 * Sends account commands to the worker, which talks to a local test server, and checks both the
 * events that come back and what the server then holds. Account fills the server's world, logs in
 * and drops the events of the start, so that a test begins with a quiet queue. Profile adds
 * helpers for edits and photos, Privacy for rules and global settings. Tests may change the world
 * directly, but the worker learns of that when it next loads, so such a change is followed by a
 * command. In Privacy each awaited snapshot replaces the one in shown, which the checks then read.
 */
#include "base/format.h"
#include "localdc/seed/assets.h"
#include "localdc/world/view.h"
#include "platform/system/files.h"
#include "support/worker/worker_test.h"
#include "worker/protocol/account.h"
#include "worker/protocol/privacy.h"

namespace {

using localdc::Json;
using localdc::make;
using testing::ElementsAre;
using namespace std::chrono_literals;

constexpr localdc::Id robin = localdc::first_account.id;
constexpr localdc::Id sam = localdc::second_account.id;

class Account : public WorkerTest {
protected:
    Account() {
        {
            // The inner block ends the life of the world handle before log_in() makes the server
            // work on that world.
            auto world = server.world();
            world->send_text(sam, robin, "Hello");
            group = world->add_chat(localdc::ChatKind::group, robin, "Club", {sam}).id;
            world->send_text(sam, group, "Hello all");
        }
        log_in();
        settle();
        // Without this an await in a test could be met by an event of the login instead of one its
        // own command caused.
        forget_events();
    }

    // Gives a null value when the server holds no such setting; null also counts as empty(), so a
    // check for emptiness does not tell the two apart.
    Json setting(const std::string& name) { return server.world()->users.at(robin).settings.value(name, Json()); }
    void put_setting(const std::string& name, const Json& value) {
        server.world()->users.at(robin).settings[name] = value;
    }

    localdc::Id group = 0;
};

class Profile : public Account {
protected:
    // Gives the result of the edit alone. The rows that follow a successful save are a separate
    // event and stay queued for the caller.
    Event edit(ProfileField field, std::string_view value) {
        send(WCMD_EDIT_PROFILE, field, 0, value);
        return await(WEVT_PROFILE_SAVED);
    }

    // For edits that must succeed: a refused one sends no rows, so there would be nothing to wait
    // for. Use edit() to test a refusal.
    Event rows_after(ProfileField field, std::string_view value) {
        EXPECT_EQ(edit(field, value).rc, 0) << value;
        return await(WEVT_PROFILE_ROWS);
    }

    // The target is a PhotoTarget or the dialog of a group, and an empty path removes the photo.
    Event set_photo(WorkerArg target, std::string_view path) {
        send(WCMD_SET_PROFILE_PHOTO, target, 0, path);
        return await(WEVT_PHOTO_SET);
    }
};

TEST_F(Profile, SavedFieldsComeBackInTheRows) {
    // The worker's text is Latin-1 while the server's is UTF-8, hence \xE9 here and a two-byte
    // character in the request below. The rows hold first name, last name, bio and personal
    // channel, divided by tabs.
    EXPECT_EQ(rows_after(ProfileField::name, "Ren\xE9\tHill").text, "Ren\xE9\tHill\t\t");
    EXPECT_EQ(server.last_request("account.updateProfile")["first_name"], "René");
    EXPECT_EQ(rows_after(ProfileField::name, "Robin").text, "Robin\t\t\t");
    // A tab inside the bio becomes a space, since it would otherwise split the row into one field
    // too many.
    EXPECT_EQ(rows_after(ProfileField::bio, "Tea\tand maps").text, "Robin\t\tTea and maps\t");
    // The date is packed as year, month and day: 1990 is 0x7C6, so 9 March 1990 gives 0x07C6, 03,
    // 09. Without a year the upper half is 0, and three zeros clear the birthday.
    EXPECT_EQ(rows_after(ProfileField::birthday, "9 3 1990").a, 0x07C60309);
    EXPECT_EQ(rows_after(ProfileField::birthday, "9 3").a, 0x0309);
    EXPECT_EQ(rows_after(ProfileField::birthday, "0 0 0").a, 0);
    rows_after(ProfileField::username, "robinhill");
    EXPECT_EQ(server.world()->find_username("robinhill"), robin);
}

TEST_F(Profile, ChecksAndRefusalsChangeNothing) {
    EXPECT_EQ(edit(ProfileField::username_check, "stillfree").rc, 0);
    // The name is taken by the second account.
    EXPECT_NE(edit(ProfileField::username_check, "samokafor").rc, 0);
    EXPECT_EQ(edit(ProfileField::bio, std::string(71, 'x')).text, "ABOUT_TOO_LONG");
    // Even a field value outside the tested ones gets its WEVT_PROFILE_SAVED, so the sender is not
    // left waiting.
    EXPECT_EQ(edit(ProfileField{7}, "").rc, API_ERR_TRANSPORT);
    // No call above saved anything, so none may have sent rows.
    EXPECT_TRUE(take_all(WEVT_PROFILE_ROWS).empty());
    EXPECT_THAT(status_log(), testing::HasSubstr("Profil 2: rc=203 ABOUT_TOO_LONG"));
    EXPECT_THAT(status_log(), testing::Not(testing::HasSubstr("Profil 4")));
}

TEST_F(Profile, OnlyAListedChannelBecomesThePersonalOne) {
    // With its digit each title is 91 characters long, and must still come back whole in the rows.
    const std::string title(90, 'c');
    Json channels;
    for (int i = 0; i < 6; ++i) {
        auto world = server.world();
        const localdc::Id id = world->add_chat(localdc::ChatKind::channel, robin, title + std::to_string(i)).id;
        channels.push_back(localdc::View(*world, robin).chat(id));
    }
    // Six channels are offered, but the account info ends with number 4: five are listed, and the
    // sixth cannot be chosen.
    server.answer("channels.getAdminedPublicChannels", make("messages.chats", {{"chats", channels}}));
    // The list has to be fetched first, because a personal channel is chosen by its index in that
    // list.
    send(WCMD_GET_ACCOUNT_INFO);
    EXPECT_THAT(await(WEVT_ACCOUNT_INFO).text, testing::EndsWith("c4\n"));

    // Index 5 would be the sixth channel, which the server offered but the list left out.
    EXPECT_EQ(edit(ProfileField::personal_channel, "5").rc, API_ERR_TRANSPORT);
    EXPECT_THAT(rows_after(ProfileField::personal_channel, "4").text, testing::EndsWith("\t" + title + "4"));
    // An index of -1 removes the personal channel, leaving the last field of the rows empty.
    EXPECT_THAT(rows_after(ProfileField::personal_channel, "-1").text, testing::EndsWith("\t"));
}

TEST_F(Profile, PhotosAreSetAndRemoved) {
    const std::string path = "RAM:me.jpg";
    // Recognises a JPEG by its first two bytes. The search result below is used without a check
    // for the end, so the asset table must hold at least one JPEG.
    const auto is_jpeg = [](const localdc::Asset& asset) { return asset.bytes.starts_with("\xFF\xD8"); };
    ASSERT_TRUE(write_file(path, bytes_of(std::ranges::find_if(localdc::asset_table, is_jpeg)->bytes)));

    EXPECT_EQ(set_photo(PhotoTarget::profile, path).a, peer_key_of(PeerKind::user, robin));
    // The upload has a fixed name, whatever the local file is called.
    EXPECT_EQ(server.last_request("photos.uploadProfilePhoto")["file"]["name"], "avatar.jpg");
    // A file that cannot be read is refused, and the photo set before it stays.
    EXPECT_EQ(set_photo(PhotoTarget::profile, "RAM:absent.jpg").rc, API_ERR_BAD_ARG);
    EXPECT_NE(server.world()->users.at(robin).photo, 0);
    EXPECT_EQ(set_photo(PhotoTarget::profile, "").rc, 0);
    EXPECT_EQ(server.world()->users.at(robin).photo, 0);

    EXPECT_EQ(set_photo(PhotoTarget::public_photo, path).rc, 0);
    EXPECT_NE(await(WEVT_PROFILE_ROWS).b, 0);
    // The second round finds no public photo to remove; it must still succeed and send its rows.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(set_photo(PhotoTarget::public_photo, "").rc, 0);
        EXPECT_EQ(await(WEVT_PROFILE_ROWS).b, 0);
    }
    // Counts the whole test: of its three removals, just one may send this request.
    EXPECT_EQ(server.requests("photos.deletePhotos").size(), 1U);

    // For a group the event names the chat's key instead of the user's.
    EXPECT_EQ(set_photo(dialog_of(group), path).a, peer_key_of(PeerKind::chat, group));
    EXPECT_NE(server.world()->chats.at(group).photo, 0);
}

TEST_F(Account, SessionsAreListedAndEnded) {
    // Each further key of the same account is a further session, so with the worker's own there
    // are three.
    for (int i = 0; i < 2; ++i)
        server.make_auth_key(robin);
    send(WCMD_SET_SESSION_TTL, 30);
    EXPECT_EQ(await(WEVT_SESSION_RESET).rc, 0);
    send(WCMD_GET_SESSIONS);
    SessionList list = await(WEVT_SESSIONS).record<SessionList>();
    EXPECT_EQ(list.ttl_days, 30);
    // Exactly one row may be the current session. It is taken out here, so that rows[0] below is a
    // session that can be ended without logging the worker out.
    EXPECT_EQ(std::erase_if(list.rows, [](const SessionRow& row) { return row.flags.has(SessionFlag::current); }), 1U);
    ASSERT_EQ(list.rows.size(), 2U);
    EXPECT_EQ(list.rows[0].ip, "127.0.0.1");

    // The same session is ended twice: the first time works, the second is refused because its
    // hash is gone. A fresh list follows in both cases, with the current session and the one left
    // alone.
    for (const std::string_view error : {"", "HASH_INVALID"}) {
        // The 64-bit hash travels as two arguments, the upper half first; the second one keeps the
        // lower half.
        send(WCMD_RESET_SESSION, list.rows[0].hash >> 32, list.rows[0].hash);
        EXPECT_EQ(await(WEVT_SESSION_RESET).text, error);
        EXPECT_EQ(await(WEVT_SESSIONS).record<SessionList>().rows.size(), 2U);
    }
    // Without a hash the command ends all sessions but the current one.
    send(WCMD_RESET_SESSION);
    EXPECT_EQ(await(WEVT_SESSIONS).record<SessionList>().rows.size(), 1U);
}

TEST_F(Account, WebsitesAreLoggedOut) {
    const auto website = [](int64_t hash) { return make("webAuthorization", {{"hash", hash}, {"bot_id", sam}}); };
    // The first hash needs more than 32 bits, and its lower half, 0x80000001, has the top bit set.
    // Joining the halves with a sign-extended lower one would give a different hash, and the reset
    // below would miss its row.
    put_setting("web_sessions", Json::array({website(0x1'8000'0001), website(7)}));
    send(WCMD_WEB_SESSIONS);
    const Event first = await(WEVT_WEB_SESSION_ROW);
    // Both halves go back as the row gave them.
    send(WCMD_RESET_WEB_SESSION, first.a, first.b);
    EXPECT_EQ(await(WEVT_WEB_SESSION_RESET).rc, 0);
    EXPECT_EQ(setting("web_sessions"), Json::array({website(7)}));
    // An asterisk in place of a hash logs out every website.
    send_text(WCMD_RESET_WEB_SESSION, "*");
    EXPECT_EQ(await(WEVT_WEB_SESSION_RESET).rc, 0);
    EXPECT_TRUE(setting("web_sessions").empty());
}

TEST_F(Account, ItsLifetimeIsKeptUnlessRefused) {
    send(WCMD_SET_ACCOUNT_TTL, 90);
    EXPECT_EQ(await(WEVT_ACCOUNT_TTL).rc, 0);
    send(WCMD_SET_ACCOUNT_TTL, 1);
    EXPECT_EQ(await(WEVT_ACCOUNT_TTL).text, "TTL_DAYS_INVALID");
    // Asks the service again, which shows that the refused value of 1 has not replaced the 90
    // days.
    send(WCMD_GET_ACCOUNT_TTL);
    EXPECT_EQ(await(WEVT_ACCOUNT_TTL).a, 90);
}

class Privacy : public Account {
protected:
    /// Takes the next snapshot, and gives its result.
    int32_t await_snapshot() {
        const Event event = await(WEVT_PRIVACY);
        // Kept even when the result is an error, since a refused save sends a snapshot too,
        // holding the rules that still apply.
        shown = event.record<PrivacySettings>();
        return event.rc;
    }

    void load() {
        send(WCMD_GET_PRIVACY);
        EXPECT_EQ(await_snapshot(), 0);
    }

    // Saves to the bio's rule whatever the block came from. The block is taken by value, so a test
    // can go on changing its own copy and save it again.
    int32_t save(PrivacyKeyBlock block) {
        send_data(WCMD_SET_PRIVACY, PrivacyKey::bio, 0, attach(std::move(block)));
        return await_snapshot();
    }

    int32_t save_global(GlobalPrivacy global) {
        send_data(WCMD_SET_GLOBAL_PRIVACY, 0, 0, attach(global));
        return await_snapshot();
    }

    /// Hides the bio from all but so many new users.
    std::vector<localdc::Id> allow_users(int count) {
        // Adds the users and the rule straight to the server's world. The worker knows nothing of
        // them until a load, and the ids are given in the order in which the rule lists them.
        std::vector<localdc::Id> users;
        for (int i = 0; i < count; ++i)
            users.push_back(server.world()->add_user({{"first_name", format_text("User %d", i)}}).id);
        put_setting("inputPrivacyKeyAbout",
                    Json::array({make("privacyValueAllowUsers", {{"users", users}}), make("privacyValueDisallowAll")}));
        return users;
    }

    // Reads what the server stored, not what the worker shows, and keeps the order of the rules,
    // which the tests compare.
    std::vector<std::string> stored_rule_names() {
        std::vector<std::string> names;
        for (const Json& rule : setting("inputPrivacyKeyAbout"))
            names.emplace_back(localdc::name_of(rule).substr(std::string_view("privacyValue").size()));
        return names;
    }

    PrivacySettings shown;
};

TEST_F(Privacy, AKeyThatFailsToLoadLeavesTheOthers) {
    load();
    EXPECT_EQ(shown[PrivacyKey::phone_number].rule, PrivacyBaseRule::contacts);
    // The failure hits the first key that is asked for, which is the phone number. The load as a
    // whole still succeeds; the key alone is marked as not loaded.
    server.fail_next("account.getPrivacy", {400, "PRIVACY_KEY_INVALID"});
    load();
    EXPECT_FALSE(shown[PrivacyKey::phone_number].loaded);
    EXPECT_EQ(shown[PrivacyKey::birthday].rule, PrivacyBaseRule::contacts);
    EXPECT_TRUE(shown[PrivacyKey::unpaid_messages].loaded);
}

/// Behind a silent service the load asks no more once a call has got no answer, so that it holds up the commands behind
/// it no longer than one call would; what it left unknown is asked again once the service has spoken since.
TEST_F(Privacy, AnUnansweredLoadStopsAndIsMadeAgainOnceTheServiceSpeaks) {
    server.mishandle_next("account.getPrivacy", localdc::Mishap::ignore);
    send(WCMD_GET_PRIVACY);
    // The request must have reached the server before the clock moves, or the time would pass
    // before there is a call to run out.
    ASSERT_TRUE(server.wait_for("account.getPrivacy"));
    clock.advance(11s); // the answer's time runs out
    EXPECT_EQ(await_snapshot(), 0);
    for (size_t key = 0; key < privacy_key_count; ++key) {
        EXPECT_FALSE(shown.keys[key].loaded) << key;
        // Keys that were not asked for carry the same error as the one that got no answer, so the
        // reader of a snapshot can tell them from refused ones.
        EXPECT_EQ(shown.keys[key].load_rc, API_ERR_TRANSPORT) << key;
    }
    EXPECT_FALSE(shown.global.flags.has(GlobalPrivacyFlag::loaded));
    EXPECT_EQ(shown.global.load_rc, API_ERR_TRANSPORT);
    EXPECT_EQ(server.requests("account.getPrivacy").size(), 1U);
    EXPECT_TRUE(server.requests("account.getGlobalPrivacySettings").empty());

    send(WCMD_GET_ACCOUNT_TTL); // answered: the service speaks again
    await(WEVT_ACCOUNT_TTL);
    // No second WCMD_GET_PRIVACY was sent: the worker makes this load by itself.
    EXPECT_EQ(await_snapshot(), 0);
    for (size_t key = 0; key < privacy_key_count; ++key)
        EXPECT_TRUE(shown.keys[key].loaded) << key;
    EXPECT_EQ(shown[PrivacyKey::phone_number].rule, PrivacyBaseRule::contacts);
    EXPECT_TRUE(shown.global.flags.has(GlobalPrivacyFlag::loaded));
    // The unanswered request, and then one for each key.
    EXPECT_EQ(server.requests("account.getPrivacy").size(), 1 + privacy_key_count);
}

/// A refusal is no silence: the other rules are loaded, and the refused one is not asked again unasked.
TEST_F(Privacy, ARefusedRuleIsToldByItsResult) {
    server.fail_next("account.getPrivacy", {400, "PRIVACY_KEY_INVALID"});
    load();
    EXPECT_EQ(shown[PrivacyKey::phone_number].load_rc, API_ERR_RPC);
    EXPECT_TRUE(shown[PrivacyKey::last_seen].loaded);
    send(WCMD_GET_ACCOUNT_TTL);
    await(WEVT_ACCOUNT_TTL);
    // Gives a repeated load the time to show up, so that the empty list below means something.
    settle();
    EXPECT_TRUE(take_all(WEVT_PRIVACY).empty());
}

TEST_F(Privacy, RulesAreSentInOrderWithoutThoseThatRepeatTheBaseRule) {
    // The base rule is left at its default, which lets everybody in. Allowing premium users adds
    // nothing to that, so only the ban on bots is sent with it.
    PrivacyKeyBlock block{.options = {PrivacyExtraRule::allow_premium, PrivacyExtraRule::disallow_bots}};
    EXPECT_EQ(save(block), 0);
    EXPECT_THAT(stored_rule_names(), ElementsAre("DisallowBots", "AllowAll"));
    // With nobody allowed it is the other way round: the ban on bots repeats the base rule and is
    // dropped, while the premium rule counts.
    block.rule = PrivacyBaseRule::nobody;
    EXPECT_EQ(save(block), 0);
    EXPECT_THAT(stored_rule_names(), ElementsAre("AllowPremium", "DisallowAll"));

    // Contacts is neither all nor nobody, so both options stay. Allowing rules go first, then the
    // forbidding ones, and the base rule comes last.
    block.rule = PrivacyBaseRule::contacts;
    block.exceptions = {{.list = PrivacyVerdict::disallowed, .id = sam},
                        {.kind = PeerKind::chat, .id = static_cast<uint64_t>(group)}};
    EXPECT_EQ(save(block), 0);
    EXPECT_THAT(stored_rule_names(),
                ElementsAre("AllowChatParticipants", "AllowPremium", "DisallowUsers", "DisallowBots", "AllowContacts"));
    // The exceptions come back with the allowed ones first, so the group now precedes the user,
    // although the block named them the other way round. The group's two members are the two
    // accounts.
    EXPECT_EQ(shown[PrivacyKey::bio].exceptions.at(0).member_count, 2);
    EXPECT_EQ(shown[PrivacyKey::bio].exceptions.at(1).name, "Sam Okafor");

    server.fail_next("account.setPrivacy", {400, "PRIVACY_VALUE_INVALID"});
    // The empty block asks for the default rule. The snapshot after the refusal must show
    // contacts, the rule the service still has.
    EXPECT_EQ(save({}), API_ERR_RPC);
    EXPECT_EQ(shown[PrivacyKey::bio].rule, PrivacyBaseRule::contacts);
}

TEST_F(Privacy, ExceptionsThatAreNotShownSurviveASave) {
    std::vector<localdc::Id> users = allow_users(100);
    load();
    PrivacyKeyBlock block = shown[PrivacyKey::bio];
    // The snapshot carries 64 of the 100 exceptions and merely counts the other 36.
    EXPECT_EQ(block.further_always_count, 36U);
    // The block names 64 users, yet the save must send all 100: the worker adds those the snapshot
    // left out.
    EXPECT_EQ(save(block), 0);
    EXPECT_EQ(setting("inputPrivacyKeyAbout")[0]["users"], Json(users));

    // The first is removed, and the last moves to the other list.
    block.exceptions[0] = {.list = PrivacyVerdict::disallowed,
                           .id = static_cast<uint64_t>(users.back()),
                           .access_hash = static_cast<uint64_t>(localdc::access_hash_of(users.back()))};
    EXPECT_EQ(save(block), 0);
    EXPECT_EQ(setting("inputPrivacyKeyAbout")[0]["users"], Json(std::vector(users.begin() + 1, users.end() - 1)));
    // The 98 allowed users already fill the places in the snapshot, so the single forbidden one
    // appears just in the count.
    EXPECT_EQ(shown[PrivacyKey::bio].further_never_count, 1U);
}

TEST_F(Privacy, ARuleWithMoreExceptionsThanWeKeepIsNotSaved) {
    allow_users(513);
    load();
    // The list the worker holds is incomplete, and saving replaces the whole rule, so sending it
    // would drop the exceptions left out. The save is refused before any request goes out.
    EXPECT_EQ(save(shown[PrivacyKey::bio]), API_ERR_TOO_MANY_EXCEPTIONS);
    EXPECT_TRUE(server.requests("account.setPrivacy").empty());
}

TEST_F(Privacy, ASaveNeverClearsArchiveSettingsThatWereNotLoaded) {
    put_setting("global_privacy", make("globalPrivacySettings", {{"keep_archived_folders", true}}));
    // The first failure is for the load, the second for the attempt the save makes to fetch the
    // missing settings.
    server.fail_next("account.getGlobalPrivacySettings", {400, "TRY_LATER"}, 2);
    load();
    EXPECT_EQ(save_global({.flags = GlobalPrivacyFlag::hide_read_times}), API_ERR_RPC);
    EXPECT_TRUE(server.requests("account.setGlobalPrivacySettings").empty());
    // Now the fetch succeeds, so the save can join the new flag with the archive setting it has
    // just read, and that setting survives.
    EXPECT_EQ(save_global({.flags = GlobalPrivacyFlag::hide_read_times}), 0);
    EXPECT_EQ(setting("global_privacy")["keep_archived_folders"], true);
}

TEST_F(Privacy, PremiumSettingsAreDroppedWithoutPremium) {
    const GlobalPrivacy wanted{{GlobalPrivacyFlag::hide_read_times, GlobalPrivacyFlag::require_premium},
                               25,
                               {DisallowedGift::limited, DisallowedGift::premium}};
    EXPECT_EQ(save_global(wanted), 0);
    // The snapshot adds the loaded flag itself; of the wanted flags, the one that needs no premium
    // is left.
    EXPECT_EQ(shown.global.flags, Flags({GlobalPrivacyFlag::hide_read_times, GlobalPrivacyFlag::loaded}));
    EXPECT_EQ(shown.global.message_price, 0);

    // Changes the account on the server alone; the same wanted values are then accepted in full.
    server.world()->users.at(robin).profile["premium"] = true;
    EXPECT_EQ(save_global(wanted), 0);
    EXPECT_EQ(
        setting("global_privacy")["disallowed_gifts"],
        make("disallowedGiftsSettings", {{"disallow_limited_stargifts", true}, {"disallow_premium_gifts", true}}));
    // Loads anew, so the values below are those the service gives back and not an echo of the
    // save.
    load();
    EXPECT_EQ(shown.global.message_price, 25);
    EXPECT_EQ(shown.global.disallowed_gifts, wanted.disallowed_gifts);
}

TEST_F(Privacy, ShowingReadTimesChangesNothingElse) {
    Json settings = make("globalPrivacySettings", {{"hide_read_marks", true},
                                                   {"keep_archived_unmuted", true},
                                                   {"disallowed_gifts", make("disallowedGiftsSettings")}});
    put_setting("global_privacy", settings);
    // The first round removes the flag. The second finds read times shown already and must report
    // success without another request, hence the count of one at the end.
    for (int time = 0; time < 2; ++time) {
        send(WCMD_ACCOUNT_QUERY);
        EXPECT_EQ(await(WEVT_ACCOUNT_QUERY).text, "");
    }
    settings.erase("hide_read_marks");
    EXPECT_EQ(setting("global_privacy"), settings);
    EXPECT_EQ(server.requests("account.setGlobalPrivacySettings").size(), 1U);
}

} // namespace
