#include "e2e/chats/chats_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "platform/desktop/clipboard.h"

#include <gmock/gmock.h>

namespace {

using localdc::make;

class OpenChatTest : public ChatsTest {
protected:
    static const ChatMsgList& messages() { return *gui_msglist_get(gui_current_chat()); }

    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    void open_jonas() {
        click(row_of("Jonas Weber"));
        await([&] { return messages().history_loaded; });
    }

    /// Rewrites messages of the long chat, counted from its start, before the program has loaded them.
    void plant(std::initializer_list<std::pair<int, std::string_view>> texts) {
        const auto world = server.world();
        const localdc::Id jonas = world->named("Jonas Weber");
        for (const auto& [position, text] : texts) {
            const int32_t id = *std::next(world->history(robin, jonas).begin(), position);
            localdc::Json& content = world->find_message(robin, jonas, id)->content;
            content["message"] = text;
            content.erase("entities");
        }
    }

    /// Scrolls back until the list is full, in small steps at the end: at its top a full list would move on.
    void fill_the_list() {
        for (int notches : {200, 3}) {
            const size_t goal = notches == 200 ? ChatMsgList::most_records - 200 : ChatMsgList::most_records;
            // One wait for each page, however long the whole way is.
            while (messages().records.size() < goal) {
                const size_t before = messages().records.size();
                await([&] {
                    wheel(main_window().chat_view, -notches);
                    return messages().records.size() != before;
                });
            }
        }
        ASSERT_FALSE(messages().detached);
    }

    /// A message from Jonas that the chat list counts as unread, while his chat is not open.
    void jonas_writes_unread(std::string_view text) {
        server.world()->send_text(peer("Jonas Weber"), robin, text);
        await([&] {
            const auto rows = gui_chat_rows();
            return std::ranges::any_of(
                rows, [](const ChatListRow* row) { return row->title == "Jonas Weber" && row->unread_count > 0; });
        });
    }

    bool service_knows_read(localdc::Id other) {
        const auto world = server.world();
        return world->users.at(robin).dialogs.at(other).read_inbox == *world->history(robin, other).rbegin();
    }
};

TEST_F(OpenChatTest, ShowsTheHistoryPhotosAndProfile) {
    open_chat("Maya Lindqvist", "cinnamon buns");
    const Point reply = message_with("going on the wall");
    await([&] { return count_colors({box_of(main_window().chat_view).x + 100, reply.y - 300, 100, 100}) > 1000; });
    await([&] { return shows_in(main_window().info_list, "Early trains and long walks"); });
    EXPECT_TRUE(shows_in(main_window().chat_header, "online"));
    screenshot("open_chat");

    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return view_shows("Pinned message") && shows_in(main_window().info_list, "Priya Raman"); });
    await([&] { return gui_current_row()->unread_mentions == 0; });
    EXPECT_EQ(gui_current_row()->unread_count, 0);
    screenshot("open_group");

    click(main_window().chat_header);
    EXPECT_FALSE(main_window().info_panel->get(MUIA_ShowMe));
    open_chat("Field Notes", "above the fog");
    await([&] { return !server.requests("messages.getMessagesViews").empty(); });
    EXPECT_FALSE(view_shows("Pinned message"));
    screenshot("open_channel");

    press_key(RAWKEY_ESC);
    EXPECT_TRUE(shows("Select a chat to start messaging"));
    server.forget_requests();
    open_chat("Maya Lindqvist", "cinnamon buns");
    EXPECT_TRUE(server.requests("messages.getHistory").empty());
}

TEST_F(OpenChatTest, PagesBackUntilTheListIsFull) {
    plant({{1300, "Two hundred messages ago"}});
    open_jonas();
    EXPECT_LT(messages().records.size(), 200U);
    await([&] {
        wheel(main_window().chat_view, -3);
        return view_shows("Two hundred messages ago");
    });

    fill_the_list();
    server.world()->send_text(peer("Jonas Weber"), robin, "One more");
    await([&] { return messages().records.back()->text == "One more"; });
    EXPECT_EQ(messages().records.size(), ChatMsgList::most_records);
    EXPECT_TRUE(std::ranges::is_sorted(messages().records, {}, &CVChatMsg::id));
    EXPECT_EQ(gui_current_row()->unread_count, 1) << "the user is far from the end";
}

/// A chat longer than the list can hold: the list slides back to the chat's first message and forward again to its
/// newest, holding no more than it may and leaving no gap.
TEST_F(OpenChatTest, AFullListSlidesBackToTheFirstMessageAndForwardToTheNewest) {
    plant({{0, "Where it all began"}, {1499, "Where it stands today"}});
    std::vector<int32_t> history;
    {
        const auto world = server.world();
        for (const int32_t id : world->history(robin, world->named("Jonas Weber")))
            history.push_back(id);
    }
    ASSERT_GE(history.size(), 1500U);
    const auto has_no_gap = [&] {
        const auto& records = messages().records;
        const auto first = std::ranges::find(history, records.front()->id);
        return std::distance(first, history.end()) >= std::ssize(records)
               && std::ranges::equal(records, std::span(first, records.size()), {}, &CVChatMsg::id);
    };
    // One wait for each page, however long the whole way is.
    const auto scroll_until = [&](int notches, std::string_view text) {
        while (!view_shows(text)) {
            const std::pair ends{messages().records.front()->id, messages().records.back()->id};
            await([&] {
                wheel(main_window().chat_view, notches);
                return view_shows(text)
                       || ends != std::pair{messages().records.front()->id, messages().records.back()->id};
            });
        }
    };
    open_jonas();

    scroll_until(-200, "Where it all began");
    screenshot("slid_to_the_first_message");
    EXPECT_LE(messages().records.size(), ChatMsgList::most_records);
    EXPECT_TRUE(messages().detached);
    EXPECT_FALSE(gui_msglist_find(gui_current_chat(), history.back())) << "the newest made room";
    EXPECT_TRUE(has_no_gap());
    EXPECT_TRUE(main_window().chat_view->get(MUIA_ChatView_HasNewer));

    scroll_until(200, "Where it stands today");
    await([&] {
        wheel(main_window().chat_view, 200);
        return !messages().detached && main_window().chat_view->get(MUIA_ChatView_AtEnd);
    });
    EXPECT_LE(messages().records.size(), ChatMsgList::most_records);
    EXPECT_FALSE(gui_msglist_find(gui_current_chat(), history.front())) << "the oldest made room";
    EXPECT_TRUE(has_no_gap());
    server.world()->send_text(peer("Jonas Weber"), robin, "Back in the present");
    await([&] { return view_shows("Back in the present"); });

    // A date far back is reached at once.
    await([&] { return !messages().history_pending && !messages().older_pending && !messages().newer_pending; });
    const int64_t first_day = server.world()->message_at(robin, peer("Jonas Weber"), history.front()).date;
    gui_jump_to_date(gui_current_chat(), static_cast<UnixTime>(first_day));
    await([&] { return view_shows("Where it all began"); });
    EXPECT_LE(messages().records.size(), ChatMsgList::most_records);
    EXPECT_TRUE(has_no_gap());
}

TEST_F(OpenChatTest, PageKeysTurnTheHistoryWhileTheFieldKeepsTheKeyboard) {
    plant({{1300, "Two hundred messages ago"}});
    open_jonas();
    type("Half a thought");
    await([&] {
        press_key(RAWKEY_PAGE_UP);
        return view_shows("Two hundred messages ago");
    });
    EXPECT_EQ(main_window().message_field->text(), "Half a thought");
    EXPECT_FALSE(main_window().chat_view->get(MUIA_ChatView_AtEnd));
    await([&] {
        press_key(RAWKEY_PAGE_DOWN);
        return main_window().chat_view->get(MUIA_ChatView_AtEnd);
    });
    type("!");
    EXPECT_EQ(main_window().message_field->text(), "Half a thought!");
}

TEST_F(OpenChatTest, WhatTheUserReadsStaysWhileNewMessagesPushOutTheOldest) {
    plant({{530, "Far back"}});
    open_jonas();
    fill_the_list();
    // Down from the top, so that those that go are out of sight.
    await([&] {
        wheel(main_window().chat_view, 1);
        return view_shows("Far back");
    });
    const Point before = message_with("Far back");
    for (const std::string_view text : {"One", "Two", "Three"}) {
        server.world()->send_text(peer("Jonas Weber"), robin, text);
        await([&] { return messages().records.back()->text == text; });
        EXPECT_EQ(message_with("Far back"), before) << text;
    }
    EXPECT_EQ(messages().records.size(), ChatMsgList::most_records);
}

TEST_F(OpenChatTest, FollowsTypingMessagesEditsAndDeletions) {
    open_sam();
    await([&] { return service_knows_read(sam); });

    server.world()->set_typing(sam, robin);
    await([&] { return shows_in(main_window().chat_header, "is typing..."); });
    EXPECT_TRUE(list_shows("is typing..."));

    const int32_t id = server.world()->send_text(sam, robin, "See you at six").ids.at(sam);
    await([&] { return view_shows("See you at six") && service_knows_read(sam); });
    EXPECT_FALSE(shows("is typing..."));
    EXPECT_EQ(gui_current_row()->unread_count, 0);

    const localdc::Json to_robin = server.world()->input_peer(robin);
    server.call_as(sam, make("messages.editMessage", {{"peer", to_robin}, {"id", id}, {"message", "Make it seven"}}));
    await([&] { return view_shows("Make it seven") && list_shows("Make it seven"); });
    EXPECT_FALSE(shows("See you at six"));

    server.world()->delete_messages(sam, robin, {id}, true);
    await([&] { return !view_shows("Make it seven"); });
    await([&] { return !list_shows("Make it seven"); });
}

TEST_F(OpenChatTest, AMessageThatCameEarlierDoesNotStandForTheHistory) {
    server.world()->send_text(sam, robin, "Found it");
    await([&] { return list_shows("Found it"); });
    open_sam();
    EXPECT_EQ(messages().records.size(), 4U);
    EXPECT_EQ(messages().records.back()->text, "Found it");
}

TEST_F(OpenChatTest, NothingIsReadWhileTheUserIsAway) {
    open_sam();
    await([&] { return service_knows_read(sam); });
    desktop().deactivate();
    settle();
    server.world()->send_text(sam, robin, "Are you there?");
    await([&] { return gui_current_row()->unread_count == 1; });
    EXPECT_FALSE(service_knows_read(sam));

    click(main_window().message_field);
    await([&] { return service_knows_read(sam); });
}

TEST_F(OpenChatTest, SearchesTheChatAndJumpsBetweenHits) {
    plant({{100, "An otter in the canal"}, {900, "The otter is back"}});
    open_jonas();
    choose_menu("Search in Chat");
    type("otter\n");
    await([&] { return view_shows("The otter is back"); });
    EXPECT_TRUE(shows("1 of 2"));
    screenshot("chat_search");

    type("\n");
    await([&] { return view_shows("An otter in the canal"); });
    EXPECT_TRUE(shows("2 of 2"));
    click(main_window().msg_search_newer);
    await([&] { return view_shows("The otter is back"); });

    // From a hit, the way down leads through the messages that were left out.
    const int32_t newest_loaded = messages().records.back()->id;
    await([&] {
        wheel(main_window().chat_view, 20);
        return messages().records.back()->id > newest_loaded;
    });

    click(main_window().msg_search_field);
    type("s and badgers\n");
    await([&] { return shows("No results"); });
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(main_window().msg_search_group->get(MUIA_ShowMe));
    EXPECT_NE(gui_current_chat(), no_dialog);
    // The keyboard goes back to the message field with the bar that had it.
    type("after the search");
    EXPECT_EQ(std::string(main_window().message_field->text()), "after the search");
}

/// A search that the service refuses or leaves unanswered says so where the count stands, and not "No results": Enter
/// then asks again.
TEST_F(OpenChatTest, AChatSearchThatFailsSaysSoAndEnterTriesAgain) {
    struct Case {
        std::optional<localdc::RpcError> refusal; ///< None: no answer.
        std::string_view told;
    };
    const Case cases[] = {
        {localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}, "Search failed: SEARCH_QUERY_EMPTY"},
        {std::nullopt, "No answer from Telegram"},
    };
    plant({{100, "An otter in the canal"}, {900, "The otter is back"}});
    open_jonas();
    choose_menu("Search in Chat");
    size_t asked = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.told);
        if (each.refusal)
            server.fail_next("messages.search", *each.refusal);
        else
            server.mishandle_next("messages.search", localdc::Mishap::ignore);
        type(asked == 0 ? "otter\n" : "\n");
        await_request("messages.search", ++asked);
        await([&] { return shows(std::string(each.told)); });
        EXPECT_FALSE(shows("No results"));
        screenshot(each.refusal ? "chat_search_refused" : "chat_search_unanswered");
    }
    type("\n");
    await([&] { return view_shows("The otter is back"); });
    EXPECT_TRUE(shows("1 of 2"));
}

TEST_F(OpenChatTest, EscapeClosesOneThingAtATime) {
    open_sam();
    choose_menu("Search in Chat");
    click(main_window().chat_search_field);
    type("weath");
    EXPECT_TRUE(list_shows("Weather Bot"));
    EXPECT_FALSE(list_shows("Family"));

    press_key(RAWKEY_ESC);
    EXPECT_TRUE(list_shows("Family"));
    EXPECT_TRUE(main_window().msg_search_group->get(MUIA_ShowMe));
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(main_window().msg_search_group->get(MUIA_ShowMe));
    EXPECT_TRUE(view_shows("head torch"));
    press_key(RAWKEY_ESC);
    EXPECT_TRUE(view_shows("Select a chat to start messaging"));
}

TEST_F(OpenChatTest, TagsSearchAndMentionsOpenChats) {
    open_chat("Field Notes", "above the fog");
    click(message_with("#trails"));
    await([&] { return shows("1 of 1"); });

    server.world()->send_text(sam, robin, "Ask @mayalind or follow @nightsky");
    open_sam();
    click(message_with("@nightsky"));
    await([&] { return view_shows("Look east after ten"); });

    open_sam();
    click(message_with("@mayalind"));
    await([&] { return view_shows("cinnamon buns"); });
    EXPECT_EQ(server.requests("contacts.resolveUsername").size(), 1U);
}

TEST_F(OpenChatTest, CopiesAndDeletesSelectedMessages) {
    const auto select_two = [&] {
        pick_from_menu(message_with("head torch"), "Select");
        click(message_with("in the car"));
    };
    open_sam();
    select_two();
    screenshot("selection");
    click("Copy");
    EXPECT_THAT(clipboard_read_text(),
                testing::MatchesRegex(".*, \\[[0-9.]{10} [0-9:]{5}]\nDo you still have my head torch\\?\n\n"
                                      ".*, \\[[0-9.]{10} [0-9:]{5}]\nI'll put it in the car right now"));
    EXPECT_FALSE(shows("Delete 2"));

    select_two();
    meanwhile([&] { type("\n"); });
    click("Delete 2");
    await([&] { return messages().records.size() == 1; });
    EXPECT_EQ(server.world()->history(robin, sam).size(), 1U);
}

TEST_F(OpenChatTest, ReturnInTheListSearchOpensTheFirstChatShown) {
    click(main_window().chat_search_field);
    type("weath\n");
    await([&] { return view_shows("a light wind from the west"); });
    const ChatListRow* opened = gui_chat_row(gui_current_chat());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->title.view(), "Weather Bot");

    // With nothing typed, Return opens nothing.
    press_key(RAWKEY_ESC);
    press_key(RAWKEY_ESC);
    await([&] { return view_shows("Select a chat to start messaging"); });
    click(main_window().chat_search_field);
    type("\n");
    settle();
    EXPECT_EQ(gui_current_chat(), no_dialog);
}

/// Tab goes from the list search to the list, whose cursor shows on the first chat; the cursor keys move it, Return
/// opens its chat, and Shift+Tab goes back.
TEST_F(OpenChatTest, TabReachesTheChatList) {
    mui::Window& window = *main_window().win_main;
    click(main_window().chat_search_field);
    press_key(RAWKEY_TAB);
    ASSERT_EQ(window.active_object(), main_window().chat_list);
    screenshot("chat_list_by_tab");
    press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(window.active_object(), main_window().chat_search_field);
    press_key(RAWKEY_TAB);
    EXPECT_EQ(gui_current_chat(), no_dialog) << "the cursor opens nothing until Return";

    for (const uint16_t key : {RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_UP, RAWKEY_RETURN})
        press_key(key);
    await([&] { return gui_current_chat() != no_dialog; });
    const ChatListRow* opened = gui_chat_row(gui_current_chat());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->title.view(), "Weekend Hikers");
}

/// Down from the list search brings the keys to what it found, as in a picker: the cursor keys go over the chats and
/// the hits, Return opens one, and typing goes back to the field.
TEST_F(OpenChatTest, DownFromTheListSearchReachesWhatItFound) {
    plant({{100, "The weather turned at noon"}});
    click(main_window().chat_search_field);
    type("weat");
    await([&] { return list_shows("Found 1 message"); });
    const auto opened = [&] {
        const ChatListRow* row = gui_chat_row(gui_current_chat());
        return row ? row->title.str() : std::string();
    };

    press_key(RAWKEY_DOWN);
    EXPECT_EQ(main_window().win_main->active_object(), main_window().chat_list);
    screenshot("list_search_cursor");
    type("h");
    EXPECT_EQ(main_window().win_main->active_object(), main_window().chat_search_field);
    EXPECT_EQ(main_window().chat_search_field->get(MUIA_String_Contents), "weath");
    EXPECT_EQ(gui_current_chat(), no_dialog) << "the cursor opens nothing until Return";

    for (const uint16_t key : {RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_UP, RAWKEY_RETURN})
        press_key(key);
    await([&] { return view_shows("a light wind from the west"); });
    EXPECT_EQ(opened(), "Weather Bot");

    click(main_window().chat_search_field);
    for (const uint16_t key : {RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_RETURN})
        press_key(key);
    await([&] { return view_shows("The weather turned at noon"); });
    EXPECT_EQ(opened(), "Jonas Weber");
}

TEST_F(OpenChatTest, AHitOfTheListSearchOpensItsChatAtTheMessage) {
    plant({{100, "An otter in the canal"}});
    click(main_window().chat_search_field);
    type("otter");
    await([&] { return list_shows("Found 1 message"); });
    EXPECT_FALSE(list_shows("Family"));
    click(row_of("Jonas Weber"));
    await([&] { return view_shows("An otter in the canal"); });
    screenshot("list_search");
}

/// While the program is not connected, the chat's header does not say that the person is online, as it cannot know:
/// it says when she was seen as far as it knows, until the connection is back.
TEST_F(OpenChatTest, TheHeaderTellsNobodyOnlineWhileTheProgramIsNotConnected) {
    open_chat("Maya Lindqvist", "cinnamon buns");
    const auto header_shows = [&](std::string_view text) { return shows_in(main_window().chat_header, text); };
    await([&] { return header_shows("online"); });
    server.faults()->refuse_connections = true;
    server.drop_connections();
    wait_until([] { return !gui_is_connected(); }, "the loss to be noticed");
    await([&] { return header_shows("last seen at"); });
    EXPECT_FALSE(header_shows("online"));
    screenshot("header_not_connected");

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([&] { return header_shows("online"); });
    EXPECT_FALSE(header_shows("last seen"));
}

/// A status heard before the connection was lost is not taken as current once it is back: one who went offline
/// meanwhile, which the program could not hear, is not shown online on the old word; the header says when she was last
/// seen, as the service tells once it is asked again.
TEST_F(OpenChatTest, AfterAReconnectNobodyIsOnlineOnAWordHeardBeforeTheLoss) {
    open_chat("Maya Lindqvist", "cinnamon buns");
    const auto header_shows = [&](std::string_view text) { return shows_in(main_window().chat_header, text); };
    await([&] { return header_shows("online"); });
    server.faults()->refuse_connections = true;
    server.drop_connections();
    wait_until([] { return !gui_is_connected(); }, "the loss to be noticed");
    {
        const auto world = server.world();
        world->set_online(world->users.at(peer("Maya Lindqvist")), false);
    }

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    wait_until([] { return gui_is_connected(); }, "the connection to be back");
    await_worker();
    await([&] { return header_shows("last seen at"); });
    EXPECT_FALSE(header_shows("online"));
    screenshot("header_after_reconnect");
}

/// A group's count of members online, heard before the connection was lost, is not current once it is back: the
/// header drops it at the loss and shows the count that the service gives once asked again, at once; while that does
/// not come, it shows none rather than the old one.
TEST_F(OpenChatTest, AGroupsOnlineCountHeardBeforeALossIsNotShownAfterIt) {
    open_chat("Weekend Hikers", "cake at the top");
    const auto header_shows = [&](std::string_view text) { return shows_in(main_window().chat_header, text); };
    const auto is_online = [](const localdc::User& user) {
        return localdc::name_of(user.profile.value("status", localdc::Json())) == "userStatusOnline";
    };
    const auto online_members = [&] {
        const auto world = server.world();
        const localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        return std::ranges::count_if(group.members,
                                     [&](const auto& member) { return is_online(world->users.at(member.first)); });
    };
    const auto online_text = [](long count) { return ", " + std::to_string(count) + " online"; };
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "asked again" : "refused");
        await([&] { return header_shows(online_text(online_members())); });
        server.faults()->refuse_connections = true;
        server.drop_connections();
        wait_until([] { return !gui_is_connected(); }, "the loss to be noticed");
        EXPECT_FALSE(header_shows("online"));
        {
            // Somebody comes online meanwhile, which the program cannot hear.
            auto world = server.world();
            localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
            const auto offline = std::ranges::find_if(group.members, [&](const auto& member) {
                return member.first != robin && !is_online(world->users.at(member.first));
            });
            ASSERT_NE(offline, group.members.end());
            world->set_online(world->users.at(offline->first), true);
        }
        const size_t asked = server.requests("messages.getOnlines").size();
        if (!answered)
            server.fail_next("messages.getOnlines", localdc::RpcError{400, "CHANNEL_INVALID"});

        server.faults()->refuse_connections = false;
        clock().advance(30s); // the back-off ends
        wait_until([] { return gui_is_connected(); }, "the connection to be back");
        await_request("messages.getOnlines", asked + 1);
        await_worker();
        // The account's own status may change with the connection: the service's count is taken when shown.
        if (answered)
            await([&] { return header_shows(online_text(online_members())); });
        else
            EXPECT_TRUE(!header_shows("online") || header_shows(online_text(online_members())))
                << "the count heard before the loss";
    }
    screenshot("group_online_after_reconnect");
}

/// While the list search waits for the service, its section of messages says that it searches; a search that the
/// service refuses or leaves unanswered, or that cannot be made offline, says so in place of "No messages found", and
/// the chats that the filter found here stay shown. A refused search of chats by name is told beside the count.
TEST_F(OpenChatTest, AListSearchThatWaitsOrFailsSaysSoAndKeepsTheChatsFoundHere) {
    plant({{100, "The weather turned at noon"}});
    // The text comes at once, as from the clipboard: typed, each letter would be searched for first.
    const auto search_for = [&](std::string_view text) {
        click(main_window().chat_search_field);
        press_key(RAWKEY_ESC);
        main_window().chat_search_field->set(MUIA_String_Contents, text);
        settle();
    };
    server.mishandle_next("messages.searchGlobal", localdc::Mishap::hold_answer);
    search_for("weat");
    await_request("messages.searchGlobal");
    EXPECT_TRUE(list_shows("Searching ..."));
    EXPECT_TRUE(list_shows("Weather Bot"));
    EXPECT_FALSE(list_shows("No messages found"));
    screenshot("list_search_waiting");
    server.release_answers();
    await([&] { return list_shows("Found 1 message"); });
    EXPECT_FALSE(list_shows("Searching ..."));

    struct Case {
        const char* what;
        std::function<void()> trouble;
        std::vector<std::string_view> told;
    };
    const Case cases[] = {
        {"refused",
         [&] {
             server.fail_next("messages.searchGlobal", {400, "SEARCH_QUERY_EMPTY"});
         },
         {"Search failed: SEARCH_QUERY_EMPTY"}},
        {"unanswered",
         [&] { server.mishandle_next("messages.searchGlobal", localdc::Mishap::ignore); },
         {"No answer from Telegram"}},
        {"chats refused",
         [&] {
             server.fail_next("contacts.search", {400, "QUERY_TOO_SHORT"});
         },
         {"Found 1 message", "Search failed: QUERY_TOO_SHORT"}},
        {"offline",
         [&] {
             server.faults()->refuse_connections = true;
             server.drop_connections();
             wait_until([] { return !gui_is_connected(); }, "the loss to be noticed");
         },
         {"No answer from Telegram"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        each.trouble();
        search_for("weat");
        await([&] { return list_shows(each.told.back()); });
        for (const std::string_view told : each.told)
            EXPECT_TRUE(list_shows(told)) << told;
        EXPECT_TRUE(list_shows("Weather Bot"));
        EXPECT_FALSE(list_shows("No messages found"));
        EXPECT_FALSE(list_shows("Searching ..."));
        screenshot(std::string("list_search_") + each.what);
    }
}

/// A chat opened while the service holds back its answer shows its history once the answer is given up on and the
/// service speaks again, without being opened anew.
TEST_F(OpenChatTest, AHistoryThatGotNoAnswerComesOnceTheServiceAnswers) {
    server.mishandle_next("messages.getHistory", localdc::Mishap::hold_answer);
    const size_t asked_before = server.requests("messages.getHistory").size();
    click(row_of("Sam Okafor"));
    await_request("messages.getHistory", asked_before + 1);
    for (int step = 0; step < 30 && log_text().find("History fertig (rc=-1)") == std::string::npos; ++step)
        advance_for_worker(std::chrono::seconds(5));
    ASSERT_THAT(log_text(), testing::HasSubstr("History fertig (rc=-1)")) << "the program still waits for the service";
    // The service may speak before it is let go, with the pong of a keep-alive that came due meanwhile: the page is
    // then asked for again at once, and may show. Until it is, the chat shows none of it.
    const bool shown = view_shows("Do you still have my head torch?");
    if (server.requests("messages.getHistory").size() == asked_before + 1) {
        EXPECT_FALSE(shown) << "shown without being asked for again";
    }

    server.release_answers(); // the service speaks again
    await([&] { return view_shows("Do you still have my head torch?"); });
}

/// A history that has not come yet says so where its messages will stand, never that the chat is empty: Saved
/// Messages, first opened without a connection, says that the connection is awaited; a chat whose page the service
/// holds back says that it is loading. Each history shows once it comes, and the sign goes.
TEST_F(OpenChatTest, AHistoryThatHasNotComeSaysSo) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return std::ranges::count(window_titles(), "Connecting to Telegram ...") > 0; });
    click(locate_in(main_window().folder_bar_side, "Saved").box.center());
    await([&] { return gui_current_row() && gui_current_row()->has(RowFlag::saved_messages); });
    await([&] { return view_shows("Connecting to Telegram ..."); });
    screenshot("saved_messages_offline");
    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([&] { return view_shows("Bike lock"); });
    EXPECT_FALSE(view_shows("Connecting to Telegram ..."));

    server.mishandle_next("messages.getHistory", localdc::Mishap::hold_answer);
    const size_t asked_before = server.requests("messages.getHistory").size();
    click(locate_in(main_window().folder_bar_side, "All chats").box.center());
    click(row_of("Sam Okafor"));
    await_request("messages.getHistory", asked_before + 1);
    await([&] { return view_shows("Loading..."); });
    screenshot("history_loading");
    // Given up on, the page is asked for again once the service speaks: it is still on its way.
    for (int step = 0; step < 30 && log_text().find("History fertig (rc=-1)") == std::string::npos; ++step)
        advance_for_worker(std::chrono::seconds(5));
    ASSERT_THAT(log_text(), testing::HasSubstr("History fertig (rc=-1)")) << "the program still waits for the service";
    settle();
    screenshot("history_loading_given_up");
    EXPECT_TRUE(view_shows("Loading...") || view_shows("Do you still have my head torch?"));
    server.release_answers();
    await([&] { return view_shows("Do you still have my head torch?"); });
    EXPECT_FALSE(view_shows("Loading..."));
}

/// A page of older messages asked for while the service holds back its answer comes once the answer is given up on
/// and the service speaks again: the chat does not end where the silence began.
TEST_F(OpenChatTest, AnOlderPageThatGotNoAnswerComesOnceTheServiceAnswers) {
    open_jonas();
    const size_t loaded = messages().records.size();
    server.mishandle_next("messages.getHistory", localdc::Mishap::hold_answer);
    const size_t asked_before = server.requests("messages.getHistory").size();
    await([&] {
        wheel(main_window().chat_view, -200);
        return server.requests("messages.getHistory").size() > asked_before;
    });
    for (int step = 0; step < 30 && log_text().find("history (vor") == std::string::npos; ++step)
        advance_for_worker(std::chrono::seconds(5));
    ASSERT_THAT(log_text(), testing::HasSubstr("history (vor")) << "the program still waits for the service";
    // What comes meanwhile, such as the answer to a ping, may already have let the page be asked again.

    server.release_answers(); // the service speaks again
    await([&] { return messages().records.size() > loaded && !messages().older_pending; });
    EXPECT_FALSE(messages().at_beginning) << "the chat ends where the silence began";
}

/// A chat opened while the service holds back its history is read only once the history is on screen: its badge stays
/// meanwhile, and the read goes once, when the history has come.
TEST_F(OpenChatTest, AChatIsReadOnceItsHistoryIsShownNotWhenItIsOpened) {
    const localdc::Id jonas = peer("Jonas Weber");
    jonas_writes_unread("Are you awake?");
    const size_t reads_before = server.requests("messages.readHistory").size();
    server.mishandle_next("messages.getHistory", localdc::Mishap::hold_answer);
    const size_t asked_before = server.requests("messages.getHistory").size();
    click(row_of("Jonas Weber"));
    await_request("messages.getHistory", asked_before + 1);
    for (int step = 0; step < 30 && log_text().find("History fertig (rc=-1)") == std::string::npos; ++step)
        advance_for_worker(std::chrono::seconds(5));
    ASSERT_THAT(log_text(), testing::HasSubstr("History fertig (rc=-1)")) << "the program still waits for the service";
    if (!messages().history_loaded) {
        EXPECT_GT(gui_current_row()->unread_count, 0) << "the badge went while nothing was shown";
        EXPECT_EQ(server.requests("messages.readHistory").size(), reads_before) << "read before anything was shown";
        screenshot("read_waits_for_history");
    }

    server.release_answers(); // the service speaks again
    await([&] { return messages().history_loaded; });
    await([&] { return service_knows_read(jonas); });
    await_worker();
    settle();
    EXPECT_EQ(gui_current_row()->unread_count, 0);
    EXPECT_EQ(server.requests("messages.readHistory").size(), reads_before + 1);
    screenshot("read_once_history_shown");
}

/// A read that got no answer goes again once the service speaks, without the chat being opened anew.
TEST_F(OpenChatTest, AReadThatGotNoAnswerGoesAgainOnceTheServiceSpeaks) {
    const localdc::Id jonas = peer("Jonas Weber");
    jonas_writes_unread("Are you awake?");
    const size_t reads_before = server.requests("messages.readHistory").size();
    server.mishandle_next("messages.readHistory", localdc::Mishap::ignore);
    open_jonas();
    await_request("messages.readHistory", reads_before + 1);
    for (int step = 0; step < 60 && server.requests("messages.readHistory").size() == reads_before + 1; ++step)
        advance_for_worker(std::chrono::seconds(5));
    await([&] { return service_knows_read(jonas); });
    await_worker();
    settle();
    EXPECT_EQ(server.requests("messages.readHistory").size(), reads_before + 2);
    EXPECT_EQ(gui_current_row()->unread_count, 0);
}

} // namespace
