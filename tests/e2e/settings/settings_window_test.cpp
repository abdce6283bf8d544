// The Settings window and its "Privacy and Security" page.

#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

class SettingsWindowTest : public PeopleTest {
protected:
    void open_settings() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
    }

    void open_privacy() {
        open_settings();
        click("Privacy and Security");
        await([&] { return has_window("Privacy and Security") && shows("Last seen & online"); });
        await([&] { return shows("Everybody"); });
    }

    /// Ticks the chats in the picker titled by the list, and takes them with "Save", which stands left of "Cancel".
    void choose(std::string_view list, std::initializer_list<std::string_view> chats) {
        await([&] { return has_window(list); });
        for (const std::string_view chat : chats)
            click(over_chat_view(chat));
        const FoundText cancel = locate("Cancel");
        click(Point{cancel.box.x - 30, cancel.box.center().y});
        await([&] { return !has_window(list); });
    }
};

TEST_F(SettingsWindowTest, ARuleWithExceptionsIsSummarisedAndSaved) {
    log_in();
    open_settings();
    EXPECT_TRUE(shows("My Account") && shows("Privacy and Security") && shows("Log Out"));
    screenshots("settings_window", [&] { open_settings(); });
    open_privacy();
    screenshots("privacy_page", [&] { open_privacy(); });
    EXPECT_TRUE(shows("Local passcode") && shows("Off"));

    click("Last seen & online");
    await([&] { return has_window("Last Seen & Online"); });
    EXPECT_TRUE(shows("Done") && shows("Never share with"));
    EXPECT_FALSE(shows("Close friends"));
    click("Nobody");
    EXPECT_TRUE(shows("Always share with") && !shows("Never share with") && shows("Save"));
    click("My contacts");
    click("Never share with");
    choose("Never Share With", {"Sam Okafor", "Maya Lindqvist"});
    await([&] { return shows("2 users"); });
    click("Always share with");
    choose("Always Share With", {"Jonas Weber"});
    await([&] { return shows("1 user"); });
    screenshot("privacy_rule");
    server.forget_requests();
    // Without Premium, the account is told once what hiding the last seen time costs.
    meanwhile([&] {
        EXPECT_TRUE(has_window("Last Seen & Online") && shows("Approximate times will be shown instead"));
        click("Continue");
    });
    click("Save");
    const Json saved = request_of("account.setPrivacy");
    EXPECT_EQ(saved["key"]["_"], "inputPrivacyKeyStatusTimestamp");
    std::vector<std::string> kinds;
    for (const Json& rule : saved["rules"])
        kinds.push_back(rule["_"]);
    EXPECT_THAT(kinds, testing::IsSupersetOf({"inputPrivacyValueAllowContacts", "inputPrivacyValueDisallowUsers",
                                              "inputPrivacyValueAllowUsers"}));
    await([&] { return shows("My contacts (-2, +1)"); });

    // What the service keeps comes back after a restart.
    restart();
    open_privacy();
    await([&] { return shows("My contacts (-2, +1)"); });
}

} // namespace

namespace {

TEST_F(SettingsWindowTest, HideReadTimeIsOfferedWhileTheRuleHidesAndIsSaved) {
    log_in();
    open_privacy();
    click("Last seen & online");
    await([&] { return has_window("Last Seen & Online"); });
    // Seen by everybody, there is nobody to hide the read time from.
    EXPECT_FALSE(shows("Hide read time"));
    click("Nobody");
    await([&] { return shows("Hide read time"); });
    click("Hide read time");
    server.forget_requests();
    // "Cancel" in the warning keeps the editor open, and sends nothing.
    meanwhile([&] { click("Cancel"); });
    click("Save");
    EXPECT_TRUE(has_window("Last Seen & Online") && shows("Save"));
    EXPECT_TRUE(server.requests("account.setPrivacy").empty());
    meanwhile([&] { click("Continue"); });
    click("Save");
    const Json saved = request_of("account.setGlobalPrivacySettings");
    EXPECT_TRUE(saved["settings"].value("hide_read_marks", false));
    await([&] { return shows("Nobody"); });

    // What the service keeps comes back as the switch's state.
    restart();
    const auto open_rule = [&] {
        open_privacy();
        click("Last seen & online");
        await([&] { return has_window("Last Seen & Online") && shows("Hide read time"); });
    };
    open_rule();
    screenshots("privacy_read_time", open_rule);
    server.forget_requests();
    click("Hide read time");
    click("Save");
    EXPECT_FALSE(request_of("account.setGlobalPrivacySettings")["settings"].value("hide_read_marks", false));
}

} // namespace

namespace {

/// A Premium account chooses the gifts that it takes.
class GiftPrivacyTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        server.world()->users.at(robin).profile["premium"] = true;
        log_in();
    }

    void open_gifts() {
        open_privacy();
        // The rows follow the font and the window the desktop, so that at some scales "Gifts" is further down.
        const Point list = locate("Calls").box.center();
        await([&] {
            if (shows("Gifts"))
                return true;
            wheel(list, 3);
            return false;
        });
        click("Gifts");
        await([&] { return has_window("Gifts") && shows("Accepted Gift Types"); });
    }
};

TEST_F(GiftPrivacyTest, TheGiftSwitchesReachTheServiceWithTheRule) {
    open_gifts();
    EXPECT_TRUE(shows("Done") && shows("Show Gift Icon in Chats") && shows("Premium Subscriptions"));
    click("Show Gift Icon in Chats");
    click("Unique");
    server.forget_requests();
    click("Save");
    const Json saved = request_of("account.setGlobalPrivacySettings")["settings"];
    EXPECT_TRUE(saved.value("display_gifts_button", false));
    const Json& refused = saved["disallowed_gifts"];
    EXPECT_TRUE(refused.value("disallow_unique_stargifts", false));
    EXPECT_FALSE(refused.value("disallow_limited_stargifts", false));
    EXPECT_FALSE(refused.value("disallow_premium_gifts", false));

    // Kept by the service: switching "Unique" back on sends the types all accepted again.
    restart();
    open_gifts();
    screenshots("privacy_gifts", [&] { open_gifts(); });
    click("Unique");
    server.forget_requests();
    click("Save");
    const Json again = request_of("account.setGlobalPrivacySettings")["settings"];
    EXPECT_TRUE(again.value("display_gifts_button", false));
    EXPECT_FALSE(again.value("disallowed_gifts", Json::object()).value("disallow_unique_stargifts", false));
}

} // namespace

namespace {

TEST_F(SettingsWindowTest, PeerToPeerIsEditedAboveTheCallsRule) {
    log_in();
    open_privacy();
    click("Calls");
    await([&] { return has_window("Calls") && shows("Use peer-to-peer with"); });
    click("Use peer-to-peer with");
    await([&] { return has_window("Peer-to-peer in calls"); });
    click("Nobody");
    await([&] { return shows("Save"); });
    screenshot("privacy_p2p");
    server.forget_requests();
    click("Save");
    const Json saved = request_of("account.setPrivacy");
    EXPECT_EQ(saved["key"]["_"], "inputPrivacyKeyPhoneP2P");
    EXPECT_EQ(saved["rules"][0]["_"], "inputPrivacyValueDisallowAll");
    // Back at the Calls rule, unchanged, which shows the new choice once the service has it.
    await([&] { return !has_window("Peer-to-peer in calls") && has_window("Calls") && shows("Done"); });

    // Esc asks before the change goes, then closes the peer-to-peer window without a word to the service.
    click("Use peer-to-peer with");
    await([&] { return has_window("Peer-to-peer in calls"); });
    click("My contacts");
    server.forget_requests();
    meanwhile([&] { click("Close anyway"); });
    press_key(RAWKEY_ESC);
    await([&] { return !has_window("Peer-to-peer in calls") && has_window("Calls"); });
    EXPECT_TRUE(server.requests("account.setPrivacy").empty());
    screenshots("privacy_calls", [&] {
        open_privacy();
        click("Calls");
        await([&] { return has_window("Calls"); });
    });
}

} // namespace

namespace {

class RowsTest : public SettingsWindowTest {
protected:
    /// Within a requester's loop: runs `then` once `text` is shown, looking again each time the program would sleep.
    void once_shown(std::string text, std::function<void()> then) {
        meanwhile_when([this, text] { return shows(text); }, std::move(then));
    }

    /// Scrolls the Settings list down from a row in sight until the other row is in sight too.
    void scroll_to(std::string_view from, std::string_view row) {
        await([&] { return shows(from); });
        const Point in_list = locate(from).box.center();
        for (int turn = 0; turn < 30 && !shows(row); ++turn)
            wheel(in_list, 10);
    }

    int32_t account_ttl_days() { return server.world()->users.at(robin).settings.value("account_ttl_days", 0); }
};

TEST_F(RowsTest, TheSelfDestructChoiceWaitsForThePeriodAndIsSaved) {
    log_in();
    // The page asks for the period as it opens; that answer waits, so the row does not know it yet.
    server.mishandle_next("account.getAccountTTL", localdc::Mishap::hold_answer);
    open_settings();
    click("Privacy and Security");
    await_request("account.getAccountTTL");
    scroll_to("Two-Step Verification", "If away for...");
    meanwhile([&] {
        EXPECT_TRUE(has_window("Account self-destruction"));
        EXPECT_TRUE(shows("Loading...") && !shows("6 months"));
        screenshot("account_ttl_loading");
        server.release_answers();
    });
    once_shown("6 months", [&] {
        screenshot("account_ttl_choice");
        click("6 months");
        click("Save");
    });
    click("If away for...");
    await([&] { return !has_window("Account self-destruction") && shows("6 months"); });
    await([&] { return account_ttl_days() == 180; });

    // Known now, the choice opens at once on the current period.
    meanwhile([&] {
        EXPECT_FALSE(shows("Loading..."));
        click("Cancel");
    });
    click("If away for...");
    EXPECT_EQ(server.requests("account.setAccountTTL").size(), 1u);
}

/// A period that the service refuses is told, and the row keeps the period that the service has.
TEST_F(RowsTest, ARefusedSelfDestructPeriodIsToldAndNotShown) {
    log_in();
    open_settings();
    click("Privacy and Security");
    scroll_to("Two-Step Verification", "If away for...");
    await([&] { return shows("12 months"); });
    server.fail_next("account.setAccountTTL", {400, "TTL_DAYS_INVALID"});
    once_shown("6 months", [&] {
        click("6 months");
        click("Save");
    });
    std::string told;
    meanwhile_when([&] { return shows("could not be saved"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    click("If away for...");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("TTL_DAYS_INVALID"));
    EXPECT_TRUE(shows("12 months"));
    EXPECT_FALSE(shows("6 months"));
    EXPECT_EQ(account_ttl_days(), 0);
}

/// How the service meets "Clear Payment and Shipping Info", and what the box that follows the two questions says.
struct ClearingCase {
    const char* name;
    std::function<void(localdc::TestServer&)> arrange;
    const char* shown; ///< What tells that the box is there.
    const char* told;
};

/// Clearing the saved payment info that the service refuses or leaves unanswered is told.
TEST_F(RowsTest, ClearingPaymentInfoThatFailsIsTold) {
    const ClearingCase cases[] = {
        {"refused",
         [](localdc::TestServer& dc) {
             dc.fail_next("payments.clearSavedInfo", {400, "INFO_INVALID"});
         },
         "could not be cleared", "The payment info could not be cleared (INFO_INVALID)."},
        {"unanswered",
         [](localdc::TestServer& dc) { dc.mishandle_next("payments.clearSavedInfo", localdc::Mishap::ignore); },
         "did not answer", "Telegram did not answer: it is not known whether the payment info was cleared."},
    };
    log_in();
    open_settings();
    click("Privacy and Security");
    scroll_to("Two-Step Verification", "Clear Payment and Shipping Info");
    for (const ClearingCase& clearing : cases) {
        SCOPED_TRACE(clearing.name);
        clearing.arrange(server);
        const size_t asked_before = server.requests("payments.clearSavedInfo").size();
        std::string told;
        once_shown("Are you sure you want to clear", [&] { press_key(RAWKEY_RETURN); });
        once_shown("Delete your shipping info", [&] { press_key(RAWKEY_RETURN); });
        meanwhile_when([&] { return shows(clearing.shown); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        click("Clear Payment and Shipping Info");
        await_request("payments.clearSavedInfo", asked_before + 1);
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(clearing.told));
    }
}

TEST_F(RowsTest, FoldersOpensTheChatFoldersWindow) {
    log_in();
    open_settings();
    click("Folders");
    await([&] { return has_window("Chat folders"); });
}

TEST_F(RowsTest, RowsOfWhatIsNotThereYetSaySoAndComeBack) {
    log_in();
    for (const char* row : {"Notifications and Sounds", "Advanced", "Speakers and Camera", "Battery and Animations",
                            "My Stars", "Premium Gifting"}) {
        SCOPED_TRACE(row);
        open_settings();
        scroll_to("My Account", row);
        meanwhile([&] {
            EXPECT_TRUE(has_window(row) && shows("This is not available in Corvalen yet."));
            // The row reacts as the button goes down, so it is still held when the message opens.
            press_key(RAWKEY_RETURN);
        });
        click(row);
        EXPECT_FALSE(has_window(row));
        EXPECT_TRUE(has_window("Settings"));
    }
}

} // namespace

namespace {

/// Whether the row of "Messages" in the privacy list carries its star, which a Premium account sees while only
/// Premium gives the choice of who may write.
class MessagesRowTest : public RowsTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        server.world()->users.at(robin).profile["premium"] = GetParam();
        log_in();
    }

    /// Where a row's value stands, to the right of its label.
    Rect value_strip(std::string_view label) {
        const Rect name = locate(label).box;
        return {name.right() + 4, name.y - 4, 800, name.height + 8};
    }

    /// Whether the row shows its value, which comes with the worker's answer, after the label.
    bool shows_value(std::string_view label, std::string_view value) {
        return shows(label) && shows_in(value_strip(label), value);
    }

    /// The colours between a row's label and its value, where the star stands.
    size_t colours_before_value(std::string_view label, std::string_view value) {
        const Rect name = locate(label).box;
        const Rect shown = locate_in(value_strip(label), value).box;
        return count_colors(Rect{name.right() + 4, name.y - 2, shown.x - 2 - (name.right() + 4), name.height + 4});
    }
};

TEST_P(MessagesRowTest, APremiumAccountSeesTheStarOnMessages) {
    open_settings();
    click("Privacy and Security");
    scroll_to("Two-Step Verification", "Groups & channels");
    await([&] {
        return shows("Date of Birth") && shows_value("Messages", "Everybody") && shows_value("Calls", "Everybody");
    });
    await_worker(); // and whatever else the answers bring
    const size_t messages = colours_before_value("Messages", "Everybody");
    const size_t calls = colours_before_value("Calls", "Everybody");
    if (GetParam())
        EXPECT_GT(messages, calls + 8) << "a star of many colours";
    else
        EXPECT_EQ(messages, calls);
    if (GetParam())
        screenshot("privacy_messages_star");
}

INSTANTIATE_TEST_SUITE_P(Premium, MessagesRowTest, testing::Bool());

} // namespace
