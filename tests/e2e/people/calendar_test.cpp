#include "core/time.h"
#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

class CalendarTest : public PeopleTest {
protected:
    /// Local midnight at the start of a day of the month that the calendar opens on.
    static int64_t start_of(int day) {
        const CivilDate today = time_civil_from_days(time_local_day(time_now()));
        const int64_t local = static_cast<int64_t>(time_days_from_civil({today.year, today.month, day})) * 86400;
        return local - time_zone_offset(local);
    }

    void open_calendar() {
        choose_menu("Jump to Date...");
        await([&] { return has_window("Jump to date"); });
    }
};

TEST_F(CalendarTest, JumpsToADayWithMessages) {
    open_chat("Jonas Weber", "Better than I feared");
    open_calendar();
    screenshots("jump_to_date", [&] { open_calendar(); });
    server.forget_requests();
    click(locate("15").box.center());
    const Json history =
        request_where("messages.getHistory", [](const Json& request) { return request.value("offset_date", 0) != 0; });
    EXPECT_EQ(history.at("offset_date").get<int64_t>(), start_of(15) - 1);
    await([&] { return !has_window("Jump to date"); });
}

TEST_F(CalendarTest, ClearsExactlyTheChosenDays) {
    open_chat("Jonas Weber", "Better than I feared");
    open_calendar();
    click("Select days");
    click(locate("12").box.center());
    click(locate("16").box.center());
    await([&] { return shows("5 days"); });
    screenshot("clear_days");
    server.forget_requests();
    // Return takes the first button: the days go for Jonas too.
    meanwhile([this] {
        EXPECT_TRUE(shows("Delete for me and Jonas Weber"));
        screenshot("clear_days_question");
        press_key(RAWKEY_RETURN);
    });
    click("Clear history");
    const Json cleared = request_of("messages.deleteHistory");
    EXPECT_EQ(cleared.at("min_date").get<int64_t>(), start_of(12) - 1);
    EXPECT_EQ(cleared.at("max_date").get<int64_t>(), start_of(17));
    EXPECT_TRUE(cleared.value("revoke", false));
}

} // namespace
