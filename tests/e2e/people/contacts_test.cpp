#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

class ContactsTest : public PeopleTest {
protected:
    void open_contacts() {
        from_side_menu("Contacts");
        await([&] { return has_window("Contacts") && shows_in(main_window().chat_view, "Maya Lindqvist"); });
    }

    /// The vertical place of a contact in the window.
    int y_of(std::string_view name) { return over_chat_view(name).y; }
};

TEST_F(ContactsTest, SortsByPresenceOrByLetter) {
    open_contacts();
    // Online people come first, then the others by when they were last seen.
    EXPECT_LT(y_of("Maya Lindqvist"), y_of("Kenji Mori"));
    EXPECT_LT(y_of("Elena Petrova"), y_of("Jonas Weber"));
    EXPECT_LT(y_of("Priya Raman"), y_of("Kenji Mori"));
    screenshots("contacts_by_presence", [&] { open_contacts(); });

    // The button at the right end of the search field, above the first contact, changes the order.
    click(Point{locate("Close").box.right() - 12, over_chat_view("Elena Petrova").y - 28});
    await([&] { return y_of("Elena Petrova") < y_of("Maya Lindqvist"); });
    EXPECT_LT(y_of("Jonas Weber"), y_of("Kenji Mori"));
    EXPECT_LT(y_of("Kenji Mori"), y_of("Maya Lindqvist"));
    screenshot("contacts_by_letter");
}

TEST_F(ContactsTest, ChoosesARangeAndDeletesIt) {
    open_contacts();
    const Point first = over_chat_view("Maya Lindqvist");
    const Point last = over_chat_view("Priya Raman");
    // With Ctrl held, a press chooses one, and dragging from it chooses all down to where the pointer goes.
    mouse_down(first, IEQUALIFIER_CONTROL);
    hover(last, IEQUALIFIER_CONTROL);
    mouse_up(last, IEQUALIFIER_CONTROL);
    await([&] { return !has_window("Contacts"); });
    std::vector<std::string> titles = window_titles();
    const auto selected =
        std::ranges::find_if(titles, [](const std::string& title) { return title.ends_with("contacts selected"); });
    ASSERT_NE(selected, titles.end());
    const int count = std::stoi(*selected);
    // Maya, Jonas, Ruth and Priya, in the order of presence.
    EXPECT_EQ(count, 4);
    screenshot("contacts_selected");

    meanwhile([this] { press_key(RAWKEY_RETURN); });
    click(over_chat_view("Delete"));
    const Json deleted = request_of("contacts.deleteContacts");
    EXPECT_EQ(static_cast<int>(deleted.at("id").size()), count);
    await([&] { return !shows_in(main_window().chat_view, "Maya Lindqvist"); });
    EXPECT_TRUE(has_window("Contacts"));
}

TEST_F(ContactsTest, ReturnInTheSearchOpensTheOnlyMatch) {
    open_contacts();
    type("a\n");
    EXPECT_TRUE(has_window("Contacts")) << "several match";
    press_shortcut('a', IEQUALIFIER_CONTROL);
    type("sam\n");
    await([&] { return !has_window("Contacts"); });
    EXPECT_TRUE(shows_in(main_window().chat_header, "Sam Okafor"));
}

TEST_F(ContactsTest, SearchesTheServiceAfterThePause) {
    open_contacts();
    type("Guest");
    EXPECT_TRUE(server.requests("contacts.search").empty());
    advance(1s);
    const Json search = request_of("contacts.search");
    EXPECT_EQ(search.at("q"), "Guest");
}

TEST_F(ContactsTest, TypingDuringASearchSendsOneFollowUpWithTheLatestText) {
    open_contacts();
    server.mishandle_next("contacts.search", localdc::Mishap::hold_answer);
    type("Gu");
    advance(1s);
    await_request("contacts.search");
    // The pause passes twice while the first search is out.
    type("es");
    advance(1s);
    type("t");
    advance(1s);
    settle();
    EXPECT_EQ(server.requests("contacts.search").size(), 1U);
    await_text("Loading...");

    server.release_answers();
    await([&] { return server.requests("contacts.search").size() == 2; });
    EXPECT_EQ(server.requests("contacts.search").back().body.at("q"), "Guest");
    await_text("No users found.");
    advance(2s);
    settle();
    EXPECT_EQ(server.requests("contacts.search").size(), 2U);
}

} // namespace
