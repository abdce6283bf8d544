/*
 * Drives the chat picker through its window, both as an editor of privacy exceptions and as a
 * chooser of a folder's chats. The fixture subscribes to the picker's two result events and keeps
 * what they carry, so a test can tell an accepted "Add" from a refused one by whether those fields
 * have changed. Each test opens the picker with rows of its own making, settles, then clicks rows
 * and "Add".
 */
#include "e2e/chats/chats_test.h"
#include "gui/app/registry.h"
#include "gui/kit/chat_picker/chat_picker.h"

namespace {

class PickerModesTest : public ChatsTest {
protected:
    void extend_program(Registry& app) override {
        app.on(privacy_exceptions_chosen, [this](const PrivacyExceptions& chosen) { exceptions = chosen; });
        app.on(folder_chats_chosen, [this](FolderChoice choice, std::span<const PeerKey> peers) {
            folder_choice = choice;
            // The span only views the peers, so they are copied to outlast the call.
            folder_peers.assign(peers.begin(), peers.end());
        });
    }

    // One number serves as row id, peer key and id text, so a test can expect the id it passed in
    // to come back.
    static ChatListRow person(int64_t id, std::string name) {
        ChatListRow row{.id = static_cast<int32_t>(id), .peer_key = static_cast<PeerKey>(id), .kind = PeerKind::user};
        row.title = name;
        row.id_text = std::to_string(id);
        return row;
    }

    std::optional<PrivacyExceptions> exceptions;
    FolderChoice folder_choice = FolderChoice::none;
    std::vector<PeerKey> folder_peers;
};

TEST_F(PickerModesTest, AnExceptionPastTheLimitKeepsThePickerOpen) {
    PrivacyExceptions rule;
    // Ids 1 to 64 fill the rule to its limit without touching 501 or 502, so choosing Ada would
    // make 65.
    for (int64_t id = 1; id <= 64; ++id)
        rule.entries.push_back({.kind = PeerKind::user, .disallow = true, .id = id, .name = "Somebody"});
    gui_picker_edit_exceptions(PickerMode::allow_exceptions, rule, {person(501, "Ada Byron"), person(502, "Bo Chen")});
    settle();
    click(locate("Ada Byron").box.center());
    click("Add");
    EXPECT_TRUE(shows("You can choose up to 64 exceptions."));
    EXPECT_THAT(window_titles(), testing::Contains("Choose chats"));
    EXPECT_FALSE(exceptions);

    click(locate("Ada Byron").box.center()); // chosen no more
    click("Add");
    ASSERT_TRUE(exceptions);
    EXPECT_EQ(exceptions->entries.size(), 64U);
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Choose chats")));
}

TEST_F(PickerModesTest, ChoosingOnTheOtherSideMovesAnException) {
    PrivacyExceptions rule;
    rule.entries.push_back({.kind = PeerKind::user, .disallow = true, .id = 501, .access = {7, 8}, .name = "Ada"});
    rule.entries.push_back({.kind = PeerKind::user, .disallow = true, .id = 502, .name = "Bo"});
    gui_picker_edit_exceptions(PickerMode::allow_exceptions, rule, {person(501, "Ada Byron"), person(502, "Bo Chen")});
    settle();
    click(locate("Ada Byron").box.center());
    click("Add");
    ASSERT_TRUE(exceptions);
    ASSERT_EQ(exceptions->entries.size(), 2U);
    // Bo, who was not chosen, keeps his disallowing entry and moves up to first; Ada's entry now
    // follows his and allows.
    EXPECT_EQ(exceptions->entries[0].id, 502);
    EXPECT_TRUE(exceptions->entries[0].disallow);
    EXPECT_EQ(exceptions->entries[1].id, 501);
    EXPECT_FALSE(exceptions->entries[1].disallow);
    // person() sets no access value, so the 7 can only come from Ada's old entry.
    EXPECT_EQ(exceptions->entries[1].access[0], 7U);
}

TEST_F(PickerModesTest, AFolderTakesTheChosenChatsOnceAddIsPressed) {
    gui_picker_open({.mode = PickerMode::forward,
                     .title = "Choose chats",
                     .rows = {person(601, "Ada Byron"), person(602, "Bo Chen")},
                     .folder = FolderChoice::excluded});
    settle();
    click("Add"); // disabled while nothing is chosen
    EXPECT_EQ(folder_choice, FolderChoice::none);
    click(locate("Bo Chen").box.center());
    screenshot("folder_picker");
    click("Add");
    EXPECT_EQ(folder_choice, FolderChoice::excluded);
    EXPECT_EQ(folder_peers, std::vector<PeerKey>{602});
}

} // namespace
