/*
 * Drives a chat list through its window with clicks, keys, drags and menus, and checks the names,
 * texts and pixels it shows and the attributes it reports. The tests fill the list with made-up
 * rows, then change a row through the pointer that MUIM_ChatList_FindById returns and call
 * MUIM_ChatList_UpdateChat, which puts the row in its place and repaints it. Folders are handed
 * over by address and stay in use until another or null is set. The status texts are tested
 * without a list, and the last suites repeat layout checks at several desktop scales.
 */
#include "base/latin1.h"
#include "core/text_encoding.h"
#include "gui/chat/list/status_texts.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "list_test.h"
#include "platform/desktop/rast_port.h"

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Shared steps for the tests in chats mode; the window, the input and the list itself come from
// ListTest.
class Chats : public ListTest {
protected:
    void open_chats(const std::vector<Row>& rows) { open_list(ChatListMode::chats, rows); }

    // The dot ending each name keeps a search for "Chat 1." from finding "Chat 15.".
    static std::vector<Row> many_chats(int count) {
        std::vector<Row> rows;
        for (int id = 0; id < count; ++id)
            rows.push_back(user(id, "Chat " + std::to_string(id) + "."));
        return rows;
    }

    // Changing the date alone moves nothing; the update that follows finds the row its new place.
    void receive_message_in(int32_t id) {
        list->call(MUIM_ChatList_FindById, id)->top_date = time_now();
        list->call(MUIM_ChatList_UpdateChat, id);
    }
};

// The rows are handed over as C, A, B, so the order shown must come from the list's own sorting.
TEST_F(Chats, StandNewestFirstBelowThePinnedOnes) {
    open_chats({user(9, "Pinned").with(RowFlag::pinned), user(3, "C"), user(1, "A"), user(2, "B")});
    EXPECT_THAT(shown_names(), ElementsAre("Pinned", "A", "B", "C"));
    EXPECT_TRUE(shows("PINNED") && shows("CHATS"));

    // A newly pinned chat goes to the top of the pinned ones, while a new message lifts B above A
    // but not above the pinned chats.
    list->call(MUIM_ChatList_SetPinned, 3, true);
    receive_message_in(2);
    EXPECT_THAT(shown_names(), ElementsAre("C", "Pinned", "B", "A"));

    // Unpinned, C falls back to the place its date gives it, below A, not to the top of the chats.
    list->call(MUIM_ChatList_SetPinned, 3, false);
    EXPECT_THAT(shown_names(), ElementsAre("Pinned", "B", "A", "C"));
    // With nothing pinned there are no two groups to tell apart, so the heading goes too.
    list->call(MUIM_ChatList_SetPinned, all_pinned_chats, false);
    EXPECT_THAT(shown_names(), ElementsAre("B", "A", "C", "Pinned"));
    EXPECT_FALSE(shows("CHATS"));
}

TEST_F(Chats, AChatWhoseLastMessageWentSinksToItsPlace) {
    open_chats({user(9, "Pinned").with(RowFlag::pinned).aged(100), user(1, "A").aged(10), user(2, "B").aged(20),
                user(3, "C").aged(30)});
    // Sets the last message's date back, as happens when the newest message is deleted and an
    // older one becomes the last.
    const auto last_message_deleted = [&](int32_t id, int32_t age) {
        list->call(MUIM_ChatList_FindById, id)->top_date = time_now() - age;
        list->call(MUIM_ChatList_UpdateChat, id);
    };
    // At age 25 A belongs between B at 20 and C at 30.
    last_message_deleted(1, 25);
    EXPECT_THAT(shown_names(), ElementsAre("Pinned", "B", "A", "C"));
    // At age 40 B drops below C at 30 and becomes the last.
    last_message_deleted(2, 40);
    EXPECT_THAT(shown_names(), ElementsAre("Pinned", "A", "C", "B"));
    // A pinned chat keeps its place, and a date as old as the next one's moves nothing.
    last_message_deleted(9, 500);
    // C now has the same age as B, 40, and stays in front of it.
    last_message_deleted(3, 40);
    EXPECT_THAT(shown_names(), ElementsAre("Pinned", "A", "C", "B"));
}

/// A message that waits for the service places its chat by its date, as it will once sent; the stored date stays.
TEST_F(Chats, AChatWithAWaitingMessageStandsWhereItWillOnceSent) {
    open_chats({user(1, "A").aged(10), user(2, "B").aged(20), user(3, "C").aged(30)});
    // Sets or clears the waiting message of a row. The date is cleared along with the state, as a
    // sent message no longer has a say in the order.
    const auto waits = [&](int32_t id, SendState state, int32_t age) {
        ChatListRow& row = *list->call(MUIM_ChatList_FindById, id);
        row.waiting_state = state;
        row.waiting_date = state == SendState::sent ? 0 : time_now() - age;
        list->call(MUIM_ChatList_UpdateChat, id);
    };
    // Kept for comparison, to prove that the order comes from the waiting date and that top_date
    // is left alone.
    const UnixTime last_message = list->call(MUIM_ChatList_FindById, 3)->top_date;
    // Counted by the waiting message C has age 5, ahead of A at 10, though its last message is 30
    // old.
    waits(3, SendState::sending, 5);
    EXPECT_THAT(shown_names(), ElementsAre("C", "A", "B"));
    EXPECT_EQ(list->call(MUIM_ChatList_FindById, 3)->top_date, last_message);
    // A failed message counts like one being sent: B moves from 20 to 15, still behind A at 10, so
    // the order stays.
    waits(2, SendState::failed, 15);
    EXPECT_THAT(shown_names(), ElementsAre("C", "A", "B"));
    // At age 2 the failed message puts B ahead of C at 5.
    waits(2, SendState::failed, 2);
    EXPECT_THAT(shown_names(), ElementsAre("B", "C", "A"));
    // Once it no longer waits, its chat goes back to the date of its last message.
    waits(2, SendState::sent, 0);
    waits(3, SendState::sent, 0);
    EXPECT_THAT(shown_names(), ElementsAre("A", "B", "C"));
}

// The pinned chat is archived and so not among the names shown. Its pin must not hold B back when
// B rises above A.
TEST_F(Chats, OneBehindAPinnedArchivedChatRisesToo) {
    open_chats({user(1, "A"), user(2, "Kept").with({RowFlag::pinned, RowFlag::archived}), user(3, "B")});
    receive_message_in(3);
    EXPECT_THAT(shown_names(), ElementsAre("B", "A"));
}

TEST_F(Chats, TheArchiveOpensAndClosesWithItsLastChat) {
    open_chats({user(1, "A"), user(2, "Old").with(RowFlag::archived).unread(40),
                user(3, "Older").with(RowFlag::archived).unread(2)});
    // The row for the archive names the chats in it and adds up their unread messages, 40 + 2.
    EXPECT_TRUE(shows("Old, Older") && shows("42"));
    click("Archived chats");
    EXPECT_THAT(shown_names(), ElementsAre("Old", "Older"));

    // One archived chat is left, so the archive stays open.
    list->call(MUIM_ChatList_SetArchived, 2, false);
    EXPECT_TRUE(list->get(MUIA_ChatList_ShowArchive));
    // Taking out the last one leaves nothing to show there: the list returns to the chats by
    // itself and drops the archive's row.
    list->call(MUIM_ChatList_SetArchived, 3, false);
    EXPECT_THAT(shown_names(), ElementsAre("A", "Old", "Older"));
    EXPECT_FALSE(shows("Archived chats"));
}

// One set of rows is looked at through several folders. A folder's own lists name a chat by its
// row's id plus 1000, so 1007 is "Banned". "Thread" and "Left" match the groups flag but must not
// turn up in any of the folders.
TEST_F(Chats, FoldersTakeChatsByTheirListsAndRules) {
    open_chats({contact(1, "Friend").unread(1), user(2, "Stranger"), group(3, "Quiet").muted().unread(5),
                group(4, "Loud"), group(5, "Thread").with(RowFlag::thread_view).unread(1),
                group(6, "Left").with(RowFlag::left), group(7, "Banned"), channel(8, "News").with(RowFlag::archived),
                user(9, "Me").with(RowFlag::saved_messages)});
    // In the third folder the pinned chats come first in their given order, with the second 1008
    // ignored, and News is taken although it is archived. Friend is included by name and Loud by
    // the groups rule; Quiet falls out as muted and Banned as excluded.
    const std::pair<ChatFolder, Names> cases[] = {
        {{.id = 1, .flags = FolderFlag::contacts}, {"Friend", "Me"}},
        {{.id = 2, .flags = FolderFlag::groups, .chats = {.excluded = {1007}}}, {"Quiet", "Loud"}},
        {{.id = 3,
          .flags = {FolderFlag::groups, FolderFlag::exclude_muted},
          .chats = {{1008, 1002, 1008}, {1001}, {1007}}},
         {"News", "Stranger", "Friend", "Loud"}},
        {{.id = 4, .flags = {FolderFlag::groups, FolderFlag::channels, FolderFlag::exclude_read}}, {"Quiet"}},
        {{.id = ChatFolder::all_chats_id}, {"Friend", "Stranger", "Quiet", "Loud", "Banned"}},
        {{.id = archive_folder_id}, {"News"}},
        {{.id = saved_messages_folder_id}, {"Me"}},
    };
    // The pairs are copied because the folder is passed by a pointer that is not const.
    for (auto [folder, names] : cases) {
        list->call(MUIM_ChatList_SetFolder, &folder);
        EXPECT_EQ(shown_names(), names) << folder.id;
        // The list still points at this turn's copy, so it must let go before the copy ends.
        list->call(MUIM_ChatList_SetFolder, nullptr);
    }
    // Counts chats, not messages: only Quiet is unread here, and the true says that what is unread
    // is muted.
    EXPECT_EQ(list->call(MUIM_ChatList_UnreadInFolder, &cases[1].first), (UnreadCount{1, true}));
    // Friend joins Quiet, and as Friend is not muted the flag turns false. The unread thread view
    // is not counted.
    EXPECT_EQ(list->call(MUIM_ChatList_UnreadInFolder, nullptr), (UnreadCount{2, false}));
    // From Friend the next unread chat is Quiet.
    EXPECT_EQ(list->call(MUIM_ChatList_NextUnread, nullptr, 1)->id, 3);
    // The total counts messages: 1 in Friend and 5 in Quiet, again without the thread view.
    EXPECT_EQ(list->call(MUIM_ChatList_TotalUnread), (UnreadCount{6, false}));
}

// The order of the three sections is checked by walking up through them with the keys, from a
// message to a public chat to a chat of the user's own.
TEST_F(Chats, ASearchShowsChatsThenPublicChatsThenMessages) {
    open_chats({user(1, "Ärzte"_l1), user(2, "Other"), user(3, "Known")});
    auto& active = record(MUIA_ChatList_ActiveChat);
    // Matches "Ärzte" with the case of both letters swapped, the one outside ASCII included.
    list->set(MUIA_ChatList_Filter, "äR"_l1);
    // The second result is a chat that the list has already. It shows under the name of the list's
    // own row, "Known", not under that of the copy.
    const ChatListRow found[] = {channel(50, "Public").with(RowFlag2::global_result).set(&Row::username, "arcade"),
                                 user(3, "Copy").with(RowFlag2::own_result)};
    list->call(MUIM_ChatList_SetSearchResults, found);
    // The page holds one message but says that more follow, 120 in total, so the list asks for the
    // next page, and does so once.
    const ChatRowList page{{user(2, "Other").says("a hit").set(&Row::top_message_id, 77)}, true, 120};
    auto& wanted_pages = record(MUIA_ChatList_NeedMoreResults);
    list->call(MUIM_ChatList_AddSearchResults, &page, ResultPage::first);

    EXPECT_THAT(shown_names(), ElementsAre("Ärzte"_l1, "Known"));
    EXPECT_TRUE(shows("Global search results") && shows("@arcade") && shows("Found 120 messages"));
    EXPECT_EQ(wanted_pages.size(), 1u);

    // A found message reports its chat and message through the result attributes and leaves the
    // active chat alone.
    click("a hit");
    EXPECT_EQ(list->get(MUIA_ChatList_ResultPicked), 1);
    EXPECT_EQ(list->get(MUIA_ChatList_ResultChat), 2);
    EXPECT_EQ(list->get(MUIA_ChatList_ResultMessage), 77);
    // The row above is the public chat. It too is reported as a result, since it is not one of the
    // user's chats.
    press_key(RAWKEY_UP);
    EXPECT_EQ(list->get(MUIA_ChatList_ResultChat), 50);
    // Known is a chat of the list, so this step, and none before it, changes the active chat.
    press_key(RAWKEY_UP);
    EXPECT_THAT(active, ElementsAre(3));

    // Clearing the filter ends the search and takes the found messages away.
    list->set(MUIA_ChatList_Filter, "");
    settle();
    EXPECT_FALSE(shows("a hit"));
}

/// The section of found messages says what the search's note says: that it waits, before a page has come, or why it
/// failed, in place of "No messages found" or on a line under the count. A new filter drops it.
TEST_F(Chats, AWaitingOrFailedSearchSaysSoWhereTheMessagesAre) {
    open_chats({user(1, "Other"), user(2, "Known")});
    list->set(MUIA_ChatList_Filter, "oth");
    list->call(MUIM_ChatList_SetSearchNote, "Searching ...");
    EXPECT_TRUE(shows("Other") && shows("Searching ..."));

    // A failed search hands over an empty page, then a note with the reason. The note takes the
    // place of the line for no messages, which appears once the note is cleared.
    const ChatRowList failed;
    list->call(MUIM_ChatList_AddSearchResults, &failed, ResultPage::first);
    list->call(MUIM_ChatList_SetSearchNote, "No answer from Telegram");
    EXPECT_TRUE(shows("Other") && shows("No answer from Telegram"));
    EXPECT_FALSE(shows("Searching ...") || shows("No messages found"));
    list->call(MUIM_ChatList_SetSearchNote, "");
    EXPECT_TRUE(shows("No messages found"));

    // With a hit on the page, the count, the reason and the message are shown together.
    const ChatRowList page{{user(2, "Known").says("another hit")}, false, 1};
    list->call(MUIM_ChatList_AddSearchResults, &page, ResultPage::first);
    list->call(MUIM_ChatList_SetSearchNote, "Search failed: X");
    EXPECT_TRUE(shows("Found 1 message") && shows("Search failed: X") && shows("another hit"));

    list->set(MUIA_ChatList_Filter, "kno");
    EXPECT_FALSE(shows("Search failed: X") || shows("Found 1 message"));
    // A null page, unlike an empty one, means that no messages are being searched for, so the
    // waiting note goes.
    list->call(MUIM_ChatList_SetSearchNote, "Searching ...");
    list->call(MUIM_ChatList_AddSearchResults, nullptr, ResultPage::first);
    EXPECT_FALSE(shows("Searching ..."));
}

// The three searches try a small letter against a capital, capitals against small letters, and a
// match across the space. The Latin "Boris" must not be taken for the Cyrillic one.
TEST_F(Chats, ASearchInAnotherScriptFindsTitlesInEitherCase) {
    const CVText boris = txt_from_utf8("Борис Петров");
    open_chats({user(1, boris), user(2, txt_from_utf8("Ольга")), user(3, "Boris")});
    for (const std::string_view search : {"бор", "ПЕТ", "с п"}) {
        list->set(MUIA_ChatList_Filter, txt_from_utf8(search));
        EXPECT_THAT(shown_names(), ElementsAre(boris)) << search;
    }
}

TEST_F(Chats, ClicksKeysAndStepsChooseAChat) {
    open_chats(
        {user(1, "Ann").with(RowFlag::pinned), user(2, "Ben"), user(3, "Cy"), user(4, "Old").with(RowFlag::archived)});
    auto& active = record(MUIA_ChatList_ActiveChat);
    // Neither a key pressed before the list was clicked nor a click on a heading chooses a chat.
    press_key(RAWKEY_DOWN);
    click("CHATS");
    EXPECT_THAT(active, IsEmpty());

    // Down now chooses Ann, and Up from the first chat changes nothing.
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_UP);
    // The second click on the active chat is not reported again.
    click("Ben");
    click("Ben");
    for (const SelectStep step : {SelectStep::last, SelectStep::next, SelectStep::first, SelectStep::previous})
        list->call(MUIM_ChatList_SelectStep, step);
    // Of the four steps, last gives 3 and first gives 1; next from the last and previous from the
    // first have nowhere to go. None of this may open the archive, as the next line checks.
    EXPECT_THAT(active, ElementsAre(1, 2, 3, 1));
    EXPECT_FALSE(list->get(MUIA_ChatList_ShowArchive));
}

TEST_F(Chats, ScrollWithTheirBarAndAskForMoreOnce) {
    auto own_bar = mui::make<ScrollBar>();
    // The plain pointer is taken first, because the bar's owner is moved into the group below.
    ScrollBar* bar = own_bar.get();
    auto own_list = mui::make<CountingList>(mui::keep(list), MUIA_ChatList_ScrollPane(bar));
    show(mui::hgroup(std::move(own_list), std::move(own_bar)), size);
    auto& needs = record(MUIA_ChatList_NeedMore);
    fill(*list, many_chats(60));
    wheel(list, 12);
    EXPECT_GT(bar->get(MUIA_Prop_First), 0);
    click("Chat 15.");
    EXPECT_EQ(list->get(MUIA_ChatList_ActiveChat), 15);
    EXPECT_THAT(needs, IsEmpty());

    // Far beyond the end, so the list must hold the position at its last row.
    bar->set(MUIA_Prop_First, 100'000);
    // Leaving the end and coming back to it must not ask for more a second time.
    wheel(list, -1);
    wheel(list, 1);
    EXPECT_TRUE(shows("Chat 59."));
    EXPECT_EQ(needs.size(), 1u);

    // Making a chat active from outside scrolls it into view, here back to the very top.
    list->set(MUIA_ChatList_ActiveChat, 0);
    settle();
    EXPECT_EQ(bar->get(MUIA_Prop_First), 0);
}

TEST_F(Chats, TheListCoversEveryPixelOfItsBox) {
    // Nothing is filled beneath it first, so that whatever was there must be gone.
    constexpr Rgb poison = 0xFF00FF;
    // Zero covers the list without rows, whose empty area must be painted as well.
    for (const size_t count : {0, 3, 40}) {
        SCOPED_TRACE(count);
        open_chats(many_chats(static_cast<int>(count)));
        // Painted straight into the window, behind the list's back, so a pixel that the redraw
        // misses keeps this colour.
        FillPixelArray(list->rast_port(), list->box(), poison);
        list->redraw();
        EXPECT_EQ(count_pixels(box_of(list), poison), 0);
        // Each turn opens a window of its own, so this one is closed first.
        list->window()->set(MUIA_Window_Open, false);
    }
}

TEST_F(Chats, ABatchOfChangesIsDrawnOnce) {
    open_chats({});
    list->draws = 0;
    // While the hold is on, adding and removing rows draws nothing. It is set by a free function
    // that takes no list, so it has to be lifted again within the test.
    ChatList_HoldRedraw(true);
    fill(*list, many_chats(30));
    settle();
    list->call(MUIM_ChatList_RemoveRow, 3);
    EXPECT_EQ(list->draws, 0);
    // Lifting the hold draws what has gathered, in a single pass.
    ChatList_HoldRedraw(false);
    EXPECT_EQ(list->draws, 1);

    // Without a hold, two updates before the window settles still share one draw, which makes two
    // in total.
    receive_message_in(7);
    receive_message_in(8);
    settle();
    EXPECT_EQ(list->draws, 2);
}

// An update may repaint just part of the list. The test compares the pixels after it with those of
// a complete redraw, so anything stale or misplaced shows as a difference.
TEST_F(Chats, AChangedRowIsPaintedAsAFullPaintWouldAndLeavesAFolderItNoLongerFits) {
    open_chats(many_chats(12));
    // Pending drawing has to be finished before the pixels are read.
    const auto pixels = [&] {
        settle();
        std::vector<uint32_t> all(list->box().width * list->box().height);
        ReadPixelArray(list->rast_port(), list->box(), all);
        return all;
    };
    // The order matters: the pixels left by the update must be read before the full redraw
    // replaces them.
    const auto equals_full_paint = [&] {
        const std::vector<uint32_t> shown = pixels();
        list->redraw();
        return shown == pixels();
    };
    // In place, then to the top, then with its unread count gone.
    for (const int32_t id : {0, 5, 5}) {
        ChatListRow& row = *list->call(MUIM_ChatList_FindById, id);
        row.preview = "Something new, and long enough to be cut at the end of the row";
        // Chat 5 gets 3 unread on its first turn, when it has none, and goes back to 0 on its
        // second; chat 0 ends with none.
        row.unread_count = id == 5 && row.unread_count == 0 ? 3 : 0;
        if (id == 5)
            row.top_date = time_now();
        list->call(MUIM_ChatList_UpdateChat, id);
        EXPECT_TRUE(equals_full_paint()) << id;
        EXPECT_TRUE(shows("Something new"));
    }

    // Contacts and others together admit any user, so being unread is what decides. Chat 2 is then
    // the one that fits.
    ChatFolder unread{.id = 4, .flags = {FolderFlag::contacts, FolderFlag::non_contacts, FolderFlag::exclude_read}};
    list->call(MUIM_ChatList_FindById, 2)->unread_count = 1;
    list->call(MUIM_ChatList_UpdateChat, 2);
    list->call(MUIM_ChatList_SetFolder, &unread);
    EXPECT_EQ(shown_names(), Names{"Chat 2."});
    // Once read, the chat no longer meets the rule, and the update alone must take it out of the
    // open folder.
    list->call(MUIM_ChatList_FindById, 2)->unread_count = 0;
    list->call(MUIM_ChatList_UpdateChat, 2);
    EXPECT_EQ(shown_names(), Names{});
    // The folder is a local variable that the list points at, so it is taken back before it ends.
    list->call(MUIM_ChatList_SetFolder, nullptr);
}

TEST_F(Chats, PinnedOnesAreReorderedByDragging) {
    open_chats({user(1, "Ann").with(RowFlag::pinned), user(2, "Ben").with(RowFlag::pinned), user(3, "Cy")});
    const Point start = locate("Ann").box.center();
    // A slip of 5 pixels while clicking is not a drag, and nothing is reported.
    drag(start, start + Point{0, 5});
    EXPECT_EQ(list->get(MUIA_ChatList_Reordered), 0);
    drag("Ann", "Ben");
    EXPECT_THAT(shown_names(), ElementsAre("Ben", "Ann", "Cy"));
    EXPECT_EQ(list->get(MUIA_ChatList_Reordered), 1);

    // Inside a folder the pins are the folder's own, and all three chats are pinned there.
    ChatFolder folder{.id = 5, .chats = {.pinned = {1001, 1002, 1003}}};
    list->call(MUIM_ChatList_SetFolder, &folder);
    settle();
    drag("Cy", "Ann");
    // The drag writes the new order into the folder itself. The order outside it is untouched: Ben
    // is still the first row.
    EXPECT_THAT(folder.chats.pinned, ElementsAre(1003, 1001, 1002));
    EXPECT_EQ(list->call(MUIM_ChatList_GetByIndex, 0)->id, 2);

    // The row goes while it is being held. Letting go over another row must then neither bring it
    // back nor move anything.
    mouse_down("Cy");
    list->call(MUIM_ChatList_RemoveRow, 3);
    settle();
    mouse_up("Ben");
    EXPECT_THAT(shown_names(), ElementsAre("Ann", "Ben"));
}

TEST_F(Chats, TheSecondLineShowsTypingThenTheDraftThenTheMessage) {
    // The control bytes and what belongs to them are left out of the line and the line break
    // becomes a space, so Ann's draft reads "two lines". Club has a draft as well but shows its
    // message, and its 10,000 unread are capped at 9999+.
    open_chats({user(1, "Ann").says("Hello").set(&Row::draft, "\4ab"
                                                              "two\n\5http://x\6lines\7"),
                group(2, "Club").says("News").unread(10'000).set(&Row::sender, "Bo").set(&Row::draft, "hidden"),
                user(3, "Cy").with(RowFlag::last_has_media), user(4, "Di").with(RowFlag::last_is_service)});
    for (const char* text : {"Draft: two lines", "Bo: News", "9999+", "[Media]", "[Service message]"})
        EXPECT_TRUE(shows(text)) << text;

    // The second report renews the time: after 10 seconds in all, 5 since the last report, typing
    // still shows. At 8 seconds since that report it is gone and the draft is back.
    list->call(MUIM_ChatList_SetTyping, 1, "typing");
    advance(5s);
    list->call(MUIM_ChatList_SetTyping, 1, "typing");
    advance(5s);
    EXPECT_TRUE(shows("typing") && !shows("Draft"));
    advance(3s);
    EXPECT_TRUE(!shows("typing") && shows("Draft"));
}

TEST_F(Chats, AnUnreadTopicOfAForumHasItsOwnClick) {
    // The literal is split after \3 and \5 because a digit right behind would be read as part of
    // the octal escape: "\37" is a single byte. The byte \x1F separates the two topics.
    open_chats({group(1, "Forum")
                    .with(RowFlag2::forum)
                    .says("Hi")
                    .set(&Row::topic_previews, "\3"
                                               "7,ab:Plans\x1F\5"
                                               "1:General")});
    EXPECT_TRUE(shows("# General"));
    // Plans asks for the forum's topics to be shown and does not make the chat active. General,
    // marked differently, has no click of its own, so a click there opens the chat like the rest
    // of the row.
    click("Plans");
    EXPECT_EQ(list->get(MUIA_ChatList_ShowTopics), 1);
    EXPECT_EQ(list->get(MUIA_ChatList_TopicsChat), 1);
    EXPECT_EQ(list->get(MUIA_ChatList_ActiveChat), no_active_chat);
    click("General");
    EXPECT_EQ(list->get(MUIA_ChatList_ActiveChat), 1);
}

TEST_F(Chats, AForumsLinesStandApartWithinItsRow) {
    open_chats({group(1, "Forum")
                    .with(RowFlag2::forum)
                    .says("Hi there")
                    .set(&Row::topic_previews, "\3"
                                               "7,ab:Plans")});
    const Rect title = locate("Forum").box;
    const Rect topic = locate("Plans").box;
    const Rect message = locate("Hi there").box;
    // The topics' highlight fills the room between the lines; a third of a line keeps them from touching.
    const int room = list->font().height() / 3;
    // The distance runs from the bottom of one text's box to the top of the next, so overlapping
    // lines would give a negative number.
    EXPECT_GE(topic.y - title.bottom(), room);
    EXPECT_GE(message.y - topic.bottom(), room);
    EXPECT_TRUE(shows("Plans") && shows("Hi there")) << "all three lines are whole";
}

TEST_F(Chats, TheScopeCardReportsItsParts) {
    const SearchScopeRecord card{
        .label = "Search in", .scope = "This Group", .sender_format = "From: %s", .sender_name = "Ann"};
    open_list(ChatListMode::chats, {user(1, "Topic")}, MUIA_ChatList_Compact(true), MUIA_ChatList_ScopeCard(&card),
              MUIA_ChatList_HideRows(true));
    EXPECT_FALSE(shows("Topic"));
    std::vector<ScopePart> parts;
    list->on(MUIA_ChatList_ScopeClicked, [&] { parts.push_back(list->get(MUIA_ChatList_ScopePart)); });
    // Each line is clicked on its text and then 12 to the right of it, where the scope and the
    // sender have their clearing part. The label reports nothing, so six clicks give four parts.
    for (const char* line : {"Search in", "This Group", "From: Ann"}) {
        click(line);
        click(right_of(line, 12));
    }
    EXPECT_THAT(parts,
                ElementsAre(ScopePart::scope, ScopePart::clear_scope, ScopePart::sender, ScopePart::clear_sender));
}

TEST_F(Chats, TheMenuOffersWhatFitsAndReportsTheChoice) {
    // Reading stands at index 1 and has the id 4; the folder actions below report the index.
    FolderList folders{{{}, {.id = 4, .flags = FolderFlag::channels, .title = "Reading"}}};
    open_chats({user(1, "Me").with(RowFlag::saved_messages), channel(2, "News").muted().unread(3)});
    // Without folders set, the menu has no entry for adding to one.
    EXPECT_THAT(menu_of("Me"), ElementsAre("Pin", "Mark as unread"));
    list->set(MUIA_ChatList_Folders, &folders);
    EXPECT_THAT(menu_of("News"), ElementsAre("Pin", "Archive chat", "Unmute notifications", "Mark as read",
                                             "Add to folder", "Leave channel"));

    // Each entry reports through an attribute of its own, so they can be picked one after another
    // and checked together afterwards.
    for (const char* entry : {"Pin", "Archive chat", "Unmute notifications", "Mark as read", "Leave channel"})
        pick_from_menu("News", entry);
    EXPECT_EQ(list->get(MUIA_ChatList_MenuChat), 2);
    EXPECT_EQ(list->get(MUIA_ChatList_PinChat), PinAction::pin);
    EXPECT_EQ(list->get(MUIA_ChatList_ArchiveChat), ArchiveAction::archive);
    EXPECT_EQ(list->get(MUIA_ChatList_MuteChat), MuteAction::unmute);
    EXPECT_EQ(list->get(MUIA_ChatList_UnreadToggle), ReadAction::mark_read);
    EXPECT_TRUE(list->get(MUIA_ChatList_DeleteChat));

    auto& changes = record(MUIA_ChatList_FolderAction);
    // Runs while the menu of the next line is open, and opens the submenu in which Reading is then
    // picked.
    meanwhile([&] { click("Add to folder"); });
    pick_from_menu("Me", "Reading");
    list->call(MUIM_ChatList_SetFolder, &folders.folders[1]);
    settle();
    pick_from_menu("News", "Remove from folder");
    // The chat disappears while its menu is open, so the choice made there has no chat left and
    // reports nothing. That is why two changes are expected, not three.
    meanwhile([&] { list->call(MUIM_ChatList_RemoveRow, 2); });
    pick_from_menu("News", "Remove from folder");
    EXPECT_THAT(changes,
                ElementsAre(FolderAction{FolderAction::Kind::add, 1}, FolderAction{FolderAction::Kind::remove, 1}));
}

TEST_F(Chats, TheGeneralTopicCannotBeDeleted) {
    // Both topics carry the same rights, so the missing "Delete" can come only from General being
    // topic 1.
    const auto topic = [](int32_t id, std::string_view title) {
        return group(id, title)
            .with({RowFlag2::topic, RowFlag2::can_manage_topics})
            .with(RowFlag::can_delete_others)
            .set(&Row::topic_id, id);
    };
    open_list(ChatListMode::chats, {topic(1, "General"), topic(2, "Plans").with(RowFlag2::topic_closed)},
              MUIA_ChatList_Compact(true));
    EXPECT_THAT(menu_of("General"), ElementsAre("Pin", "Mute notifications", "Close Topic"));
    // Plans is closed, so its menu offers to reopen it. The action reported is a toggle, and the
    // receiver has to know the topic's state.
    pick_from_menu("Plans", "Reopen Topic");
    EXPECT_EQ(list->get(MUIA_ChatList_TopicAction), TopicMenuChoice::toggle_closed);
    pick_from_menu("Plans", "Delete");
    EXPECT_EQ(list->get(MUIA_ChatList_TopicAction), TopicMenuChoice::delete_topic);
}

TEST_F(Chats, ANoticeShowsSixLinesForThreeSeconds) {
    // A notice given while the list is being made is not shown; the text for an empty list stands
    // alone.
    open_list(ChatListMode::chats, {}, MUIA_ChatList_Notice("Too early"), MUIA_ChatList_EmptyText("No chats"));
    EXPECT_EQ(screen_text(), "No chats");
    // Seven lines, one more than fit; the last is cut. It still shows after 2.9 seconds and is
    // gone after 3.1.
    list->set(MUIA_ChatList_Notice, "one\ntwo\nthree\nfour\nfive\nsix\nseven");
    advance(2900ms);
    screenshot("chat_list_notice");
    EXPECT_TRUE(shows("six") && !shows("seven"));
    advance(200ms);
    EXPECT_FALSE(shows("six"));
}

TEST_F(Chats, StatusTextsSayWhatAPeerIs) {
    // Takes the row by value, so it can change it and hand back a copy.
    const auto of_size = [](Row row, int32_t members, int32_t online) {
        return row.set(&Row::member_count, members).set(&Row::online_count, online);
    };
    const UnixTime now = time_now();
    // An online user whose status time is already reached counts as last seen then. Online members
    // are told for a group of 1234 with 12 online, but not for a group of one, nor for a channel.
    const std::pair<Row, std::string> cases[] = {
        {user(1, "").online(), "online"},
        {user(1, "").online().set(&Row::status_time, now), "last seen at " + time_format_hm(now)},
        {user(1, "").seen(seconds_per_day), "last seen yesterday at " + time_format_hm(now - seconds_per_day)},
        {user(1, "").seen(3 * seconds_per_day), "last seen " + ChatList_DateText(time_today() - 3)},
        {user(1, ""), "last seen a long time ago"},
        {user(1, "").with(RowFlag::bot).set(&Row::bot_suffix, BotSuffix::game), "game"},
        {user(1, "").with(RowFlag::bot).set(&Row::bot_users, 1u), "1 monthly user"},
        {user(1, "").with(RowFlag::saved_messages).online(), ""},
        {group(1, ""), "group"},
        {of_size(group(1, ""), 1234, 12), "1234 members, 12 online"},
        {of_size(group(1, ""), 1, 2), "1 member"},
        {of_size(channel(1, ""), 5, 2), "5 subscribers"},
        {of_size(user(1, "").with(RowFlag::thread_view).with(RowFlag2::saved_subchat), 2, 0), "2 saved messages"},
    };
    for (const auto& [row, text] : cases)
        EXPECT_EQ(ChatList_StatusText(row).text, text);

    // Without a connection, a user heard to be online is seen when it was lost, and a group tells no online count.
    ChatList_StatusHearing().lost_at = now - 60;
    // The loss was 60 seconds ago. It becomes the time last seen for a user without a status time,
    // while one whose time ran out 120 seconds ago keeps that earlier time.
    const std::pair<Row, std::string> offline_cases[] = {
        {user(1, "").online(), "last seen at " + time_format_hm(now - 60)},
        {user(1, "").online().set(&Row::status_time, now - 120), "last seen at " + time_format_hm(now - 120)},
        {user(1, "").seen(seconds_per_day), "last seen yesterday at " + time_format_hm(now - seconds_per_day)},
        {user(1, "").set(&Row::status_kind, UserStatusKind::recently), "last seen recently"},
        {of_size(group(1, ""), 1234, 12), "1234 members"},
    };
    for (const auto& [row, text] : offline_cases) {
        EXPECT_EQ(ChatList_StatusText(row).text, text);
        EXPECT_FALSE(ChatList_StatusText(row).online);
        EXPECT_FALSE(is_online(row, now));
    }
    // The connection state is shared beyond this test and must be put back; the user then counts
    // as online again.
    ChatList_StatusHearing() = {};
    EXPECT_TRUE(ChatList_StatusText(user(1, "").online()).online);
}

/// Chat rows on desktops of either scale.
class ScaledChats : public ListTest, public testing::WithParamInterface<int> {
protected:
    ScaledChats() : ListTest({.screen_size = {2560, 1800}, .scale_percent = GetParam()}) {}
};

TEST_P(ScaledChats, StandAsFarApartAsTheScaleMakesTheirDesignedPitch) {
    open_list(ChatListMode::chats, {user(1, "Chat 1."), user(2, "Chat 2.")});
    // From the top of one name to the top of the next, which is the height of one row.
    const int pitch = locate("Chat 2.").box.y - locate("Chat 1.").box.y;
    // The avatar and the padding are rounded each on its own, so a larger scale may leave the pitch a pixel off.
    EXPECT_NEAR(pitch, scaled(46), scaled(1) - 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledChats, testing::Values(100, 200));

/// A forum's row among chat rows, at the scales that a desktop is mostly set to.
using ScaledForum = ScaledChats;

TEST_P(ScaledForum, KeepsTheMarginsOfTheRowsAroundIt) {
    // Chats 3 and 4 are plain neighbours that give the measure for the rows around the forum.
    open_list(ChatListMode::chats, {user(1, "Chat 1.").says("Hello"),
                                    group(2, "Forum")
                                        .with(RowFlag2::forum)
                                        .says("Hi there")
                                        .set(&Row::topic_previews, "\3"
                                                                   "7,ab:Plans"),
                                    user(3, "Chat 3.").says("Bye"), user(4, "Chat 4.").says("Later")});
    screenshot("chat_list_forum_" + std::to_string(GetParam()));
    const auto top = [&](std::string_view text) { return locate(text).box.y; };
    const auto bottom = [&](std::string_view text) { return locate(text).box.bottom(); };
    // From a row's last line to the next row's first: the one's margin below and the other's above.
    const int between_chats = top("Chat 4.") - bottom("Bye");
    EXPECT_EQ(top("Forum") - bottom("Hello"), between_chats);
    EXPECT_EQ(top("Chat 3.") - bottom("Hi there"), between_chats);
    // The taller forum row must not stretch the rows beside it.
    EXPECT_EQ(top("Forum") - top("Chat 1."), top("Chat 4.") - top("Chat 3.")) << "a chat row keeps its height";

    const int room = list->font().height() / 3;
    EXPECT_GE(top("Plans") - bottom("Forum"), room);
    EXPECT_GE(top("Hi there") - bottom("Plans"), room);
}

// The alias gives these tests a suite name of their own, so they run at 150 percent too, which
// ScaledChats leaves out.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledForum, testing::Values(100, 150, 200));

} // namespace
