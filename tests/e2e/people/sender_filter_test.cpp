// The sender filter of the in-chat search: "Show messages from" and the search that it narrows.

#include "e2e/people/people_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/chat_search/sender_filter/member_picker.h"
#include "gui/widgets/editor/text_edit.h"
#include "localdc/world/text.h"

namespace {

using localdc::Mishap;

// The expected figures come from the test server's own history, so the tests hold no fixed count
// of Jonas Weber's messages.
class SenderFilterTest : public PeopleTest {
protected:
    void open_picker() {
        open_chat("Weekend Hikers", "cake at the top");
        choose_menu("Search in Chat");
        click(main_window().msg_search_sender);
        // Waits for a member's row as well as the window, so that a test that types or clicks next
        // has a loaded list to act on.
        await([&] { return has_window("Show messages from") && picker_shows("Jonas Weber"); });
    }

    bool picker_shows(std::string_view name) { return shows_in(memberwin_list(), name); }

    // Counts what a search narrowed to one sender should find in the group as Robin sees it. A
    // record with an "action" is left out, and the word is compared without regard to case.
    int messages_of(std::string_view name, std::string_view word = {}) {
        auto world = server.world();
        const localdc::Id group = world->named("Weekend Hikers");
        const localdc::Id member = world->named(name);
        int count = 0;
        for (const int32_t id : world->history(robin, group)) {
            const localdc::Message& message = world->message_at(robin, group, id);
            const std::string text = message.content.value("message", "");
            count += message.from == member && !message.content.contains("action")
                     && localdc::contains_ignoring_case(text, word);
        }
        return count;
    }
};

TEST_F(SenderFilterTest, APickedMemberNarrowsTheSearchToTheirMessages) {
    open_picker();
    screenshots("sender_filter", [&] { open_picker(); });
    type("jon");
    // Jonas Weber was listed before anything was typed, so only Noor Haddad's going shows that
    // "jon" has narrowed the list.
    await([&] { return !picker_shows("Noor Haddad") && picker_shows("Jonas Weber"); });
    click(locate_in(memberwin_list(), "Jonas Weber").box.center());
    EXPECT_FALSE(has_window("Show messages from"));

    const localdc::Json search =
        request_where("messages.search", [](const localdc::Json& body) { return body.contains("from_id"); });
    // The letters typed in the picker looked for a member; they must not end up as the text of the
    // message search.
    EXPECT_EQ(search.value("q", ""), "");
    EXPECT_EQ(search["from_id"].value("user_id", localdc::Id{0}), server.world()->named("Jonas Weber"));
    const int jonas = messages_of("Jonas Weber");
    ASSERT_GT(jonas, 1);
    await_text("From: Jonas Weber  1 of " + std::to_string(jonas));
    await([&] { return view_shows("cake at the top"); });

    click(main_window().msg_search_field);
    type("cake\n");
    const int with_cake = messages_of("Jonas Weber", "cake");
    // The two counts must differ: with equal ones the label of the first search would already
    // satisfy the wait below, whether or not the word was searched.
    ASSERT_LT(with_cake, jonas);
    await_text("From: Jonas Weber  1 of " + std::to_string(with_cake));
}

TEST_F(SenderFilterTest, TheCursorKeysReachAMemberAndReturnPicksThem) {
    open_picker();
    await_worker();
    press_key(RAWKEY_DOWN); // from the search into the list
    press_key(RAWKEY_DOWN);
    EXPECT_TRUE(has_window("Show messages from")) << "moving picks nobody";
    // Shown rows count from 0. The first key enters the list and the second moves on by one, so
    // the cursor is on row 1.
    const ChatListRow* second = const_cast<ChatList*>(memberwin_list())->call(MUIM_ChatList_GetShownRow, 1);
    ASSERT_TRUE(second);
    // The id is taken while the picker is still open, since Return closes the window that the row
    // belongs to.
    const localdc::Id member = server.world()->named(second->title.view());
    press_key(RAWKEY_RETURN);
    EXPECT_FALSE(has_window("Show messages from"));
    const localdc::Json search =
        request_where("messages.search", [](const localdc::Json& body) { return body.contains("from_id"); });
    EXPECT_EQ(search["from_id"].value("user_id", localdc::Id{0}), member);
}

TEST_F(SenderFilterTest, TypingDuringASearchSendsOneFollowUpWithTheLatestName) {
    open_picker();
    // Opening the picker may have asked for members too; only requests made by typing may count
    // towards the two below.
    server.forget_requests();
    // Held back, the answer to "n" keeps that search outstanding while the rest of the name is
    // typed.
    server.mishandle_next("channels.getParticipants", Mishap::hold_answer);
    type("n");
    await_request("channels.getParticipants");
    type("oo");
    type("r");
    settle();
    EXPECT_TRUE(memberwin_search_outstanding());
    server.release_answers();
    // "n" went out at once; "noo" and "noor" were typed while it was held, so one request follows,
    // for "noor". A request for "noo" as well would make three.
    await([&] { return server.requests("channels.getParticipants").size() == 2; });
    await([&] { return !memberwin_search_outstanding(); });
    const localdc::Json filter =
        server.requests("channels.getParticipants").back().body.value("filter", localdc::Json{});
    EXPECT_EQ(filter.value("q", ""), "noor") << filter.dump();
    await([&] { return picker_shows("Noor Haddad") && !picker_shows("Jonas Weber"); });

    // This goes on from what the field holds, so the name looked for is now "noorxyz".
    type("xyz");
    await_text("No members found");
}

/// A search for members that the service refuses or leaves unanswered says so in the list, not that nobody was found;
/// the next name searches again.
TEST_F(SenderFilterTest, AFailedSearchIsNotANameThatNobodyHas) {
    open_picker();
    const struct {
        bool answered; ///< Else the service takes the call and never answers.
        std::string_view typed;
        std::string_view told; ///< Its first line, as the list breaks it.
    } cases[] = {
        {true, "j", "The members could not be loaded."},
        {false, "o", "Telegram did not answer"},
    };
    // The failure is arranged before the key is typed, because it applies to the next call. The
    // field is not cleared between the cases: the first asks for "j", the second for "jo".
    for (const auto& [answered, typed, told] : cases) {
        SCOPED_TRACE(told);
        if (answered)
            server.fail_next("channels.getParticipants", localdc::RpcError{400, "CHANNEL_PRIVATE"});
        else
            server.mishandle_next("channels.getParticipants", Mishap::ignore);
        type(typed);
        await_text(told);
        EXPECT_FALSE(shows("No members found"));
    }
    // Leaves "j" in the field, the very text whose search was refused above; this time no failure
    // is arranged and Jonas Weber is found.
    press_key(RAWKEY_BACKSPACE);
    await([&] { return picker_shows("Jonas Weber"); });
}

} // namespace
