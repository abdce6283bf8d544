// The rules' own rows: the phone number's link and who finds the number, Premium users and mini apps as exceptions,
// the public photo, what only Premium accounts may choose, and the sample of a forwarded message.

#include "base/format.h"
#include "core/service_settings.h"
#include "e2e/people/people_test.h"
#include "gui/session/account/account.h"
#include "gui/widgets/editor/clipboard.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/paths.h"

namespace {

using localdc::Json;

// The tests follow one course: open_rule brings a rule's window up, clicks change it, the request
// log is emptied, and Save sends it. The outcome is then checked on two sides. saved_rules reads
// what the program sent, with kinds such as "inputPrivacyValueAllowContacts"; kept_rules reads
// what the service holds afterwards, with kinds such as "privacyValueAllowContacts". The prefixes
// differ, so an expectation for one side does not fit the other.
class PrivacyRulesTest : public PeopleTest {
protected:
    // Being logged in is the precondition of open_rule, which starts from the main window. A test
    // that calls restart() goes on from there without logging in again.
    void SetUp() override { log_in(); }

    // The way always starts at the main window, so this also serves after restart() and inside the
    // screenshots callbacks. `row` is the label in the list and `title` that of the window it
    // opens; they may differ in case alone, as "Voice messages" and "Voice Messages" do.
    void open_rule(std::string_view row, std::string_view title) {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("Privacy and Security");
        // The page opens before its values have come, so the title alone is not enough.
        // "Everybody" on some row shows that values have arrived; at least one rule must still
        // have that value for this wait to end.
        await([&] { return has_window("Privacy and Security") && shows("Everybody"); });
        // Taken once, before any scrolling: the wheel needs a point over the list, and this row
        // may itself move out of sight as the list turns.
        const Point in_list = locate("Two-Step Verification").box.center();
        // A row already in view is not scrolled at all. The limit of 30 turns keeps a misspelt or
        // missing row from looping for ever; the click below is then made all the same.
        for (int turn = 0; turn < 30 && !shows(row); ++turn)
            wheel(in_list, 2);
        click(row);
        await([&] { return has_window(title); });
    }

    /// The middle of the text where it stands first below `anchor`, for a label that is on the screen more than once.
    Point below(std::string_view anchor, std::string_view text) {
        // Searches in a strip a little higher than the anchor's line, moved down one pixel at a
        // time. With an anchor 16 high the strip is 22. A text from y 103 to 119 fits whole into
        // strips that start at 97 to 103; the middle start is 100, and half a strip more gives
        // 111, the middle of the text.
        const Rect above = locate(anchor).box;
        const int strip = above.height + 6;
        // One picture, just served for the anchor, for the whole search row by row down the screen.
        const host::Surface screen = desktop().picture();
        const auto seen_at = [&](int y) { return ScreenText(screen, Rect{0, y, 1280, strip}).find(text).has_value(); };
        int first = above.bottom();
        while (first < 900 && !seen_at(first))
            ++first;
        // The text stays in sight for several starts of the strip. The last of them is needed as
        // well as the first, since the first alone has the text at the strip's lower edge and
        // would give a point too high.
        int last = first;
        while (last < 900 && seen_at(last + 1))
            ++last;
        // An EXPECT, since gtest's ASSERT cannot be used in a function that returns a value. After
        // a failure a point is still returned, and the caller clicks there.
        EXPECT_LT(first, 900) << text << " is not below " << anchor;
        // Only the height comes from the search. The x is that of the match locate() gives, which
        // may be another copy of the label, so the copies have to stand in the same column.
        return Point{locate(text).box.center().x, (first + last) / 2 + strip / 2};
    }

    /// Ticks the rows in the picker titled by the list, and takes them with "Save", which stands left of "Cancel".
    void choose(std::string_view list, std::initializer_list<std::string_view> rows) {
        // A click turns a row's tick over, so a row that is ticked already is cleared. The test of
        // Premium users relies on this: its first call takes "Premium users" out of the list, its
        // second puts it back.
        await([&] { return has_window(list); });
        for (const std::string_view row : rows)
            click(over_chat_view(row));
        const FoundText cancel = locate("Cancel");
        click(Point{cancel.box.x - 30, cancel.box.center().y});
        // The label of the picker's result stands in the rule's window, so the caller may look for
        // it once the picker is gone.
        await([&] { return !has_window(list); });
    }

    /// The rules that the service keeps for an input key.
    Json kept_rules(const std::string& key) { return server.world()->users.at(robin).settings.value(key, Json()); }

    // Keeps the order of the rules and drops what they carry, such as the users of an exception.
    // ElementsAre on the result therefore checks order and number too, while Contains only asks
    // whether a kind is there.
    static std::vector<std::string> kinds_of(const Json& rules) {
        std::vector<std::string> kinds;
        for (const Json& rule : rules)
            kinds.push_back(rule["_"]);
        return kinds;
    }

    /// The rules of the latest save of that key.
    Json saved_rules(std::string_view key) {
        // The key has to be compared because one Save may send several requests: the phone
        // number's window saves who sees the number and who finds it under two keys.
        const Json request =
            request_where("account.setPrivacy", [&](const Json& body) { return body["key"]["_"] == key; });
        return request["rules"];
    }
};

// Two rules share this window. Who finds the number is only asked while nobody sees it, so the
// second question comes and goes with the first answer, and the link goes once neither lets
// strangers in.
TEST_F(PrivacyRulesTest, ThePhoneNumberSharesItsLinkAndSavesWhoFindsIt) {
    open_rule("Phone number", "Phone number privacy");
    EXPECT_TRUE(shows("Who can see my phone number") && shows("This link opens a chat with you:"));
    EXPECT_FALSE(shows("Who can find me by my number"));
    const std::string link = format_text("https://%s/+%s", service_settings().link_host(), gui_own_row()->phone.view());
    click(link);
    EXPECT_EQ(TextEdit_ClipReadText(200), link);
    EXPECT_TRUE(shows("Link copied to clipboard."));

    // Seen by nobody, the number can still be found, by everybody as the service has it so far.
    click("Nobody");
    await([&] { return shows("Who can find me by my number"); });
    EXPECT_TRUE(shows("This link opens a chat with you:"));
    // With both questions on the screen "My contacts" stands there twice; a plain click on the
    // text could hit the answer to the first one.
    click(below("Who can find me by my number", "My contacts"));
    await([&] { return shows("Nobody will see your number, and only your contacts can"); });
    EXPECT_FALSE(shows("This link opens a chat with you:"));
    // The callback repeats the steps from the main window up to the unsaved choice. A step added
    // to the test above has to be added here too, or the pictures show another state.
    screenshots("privacy_phone_number", [&] {
        open_rule("Phone number", "Phone number privacy");
        click("Nobody");
        click(below("Who can find me by my number", "My contacts"));
    });
    // Emptied right before Save, so that the requests found below can only come from this click.
    server.forget_requests();
    click("Save");
    EXPECT_THAT(kinds_of(saved_rules("inputPrivacyKeyAddedByPhone")),
                testing::ElementsAre("inputPrivacyValueAllowContacts"));
    EXPECT_THAT(kinds_of(saved_rules("inputPrivacyKeyPhoneNumber")),
                testing::ElementsAre("inputPrivacyValueDisallowAll"));
    // The request is seen as it arrives, which need not be the moment the service's own state has
    // changed; hence the wait before the kinds are compared.
    await([&] { return kinds_of(kept_rules("inputPrivacyKeyAddedByPhone")).size() == 1; });
    EXPECT_THAT(kinds_of(kept_rules("inputPrivacyKeyAddedByPhone")), testing::ElementsAre("privacyValueAllowContacts"));

    // As the service keeps it, the choice comes back; saved unchanged, it is not sent again.
    restart();
    open_rule("Phone number", "Phone number privacy");
    EXPECT_TRUE(shows("Nobody will see your number, and only your contacts can"));
    click(below("Who can see my phone number", "My contacts"));
    await([&] { return shows("Save") && !shows("Who can find me by my number"); });
    server.forget_requests();
    click("Save");
    // The loop below would pass on an empty list, so one request must have come first. Waiting for
    // the worker then gives an unwanted second request, for who finds the number, time to show up.
    await_request("account.setPrivacy");
    await_worker();
    for (const auto& request : server.requests("account.setPrivacy"))
        EXPECT_EQ(request.body["key"]["_"], "inputPrivacyKeyPhoneNumber");
}

TEST_F(PrivacyRulesTest, SaveTakesThePlaceOfDoneAndCancelAsksBeforeAChangeGoes) {
    open_rule("Phone number", "Phone number privacy");
    // Noted before the change, as "Done" is gone once there is something to save.
    const Point done = locate("Done").box.center();
    click("Nobody");
    await([&] { return shows("Save"); });
    EXPECT_LT(std::abs(locate("Save").box.center().x - done.x), 20) << "Save stands where Done stood";
    EXPECT_LT(locate("Cancel").box.center().x, locate("Save").box.center().x);
    screenshots("privacy_save_cancel", [&] {
        open_rule("Phone number", "Phone number privacy");
        click("Nobody");
    });
    server.forget_requests();

    // Cancel, Esc and the close gadget each ask; Back keeps the change, "Close anyway" drops it.
    const std::function<void()> cancels[] = {
        [&] { click("Cancel"); },
        [&] { press_key(RAWKEY_ESC); },
        [&] { click_close_gadget(); },
    };
    // "Back" leaves the window open with its change, so the next way of cancelling starts from the
    // same state. "Close anyway" ends that state and has to come after the loop.
    for (const auto& cancel : cancels) {
        // The answer is set up before cancel() runs, because the question comes up while that
        // input is being handled.
        meanwhile([&] {
            EXPECT_TRUE(shows("Changes that you made may not be saved."));
            click("Back");
        });
        cancel();
        EXPECT_TRUE(has_window("Phone number privacy") && shows("Save")) << "Back keeps the change";
    }
    meanwhile([&] { click("Close anyway"); });
    click("Cancel");
    await([&] { return !has_window("Phone number privacy"); });
    // That nothing was sent can only be told after the worker has had its turn; a request still on
    // its way would be missed.
    await_worker();
    EXPECT_TRUE(server.requests("account.setPrivacy").empty());

    // Unchanged, Done closes without a question.
    open_rule("Phone number", "Phone number privacy");
    click("Done");
    await([&] { return !has_window("Phone number privacy"); });
}

TEST_F(PrivacyRulesTest, ARowActsWhenTheButtonIsReleasedOverIt) {
    open_rule("Phone number", "Phone number privacy");
    mouse_down("Nobody");
    // Something that must not happen cannot be awaited, so the program is given time to react
    // before the check.
    settle();
    EXPECT_FALSE(shows("Who can find me by my number")) << "the row acted while the button was held";
    mouse_up("Everybody");
    settle();
    EXPECT_FALSE(shows("Who can find me by my number")) << "released over another row";
    mouse_down("Nobody");
    mouse_up("Nobody");
    await([&] { return shows("Who can find me by my number"); });
}

TEST_F(PrivacyRulesTest, PremiumUsersAndMiniAppsAreChosenAmongTheExceptions) {
    // "Everybody" takes Premium users in, so that a narrower rule starts with them.
    open_rule("Groups & channels", "Groups & Channels");
    click("My contacts");
    await([&] { return shows("Always allow") && shows("Premium users"); });
    click("Always allow");
    await([&] { return has_window("Always Allow") && shows("all Telegram Premium subscribers"); });
    screenshots("privacy_exceptions_premium", [&] {
        open_rule("Groups & channels", "Groups & Channels");
        click("My contacts");
        click("Always allow");
        await([&] { return has_window("Always Allow"); });
    });
    // "Premium users" is ticked from the start here, so this click clears it, and Sam Okafor alone
    // remains: "1 user".
    choose("Always Allow", {"Premium users", "Sam Okafor"});
    await([&] { return shows("1 user"); });
    server.forget_requests();
    click("Save");
    const Json first = saved_rules("inputPrivacyKeyChatInvite");
    EXPECT_THAT(kinds_of(first), testing::Contains("inputPrivacyValueAllowUsers"));
    EXPECT_THAT(kinds_of(first), testing::Not(testing::Contains("inputPrivacyValueAllowPremium")));
    // The number in brackets counts the single users. Premium users are named in the row instead,
    // so adding them below gives "Contacts & Premium (+1)" and not (+2).
    await([&] { return shows("My contacts (+1)"); });

    click("Groups & channels");
    await([&] { return has_window("Groups & Channels") && shows("1 user"); });
    click("Always allow");
    choose("Always Allow", {"Premium users"});
    await([&] { return shows("Premium & 1 user"); });
    server.forget_requests();
    click("Save");
    EXPECT_THAT(kinds_of(saved_rules("inputPrivacyKeyChatInvite")), testing::Contains("inputPrivacyValueAllowPremium"));
    await([&] { return shows("Contacts & Premium (+1)"); });
    EXPECT_THAT(kinds_of(kept_rules("inputPrivacyKeyChatInvite")), testing::Contains("privacyValueAllowPremium"));

    // Gifts offer mini apps on both lists; on the never list they are refused.
    click("Gifts");
    await([&] { return has_window("Gifts") && shows("Never allow"); });
    click("Never allow");
    await([&] { return has_window("Never Allow") && shows("web mini apps that you use"); });
    choose("Never Allow", {"Mini Apps"});
    await([&] { return shows("Mini Apps"); });
    server.forget_requests();
    click("Save");
    // The order is part of the check: the exception goes ahead of the rule for everybody.
    EXPECT_THAT(kinds_of(saved_rules("inputPrivacyKeyStarGiftsAutoSave")),
                testing::ElementsAre("inputPrivacyValueDisallowBots", "inputPrivacyValueAllowAll"));
    await([&] { return shows("Not Mini Apps"); });
}

TEST_F(PrivacyRulesTest, APublicPhotoIsSetAndRemovedWithTheProfilePhotosRule) {
    const auto open_photos = [&] { open_rule("Profile photos", "Profile Photos"); };
    open_photos();
    // Seen by everybody, there is nobody to show a public photo to.
    EXPECT_FALSE(shows("Set Public Photo"));
    click("My contacts");
    await([&] { return shows("Set Public Photo"); });
    screenshots("privacy_public_photo", [&] {
        open_photos();
        click("My contacts");
    });

    ArgbImage image(400, 300);
    // A colour gradient: red grows from 0 to 254 across (399 * 255 / 400 in whole numbers) and
    // blue likewise downwards, with green fixed at 120.
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x)
            image.at(x, y) = opaque(make_rgb(x * 255 / 400, 120, y * 255 / 300));
    }
    ASSERT_TRUE(jpeg_write_file("RAM:public.jpg", image, 90));
    // The answer to the file request has to be waiting before the click that opens it.
    desktop().file_answers.push_back({host_path("RAM:public.jpg")});
    click("Set Public Photo");
    await([&] { return has_window("Crop Picture"); });
    click("Save");
    await([&] { return !has_window("Crop Picture") && shows("Remove Public Photo"); });
    EXPECT_TRUE(server.requests("photos.uploadProfilePhoto").empty()) << "the photo goes with the rule";
    server.forget_requests();
    // The "Save" before this one belonged to the crop window and only handed the picture to the
    // rule's window. This one saves the rule, and the upload starts with it.
    click("Save");
    EXPECT_TRUE(request_of("photos.uploadProfilePhoto").contains("fallback"));
    await([&] { return server.world()->users.at(robin).full.contains("fallback_photo"); });

    // The next opening knows the photo, and can take it away again.
    open_photos();
    await([&] { return shows("Update Public Photo") && shows("Remove Public Photo"); });
    click("Remove Public Photo");
    await([&] { return shows("Set Public Photo") && !shows("Remove Public Photo"); });
    server.forget_requests();
    click("Save");
    await_request("photos.deletePhotos");
    await([&] { return !server.world()->users.at(robin).full.contains("fallback_photo"); });
}

TEST_F(PrivacyRulesTest, WhatOnlyPremiumAccountsMayChooseSaysSo) {
    open_rule("Voice messages", "Voice Messages");
    EXPECT_TRUE(shows("Subscribe to Telegram Premium") && shows("This setting is available with Telegram Premium."));
    // The click is refused with a message and leaves the choice as it was, which is why "Done" has
    // not turned into "Save".
    click("Nobody");
    EXPECT_TRUE(shows("Only subscribers of Telegram Premium can restrict"));
    EXPECT_TRUE(shows("Done")) << "the rule is unchanged";
    screenshots("privacy_voice", [&] { open_rule("Voice messages", "Voice Messages"); });
    meanwhile([&] {
        EXPECT_TRUE(has_window("Telegram Premium") && shows("This is not available in Corvalen yet."));
        // The row reacts as the button goes down, so it is still held when the message opens.
        press_key(RAWKEY_RETURN);
    });
    click("Subscribe to Telegram Premium");
    EXPECT_TRUE(has_window("Voice Messages"));
    click("Done");

    // Without a birthday, the rule of the date of birth offers to add one.
    click("Date of Birth");
    await([&] { return has_window("Date of birth privacy") && shows("You haven't entered your date of birth yet."); });
    screenshots("privacy_birthday", [&] {
        open_rule("Date of Birth", "Date of birth privacy");
        await([&] { return shows("Add my birthday >"); });
    });
    click("Add my birthday >");
    await([&] { return has_window("Your birthday"); });
}

TEST_F(PrivacyRulesTest, EveryRuleAsksItsQuestionInOneWholeLine) {
    // A heading is one line, cut with ".." where the window is too narrow.
    const std::tuple<std::string_view, std::string_view, std::string_view> rules[] = {
        {"Phone number", "Phone number privacy", "Who can see my phone number"},
        {"Last seen & online", "Last Seen & Online", "Who can see my last seen time"},
        {"Profile photos", "Profile Photos", "Who can see my profile photos"},
        {"Forwarded messages", "Forwarded Messages", "Who can link back to me in forwards"},
        {"Calls", "Calls", "Who can call me"},
        {"Voice messages", "Voice Messages", "Who can send me voice messages"},
        {"Date of Birth", "Date of birth privacy", "Who can see my date of birth"},
        {"Gifts", "Gifts", "Who can see the gifts on my profile"},
        {"Bio", "Bio", "Who can see my bio"},
        {"Saved Music", "Saved Music", "Who can see my saved music"},
        {"Groups & channels", "Groups & Channels", "Who can add me to groups and channels"},
    };
    // Nothing is changed in these windows, so "Done" closes them without a question and the next
    // round can start from the main window.
    for (const auto& [row, title, question] : rules) {
        open_rule(row, title);
        await([&] { return shows("Everybody"); });
        EXPECT_TRUE(shows(question)) << row;
        click("Done");
        await([&] { return !has_window(title); });
    }
}

TEST_F(PrivacyRulesTest, ForwardedMessagesShowASampleThatSaysWhetherItLinksBack) {
    open_rule("Forwarded messages", "Forwarded Messages");
    await([&] { return shows("This is how your messages look"); });
    const std::string own_name(gui_own_row()->title.view());
    EXPECT_TRUE(shows("Link to your account.") && shows("Forwarded from " + own_name));
    const std::pair<std::string_view, std::string_view> choices[] = {
        {"Nobody", "Not a link to your account."},
        {"My contacts", "Link if allowed by settings below."},
        {"Everybody", "Link to your account."},
    };
    // The rule starts at "Everybody", so that choice comes last: at the start its caption is on
    // the screen already, and the wait would end even if the click did nothing.
    for (const auto& [choice, caption] : choices) {
        click(choice);
        await([&] { return shows(caption); });
    }
    screenshots("privacy_forwards", [&] {
        open_rule("Forwarded messages", "Forwarded Messages");
        click("Nobody");
        await([&] { return shows("Not a link to your account."); });
    });
    click("Nobody");
    server.forget_requests();
    click("Save");
    EXPECT_THAT(kinds_of(saved_rules("inputPrivacyKeyForwards")), testing::ElementsAre("inputPrivacyValueDisallowAll"));

    // The sample belongs to this rule only, and comes back as the service keeps it.
    open_rule("Phone number", "Phone number privacy");
    EXPECT_FALSE(shows("This is how your messages look"));
    click("Save");
    open_rule("Forwarded messages", "Forwarded Messages");
    await([&] { return shows("Not a link to your account."); });
}

/// A save that the service refuses, or never answers, is told, and the rule stays as the service has it.
TEST_F(PrivacyRulesTest, ARefusedOrUnansweredSaveIsTold) {
    // Taken before any fault, as the measure for both cases: neither save may alter what the
    // service holds, so the second case starts from the same rule as the first.
    const Json before = kept_rules("inputPrivacyKeyAbout");
    const std::pair<std::function<void()>, std::string_view> cases[] = {
        {[&] {
             server.fail_next("account.setPrivacy", {400, "PRIVACY_VALUE_INVALID"});
         },
         "The privacy setting could not be saved (PRIVACY_VALUE_INVALID)."},
        {[&] { server.mishandle_next("account.setPrivacy", localdc::Mishap::ignore); },
         "it is not known whether the privacy setting was saved"},
    };
    for (const auto& [fault, told_text] : cases) {
        SCOPED_TRACE(told_text);
        open_rule("Bio", "Bio");
        click("Nobody");
        await([&] { return shows("Save"); });
        // Set only now, after the window is open and the choice made, so that the fault is ready
        // for the save that follows.
        fault();
        std::string told;
        // Set up before Save, since the box may come at any time after it. `told` is new in each
        // round, so the second case cannot pass on the text of the first.
        meanwhile_when([&] { return shows("could not be") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        click("Save");
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(told_text));
        EXPECT_EQ(kept_rules("inputPrivacyKeyAbout"), before);
    }
}

} // namespace
