#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

TEST_F(PeopleTest, ANewTopicWithAnIconIsMadeByItsFirstMessage) {
    click(row_of("Open Workshop"));
    await([&] { return shows_in(main_window().topic_list, "Woodwork"); });
    meanwhile([this] { click("Create topic"); });
    click(point_in(main_window().topic_header, box_of(main_window().topic_header).width - 20, 20));
    await([&] { return has_window("New Topic"); });
    type("Bikes");
    await_request("messages.getStickerSet");
    await([&] { return has_window("New Topic"); });
    screenshot("new_topic");
    // The first icon after the letter tile.
    const FoundText letter = locate("B");
    click(Point{letter.box.center().x + 48, letter.box.center().y});
    click(over_chat_view("Create"));
    await([&] { return !has_window("New Topic") && shows_in(main_window().chat_header, "Bikes"); });
    type("First ride on Sunday");
    press_key(RAWKEY_RETURN);
    const Json created = request_of("messages.createForumTopic");
    EXPECT_EQ(created.at("title"), "Bikes");
    EXPECT_NE(created.value("icon_emoji_id", localdc::Id{0}), localdc::Id{0});
    EXPECT_TRUE(created.contains("icon_color"));
}

} // namespace
