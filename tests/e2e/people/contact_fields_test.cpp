// Return in the contact windows' name fields goes on to the next field; only the last one acts.

#include "e2e/people/people_test.h"

namespace {

class ContactFieldsTest : public PeopleTest {
protected:
    void SetUp() override {
        log_in();
        open_chat("Maya Lindqvist", "cinnamon buns");
    }

    // Sends a fixed sixteen backspaces to whatever field has the keyboard, so longer text would
    // keep its beginning.
    void erase() {
        for (int i = 0; i < 16; ++i)
            press_key(RAWKEY_BACKSPACE);
    }
};

TEST_F(ContactFieldsTest, NewContactGoesFromNameToNameToNumber) {
    from_side_menu("Contacts");
    await([&] { return has_window("Contacts"); });
    click("Add Contact");
    await([&] { return has_window("New Contact"); });
    // The newline is the Return under test: it moves the keyboard on, so the next text lands in
    // the last name.
    type("Ada\n");
    type("Lovelace\n");
    // Two Returns have been pressed by now, and neither may have sent the contact.
    EXPECT_TRUE(server.requests("contacts.importContacts").empty());
    // The number field has the keyboard here; it is emptied so that the whole number can be typed.
    erase();
    type("+493012345\n");
    const localdc::Json imported = request_of("contacts.importContacts");
    EXPECT_EQ(imported["contacts"][0]["first_name"], "Ada");
    EXPECT_EQ(imported["contacts"][0]["last_name"], "Lovelace");
}

TEST_F(ContactFieldsTest, EditContactSavesOnlyFromTheLastName) {
    click_in_info("Edit contact");
    await([&] { return has_window("Edit contact"); });
    // With the cursor at the end, the typed letter turns Maya into Mayaa, which the request must
    // carry below.
    press_key(RAWKEY_END);
    type("a\n");
    // Lets the worker run first, so that a request sent too early would be seen by the check
    // below.
    await_worker();
    EXPECT_TRUE(has_window("Edit contact"));
    EXPECT_TRUE(server.requests("contacts.addContact").empty());
    // This second Return falls in the last name, left as it was, and saves.
    type("\n");
    const localdc::Json added = request_of("contacts.addContact");
    EXPECT_EQ(added.at("first_name"), "Mayaa");
    EXPECT_FALSE(has_window("Edit contact"));
}

/// Sam passes on the card of somebody whom Robin does not have as a contact.
class SharedContactTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            // The id is kept to compare with the request; the account has the same number as the
            // card.
            quinn = world->add_user({{"first_name", "Quinn"}, {"last_name", "Moss"}, {"phone", "15550199"}}).id;
            world->send_media(sam, robin,
                              localdc::make("messageMediaContact", {{"phone_number", "15550199"},
                                                                    {"first_name", "Quinn"},
                                                                    {"last_name", "Moss"},
                                                                    {"vcard", ""},
                                                                    {"user_id", quinn}}));
        }
        log_in();
    }

    localdc::Id quinn = 0;
};

TEST_F(SharedContactTest, AddContactOnTheCardAsksForTheNamesAndSavesThem) {
    open_chat("Sam Okafor", "Quinn Moss");
    click("ADD CONTACT");
    await([&] { return has_window("Add to contacts"); });
    // Two bare Returns accept both names as the window offers them, so the names checked below
    // were filled in from the card.
    type("\n\n");
    const localdc::Json added = request_of("contacts.addContact");
    EXPECT_EQ(added.at("first_name"), "Quinn");
    EXPECT_EQ(added.at("last_name"), "Moss");
    EXPECT_EQ(added.at("id").value("user_id", localdc::Id{}), quinn);
}

} // namespace
