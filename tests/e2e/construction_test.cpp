// Start-up makes the program's own windows only; each feature window is made the first time it opens.

#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/window.h"
#include "support/program/program_test.h"

namespace {

class ConstructionTest : public ProgramTest {
protected:
    // Takes the titles from the application's own list, which also holds windows that were made
    // and are not open. A window made early but kept closed would therefore show up here.
    std::vector<std::string> made_windows() {
        std::vector<std::string> titles;
        for (mui::Window* window : mui::application().windows())
            titles.emplace_back(window->get(MUIA_Window_Title));
        return titles;
    }
};

// Logs in first, so that windows made on the way to the chat list are covered too, and takes the
// titles once, before anything is clicked.
TEST_F(ConstructionTest, NoFeatureWindowIsMadeAtStart) {
    log_in();
    const std::vector<std::string> made = made_windows();
    for (const char* title : {"New poll",
                              "Allowed Countries",
                              "Deadline",
                              "Do Not Translate",
                              "Translate",
                              "Send location",
                              "New Topic",
                              "Color preview",
                              "Send a Gift",
                              "Join Group",
                              "Show messages from",
                              "Schedule message",
                              "Scheduled messages",
                              "Info",
                              "Edit your name",
                              "Username",
                              "Your birthday",
                              "Jump to date",
                              "Share with...",
                              "Forward to...",
                              "Members",
                              "New Contact",
                              "Edit contact",
                              "Send a file",
                              "Pinned messages",
                              "Groups"}) {
        // Contains compares whole titles, so "Info" or "Groups" does not match a longer title that
        // has the word in it. A feature window that gets a new title needs the same change in this
        // list, or its check passes without testing anything.
        EXPECT_THAT(made, testing::Not(testing::Contains(title)));
    }

    // The first opening makes it.
    click("Sam Okafor");
    // The menu entry acts on the open chat, so its history has to be there first.
    await_text("Do you still have my head torch?");
    choose_menu("Jump to Date...");
    EXPECT_THAT(window_titles(), testing::Contains("Jump to date"));
}

} // namespace
