#include "e2e/people/people_test.h"
#include "gui/features/chats/chats.h"

namespace {

using localdc::Json;
using localdc::make;

class TopicsTest : public PeopleTest {
protected:
    bool topics_show(std::string_view text) { return shows_in(main_window().topic_list, text); }
};

TEST_F(TopicsTest, AForumOpensItsTopicsAndATopicOpensAsAChat) {
    click(row_of("Open Workshop"));
    await([&] { return main_window().topic_panel->get(MUIA_ShowMe) && topics_show("Woodwork"); });
    EXPECT_TRUE(topics_show("Electronics") && topics_show("Letterpress"));
    EXPECT_FALSE(main_window().chats_group->get(MUIA_ShowMe));
    await_request("messages.getForumTopics");
    screenshots("topics_panel");

    click(locate_in(main_window().topic_list, "Woodwork").box.center());
    await([&] { return view_shows("Does anyone have long clamps I could borrow?"); });
    EXPECT_FALSE(view_shows("The small press has new rollers."));
    screenshots("topic_chat");

    click(point_in(main_window().topic_header, 16, 20));
    await([&] { return main_window().chats_group->get(MUIA_ShowMe); });
    EXPECT_FALSE(main_window().topic_panel->get(MUIA_ShowMe));
}

/// A message in a topic reaches the forum's row: its topic boxes name that topic first, and it counts as unread.
TEST_F(TopicsTest, ANewMessageInATopicLeadsTheForumsRow) {
    await([&] { return list_shows("Open Workshop"); });
    Json reply_to;
    localdc::Id forum = 0;
    {
        const auto world = server.world();
        forum = world->named("Open Workshop");
        for (const auto& [id, topic] : world->find_chat(forum)->topics) {
            if (topic["title"] == "Letterpress")
                reply_to = make("inputReplyToMessage", {{"reply_to_msg_id", id}, {"top_msg_id", id}});
        }
    }
    ASSERT_FALSE(reply_to.is_null());
    const ChatListRow* row = nullptr;
    await([&] {
        for (ChatListRow* each : gui_chat_rows())
            row = each->title.view() == "Open Workshop" ? each : row;
        return row && !row->topic_previews.empty();
    });
    const int32_t unread_before = row->unread_count;
    const auto first_topic = [&] {
        const std::string_view previews = row->topic_previews.view();
        return previews.substr(0, previews.find(topic_preview_separator));
    };
    EXPECT_FALSE(first_topic().find("Letterpress") != std::string_view::npos);

    server.call_as(sam, make("messages.sendMessage", {{"peer", server.world()->input_peer(forum)},
                                                      {"message", "New rollers are in."},
                                                      {"random_id", 77},
                                                      {"reply_to", reply_to}}));
    await([&] { return first_topic().find("Letterpress") != std::string_view::npos; });
    EXPECT_EQ(static_cast<uint8_t>(first_topic().front()) & to_underlying(TopicPreviewFlag::unread),
              to_underlying(TopicPreviewFlag::unread));
    EXPECT_GE(row->unread_count, unread_before);
    await([&] { return shows_in(main_window().chat_list, "Letterpress"); });
    screenshot("forum_row_topic_changed");
}

} // namespace
