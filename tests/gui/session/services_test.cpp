// The services of the session layer that windows use in place of doing the same by hand.

#include "gui/app/registry.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/settings_rows.h"
#include "platform/desktop/mui/text.h"
#include "support/ui/ui_test.h"

namespace {

class SessionServices : public UiTest {
protected:
    mui::Window* window(std::string_view title) {
        return open(mui::make<mui::Window>(MUIA_Window_Title(title), mui::vgroup(mui::make<mui::Text>())));
    }
};

// Each binding gives a function that tells the window's chat, so the chat is read when a chat
// closes and not when the binding is made. Members shows chat 4 at first, the editor stays with
// chat 7, and the date window has no binding of its own: only the editor's closing action shuts
// it.
TEST_F(SessionServices, AWindowClosesWithItsChatOnly) {
    mui::Window* members = window("Members");
    mui::Window* editor = window("Editor");
    mui::Window* date = window("Date");
    DialogIndex shown = 4;
    int closings = 0;
    {
        // The inner block sets how long the bindings live, since they belong to this registry.
        Registry app;
        close_with_chat(app, members, [&] { return shown; });
        close_with_chat(
            app, editor, [] { return DialogIndex{7}; },
            [&] {
                ++closings;
                close_dialog(date);
            });

        close_chat_windows(5);
        EXPECT_TRUE(is_open(members) && is_open(editor) && is_open(date)) << "another chat went";

        shown = 5; // The window shows another chat now, and follows it.
        close_chat_windows(4);
        EXPECT_TRUE(is_open(members));
        close_chat_windows(5);
        EXPECT_FALSE(is_open(members));

        close_chat_windows(7);
        EXPECT_FALSE(is_open(editor));
        EXPECT_FALSE(is_open(date)) << "what depends on it closes first";
        // The editor is already closed here, so its action must not run a second time and the
        // count stays at 1.
        close_chat_windows(7);
        EXPECT_EQ(closings, 1) << "a closed window is left alone";

        shown = no_dialog;
        members->set(MUIA_Window_Open, true);
        // The function gives no_dialog and so does the call: being equal is not enough to close a
        // window.
        close_chat_windows(no_dialog);
        EXPECT_TRUE(is_open(members)) << "a window that shows no chat stays";
    }
    // The program has ended: its bindings are gone.
    editor->set(MUIA_Window_Open, true);
    // The editor's function would still answer 7, so only the end of the registry can keep the
    // window open.
    close_chat_windows(7);
    EXPECT_TRUE(is_open(editor));
}

TEST(SettingsRows, ARowIsCarriedOutByTheFeatureThatAnswersItWhileTheProgramRuns) {
    int opened = 0;
    {
        Registry app;
        on_settings_action(app, SettingsAction::blocked_users, [&] { ++opened; });
        EXPECT_TRUE(run_settings_action(SettingsAction::blocked_users));
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(run_settings_action(SettingsAction::websites)) << "nobody answers it, so it is not available";
    }
    EXPECT_FALSE(run_settings_action(SettingsAction::blocked_users)) << "the next run starts without it";
    EXPECT_EQ(opened, 1);
}

} // namespace
