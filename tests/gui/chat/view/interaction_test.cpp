/*
 * Tests how the chat view answers the mouse and the keys and how it paints while it scrolls. The
 * first group clicks, drags and opens menus on messages, bars and buttons and compares what the
 * view announces, mostly an action with a message id and a value. The second scrolls and changes
 * the list, then compares the pixels that partial painting left with those of a full paint or a
 * full layout. The tests change the chat first and then tell the view, by handing over the list or
 * by a call for one message. Ids of added messages start at 101.
 */
#include "gui/chat/common/meta_tooltip.h"
#include "gui/draw/artwork.h"
#include "gui/draw/wallpaper.h"
#include "gui/widgets/popups/popup_menu.h"
#include "platform/desktop/rast_port.h"
#include "view_test.h"

using testing::ElementsAre;
using Action = ChatViewAction;

namespace {

class Clicks : public ViewTest {
protected:
    /// With the chat scrolled away from both of its ends, under both bars.
    void open_scrolled() {
        add_filler(4);
        // Thirty copies of the last message go in front with the ids 50 down to 21, which keeps
        // the ids rising through the list. They and the fillers give the test's own messages room
        // on both sides, and the notch upwards leaves the end.
        for (int i = 0; i < 30; ++i)
            chat.emplace_front(chat.back()).id = 50 - i;
        open_view({600, 820}, MUIA_ChatView_PinnedBar(true), MUIA_ChatView_PinnedTitle("Pinned"),
                  MUIA_ChatView_TopBanner("Translate it"));
        wheel(view, -1);
    }

    Announced action_of(const Target& target, uint16_t qualifier = 0) {
        click(target, qualifier);
        return take_action();
    }

    /// Distances are given for an unscaled desktop.
    Point right_of(std::string_view text, int distance) {
        const Rect box = locate(text).box;
        return {box.right() + scaled(distance), box.center().y};
    }

    // Measured from the lower right corner, where the round buttons stand in a column.
    Point from_corner(int left, int up) {
        return point_in(view, view->box().width - scaled(left), view->box().height - scaled(up));
    }
};

TEST_F(Clicks, OnLinksGiveTheirTargets) {
    CVChatMsg& message = add("See (https://example.org/a.b). or this, ada@example.org, #tag, /start, Charles, trap");
    mark(message, "this", EntityKind::text_url, "https://example.org/this");
    mark(message, "ada@example.org", EntityKind::email);
    mark(message, "#tag", EntityKind::hashtag);
    mark(message, "/start", EntityKind::bot_command);
    mark(message, "Charles", EntityKind::mention, "tg://user?id=5");
    // A text link that leads to a command must give nothing: the words shown would hide what is
    // sent. The "/start" above is itself the text on the screen and does count.
    mark(message, "trap", EntityKind::text_url, "/delete_account");
    CVChatMsg& contact = add("");
    contact.special_kind = SpecialKind::contact;
    contact.title = "Mary";
    contact.link = "tg://user?id=6";
    contact.contact_state = {ContactFlag::can_message, ContactFlag::can_add};
    add("http://example.org/page", MessageFlag::link_preview).title = "The page's title";
    mark(add("Bob joined", MessageFlag::service), "Bob", EntityKind::mention, "tg://user?id=7");
    open_scrolled();

    for (const char* text : {"See", "a.b", "this", "ada@", "#tag", "/start", "Charles", "trap", "Mary", "ADD CONTACT",
                             "page's title", "Bob", "joined"})
        click(text);
    // Thirteen clicks give ten links. "See", "trap" and "joined" have none.
    EXPECT_THAT(links, ElementsAre("https://example.org/a.b", "https://example.org/this", "mailto:ada@example.org",
                                   "#tag", "/start", "tg://user?id=5", "tg://user?id=6", "tg://add?id=6",
                                   "http://example.org/page", "tg://user?id=7"));
}

TEST_F(Clicks, AMenuActionTellsWhereItsMessageIsShown) {
    add("Mine, at the right", MessageFlag::outgoing);
    open_scrolled();
    menu_of(locate("Mine, at the right").box.center(), "React ...");
    EXPECT_EQ(take_action().action, Action::choose_reaction);
    // The box spans the whole bubble in the coordinates that locate() uses, so the two can be
    // compared.
    const Rect bubble = view->get(MUIA_ChatView_ActionBox);
    EXPECT_TRUE(bubble.contains(locate("Mine, at the right").box)) << "the bubble around its text";
    EXPECT_TRUE(box_of(view).contains(bubble));

    wheel(view, -40); // out of sight
    settle();
    // A message that is no longer in sight gives an empty box and not its last place.
    EXPECT_TRUE(view->get(MUIA_ChatView_ActionBox).empty());
}

TEST_F(Clicks, OnThePartsOfAMessageAnnounceTheirActions) {
    // The three messages get the ids 101, 102 and 103, which the announcements below carry.
    CVChatMsg& post = add("Post of DATE\nx = 1;");
    mark(post, "DATE", EntityKind::date, format_text("%u:16", noon));
    mark(post, "x = 1;", EntityKind::pre);
    post.reactions = {{"a", 11}, {"b", 22}};
    post.thread_flags = {ThreadFlag::has_comments, ThreadFlag::share};
    post.keyboard.emplace().buttons = {{ButtonKind::callback, 0, {}, "Left", ""},
                                       {ButtonKind::url, 1, {}, "Below", ""}};
    post.date = noon - seconds_per_day;
    CVChatMsg& original = add("Original", MessageFlag::outgoing);
    original.thread_flags = {ThreadFlag::leads_to_thread, ThreadFlag::go_to_original};
    CVChatMsg& summary = add("Show all", MessageFlag::service);
    mark(summary, "Show all", EntityKind::text_url, "tg://altoggle");
    summary.alog_flag = AdminLogKind::summary;
    open_scrolled();

    EXPECT_EQ(action_of("March 4"), (Announced{Action::jump_to_date, noon - seconds_per_day}));
    // The date is shown as other words than "DATE", so it is found through the text before it. The
    // announcement carries the time of the entity, not that of the message.
    EXPECT_EQ(action_of(right_of("Post of", 15)), (Announced{Action::date_menu, 101, noon}));
    EXPECT_EQ(action_of("code").action, Action::copy_code);
    EXPECT_EQ(view->get(MUIA_ChatView_LinkCopy), "x = 1;");
    // Reactions and keyboard buttons are told apart by their index from 0, so the second of each
    // gives 1.
    EXPECT_EQ(action_of("22"), (Announced{Action::react, 101, 1}));
    EXPECT_EQ(action_of("Below"), (Announced{Action::keyboard_button, 101, 1}));
    EXPECT_EQ(action_of("Leave a comment"), (Announced{Action::post_button, 101, 0}));
    EXPECT_EQ(action_of("View in chat"), (Announced{Action::post_button, 102, 1}));
    EXPECT_EQ(action_of(locate("View in chat").box.center() - Point{scaled(105), 0}),
              (Announced{Action::post_button, 102, 2}));
    // The share button has no text. "Below" is as wide as the bubble, so the bubble's right edge
    // lies as far from its middle as the view's left edge does. With the view at 0 and the middle
    // at 150 that makes 300, and 15 more reach the button.
    const Point share{2 * locate("Below").box.center().x - box_of(view).x + scaled(15),
                      locate("Leave a comment").box.y};
    EXPECT_EQ(action_of(share), (Announced{Action::post_button, 101, 3}));
    // One button has three meanings, told apart by the value: 3 for a click, 4 with Control, 5 for
    // the right mouse button.
    EXPECT_EQ(action_of(share, IEQUALIFIER_CONTROL), (Announced{Action::post_button, 101, 4}));
    right_click(share);
    EXPECT_EQ(take_action(), (Announced{Action::post_button, 101, 5}));
    EXPECT_EQ(action_of("Show all"), (Announced{Action::toggle_log_group, 103}));
    double_click("Original");
    // A double click reacts without naming a reaction, hence -1 for the index.
    EXPECT_EQ(take_action(), (Announced{Action::react, 102, -1}));
}

TEST_F(Clicks, OnMediaOpenThem) {
    add_file("Notes.pdf");
    add_photo({400, 400}).album_key = 1;
    CVChatMsg& video = add_photo({400, 400}, "", MessageFlag::playable);
    video.album_key = 1;
    video.doc_key = 9;
    video.duration = 61;
    open_scrolled();

    click("Notes.pdf");
    EXPECT_EQ(view->get(MUIA_ChatView_PlayVoice), 2101u);
    // The duration of 61 seconds is shown as "1:01", and a click on it plays the video by its
    // doc_key.
    click("1:01");
    EXPECT_EQ(view->get(MUIA_ChatView_PlayVoice), 9u);
    // The photo is the video's neighbour in the album, 100 pixels to the left of the time.
    // Subtracting a negative y goes 20 pixels down.
    const Point photo = locate("1:01").box.center() - Point{scaled(100), -scaled(20)};
    click(photo);
    // A single click leaves the photo closed, and the double click opens it.
    EXPECT_EQ(view->get(MUIA_ChatView_OpenMedia), 0u);
    double_click(photo);
    EXPECT_EQ(view->get(MUIA_ChatView_OpenMedia), 1102u);
}

TEST_F(Clicks, OnBarsButtonsAndNoticesAnnounceTheirActions) {
    open_scrolled();
    view->set(MUIA_ChatView_HasNewer(true), MUIA_ChatView_MentionCount(1), MUIA_ChatView_Button2Shown(true));
    advance(200ms);
    const int right = view->box().width - scaled(10);
    const std::pair<Target, Action> cases[] = {
        {"Pinned", Action::pinned_bar},
        {point_in(view, right, scaled(20)), Action::pinned_icon},
        {"Translate it", Action::banner},
        {point_in(view, right, scaled(50)), Action::banner_menu},
        {from_corner(38, 36), Action::jump_to_newest},
        {from_corner(38, 102), Action::next_mention},
        {from_corner(38, 168), Action::swap_stash},
    };
    for (const auto& [target, action] : cases)
        EXPECT_EQ(action_of(target).action, action);
    right_click(from_corner(38, 168));
    EXPECT_EQ(take_action().action, Action::stash_menu);

    // The button's label is given before the notice that carries it. A click on the button also
    // closes the notice.
    view->set(MUIA_ChatView_NoticeArg("Undo"), MUIA_ChatView_Notice("Hidden."));
    EXPECT_EQ(action_of("Undo").action, Action::notice_button);
    EXPECT_FALSE(shows("Hidden."));
    // The part between the two control characters is the link. After three seconds this notice can
    // still be clicked, while a plain one is gone after 2600 milliseconds.
    view->set(MUIA_ChatView_Notice, "Kept in \x02Saved\x02.");
    advance(3s);
    EXPECT_EQ(action_of("Saved").action, Action::notice_link);
    view->set(MUIA_ChatView_Notice, "Copied.");
    advance(2400ms);
    EXPECT_TRUE(shows("Copied."));
    advance(200ms);
    EXPECT_FALSE(shows("Copied."));
}

TEST_F(Clicks, VoteOnce) {
    add_poll({"Tea", "Coffee"});
    add_poll({"Red", "Green", "Blue"}, {PollFlag::multiple_choice, PollFlag::open_answers});
    open_scrolled();

    EXPECT_EQ(action_of("Coffee"), (Announced{Action::vote, 101}));
    // One bit for each option, counted from the lowest: Coffee is the option 1, hence 0b10.
    EXPECT_EQ(view->get(MUIA_ChatView_PollChoice), 0b10u);
    // Tea is silent as the first poll has been voted in, and "Vote" as nothing is chosen yet. In a
    // poll with several choices the options only switch, and the second click takes Green away
    // again. Red and Blue remain, the bits 0 and 2, which make 0b101.
    for (const char* silent : {"Tea", "Vote", "Red", "Green", "Blue", "Green"})
        EXPECT_EQ(action_of(silent).action, Action::none) << silent;
    EXPECT_EQ(action_of("Vote"), (Announced{Action::vote, 102}));
    EXPECT_EQ(view->get(MUIA_ChatView_PollChoice), 0b101u);
    EXPECT_EQ(action_of("Add an Option"), (Announced{Action::add_poll_option, 102}));
}

TEST_F(Clicks, RevealASpoilerForThisChatOnly) {
    CVChatMsg& message = add("Look: https://example.org");
    mark(message, "https://example.org", EntityKind::spoiler);
    open_view();
    click(right_of("Look:", 30));
    EXPECT_TRUE(shows("example.org"));
    // The click that uncovers the text must not open the link beneath it as well.
    EXPECT_TRUE(links.empty());
    hand_over(ListChange::refreshed);
    // The same chat handed over again keeps the spoiler open. Handed over as a new chat, with the
    // same messages, it is covered once more.
    EXPECT_TRUE(shows("example.org"));
    hand_over(ListChange::new_chat);
    EXPECT_FALSE(shows("example.org"));
}

TEST_F(Clicks, DraggingSelectsBytesOfTheOwnText) {
    CVChatMsg& message = add("On D we met there");
    mark(message, "D", EntityKind::date, format_text("%u:16", noon));
    open_view();
    const Rect word = locate("met").box;
    drag(Point{word.x, word.center().y}, Point{word.right(), word.center().y});
    EXPECT_EQ(view->get(MUIA_ChatView_SelMsgId), 101);
    // The offsets count the bytes of the message's own text, where "met" runs from 8 to 11. On the
    // screen the D is replaced by a longer date, which must not shift them.
    EXPECT_EQ(view->get(MUIA_ChatView_SelStart), 8);
    EXPECT_EQ(view->get(MUIA_ChatView_SelEnd), 11);
    EXPECT_EQ(menu_of("there"), "Quote & Reply|React ...|Copy Selected Text|Forward|Select|");
    click(point_in(view, 300, 10));
    EXPECT_EQ(view->get(MUIA_ChatView_SelMsgId), 0);
}

TEST_F(Clicks, MenusOfferWhatIsAllowed) {
    // The time for edits ends after two days: at exactly two days the message is too old, one
    // second less is still in time. So the last editable message is 102.
    add("Old one", MessageFlag::outgoing).date = noon - 2 * seconds_per_day;
    add("Fresh one", {MessageFlag::outgoing, MessageFlag::pinned}).date = noon - 2 * seconds_per_day + 1;
    mark(add("Theirs #tag"), "#tag", EntityKind::hashtag);
    add("Bob left", MessageFlag::service);
    PollBlock& poll = *add_poll({"Tea", "Mate"}, {PollFlag::own_poll, PollFlag::has_results}).poll;
    poll.answers[1].chosen = true;
    // An option added just now can still be taken back, which gives "Delete Item". The chosen
    // answer gives "Retract vote".
    poll.answers[1].added_date = noon;
    open_view();

    EXPECT_EQ(view->call(MUIM_ChatView_LastEditable), 102);
    EXPECT_EQ(menu_of("Old one"), "Reply|React ...|Copy Text|Forward|Delete|Select|");
    EXPECT_EQ(menu_of("Bob left"), "");
    EXPECT_EQ(menu_of("Mate", "Delete Item"), "Reply|React ...|Forward|Retract vote|Delete Item|Select|");
    // The message 105 and its answer 1, the row the pointer was on.
    EXPECT_EQ(take_action(), (Announced{Action::remove_poll_option, 105, 1}));
    EXPECT_EQ(menu_of("#tag", "Copy Hashtag"), "Reply|React ...|Copy Text|Copy Hashtag|Forward|Select|");
    EXPECT_EQ(take_action(), (Announced{Action::copy_link, 103, -1}));
    EXPECT_EQ(view->get(MUIA_ChatView_LinkCopy), "#tag");

    // With these rights, fresh messages get "Edit", pinned ones "Unpin", and even a service line
    // can be replied to and deleted.
    view->set(MUIA_ChatView_Flags, {ChatViewFlag::can_delete, ChatViewFlag::can_pin, ChatViewFlag::can_write});
    // The label returned here becomes a menu entry of its own, between copying and forwarding.
    view->set(MUIA_ChatView_LinkLabelHook, [](const CVChatMsg&) { return std::string_view("Link"); });
    EXPECT_EQ(menu_of("Fresh one"), "Reply|React ...|Edit|Unpin|Copy Text|Link|Forward|Delete|Select|");
    EXPECT_EQ(menu_of("Bob left"), "Reply|Link|Delete|");
    view->set(MUIA_ChatView_LogMode, true);
    EXPECT_EQ(menu_of("Fresh one"), "Copy Text|");
}

TEST_F(Clicks, InTheLogAskForMenusOfUsers) {
    CVChatMsg& line = add("Bob deleted:", MessageFlag::service);
    mark(line, "Bob", EntityKind::text_url, "tg://user?id=7");
    // Differs from the 7 in the link on purpose: the announcement must carry the actor of the log
    // line and not the user the link names.
    line.alog_actor = 77;
    add("Spam").alog_user_id = "2";
    open_view({600, 500}, MUIA_ChatView_LogMode(true), MUIA_ChatView_ShowNames(true));
    right_click("Bob");
    EXPECT_EQ(take_action(), (Announced{Action::log_actor_menu, 77, -1}));
    right_click("Ada Lovelace");
    EXPECT_EQ(take_action(), (Announced{Action::log_sender_menu, 102, -1}));
}

TEST_F(Clicks, SelectMessagesOnceOneIsSelected) {
    add_filler(3);
    open_view();
    std::vector<int32_t> counts;
    view->on(MUIA_ChatView_SelectionCount, [&](int32_t count) { counts.push_back(count); });
    menu_of("Filler 103", "Select");
    // Once a message is selected, a plain click selects too. The date line, which otherwise jumps
    // to a day, announces nothing.
    click("Filler 101");
    EXPECT_EQ(action_of("March 5").action, Action::none);
    const std::span<const int32_t> ids = view->get(MUIA_ChatView_SelectedIds);
    // In the order of the list, although 103 was selected first.
    EXPECT_THAT(std::vector(ids.begin(), ids.end()), ElementsAre(101, 103));
    EXPECT_EQ(pixel(right_of("Filler 103", 200)), draw_color(Slot::message_selected));

    // The message that goes is the selected 103, so the count drops to 1. The second refresh
    // changes nothing and is not reported, and clearing the view gives the 0.
    chat.pop_back();
    hand_over(ListChange::refreshed);
    hand_over(ListChange::refreshed);
    view->call(MUIM_ChatView_Clear);
    EXPECT_THAT(counts, ElementsAre(1, 2, 1, 0));
}

TEST_F(Clicks, RestingThePointerShowsATooltip) {
    CVChatMsg& message = add("A link");
    mark(message, "link", EntityKind::text_url, "https://example.org/hidden");
    message.views = 12'345;
    open_view();
    const std::pair<const char*, const char*> cases[] = {
        {"link", "https://example.org/hidden"}, {"12:00", "Tuesday, March 5, 2024 12:00:00"}, {"12.3K", "Views: 12"}};
    for (const auto& [part, tooltip] : cases) {
        hover(part);
        advance(900ms);
        // The tooltip opens after a full second of rest: not yet at 900 milliseconds, but at 1000.
        // Each new part starts the wait again and must find the last tooltip closed.
        EXPECT_FALSE(meta_tooltip_is_open());
        advance(100ms);
        EXPECT_TRUE(shows(tooltip)) << screen_text();
    }
    wheel(view, 1);
    EXPECT_FALSE(meta_tooltip_is_open());
}

class Scrolling : public ViewTest {
protected:
    using ViewTest::ViewTest;

    // Settles first, so that paints still waiting are in the picture.
    std::vector<uint32_t> pixels() {
        settle();
        std::vector<uint32_t> all(view->box().width * view->box().height);
        ReadPixelArray(view->rast_port(), view->box(), all);
        return all;
    }

    // Keeps what step by step painting has left and compares it with a paint of everything.
    // Afterwards the view shows the full paint, so an error does not carry over to the next step.
    bool equals_full_paint() {
        const std::vector<uint32_t> shown = pixels();
        view->redraw();
        return shown == pixels();
    }
};

/// The frames of a slide, to the pixel, on an unscaled desktop.
struct UnscaledScrolling : Scrolling {
    UnscaledScrolling() : Scrolling({.pinned = true}) {}
};

TEST_F(UnscaledScrolling, PinnedIndicatorSlides) {
    add_filler(3);
    open_view({300, 120}, MUIA_ChatView_PinnedBar(true), MUIA_ChatView_PinnedCount(3));
    const auto current_segment_top = [this] {
        int y = 0;
        // Goes down one column of the bar until the colour of the current segment appears. A
        // result of 40 would mean that it was not found.
        while (y < 40 && rgb_of(pixel(point_in(view, 11, y))) != draw_color(Slot::accent_in))
            ++y;
        return y;
    };
    std::vector<int> tops{current_segment_top()};
    view->set(MUIA_ChatView_PinnedIndex, 2);
    settle();
    for (int frame = 0; frame < 5; ++frame) {
        advance(40ms);
        tops.push_back(current_segment_top());
    }
    // The way from 1 to 26 is covered in four frames of 40 milliseconds, about a quarter in each.
    // The fifth frame shows that the segment has come to rest.
    EXPECT_THAT(tops, testing::ElementsAre(1, 7, 14, 20, 26, 26));
    EXPECT_TRUE(equals_full_paint());
}

/// With the wallpaper or without it: each step either moves what stays in sight or paints all of it again, and the
/// bubbles are copied from what was kept of them.
class ScrollingOver : public Scrolling, public testing::WithParamInterface<bool> {
protected:
    ScrollingOver() {
        if (GetParam()) {
            EXPECT_TRUE(img_wallpaper_load(default_wallpaper_path));
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Backgrounds, ScrollingOver, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Wallpaper" : "Plain"; });

TEST_P(ScrollingOver, PaintsWhatAFullPaintWould) {
    // Each round mixes the kinds of bubbles, with the side and the length changing from round to
    // round, so that different things lie at the edges of the scrolled area.
    for (int i = 0; i < 8; ++i) {
        add_filler(4);
        // Nothing lies near its button.
        add("Mine", MessageFlag::outgoing);
        add("Side").thread_flags = ThreadFlag::share;
        add("Mine too", MessageFlag::outgoing);
        add_photo({300, 120}, "Caption");
        add("A service line\nof two", MessageFlag::service);
        CVChatMsg& long_one = add("The engine weaves algebraic patterns as the loom weaves flowers and leaves. "
                                  "It holds a thousand numbers of fifty figures, and tells them apart by their "
                                  "place in the store, not by their names.",
                                  i % 2 == 0 ? MessageFlag::outgoing : Flags<MessageFlag>{});
        mark(long_one, "algebraic", EntityKind::bold);
        mark(long_one, "fifty figures", EntityKind::italic);
        CVChatMsg& reply = add(format_text("An answer %d, with a reaction.", i),
                               i % 3 == 0 ? MessageFlag::outgoing : Flags<MessageFlag>{});
        // long_one is read after another message has been added, so the list must keep references
        // to its messages valid while it grows.
        reply.reply_id = long_one.id;
        reply.reply_sender = 2;
        reply.reply_name = "Ada Lovelace";
        reply.reply_text = "The engine weaves algebraic patterns";
        reply.reactions = {{"a", 2, true}};
    }
    open_view({500, 400}, MUIA_ChatView_ShowNames(true), MUIA_ChatView_PinnedBar(true), MUIA_ChatView_MentionCount(3));
    view->set(MUIA_ChatView_UnreadCount, 12'000);
    // A selected row is painted behind its bubble.
    menu_of("An answer 7", "Select");
    ASSERT_EQ(view->get(MUIA_ChatView_SelectionCount), 1);
    // Small steps leave most of the view in sight, while 20 notches replace it. The changes of
    // direction bring back rows that have just left, and the last step runs past the end.
    for (const int notches : {-1, -1, -2, -4, -20, 1, 3, 1, -1, 1, -3, 3, 40}) {
        wheel(view, notches);
        advance(60ms);
        EXPECT_TRUE(equals_full_paint()) << notches;
    }
    advance(1s);
    for (const char* name : {"a", "A much longer name of a file", "b"}) {
        CVChatMsg& file = add_file(name);
        // The files share one album, so each new one joins the bubble already painted, and the
        // longer second name can change its width.
        file.album_key = 3;
        view->call(MUIM_ChatView_AddMessage, &file);
        EXPECT_TRUE(equals_full_paint()) << name;
        EXPECT_TRUE(shows(name));
    }
}

TEST_F(Scrolling, PrependingHistoryMovesNothing) {
    add_filler(40);
    open_view();
    wheel(view, -40);
    EXPECT_TRUE(view->get(MUIA_ChatView_NeedOlder));
    EXPECT_EQ(view->get(MUIA_ChatView_VisibleFrom), 101);
    const Rect before = locate("Filler 105").box;
    // The copies get the ids 50 down to 26. The view stands at its top, where new rows push
    // hardest against what is in sight.
    for (int i = 0; i < 25; ++i)
        chat.emplace_front(chat.back()).id = 50 - i;
    hand_over(ListChange::older_prepended);
    EXPECT_EQ(locate("Filler 105").box, before);
}

/// Pages that come or go at either end, and a header that comes with the first message: what the user reads stays
/// where it is, and the view looks as it would after a layout of the whole list. The changes are out of sight, and
/// nothing in sight is painted again (a mark beside the text stays).
TEST_P(ScrollingOver, PagesAtTheEndsPaintWhatAFullLayoutWould) {
    // Of every ten messages the fifth is a photo and the eighth a service line, so that the rows
    // differ in height.
    const auto add_page = [this](int count) {
        for (int i = 0; i < count; ++i) {
            if (i % 10 == 4)
                add_photo({300, 120}).text = format_text("Photo %d.", last_id);
            else if (i % 10 == 7)
                add(format_text("Service %d.", last_id + 1), MessageFlag::service);
            else
                add_filler(1);
        }
    };
    const auto add_older = [this](int count) {
        for (int i = 0; i < count; ++i) {
            CVChatMsg& message = chat.emplace_front();
            // chat[1] is the message that was first until now, so the ids run downwards from it:
            // 101 gives 100, then 99. The list must not be empty.
            message.id = chat[1].id - 1;
            message.date = noon;
            message.flags.set(MessageFlag::outgoing, i % 3 == 0);
            message.sender = message.is_outgoing() ? 1 : 2;
            message.name = message.is_outgoing() ? "Me" : "Ada Lovelace";
            message.text = format_text("Older %d.", message.id);
        }
    };
    const auto text_of = [this](int32_t id) { return std::ranges::find(chat, id, &CVChatMsg::id)->text; };
    // Compares the pixels of the step by step layout with those after everything has been laid out
    // again.
    const auto equals_full_layout = [this] {
        const std::vector<uint32_t> partial = pixels();
        view->call(MUIM_ChatView_Relayout);
        return partial == pixels();
    };
    add_page(60);
    open_view({500, 400}, MUIA_ChatView_ShowNames(true));
    wheel(view, -12);
    // The third message in sight, as the first may be cut by the upper edge.
    const std::string read = text_of(view->get(MUIA_ChatView_VisibleFrom) + 2);
    const Rect place = locate(read).box;
    constexpr uint32_t mark = 0xFF00FF;
    // The box of a text includes the window's place on the screen, while pixels are read and
    // written relative to the window.
    const Point marked = place.origin() - view->window()->box().origin() - Point{2, 0};
    CVChatMsg header;
    header.text = "What can this bot do?";
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a page above", [&] { add_older(20); }},
        {"a page below", [&] { add_page(15); }},
        {"sliding back",
         [&] {
             for (int i = 0; i < 10; ++i)
                 chat.pop_back();
             add_older(10);
         }},
        {"sliding forward",
         [&] {
             for (int i = 0; i < 10; ++i)
                 chat.pop_front();
             add_page(10);
         }},
        {"the header", [&] { view->set(MUIA_ChatView_HeaderMessage, &header); }},
        {"the same header", [&] { view->set(MUIA_ChatView_HeaderMessage, &header); }},
        {"no header", [&] { view->set(MUIA_ChatView_HeaderMessage, nullptr); }},
    };
    for (const auto& [name, step] : steps) {
        const Rect pixel{marked.x, marked.y, 1, 1};
        uint32_t was = 0;
        // Keeps the pixel beneath the mark. It has to be put back before the full layouts are
        // compared, or the mark itself would count as a difference.
        ReadPixelArray(view->rast_port(), pixel, std::span(&was, 1));
        WritePixelArray(view->rast_port(), pixel, std::span(&mark, 1));
        step();
        // Every step is handed over in the same way, even when messages have gone or come at the
        // other end or the header alone has changed.
        hand_over(ListChange::older_prepended);
        uint32_t found = 0;
        ReadPixelArray(view->rast_port(), pixel, std::span(&found, 1));
        // A surviving mark proves that its place was not painted again. The highest byte is left
        // out, as it is no part of the colour.
        EXPECT_EQ(found & 0xFFFFFF, mark) << name;
        WritePixelArray(view->rast_port(), pixel, std::span(&was, 1));
        EXPECT_EQ(locate(read).box, place) << name;
        EXPECT_FALSE(view->get(MUIA_ChatView_AtEnd)) << name;
        EXPECT_TRUE(equals_full_layout()) << name;
    }

    // At the top, where older messages are asked for, the first message stays where it is.
    wheel(view, -200);
    // The steps below mean nothing unless the top has been reached, so the test ends here
    // otherwise.
    ASSERT_TRUE(view->get(MUIA_ChatView_NeedOlder));
    const std::string top = text_of(view->get(MUIA_ChatView_VisibleFrom));
    const Rect top_place = locate(top).box;
    add_older(20);
    hand_over(ListChange::older_prepended);
    EXPECT_EQ(locate(top).box, top_place);
    EXPECT_TRUE(equals_full_layout());
}

TEST_F(Scrolling, TheOldestMakingRoomForANewOneMovesNothing) {
    add_filler(40);
    open_view();
    wheel(view, -10);
    const Rect before = locate("Filler 125").box;
    for (int i = 0; i < 3; ++i) {
        // The view is told while the message still exists, and it leaves the list afterwards. A
        // new message follows each time, so the length stays at 40.
        EXPECT_TRUE(view->call(MUIM_ChatView_DropOldest, &chat.front()));
        chat.pop_front();
        view->call(MUIM_ChatView_AddMessage, &add("Unseen"));
        settle();
        EXPECT_EQ(locate("Filler 125").box, before);
    }
    EXPECT_TRUE(equals_full_paint());

    // At the end it stays there; a view that does not begin with the message is to be given the list anew.
    view->call(MUIM_ChatView_ScrollToEnd);
    EXPECT_TRUE(view->call(MUIM_ChatView_DropOldest, &chat.front()));
    chat.pop_front();
    view->call(MUIM_ChatView_AddMessage, &add("Seen"));
    settle();
    EXPECT_TRUE(shows("Seen"));
    EXPECT_TRUE(view->get(MUIA_ChatView_AtEnd));
    EXPECT_FALSE(view->call(MUIM_ChatView_DropOldest, &chat.back()));
}

TEST_P(ScrollingOver, AChangedMessagePaintsWhatAFullLayoutWould) {
    for (int i = 0; i < 6; ++i) {
        add_filler(3);
        add_photo({300, 120}, "Caption");
        add_file("a", "", MessageFlag::outgoing).album_key = 10 + i;
        add_file("b", "", MessageFlag::outgoing).album_key = 10 + i;
        add("A service line", MessageFlag::service);
    }
    open_view({500, 400}, MUIA_ChatView_ShowNames(true));
    const auto equals_full_layout = [this] {
        const std::vector<uint32_t> partial = pixels();
        view->call(MUIM_ChatView_Relayout);
        return partial == pixels();
    };
    // The same letters in another order: the bubble keeps its size.
    CVChatMsg& turned = chat[chat.size() - 6];
    std::reverse(turned.text.begin(), turned.text.end());
    view->call(MUIM_ChatView_RelayoutMessage, &turned);
    EXPECT_TRUE(equals_full_layout()) << turned.text;

    for (const int notches : {0, -3}) {
        wheel(view, notches);
        // Counted from the end: the service line, the first file of the album, two fillers, and
        // the second file of the album before.
        for (const size_t back : {1, 3, 5, 6, 9}) {
            // A new reaction makes the bubble higher, another count keeps its height.
            CVChatMsg& changed = chat[chat.size() - back];
            changed.reactions.push_back({"a", 2, true});
            view->call(MUIM_ChatView_RelayoutMessage, &changed);
            EXPECT_TRUE(equals_full_layout()) << notches << " " << back;
            changed.reactions.back().count = 3;
            // All of these but the 6 are odd. That one gets the new count alone, which covers a
            // change that keeps the height.
            if (back % 2 == 1)
                changed.text += txt_from_utf8(" and some more words, which take another line or two of the bubble");
            view->call(MUIM_ChatView_RelayoutMessage, &changed);
            EXPECT_TRUE(equals_full_layout()) << notches << " " << back;
        }
    }

    // Changes and a scroll that come before one paint.
    wheel(view, -2);
    chat[chat.size() - 3].reactions.clear();
    view->call(MUIM_ChatView_RelayoutMessage, &chat[chat.size() - 3]);
    chat[chat.size() - 6].reactions.clear();
    view->call(MUIM_ChatView_RelayoutMessage, &chat[chat.size() - 6]);
    EXPECT_TRUE(equals_full_layout());
    chat[chat.size() - 3].reactions.push_back({"b", 1, false});
    view->call(MUIM_ChatView_RelayoutMessage, &chat[chat.size() - 3]);
    // The change is still waiting to be painted when the scroll comes, and neither may undo the
    // other.
    view->call(MUIM_ChatView_ScrollToEnd);
    EXPECT_TRUE(equals_full_layout());
}

/// Without a wallpaper, the rows of the other messages are moved, or left as they are: a mark put beside their text
/// goes with it.
TEST_F(Scrolling, AChangedMessagePaintsOnlyItsOwnRows) {
    add_filler(40);
    open_view({500, 700});
    const Point window = view->window()->box().origin();
    constexpr uint32_t mark = 0xFF00FF;
    const auto mark_at = [&](std::string_view text) {
        const Point at = locate(text).box.origin() - window - Point{2, 0};
        // The mark lies two pixels left of the text, where a paint of the row would wipe it out.
        WritePixelArray(view->rast_port(), {at.x, at.y, 1, 1}, std::span(&mark, 1));
        return at;
    };
    const auto is_marked = [&](Point at) {
        uint32_t found = 0;
        ReadPixelArray(view->rast_port(), {at.x, at.y, 1, 1}, std::span(&found, 1));
        return (found & 0xFFFFFF) == mark;
    };
    struct Case {
        int notches;
        std::function<void(CVChatMsg&)> change;
    };
    // The cases build on each other: the second changes the reaction that the first has added, and
    // the third removes it.
    const Case cases[] = {
        {0,
         [](CVChatMsg& message) {
             message.reactions = {{"a", 2, true}};
         }},                                                             // higher, at the end
        {0, [](CVChatMsg& message) { message.reactions[0].count = 3; }}, // as high as before
        {-2, [](CVChatMsg& message) { message.reactions.clear(); }},     // lower, away from the end
        {0, [](CVChatMsg& message) { message.text += " and more."; }},   // an edit in place
    };
    for (const auto& [notches, change] : cases) {
        wheel(view, notches);
        settle();
        // Of the 40 fillers this is 133, so the neighbours looked at are 130 and 136, near enough
        // to be in sight with it.
        CVChatMsg& changed = chat[chat.size() - 8];
        const std::string above = format_text("Filler %d.", changed.id - 3);
        const std::string below = format_text("Filler %d.", changed.id + 3);
        const int above_y = locate(above).box.y;
        const int below_y = locate(below).box.y;
        const Point above_mark = mark_at(above);
        const Point below_mark = mark_at(below);
        change(changed);
        view->call(MUIM_ChatView_RelayoutMessage, &changed);
        settle();
        // The mark is looked for where its text has gone. If the text moved up by 20 pixels, so
        // must the mark.
        EXPECT_TRUE(is_marked(above_mark + Point{0, locate(above).box.y - above_y})) << changed.text;
        EXPECT_TRUE(is_marked(below_mark + Point{0, locate(below).box.y - below_y})) << changed.text;
        view->redraw(); // and the marks are gone
    }
}

TEST_F(Scrolling, FollowsNewMessagesOnlyFromTheEnd) {
    add_filler(60);
    open_view();
    std::vector<bool> at_end;
    view->on(MUIA_ChatView_AtEnd, [&](bool value) { at_end.push_back(value); });
    // The fillers have the ids 101 to 160, and the range ends one past the last of them.
    EXPECT_EQ(view->get(MUIA_ChatView_VisibleTo), 161);

    // The scroll bar moves the view as well, so the message that follows arrives out of sight.
    scroll_bar->set(MUIA_Prop_First, 10);
    view->call(MUIM_ChatView_AddMessage, &add("Unseen"));
    advance(200ms);
    EXPECT_FALSE(shows("Unseen"));
    click(point_in(view, view->box().width - 38, view->box().height - 36));
    view->call(MUIM_ChatView_AddMessage, &add("Seen"));
    settle();
    EXPECT_TRUE(shows("Seen"));
    // One report for leaving the end and one for the button that leads back. The new messages
    // bring none.
    EXPECT_THAT(at_end, ElementsAre(false, true));
    EXPECT_EQ(scroll_bar->get(MUIA_Prop_First) + scroll_bar->get(MUIA_Prop_Visible),
              scroll_bar->get(MUIA_Prop_Entries));
}

TEST_F(Scrolling, TheWheelCountsOnlyInsideTheView) {
    add_filler(60);
    open_view();
    const int y = locate("Filler 150").box.y;
    wheel(scroll_bar, -1);
    EXPECT_EQ(locate("Filler 150").box.y, y);
    wheel(view, -2);
    // One notch is three lines of 13 unscaled pixels, so two notches make 78.
    EXPECT_EQ(locate("Filler 150").box.y, y + 2 * 3 * scaled(13));
}

TEST_F(Scrolling, PageKeysTurnAPageAndKeepALineInSight) {
    add_filler(60);
    open_view();
    const Rect newest = locate("Filler 160").box;
    press_key(RAWKEY_PAGE_UP, IEQUALIFIER_CONTROL);
    EXPECT_EQ(locate("Filler 160").box, newest) << "a shortcut's key, not the view's";

    const int32_t top_before = view->get(MUIA_ChatView_VisibleFrom);
    press_key(RAWKEY_PAGE_UP);
    settle();
    EXPECT_FALSE(view->get(MUIA_ChatView_AtEnd));
    // A page up moves by a little less than the height of the view: the newest message is gone,
    // but the line that was on top can still be read at the bottom.
    EXPECT_FALSE(shows("Filler 160"));
    // The old top is still in sight, at the bottom.
    EXPECT_GE(view->get(MUIA_ChatView_VisibleTo), top_before);
    EXPECT_LE(view->get(MUIA_ChatView_VisibleTo), top_before + 2);
    press_key(RAWKEY_PAGE_DOWN);
    settle();
    // A page down takes back exactly what the page up did.
    EXPECT_EQ(locate("Filler 160").box, newest);
    EXPECT_TRUE(view->get(MUIA_ChatView_AtEnd));

    // More pages than 60 lines need, so the last ones press against the top and must do no harm.
    for (int page = 0; page < 20; ++page)
        press_key(RAWKEY_PAGE_UP);
    settle();
    EXPECT_TRUE(shows("Filler 101"));
    EXPECT_TRUE(view->get(MUIA_ChatView_NeedOlder));
}

TEST_F(Scrolling, AReplyLeadsToItsMessageWhichBlinks) {
    add_filler(60);
    CVChatMsg& reply = add("Answer");
    reply.reply_id = 121;
    reply.reply_text = "Quoted";
    open_view();
    click("Quoted");
    // Beside the text, where the row shows its background.
    const Point row = locate("Filler 121").box.center() + Point{200, 0};
    for (const Slot slot : {Slot::message_selected, Slot::message_fading, Slot::message_faded, Slot::chat_bg}) {
        EXPECT_EQ(pixel(row), draw_color(slot));
        // The row stays selected for a second, then fades through two shades of 150 milliseconds
        // each, and after 1300 milliseconds it has the colour of the chat again.
        advance(slot == Slot::message_selected ? 1000ms : 150ms);
    }
    // A message that is not in the list cannot be scrolled to, which the result tells.
    EXPECT_FALSE(view->call(MUIM_ChatView_ScrollToMessage, 7));
}

TEST_F(Scrolling, AMessageOfThousandsOfLinesHasAnEnd) {
    // About 6000 lines of 13 pixels are some 78,000 pixels, more than 16 bits can count, so both
    // ends must still be reached.
    add("First" + std::string(6000, '\n') + "Last");
    open_view();
    EXPECT_TRUE(shows("Last"));
    view->call(MUIM_ChatView_ScrollToMessage, 101);
    settle();
    EXPECT_TRUE(shows("First"));
}

TEST_F(ViewTest, TheViewAndItsBarCoverEveryPixelOfTheirBoxes) {
    // Nothing is filled beneath them first, so that whatever was there must be gone.
    constexpr Rgb poison = 0xFF00FF;
    const auto covers = [&](mui::Area* object) {
        // Fills the box with a colour the view does not use. After a redraw, each pixel still in
        // that colour was missed.
        FillPixelArray(object->rast_port(), object->box(), poison);
        object->redraw();
        return count_pixels(box_of(object), poison) == 0;
    };
    open_view();
    EXPECT_TRUE(covers(view)) << "empty";
    EXPECT_TRUE(covers(scroll_bar)) << "empty";
    add_filler(30);
    hand_over();
    view->set(MUIA_ChatView_PinnedBar(true), MUIA_ChatView_PinnedTitle("Pinned"), MUIA_ChatView_PinnedText("Text"),
              MUIA_ChatView_TopBanner("A banner"));
    settle();
    EXPECT_TRUE(covers(view)) << "with messages and both bars";
    EXPECT_TRUE(covers(scroll_bar)) << "with messages";
    // The group also owns whatever lies between the view and the bar.
    EXPECT_TRUE(covers(view->parent())) << "the group around them";
}

TEST_F(ViewTest, KeepsTheHeaderInTheMiddleOfAShortChat) {
    CVChatMsg header;
    header.text = "What can this bot do?";
    add("Hello");
    open_view({600, 500}, MUIA_ChatView_HeaderMessage(&header));
    // Two pixels either way allow for rounding when the free height is halved. The messages
    // themselves stay at the bottom.
    EXPECT_NEAR(locate(header.text).box.center().y, box_of(view).center().y, 2);
    EXPECT_GT(locate("Hello").box.y, box_of(view).bottom() - scaled(40));
}

TEST_F(ViewTest, RelativeDatesStayTrue) {
    // 61 seconds before noon reads as one minute. After 60 more the age is 121 seconds, and the
    // view has to change the text without being told.
    mark(add("Sent X."), "X", EntityKind::date, format_text("%u:1", noon - 61));
    open_view();
    EXPECT_TRUE(shows("Sent 1 minute ago."));
    advance(60s);
    EXPECT_TRUE(shows("Sent 2 minutes ago."));
}

TEST_F(ViewTest, StepsOverServiceLinesToANeighbour) {
    add("One");
    add("Joined", MessageFlag::service);
    add("Two");
    open_view();
    EXPECT_EQ(view->call(MUIM_ChatView_NeighbourId, 0, -1), 103);
    EXPECT_EQ(view->call(MUIM_ChatView_NeighbourId, 103, -1), 101);
    EXPECT_EQ(view->call(MUIM_ChatView_NeighbourId, 103, 1), 0);
    EXPECT_EQ(view->call(MUIM_ChatView_NeighbourId, 5, 1), 0);
}

} // namespace
