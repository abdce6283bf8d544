/*
 * Opens a group's administration windows with the dark theme chosen and takes a named screenshot
 * of each once its text is on screen. Both tests drive the same group through the AdminTest
 * helpers and close one window before they open the next.
 */
#include "e2e/admin/admin_test.h"
#include "gui/features/create_chat/create_chat.h"
#include "gui/features/members/members.h"
#include "gui/session/group_hooks.h"

namespace {

class DarkAdminTest : public AdminTest {
protected:
    // An exact comparison with the whole title, so part of a title does not match.
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }
};

TEST_F(DarkAdminTest, TheAdministrationWindowsReadInTheDarkTheme) {
    choose_menu("Dark Theme");
    // The mode picks which list of the group opens; the second test opens the administrators with
    // it.
    open_members(row_titled("Weekend Hikers"), MemberListMode::recent);
    await_text("Jonas Weber");
    screenshot("dark_members");
    click("Jonas Weber");
    await_text("What can this member do?");
    screenshot("dark_user_permissions");
    click("Cancel");

    // Looked up once, so that the wait below polls by id and need not find the row again.
    const DialogIndex hikers = row_titled("Weekend Hikers").id;
    open_invite_links(row_titled("Weekend Hikers"));
    // The place of the primary link is kept while the links load and goes once they are there, without one:
    // "Create a New Link" moves up then.
    await([&] { return invite_links_total(hikers).has_value(); });
    await_text("Create a New Link");
    click("Create a New Link");
    await_text("Limit by number of users");
    screenshot("dark_new_link");
    click("Cancel");

    open_community_choice(row_titled("Weekend Hikers"));
    await_text("Create Community");
    screenshot("dark_community");
    EXPECT_TRUE(has_window("Community"));
}

TEST_F(DarkAdminTest, TheMemberSwitchAndRequestsReadInTheDarkTheme) {
    choose_menu("Dark Theme");
    open_members(row_titled("Weekend Hikers"), MemberListMode::admins);
    await_text("Aggressive Anti-Spam");
    screenshot("dark_administrators_antispam");
    click("Close");

    open_join_requests(row_titled("Weekend Hikers"));
    await_text("There are no pending join requests.");
    screenshot("dark_member_requests");
}

} // namespace
