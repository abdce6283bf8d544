/*
 * Drives the main window against the local test server to check how a forum's topics are listed,
 * opened, drafted, moderated and left. Changes run in two directions: clicks and keys in the
 * window are checked against the requests and the world that the server holds, while calls made
 * with call_as stand for another user or device and are awaited in the window. The fixtures build
 * on one another, and those that need administrator rights write them into the world before
 * logging in. Menus and question boxes run loops of their own, so the steps that answer them are
 * queued before the click that opens the first one.
 */
#include "base/format.h"
#include "core/service_settings.h"
#include "e2e/people/people_test.h"
#include "gui/features/info_panel/info_panel.h"
#include "gui/features/topics/topics.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"

namespace {

using localdc::Json;
using localdc::make;

class TopicsTest : public PeopleTest {
protected:
    // Looks in the topic list alone, so the same text in the chat view or in the list of chats
    // does not count.
    bool topics_show(std::string_view text) { return shows_in(main_window().topic_list, text); }
};

TEST_F(TopicsTest, AForumOpensItsTopicsAndATopicOpensAsAChat) {
    // Taken before the forum opens, to be compared once the topics have been shown and left again.
    const Size window_size = main_window().win_main->box().size();
    click(row_of("Open Workshop"));
    await([&] { return main_window().topic_panel->get(MUIA_ShowMe) && topics_show("Woodwork"); });
    EXPECT_TRUE(topics_show("Electronics") && topics_show("Letterpress"));
    // The topics take the place of the list of chats; the two are not shown together.
    EXPECT_FALSE(main_window().chats_group->get(MUIA_ShowMe));
    await_request("messages.getForumTopics");
    // Read from the world, so the test need not change when the sample group gains or loses a
    // member.
    const size_t members = server.world()->chats.at(peer("Open Workshop")).members.size();
    await([&] { return shows_in(main_window().topic_header, std::to_string(members) + " members"); });
    screenshots("topics_panel");

    click(locate_in(main_window().topic_list, "Woodwork").box.center());
    await([&] { return view_shows("Does anyone have long clamps I could borrow?"); });
    // This message belongs to Letterpress. Seeing it here would mean that the whole forum had been
    // opened instead of one topic.
    EXPECT_FALSE(view_shows("The small press has new rollers."));
    screenshots("topic_chat");

    // The left end of the header leads back to the chats; its right end holds the menu.
    click(point_in(main_window().topic_header, 16, 20));
    await([&] { return main_window().chats_group->get(MUIA_ShowMe); });
    EXPECT_FALSE(main_window().topic_panel->get(MUIA_ShowMe));
    // The column is never empty on the way back, so the window keeps its size.
    EXPECT_EQ(main_window().win_main->box().size(), window_size);
}

/// A forum switched off elsewhere while its topics are shown opens as a plain group; switched on again while the
/// group is open, it shows its topics beside it.
TEST_F(TopicsTest, AForumSwitchedOffOpensAsAChatAndSwitchedOnShowsItsTopics) {
    const localdc::Id forum = peer("Open Workshop");
    const auto switch_forum = [&](bool enabled) {
        // The creator makes the call, so Robin's client learns of the switch only from what the
        // server sends it, as with a change made elsewhere.
        const localdc::Id owner = server.world()->find_chat(forum)->creator;
        Json request = make("channels.toggleForum", {{"channel", server.world()->input_channel(forum)}});
        if (enabled)
            request["enabled"] = true;
        server.call_as(owner, request);
    };
    // Another chat is opened first, so that there is a known message in the view to tell whether
    // choosing the forum replaces it.
    click(row_of("Sam Okafor"));
    await([&] { return view_shows("Do you still have my head torch?"); });
    click(row_of("Open Workshop"));
    await([&] { return topics_show("Woodwork"); });
    EXPECT_TRUE(view_shows("Do you still have my head torch?")) << "the topics come first";

    switch_forum(false);
    // Two things have to happen: the list of chats returns in place of the topics, and the view
    // moves from Sam Okafor's chat to the group's messages.
    await(
        [&] { return main_window().chats_group->get(MUIA_ShowMe) && view_shows("The small press has new rollers."); });
    EXPECT_FALSE(main_window().topic_panel->get(MUIA_ShowMe));
    // The highlight in the list and the header must name the same chat, or the user would read one
    // chat under the mark of another.
    EXPECT_EQ(main_window().chat_list->get(MUIA_ChatList_ActiveChat),
              main_window().chat_header->call(MUIM_ChatList_GetProfile)->id);

    switch_forum(true);
    await([&] { return main_window().topic_panel->get(MUIA_ShowMe) && topics_show("Woodwork"); });
    EXPECT_TRUE(view_shows("The small press has new rollers.")) << "the group stays open";
}

/// Once the forum is left, no topic stays highlighted while another chat is shown.
TEST_F(TopicsTest, LeavingTheForumDropsTheTopicsHighlight) {
    click(row_of("Open Workshop"));
    await([&] { return topics_show("Woodwork"); });
    click(locate_in(main_window().topic_list, "Woodwork").box.center());
    await([&] { return view_shows("Does anyone have long clamps I could borrow?"); });
    // Makes sure that there is a highlight to lose; without one the checks after leaving would
    // pass for nothing.
    EXPECT_GT(main_window().topic_list->get(MUIA_ChatList_ActiveChat), 0);

    click(point_in(main_window().topic_header, 16, 20));
    await([&] { return main_window().chats_group->get(MUIA_ShowMe); });
    EXPECT_EQ(main_window().topic_list->get(MUIA_ChatList_ActiveChat), no_active_chat);
    click(row_of("Sam Okafor"));
    await([&] { return view_shows("Do you still have my head torch?"); });
    click(row_of("Open Workshop"));
    await([&] { return topics_show("Woodwork"); });
    // Checked a second time because filling the list again on reopening could bring the old
    // highlight back.
    EXPECT_EQ(main_window().topic_list->get(MUIA_ChatList_ActiveChat), no_active_chat);
    EXPECT_TRUE(view_shows("Do you still have my head torch?"));
    screenshot("forum_again");
}

/// Reading a topic clears its count, and its row keeps the newest message and its date.
TEST_F(TopicsTest, AReadTopicKeepsItsNewestMessage) {
    click(row_of("Open Workshop"));
    await([&] { return main_window().topic_panel->get(MUIA_ShowMe) && topics_show("It is always a"); });
    click(locate_in(main_window().topic_list, "Electronics").box.center());
    await([&] { return view_shows("It is always a capacitor."); });
    await_request("messages.readDiscussion");
    // Walks the list from index 0 until a title matches or there is no row left, so a missing
    // topic gives null. The row is looked up anew at each call, and no pointer is kept while the
    // list changes.
    const auto electronics = [&] {
        for (int32_t index = 0;; ++index) {
            const ChatListRow* row = main_window().topic_list->call(MUIM_ChatList_GetByIndex, index);
            if (!row || row->title.view() == "Electronics")
                return row;
        }
    };
    await([&] { return electronics() && electronics()->unread_count == 0; });
    // Gives updates that follow the reading time to arrive, since it is such a late one that could
    // replace the row with one lacking its message.
    settle();
    EXPECT_TRUE(topics_show("It is always a"));
    EXPECT_FALSE(electronics()->preview.empty());
}

/// Switched on another device, the forum opens as one list of messages here too, and back as topics.
TEST_F(TopicsTest, AViewChosenElsewhereDecidesHowTheForumOpens) {
    await([&] { return list_shows("Open Workshop"); });
    const localdc::Id forum = server.world()->named("Open Workshop");
    // False also while the forum has no row, so a wait for it simply goes on until the row is
    // there and carries the flag.
    const auto as_messages = [&] {
        const ChatListRow* row = nullptr;
        for (const ChatListRow* each : gui_chat_rows())
            row = each->title.view() == "Open Workshop" ? each : row;
        return row && row->has(RowFlag2::forum_as_messages);
    };
    const auto switch_elsewhere = [&](bool enabled) {
        // Made as Robin, but not through the client under test: to the client it is a choice made
        // on another device of the same account.
        server.call_as(robin, make("channels.toggleViewForumAsMessages",
                                   {{"channel", server.world()->input_channel(forum)}, {"enabled", enabled}}));
    };
    switch_elsewhere(true);
    // The row must carry the flag before the click, because the way the forum opens is decided
    // from what is known then.
    await([&] { return as_messages(); });
    click(row_of("Open Workshop"));
    // Messages of two topics in one list.
    await([&] {
        return view_shows("Does anyone have long clamps I could borrow?")
               && view_shows("The small press has new rollers.");
    });

    switch_elsewhere(false);
    await([&] { return !as_messages(); });
}

/// A private link to a post in a topic shows the post in its topic, and leaves the forum's view as it was chosen, here
/// and at the service.
TEST_F(TopicsTest, APrivatePostLinkShowsThePostAndLeavesTheForumsView) {
    const localdc::Id forum = peer("Open Workshop");
    // Stays 0 if no message matches, which the assertion after the block catches before a link is
    // built from it.
    int32_t post = 0;
    {
        const auto world = server.world();
        for (const int32_t id : world->history(robin, forum)) {
            if (world->message_at(robin, forum, id).content.value("message", "").starts_with("Does anyone have long"))
                post = id;
        }
    }
    ASSERT_NE(post, 0);
    const std::string link =
        format_text("https://%s/c/%s/%ld", service_settings().link_host(), std::to_string(forum), post);
    // Sam sends the link, so that it is clicked as a received message in a chat outside the forum.
    server.world()->send_text(sam, robin, "Have a look: " + link);
    open_chat("Sam Okafor", "Have a look:");
    // From here on, a request to change the forum's view can only come from following the link.
    server.forget_requests();

    click(message_with(link.substr(8, 12)));
    await([&] {
        // The flag tells the topic from the forum as a whole: both could show the post, but only
        // the topic's row carries it.
        const ChatListRow* open = gui_current_row();
        return open && open->has(RowFlag2::topic) && view_shows("Does anyone have long clamps I could borrow?");
    });
    EXPECT_FALSE(view_shows("The small press has new rollers.")) << "only the post's topic";
    // Lets the worker finish what the click started; a request still on its way would otherwise be
    // missed by the check for none.
    await_worker();
    EXPECT_THAT(server.requests("channels.toggleViewForumAsMessages"), testing::IsEmpty());
    for (const ChatListRow* row : gui_chat_rows()) {
        // Rows of topics can be among the chat rows, so those are passed over and only the forum's
        // own row is examined.
        if (row->title.view() == "Open Workshop" && !row->has(RowFlag2::topic)) {
            EXPECT_FALSE(row->has(RowFlag2::forum_as_messages));
        }
    }
    screenshot("private_post_link_in_topic");
}

/// A message in a topic reaches the forum's row: its topic boxes name that topic first, and it counts as unread.
TEST_F(TopicsTest, ANewMessageInATopicLeadsTheForumsRow) {
    await([&] { return list_shows("Open Workshop"); });
    Json reply_to;
    localdc::Id forum = 0;
    {
        const auto world = server.world();
        forum = world->named("Open Workshop");
        // Topics are kept by id, and that id serves as both the message replied to and the top of
        // the thread, which places the new message in Letterpress.
        for (const auto& [id, topic] : world->find_chat(forum)->topics) {
            if (topic["title"] == "Letterpress")
                reply_to = make("inputReplyToMessage", {{"reply_to_msg_id", id}, {"top_msg_id", id}});
        }
    }
    ASSERT_FALSE(reply_to.is_null());
    const ChatListRow* row = nullptr;
    // Waits for the previews as well as the row, since the first of them is compared before and
    // after the message.
    await([&] {
        for (ChatListRow* each : gui_chat_rows())
            row = each->title.view() == "Open Workshop" ? each : row;
        return row && !row->topic_previews.empty();
    });
    const int32_t unread_before = row->unread_count;
    // Cuts the previews at the first separator. With a single topic there is none, find gives npos
    // and substr returns the whole text.
    const auto first_topic = [&] {
        const std::string_view previews = row->topic_previews.view();
        return previews.substr(0, previews.find(topic_preview_separator));
    };
    // Letterpress must not lead already, or the wait after the message would be satisfied by the
    // old order.
    EXPECT_FALSE(first_topic().find("Letterpress") != std::string_view::npos);

    server.call_as(sam, make("messages.sendMessage", {{"peer", server.world()->input_peer(forum)},
                                                      {"message", "New rollers are in."},
                                                      {"random_id", 77},
                                                      {"reply_to", reply_to}}));
    await([&] { return first_topic().find("Letterpress") != std::string_view::npos; });
    // The first byte of a preview holds flags, not text. The cast to an unsigned byte keeps a set
    // high bit from turning into a negative number before the mask.
    EXPECT_EQ(static_cast<uint8_t>(first_topic().front()) & to_underlying(TopicPreviewFlag::unread),
              to_underlying(TopicPreviewFlag::unread));
    EXPECT_GE(row->unread_count, unread_before);
    await([&] { return shows_in(main_window().chat_list, "Letterpress"); });
    screenshot("forum_row_topic_changed");
}

/// A topic keeps a draft of its own beside the forum's, shown in the field and in the list of topics, and a draft
/// that its message took along does not come back.
TEST_F(TopicsTest, ATopicsDraftIsItsOwn) {
    await([&] { return list_shows("Open Workshop"); });
    const localdc::Id forum = peer("Open Workshop");
    int32_t letterpress = 0;
    for (const auto& [id, topic] : server.world()->find_chat(forum)->topics)
        letterpress = topic["title"] == "Letterpress" ? id : letterpress;
    // An id of 0 means that no topic had the title; the helper below would then save the draft for
    // the forum itself.
    ASSERT_NE(letterpress, 0);
    // Saves a draft as another device of Robin's would. Topic 0 leaves out the reply and so
    // addresses the forum's own draft; any other number addresses that topic's.
    const auto save_elsewhere = [&](std::string_view text, int32_t topic) {
        Json request = make("messages.saveDraft", {{"peer", server.world()->input_peer(forum)}, {"message", text}});
        if (topic != 0)
            request["reply_to"] = make("inputReplyToMessage", {{"reply_to_msg_id", topic}, {"top_msg_id", topic}});
        server.call_as(robin, request);
    };
    // Passes over rows of topics, whose drafts are separate. An empty result can mean either no
    // draft or no such row, so it is compared with the expected text, not with emptiness.
    const auto forum_draft = [&] {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->title.view() == "Open Workshop" && !row->has(RowFlag2::topic))
                return std::string(row->draft.view());
        }
        return std::string();
    };
    const auto input = [] { return std::string(main_window().message_field->text()); };
    // Waiting for a message of the topic ensures that the field is read after the switch and not
    // while it still belongs to the topic before.
    const auto open_topic = [&](std::string_view title, std::string_view message) {
        click(locate_in(main_window().topic_list, title).box.center());
        await([&] { return view_shows(message); });
    };
    save_elsewhere("A note for the whole group", 0);
    save_elsewhere("Order more ink", letterpress);
    // The forum's draft has to be in its row before the topics are opened, since the end of the
    // test checks that it is still there.
    await([&] { return forum_draft() == "A note for the whole group"; });

    click(row_of("Open Workshop"));
    await([&] { return topics_show("Order more ink"); });
    open_topic("Letterpress", "The small press has new rollers.");
    EXPECT_EQ(input(), "Order more ink");
    // Goes on at the end of the restored draft, so the field then holds "Order more ink, black and
    // red".
    type(", black and red");
    // Leaving the topic is what sends the changed draft. Woodwork has none of its own, so its
    // field must come up empty and not keep Letterpress's text.
    open_topic("Woodwork", "Does anyone have long clamps I could borrow?");
    EXPECT_EQ(input(), "");
    const Json saved = request_where("messages.saveDraft", [](const Json& body) {
        return body.value("message", "") == "Order more ink, black and red";
    });
    EXPECT_EQ(saved["reply_to"].value("top_msg_id", 0), letterpress);
    // The piece spans the end of the old draft and the start of what was typed, so the row as it
    // was before cannot match it.
    EXPECT_TRUE(topics_show("ink, black"));
    screenshots("topic_draft");

    open_topic("Letterpress", "The small press has new rollers.");
    EXPECT_EQ(input(), "Order more ink, black and red");
    // Return sends the message, which uses up the draft.
    type("\n");
    await([&] { return view_shows("black and red"); });
    EXPECT_EQ(input(), "");
    // Going away and back makes the field load its draft again; one kept by mistake, here or in
    // the topic's record, would reappear now.
    open_topic("Woodwork", "Does anyone have long clamps I could borrow?");
    open_topic("Letterpress", "black and red");
    EXPECT_EQ(input(), "");

    EXPECT_EQ(forum_draft(), "A note for the whole group");
    const auto world = server.world();
    // The service's copy is compared too: sending in the topic must clear the topic's draft there
    // without touching the forum's.
    EXPECT_EQ(world->users.at(robin).dialogs.at(forum).draft.value("message", ""), "A note for the whole group");
}

/// A topic's record keeps only the start of a long draft: the field gets it whole, and only the whole one is saved.
class LongTopicDraftTest : public TopicsTest {
protected:
    // The long draft is at the service before the forum is first opened, so the list starts out
    // from the shortened record. The wait at the end ensures that this record has arrived before a
    // test opens the topic.
    void SetUp() override {
        TopicsTest::SetUp();
        await([&] { return list_shows("Open Workshop"); });
        forum = peer("Open Workshop");
        for (const auto& [id, topic] : server.world()->find_chat(forum)->topics)
            letterpress = topic["title"] == "Letterpress" ? id : letterpress;
        ASSERT_NE(letterpress, 0);
        // Each sentence carries the length reached so far, so no two are alike and a lost or
        // doubled piece shows in a comparison. "Order ink number 0. " has 20 characters, so the
        // next says 20 and the one after it 41.
        while (long_draft.size() < 500)
            long_draft += "Order ink number " + std::to_string(long_draft.size()) + ". ";
        Json request = make("messages.saveDraft",
                            {{"peer", server.world()->input_peer(forum)},
                             {"message", long_draft},
                             {"reply_to", make("inputReplyToMessage",
                                               {{"reply_to_msg_id", letterpress}, {"top_msg_id", letterpress}})}});
        server.call_as(robin, request);
        click(row_of("Open Workshop"));
        await([&] { return topics_show("Order ink number 0."); });
    }

    std::string input() const { return std::string(main_window().message_field->text()); }
    void open_topic(std::string_view title, std::string_view message) {
        click(locate_in(main_window().topic_list, title).box.center());
        await([&] { return view_shows(message); });
    }
    // Reads the draft of the topic's thread from Robin's dialog at the service, which tells what
    // was really kept and not just what was sent.
    std::string saved_draft() {
        const auto world = server.world();
        return world->users.at(robin).dialogs.at(forum).threads.at(letterpress).draft.value("message", "");
    }

    localdc::Id forum = 0;
    int32_t letterpress = 0;
    // The text as SetUp saved it. It stays unchanged during a test, so both the field and the
    // service are measured against it.
    std::string long_draft;
};

TEST_F(LongTopicDraftTest, OpensWholeAndIsSavedWhole) {
    ASSERT_GE(long_draft.size(), 500U);
    open_topic("Letterpress", "The small press has new rollers.");
    // The whole text may come after the topic has opened with only the start, hence the wait.
    // Typing earlier would put the addition after the start instead of the end.
    await([&] { return input() == long_draft; });
    type(" And glue.");
    // The switch to another topic makes the client save the draft that was changed.
    open_topic("Woodwork", "Does anyone have long clamps I could borrow?");
    const Json saved = request_where("messages.saveDraft", [](const Json& body) { return body.contains("reply_to"); });
    EXPECT_EQ(saved.value("message", ""), long_draft + " And glue.");
    EXPECT_EQ(saved["reply_to"].value("top_msg_id", 0), letterpress);
    // Compares the stored result as well, so a later save of a shorter text would be noticed.
    EXPECT_EQ(saved_draft(), long_draft + " And glue.");

    open_topic("Letterpress", "The small press has new rollers.");
    EXPECT_EQ(input(), long_draft + " And glue.");
}

/// Without the whole draft, what is typed on its start stays here, and the service keeps the whole one.
TEST_F(LongTopicDraftTest, ItsStartIsNeverSavedOverIt) {
    // Only the next fetch of the whole drafts fails, so the topic is left with the start that its
    // record holds; the fetch when it is opened again may succeed.
    server.fail_next("messages.getAllDrafts", {500, "INTERNAL"});
    open_topic("Letterpress", "The small press has new rollers.");
    await_request("messages.getAllDrafts");
    settle();
    const std::string start = input();
    ASSERT_FALSE(start.empty());
    EXPECT_LT(start.size(), long_draft.size());
    // A prefix that is shorter but not empty: the field shows the beginning of the real draft, and
    // the test truly runs in the state it is about.
    EXPECT_TRUE(long_draft.starts_with(start));
    // Changes the field, so that leaving the topic would normally save it. That save is the one
    // that would overwrite the long draft with its start.
    type("!");
    open_topic("Woodwork", "Does anyone have long clamps I could borrow?");
    settle();
    // The save in SetUp was made with call_as and is not listed here, so an entry could only come
    // from the client.
    EXPECT_TRUE(server.requests("messages.saveDraft").empty());
    EXPECT_EQ(saved_draft(), long_draft);

    open_topic("Letterpress", "The small press has new rollers.");
    // With the fetch no longer failing the field gets the whole draft, and the "!" typed on the
    // start is not in it.
    await([&] { return input() == long_draft; });
}

} // namespace

namespace {

/// Robin administers the forum, so that its header offers everything.
class TopicsHeaderTest : public TopicsTest {
protected:
    // The rights are in the world before the log-in, so the client finds Robin an administrator in
    // the first data it loads and no update has to be awaited.
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& forum = world->chats.at(world->named("Open Workshop"));
            forum.members.at(robin).admin_rights =
                make("chatAdminRights", {{"invite_users", true}, {"change_info", true}, {"pin_messages", true}});
        }
        log_in();
    }

    void open_topics() {
        click(row_of("Open Workshop"));
        await([&] { return main_window().topic_panel->get(MUIA_ShowMe) && topics_show("Woodwork"); });
    }

    /// Chooses an entry of the header's menu.
    void from_header_menu(const std::string& entry) {
        // Queued before the click, because the menu runs its own loop and the entry can be chosen
        // only from within that. The text is copied into the action, which runs later.
        when_shown(entry, [this, entry] { click(entry); });
        click_header_menu();
    }

    /// In whichever loop comes next, once `sign` shows; a loop may come and go before the one that shows it.
    void when_shown(std::string sign, std::function<void()> action, int tries = 1000) {
        // Looks once per loop and queues itself again with one try less while the sign is missing.
        // The values are captured by copy, since the action outlives this call. At 0 tries it
        // records the failure and presses Escape, so that an open menu or box does not hold the
        // test up.
        meanwhile([this, sign, action, tries] {
            if (shows(sign))
                return action();
            if (tries > 0)
                return when_shown(sign, action, tries - 1);
            ADD_FAILURE() << "never shown: " << sign;
            press_key(RAWKEY_ESC);
        });
    }

    void click_header_menu() {
        ChatList* header = main_window().topic_header;
        // The menu button stands at the right end of the header, so its place is measured from the
        // width, which changes with the window.
        click(point_in(header, box_of(header).width - 20, 20));
    }
};

TEST_F(TopicsHeaderTest, OffersTheGroupsActionsToAnAdministrator) {
    open_topics();
    for (const char* look : {"light", "dark"}) {
        // Finding "Leave group" shows that the menu is up; the remaining entries are then checked
        // one by one, each named in its own failure.
        when_shown("Leave group", [this, look] {
            for (const char* entry : {"View group info", "Manage group", "Add members", "Report", "Leave group"})
                EXPECT_TRUE(shows(entry)) << entry;
            EXPECT_FALSE(shows("Join Group"));
            screenshot(std::string("topics_header_menu_") + look);
            // Closes the menu without choosing anything, so that its loop ends and the theme can
            // be switched for the second round.
            press_key(RAWKEY_ESC);
        });
        click_header_menu();
        switch_theme();
    }
}

TEST_F(TopicsHeaderTest, ViewGroupInfoShowsTheForumInTheInfoPanel) {
    // With another person's chat open, the panel has to change to the forum; text left from the
    // chat shown before cannot pass for it.
    open_chat("Jonas Weber", "Better than I feared");
    open_topics();
    from_header_menu("View group info");
    await([&] { return info_shows("Tools, benches and advice."); });
    const ChatListRow* shown = gui_chat_row(gui_info_chat());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title.view(), "Open Workshop");
    screenshots("topics_group_info");
}

TEST_F(TopicsHeaderTest, ManageGroupOpensEditGroup) {
    open_topics();
    from_header_menu("Manage group");
    await([&] { return has_window("Edit group"); });
}

TEST_F(TopicsHeaderTest, AddMembersAddsAChosenPerson) {
    open_topics();
    from_header_menu("Add members");
    await_text("Invite via Link");
    click("Tom Becker");
    click("Add");
    await_request("channels.inviteToChannel");
    // The request is recorded when it arrives; the wait here is for its effect, the new member in
    // the service's own list.
    await([&] {
        auto world = server.world();
        return world->chats.at(world->named("Open Workshop")).members.contains(world->named("Tom Becker"));
    });
}

TEST_F(TopicsHeaderTest, ReportSendsTheChosenReason) {
    open_topics();
    // Drops earlier requests, so that the report read below is the one made from this menu.
    server.forget_requests();
    // Set from inside the loop of the last box, and awaited at the end of the test, so the
    // reference to it stays good for as long as it is used.
    bool thanked = false;
    // The steps are all queued before the menu opens, and each waits for a text of its own: the
    // menu, then the question of the reason, then the thanks. They therefore run in that order,
    // however many loops lie between.
    when_shown("Leave group", [this] { click("Report"); });
    when_shown("Why do you want to report", [this] { click("Spam"); });
    // The service's answer brings a word of thanks.
    when_shown("Thank you!", [this, &thanked] {
        thanked = true;
        press_key(RAWKEY_RETURN);
    });
    click_header_menu();
    const Json report = request_of("account.reportPeer");
    EXPECT_EQ(report.at("peer").value("channel_id", localdc::Id{0}), peer("Open Workshop"));
    EXPECT_EQ(report.at("reason").value("_", ""), "inputReportReasonSpam");
    await([&] { return thanked; });
}

TEST_F(TopicsHeaderTest, LeaveGroupLeavesAfterTheQuestion) {
    open_topics();
    when_shown("Leave group", [this] { click("Leave group"); });
    // Return accepts the question; the test of the cancelled leave answers the same one with
    // "Cancel".
    when_shown("Are you sure you want to leave", [this] { press_key(RAWKEY_RETURN); });
    click_header_menu();
    await_request("channels.leaveChannel");
    await([&] {
        auto world = server.world();
        return !world->chats.at(world->named("Open Workshop")).members.contains(robin);
    });
    // Once Robin is no longer a member, the panel of topics has to close by itself, with no click
    // on the way back.
    await([&] { return !main_window().topic_panel->get(MUIA_ShowMe); });
}

/// The forum chosen again while its topics show, as a link to it does, keeps the count that its row lacks.
TEST_F(TopicsHeaderTest, TheForumChosenAgainKeepsItsMemberCount) {
    open_topics();
    const size_t members = server.world()->chats.at(peer("Open Workshop")).members.size();
    const std::string counted = std::to_string(members) + " members";
    // The count must have arrived before the forum is chosen again, or there would be nothing to
    // keep.
    await([&] { return shows_in(main_window().topic_header, counted); });
    // Sets the active chat directly to the forum whose topics already show, which a click cannot
    // do while the list of chats is hidden.
    main_window().chat_list->set(MUIA_ChatList_ActiveChat, gui_topics_forum());
    await_worker();
    EXPECT_TRUE(main_window().topic_panel->get(MUIA_ShowMe));
    EXPECT_TRUE(shows_in(main_window().topic_header, counted));
    screenshot("topics_header_chosen_again");
}

TEST_F(TopicsHeaderTest, ACancelledLeaveKeepsTheMemberCount) {
    open_topics();
    const size_t members = server.world()->chats.at(peer("Open Workshop")).members.size();
    const std::string counted = std::to_string(members) + " members";
    await([&] { return shows_in(main_window().topic_header, counted); });
    await_worker();
    // Tells that the question really came up. A header left unchanged would prove little if the
    // menu had closed without asking.
    bool asked = false;
    when_shown("Leave group", [this] { click("Leave group"); });
    when_shown("Are you sure you want to leave", [this, &asked] {
        asked = true;
        click("Cancel");
    });
    click_header_menu();
    await([&] { return asked; });
    await_worker();
    EXPECT_TRUE(shows_in(main_window().topic_header, "Open Workshop"));
    EXPECT_TRUE(shows_in(main_window().topic_header, counted));
    // Cancelling must stop the request too: the header could look right while the service had
    // already removed Robin.
    EXPECT_TRUE(server.world()->chats.at(peer("Open Workshop")).members.contains(robin));
    screenshot("topics_header_after_a_cancelled_leave");
}

} // namespace

namespace {

/// Robin manages the forum's topics, so that a topic's menu offers every action.
class TopicActionsTest : public TopicsTest {
protected:
    struct Action {
        std::string_view entry;
        // The request that the entry must lead to. The tests arrange the failure for this method
        // and count its calls.
        std::string_view method;
        bool confirmed; ///< A question comes first.
        // How the box begins when the service refuses; the reason follows it.
        std::string_view refused;
    };
    // The entries are those of a topic that is neither pinned nor closed, which is why a failed
    // case has to leave Woodwork so for the next one.
    static constexpr Action pin{"Pin", "messages.updatePinnedForumTopic", false, "The topic could not be pinned: "};
    static constexpr Action close{"Close Topic", "messages.editForumTopic", false, "The topic could not be closed: "};
    /// The forum is muted, and its topics with it.
    static constexpr Action unmute{"Unmute notifications", "account.updateNotifySettings", false,
                                   "The topic could not be unmuted: "};
    static constexpr Action erase{"Delete", "messages.deleteTopicHistory", true, "The topic could not be deleted: "};

    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& forum = world->chats.at(world->named("Open Workshop"));
            // Written before the log-in, so the client knows these rights when it builds the
            // topic's menu for the first time.
            forum.members.at(robin).admin_rights =
                make("chatAdminRights", {{"manage_topics", true}, {"delete_messages", true}, {"pin_messages", true}});
            for (const auto& [id, topic] : forum.topics)
                woodwork = topic["title"] == "Woodwork" ? id : woodwork;
        }
        // Stops before the log-in if the topic was not found, since 0 would make the later
        // look-ups by id meaningless.
        ASSERT_NE(woodwork, 0);
        log_in();
        click(row_of("Open Workshop"));
        await([&] { return main_window().topic_panel->get(MUIA_ShowMe) && topics_show("Woodwork"); });
    }

    // Looked up by id at each call, so it follows a replaced row and gives null once the topic has
    // left the list.
    const ChatListRow* woodwork_row() { return main_window().topic_list->call(MUIM_ChatList_FindById, woodwork); }

    /// Picks the action in Woodwork's menu and answers its question; then `after` runs in the loop that comes next.
    void choose(const Action& action, std::function<void()> after = {}) {
        // The answers are queued in the order in which their loops come: the menu, the question if
        // there is one, then whatever `after` adds. The right click stands last because it opens
        // the menu and sets them off.
        meanwhile([this, action] { click(action.entry); });
        if (action.confirmed)
            meanwhile([this] { press_key(RAWKEY_RETURN); });
        if (after)
            after();
        right_click(locate_in(main_window().topic_list, "Woodwork").box.center());
    }

    /// Picks the action and keeps what the box that follows says.
    std::string told_after(const Action& action) {
        std::string told;
        // Cases of one test may use the same method, as closing and deleting each do twice, so the
        // wait below is for one call more than before and not for the first.
        const size_t asked = server.requests(action.method).size();
        choose(action, [&] {
            // The two texts cover both outcomes: "could not be" stands in a refusal, "did not
            // answer" in the box for a missing answer. Waiting for them passes over other loops
            // that come first.
            meanwhile_when([&] { return shows("could not be") || shows("did not answer"); },
                           [&] {
                               // The text is read before Return closes the box.
                               told = box_text();
                               press_key(RAWKEY_RETURN);
                           });
        });
        await_request(action.method, asked + 1);
        // The box may come after the request has been seen, and later still when no answer
        // arrives; the text stays empty until it has been read.
        await([&] { return !told.empty(); });
        return told;
    }

    /// Woodwork is listed as it was, and the service holds it so.
    void expect_woodwork_unchanged() {
        // Leaves time for a late update or a repeated request to change the row, which a check
        // made at once would miss.
        settle();
        const ChatListRow* row = woodwork_row();
        ASSERT_TRUE(row) << "the topic is still listed";
        EXPECT_FALSE(row->has(RowFlag::pinned));
        EXPECT_FALSE(row->has(RowFlag2::topic_closed));
        // The topic is muted from the start along with its forum, so here being muted is the
        // unchanged state and a failed unmuting must leave it.
        EXPECT_TRUE(row->is_muted(time_now()));
        const auto world = server.world();
        const auto& topics = world->chats.at(world->named("Open Workshop")).topics;
        // Stops here if the topic was deleted at the service, before its fields are read by an id
        // that would no longer exist.
        ASSERT_TRUE(topics.contains(woodwork));
        EXPECT_FALSE(topics.at(woodwork).value("pinned", false));
        EXPECT_FALSE(topics.at(woodwork).value("closed", false));
    }

    int32_t woodwork = 0;
};

/// A refused action names the service's reason, or how long to wait, and the topic stays as it was: before, a
/// refusal went only to the log, while the row showed the change until the worker sent it again, and a deleted topic
/// was gone from the list.
TEST_F(TopicActionsTest, ARefusedOrUnansweredActionIsToldAndTheTopicStaysAsItWas) {
    // The cases share one log-in and one topic, which works because each is expected to change
    // nothing. For the reason FLOOD_WAIT_300 the 300 seconds are told as 5 minutes; the other
    // reasons appear as the service names them.
    const struct {
        Action action;
        std::optional<localdc::RpcError> refusal; ///< None: no answer comes.
        std::string told;
    } cases[] = {
        {pin, localdc::RpcError{400, "PINNED_TOPICS_TOO_MUCH"}, std::string(pin.refused) + "PINNED_TOPICS_TOO_MUCH"},
        {close, localdc::RpcError{420, "FLOOD_WAIT_300"},
         std::string(close.refused) + "Too many tries. Please try again in 5 minutes."},
        {unmute, localdc::RpcError{400, "PEER_ID_INVALID"}, std::string(unmute.refused) + "PEER_ID_INVALID"},
        {erase, localdc::RpcError{403, "CHAT_ADMIN_REQUIRED"}, std::string(erase.refused) + "CHAT_ADMIN_REQUIRED"},
        {close, std::nullopt, "Telegram did not answer: it is not known whether the topic was changed."},
        {erase, std::nullopt, "Telegram did not answer: it is not known whether the topic was changed."},
    };
    for (const auto& [action, refusal, told] : cases) {
        SCOPED_TRACE(told);
        // Arranged just before the action, as it applies to the next call of that method.
        if (refusal)
            server.fail_next(action.method, *refusal);
        else
            server.mishandle_next(action.method, localdc::Mishap::ignore);
        EXPECT_THAT(told_after(action), testing::HasSubstr(told));
        expect_woodwork_unchanged();
    }
}

/// Nothing is shown as done before the service has taken it.
TEST_F(TopicActionsTest, ATopicChangesOnlyOnceTheServiceHasTakenTheChange) {
    // Each action is paired with the flag that its row shows once it is done. Pinning and closing
    // set different flags, so the second case can run on the topic that the first has left pinned.
    const std::pair<Action, std::function<bool()>> cases[] = {
        {pin, [&] { return woodwork_row()->has(RowFlag::pinned); }},
        {close, [&] { return woodwork_row()->has(RowFlag2::topic_closed); }},
    };
    for (const auto& [action, shown_done] : cases) {
        SCOPED_TRACE(action.entry);
        // Updates are held back as well as the answer; an update could otherwise change the row
        // first, and the check would not tell what the client does by itself.
        server.faults()->withhold_updates = true;
        server.mishandle_next(action.method, localdc::Mishap::hold_answer);
        const size_t asked = server.requests(action.method).size();
        choose(action);
        await_request(action.method, asked + 1);
        // Gives the client time to mark the row too early, if it were to do so without waiting for
        // the answer.
        settle();
        EXPECT_FALSE(shown_done()) << "shown as done before the answer";
        // The answer is let go first and the updates are allowed after it; from then on the row
        // has to show the change.
        server.release_answers();
        server.faults()->withhold_updates = false;
        await(shown_done);
    }
    EXPECT_FALSE(shows("could not be"));
}

} // namespace
