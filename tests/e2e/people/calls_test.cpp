#include "e2e/people/people_test.h"

namespace {

class CallsTest : public PeopleTest {
protected:
    void open_calls() {
        from_side_menu("Calls");
        await([&] { return has_window("Calls") && shows_in(main_window().chat_view, "Kenji Mori"); });
    }
};

TEST_F(CallsTest, GroupsTheCallsOfOneDay) {
    open_calls();
    const localdc::Json search = request_where("messages.search", [](const localdc::Json& request) {
        return localdc::name_of(request.at("filter")) == "inputMessagesFilterPhoneCalls";
    });
    EXPECT_EQ(localdc::name_of(search.at("peer")), "inputPeerEmpty");
    // The two calls of one day are one row, the older video call another.
    EXPECT_EQ(times_shown("Kenji Mori") - 1, 2); // The chat list shows him once too.
    EXPECT_TRUE(shows_in(main_window().chat_view, "(2) "));
    EXPECT_TRUE(shows("Start New Call"));
    screenshots("calls", [&] { open_calls(); });

    click(over_chat_view("(2) "));
    await([&] { return !has_window("Calls") && view_shows("Thanks for talking me through it!"); });
}

/// A history that the service refuses or does not answer for says so in the window, which neither loads for ever nor
/// says that no call was made; opened again, it shows the calls.
TEST_F(CallsTest, CallsThatDoNotComeAreTold) {
    const struct {
        bool answered;         ///< Else the service takes the call and never answers.
        std::string_view told; ///< Its first words, as the list breaks its lines.
    } cases[] = {
        {true, "The calls could not be"},
        {false, "Telegram did not answer"},
    };
    for (const auto& [answered, told] : cases) {
        SCOPED_TRACE(told);
        if (answered)
            server.fail_next("messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"});
        else
            server.mishandle_next("messages.search", localdc::Mishap::ignore);
        from_side_menu("Calls");
        await([&] { return has_window("Calls"); });
        await([&] { return shows_in(main_window().chat_view, told); });
        EXPECT_FALSE(shows("Loading") || shows("You haven't made any") || times_shown("Kenji Mori") > 1);
        press_key(RAWKEY_ESC);
        await([&] { return !has_window("Calls"); });
    }
    open_calls();
}

TEST_F(CallsTest, DeletedCallsLeaveTheHistory) {
    const auto calls_left = [&] {
        auto world = server.world();
        const localdc::Id kenji = world->named("Kenji Mori");
        int count = 0;
        for (const int32_t id : world->history(robin, kenji)) {
            const localdc::Json& content = world->message_at(robin, kenji, id).content;
            count += localdc::name_of(content.value("action", localdc::Json())) == "messageActionPhoneCall";
        }
        return count;
    };
    ASSERT_EQ(calls_left(), 3);
    open_calls();

    // Both calls of the day go, and their row with them.
    meanwhile([this] { click("Delete Selected"); });
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    right_click(over_chat_view("(2) "));
    await([&] { return calls_left() == 1; });
    await([&] { return !shows_in(main_window().chat_view, "(2) "); });
    EXPECT_EQ(times_shown("Kenji Mori") - 1, 1);
    EXPECT_TRUE(has_window("Calls"));

    // The menu of the caption's gear clears the rest.
    meanwhile([this] { click("Clear All"); });
    meanwhile([this] {
        EXPECT_TRUE(shows("Delete for everyone"));
        press_key(RAWKEY_RETURN);
    });
    click(Point{locate("Close").box.right() - 20, over_chat_view("Calls").y});
    // While the service has not answered, the window is there, titled as waiting.
    await([&] {
        return std::ranges::none_of(window_titles(),
                                    [](const std::string& title) { return title.starts_with("Calls"); });
    });
    EXPECT_EQ(calls_left(), 0);

    from_side_menu("Calls");
    await([&] { return has_window("Calls") && shows("You haven't made any Telegram calls yet."); });
}

/// Clearing the history waits for the service with the window asleep, and a refusal or a lost answer is told over the
/// window, which keeps the calls: before, the window only woke up again and said nothing.
TEST_F(CallsTest, AClearingThatFailsIsToldOverTheWindow) {
    open_calls();
    const struct {
        std::optional<localdc::RpcError> refusal; ///< None: the service takes the call and never answers.
        std::string_view told;
    } cases[] = {
        {localdc::RpcError{420, "FLOOD_WAIT_300"},
         "The call history could not be cleared: Too many tries. Please try again in 5 minutes."},
        {std::nullopt, "Telegram did not answer: it is not known whether the call history was cleared."},
    };
    size_t asked = 0;
    for (const auto& [refusal, told] : cases) {
        SCOPED_TRACE(told);
        std::string box, owner;
        meanwhile([this] { click("Clear All"); });
        meanwhile([this] { press_key(RAWKEY_RETURN); });
        meanwhile_when([&] { return shows("could not be cleared") || shows("did not answer"); },
                       [&] {
                           box = box_text();
                           owner = box_owner();
                           press_key(RAWKEY_RETURN);
                       });
        if (refusal)
            server.fail_next("messages.deletePhoneCallHistory", *refusal);
        else
            server.mishandle_next("messages.deletePhoneCallHistory", localdc::Mishap::ignore);
        click(Point{locate("Close").box.right() - 20, over_chat_view("Calls").y});
        await_request("messages.deletePhoneCallHistory", ++asked);
        if (!refusal) {
            EXPECT_TRUE(has_window("Calls - waiting for Telegram..."));
        }
        await([&] { return !box.empty(); });
        EXPECT_THAT(box, testing::HasSubstr(told));
        EXPECT_EQ(owner, "Calls");
        await([&] { return has_window("Calls") && shows_in(main_window().chat_view, "(2) "); });
    }
}

} // namespace
