#include "e2e/people/people_test.h"
#include "gui/session/account/account.h"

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

/// While the window is open, one who comes online moves up among those who are.
TEST_F(ContactsTest, OneWhoComesOnlineMovesUp) {
    open_contacts();
    ASSERT_GT(y_of("Kenji Mori"), y_of("Priya Raman"));
    {
        const auto world = server.world();
        world->set_online(world->users.at(peer("Kenji Mori")), true);
    }
    await([&] {
        advance(1s);
        return y_of("Kenji Mori") < y_of("Priya Raman");
    });
    EXPECT_LT(y_of("Maya Lindqvist"), y_of("Priya Raman"));
}

/// The window's statuses follow the connection as the chat's header does: while the service leaves the program
/// unanswered, nobody is shown online; once it answers again, the statuses are what they were.
TEST_F(ContactsTest, NobodyIsOnlineWhileTheServiceLeavesTheProgramUnanswered) {
    open_contacts();
    const auto online_under = [&](std::string_view name) {
        const Rect row = locate_in(main_window().chat_view, name).box;
        return shows_in(Rect{row.x, row.y + row.height, row.width * 2, row.height * 2}, "online");
    };
    ASSERT_TRUE(online_under("Maya Lindqvist"));
    server.faults()->stall = true;
    for (int tick = 0; tick < 4 && gui_is_connected(); ++tick)
        advance_for_worker(30s);
    ASSERT_FALSE(gui_is_connected()) << "the silence was not noticed";
    await([&] { return !online_under("Maya Lindqvist"); });
    screenshot("contacts_unanswered");

    server.faults()->stall = false;
    wait_until([] { return gui_is_connected(); }, "the service to answer");
    await([&] { return online_under("Maya Lindqvist"); });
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

class ContactChangeTest : public ContactsTest {
protected:
    /// Queues the step that keeps what the box says once the worker has answered, and closes it.
    void keep_told() {
        told.clear();
        meanwhile_when([&] { return shows("could not be") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
    }

    std::string await_told() {
        await([&] { return !told.empty(); });
        return told;
    }

    void add_ada() {
        click("Add Contact");
        await([&] { return has_window("New Contact"); });
        type("Ada\n");
        type("Lovelace\n");
        for (int i = 0; i < 16; ++i)
            press_key(RAWKEY_BACKSPACE);
        keep_told();
        type("+493012345\n");
    }

    void delete_maya() {
        mouse_down(over_chat_view("Maya Lindqvist"), IEQUALIFIER_CONTROL);
        mouse_up(over_chat_view("Maya Lindqvist"), IEQUALIFIER_CONTROL);
        meanwhile([this] { press_key(RAWKEY_RETURN); });
        keep_told();
        click(over_chat_view("Delete"));
    }

    std::string told;
};

/// A new contact or a deletion that the service refuses, or never answers, is told; the form and the contacts stay.
TEST_F(ContactChangeTest, ARefusedOrUnansweredChangeIsTold) {
    open_contacts();
    server.fail_next("contacts.importContacts", {400, "PHONE_NUMBER_INVALID"});
    add_ada();
    EXPECT_THAT(await_told(), testing::HasSubstr("The contact could not be added (PHONE_NUMBER_INVALID)."));
    EXPECT_TRUE(has_window("New Contact"));
    server.mishandle_next("contacts.importContacts", localdc::Mishap::ignore);
    keep_told();
    type("\n");
    EXPECT_THAT(await_told(), testing::HasSubstr("it is not known whether the contact was added"));
    EXPECT_TRUE(has_window("New Contact"));
    click("Cancel");

    server.fail_next("contacts.deleteContacts", {400, "CONTACT_ID_INVALID"});
    delete_maya();
    EXPECT_THAT(await_told(), testing::HasSubstr("The contacts could not be deleted (CONTACT_ID_INVALID)."));
    EXPECT_TRUE(shows_in(main_window().chat_view, "Maya Lindqvist"));
    EXPECT_TRUE(server.world()->users.at(robin).contacts.contains(peer("Maya Lindqvist")));
}

/// While the service has not answered a deletion or a new contact, the window says that it waits, and nothing looks
/// done; the answer ends the wait.
TEST_F(ContactChangeTest, AChangeThatWaitsLooksWaiting) {
    open_contacts();
    server.mishandle_next("contacts.deleteContacts", localdc::Mishap::hold_answer);
    mouse_down(over_chat_view("Maya Lindqvist"), IEQUALIFIER_CONTROL);
    mouse_up(over_chat_view("Maya Lindqvist"), IEQUALIFIER_CONTROL);
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    click(over_chat_view("Delete"));
    await_request("contacts.deleteContacts");
    await([&] { return has_window("Contacts - waiting for Telegram..."); });
    EXPECT_TRUE(shows_in(main_window().chat_view, "Maya Lindqvist"));
    screenshot("contacts_deletion_waiting");
    server.release_answers();
    await([&] { return !shows_in(main_window().chat_view, "Maya Lindqvist"); });
    EXPECT_TRUE(has_window("Contacts"));

    server.mishandle_next("contacts.importContacts", localdc::Mishap::hold_answer);
    click("Add Contact");
    await([&] { return has_window("New Contact"); });
    type("Ada\n");
    type("Lovelace\n");
    for (int i = 0; i < 16; ++i)
        press_key(RAWKEY_BACKSPACE);
    type("+493012345\n");
    await_request("contacts.importContacts");
    await([&] { return has_window("New Contact - waiting for Telegram..."); });
    server.release_answers();
    await([&] { return has_window("New Contact"); });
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

/// Down from the search field enters the list, the keys move its cursor, Return opens that contact's chat, and what
/// is typed in the list goes on to the search.
TEST_F(ContactsTest, TheKeysMoveACursorAndReturnOpensItsChat) {
    open_contacts();
    // By presence, as the window lists them first.
    std::vector<std::string> order = {"Maya Lindqvist", "Elena Petrova", "Jonas Weber",
                                      "Kenji Mori",     "Priya Raman",   "Sam Okafor"};
    std::ranges::sort(order, {}, [&](const std::string& name) { return y_of(name); });
    // The row under the cursor has the field colour right of its name.
    const auto under_cursor = [&] {
        std::vector<std::string> names;
        for (const std::string& name : order) {
            if (!shows_in(main_window().chat_view, name))
                continue;
            const Rect text = locate_in(main_window().chat_view, name).box;
            if (pixel(Point{text.right() + 6, text.center().y}) == draw_color(Slot::field_bg))
                names.push_back(name);
        }
        return names;
    };
    EXPECT_THAT(under_cursor(), testing::IsEmpty()) << "the search field has the keyboard";
    press_key(RAWKEY_DOWN);
    EXPECT_THAT(under_cursor(), testing::ElementsAre(order[0]));
    press_key(RAWKEY_END);
    EXPECT_THAT(under_cursor(), testing::Not(testing::Contains(order[0])));
    press_key(RAWKEY_HOME);
    press_key(RAWKEY_DOWN);
    EXPECT_THAT(under_cursor(), testing::ElementsAre(order[1]));
    EXPECT_TRUE(has_window("Contacts")) << "moving opens nothing";
    press_key(RAWKEY_RETURN);
    await([&] { return !has_window("Contacts"); });
    await([&] { return shows_in(main_window().chat_header, order[1]); });

    open_contacts();
    press_key(RAWKEY_DOWN);
    type("sam");
    EXPECT_THAT(under_cursor(), testing::IsEmpty()) << "the search field has the keyboard again";
    await([&] { return !shows_in(main_window().chat_view, "Maya Lindqvist"); });
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_RETURN);
    await([&] { return !has_window("Contacts"); });
    await([&] { return shows_in(main_window().chat_header, "Sam Okafor"); });
    screenshots("contacts_cursor", [&] {
        open_contacts();
        press_key(RAWKEY_DOWN);
    });

    // A click opens as Return does, and chooses nothing.
    open_contacts();
    click(over_chat_view("Kenji Mori"));
    await([&] { return !has_window("Contacts"); });
    await([&] { return shows_in(main_window().chat_header, "Kenji Mori"); });
}

/// How the service meets a call of the window, and what the window then says where the list would be.
struct FailedListCase {
    const char* name;
    std::function<void(localdc::TestServer&)> arrange;
    const char* told;
};

/// Contacts, or a search, that the service refuses or never answers are not "nobody": the window says why where the
/// list would be, and the next opening or text asks again.
TEST_F(ContactsTest, ContactsOrASearchThatDidNotComeSayWhy) {
    const FailedListCase loads[] = {
        {"refused",
         [](localdc::TestServer& dc) {
             dc.fail_next("contacts.getContacts", {500, "INTERNAL_SERVER_ERROR"});
         },
         "The contacts could not be loaded."},
        {"unanswered",
         [](localdc::TestServer& dc) { dc.mishandle_next("contacts.getContacts", localdc::Mishap::ignore); },
         "Telegram did not answer"},
    };
    for (const FailedListCase& load : loads) {
        SCOPED_TRACE(load.name);
        load.arrange(server);
        from_side_menu("Contacts");
        await([&] { return shows(load.told); });
        EXPECT_FALSE(shows("No contacts found"));
        EXPECT_FALSE(shows_in(main_window().chat_view, "Maya Lindqvist"));
        click("Close");
        await([&] { return !has_window("Contacts"); });
    }
    open_contacts();
    EXPECT_FALSE(shows("could not be loaded"));

    const FailedListCase searches[] = {
        {"refused",
         [](localdc::TestServer& dc) {
             dc.fail_next("contacts.search", {400, "SEARCH_QUERY_EMPTY"});
         },
         "The search failed."},
        {"unanswered", [](localdc::TestServer& dc) { dc.mishandle_next("contacts.search", localdc::Mishap::ignore); },
         "Telegram did not answer"},
    };
    size_t asked = 0;
    for (const FailedListCase& search : searches) {
        SCOPED_TRACE(search.name);
        search.arrange(server);
        type("Gu");
        advance(1s);
        await_request("contacts.search", ++asked);
        await([&] { return shows(search.told); });
        EXPECT_FALSE(shows("No users found"));
    }
    type("e");
    advance(1s);
    await_request("contacts.search", ++asked);
    await([&] { return shows("No users found"); });
    EXPECT_FALSE(shows("did not answer"));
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
