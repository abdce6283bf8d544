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
    await([&] { return !has_window("Calls"); });
    EXPECT_EQ(calls_left(), 0);

    from_side_menu("Calls");
    await([&] { return has_window("Calls") && shows("You haven't made any Telegram calls yet."); });
}

} // namespace
