#include "core/palette.h"
#include "core/time.h"
#include "e2e/people/people_test.h"
#include "gui/features/calendar/calendar.h"
#include "localdc/seed/assets.h"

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

    /// The pixels of the accent's colour in the window in front, read along its rows from the top.
    std::vector<Point> accent_points(const host::Surface& screen) {
        const Rect window = desktop().active_window()->box().intersected(screen.bounds());
        std::vector<Point> found;
        for (int y = window.y; y < window.bottom(); ++y) {
            for (int x = window.x; x < window.right(); ++x) {
                if ((*screen.at(x, y) & 0xFFFFFF) == draw_color(Slot::accent_in))
                    found.push_back({x, y});
            }
        }
        return found;
    }

    /// How many pixels from `from` on, a `step` at a time, `holds` for in a row.
    static int run_from(const host::Surface& screen, Point from, Point step, const std::function<bool(Rgb)>& holds) {
        int length = 0;
        for (Point at = from; screen.bounds().contains(at) && holds(*screen.at(at.x, at.y) & 0xFFFFFF); at = at + step)
            ++length;
        return length;
    }

    static bool is_dark(Rgb color) {
        return ((color >> 16 & 0xFF) * 3 + (color >> 8 & 0xFF) * 6 + (color & 0xFF)) / 10 < 0x80;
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

/// The cursor keys move the marked day, the page keys a month, within the chat's days; Return jumps, Esc closes.
TEST_F(CalendarTest, TheKeysMoveTheDayAndReturnJumps) {
    open_chat("Jonas Weber", "Better than I feared");
    const DayNumber latest = [&] {
        auto world = server.world();
        const localdc::Id jonas = world->named("Jonas Weber");
        return time_local_day(world->find_message(robin, jonas, *world->history(robin, jonas).rbegin())->date);
    }();
    const auto start_of_day = [](DayNumber day) {
        const int64_t local = static_cast<int64_t>(day) * 86400;
        return local - time_zone_offset(local);
    };

    open_calendar();
    press_key(RAWKEY_ESC);
    await([&] { return !has_window("Jump to date"); });

    // Ten days back, as Right cannot go past the last message, then a month back and forth again.
    open_calendar();
    server.forget_requests();
    for (const uint16_t key :
         {RAWKEY_RIGHT, RAWKEY_UP, RAWKEY_LEFT, RAWKEY_LEFT, RAWKEY_LEFT, RAWKEY_PAGE_UP, RAWKEY_PAGE_DOWN})
        press_key(key);
    EXPECT_TRUE(has_window("Jump to date"));
    const CivilDate wanted = time_civil_from_days(latest - 10);
    const CivilDate before =
        wanted.month == 1 ? CivilDate{wanted.year - 1, 12, 1} : CivilDate{wanted.year, wanted.month - 1, 1};
    const DayNumber month_before = time_days_from_civil(before);
    const int days_before = time_civil_from_days(time_days_from_civil({wanted.year, wanted.month, 1}) - 1).day;
    // A page back keeps the day of the month, or the last day of a shorter month; forward again the day that keeps.
    const DayNumber back = month_before + std::min(wanted.day, days_before) - 1;
    CivilDate forward = time_civil_from_days(back);
    forward = {wanted.year, wanted.month, forward.day};
    const DayNumber expected = std::min(time_days_from_civil(forward), latest);
    press_key(RAWKEY_RETURN);
    const Json history =
        request_where("messages.getHistory", [](const Json& request) { return request.value("offset_date", 0) != 0; });
    EXPECT_EQ(history.at("offset_date").get<int64_t>(), start_of_day(expected) - 1);
    await([&] { return !has_window("Jump to date"); });
}

/// Tab goes into the calendar at its month arrows and on to the marked day and the buttons. The cursor keys put the
/// keys on the day, so that Return jumps to it; on a button, Return presses that button and jumps nowhere.
TEST_F(CalendarTest, TabGoesThroughTheArrowsTheDayAndTheButtons) {
    open_chat("Jonas Weber", "Better than I feared");
    open_calendar();
    server.forget_requests();
    press_key(RAWKEY_TAB);
    screenshot("calendar_arrow_by_tab");
    {
        // The ring round the arrow, at the top of the window, is as thick as the rings of other windows.
        const host::Surface screen = desktop().picture();
        const std::vector<Point> accent = accent_points(screen);
        ASSERT_FALSE(accent.empty());
        const auto is_accent = [](Rgb color) { return color == draw_color(Slot::accent_in); };
        std::vector<Point> top = accent;
        std::erase_if(top, [&](Point point) { return point.y != accent.front().y; });
        EXPECT_EQ(run_from(screen, top[top.size() / 2], {0, 1}, is_accent), scaled(2));
    }
    press_key(RAWKEY_LEFT);
    screenshot("calendar_day_by_tab");
    {
        // The marked day's disc, and round it the ring, as thick as the scale makes it.
        const host::Surface screen = desktop().picture();
        std::vector<Point> disc = accent_points(screen);
        ASSERT_FALSE(disc.empty());
        const int left = std::ranges::min(disc, {}, &Point::x).x;
        std::erase_if(disc, [&](Point point) { return point.x != left; });
        Point at = disc[disc.size() / 2] + Point{-1, 0};
        at.x -= run_from(screen, at, {-1, 0}, [](Rgb color) { return !is_dark(color); }); // the disc's soft edge
        const int ring = run_from(screen, at, {-1, 0}, is_dark);
        EXPECT_GE(ring, scaled(2) - 1);
        EXPECT_LE(ring, scaled(2) + 1);
    }
    press_key(RAWKEY_RETURN);
    const Json history =
        request_where("messages.getHistory", [](const Json& request) { return request.value("offset_date", 0) != 0; });
    // The marked day opens on the chat's last day with messages, and Left went one back.
    const DayNumber latest = [&] {
        auto world = server.world();
        const localdc::Id jonas = world->named("Jonas Weber");
        return time_local_day(world->find_message(robin, jonas, *world->history(robin, jonas).rbegin())->date);
    }();
    const int64_t local = static_cast<int64_t>(latest - 1) * 86400;
    EXPECT_EQ(history.at("offset_date").get<int64_t>(), local - time_zone_offset(local) - 1);
    await([&] { return !has_window("Jump to date"); });

    open_calendar();
    server.forget_requests();
    const auto calendar_has_keys = [] {
        for (mui::Window* window : mui::application().windows()) {
            if (window->is_open() && window->get(MUIA_Window_Activate))
                return dynamic_cast<const Calendar*>(window->active_object()) != nullptr;
        }
        return false;
    };
    // The month arrows that there are months for, the day, and then the first button.
    press_key(RAWKEY_TAB);
    ASSERT_TRUE(calendar_has_keys());
    for (int stops = 0; stops < 3 && calendar_has_keys(); ++stops)
        press_key(RAWKEY_TAB);
    ASSERT_FALSE(calendar_has_keys());
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(shows("Clear history")) << "Return on \"Select days\" goes to range mode";
    EXPECT_TRUE(has_window("Jump to date"));
}

/// In range mode Return marks days as a click does, and with Shift it reaches to the day that the keys have come to.
TEST_F(CalendarTest, TheKeysChooseARangeOfDays) {
    open_chat("Jonas Weber", "Better than I feared");
    open_calendar();
    click("Select days");
    press_key(RAWKEY_LEFT);
    press_key(RAWKEY_RETURN);
    await([&] { return shows("1 day"); });
    press_key(RAWKEY_LEFT);
    press_key(RAWKEY_LEFT);
    press_key(RAWKEY_RETURN, IEQUALIFIER_LSHIFT);
    await([&] { return shows("3 days"); });
    screenshot("clear_days_by_keys");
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

/// The window goes with its chat: a day of a deleted group is nowhere to go.
TEST_F(CalendarTest, ClosesWhenItsChatIsDeleted) {
    localdc::Id group = 0;
    const localdc::Id sam = server.world()->named("Sam Okafor");
    {
        auto world = server.world();
        localdc::Chat& chat = world->add_chat(localdc::ChatKind::supergroup, sam, "Ridge Walkers", {robin});
        world->announce(chat);
        world->send_text(sam, chat.id, "Saturday at the ridge");
        group = chat.id;
    }
    await([&] { return list_shows("Ridge Walkers"); });
    open_chat("Ridge Walkers", "Saturday at the ridge");
    open_calendar();
    Json request;
    {
        const auto world = server.world();
        request = localdc::make("channels.deleteChannel", {{"channel", world->input_channel(group)}});
    }
    server.call_as(sam, request);
    await([&] { return !has_window("Jump to date") && !list_shows("Ridge Walkers"); });
}

/// One day asks with its date; a "|" in the name does not split the buttons.
TEST_F(CalendarTest, OneDayIsNamedByItsDateAndCanGoForTheUserOnly) {
    server.world()->users.at(peer("Jonas Weber")).profile["first_name"] = "Jonas|Jo";
    restart();
    open_chat("Jonas|Jo Weber", "Better than I feared");
    open_calendar();
    click("Select days");
    click(locate("9").box.center());
    click(locate("9").box.center());
    const CivilDate today = time_civil_from_days(time_local_day(time_now()));
    // The question wraps after the day.
    const std::string date = time_format_date("%B", time_days_from_civil({today.year, today.month, 9})) + " 9,";
    const Point button = locate("Clear history").box.center();
    meanwhile([&] {
        EXPECT_TRUE(shows("delete all messages for " + date));
        EXPECT_TRUE(shows("Delete for me and Jonas Jo Weber"));
        click("Delete for me only");
    });
    click(button);
    const Json cleared = request_of("messages.deleteHistory");
    EXPECT_EQ(cleared.at("min_date").get<int64_t>(), start_of(9) - 1);
    EXPECT_EQ(cleared.at("max_date").get<int64_t>(), start_of(10));
    EXPECT_FALSE(cleared.value("revoke", false));
}

} // namespace

namespace {

/// Last month Jonas sent photos on its 8th and 11th; today he wrote again.
class CalendarPhotosTest : public CalendarTest {
protected:
    void SetUp() override {
        const CivilDate today = time_civil_from_days(time_local_day(time_now()));
        last_month = today.month == 1 ? CivilDate{today.year - 1, 12, 1} : CivilDate{today.year, today.month - 1, 1};
        {
            auto world = server.world();
            const localdc::Id jonas = world->named("Jonas Weber");
            for (const auto& [day, asset] : {std::pair{8, "lake"}, std::pair{11, "autumn"}}) {
                Json content = localdc::make("message", {{"message", ""}});
                content["media"] = world->media_of(world->add_photo(localdc::asset_pictures(asset)));
                const int64_t noon = start_of_day({last_month.year, last_month.month, day}) + 12 * 3600;
                world->post({.from = jonas, .to = robin, .content = content, .date = static_cast<int32_t>(noon)});
            }
            world->send_text(jonas, robin, "Back from the lake");
        }
        log_in();
    }

    static int64_t start_of_day(CivilDate date) {
        const int64_t local = static_cast<int64_t>(time_days_from_civil(date)) * 86400;
        return local - time_zone_offset(local);
    }

    /// A corner of the circle around a day's number, clear of the number. Days 7 to 22 of a month appear once in its
    /// grid.
    Rect day_circle(int day) {
        const Point middle = locate(std::to_string(day)).box.center();
        return {middle.x - scaled(8), middle.y - scaled(9), scaled(4), scaled(4)};
    }

    bool has_photo(int day) { return count_colors(day_circle(day)) > 3; }

    CivilDate last_month;
};

TEST_F(CalendarPhotosTest, ShowsAPhotoOnEachDayThatHasOne) {
    open_chat("Jonas Weber", "Back from the lake");
    server.forget_requests();
    open_calendar();
    // This month, from its first day up to the next month.
    const Json asked = request_of("messages.getSearchResultsCalendar");
    EXPECT_EQ(asked.at("filter").value("_", ""), "inputMessagesFilterPhotoVideo");
    const CivilDate today = time_civil_from_days(time_local_day(time_now()));
    const CivilDate next_month =
        today.month == 12 ? CivilDate{today.year + 1, 1, 1} : CivilDate{today.year, today.month + 1, 1};
    EXPECT_EQ(asked.at("offset_date").get<int64_t>(), start_of_day(next_month));

    wheel(locate("15").box.center(), -1);
    // The worker may page on within the month; its first request starts at the month's end.
    const int64_t this_month = start_of_day({today.year, today.month, 1});
    request_where("messages.getSearchResultsCalendar", [&](const Json& asked) {
        return asked.value("offset_id", 0) == 0 && asked.value("offset_date", int64_t{0}) == this_month;
    });
    await([&] { return has_photo(8) && has_photo(11); });
    EXPECT_FALSE(has_photo(9));
    EXPECT_FALSE(has_photo(12));
    screenshot("jump_to_date_photos_light");
    switch_theme();
    open_calendar();
    wheel(locate("15").box.center(), -1);
    await([&] { return has_photo(8) && has_photo(11); });
    screenshot("jump_to_date_photos_dark");
    switch_theme();

    // A month is asked for once while the window is open, and again after it opens anew.
    server.forget_requests();
    open_calendar();
    wheel(locate("15").box.center(), -1);
    wheel(locate("15").box.center(), 1);
    wheel(locate("15").box.center(), -1);
    await([&] { return has_photo(8); });
    EXPECT_EQ(
        std::ranges::count_if(server.requests("messages.getSearchResultsCalendar"),
                              [](const localdc::Request& asked) { return asked.body.value("offset_id", 0) == 0; }),
        2);
}

} // namespace
