#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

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

} // namespace
