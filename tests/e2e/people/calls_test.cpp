#include "e2e/people/people_test.h"

#include <atomic>
#include <functional>
#include <memory>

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
    const FailureCase cases[] = {
        {{"messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}}, "The calls could not be"},
        {{"messages.search"}, "Telegram did not answer"},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_window(
            row,
            [&] {
                from_side_menu("Calls");
                await([&] { return has_window("Calls"); });
            },
            main_window().chat_view);
        EXPECT_FALSE(shows("Loading") || shows("You haven't made any") || times_shown("Kenji Mori") > 1);
        press_key(RAWKEY_ESC);
        await([&] { return !has_window("Calls"); });
    }
    open_calls();
}

/// A later page that the service refuses or does not answer says under the list that the rest did not come, which
/// would otherwise look like the end of the history; scrolled to once more, the rest comes. A page that comes leaves
/// the list where the user scrolled it.
TEST_F(CallsTest, ALaterPageThatFailsIsToldUnderTheList) {
    {
        // More calls than the first page holds; each kind apart from the one before, so that each has a row.
        auto world = server.world();
        for (int call = 0; call < 110; ++call)
            world->send_action(sam, robin, localdc::make("messageActionPhoneCall", {{"video", call % 2 == 0}}));
    }
    from_side_menu("Calls");
    await([&] { return has_window("Calls") && shows_in(main_window().chat_view, "Sam Okafor"); });
    const Point list = over_chat_view("Sam Okafor");
    // Up a little and down to the end: each arrival at the end asks for the next page, once.
    const auto scroll_to_the_end = [&] {
        const size_t asked = server.requests("messages.search").size();
        wheel(list, -3);
        await([&] {
            wheel(list, 10);
            return server.requests("messages.search").size() > asked;
        });
    };
    const FailureCase cases[] = {
        {{"messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}}, "The rest of the calls"},
        {{"messages.search"}, "Telegram did not answer, so"},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_window(row, scroll_to_the_end, main_window().chat_view);
        screenshot("calls_rest_failed");
        EXPECT_FALSE(shows_in(main_window().chat_view, "(2) ")) << "the oldest calls came nevertheless";
    }
    await([&] {
        wheel(list, -3);
        wheel(list, 10);
        return shows_in(main_window().chat_view, "(2) ");
    });
    EXPECT_FALSE(shows("could not be loaded") || shows("did not answer"));
}

/// A later page that failed is asked for again only when the user asks: by coming back to the end, or by a click on
/// the line that tells it. That line, which the list scrolls to, asks for nothing by itself.
TEST_F(CallsTest, AFailedLaterPageIsAskedAgainOnlyWhenTheUserAsks) {
    {
        auto world = server.world();
        for (int call = 0; call < 110; ++call)
            world->send_action(sam, robin, localdc::make("messageActionPhoneCall", {{"video", call % 2 == 0}}));
    }
    const auto later_asked = [&] {
        return std::ranges::count_if(server.requests("messages.search"), [](const localdc::Request& asked) {
            return asked.body.value("offset_id", 0) != 0;
        });
    };
    from_side_menu("Calls");
    await([&] { return has_window("Calls") && shows_in(main_window().chat_view, "Sam Okafor"); });
    const Point list = over_chat_view("Sam Okafor");
    std::ptrdiff_t asked = 0;
    const auto come_back_to_the_end = [&] {
        wheel(list, -3);
        await([&] {
            wheel(list, 10);
            return later_asked() > asked;
        });
    };
    // The line as it breaks, and a piece of its link that stands on one of its lines.
    const std::pair<FailureCase, std::string_view> cases[] = {
        {{{"messages.search"}, "Telegram did not answer, so"}, "Click here"},
        {{{"messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}}, "The rest of the calls"}, "try once more"},
    };
    for (const auto& [row, link] : cases) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, row.told);
        const auto click_the_line = [&] { click(over_chat_view(link)); };
        for (const auto& ask : {std::function<void()>(come_back_to_the_end), std::function<void()>(click_the_line)}) {
            arrange_failure(row.failure);
            ask();
            await([&] { return later_asked() > asked; });
            await([&] { return shows_in(main_window().chat_view, row.told) || later_asked() > asked + 1; });
            for (int round = 0; round < 3; ++round)
                await_worker();
            EXPECT_EQ(later_asked(), asked + 1) << "the line under the list asked by itself";
            asked = later_asked();
        }
    }
}

/// A list of calls too short to scroll cannot leave its end and come back to it: a click on the line that says why the
/// rest did not come asks for it again, as it says.
TEST_F(CallsTest, TheLineUnderAShortListAsksForTheRestAgain) {
    {
        // A first page of calls of one kind on one day, which are one row; the seeded calls come on the next.
        auto world = server.world();
        for (int call = 0; call < 100; ++call)
            world->send_action(sam, robin, localdc::make("messageActionPhoneCall", {{"video", false}}));
    }
    const auto refusing = std::make_shared<std::atomic<bool>>(true);
    server.on("messages.search", [this, refusing](const localdc::Request& request) {
        if (*refusing && request.body.value("offset_id", 0) != 0)
            throw localdc::RpcError{400, "SEARCH_QUERY_EMPTY"};
        return server.built_in(request);
    });
    from_side_menu("Calls");
    await([&] { return has_window("Calls") && shows_in(main_window().chat_view, "The rest of the calls"); });
    await_worker();
    EXPECT_FALSE(shows_in(main_window().chat_view, "Kenji Mori"));
    screenshot("calls_rest_refused_short");

    *refusing = false;
    const size_t asked = server.requests("messages.search").size();
    click(locate_in(main_window().chat_view, "try once more").box.center());
    await_request("messages.search", asked + 1);
    await([&] { return shows_in(main_window().chat_view, "Kenji Mori"); });
    EXPECT_FALSE(shows_in(main_window().chat_view, "could not be loaded"));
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
    const FailureCase cases[] = {
        {{"messages.deletePhoneCallHistory", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The call history could not be cleared: Too many tries. Please try again in 5 minutes."},
        {{"messages.deletePhoneCallHistory"},
         "Telegram did not answer: it is not known whether the call history was cleared."},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "Calls", [&](const std::function<void()>& watch_box) {
            meanwhile([this] { click("Clear All"); });
            meanwhile([this] { press_key(RAWKEY_RETURN); });
            watch_box();
            const size_t asked = server.requests("messages.deletePhoneCallHistory").size();
            click(Point{locate("Close").box.right() - 20, over_chat_view("Calls").y});
            await_request("messages.deletePhoneCallHistory", asked + 1);
            if (!row.failure.refusal) {
                EXPECT_TRUE(has_window("Calls - waiting for Telegram..."));
            }
        });
        await([&] { return has_window("Calls") && shows_in(main_window().chat_view, "(2) "); });
    }
}

} // namespace
