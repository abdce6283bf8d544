/*
 * Exercises the helpers that windows share, from number and date formats through composed texts,
 * refusals and chat rights to confirmations, list rows and dialog places. The plain tests compare
 * functions with tables of values and texts; those about dates also set a clock by hand, since
 * their wording depends on today. The tests on UiTest open windows on a screen of a given size and
 * scale and click by the shown text. The last two suites run once for each entry of their tables
 * and compare the box in which a dialog opens.
 */
#include "core/phone_numbers.h"
#include "gui/kit/chat_rights.h"
#include "gui/kit/composed_texts.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/external.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "platform/system/files.h"
#include "support/ui/ui_test.h"
#include "texts/chat_picker.h"
#include "texts/kit.h"

namespace {

// Value has to be named by the caller, as it cannot be deduced from nested braces. It is also
// printed on a failure, so that the failing entry of a table can be told.
template <typename Value, typename Format>
void expect_texts(Format format, std::initializer_list<std::pair<Value, std::string_view>> cases) {
    for (const auto& [value, text] : cases)
        EXPECT_EQ(format(value), text) << value;
}

ChatListRow chat_of(PeerKind kind, Flags<RowFlag> flags = {}) {
    ChatListRow row;
    row.kind = kind;
    row.flags = flags;
    // In MUI's button texts a bar separates buttons and an underscore marks a key. A title with
    // both shows whether they get through: the deletion test expects a button that names just "A".
    row.title = "A|_B";
    return row;
}

// Just below a limit the number is not rounded up into the next form: 102'399 bytes are 99.999 KB
// and read 99.9, while 102'400 are exactly 100 KB and lose the decimal.
TEST(Formats, SizesAndPeriodsChangeTheirUnitAtTheLimits) {
    expect_texts<uint32_t>(format_size, {{1023, "1023 B"},
                                         {1535, "1.5 KB"},
                                         {102'399, "99.9 KB"},
                                         {102'400, "100 KB"},
                                         {5'000'000, "4.7 MB"},
                                         {4'294'967'295, "3.9 GB"}});
    // A month is 31 days here and the year 366; one second more than that year has no short text
    // at all.
    expect_texts<int32_t>(
        gui_ttl_short_text,
        {{32'400, "9h"}, {86'400, "1d"}, {604'800, "1w"}, {2'678'400, "1m"}, {31'622'400, "1y"}, {31'622'401, ""}});
    // Weeks and months are rounded down, 13 days to one week and 59 to one month, but from 26 days
    // on the period is told as a month.
    expect_texts<int32_t>(
        gui_days_period_text,
        {{0, ""}, {13, "1 week"}, {25, "3 weeks"}, {26, "1 month"}, {59, "1 month"}, {60, "2 months"}});
    expect_texts<int32_t>(gui_format_clock_duration, {{3599, "59:59"}, {3600, "1:00:00"}});
    // One second before 1970 has to fall on the day before, so the day must be rounded down and
    // not towards zero.
    expect_texts<int64_t>(ical_timestamp, {{0, "19700101T000000Z"}, {-1, "19691231T235959Z"}});
}

TEST(Formats, EachNumberOfATextIsGroupedInTurn) {
    // Six digits and one separator make seven characters; which separator it is stays open, and
    // the expected title is built from the same text.
    const std::string limit = format_grouped_number(200'000);
    EXPECT_EQ(limit.size(), 7u) << "grouped: " << limit;
    EXPECT_EQ(format_grouped_numbers(Text::picker_members_title, {7, 200'000}), "7 of " + limit + " members");
    // A placeholder without a number stays visible as it is, and no argument is read that was not
    // given.
    EXPECT_EQ(format_grouped_numbers(Text::picker_members_title, {7}), "7 of %ld members") << "too few numbers";
}

TEST(Formats, DatesAreToldFromToday) {
    constexpr UnixTime march_fifth = 1'709'629'500; // 2024, 09:05
    ManualClock clock;
    // Today is March 6, which makes the fifth "yesterday".
    clock.set_date(std::chrono::seconds(march_fifth + seconds_per_day));

    EXPECT_EQ(gui_format_date_at_time(march_fifth), "March 5, 2024 at 09:05");
    expect_texts<UnixTime>(gui_join_request_date_text,
                           {{march_fifth, "requested to join yesterday at 09:05"},
                            {march_fifth + 2 * seconds_per_day, "requested to join Mar 7 at 09:05"}});
    EXPECT_EQ(gui_session_date_text(march_fifth), "Tue");
    // The second time less the third is the wait: 100 - 39 = 61 seconds, told as 1:01. Once
    // nothing is left of it, the text goes over to the day on which the boost expires.
    EXPECT_EQ(gui_boost_expiry_text(march_fifth, 100, 39).text, "available in 1:01");
    EXPECT_EQ(gui_boost_expiry_text(march_fifth, 100, 100).text, "boost expires on Mar 5");

    ChatListRow user = chat_of(PeerKind::user);
    // An online status holds only until its time; that time was yesterday, so the text says when
    // the user was last seen.
    user.status_kind = UserStatusKind::online;
    user.status_time = march_fifth;
    EXPECT_EQ(gui_last_seen_text(user), "last seen yesterday at 09:05");
    // One's own row is told as online without regard to the time in it.
    user.flags = RowFlag::self;
    EXPECT_EQ(gui_last_seen_text(user), "online");
}

/// A wait that the service asks for is told with how long it is, rounded up; a refusal names its reason, and a lost
/// answer says that the change may have been made.
TEST(Refusals, AWaitIsToldWithItsLengthAndARefusalWithItsReason) {
    const std::string_view refused = "The topic could not be closed (%s).";
    const std::string_view unanswered = "Telegram did not answer.";
    const struct {
        int32_t rc;
        std::string_view error;
        std::string_view told;
    } cases[] = {
        {203, "FLOOD_WAIT_1", "The topic could not be closed (Too many tries. Please try again in 1 second.)."},
        {203, "FLOOD_WAIT_42", "The topic could not be closed (Too many tries. Please try again in 42 seconds.)."},
        {203, "FLOOD_WAIT_60", "The topic could not be closed (Too many tries. Please try again in 1 minute.)."},
        {203, "FLOOD_WAIT_61", "The topic could not be closed (Too many tries. Please try again in 2 minutes.)."},
        {203, "FLOOD_PREMIUM_WAIT_7200",
         "The topic could not be closed (Too many tries. Please try again in 2 hours.)."},
        {203, "FLOOD_WAIT_90000", "The topic could not be closed (Too many tries. Please try again in 2 days.)."},
        {203, "FLOOD_WAIT_", "The topic could not be closed (Too many tries. Please try again later.)."},
        {203, "TOPIC_CLOSED", "The topic could not be closed (TOPIC_CLOSED)."},
        {203, "", "The topic could not be closed (?)."},
        {200, "", "Telegram did not answer."},
        {200, "FLOOD_WAIT_5", "Telegram did not answer."},
    };
    // Waits go up to the next whole unit: 61 seconds become 2 minutes, and 90'000, which are 25
    // hours, become 2 days. A wait without a number is told as "later", and an empty error as a
    // question mark. With 200 the unanswered text is used whatever the error says.
    for (const auto& [rc, error, told] : cases)
        EXPECT_EQ(gui_refusal_text(rc, error, refused, unanswered), told) << error;
    EXPECT_EQ(gui_flood_wait_seconds("FLOOD_WAIT_30"), 30);
    // A code in front of the name does not hinder the reading, but a wait of another name is not
    // taken for a flood wait.
    EXPECT_EQ(gui_flood_wait_seconds("420 FLOOD_WAIT_30"), 30);
    EXPECT_EQ(gui_flood_wait_seconds("SLOWMODE_WAIT_30"), std::nullopt);
}

// Each record marks one place, in the order of the text: two people named Al take the first two,
// and the third stays plain. The mark is byte 1, the id, byte 2, the name and byte 3; an octal
// escape ends after three digits, so "\0017" is byte 1 followed by the character 7.
TEST(ComposedTexts, MentionsServeOnceAndLeaveMarksAlone) {
    const MentionRecord mentions[] = {{"7", "Al"}, {"8", "Al"}};
    const auto mark = [&](std::string_view text) { return gui_mark_mentions(text, mentions); };
    EXPECT_EQ(mark("Al, Al, Al"), "\0017\2Al\3, \0018\2Al\3, Al");
    // The address between bytes 5 and 6 must stay as it is, or the link would break; its label up
    // to byte 7 may hold a mention.
    EXPECT_EQ(mark("\5https://x.org/Al\6Al\7"), "\5https://x.org/Al\6\0017\2Al\3\7");
    EXPECT_EQ(mark("\4@Alone"), "\4@Alone");
    EXPECT_EQ(mark("\5Al"), "\5Al");

    // The text has 16'382 bytes and a mark would add four. Where that does not fit, the text comes
    // back unmarked and uncut.
    const std::string nearly_full = "Al" + std::string(16380, '.');
    EXPECT_EQ(mark(nearly_full), nearly_full);
}

TEST(ComposedTexts, FillJoinAndCompare) {
    // One call fills one placeholder, the first; a second of the same name stays.
    EXPECT_EQ(gui_fill_named_placeholder("{count} of {count}", "count", "3"), "3 of {count}");
    // An empty part takes its comma with it.
    EXPECT_EQ(gui_join_three("", "b", "c"), "b, c");
    EXPECT_EQ(gui_copy_trimmed(" \t"), "");
    EXPECT_TRUE(gui_equal_ignoring_vs16("\u2764\uFE0F", "\u2764"));
    // 0xEF is only the first of the three bytes of the variation selector, so it counts as a
    // difference and must not be passed over.
    EXPECT_FALSE(gui_equal_ignoring_vs16("\u2764\xEF", "\u2764"));
}

TEST(ComposedTexts, APersonsSubtitleStandsInForWhatIsMissing) {
    const ChatListRow person = chat_of(PeerKind::user);
    const ChatListRow bot = chat_of(PeerKind::user, RowFlag::bot);
    const ChatListRow group = chat_of(PeerKind::chat);
    // The cases hold references to the rows above, which therefore have to outlive the table.
    const struct {
        const ChatListRow& row;
        std::string_view text;
        std::string shown;
    } cases[] = {
        {person, "+15550110", loginwin_format_phone("15550110")},
        {person, "@maya", "@maya"},
        {person, "", "unknown phone number"},
        {bot, "", "bot"},
        {bot, "@helper_bot", "@helper_bot"},
        {group, "", "group"},
    };
    for (const auto& [row, text, shown] : cases)
        EXPECT_EQ(gui_peer_subtitle(row, text), shown) << text;
    // The first case formats both sides with the same function and would also pass if that changed
    // nothing; this makes sure that it does.
    EXPECT_NE(gui_peer_subtitle(person, "+15550110"), "+15550110");
}

TEST(ComposedTexts, AnArrivalIsLoggedByItsChatAndSenderWithoutWhatItSays) {
    ChatListRow group = chat_of(PeerKind::chat);
    group.title = "Family";
    ChatListRow channel = chat_of(PeerKind::channel, RowFlag::broadcast);
    channel.title = "Field Notes";
    struct Case {
        const ChatListRow* chat;
        std::string_view sender;
        std::string_view line;
    };
    // Without a sender the line ends at the bracket, with no space behind it, and a missing chat
    // is logged as a question mark.
    for (const Case& c : {Case{&group, "Ruth", "[Family] Ruth"}, Case{&channel, "", "[Field Notes]"},
                          Case{nullptr, "Sam", "[?] Sam"}}) {
        CVChatMsg message;
        message.name = c.sender;
        // A code, a line feed and a phone number are what must not get into a log; the exact
        // comparison below fails if any of them does.
        message.text = "The gate code is 4711,\ncall me on +1 555 0101";
        EXPECT_EQ(gui_arrival_log_line(c.chat, message), c.line);
    }
}

TEST(ChatRights, BansHoldForMembersButNotForAdministrators) {
    ChatListRow group = chat_of(PeerKind::channel);
    group.own_banned_rights = BannedRight::send_plain;
    group.username = "public";
    EXPECT_FALSE(gui_chat_can_write(group));
    // Pinning counts as banned although the ban itself names only send_plain, while inviting is
    // still allowed.
    EXPECT_TRUE(gui_right_banned(group, BannedRight::pin_messages));
    EXPECT_FALSE(gui_right_banned(group, BannedRight::invite_users));

    // Being an administrator lifts the ban on writing, but of the other rights it gives only those
    // that are held: pinning is free now, changing the info is not.
    group.admin_rights = AdminRight::pin_messages;
    EXPECT_TRUE(gui_chat_can_write(group));
    EXPECT_FALSE(gui_right_banned(group, BannedRight::pin_messages));
    EXPECT_TRUE(gui_right_banned(group, BannedRight::change_info));

    ChatListRow replies = chat_of(PeerKind::user);
    // No ban is set on this chat; its id alone makes it one that cannot be written to.
    replies.id_text = "1271266957";
    EXPECT_FALSE(gui_chat_can_write(replies));
}

TEST_F(UiTest, DeletingMessagesOffersWhatTheChatAllows) {
    const struct {
        ChatListRow chat;
        std::string_view button;
        std::optional<DeleteFor> scope;
    } cases[] = {
        {chat_of(PeerKind::user), "Delete for me and A", DeleteFor::everyone},
        {chat_of(PeerKind::user), "Delete for me only", DeleteFor::me},
        {chat_of(PeerKind::user), "Cancel", std::nullopt},
        {chat_of(PeerKind::user, RowFlag::saved_messages), "Delete", DeleteFor::everyone},
        {chat_of(PeerKind::chat), "Delete", DeleteFor::me},
        {chat_of(PeerKind::chat, RowFlag::can_delete_others), "Delete for everyone", DeleteFor::everyone},
    };
    for (const auto& [chat, button, scope] : cases) {
        // The click is arranged first, because the confirmation returns only once its dialog has
        // been answered.
        meanwhile([&] { click(button); });
        // Cancelling gives nullopt, which is not the same as deleting for oneself. A plain
        // "Delete" has two meanings: for everyone in the saved messages, for oneself in a group
        // without the right to delete for others.
        EXPECT_EQ(gui_confirm_delete_messages(nullptr, &chat, Revocable::no, 3), scope) << button;
    }
}

TEST_F(UiTest, AClickOnARowLeadsBackToItsAction) {
    ListPanel* list = show(mui::make<ListPanel>(), {300, 300});
    RowActions<std::string> rows;
    {
        // The refill lasts to the end of this block, so the list is complete before anything is
        // clicked.
        const ListRefill refill = rows.refill(*list);
        rows.add(header_row("Links"));
        rows.add({.kind = ListKind::action, .text = "First"}, "https://a.example");
        rows.add({.kind = ListKind::action, .text = "Second"}, "https://b.example");
    }
    click("Second");
    // The header has no action, yet it takes up an index; without that, a click on the second link
    // would lead to the wrong address.
    EXPECT_EQ(rows.at(0), std::nullopt);
    EXPECT_TRUE(gui_copy_link(rows.clicked().value(), *list));
    EXPECT_EQ(desktop().clipboard_text(), "https://b.example");
    EXPECT_TRUE(shows("Link copied to clipboard."));
}

/// A dialog's place kept at one scale, and where it comes back at another, on a screen of 1280 by 860 unless told.
struct KeptPlace {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* kept; ///< As the layout file holds it: the box, the scale and the work area.
    int scale;
    Rect expected;
    Size screen{1280, 860};
};

class KeptDialogPlace : public UiTest, public testing::WithParamInterface<KeptPlace> {
protected:
    // The screen and its scale have to be known when the base is constructed; GoogleTest sets the
    // parameter before it makes the fixture, so it can be read here.
    KeptDialogPlace() : UiTest({.screen_size = GetParam().screen, .scale_percent = GetParam().scale, .pinned = true}) {}
};

/// A dialog's share of the screen grows with the scale, as its contents do: a place kept at one scale comes back
/// grown or shrunk with the font at another, where at the old size it would cut the contents or leave them small.
TEST_P(KeptDialogPlace, ComesBackInProportionToItsShareAtTheScale) {
    const KeptPlace& place = GetParam();
    // The place has to be on disk before the dialog is made. The base set next and the dialog's id
    // are both KEPT, to go with the file's name and its key.
    ASSERT_TRUE(write_file("ENVARC:KEPT.layout", bytes_of(format_text("window.KEPT %s\n", place.kept))));
    application().set(MUIA_Application_Base, "KEPT");
    ListPanel* list = nullptr;
    mui::Window* window =
        add_dialog({.title = Text::kit_default_close, .id = "KEPT", .width = 25, .height = 40}, list_row(list));
    open_dialog(window);
    ASSERT_TRUE(is_open(window));
    EXPECT_EQ(window->box(), place.expected);
    // Kept again at this scale, it comes back as it is.
    close_dialog(window);
    open_dialog(window);
    // This fails if the new box were kept with the old scale: a width of 500 that came back as
    // 1000 would then grow again.
    EXPECT_EQ(window->box(), place.expected);
}

// A box grows around its centre: 500 by 300 at 390, 230 has its centre at 640, 380, so at twice
// the size it starts at 140, 80. From 150 % to 200 % the factor is that of the fonts, 26 / 20 =
// 1.3, which makes 650 by 390. A place from another screen is first brought to this one's size,
// and one kept without its work area is taken as it stands. What would exceed the screen is cut to
// it.
INSTANTIATE_TEST_SUITE_P(
    Places, KeptDialogPlace,
    testing::Values(KeptPlace{"twice_as_large", "390 230 500 300 100 1280 860", 200, {140, 80, 1000, 600}},
                    KeptPlace{"half_as_large", "140 80 1000 600 200 1280 860", 100, {390, 230, 500, 300}},
                    // The font is of 20 at 150 % and of 26 at 200 %.
                    KeptPlace{"from_half_to_double", "390 230 500 300 150 1280 860", 200, {315, 185, 650, 390}},
                    KeptPlace{"on_a_screen_of_half_the_size", "195 115 250 150 100 640 430", 200, {140, 80, 1000, 600}},
                    KeptPlace{"at_the_same_scale", "100 100 600 300 200 1280 860", 200, {100, 100, 600, 300}},
                    KeptPlace{"kept_without_its_work_area", "100 100 600 300 100", 200, {100, 100, 600, 300}},
                    KeptPlace{"cut_to_the_screen", "100 100 900 700 100 1280 860", 200, {0, 0, 1280, 860}},
                    // A denser screen of twice the pixels at 200 % has room for the contents in the same share.
                    KeptPlace{
                        "on_a_denser_screen", "390 230 500 300 100 1280 860", 200, {780, 460, 1000, 600}, {2560, 1720}},
                    KeptPlace{"from_a_denser_screen", "780 460 1000 600 200 2560 1720", 100, {390, 230, 500, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A dialog of a quarter of the screen's width and 40 % of its height, opened for the first time.
struct FirstSize {
    const char* name;
    Size screen;
    int scale;
    // Width and height only; where a dialog first opens is not compared.
    Size expected;
};

class DialogFirstSize : public UiTest, public testing::WithParamInterface<FirstSize> {
protected:
    DialogFirstSize() : UiTest({.screen_size = GetParam().screen, .scale_percent = GetParam().scale, .pinned = true}) {}
};

/// Its share grows with the font where the screen is no wider than 1280 pixels, and on a wider screen only as far as
/// it must to hold as much as at 100 % on that one: never twice as large on a denser screen, where the contents would
/// look twice as small beside the rest of the desktop.
TEST_P(DialogFirstSize, GrowsWithTheFontAsFarAsTheScreenIsNarrow) {
    ListPanel* list = nullptr;
    mui::Window* window =
        add_dialog({.title = Text::kit_default_close, .id = "FIRST", .width = 25, .height = 40}, list_row(list));
    open_dialog(window);
    ASSERT_TRUE(is_open(window));
    // One pixel is allowed either way, since the shares and the font's ratio seldom give whole
    // pixels.
    EXPECT_NEAR(window->box().width, GetParam().expected.width, 1);
    EXPECT_NEAR(window->box().height, GetParam().expected.height, 1);
}

// At 1280 by 860 the shares are 320 and 344, and twice that at 200 %. A width of 1920 already
// gives 1.5 times the room, so the font's factor of 2 leaves 2 / 1.5 to grow by: 480 becomes 640
// and 432 becomes 576. At 2560 the screen makes up for the whole factor, and the plain shares of
// 640 and 688 remain.
INSTANTIATE_TEST_SUITE_P(Screens, DialogFirstSize,
                         testing::Values(FirstSize{"small_single", {1280, 860}, 100, {320, 344}},
                                         FirstSize{"small_double", {1280, 860}, 200, {640, 688}},
                                         FirstSize{"dense_double", {2560, 1720}, 200, {640, 688}},
                                         FirstSize{"wide_single", {1920, 1080}, 100, {480, 432}},
                                         // The font of 20 is a little more than 1920 / 1280 times 13.
                                         FirstSize{"wide_half", {1920, 1080}, 150, {492, 443}},
                                         FirstSize{"wide_double", {1920, 1080}, 200, {640, 576}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
