#include "e2e/people/people_test.h"
#include "gui/chat/list/chat_list_keys.h"
#include "gui/widgets/editor/text_edit.h"
#include "worker/peers/dialog_table.h"

namespace {

using localdc::Json;

class NewTopicTest : public PeopleTest {
protected:
    /// The New Topic window of "Open Workshop", from its list's header, with `name` typed.
    void open_new_topic(std::string_view name) {
        click(row_of("Open Workshop"));
        await([&] { return shows_in(main_window().topic_list, "Woodwork"); });
        meanwhile([this] { click("Create topic"); });
        click(point_in(main_window().topic_header, box_of(main_window().topic_header).width - 20, 20));
        await([&] { return has_window("New Topic"); });
        type(name);
    }

    /// Create: the window closes and the topic, yet to be made by its first message, is open.
    void create_topic(std::string_view name) {
        click(over_chat_view("Create"));
        await([&] { return !has_window("New Topic") && shows_in(main_window().chat_header, name); });
    }
};

TEST_F(NewTopicTest, ANewTopicWithAnIconIsMadeByItsFirstMessage) {
    open_new_topic("Bikes");
    await_request("messages.getStickerSet");
    await([&] { return has_window("New Topic"); });
    screenshot("new_topic");
    // The first icon after the letter tile, in the row below the note (the preview before the name has a "B" too).
    const Rect note = locate("Choose a topic name and icon").box;
    const FoundText letter = locate_in(Rect{note.x - 30, note.bottom(), note.width + 60, 60}, "B");
    click(Point{letter.box.center().x + 48, letter.box.center().y});
    create_topic("Bikes");
    type("First ride on Sunday");
    press_key(RAWKEY_RETURN);
    const Json created = request_of("messages.createForumTopic");
    EXPECT_EQ(created.at("title"), "Bikes");
    EXPECT_NE(created.value("icon_emoji_id", localdc::Id{0}), localdc::Id{0});
    EXPECT_TRUE(created.contains("icon_color"));
}

/// The one who makes a topic finds it in the forum's list from the start, and once, as the service's own topic, after
/// its first message.
TEST_F(NewTopicTest, ANewTopicIsListedBeforeItsFirstMessage) {
    open_new_topic("Bikes");
    create_topic("Bikes");
    await([&] { return shows_in(main_window().topic_list, "Bikes"); });
    screenshot("new_topic_listed");
    EXPECT_TRUE(server.requests("messages.createForumTopic").empty());

    // Away and back: the topic that is still to be made opens from its row.
    click(locate_in(main_window().topic_list, "Woodwork").box.center());
    await([&] { return shows_in(main_window().chat_header, "Woodwork"); });
    click(locate_in(main_window().topic_list, "Bikes").box.center());
    await([&] { return shows_in(main_window().chat_header, "Bikes"); });

    type("First ride on Sunday\n");
    await_request("messages.createForumTopic");
    int32_t created = 0;
    await([&] {
        const auto world = server.world();
        for (const auto& [id, topic] : world->chats.at(world->named("Open Workshop")).topics) {
            if (topic.value("title", "") == "Bikes")
                created = id;
        }
        return created != 0 && main_window().topic_list->call(MUIM_ChatList_FindById, created) != nullptr;
    });
    EXPECT_EQ(main_window().topic_list->call(MUIM_ChatList_FindById, pending_topic_thread), nullptr);
    await([&] { return shows_in(main_window().topic_list, "First ride on Sunday"); });
    EXPECT_EQ(server.requests("messages.createForumTopic").size(), 1U);
}

constexpr std::array<Rgb, 6> topic_colours{0x6FB9F0, 0xFFD67E, 0xCB86DB, 0x8EEE98, 0xFF93B2, 0xFB6F5F};

TEST_F(NewTopicTest, TheNewTopicsPreviewTakesAnotherColourAtAClick) {
    open_new_topic("  42 Bikes ");
    await_request("messages.getStickerSet");
    await([&] { return has_window("New Topic"); });
    const Rect name = locate("42 Bikes").box;
    // The round preview before the name, which stands higher than the name, in the middle of the field and its label:
    // read over a few pixels, from a line above the name to its foot.
    const auto preview = [&] {
        std::vector<Rgb> seen;
        for (int y = name.y - name.height; y < name.bottom(); y += 2) {
            for (int x = name.x - scaled(60); x < name.x; x += 2)
                seen.push_back(pixel(Point{x, y}));
        }
        return seen;
    };
    const std::vector<Rgb> before = preview();
    screenshot("new_topic_preview");
    click(Point{name.x - scaled(40), name.center().y});
    await([&] { return preview() != before; });
    screenshot("new_topic_recoloured");

    create_topic("42 Bikes");
    type("First ride");
    press_key(RAWKEY_RETURN);
    const Json created = request_of("messages.createForumTopic");
    EXPECT_EQ(created.at("title"), "42 Bikes");
    EXPECT_THAT(topic_colours, testing::Contains(created.value("icon_color", Rgb{0})));
    // Electronics, Woodwork and Letterpress have the first three colours: a new topic takes one of the others.
    EXPECT_THAT(std::span(topic_colours).first(3),
                testing::Not(testing::Contains(created.value("icon_color", Rgb{0}))));
    EXPECT_EQ(created.value("icon_emoji_id", localdc::Id{0}), localdc::Id{0}) << "the letter, not an icon";
}

/// The window goes with its forum, and nothing is made for a forum that is gone.
TEST_F(NewTopicTest, TheNewTopicWindowClosesWhenItsForumIsDeleted) {
    open_new_topic("Bikes");
    localdc::Json request;
    localdc::Id owner = 0;
    {
        const auto world = server.world();
        const localdc::Id forum = world->named("Open Workshop");
        owner = world->chats.at(forum).creator;
        request = localdc::make("channels.deleteChannel", {{"channel", world->input_channel(forum)}});
    }
    server.call_as(owner, request);
    await([&] { return !has_window("New Topic") && !list_shows("Open Workshop"); });
}

/// The topic is made with its first message: an admin who took the right away meanwhile has the user told why not, and
/// the message waits in the input. Once the right is back, sending again makes the topic and sends it once.
TEST_F(NewTopicTest, ANewTopicThatTheServiceRefusesIsToldWithTheReasonAndKeepsItsText) {
    open_new_topic("Bikes");
    create_topic("Bikes");
    {
        auto world = server.world();
        world->chats.at(world->named("Open Workshop")).members.at(robin).banned_rights =
            localdc::make("chatBannedRights", {{"manage_topics", true}});
    }
    bool told = false;
    meanwhile_when([&] { return shows("The topic could not be created: CHAT_ADMIN_REQUIRED"); },
                   [&] {
                       told = true;
                       screenshot("new_topic_refused");
                       click("OK");
                   });
    type("First ride on Sunday");
    press_key(RAWKEY_RETURN);
    await_request("messages.createForumTopic");
    await([&] { return told; });
    server.take_violations();
    EXPECT_EQ(main_window().message_field->text(), "First ride on Sunday");
    EXPECT_TRUE(server.requests("messages.sendMessage").empty());
    screenshot("new_topic_text_kept");

    {
        auto world = server.world();
        world->chats.at(world->named("Open Workshop")).members.at(robin).banned_rights = localdc::Json();
    }
    click(main_window().message_field);
    press_key(RAWKEY_RETURN);
    await([&] { return !server.requests("messages.sendMessage").empty(); });
    EXPECT_EQ(server.requests("messages.createForumTopic").size(), 2u);
    const std::vector<localdc::Request> sent = server.requests("messages.sendMessage");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().body.at("message"), "First ride on Sunday");
    await([&] { return main_window().message_field->text().empty() && shows_in(main_window().chat_header, "Bikes"); });
    const auto world = server.world();
    const localdc::Chat& forum = world->chats.at(world->named("Open Workshop"));
    EXPECT_EQ(std::ranges::count_if(forum.topics,
                                    [](const auto& topic) { return topic.second.value("title", "") == "Bikes"; }),
              1);
}

/// A topic that the service takes and never answers may be there all the same: the notice says so in place of an
/// error code, and the first message goes back into the input.
TEST_F(NewTopicTest, ANewTopicWithoutAnAnswerIsToldAsUncertain) {
    open_new_topic("Bikes");
    create_topic("Bikes");
    std::string told;
    meanwhile_when([&] { return shows("could not be created") || shows("did not answer"); },
                   [&] {
                       told = box_text();
                       click("OK");
                   });
    server.mishandle_next("messages.createForumTopic", localdc::Mishap::ignore);
    type("First ride on Sunday");
    press_key(RAWKEY_RETURN);
    await_request("messages.createForumTopic");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether the topic was created."));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("rc=")));
    EXPECT_EQ(main_window().message_field->text(), "First ride on Sunday");
    EXPECT_TRUE(server.requests("messages.sendMessage").empty());
}

} // namespace
