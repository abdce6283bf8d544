#include "e2e/people/people_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/widgets/editor/text_edit.h"

#include <functional>

namespace {

using localdc::Json;

class TopicSearchTest : public PeopleTest {
protected:
    ChatList* results() { return main_window().topic_list; }
    bool results_show(std::string_view text) { return shows_in(results(), text); }

    void open_search() {
        click(row_of("Open Work"));
        await([&] { return results_show("Woodwork") && results_show("Letterpress"); });
        start_search();
    }

    void start_search() {
        ChatList* header = main_window().topic_header;
        meanwhile([this] { click("Search"); });
        click(point_in(header, box_of(header).width - 20, 20));
        await([&] { return main_window().topic_search_row->get(MUIA_ShowMe); });
        EXPECT_FALSE(header->get(MUIA_ShowMe));
    }

    Json search_request(std::string_view method, std::string_view query_field, std::string_view query) {
        return request_where(method, [&](const Json& body) { return body.value(query_field, "") == query; });
    }
};

TEST_F(TopicSearchTest, HitsInTheForumComeUnderTheirTopicsAndOpenTheTopicAtTheMessage) {
    open_search();
    type("clamps");
    const Json asked = search_request("messages.search", "q", "clamps");
    EXPECT_EQ(asked["peer"]["_"], "inputPeerChannel");
    await([&] { return results_show("Woodwork") && results_show("Does anyone have long"); });
    EXPECT_FALSE(results_show("Letterpress"));
    screenshots("topic_search_hits");

    press_key(RAWKEY_RETURN); // the first hit
    await([&] {
        return shows_in(main_window().chat_header, "Woodwork")
               && view_shows("Does anyone have long clamps I could borrow?");
    });

    // Closing gives the topics back.
    click(main_window().topic_back_button);
    await([&] { return main_window().topic_header->get(MUIA_ShowMe) && results_show("Letterpress"); });
    EXPECT_FALSE(main_window().topic_search_row->get(MUIA_ShowMe));
}

/// A search that the service refuses or does not answer says so where the hits would stand, which would otherwise
/// look like a search that found nothing; the next text is searched again.
TEST_F(TopicSearchTest, ASearchThatFailsIsToldAndNotTakenForNothingFound) {
    open_search();
    const FailureCase cases[] = {
        {{"messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}},
         "The search failed. Change the text to search again."},
        {{"messages.search"}, "Telegram did not answer, so nothing was searched. Change the text to search again."},
    };
    for (const FailureCase& row : cases) {
        // One key at a time: each text is asked for once.
        expect_told_in_window(
            row, [&] { type(&row == &cases[0] ? "x" : "y"); }, results());
        screenshot("topic_search_failed");
        EXPECT_FALSE(results_show("Does anyone have long"));
    }
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    type("clamps");
    await([&] { return results_show("Does anyone have long"); });
    EXPECT_FALSE(results_show("could not") || results_show("did not answer"));
}

/// A search typed while there is no connection is not told as refused: it says that nothing could be searched yet,
/// and is made once the connection is back, while the search still shows.
TEST_F(TopicSearchTest, ASearchTypedOfflineIsMadeOnceTheConnectionIsBack) {
    open_search();
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return has_window("Connecting to Telegram ..."); });
    type("clamps");
    await([&] { return results_show("No connection to Telegram, so nothing was"); });
    screenshot("topic_search_offline");
    EXPECT_FALSE(results_show("The search failed"));
    await_worker();

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([&] { return results_show("Does anyone have long"); });
    EXPECT_FALSE(results_show("No connection"));
}

/// A search of the topics' titles that the service refuses or does not answer says so under the hits, whether topics
/// shown already match or not, for as long as they are shown: otherwise the topics that it would have found would
/// look like none. The next text is a new search.
TEST_F(TopicSearchTest, ASearchOfTheTitlesThatFailsIsTold) {
    open_search();
    const FailureCase cases[] = {
        {{"messages.getForumTopics", localdc::RpcError{400, "CHANNEL_INVALID"}}, "could not be searched"},
        {{"messages.getForumTopics"}, "Telegram did not answer, so the topics"},
    };
    const auto told = [&](std::string_view text) {
        return text_within(box_of(results())).find(text) != std::string::npos;
    };
    for (const FailureCase& row : cases) {
        // One key at a time: each text is asked for once. "w" is in the titles of topics that the forum has shown,
        // "q" in none.
        expect_told_in_window(
            row, [&] { type(&row == &cases[0] ? "w" : "q"); }, results());
        advance(10s);
        screenshot("topic_titles_search_failed");
        EXPECT_TRUE(told(row.told)) << "gone while the hits stay";
        EXPECT_EQ(results_show("Woodwork"), &row == &cases[0]);
        press_key(RAWKEY_BACKSPACE);
        await([&] { return !told(row.told) && results_show("Letterpress"); });
    }
}

TEST_F(TopicSearchTest, TheScopeCardSwitchesToAllChatsAndToPublicPostsForTags) {
    open_search();
    type("radio");
    search_request("messages.search", "q", "radio");
    await([&] { return results_show("Search messages in") && results_show("This Group"); });
    screenshots("topic_search_scope");

    meanwhile([this] {
        EXPECT_FALSE(shows("Public Posts")); // only for tags
        click("My Messages");
    });
    click(locate_in(results(), "This Group").box.center());
    search_request("messages.searchGlobal", "q", "radio");
    await([&] { return results_show("My Messages"); });

    // Every word a tag: public posts are offered.
    TextEdit* field = main_window().topic_search_field;
    click(field);
    for (int i = 0; i < 5; ++i)
        press_key(RAWKEY_BACKSPACE);
    type("#stars");
    // An emptied line went back to this group.
    await([&] { return results_show("This Group"); });
    meanwhile([this] { click("Public Posts"); });
    click(locate_in(results(), "This Group").box.center());
    search_request("channels.searchPosts", "hashtag", "stars");
    await([&] { return results_show("Public Posts"); });

    // The cross of the scope line ends the search.
    const Rect card = locate_in(results(), "Public Posts").box;
    click(Point{box_of(results()).right() - 20, card.center().y});
    await([&] { return !main_window().topic_search_row->get(MUIA_ShowMe) && results_show("Letterpress"); });
}

TEST_F(TopicSearchTest, FromAsksForASenderWhoseMessagesAloneAreFound) {
    open_search();
    type("FROM:");
    await([&] { return has_window("Show messages from") && shows("Sam Okafor"); });
    EXPECT_EQ(main_window().topic_search_field->text(), "");
    click(locate("Sam Okafor").box.center());
    const Json asked = request_where("messages.search", [](const Json& body) { return body.contains("from_id"); });
    EXPECT_EQ(asked.value("q", ""), "");
    await([&] { return results_show("From: Sam Okafor") && results_show("capacitor"); });
    EXPECT_FALSE(results_show("clamps"));
    EXPECT_FALSE(main_window().topic_buttons.sender->is_shown());
    screenshots("topic_search_sender");

    // The clear button drops the sender first, then ends the search.
    click(main_window().topic_buttons.clear);
    await([&] { return !results_show("From: Sam Okafor"); });
    EXPECT_TRUE(main_window().topic_search_row->get(MUIA_ShowMe));
    click(main_window().topic_buttons.clear);
    await([&] { return !main_window().topic_search_row->get(MUIA_ShowMe); });

    // The date button opens the calendar of the forum.
    start_search();
    click(main_window().topic_buttons.date);
    await([&] { return has_window("Jump to date"); });
}

/// More topics than the first page holds; the oldest is the one looked for.
class ManyTopicsTest : public TopicSearchTest {
protected:
    void SetUp() override {
        {
            const auto world = server.world();
            localdc::Chat& forum = world->chats.at(world->named("Open Workshop"));
            world->add_topic(forum, robin, "Zither repairs");
            for (int i = 1; i <= 120; ++i)
                world->add_topic(forum, robin, "Bench " + std::to_string(i));
        }
        TopicSearchTest::SetUp();
    }
};

TEST_F(ManyTopicsTest, ATopicNotYetLoadedIsFoundByItsTitle) {
    click(row_of("Open Work"));
    await([&] { return results_show("Bench 120"); });
    await_worker();
    ASSERT_FALSE(results_show("Zither repairs"));
    start_search();
    type("Zither");
    search_request("messages.getForumTopics", "q", "Zither");
    await([&] { return results_show("Zither repairs"); });
    await_worker();
    EXPECT_TRUE(results_show("Zither repairs")) << "the hit stays while its topic is found";
}

class ManyHitsTest : public TopicSearchTest {
protected:
    static constexpr int notes = 45;

    void SetUp() override {
        {
            const auto world = server.world();
            const localdc::Id forum = world->named("Open Workshop");
            for (int i = 1; i <= notes; ++i)
                world->send_text(robin, forum, "Bench rota note " + std::to_string(i));
        }
        TopicSearchTest::SetUp();
    }
};

TEST_F(ManyHitsTest, HitsPageOnScrollingAndAHitOpensItsTopic) {
    open_search();
    type("rota");
    search_request("messages.search", "q", "rota");
    await([&] { return results_show("Bench rota note 45"); });
    await_worker();
    const size_t asked = server.requests("messages.search").size();
    for (int i = 0; i < 30 && server.requests("messages.search").size() == asked; ++i) {
        wheel(results(), 10);
        await_worker();
    }
    const Json further =
        request_where("messages.search", [](const Json& body) { return body.value("offset_id", 0) != 0; });
    EXPECT_EQ(further.value("q", ""), "rota");
    for (int i = 0; i < 30 && !results_show("Bench rota note 5"); ++i) {
        wheel(results(), 10);
        await_worker();
    }
    click(locate_in(results(), "Bench rota note 5").box.center());
    await([&] { return shows_in(main_window().chat_header, "General"); });
}

/// A further page of hits that the service refuses says so under the hits, which would otherwise look like all that
/// was found; a click on that line asks for the rest again, and they come.
TEST_F(ManyHitsTest, AFurtherPageThatFailsIsToldUnderTheHits) {
    open_search();
    const FailureCase cases[] = {
        {{"messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}},
         "The rest of the messages could not be loaded."},
    };
    for (const FailureCase& row : cases) {
        // Each letter is a search: the failure is for a further page of the last.
        type("rota");
        await([&] { return server.last_request("messages.search").value("q", "") == "rota"; });
        await_worker();
        await([&] { return results_show("Bench rota note 45"); });
        expect_told_in_window(
            row,
            [&] {
                const size_t asked = server.requests("messages.search").size();
                for (int i = 0; i < 30 && server.requests("messages.search").size() == asked; ++i) {
                    wheel(results(), 10);
                    await_worker();
                }
            },
            results());
        await_worker();
        wheel(results(), 30);
        screenshot("topic_search_rest_failed");
        EXPECT_FALSE(results_show("Bench rota note 5"));

        click(locate_in(results(), "try once more").box.center());
        await([&] {
            wheel(results(), 10);
            return results_show("Bench rota note 5");
        });
        EXPECT_FALSE(results_show("rest of the messages"));
        for (int key = 0; key < 4; ++key)
            press_key(RAWKEY_BACKSPACE);
    }
}

/// A further page that failed is asked for again only when the user asks: a click on the line under the hits, or
/// coming back to their end after leaving it. Telling it, also in a line of several rows that the list scrolls to, asks
/// for nothing.
TEST_F(ManyHitsTest, AFailedFurtherPageIsAskedAgainOnlyWhenTheUserAsks) {
    const auto further_asked = [&] {
        return std::ranges::count_if(server.requests("messages.search"), [](const localdc::Request& asked) {
            return asked.body.value("offset_id", 0) != 0;
        });
    };
    // The first line told is taller than a row.
    const FailureCase failures[] = {
        {{"messages.search"}, "Telegram did not answer, so the rest"},
        {{"messages.search", localdc::RpcError{400, "SEARCH_QUERY_EMPTY"}},
         "The rest of the messages could not be loaded."},
    };
    const FailureCase* told = nullptr;
    const auto come_back_to_the_end = [&] {
        wheel(results(), -30);
        await_worker();
        for (int i = 0; i < 30 && !results_show(told->told); ++i) {
            wheel(results(), 10);
            await_worker();
        }
    };
    const auto click_the_note = [&] { click(locate_in(results(), "Click here").box.center()); };
    open_search();
    type("rota");
    await([&] { return results_show("Bench rota note 45"); });
    await_worker();
    std::ptrdiff_t asked = 0;
    for (const FailureCase& failure : failures) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, failure.told);
        told = &failure;
        for (const auto& ask : {std::function<void()>(come_back_to_the_end), std::function<void()>(click_the_note)}) {
            arrange_failure(failure.failure);
            ask();
            await([&] { return further_asked() > asked; });
            await([&] { return results_show(failure.told) || further_asked() > asked + 1; });
            for (int round = 0; round < 3; ++round)
                await_worker();
            EXPECT_EQ(further_asked(), asked + 1) << "the line under the hits asked by itself";
            asked = further_asked();
        }
    }
    screenshot("topic_search_rest_unanswered");
}
} // namespace
