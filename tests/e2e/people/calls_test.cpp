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

} // namespace
