#include "e2e/chats/chats_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using localdc::make;

class ChatListTest : public ChatsTest {
protected:
    using ChatsTest::ChatsTest;

    int top_of(std::string_view title) { return locate_in(main_window().chat_list, title).box.y; }
    void pick_for(std::string_view title, std::string entry) { pick_from_menu(row_of(title), std::move(entry)); }
    void click_tab(std::string_view name) { click(locate_in(main_window().folder_bar_side, name).box.center()); }

    /// The unread count as it is drawn under the row's date.
    bool has_badge(std::string_view title, std::string_view count) {
        const Rect list = box_of(main_window().chat_list);
        return shows_in({list.right() - scaled(50), top_of(title) + scaled(14), scaled(50), scaled(26)}, count);
    }

    localdc::Dialog dialog(std::string_view name) {
        const auto world = server.world();
        return world->users.at(robin).dialogs.at(world->named(name));
    }
};

TEST_F(ChatListTest, ShowsChatsWithAvatarsAndUnreadCounts) {
    EXPECT_TRUE(shows("Select a chat to start messaging"));
    EXPECT_LT(top_of("Maya Lindqvist"), top_of("Weekend Hikers")) << "pinned";
    EXPECT_LT(top_of("Weekend Hikers"), top_of("Sam Okafor"));
    EXPECT_LT(top_of("Sam Okafor"), top_of("Family"));
    EXPECT_TRUE(has_badge("Sam Okafor", "2"));
    EXPECT_TRUE(list_shows("Draft:"));
    EXPECT_FALSE(list_shows("A parcel came")) << "archived";

    const Rect avatar{box_of(main_window().chat_list).x + scaled(20), top_of("Maya Lindqvist") + scaled(6), scaled(20),
                      scaled(20)};
    await([&] { return count_colors(avatar) > 100; });
    screenshot("chat_list");

    server.world()->send_text(sam, robin, "Found it");
    await([&] { return list_shows("Found it") && has_badge("Sam Okafor", "3"); });
    server.call_as(robin, make("messages.readHistory", {{"peer", server.world()->input_peer(sam)}}));
    await([&] { return !has_badge("Sam Okafor", "3"); });
}

TEST_F(ChatListTest, FoldersAndTheArchiveFilterTheList) {
    click_tab("Groups");
    EXPECT_TRUE(list_shows("Family"));
    EXPECT_FALSE(list_shows("Sam Okafor"));
    EXPECT_FALSE(list_shows("Flat 4B"));
    screenshot("folder_groups");

    choose_menu("Archive");
    EXPECT_TRUE(list_shows("Tom Becker"));
    EXPECT_FALSE(list_shows("Family"));

    choose_menu("Folders on Top");
    EXPECT_FALSE(main_window().folder_bar_side->get(MUIA_ShowMe));
    click(locate_in(main_window().folder_bar_top, "All chats").box.center());
    EXPECT_TRUE(list_shows("Sam Okafor"));
    screenshot("folders_on_top");
}

TEST_F(ChatListTest, PinsMutesAndArchivesFromTheMenu) {
    pick_for("Family", "Pin");
    await([&] { return top_of("Family") < top_of("Sam Okafor"); });
    EXPECT_EQ(server.world()->users.at(robin).pinned.size(), 3U);

    pick_for("Sam Okafor", "Mute notifications");
    await([&] { return gui_find_row_by_link("@samokafor")->is_muted(time_now()); });
    EXPECT_GT(dialog("Sam Okafor").notify_settings["mute_until"], time_now());

    pick_for("Sam Okafor", "Archive chat");
    await([&] { return !list_shows("I'll put it in the car"); });
    EXPECT_EQ(dialog("Sam Okafor").folder, localdc::archive_folder);
    click_tab("Archive");
    pick_for("Sam Okafor", "Unarchive chat");
    await([&] { return !list_shows("Sam Okafor"); });

    click_tab("All chats");
    pick_for("Sam Okafor", "Mark as read");
    EXPECT_FALSE(has_badge("Sam Okafor", "2"));
    pick_for("Sam Okafor", "Mark as unread");
    await([&] { return dialog("Sam Okafor").unread_mark; });
}

TEST_F(ChatListTest, EditsFoldersFromTheListAndTheTabs) {
    click_tab("Groups");
    pick_for("Family", "Pin");
    await([&] { return top_of("Family") < top_of("Weekend Hikers"); });
    EXPECT_TRUE(server.requests("messages.toggleDialogPin").empty());
    EXPECT_FALSE(list_shows("Sam Okafor")) << "the folder stays selected";

    pick_from_menu(locate_in(main_window().folder_bar_side, "People").box.center(), "Mark as read");
    EXPECT_EQ(gui_find_row_by_link("@samokafor")->unread_count, 0);
    EXPECT_TRUE(has_badge("Family", "1"));

    meanwhile([&] { click("Remove"); });
    meanwhile([&] { click("Delete"); });
    right_click(locate_in(main_window().folder_bar_side, "Groups").box.center());
    await([&] { return !shows_in(main_window().folder_bar_side, "Groups"); });
    EXPECT_TRUE(list_shows("Sam Okafor"));
}

TEST_F(ChatListTest, LeavingTheOpenChatClosesIt) {
    open_chat("Family", "The plums are ripe");
    meanwhile([&] { click("Delete and leave"); });
    meanwhile([&] { type("\n"); });
    right_click(row_of("Family"));
    await([&] { return shows("Select a chat to start messaging"); });
    EXPECT_FALSE(shows("Family"));
}

/// Pinned chats take the order that they are dragged into; an order that the service refuses is told, and the list
/// shows the order that the service holds again.
TEST_F(ChatListTest, ADraggedOrderOfPinsIsSavedOrToldAsNotSaved) {
    const auto drag_row = [&](std::string_view from, std::string_view to) { drag(row_of(from), row_of(to)); };
    drag_row("Weekend Hikers", "Maya Lindqvist");
    await([&] { return top_of("Weekend Hikers") < top_of("Maya Lindqvist"); });
    await_request("messages.reorderPinnedDialogs");
    const auto pinned = [&] { return server.world()->users.at(robin).pinned; };
    await([&] { return pinned().front() == peer("Weekend Hikers"); });

    server.fail_next("messages.reorderPinnedDialogs", {400, "PEER_ID_INVALID"});
    std::string told;
    meanwhile_when([&] { return shows("could not be saved"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    drag_row("Maya Lindqvist", "Weekend Hikers");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The order of the pinned chats could not be saved: PEER_ID_INVALID"));
    EXPECT_THAT(pinned(), testing::ElementsAre(peer("Weekend Hikers"), peer("Maya Lindqvist")));
    EXPECT_LT(top_of("Weekend Hikers"), top_of("Maya Lindqvist"));
    EXPECT_LT(top_of("Maya Lindqvist"), top_of("Sam Okafor"));
}

/// Each dragged order is answered for itself: when the first of two drags is refused and the second taken, the list
/// keeps the second, which the service holds.
TEST_F(ChatListTest, ARefusedDragIsNotPutBackOverALaterOneThatWasTaken) {
    const auto drag_row = [&](std::string_view from, std::string_view to) { drag(row_of(from), row_of(to)); };
    const auto pinned = [&] { return server.world()->users.at(robin).pinned; };
    const size_t asked_before = server.requests("messages.reorderPinnedDialogs").size();
    server.faults()->stall = true;
    server.fail_next("messages.reorderPinnedDialogs", {400, "PEER_ID_INVALID"});
    drag_row("Weekend Hikers", "Maya Lindqvist");
    await([&] { return top_of("Weekend Hikers") < top_of("Maya Lindqvist"); });
    drag_row("Maya Lindqvist", "Weekend Hikers");
    await([&] { return top_of("Maya Lindqvist") < top_of("Weekend Hikers"); });

    std::string told;
    meanwhile_when([&] { return shows("could not be saved"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    server.faults()->stall = false;
    await_request("messages.reorderPinnedDialogs", asked_before + 2);
    await([&] { return !told.empty(); });
    await_worker();
    settle();
    EXPECT_THAT(told, testing::HasSubstr("could not be saved: PEER_ID_INVALID"));
    EXPECT_THAT(pinned(), testing::ElementsAre(peer("Maya Lindqvist"), peer("Weekend Hikers")));
    EXPECT_LT(top_of("Maya Lindqvist"), top_of("Weekend Hikers"));
}

/// A pin of a sub-chat of Saved Messages that the service refuses or does not answer is told with its reason, and the
/// list shows the sub-chat as it was.
TEST_F(ChatListTest, ARefusedPinOfASavedSubchatIsToldWithItsReason) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] {
             server.fail_next("messages.toggleSavedDialogPin", {400, "PEER_ID_INVALID"});
         },
         "The chat could not be pinned in Saved Messages: PEER_ID_INVALID"},
        {[&] {
             server.fail_next("messages.toggleSavedDialogPin", {420, "FLOOD_WAIT_60"});
         },
         "could not be pinned in Saved Messages: Too many tries. Please try again in 1 minute."},
        {[&] { server.mishandle_next("messages.toggleSavedDialogPin", localdc::Mishap::ignore); },
         "Telegram did not answer: it is not known whether the change to Saved Messages was made."},
    };
    click(locate_in(main_window().folder_bar_side, "Saved").box.center());
    await([&] { return shows_in(main_window().info_list, "Field Notes"); });
    size_t asked = 0;
    for (const auto& [fault, expected] : cases) {
        SCOPED_TRACE(expected);
        fault();
        std::string told;
        meanwhile([&] { click("Pin"); });
        meanwhile_when([&] { return shows("in Saved Messages") || shows("it is not known whether"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        right_click(locate_in(main_window().info_list, "Field Notes").box.center());
        await_request("messages.toggleSavedDialogPin", ++asked);
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(expected));
        EXPECT_TRUE(server.world()->users.at(robin).pinned_saved.empty());
    }
}

/// Saved Messages opened while the service is silent, or away, says that its sub-chats load rather than that there
/// are none, and lists them once the service speaks again, on the same connection or on a new one, with nothing more
/// asked for by the user.
TEST_F(ChatListTest, SavedSubchatsAskedForDuringALossComeOnceTheServiceSpeaks) {
    const struct {
        std::string_view loss;
        std::function<void()> lose;
        std::function<void()> come_back;
    } losses[] = {
        {"the service is silent, and speaks again on the same connection",
         [&] {
             server.faults()->stall = true;
             for (int tick = 0; tick < 4 && gui_is_connected(); ++tick)
                 advance_for_worker(30s);
         },
         [&] { server.faults()->stall = false; }},
        {"the connection drops, and a new one is made",
         [&] {
             server.faults()->refuse_connections = true;
             server.drop_connections();
             for (int tick = 0; tick < 4 && gui_is_connected(); ++tick)
                 advance_for_worker(1s);
         },
         [&] {
             server.faults()->refuse_connections = false;
             clock().advance(30s); // the back-off ends
         }},
    };
    const auto in_info = [&](std::string_view text) { return shows_in(main_window().info_list, text); };
    for (const auto& [loss, lose, come_back] : losses) {
        SCOPED_TRACE(loss);
        click_tab("All chats");
        open_chat("Maya Lindqvist", "cinnamon buns");
        lose();
        click_tab("Saved");
        await([&] { return in_info("Saved Messages") && in_info("Loading..."); });
        await_worker();
        EXPECT_FALSE(in_info("0 chats"));
        EXPECT_FALSE(in_info("Field Notes"));
        screenshot("saved_waits");

        come_back();
        await([&] { return in_info("Field Notes") && in_info("chats") && !in_info("Loading..."); });
        EXPECT_FALSE(in_info("0 chats"));
    }
}

/// A dragged order of the pinned sub-chats that the service refuses is told, and the list shows the order that the
/// service holds again.
TEST_F(ChatListTest, ARefusedOrderOfTheSavedSubchatsIsToldAndPutBack) {
    server.world()->users.at(robin).pinned_saved = {peer("Field Notes"), robin};
    click(locate_in(main_window().folder_bar_side, "Saved").box.center());
    const auto top_in_info = [&](std::string_view title) { return locate_in(main_window().info_list, title).box.y; };
    await([&] { return shows_in(main_window().info_list, "My Notes"); });
    await([&] { return top_in_info("Field Notes") < top_in_info("My Notes"); });

    server.fail_next("messages.reorderPinnedSavedDialogs", {400, "PEER_ID_INVALID"});
    std::string told;
    meanwhile_when([&] { return std::ranges::count(window_titles(), "Reorder Pinned Chats") > 0; },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    drag(locate_in(main_window().info_list, "My Notes").box.center(),
         locate_in(main_window().info_list, "Field Notes").box.center());
    await_request("messages.reorderPinnedSavedDialogs");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The order of the pinned chats in Saved Messages could not be saved: "
                                         "PEER_ID_INVALID"));
    await([&] { return top_in_info("Field Notes") < top_in_info("My Notes"); });
    EXPECT_THAT(server.world()->users.at(robin).pinned_saved, testing::ElementsAre(peer("Field Notes"), robin));
}

/// A change to a whole chat, made from its menu; `confirmed` when a box asks first.
struct ChatChange {
    const char* chat;
    const char* entry;
    const char* method;
    bool confirmed;
    const char* refused;
};

constexpr ChatChange chat_changes[] = {
    {"Sam Okafor", "Pin", "messages.toggleDialogPin", false, "The chat could not be pinned"},
    {"Maya Lindqvist", "Unpin", "messages.toggleDialogPin", false, "The chat could not be unpinned"},
    {"Sam Okafor", "Mute notifications", "account.updateNotifySettings", false, "The chat could not be muted"},
    {"Sam Okafor", "Archive chat", "folders.editPeerFolders", false, "The chat could not be archived"},
    {"Sam Okafor", "Delete chat", "messages.deleteHistory", true, "The chat could not be deleted"},
    {"Maya Lindqvist", "Mark as unread", "messages.markDialogUnread", false, "The chat could not be marked as unread"},
};

class ChatChangeTest : public ChatListTest {
protected:
    /// Picks the change for its chat and keeps what the box that follows says.
    std::string told_after(const ChatChange& change) {
        std::string told;
        const size_t asked_before = server.requests(change.method).size();
        meanwhile([&] { click(change.entry); });
        if (change.confirmed)
            meanwhile([&] { press_key(RAWKEY_RETURN); });
        meanwhile([&] {
            told = screen_text();
            press_key(RAWKEY_RETURN);
        });
        right_click(row_of(change.chat));
        await_request(change.method, asked_before + 1);
        await([&] { return !told.empty(); });
        return told;
    }

    /// Nothing looks changed, here or at the service: Maya and the hikers are pinned, Sam is not, and no chat is marked
    /// unread.
    void expect_chats_unchanged() {
        EXPECT_TRUE(list_shows("I'll put it in the car"));
        EXPECT_LT(top_of("Maya Lindqvist"), top_of("Weekend Hikers"));
        EXPECT_LT(top_of("Weekend Hikers"), top_of("Sam Okafor"));
        EXPECT_FALSE(gui_find_row_by_link("@samokafor")->has(RowFlag::pinned));
        EXPECT_FALSE(gui_find_row_by_link("@samokafor")->is_muted(time_now()));
        const auto is_maya = [](const ChatListRow* row) { return row->title.view() == "Maya Lindqvist"; };
        const std::vector<ChatListRow*> rows = gui_chat_rows();
        EXPECT_FALSE((*std::ranges::find_if(rows, is_maya))->has(RowFlag::marked_unread));
        EXPECT_FALSE(dialog("Maya Lindqvist").unread_mark);
        EXPECT_EQ(dialog("Sam Okafor").folder, 0);
        EXPECT_LE(dialog("Sam Okafor").notify_settings.value("mute_until", 0), time_now());
        const auto world = server.world();
        EXPECT_THAT(world->users.at(robin).pinned,
                    testing::ElementsAre(world->named("Maya Lindqvist"), world->named("Weekend Hikers")));
    }
};

/// A refused change names the service's reason, and the chat stays as it was.
TEST_F(ChatChangeTest, ARefusedChangeToAChatIsToldWithItsReason) {
    for (const ChatChange& change : chat_changes) {
        SCOPED_TRACE(change.entry);
        server.fail_next(change.method, {400, "PEER_ID_INVALID"});
        const std::string told = told_after(change);
        EXPECT_THAT(told, testing::HasSubstr(change.refused));
        EXPECT_THAT(told, testing::HasSubstr("(PEER_ID_INVALID)."));
        expect_chats_unchanged();
    }
    // A wait that the service asks for is told as how long it is.
    server.fail_next(chat_changes[2].method, {420, "FLOOD_WAIT_300"});
    EXPECT_THAT(told_after(chat_changes[2]), testing::HasSubstr("again in 5 minutes.)."));
    expect_chats_unchanged();
}

/// A change that the service takes and never answers is told as uncertain.
TEST_F(ChatChangeTest, AChangeToAChatThatGetsNoAnswerIsToldAsUncertain) {
    for (const ChatChange& change : chat_changes) {
        SCOPED_TRACE(change.entry);
        server.mishandle_next(change.method, localdc::Mishap::ignore);
        EXPECT_THAT(told_after(change), testing::HasSubstr("Telegram did not answer: it is not known"));
        expect_chats_unchanged();
    }
}

/// A change that got no answer but that the service made all the same shows once the service speaks again.
TEST_F(ChatChangeTest, AnUnansweredChangeThatWasMadeShowsOnceTheServiceSpeaks) {
    const auto muted = [&] { return gui_find_row_by_link("@samokafor")->is_muted(time_now()); };
    const auto sam_pinned = [&] { return gui_find_row_by_link("@samokafor")->has(RowFlag::pinned); };
    const auto maya_marked = [&] {
        const std::vector<ChatListRow*> rows = gui_chat_rows();
        return std::ranges::any_of(rows, [](const ChatListRow* row) {
            return row->title.view() == "Maya Lindqvist" && row->has(RowFlag::marked_unread);
        });
    };
    const auto archived = [&] { return !list_shows("I'll put it in the car"); };
    const std::tuple<ChatChange, std::function<void(localdc::User&)>, std::function<bool()>> cases[] = {
        {chat_changes[2],
         [&](localdc::User& me) { me.dialogs.at(peer("Sam Okafor")).notify_settings["mute_until"] = INT32_MAX; },
         muted},
        {chat_changes[0], [&](localdc::User& me) { me.pinned.insert(me.pinned.begin(), peer("Sam Okafor")); },
         sam_pinned},
        {chat_changes[5], [&](localdc::User& me) { me.dialogs.at(peer("Maya Lindqvist")).unread_mark = true; },
         maya_marked},
        {chat_changes[3],
         [&](localdc::User& me) { me.dialogs.at(peer("Sam Okafor")).folder = localdc::archive_folder; }, archived},
    };
    for (const auto& [change, made, shown] : cases) {
        SCOPED_TRACE(change.entry);
        // The service makes the change and loses its answer.
        server.mishandle_next(change.method, localdc::Mishap::ignore);
        made(server.world()->users.at(robin));
        EXPECT_THAT(told_after(change), testing::HasSubstr("Telegram did not answer: it is not known"));
        server.world()->send_text(sam, robin, "Are you there?");
        await(shown);
    }
}

/// Every change of a chat's menu tells a wait that the service asks for as how long it is, in its own words, and the
/// chat stays as it was.
TEST_F(ChatChangeTest, AWaitAskedForIsToldForEveryChangeToAChat) {
    for (const ChatChange& change : chat_changes) {
        const std::string told = std::string(change.refused) + " (Too many tries. Please try again in 5 minutes.).";
        const FailureCase row{{change.method, localdc::RpcError{420, "FLOOD_WAIT_300"}}, told};
        expect_told_in_box(row, "", [&](const std::function<void()>& watch_box) {
            meanwhile([&] { click(change.entry); });
            if (change.confirmed)
                meanwhile([&] { press_key(RAWKEY_RETURN); });
            watch_box();
            right_click(row_of(change.chat));
        });
        expect_chats_unchanged();
    }
}

/// Leaving a group or channel from its row's menu is told in the words of the entry that was chosen: the box bears
/// its name and says that the chat could not be left. Deleting a private chat is told as a deletion.
TEST_F(ChatChangeTest, AFailedLeaveIsToldUnderTheEntryThatWasChosen) {
    struct Leave {
        const char* chat;
        const char* entry;
        FailureCase row;
    };
    const Leave leaves[] = {
        {"Field Notes",
         "Leave channel",
         {{"channels.leaveChannel", localdc::RpcError{400, "CHANNEL_PRIVATE"}},
          "The chat could not be left (CHANNEL_PRIVATE)."}},
        {"Weekend Hikers",
         "Leave group",
         {{"channels.leaveChannel"}, "Telegram did not answer: it is not known whether you left the chat."}},
        {"Family",
         "Delete and leave",
         {{"messages.deleteChatUser", localdc::RpcError{400, "PEER_ID_INVALID"}},
          "The chat could not be left (PEER_ID_INVALID)."}},
        {"Sam Okafor",
         "Delete chat",
         {{"messages.deleteHistory", localdc::RpcError{400, "PEER_ID_INVALID"}},
          "The chat could not be deleted (PEER_ID_INVALID)."}},
    };
    for (const Leave& leave : leaves) {
        const ToldBox box = expect_told_in_box(leave.row, "", [&](const std::function<void()>& watch_box) {
            meanwhile([&] { click(leave.entry); });
            meanwhile([&] { press_key(RAWKEY_RETURN); });
            watch_box();
            right_click(row_of(leave.chat));
        });
        EXPECT_EQ(box.title, leave.entry);
        EXPECT_TRUE(list_shows(leave.chat));
    }
}

/// Without a connection no change of a chat leaves: each is told as not made, for that reason, and none is sent
/// once the connection is back.
TEST_F(ChatChangeTest, AChangeToAChatAskedForOfflineIsToldAsNotMade) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return std::ranges::count(window_titles(), "Connecting to Telegram ...") > 0; });
    server.forget_requests();
    for (const ChatChange& change : chat_changes) {
        SCOPED_TRACE(change.entry);
        std::string told;
        meanwhile([&] { click(change.entry); });
        if (change.confirmed)
            meanwhile([&] { press_key(RAWKEY_RETURN); });
        meanwhile_when([&] { return shows("could not be") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        right_click(row_of(change.chat));
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(std::string(change.refused) + " (no connection to Telegram)."));
    }
    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([&] { return std::ranges::count(window_titles(), "Connecting to Telegram ...") == 0; });
    await_worker();
    for (const ChatChange& change : chat_changes)
        EXPECT_THAT(server.requests(change.method), testing::IsEmpty()) << change.method;
    expect_chats_unchanged();
}

class LongChatListTest : public ChatListTest {
protected:
    static constexpr size_t chat_count = 250;

    LongChatListTest() : ChatListTest(chat_count) {}
};

TEST_F(LongChatListTest, LoadsFurtherPagesAtItsEnd) {
    EXPECT_LT(gui_chat_rows().size(), chat_count);
    await([&] {
        wheel(main_window().chat_list, 30);
        return gui_chat_rows().size() >= chat_count;
    });
}

/// A later page that the service refuses or does not answer says so under the rows, which would otherwise look like
/// the end of the list. A refused one is asked for again when the list comes back to its end, one without an answer
/// once the service speaks again.
TEST_F(LongChatListTest, ALaterPageThatFailsIsToldUnderTheRows) {
    const auto rows_grow = [&](size_t rows) {
        await([&] { return gui_chat_rows().size() > rows && !list_shows("rest of the chats"); });
    };
    const FailureCase refused{{"messages.getDialogs", localdc::RpcError{400, "OFFSET_PEER_ID_INVALID"}},
                              "The rest of the chats could not be loaded."};
    size_t rows = gui_chat_rows().size();
    expect_told_in_window(
        refused, [&] { wheel(main_window().chat_list, 30); }, main_window().chat_list);
    screenshot("chat_list_rest_refused");
    EXPECT_EQ(gui_chat_rows().size(), rows);
    // Up a little and back to the end: the page is asked for again.
    wheel(main_window().chat_list, -3);
    wheel(main_window().chat_list, 30);
    rows_grow(rows);

    rows = gui_chat_rows().size();
    const FailureCase unanswered{{"messages.getDialogs"}, "Telegram did not answer, so the rest of the chats"};
    expect_told_in_window(
        unanswered, [&] { wheel(main_window().chat_list, 30); }, main_window().chat_list);
    EXPECT_EQ(gui_chat_rows().size(), rows);
    server.world()->send_text(sam, robin, "Still there?");
    rows_grow(rows);
}

/// A folder of few chats is too short to scroll, so its end cannot be left and come back to: a click on the line that
/// says why the rest did not come asks for it again, as it says.
TEST_F(LongChatListTest, TheLineUnderAShortListAsksForTheRestAgain) {
    const FailureCase refused{{"messages.getDialogs", localdc::RpcError{400, "OFFSET_PEER_ID_INVALID"}},
                              "The rest of the chats could not be loaded. Click here to try once more."};
    // The folder goes through the pages by itself, for its chats may be on any of them.
    expect_told_in_window(
        refused, [&] { click_tab("Groups"); }, main_window().chat_list);
    const int top = top_of("Family");
    wheel(main_window().chat_list, 30);
    settle();
    EXPECT_EQ(top_of("Family"), top) << "the list is not too short to scroll";
    screenshot("folder_rest_refused");

    const size_t asked = server.requests("messages.getDialogs").size();
    click(locate_in(main_window().chat_list, "try once more").box.center());
    await_request("messages.getDialogs", asked + 1);
    // The pages after it come.
    await([&] { return gui_chat_rows().size() >= chat_count; });
    await_worker();
    EXPECT_FALSE(list_shows("rest of the chats"));
}

} // namespace
