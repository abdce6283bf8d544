/*
 * Covers the ways out of a chat: forwarding through the picker, the share window for posts, QR
 * pictures and invite links, and copied message links. A test chooses chats in the picker by
 * clicks or keys, sends, waits for the requests to be recorded and then compares what the server's
 * world holds for the recipients. Refusals are queued on the server before the send, and the box
 * that tells of them is read while it is open. The last fixture repeats a share with over a
 * hundred chats.
 */
#include "base/format.h"
#include "core/service_settings.h"
#include "e2e/chats/chats_test.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/host/keys.h"

namespace {

using localdc::Json;

class SharingTest : public ChatsTest {
protected:
    // The number of chats is passed on to ChatsTest; ManyChatsSharingTest below uses it for a long
    // list.
    explicit SharingTest(int chats = 0) : ChatsTest(chats) {}

    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    /// What `user` last has in the chat with `peer`, as the service keeps it.
    Json newest_content(localdc::Id user, localdc::Id peer) {
        auto world = server.world();
        // A reference into the world's own set, so the world handle above has to live as long as
        // it is used.
        const std::set<int32_t>& ids = world->history(user, peer);
        return ids.empty() ? Json() : world->message_at(user, peer, *ids.rbegin()).content;
    }

    size_t history_size(localdc::Id user, localdc::Id peer) { return server.world()->history(user, peer).size(); }

    /// What `sender` has written to `user`, oldest first, as the service keeps it for `user`, who may answer.
    std::vector<Json> written_by(localdc::Id sender, localdc::Id user) {
        auto world = server.world();
        std::vector<Json> written;
        for (const int32_t id : world->history(user, sender)) {
            const localdc::Message& message = world->message_at(user, sender, id);
            // The chat holds both sides' messages. Counting one sender's alone keeps a friend's
            // answer from upsetting a test.
            if (message.from == sender)
                written.push_back(message.content);
        }
        return written;
    }

    /// The round button beside the bottom of a post, found by its tooltip.
    Point share_button_of(std::string_view bottom_line) {
        const Rect words = locate_in(main_window().chat_view, bottom_line).box;
        const Rect view = box_of(main_window().chat_view);
        // The button has no text to search for, so the pointer walks right from the end of the
        // words in steps of 6 pixels, along their middle, until the tooltip appears. It stops 4
        // pixels short of the edge of the view.
        for (int x = words.right(); x < view.right() - 4; x += 6) {
            hover(Point{x, words.center().y});
            // The tooltip needs the pointer to rest, so each step lets a second go by.
            advance(1s);
            if (shows("Right-click to select"))
                return {x, words.center().y};
        }
        // Thrown because a function that returns a Point cannot use gtest's fatal assertions; this
        // ends the test.
        throw std::runtime_error("no share button");
    }

    /// Clicks a row of the topmost window by its title.
    void click_row(std::string_view title) { click(locate(title).box.center()); }
};

TEST_F(SharingTest, SelectedMessagesAreForwardedThroughThePicker) {
    open_sam();
    // Queued for the menu that the right click opens. After it a plain click on a message adds
    // that message to the selection, which makes the 2 in "Forward 2".
    meanwhile([&] { click("Select"); });
    right_click(message_with("Guilty"));
    click(message_with("in the car"));
    click("Forward 2");
    EXPECT_THAT(window_titles(), testing::Contains("Forward to..."));
    screenshot("forward_picker");
    type("Maya");
    click_row("Maya Lindqvist");
    // Choosing a chat sends nothing yet: it opens the chat with the forward waiting in the bar,
    // and the Return below sends it.
    await([&] { return view_shows("cinnamon buns"); });
    EXPECT_TRUE(shows("2 forwarded messages"));
    screenshot("forward_bar");

    const localdc::Id maya = peer("Maya Lindqvist");
    const size_t before = written_by(robin, maya).size();
    type("\n");
    await_request("messages.forwardMessages");
    const Json request = server.last_request("messages.forwardMessages");
    // Both messages travel in one request, unlike a share, which makes one request for each chat.
    EXPECT_EQ(request["id"].size(), 2U);
    await([&] { return written_by(robin, maya).size() == before + 2; }); // Maya's answer may come between
    // The list is oldest first, so the last entry is the later of the two messages and their order
    // was kept.
    const Json newest = written_by(robin, maya).back();
    EXPECT_EQ(newest["message"], "I'll put it in the car right now");
    EXPECT_TRUE(newest.contains("fwd_from"));
}

/// Return in the picker's search takes the only chat that it leaves, and nothing while none is left.
TEST_F(SharingTest, ReturnInThePickersSearchTakesTheOnlyMatch) {
    open_sam();
    pick_from_menu(message_with("Guilty"), "Forward");
    EXPECT_THAT(window_titles(), testing::Contains("Forward to..."));
    // The Return at the end finds an empty list, so the picker must stay open.
    type("Nobody by that name\n");
    EXPECT_THAT(window_titles(), testing::Contains("Forward to..."));
    // One Backspace for each of the 19 characters typed; the Return left none in the field.
    for (size_t i = 0; i < std::string_view("Nobody by that name").size(); ++i)
        press_key(RAWKEY_BACKSPACE);
    type("Maya\n");
    await([&] { return view_shows("cinnamon buns"); });
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Forward to...")));
    type("\n");
    await_request("messages.forwardMessages");
    EXPECT_EQ(server.last_request("messages.forwardMessages")["id"].size(), 1U);
}

/// The keys move a cursor of the picker's own; only Return takes the chat under it.
TEST_F(SharingTest, ThePickersKeysMoveACursorAndReturnTakesItsChat) {
    open_sam();
    pick_from_menu(message_with("Guilty"), "Forward");
    type("a");
    // The row at index 1 is the second one shown. Its title is copied now, because the picker is
    // closed by the time it is compared.
    const std::string second(picker.forward_window.list->call(MUIM_ChatList_GetShownRow, 1)->title.view());
    press_key(RAWKEY_DOWN); // from the search into the list
    // The first press enters the list at its first row, this one moves on to the second, whose
    // title was kept above.
    press_key(RAWKEY_DOWN);
    EXPECT_THAT(window_titles(), testing::Contains("Forward to...")) << "moving takes no chat";
    screenshot("forward_picker_cursor");
    type("\n");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Forward to...")));
    EXPECT_TRUE(shows_in(main_window().chat_header, second));
}

/// A forward that the service refuses is told; the bar does not just close as if it had gone.
TEST_F(SharingTest, ARefusedForwardIsTold) {
    open_sam();
    pick_from_menu(message_with("Guilty"), "Forward");
    type("Maya\n");
    await([&] { return view_shows("cinnamon buns"); });
    // Armed after the chat is chosen and just before the Return that sends, so that this forward
    // is the one to meet it.
    server.fail_next("messages.forwardMessages", {400, "CHAT_FORWARDS_RESTRICTED"});
    std::string told;
    meanwhile([&] {
        told = box_text();
        press_key(RAWKEY_RETURN);
    });
    type("\n");
    await_request("messages.forwardMessages");
    // The request is recorded before its refusal has come back and the box has been read, so the
    // text is awaited separately.
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The forward to Maya Lindqvist failed: CHAT_FORWARDS_RESTRICTED"));
}

TEST_F(SharingTest, APostIsSharedWithSeveralChatsAtOnce) {
    open_chat("Field Notes", "above the fog");
    const Point share = share_button_of("3 comments");
    click(share);
    EXPECT_THAT(window_titles(), testing::Contains("Share with..."));
    EXPECT_TRUE(shows("Copy share link"));
    for (const char* name : {"Sam Okafor", "Family"})
        click_row(name);
    screenshot("share_post");
    // Counted from Sam's side, since the copy has to arrive with him and not merely leave Robin.
    const size_t sam_before = history_size(sam, robin);
    click("Send");
    // One request for each of the two chats.
    await_request("messages.forwardMessages", 2);
    await([&] { return history_size(sam, robin) == sam_before + 1; });
    EXPECT_TRUE(newest_content(sam, robin).contains("fwd_from"));
    EXPECT_EQ(newest_content(robin, peer("Family"))["message"], newest_content(sam, robin)["message"]);
    await([&] { return view_shows("Message forwarded to"); });
    EXPECT_TRUE(view_shows("Sam Okafor"));
}

/// The chip of Saved Messages among the recipients shows their sign, as their row does, not the account's own photo.
TEST_F(SharingTest, TheChipOfSavedMessagesShowsTheirSign) {
    open_chat("Field Notes", "above the fog");
    click(share_button_of("3 comments"));
    click_row("Saved Messages");
    const Rect field = box_of(picker.share_window.recipients);
    const Rect name = locate_in(field, "Saved Messages").box;
    // The strip left of the name, from the edge of the field, with one line's height added above
    // and below. A name 8 pixels high gives a strip of 24.
    const Rect before_name = Rect::from_edges(field.x, name.y - name.height, name.x, name.bottom() + name.height);
    screenshot("share_saved_messages_chip");
    // Wants more blue than twice the strip's height, over 48 pixels for a strip of 24, so a few
    // stray pixels of the colour do not pass for the disc.
    EXPECT_GT(count_pixels(before_name, 0x4E9CE4), before_name.height * 2) << "the blue disc of the bookmark";
    press_key(RAWKEY_ESC);
}

/// When chosen chats are refused, the user hears which got nothing and why, and no notice says all went: one reason
/// for all of them, or a short line for each where they differ.
TEST_F(SharingTest, AShareThatChatsMissIsToldWithTheirReasons) {
    using Refusals = std::vector<localdc::RpcError>;
    // Each case pairs the refusals to queue with the parts that the box must contain. Two chats
    // are chosen each time, so in the first case one of them still gets the post.
    const std::pair<Refusals, std::vector<const char*>> cases[] = {
        {{{403, "CHAT_WRITE_FORBIDDEN"}}, {"failed: CHAT_WRITE_FORBIDDEN"}},
        {{{403, "CHAT_WRITE_FORBIDDEN"}, {403, "CHAT_WRITE_FORBIDDEN"}},
         {"The forward to 2 chats failed: CHAT_WRITE_FORBIDDEN"}},
        {{{403, "CHAT_WRITE_FORBIDDEN"}, {400, "CHAT_FORWARDS_RESTRICTED"}},
         {"The forward failed for these chats:", ": CHAT_WRITE_FORBIDDEN", ": CHAT_FORWARDS_RESTRICTED",
          "Sam Okafor: ", "Family: "}},
    };
    open_chat("Field Notes", "above the fog");
    // The requests of all the cases add up on the server, so the count to wait for goes 2, 4, 6.
    size_t asked = 0;
    for (const auto& [refusals, expected] : cases) {
        SCOPED_TRACE(expected.front());
        click(share_button_of("3 comments"));
        for (const char* name : {"Sam Okafor", "Family"})
            click_row(name);
        for (const localdc::RpcError& refusal : refusals)
            server.fail_next("messages.forwardMessages", refusal);
        std::string told;
        meanwhile([&] {
            told = box_text();
            press_key(RAWKEY_RETURN);
        });
        click("Send");
        asked += 2;
        await_request("messages.forwardMessages", asked);
        await([&] { return !told.empty(); });
        // With one refusal, whichever chat is asked first meets it, so either name will do.
        if (refusals.size() == 1) {
            EXPECT_THAT(told, testing::ContainsRegex("The forward to (Sam Okafor|Family) failed"));
        }
        for (const char* part : expected)
            EXPECT_THAT(told, testing::HasSubstr(part));
        // Lets the window draw first, so that a notice on its way would be seen by the check
        // below.
        settle();
        EXPECT_FALSE(view_shows("Message forwarded to"));
    }
}

TEST_F(SharingTest, AMessageLinkIsPublicUnlessCtrlIsHeld) {
    open_chat("Field Notes", "above the fog");
    pick_from_menu(message_with("above the fog"), "Copy Post Link");
    const std::string link = TextEdit_ClipReadText(200);
    EXPECT_TRUE(link.find("/fieldnotes/") != std::string::npos) << link;
    EXPECT_TRUE(view_shows("Link copied to clipboard."));

    // The click on the menu item is queued with Ctrl held, and the right click then opens the menu
    // for it.
    meanwhile([&] { click("Copy Post Link", IEQUALIFIER_CONTROL); });
    right_click(message_with("above the fog"));
    const std::string private_link = TextEdit_ClipReadText(200);
    EXPECT_TRUE(private_link.find("/c/") != std::string::npos) << private_link;
    // What follows the last slash is the message's number, and both links must name the same
    // message.
    EXPECT_EQ(private_link.substr(private_link.rfind('/')), link.substr(link.rfind('/')));
    EXPECT_TRUE(view_shows("only work for members"));
}

TEST_F(SharingTest, AQrPictureGoesToThreeChatsWithTheComment) {
    // The link is handed over before the picker opens for it, as the invite link is in the next
    // test.
    gui_share_set_qr_link("https://t.me/+invitation");
    gui_share_link_picker_open(ShareSource::qr_link);
    EXPECT_THAT(window_titles(), testing::Contains("Share with..."));
    EXPECT_TRUE(shows("Cancel"));
    // A picture is being shared here, so there is no link to copy and Cancel stands in the
    // button's place.
    EXPECT_FALSE(shows("Copy share link"));
    for (const char* name : {"Sam Okafor", "Maya Lindqvist", "Family"})
        click_row(name);
    EXPECT_TRUE(shows("Send"));
    click("Comment");
    type("Scan this");
    screenshot("share_qr");
    click("Send");
    // One picture for each of the three chats.
    await_request("messages.sendMedia", 3);
    // Robin's newest picture in each chat: a chatty friend may have answered since.
    const auto picture_caption = [&](localdc::Id chat) -> std::optional<std::string> {
        auto world = server.world();
        const std::set<int32_t>& ids = world->history(robin, chat);
        // Walks from the newest id back and skips what is not Robin's or has no picture. No value
        // means that the picture has not arrived, which an empty caption would not say.
        for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
            const localdc::Message& message = world->message_at(robin, chat, *id);
            if (message.from == robin && message.content.contains("media"))
                return message.content.value("message", "");
        }
        return std::nullopt;
    };
    for (const char* name : {"Sam Okafor", "Maya Lindqvist", "Family"}) {
        const localdc::Id chat = peer(name);
        await([&] { return picture_caption(chat).has_value(); });
        EXPECT_EQ(picture_caption(chat), "https://t.me/+invitation") << name;
    }
    // The comment goes as a message of its own after each picture, whose caption is the link:
    // three pictures, three messages.
    EXPECT_EQ(server.requests("messages.sendMessage").size(), 3U);
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Share with...")));
}

TEST_F(SharingTest, AnInviteLinkIsCopiedOrSentWithTheComment) {
    gui_share_set_invite_link("");
    gui_share_link_picker_open(ShareSource::invite_link);
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Share with..."))) << "no link, no window";

    gui_share_set_invite_link("https://t.me/+trailcrew");
    gui_share_link_picker_open(ShareSource::invite_link);
    ASSERT_THAT(window_titles(), testing::Contains("Share with..."));
    // The comment field appears with the first chosen chat, so it is looked for before and after
    // the choice.
    EXPECT_FALSE(shows("Comment")) << "only with a chat chosen";
    click("Copy share link");
    EXPECT_EQ(TextEdit_ClipReadText(200), "https://t.me/+trailcrew");
    EXPECT_THAT(window_titles(), testing::Contains("Share with...")) << "copying keeps it open";

    click(picker.share_window.search_field);
    type("Fam");
    EXPECT_FALSE(shows_in(picker.share_window.list, "Sam Okafor")) << "the search filters the chats";
    EXPECT_TRUE(shows_in(picker.share_window.list, "Family"));
    click_row("Family");
    EXPECT_TRUE(shows("Send"));
    click("Comment");
    type("Join us");
    click("Send");
    await_request("messages.sendMessage");
    // Here link and comment share one text message with a line break between them, unlike the QR
    // picture, where the comment is sent apart.
    await([&] {
        return newest_content(robin, peer("Family")).value("message", "") == "https://t.me/+trailcrew\nJoin us";
    });
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Share with...")));
}

/// Without a link to copy the window can only send, once a chat is chosen.
TEST_F(SharingTest, AMessageWithoutALinkOffersOnlyCancelUntilAChatIsChosen) {
    open_sam();
    // The id is copied into a variable of its own because the span in the next call points at it.
    const int32_t message = gui_msglist_get(gui_current_chat())->records.back()->id;
    gui_share_set_message(gui_current_chat(), std::span(&message, 1), "", false);
    gui_share_link_picker_open(ShareSource::message_link);
    ASSERT_THAT(window_titles(), testing::Contains("Share with..."));
    EXPECT_TRUE(shows("Cancel"));
    EXPECT_FALSE(shows("Copy share link"));
    click_row("Maya Lindqvist");
    // Choosing a chat turns Cancel into Send and brings the comment field; the second click on the
    // same row undoes both.
    EXPECT_TRUE(shows("Send"));
    EXPECT_TRUE(shows("Comment"));
    click_row("Maya Lindqvist"); // chosen no more
    EXPECT_FALSE(shows("Send"));
    EXPECT_FALSE(shows("Comment"));
    EXPECT_TRUE(shows("Cancel"));
    click("Cancel");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Share with...")));
}

/// A comment's link names the channel's post and the comment, and opens the comment in the post's discussion.
TEST_F(SharingTest, ACommentsLinkOpensItInThePostsDiscussion) {
    // Zero stands for not found, and both ids are checked before they go into the expected link.
    int32_t post = 0;
    int32_t comment = 0;
    std::string group_id;
    {
        // The ids are read from the world, as the link has to name them exactly. The block ends
        // the use of the world before the client is driven.
        const auto world = server.world();
        const localdc::Id channel = world->named("Field Notes");
        const localdc::Id group = world->named("Field Notes Chat");
        group_id = std::to_string(group);
        for (const int32_t id : world->history(robin, channel)) {
            // The post is known by how it begins, the comment below by its whole text.
            if (world->message_at(robin, channel, id).content.value("message", "").starts_with("Ten minutes"))
                post = id;
        }
        for (const int32_t id : world->history(robin, group)) {
            if (world->message_at(robin, group, id).content.value("message", "") == "Adding it to the list!")
                comment = id;
        }
    }
    ASSERT_NE(post, 0);
    ASSERT_NE(comment, 0);
    const std::string host = service_settings().link_host();

    open_chat("Field Notes", "above the fog");
    click(message_with("3 comments"));
    await([&] { return view_shows("Adding it to the list!"); });
    pick_from_menu(message_with("Adding it to the list!"), "Copy Message Link");
    const std::string link = TextEdit_ClipReadText(200);
    // The post comes first and the comment as a parameter: post 7 and comment 12 end the link in
    // "/fieldnotes/7?comment=12".
    EXPECT_EQ(link, format_text("https://%s/fieldnotes/%ld?comment=%ld", host, post, comment));
    EXPECT_TRUE(view_shows("Link copied to clipboard."));

    // The group has no username: its own link serves only its members.
    meanwhile([&] { click("Copy Message Link", IEQUALIFIER_CONTROL); });
    right_click(message_with("Adding it to the list!"));
    const std::string private_link = TextEdit_ClipReadText(200);
    // Ctrl gives the group's own numbers instead, so the comment now stands where the post stood.
    // The thread's value is left open; just its presence is checked.
    EXPECT_THAT(private_link, testing::StartsWith(format_text("https://%s/c/%s/%ld?thread=", host, group_id, comment)));

    server.world()->send_text(sam, robin, "Look at this: " + link);
    open_sam();
    // Clears the record, so that the request checked below comes from the click on the link and
    // not from opening the discussion earlier.
    server.forget_requests();
    click(message_with(link.substr(8, 12)));
    // The open chat must be the thread of this very post; the group opened as a plain chat would
    // not do.
    await([&] {
        const ChatListRow* open = gui_current_row();
        return open && open->has(RowFlag::thread_view) && open->channel_post_id == post;
    });
    // The client has to ask for the discussion by the number of the channel's post, not by the
    // comment's.
    EXPECT_EQ(server.last_request("messages.getDiscussionMessage").value("msg_id", 0), post);
    await([&] { return view_shows("Adding it to the list!"); });
}

/// The post at the head of its comments counts the channel post's views, not those of its copy in the group.
TEST_F(SharingTest, TheHeadOfACommentThreadShowsThePostsViews) {
    open_chat("Field Notes", "above the fog");
    click(message_with("3 comments"));
    await([&] { return view_shows("Adding it to the list!"); });
    const auto post_views = [&] {
        const auto world = server.world();
        const localdc::Id channel = world->named("Field Notes");
        for (const int32_t id : world->history(robin, channel)) {
            const Json& content = world->message_at(robin, channel, id).content;
            if (content.value("message", "").starts_with("Ten minutes"))
                return content.value("views", 0);
        }
        return 0;
    };
    // Gives -1 while no head is loaded and post_views() gives 0 when it finds no post, so the two
    // cannot agree by both missing.
    const auto head_views = [] {
        const auto head = gui_msglist_find_if(
            [](const CVChatMsg& record) { return record.thread_flags.has(ThreadFlag::thread_root); });
        return head ? head->record()->views : -1;
    };
    // The floor of 2000 keeps an agreement on 0 or on some small count from passing.
    await([&] { return head_views() > 2000 && head_views() == post_views(); });
    EXPECT_TRUE(view_shows(std::to_string(head_views())));
    screenshot("comments_head");
}

} // namespace

/// More chats than one forward request may name.
class ManyChatsSharingTest : public SharingTest {
protected:
    // Enough chats for the 104 that the test chooses, with some to spare.
    ManyChatsSharingTest() : SharingTest(130) {}

    /// Clicks rows of the share list, scrolling down as needed, until `count` are chosen.
    void choose_rows(size_t count) {
        ChatList& list = *picker.share_window.list;
        // Goes by the rows' order in the list and stops as soon as enough are chosen. A click that
        // chose nothing is made up for by a later row.
        for (int32_t index = 0; chosen_rows(list).size() < count; ++index) {
            const ChatListRow* row = list.call(MUIM_ChatList_GetByIndex, index);
            // No row at this index means that the list ended too early. The assertion leaves this
            // helper alone; the test goes on to its own waits.
            ASSERT_NE(row, nullptr) << index << " rows, " << chosen_rows(list).size() << " chosen";
            const std::string title = row->title.str();
            std::optional<FoundText> seen = find_in(list, title);
            // Scrolls down by 2 for up to 20 turns. It never scrolls up, which is enough because
            // the rows are taken from the top.
            for (int turns = 0; turns < 20 && !seen; ++turns) {
                wheel(&list, 2);
                seen = find_in(list, title);
            }
            ASSERT_TRUE(seen) << title;
            click(seen->box.center());
        }
    }

    /// One picture of the screen tells both whether the row is in sight and where.
    std::optional<FoundText> find_in(const ChatList& list, std::string_view title) {
        // The picture is taken after the drawing has settled, or the click could land where the
        // row stood before the scroll.
        settle();
        return ScreenText(desktop().picture(), box_of(&list)).find(title);
    }
};

TEST_F(ManyChatsSharingTest, APostGoesToEveryChosenChatEvenPastOneRequestsLimit) {
    // Over a hundred, so the recipients do not fit into one request for many chats.
    constexpr size_t chosen = 104;
    // The chat list loads its chats page by page as it is scrolled.
    for (int turns = 0; turns < 100 && gui_chat_rows().size() <= chosen + 5; ++turns) {
        // Goes on until 110 chats are loaded, more than the 104 to choose plus 5, or gives up
        // after 100 turns. The worker fetches each page, so it is waited for before the next look.
        wheel(main_window().chat_list, 20);
        await_worker();
    }
    // Tells a list that stopped loading apart from a failure of the share itself.
    ASSERT_GT(gui_chat_rows().size(), chosen + 5);
    for (int turns = 0; turns < 100 && !list_shows("Field Notes"); ++turns)
        wheel(main_window().chat_list, -20);
    // Field Notes had scrolled out of sight; the list was turned back up above so that it can be
    // clicked.
    open_chat("Field Notes", "above the fog");
    click(share_button_of("3 comments"));
    ASSERT_THAT(window_titles(), testing::Contains("Share with..."));
    choose_rows(chosen);
    click("Send");
    // The share sends one request for each chat, 104 in all.
    await_request("messages.forwardMessages", chosen);
    await([&] { return view_shows("Message forwarded to"); });
    EXPECT_TRUE(view_shows(format_text("%zu chats", chosen)));
    // The wait above is for the number to be reached. This equality, checked after the notice,
    // also rules out a chat that was sent the post twice.
    EXPECT_EQ(server.requests("messages.forwardMessages").size(), chosen);
}
