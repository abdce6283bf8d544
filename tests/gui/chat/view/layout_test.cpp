/*
 * Checks how messages become placed items: the wrapping and cutting of texts, runs, albums, file
 * bubbles, percentages, dates and numbers, and above all that a column altered in place ends up
 * like one laid out from nothing. The fixture's chat owns the messages and the items point into
 * it, so tests hold references to messages while they add more. The later tests edit a layout with
 * drop_oldest(), relayout(), replace_back() or replace_front(), build a second one with append(),
 * and compare the two as text through summary().
 */
#include "gui/chat/common/meta_texts.h"
#include "gui/chat/common/number_formats.h"
#include "gui/chat/view/album.h"
#include "gui/chat/view/message_layout.h"
#include "gui/chat/view/view_data.h"
#include "view_test.h"

using testing::ElementsAre;

namespace {

class Layout : public ViewTest {
protected:
    /// Without day separators.
    ItemRange lay_out() {
        // This destroys the layout of an earlier call together with its items, so a range returned
        // before must not be read after another call.
        m_layout.emplace(LayoutContext{metrics, 800, true, false}, nullptr, 0);
        for (const CVChatMsg& message : chat)
            m_layout->append(message);
        return m_layout->items();
    }

    // The base class is constructed before this member, so the screen and its font are there to
    // measure with.
    ViewMetrics metrics{screen().font()};

private:
    // A member and not a local variable, because callers read the items after lay_out() has
    // returned.
    std::optional<MessageLayout> m_layout;
};

/// The placeholder of an empty chat area is one line where it fits: where the area is too narrow for it, it goes on
/// over the next lines rather than lose its end.
TEST_F(Layout, ThePlaceholderPillWrapsWhereTheAreaIsNarrow) {
    constexpr std::string_view placeholder = "Select a chat to start messaging";
    open_view({500, 300}, MUIA_ChatView_EmptyText("\x02" + std::string(placeholder)));
    EXPECT_TRUE(shows(placeholder));
    // At this width the sentence no longer fits on one line, so it is not found whole, yet its
    // first words and its last one must both still be on the screen.
    resize_window(scaled(Size{170, 300}));
    EXPECT_FALSE(shows(placeholder));
    EXPECT_TRUE(shows("Select a")) << screen_text();
    EXPECT_TRUE(shows("messaging")) << screen_text();
    // Two dots are also part of three, so this rules out both forms of the mark.
    EXPECT_THAT(screen_text(), testing::Not(testing::HasSubstr("..")));
}

/// A quote of the message replied to and the pinned bar's line end in "..." where they are cut, as the chat list's
/// previews do.
TEST_F(Layout, AQuoteAndThePinnedBarCutEndInThreeDots) {
    CVChatMsg& reply = add("Yes");
    reply.reply_id = 1;
    reply.reply_sender = 5;
    reply.reply_name = "Charles Babbage";
    reply.reply_text = "Have you seen the new engine that weaves algebraic patterns as the loom weaves flowers?";
    open_view(scaled(Size{260, 300}), MUIA_ChatView_PinnedBar(true), MUIA_ChatView_PinnedTitle("Pinned message"),
              MUIA_ChatView_PinnedText("The engine weaves algebraic patterns as the loom weaves flowers and leaves"));
    // The letter required right before the dots makes this fail for a text that was not cut as
    // well as for a blank left before the mark.
    EXPECT_THAT(screen_text(), testing::ContainsRegex("Have you seen[a-z ]*[a-z]\\.\\.\\."));
    EXPECT_THAT(screen_text(), testing::ContainsRegex("The engine weaves[a-z ]*[a-z]\\.\\.\\."));
}

/// A line of the pinned bar, a label or a placeholder that is cut ends in the mark right after a word: a cut after a
/// blank, a full stop or a comma does not leave them before it, as in "and .." or "layer...".
TEST_F(Layout, ACutTextEndsInTheMarkRightAfterAWord) {
    const RastPort& port = measuring_port(*metrics.font, FS_NORMAL);
    const std::string text = "Bring lunch and a warm layer. Or two, if it rains.";
    const int mark = draw_text_width(port, "..");
    // Each width is that of cut_after plus the two dots, so the cut falls just where cut_after
    // ends. After "Bring lunch and " the blank has to go, "layer." loses its full stop and so
    // shows two dots instead of three, and a cut inside a word, as in "Bring lun", stays where it
    // is.
    for (const auto& [cut_after, shown] :
         {std::pair{"Bring lunch and ", "Bring lunch and.."},
          std::pair{"Bring lunch and a warm layer.", "Bring lunch and a warm layer.."},
          std::pair{"Bring lunch and a warm layer. Or two,", "Bring lunch and a warm layer. Or two.."},
          std::pair{"Bring lun", "Bring lun.."}})
        EXPECT_EQ(draw_text_ellipsized(port, text, draw_text_width(port, cut_after) + mark), shown);
    // The exact width of the text is enough: no room is set aside for a mark that is not needed.
    EXPECT_EQ(draw_text_ellipsized(port, text, draw_text_width(port, text)), text);
}

// A message is dated noon unless the test says otherwise. So b comes 899 seconds after a and stays
// in its run, while c comes 900 seconds after b and starts a new one. Only the start of a run
// carries a name; the service line has none, and d is named again because that line parts it from
// c.
TEST_F(Layout, RunsEndAfterAQuarterOfAnHourOrAnInterruption) {
    add("a").date = noon - 1799;
    add("b").date = noon - 900;
    add("c");
    add("", MessageFlag::service);
    add("d");
    std::vector<bool> named;
    for (const LayoutItem& item : lay_out())
        named.push_back(!item.name.empty());
    EXPECT_THAT(named, ElementsAre(true, false, true, false, true));
}

// Twelve photos with one key are split after the tenth, into items of 10 and 2. The msg of the
// first item is the member that has the caption, here the third photo, and not simply the first
// member.
TEST_F(Layout, AnAlbumHasTenMembersAndOneCaption) {
    for (int i = 0; i < 12; ++i)
        add_photo({400, 300}, i == 2 ? "Third" : "").album_key = 1;
    const auto items = lay_out();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].tiles.size(), 10u);
    EXPECT_EQ(items[0].msg->text, "Third");
    EXPECT_EQ(items[1].tiles.size(), 2u);
}

// The two files stay separate items that look like one bubble: they take the same width although
// their names differ in length, the second begins exactly where the first ends, and the meta of
// the upper one takes no room.
TEST_F(Layout, FilesSentTogetherShareABubble) {
    add_file("a").album_key = 1;
    add_file("A much longer name").album_key = 1;
    const auto items = lay_out();
    EXPECT_EQ(items[0].width, items[1].width);
    EXPECT_EQ(items[0].bottom(), items[1].y);
    EXPECT_EQ(items[0].meta.width, 0);
}

// Three emoji are still shown big, even with a blank and a line break between them, and a fourth
// brings the bubble back. A file with an emoji as its caption stays a file. A sticker of 1 by 300
// brought down to a height of 192 would be 0.64 pixels wide, which is why a least width is needed.
TEST_F(Layout, OnlyBareEmojiAndStickersLoseTheirBubble) {
    add("😀 😀\n😀");
    add("😀😀😀😀");
    add_file("Notes.pdf", "😀");
    add_photo({1, 300}, "", MessageFlag::sticker);
    const auto items = lay_out();
    EXPECT_EQ(items[0].kind, ItemKind::big_emoji);
    EXPECT_EQ(items[1].kind, ItemKind::bubble);
    EXPECT_TRUE(items[2].file);
    EXPECT_EQ(items[3].picture, (Size{8, scaled(192)})) << "as tall as a sticker gets, and at least 8 pixels wide";
}

TEST_F(Layout, LinesBreakAtSpacesInTheirLastThird) {
    const auto lines_of = [&](std::string_view text, int letters) {
        // In a font of fixed width the room can be given as a count of letters, which makes the
        // expected breaks easy to count.
        const int width = letters * draw_mono_font(metrics.font_h).width("m");
        const MessageText wrapped = wrapped_text(metrics, text, RunStyle::code, {width});
        std::vector<std::string> lines;
        for (const LayoutLine& line : wrapped.lines())
            lines.emplace_back(wrapped.slice(line.bytes));
        return lines;
    };
    // The space after the seventh of nine letters lies in the last third of the line, so the line
    // ends there.
    EXPECT_THAT(lines_of("one two three", 9), ElementsAre("one two", "three"));
    // The only space comes after the first letter, too early to break at, so the line is filled
    // with nine letters and the word is split.
    EXPECT_THAT(lines_of("a verylongword", 9), ElementsAre("a verylon", "gword"));
    // The first line is exactly full; the space after it needs no room and does not push "here"
    // down.
    EXPECT_THAT(lines_of("nine here x", 9), ElementsAre("nine here", "x"));
    // An empty line in the middle is kept, but a line break at the very end does not start another
    // line.
    EXPECT_THAT(lines_of("a\n\nb\n", 9), ElementsAre("a", "", "b"));
}

/// A text held to a count of lines, as a link preview's site and title are, ends in "..." where it is cut, and stays
/// within its width; one that fits is left as it is.
TEST_F(Layout, ATextCutByItsCountOfLinesEndsInTheMark) {
    const int letter = draw_mono_font(metrics.font_h).width("m");
    const auto lines_of = [&](std::string_view text, int letters, size_t most_lines) {
        const MessageText wrapped = wrapped_text(metrics, text, RunStyle::code, {letters * letter, most_lines});
        std::vector<std::string> lines;
        for (const LayoutLine& line : wrapped.lines()) {
            lines.emplace_back(wrapped.slice(line.bytes));
            EXPECT_LE(line.width, letters * letter) << lines.back();
        }
        return lines;
    };
    // Twelve letters less three for the dots leave nine, which is "Example R".
    EXPECT_THAT(lines_of("Example Review", 12, 1), ElementsAre("Example R..."));
    EXPECT_THAT(lines_of("Example Review", 14, 1), ElementsAre("Example Review"));
    // Six letters fit before the dots on the second line, "hills" and a blank; the blank is
    // dropped, so the line ends up eight letters wide.
    EXPECT_THAT(lines_of("Why far hills look blue", 9, 2), ElementsAre("Why far", "hills..."));
    // The first line would fit by itself, but text that follows after a line break is lost as
    // well, so the mark is needed here too.
    EXPECT_THAT(lines_of("One line\nand another", 12, 1), ElementsAre("One line..."));
    EXPECT_THAT(lines_of("Why far hills", 9, 2), ElementsAre("Why far", "hills"));
}

TEST(Album, TilesKeepTheirPicturesShapes) {
    // The album is 400 wide with gaps of 4. Two tiles in a row get (400 - 4) / 2 = 198 each. Three
    // get (400 - 8) / 3 = 130, and the last one takes the 2 pixels left over, 268 + 132 = 400, so
    // that the right edge stays straight.
    const auto arrange = [](std::vector<Size> pictures) { return arrange_album(pictures, 400, 4); };
    constexpr Size square{500, 500};
    EXPECT_THAT(arrange({square, square}), ElementsAre(Rect{0, 0, 198, 198}, Rect{202, 0, 198, 198}));
    // Two wide pictures go one above the other instead of side by side.
    EXPECT_THAT(arrange({{200, 100}, {200, 100}}), ElementsAre(Rect{0, 0, 400, 198}, Rect{0, 202, 400, 198}));
    // The tall picture takes the whole left side, and the squares share the right one: 198 + 4 +
    // 198 makes up its height of 400.
    EXPECT_THAT(arrange({{100, 200}, square, square}),
                ElementsAre(Rect{0, 0, 198, 400}, Rect{202, 0, 198, 198}, Rect{202, 202, 198, 198}));
    EXPECT_THAT(arrange(std::vector(5, square)),
                ElementsAre(Rect{0, 0, 198, 198}, Rect{202, 0, 198, 198}, Rect{0, 202, 130, 130},
                            Rect{134, 202, 130, 130}, Rect{268, 202, 132, 130}));
}

TEST(Poll, PercentagesOfASingleChoiceAddUp) {
    const auto percentages = [](std::vector<int32_t> votes, int32_t voters, Flags<PollFlag> flags = {}) {
        PollBlock poll;
        poll.flags = flags;
        poll.total_voters = voters;
        for (const int32_t count : votes)
            poll.answers.emplace_back().vote_count = count;
        return poll_percentages(poll);
    };
    // A third is 33 when rounded down, which makes 99 in all, so the first answer gets the missing
    // point.
    EXPECT_THAT(percentages({1, 1, 1, 0}, 3), ElementsAre(34, 33, 33, 0));
    // With several choices each share is taken of the 3 voters by itself: 2 of 3 is 67 and 1 of 3
    // is 33, and the sum may pass 100.
    EXPECT_THAT(percentages({2, 2, 1}, 3, PollFlag::multiple_choice), ElementsAre(67, 67, 33));
    // No voters and a negative count must lead neither to a division by zero nor to a negative
    // share.
    EXPECT_THAT(percentages({0, -5}, 0, PollFlag::closed), ElementsAre(0, 0));
    // The two counts together do not fit into 32 bits and the total of voters is negative, yet the
    // shares come out even.
    EXPECT_THAT(percentages({INT32_MAX, INT32_MAX}, -1), ElementsAre(50, 50));
}

TEST(NumberFormats, RoundDown) {
    // Rounding down keeps a number from reaching the next unit too soon: 999,999 is 999.9K and not
    // 1000K. Sizes count in steps of 1024, so 1,536 bytes are 1.5 KB. The shift of 3 by 30 needs
    // the unsigned literal, as the result does not fit into a signed int.
    const std::pair<std::string, std::string_view> cases[] = {
        {format_count(9'999), "9999"},     {format_count(10'000), "10K"},    {format_count(999'999), "999.9K"},
        {format_count(1'250'000), "1.2M"}, {format_size(1'023), "1023 B"},   {format_size(1'536), "1.5 KB"},
        {format_size(102'400), "100 KB"},  {format_size(1 << 20), "1.0 MB"}, {format_size(3u << 30), "3.0 GB"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(Layout, DatesInTextsFollowTheirFlags) {
    // The clock of these tests stands at noon on Tuesday, March 5, 2024, and the offsets count in
    // seconds from there.
    const auto text_of = [](int64_t offset, Flags<DateFlag> flags) {
        return meta_date_text({static_cast<UnixTime>(noon + offset), flags}).text;
    };
    EXPECT_EQ(text_of(0, DateFlag::relative), "now");
    EXPECT_EQ(text_of(45 * seconds_per_day, DateFlag::relative), "in 1 month");
    EXPECT_EQ(text_of(5, {DateFlag::weekday, DateFlag::long_date, DateFlag::long_time}), "Tuesday March 5 12:00:05");
    // This day lies in the year before, yet is shown without its year, while the one 110 days back
    // has it. So crossing into another year is not enough to add it.
    EXPECT_EQ(text_of(-80 * seconds_per_day, DateFlag::short_date), "Dec 16");
    EXPECT_EQ(text_of(-110 * seconds_per_day, DateFlag::short_date), "Nov 16, 2023");
    EXPECT_EQ(text_of(0, {}), "03/05/24 12:00");
    // 61 seconds ago counts as one minute until 120 seconds have passed, which is at noon - 61 +
    // 120.
    EXPECT_EQ(meta_date_text({noon - 61, DateFlag::relative}).next_change, noon + 59);
    // 200 seconds ahead are three whole minutes until fewer than 180 are left, and 200 - 21 = 179.
    EXPECT_EQ(meta_date_text({noon + 200, DateFlag::relative}).next_change, noon + 21);
    EXPECT_FALSE(meta_parse_pair("12"));
}

TEST_F(Layout, AContactCardGroupsItsNumberAsTheRestOfTheProgramDoes) {
    // Numbers are grouped anew from their digits, so blanks that came with them do not matter and
    // both forms of the +44 number look alike. Where the calling code is unknown or other
    // characters occur, the text is shown as it was shared.
    const std::pair<std::string_view, std::string_view> numbers[] = {
        {"+15550115", "+1 555 0115"},
        {"+442079460000", "+44 2079 460000"},
        {"+44 20 79460000", "+44 2079 460000"},
        {"+9990001", "+9990001"},           // no known calling code
        {"+1 (555) 0115", "+1 (555) 0115"}, // not only digits
        {"", ""},
    };
    for (const auto& [shared, shown] : numbers) {
        CVChatMsg& contact = add("");
        contact.special_kind = SpecialKind::contact;
        contact.title = "Mary";
        contact.description = std::string(shared);
    }
    std::vector<std::string> shown;
    for (const LayoutItem& item : lay_out())
        if (item.contact)
            shown.push_back(item.contact->phone);
    std::vector<std::string> expected;
    for (const auto& number : numbers)
        expected.emplace_back(number.second);
    // The contact without a number must still give a card with an empty phone, or the lists would
    // differ in length.
    EXPECT_EQ(shown, expected);
}

TEST_F(Layout, TheDateTooltipWarnsOfImportsFirst) {
    CVChatMsg& message = add("");
    message.extra_flags = ExtraFlag::imported;
    message.fwd_date = noon - seconds_per_day;
    message.post_author = "Ada";
    message.paid_stars = 1;
    // The warning comes before everything else, with an empty line after it. The original date is
    // taken from fwd_date, and a single star is written in the singular.
    EXPECT_EQ(meta_info_lines(message, WithAuthor::yes),
              "This message was imported from another app. It may not be real.\n\nTuesday, March 5, 2024 12:00:00\n"
              "Original: Monday, March 4, 2024 12:00:00\nAuthor: Ada\nYou paid 1 Star.");
}

/// Where each item lies and what it shows, to compare two layouts.
template <std::ranges::input_range Items>
std::vector<std::string> summary(const Items& items) {
    std::vector<std::string> lines;
    for (const LayoutItem& item : items) {
        std::string members;
        // Members are listed by id, so an album whose photos are grouped in another way is noticed
        // even if its size is the same.
        for (const CVChatMsg* member : item.members)
            members += format_text(" %d", member->id);
        // Positions are part of the line, so an item that is one pixel off fails the comparison.
        // The text inside a bubble is not, and tells only through the size it gives the bubble.
        lines.push_back(format_text("%d of %d:%s at %d, %dx%d+%d, run %d%d, joined %d%d, %zu tiles", item.kind,
                                    item.msg->id, members.c_str(), item.y, item.width, item.body_height, item.kb_height,
                                    item.starts_run, item.ends_run, item.joined_above, item.joined_below,
                                    item.tiles.size()));
        lines.back() += " " + item.name;
    }
    return lines;
}

TEST_F(Layout, TheOldestGoesAsIfItHadNeverBeenThere) {
    // In each chat the oldest message matters to the rest in another way. The album shows it well:
    // 12 photos lie as 10 and 2, and without the first they must lie as 10 and 1, so one photo
    // changes over to the first item. Each chat has at least three messages, because two are
    // dropped and the column must not become empty.
    const std::vector<std::pair<const char*, std::function<void()>>> chats = {
        {"a run that it began",
         [&] {
             add("first");
             // Once "first" is gone, this message has to start the run and carry the name.
             add("second");
             add("third", MessageFlag::outgoing);
         }},
        {"alone in its run",
         [&] {
             add("mine", MessageFlag::outgoing);
             add("a");
             add("b");
         }},
        {"alone on its day",
         [&] {
             // With day separators on, the one for this day has to vanish along with its only
             // message.
             add("before").date = noon - 2 * seconds_per_day;
             add("a");
             add("b");
         }},
        {"the first of its day",
         [&] {
             add("early").date = noon - 60;
             add("a");
             add("b", MessageFlag::outgoing);
         }},
        {"in an album",
         [&] {
             for (int i = 0; i < 12; ++i)
                 add_photo({400, 300}, i == 0 ? "Caption" : "").album_key = 1;
             add("after");
         }},
        {"among files sent together",
         [&] {
             add_file("a").album_key = 1;
             // The second drop takes this longest name away, and the shared bubble has to shrink
             // to the width that "b" needs.
             add_file("A much longer name").album_key = 1;
             add_file("b").album_key = 1;
             add("after");
         }},
        {"a service line",
         [&] {
             add("Ada joined", MessageFlag::service);
             add("a");
             add("b");
         }},
        {"a long chat", [&] { add_filler(40); }},
    };
    for (const bool show_days : {false, true}) {
        const LayoutContext context{metrics, 600, true, show_days};
        for (const auto& [name, fill] : chats) {
            // The layouts of the round before live inside the loop and are gone by now, so none is
            // left pointing at the messages cleared here.
            chat.clear();
            fill();
            MessageLayout layout(context, nullptr, 0);
            for (const CVChatMsg& message : chat)
                layout.append(message);
            // Taken before the drop, since the height lost has to equal what drop_oldest()
            // returns.
            const int height = layout.content_height();
            MessageLayout without(context, nullptr, 0);
            for (auto message = chat.begin() + 1; message != chat.end(); ++message)
                without.append(*message);

            const std::optional<int> moved = layout.drop_oldest(chat.front());
            ASSERT_TRUE(moved) << name;
            EXPECT_EQ(summary(layout.items()), summary(without.items())) << name << " " << show_days;
            EXPECT_EQ(layout.content_height(), without.content_height()) << name;
            EXPECT_EQ(*moved, height - without.content_height()) << name;
            // The next one goes as well, and the column takes further messages as before.
            ASSERT_TRUE(layout.drop_oldest(chat[1])) << name;
            add("later");
            layout.append(chat.back());
            MessageLayout fresh(context, nullptr, 0);
            for (auto message = chat.begin() + 2; message != chat.end(); ++message)
                fresh.append(*message);
            EXPECT_EQ(summary(layout.items()), summary(fresh.items())) << name << " " << show_days;
        }
    }
}

TEST_F(Layout, AChangedMessageIsMeasuredAgainAsInAFreshLayout) {
    // This reference is used after more messages are added, so chat has to leave its elements in
    // place as it grows. The message is handed over as the header or left out, which is why the
    // columns begin at chat.begin() + 1.
    const CVChatMsg& header = add("A bot that helps", MessageFlag::service);
    add("yesterday").date = noon - seconds_per_day;
    add("a");
    add("b");
    add("mine", MessageFlag::outgoing);
    for (int i = 0; i < 3; ++i)
        add_photo({400, 300}, i == 0 ? "Caption" : "").album_key = 1;
    add_file("a").album_key = 2;
    add_file("A much longer name").album_key = 2;
    add_file("b").album_key = 2;
    add("Ada joined", MessageFlag::service);
    add("c");
    add("d", MessageFlag::outgoing);
    // The changes are made in this order to the same message and build on each other: the second
    // reaction joins the first, and the last entries take reactions and date away again. The
    // longer text stays, so each message in the column collects it four times over the four rounds
    // below.
    const std::vector<std::pair<const char*, std::function<void(CVChatMsg&)>>> changes = {
        {"a reaction",
         [](CVChatMsg& message) {
             message.reactions = {{"a", 3, true}};
         }},
        {"more reactions",
         [](CVChatMsg& message) {
             message.reactions.push_back({"b", 1'000});
         }},
        {"a longer text",
         [](CVChatMsg& message) {
             message.text += " and then a good deal more, which takes a few lines in a bubble of this width";
         }},
        {"a relative date",
         [](CVChatMsg& message) {
             // The entity covers the first character, so it needs a text that has one. The id
             // gives each message a date of its own, and so another moment for expiry_time() to
             // find.
             if (!message.text.empty())
                 message.entities.push_back({0, 1, EntityKind::date, format_text("%u:1", noon - 61 - message.id)});
         }},
        {"no reactions", [](CVChatMsg& message) { message.reactions.clear(); }},
        {"no date",
         [](CVChatMsg& message) {
             std::erase_if(message.entities,
                           [](const ChatMsgEntity& entity) { return entity.kind == EntityKind::date; });
         }},
    };
    for (const bool show_days : {false, true}) {
        for (const CVChatMsg* top : {static_cast<const CVChatMsg*>(nullptr), &header}) {
            const LayoutContext context{metrics, 600, true, show_days};
            // Lays out the messages as they are at the moment of the call, which is the result
            // relayout() is held against. The padding has to be applied here too, or the two
            // columns could differ by it.
            const auto fresh = [&] {
                auto layout = std::make_unique<MessageLayout>(context, top, 0);
                for (auto message = chat.begin() + 1; message != chat.end(); ++message)
                    layout->append(*message);
                layout->pad_for_header(2000);
                return layout;
            };
            const std::unique_ptr<MessageLayout> layout = fresh();
            for (auto message = chat.begin() + 1; message != chat.end(); ++message) {
                CVChatMsg& changed = *message;
                for (const auto& [name, change] : changes) {
                    // A copy, because relayout() changes the items in place and their old
                    // positions would be lost.
                    const std::vector<LayoutItem> before(layout->items().begin(), layout->items().end());
                    change(changed);
                    const std::optional<ChangedRows> rows = layout->relayout(changed);
                    ASSERT_TRUE(rows) << name << " of " << changed.id;
                    // Where the padding shifts the whole column, the changed rows no longer tell
                    // what stayed, and the comparison item by item is skipped.
                    const bool all_moved = layout->pad_for_header(2000);
                    const std::unique_ptr<MessageLayout> expected = fresh();
                    const ItemRange after = layout->items();
                    ASSERT_EQ(summary(after), summary(expected->items())) << name << " of " << changed.id;
                    EXPECT_EQ(layout->content_height(), expected->content_height());
                    EXPECT_EQ(layout->expiry_time(), expected->expiry_time()) << name << " of " << changed.id;
                    // Above the changed rows all stays, and below them all moved alike.
                    ASSERT_EQ(before.size(), after.size());
                    for (size_t i = 0; i < after.size() && !all_moved; ++i) {
                        // If a bubble grew by 20 pixels, moved is 20, and an item below it that
                        // was at 300 must now be at 320 and otherwise the same. Items that reach
                        // into the changed rows are passed over, and those above them must not
                        // differ at all.
                        LayoutItem was = before[i];
                        if (after[i].y >= rows->bottom)
                            was.y += rows->moved;
                        else if (after[i].bottom() > rows->top)
                            continue;
                        EXPECT_EQ(summary(std::span(&was, 1)), summary(std::span(&after[i], 1)))
                            << name << " of " << changed.id;
                    }
                    // They are the changed message's bubble alone.
                    auto shown = std::ranges::find_if(
                        after, [&](const LayoutItem& item) { return std::ranges::count(item.members, &changed) != 0; });
                    ASSERT_NE(shown, after.end());
                    // Files sent together share a bubble and its width, so a change to one can
                    // alter the others, and the rows reach down to the last item joined.
                    while (shown->joined_below)
                        ++shown;
                    EXPECT_EQ(rows->bottom, shown->bottom()) << name << " of " << changed.id;
                }
            }
        }
    }

    // A caption that moves to another member of an album, or a text of another day, regroup the items.
    MessageLayout layout(LayoutContext{metrics, 600, true, true}, nullptr, 0);
    for (auto message = chat.begin() + 1; message != chat.end(); ++message)
        layout.append(*message);
    // The other photos still have the longer text from the changes above, so the caption passes to
    // one of them as soon as this one has none.
    chat[5].text.clear();
    EXPECT_FALSE(layout.relayout(chat[5]));
    // The message now lies on another day than both its neighbours, which calls for separators
    // that the column does not have.
    chat[3].date = noon - seconds_per_day;
    EXPECT_FALSE(layout.relayout(chat[3]));
    EXPECT_FALSE(layout.relayout(header)) << "not in the column";
}

TEST_F(Layout, WithAHeaderOrNothingLeftTheOldestAsksForANewLayout) {
    add("only");
    MessageLayout alone(LayoutContext{metrics, 600, true, true}, nullptr, 0);
    alone.append(chat.front());
    // Nothing would be left in the column after its only message.
    EXPECT_FALSE(alone.drop_oldest(chat.front()));

    const CVChatMsg& header = add("A bot that helps", MessageFlag::service);
    add("a");
    MessageLayout headed(LayoutContext{metrics, 600, true, true}, &header, 0);
    headed.append(chat.front());
    headed.append(chat.back());
    // One message would remain here, so it is the header above them that makes the layout decline.
    EXPECT_FALSE(headed.drop_oldest(chat.front()));
}

TEST_F(Layout, APageAtEitherEndIsLaidOutAsInAFreshColumn) {
    const CVChatMsg& header = add("A bot that helps", MessageFlag::service);
    add("yesterday").date = noon - seconds_per_day;
    add("and again").date = noon - seconds_per_day + 60;
    add("a");
    add("b");
    add("mine", MessageFlag::outgoing);
    for (int i = 0; i < 4; ++i)
        add_photo({400, 300}, i == 1 ? "Caption" : "").album_key = 1;
    add_file("a").album_key = 2;
    add_file("A much longer name").album_key = 2;
    add_file("b").album_key = 2;
    add("Ada joined", MessageFlag::service);
    add("c");
    add("d", MessageFlag::outgoing);
    add("e", MessageFlag::outgoing).entities.push_back({0, 1, EntityKind::date, format_text("%u:1", noon - 61)});
    std::vector<const CVChatMsg*> all;
    for (auto message = chat.begin() + 1; message != chat.end(); ++message)
        all.push_back(&*message);
    const size_t count = all.size();

    struct Case {
        const char* name;
        // Both ranges are indexes into all, with the end not included.
        size_t from, to;         ///< What the column holds first,
        size_t now_from, now_to; ///< and then.
        // Null leaves the column with the header it had, if it had one.
        const CVChatMsg* header_then;
    };
    std::vector<Case> cases;
    // There are 16 messages, so the cuts from 1 to 15 pass between every two of them, also inside
    // the album and among the files. At 7 the last two photos are first laid out alone, and the
    // page above then brings the other two, the caption among them.
    for (size_t cut = 1; cut < count; ++cut) {
        cases.push_back({"a page above", cut, count, 0, count, nullptr});
        cases.push_back({"a page above, and the header", cut, count, 0, count, &header});
        cases.push_back({"the oldest go", 0, count, cut, count, nullptr});
        cases.push_back({"a page below", 0, cut, 0, count, nullptr});
        cases.push_back({"the newest go", 0, count, 0, cut, nullptr});
        // The old and the new range must have a message in common, or compare_ends() has nothing
        // to go by. A cut of 7 slides from 7-16 to 0-9, which share the messages 7 and 8.
        if (2 * cut < count) {
            cases.push_back({"sliding back", cut, count, 0, count - cut, nullptr});
            cases.push_back({"sliding forward", 0, count - cut, cut, count, nullptr});
        }
    }
    for (const bool show_days : {false, true}) {
        const LayoutContext context{metrics, 600, true, show_days};
        const auto fresh = [&](const CVChatMsg* top, size_t from, size_t to) {
            auto layout = std::make_unique<MessageLayout>(context, top, 0);
            for (size_t i = from; i < to; ++i)
                layout->append(*all[i]);
            return layout;
        };
        for (const bool had_header : {false, true}) {
            for (const auto& [name, from, to, now_from, now_to, header_then] : cases) {
                const CVChatMsg* top = had_header || header_then ? &header : nullptr;
                const std::unique_ptr<MessageLayout> layout = fresh(had_header ? &header : nullptr, from, to);
                const std::span<const CVChatMsg* const> now = std::span(all).subspan(now_from, now_to - now_from);
                const std::optional<ListEnds> ends = compare_ends(std::span(all).subspan(from, to - from), now);
                ASSERT_TRUE(ends) << name;
                std::optional<int> from_y;
                // Each end is replaced by itself, and only where it changed. The spans hold just
                // the messages that came, the last of the list for the bottom and the first for
                // the top, so those that stayed are not handed over again.
                if (ends->dropped_bottom != 0 || ends->added_bottom != 0)
                    from_y = layout->replace_back(ends->dropped_bottom, now.last(ends->added_bottom));
                std::optional<ChangedRows> rows;
                if (ends->dropped_top != 0 || ends->added_top != 0 || top != (had_header ? &header : nullptr))
                    rows = layout->replace_front(top, ends->dropped_top, now.first(ends->added_top));
                const std::string label = format_text("%s: %zu-%zu to %zu-%zu, days %d, header %d", name, from, to,
                                                      now_from, now_to, show_days, had_header);
                const std::unique_ptr<MessageLayout> expected = fresh(top, now_from, now_to);
                ASSERT_EQ(summary(layout->items()), summary(expected->items())) << label;
                EXPECT_EQ(layout->content_height(), expected->content_height()) << label;
                EXPECT_EQ(layout->expiry_time(), expected->expiry_time()) << label;
                // The column takes further messages as a fresh one does.
                layout->append(chat.front());
                expected->append(chat.front());
                EXPECT_EQ(summary(layout->items()), summary(expected->items())) << label;
            }
        }
    }
}

TEST_F(Layout, APageAboveMeasuresOnlyItsOwnRows) {
    add_filler(60);
    std::vector<const CVChatMsg*> all;
    for (const CVChatMsg& message : chat)
        all.push_back(&message);
    MessageLayout layout(LayoutContext{metrics, 600, true, true}, nullptr, 0);
    for (const CVChatMsg* message : std::span(all).subspan(20))
        layout.append(*message);
    const int height = layout.content_height();
    const LayoutItem* read = layout.find(all[40]->id);
    // The number is copied because the pointer follows the item, whose y changes as the page comes
    // in above it.
    const int reading = read->y;

    const std::optional<ChangedRows> rows = layout.replace_front(nullptr, 0, std::span(all).first(20));
    ASSERT_TRUE(rows);
    // The page, and the first message below it, whose neighbour above is a new one.
    EXPECT_EQ(rows->bottom, layout.find(all[20]->id)->bottom());
    EXPECT_EQ(rows->moved, layout.content_height() - height);
    EXPECT_EQ(layout.find(all[40]->id)->y, reading + rows->moved);
    // The items below it stay where they were kept: the column was not copied to make room above them.
    EXPECT_EQ(layout.find(all[40]->id), read);
    const std::optional<int> moved_up = layout.drop_oldest(*all[0]);
    ASSERT_TRUE(moved_up);
    EXPECT_EQ(layout.find(all[40]->id), read);
    // If the page pushed the item down by 900 and the oldest message took 45 of that back, it lies
    // 855 below where it was read.
    EXPECT_EQ(read->y, reading + rows->moved - *moved_up);
    // This puts the oldest message back, so the column holds all 60 again: below, 60 stands for
    // the whole column and 61 for one more than it has.
    ASSERT_TRUE(layout.replace_front(nullptr, 0, std::span(all).first(1)));

    // Where nothing would be left, or it holds fewer, the column is to be laid out anew, and stays as it was.
    const std::vector<std::string> before = summary(layout.items());
    EXPECT_FALSE(layout.replace_front(nullptr, 60, {}));
    EXPECT_FALSE(layout.replace_front(nullptr, 61, std::span(all).first(1)));
    EXPECT_FALSE(layout.replace_back(61, {}));
    EXPECT_EQ(summary(layout.items()), before);
}

TEST(ListEnds, AreFoundWhereOnlyTheEndsDiffer) {
    // The records are alike in content, so in these lists only their addresses tell them apart.
    const std::array<CVChatMsg, 6> records{};
    const auto list = [&](std::initializer_list<int> indexes) {
        std::vector<const CVChatMsg*> messages;
        for (const int index : indexes)
            messages.push_back(&records[index]);
        return messages;
    };
    const std::vector<const CVChatMsg*> before = list({1, 2, 3, 4});
    struct Case {
        std::vector<const CVChatMsg*> now;
        std::optional<std::array<size_t, 4>> ends; ///< Dropped and added above, then below.
    };
    // From 1, 2, 3, 4 to 3, 4, 5 two went above and one came below. There is no answer for a gap,
    // another order, an end that both lost and gained, or lists with nothing in common.
    const Case cases[] = {
        {list({1, 2, 3, 4}), {{0, 0, 0, 0}}}, {list({0, 1, 2, 3, 4}), {{0, 1, 0, 0}}},
        {list({3, 4, 5}), {{2, 0, 0, 1}}},    {list({0, 1, 2}), {{0, 1, 2, 0}}},
        {list({2}), {{1, 0, 2, 0}}},          {list({0, 2, 3, 4}), std::nullopt}, // one came as another went
        {list({1, 2, 4}), std::nullopt},      {list({1, 3, 2, 4}), std::nullopt},
        {list({0, 5}), std::nullopt},         {{}, std::nullopt},
    };
    for (const auto& [now, expected] : cases) {
        const std::optional<ListEnds> ends = compare_ends(before, now);
        ASSERT_EQ(ends.has_value(), expected.has_value()) << now.size();
        if (ends) {
            EXPECT_EQ((std::array{ends->dropped_top, ends->added_top, ends->dropped_bottom, ends->added_bottom}),
                      *expected);
        }
    }
    // An empty list shares nothing with the new one, so the new messages do not simply count as
    // added.
    EXPECT_FALSE(compare_ends(std::vector<const CVChatMsg*>{}, before));

    // The newest went, and an older one came where it lay in memory: that is a new record, not the one kept.
    std::array<CVChatMsg, 3> slots{};
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i].id = static_cast<int32_t>(i) + 10;
    // The ids are noted as they are now, 10, 11 and 12, before the third record is given to
    // another message.
    const std::vector<ListedRecord> handed = listed(std::vector<const CVChatMsg*>{&slots[0], &slots[1], &slots[2]});
    slots[2].id = 9;
    const std::optional<ListEnds> slid =
        compare_ends(handed, std::vector<const CVChatMsg*>{&slots[2], &slots[0], &slots[1]});
    ASSERT_TRUE(slid);
    // By its address alone the third record would seem to have moved from the end to the front,
    // which has no answer. With the ids noted, 12 went below and 9 came above.
    EXPECT_EQ((std::array{slid->dropped_top, slid->added_top, slid->dropped_bottom, slid->added_bottom}),
              (std::array<size_t, 4>{0, 1, 1, 0}));
}

} // namespace
