// Starting and ending the program, with and without the service.

#include "base/format.h"
#include "core/service_settings.h"
#include "core/system_info.h"
#include "gui/session/account/account.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "localdc/world/world.h"
#include "platform/system/files.h"
#include "support/program/program_test.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

class StartTest : public ProgramTest {};

TEST_F(StartTest, TheStartWindowGivesWayToTheChatsAndTheUserIsOnline) {
    store_login();
    server.faults()->stall = true;
    start();
    EXPECT_TRUE(shows("Connecting to Telegram ..."));
    wait_until([&] { return desktop().icon_size == Size{128, 128}; }, "the program's icon while it connects");
    screenshot("start_window");

    server.faults()->stall = false;
    await_text("Maya Lindqvist");
    await_worker();
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    EXPECT_THAT(log_text(), HasSubstr("Connect fertig (rc=0)"));
    EXPECT_EQ(server.last_request("account.updateStatus")["offline"], false);
    screenshot("main_window");

    choose_menu("Quit");
    EXPECT_FALSE(is_running());
}

/// The session comes up while the desktop starts: the program asks for it before it makes a window, and what the
/// worker brings meanwhile waits for the windows. The start window waits for the archive's first page too, which comes
/// unasked and is not asked again.
TEST_F(StartTest, TheSessionComesUpBeforeTheWindowsAreMade) {
    {
        // More than a page, so that a second question would be answered with a second page.
        const auto world = server.world();
        for (int number = 0; number < 25; ++number) {
            const std::string title = format_text("Old group %ld", number);
            const localdc::Id group = world->add_chat(localdc::ChatKind::group, localdc::first_account.id, title).id;
            world->users.at(localdc::first_account.id).dialogs.at(group).folder = localdc::archive_folder;
        }
    }
    store_login();
    start_without_windows();
    const auto archive_pages = [&] {
        return std::ranges::count_if(server.requests("messages.getDialogs"), [](const localdc::Request& request) {
            return request.body.value("folder_id", 0) == localdc::archive_folder;
        });
    };
    wait_until([&] { return archive_pages() == 1; }, "the archive's first page");
    EXPECT_THAT(window_titles(), testing::IsEmpty());

    open_windows();
    await_main_window();
    EXPECT_TRUE(shows("Maya Lindqvist"));
    EXPECT_EQ(archive_pages(), 1);
}

/// When the desktop cannot open, the program ends without a window: its session stops, and the next start is as any.
TEST_F(StartTest, AProgramThatEndsBeforeItsWindowsLeavesNothingBehind) {
    store_login();
    start_without_windows();
    await_request("messages.getDialogs");
    stop();

    start();
    await_main_window();
    EXPECT_TRUE(shows("Maya Lindqvist"));
}

TEST_F(StartTest, TheWelcomeSaysWhatThisIsAndTheServiceLearnsWhichComputerItIs) {
    start();
    await_text("Welcome to Corvalen, an unofficial Telegram client.");
    EXPECT_TRUE(shows("It's fast and secure."));
    EXPECT_FALSE(shows("Amiga"));
    screenshot("welcome_light");
    choose_menu("Dark Theme");
    screenshot("welcome_dark");

    await_request("help.getConfig");
    const localdc::Json connection = server.requests("help.getConfig").front().connection;
    EXPECT_EQ(connection["device_model"], sys_device_model());
    EXPECT_EQ(connection["system_version"], sys_os_name());
    EXPECT_THAT(connection["device_model"].get<std::string>(), Not(HasSubstr("Amiga")));
    EXPECT_THAT(sys_os_name(), StartsWith("Linux "));
}

TEST_F(StartTest, WithTheServiceDownTheMainWindowAppearsAndTheLogSaysWhy) {
    store_login();
    server.faults()->refuse_connections = true;
    start();
    await_main_window();

    choose_menu("Show Log");
    EXPECT_THAT(screen_text(), HasSubstr("Connect fertig (rc=-"));
    EXPECT_THAT(screen_text(), HasSubstr("fehlgeschlagen"));
    screenshot("service_down");
}

/// Started while the service is down, it says so in the main window, and connects by itself once the service is back.
TEST_F(StartTest, StartedWhileTheServiceIsDownItSaysSoAndConnectsWhenItIsBack) {
    store_login();
    server.faults()->refuse_connections = true;
    start();
    await_main_window();
    EXPECT_TRUE(shows_in(main_window().chat_column, "Connecting to Telegram ..."));
    screenshot("connecting_at_start");

    server.faults()->refuse_connections = false;
    const auto has_connected = [&] {
        advance(1s);
        return shows("Maya Lindqvist");
    };
    wait_until(has_connected, "the chat list");
    await_no_text("Connecting to Telegram ...");
    EXPECT_TRUE(gui_is_connected());
}

/// A chat list whose answer is held past the wait at start: the main window says that it is connecting, and the list
/// comes on a later connection, without a restart.
TEST_F(StartTest, AChatListHeldAtStartComesOnALaterConnection) {
    store_login();
    server.mishandle_next("messages.getDialogs", localdc::Mishap::hold_answer);
    start();
    await_request("messages.getDialogs");
    server.faults()->refuse_connections = true;
    const auto says_connecting = [&] {
        advance(1s);
        return main_window().win_main && main_window().win_main->is_open()
               && shows_in(main_window().chat_column, "Connecting to Telegram ...");
    };
    wait_until(says_connecting, "the main window to say that it is connecting");
    screenshot("chat_list_held");

    server.faults()->refuse_connections = false;
    server.release_answers();
    const auto has_connected = [&] {
        advance(1s);
        return shows("Maya Lindqvist");
    };
    wait_until(has_connected, "the chat list");
    await_no_text("Connecting to Telegram ...");
    EXPECT_TRUE(gui_is_connected());
}

/// Every try of a start against a stalled service connects and then hears nothing. For as long as that lasts the main
/// window says that the program is connecting, and the tries go on by themselves; once the service answers, the chat
/// list comes.
TEST_F(StartTest, AStalledServiceIsTriedUntilItAnswersAndTheWindowSaysSoMeanwhile) {
    store_login();
    server.faults()->stall = true;
    start();
    advance_for_worker(30s); // the first try's wait, and the start window's
    ASSERT_TRUE(main_window().win_main->is_open());
    const auto says_connecting = [&] {
        return shows_in(main_window().chat_column, "Connecting to Telegram ...")
               && window_titles() == std::vector<std::string>{"Connecting to Telegram ..."};
    };
    EXPECT_TRUE(says_connecting());
    screenshot("stalled_start");

    const size_t tries_before = server.connection_count(); // the service reads nothing, so it sees none of them end
    for (int seconds = 5; seconds <= 60; seconds += 5) {
        advance_for_worker(5s);
        ASSERT_TRUE(says_connecting()) << "after " << seconds << " s more";
    }
    // Each try waits for its answer before the back-off's wait: a few in a minute, and no tight loop.
    EXPECT_GE(server.connection_count() - tries_before, 4U);
    EXPECT_LE(server.connection_count() - tries_before, 12U);
    EXPECT_FALSE(shows("Maya Lindqvist"));

    server.faults()->stall = false;
    const auto has_connected = [&] {
        advance_for_worker(1s);
        return shows("Maya Lindqvist");
    };
    wait_until(has_connected, "the chat list");
    await_no_text("Connecting to Telegram ...");
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    EXPECT_TRUE(gui_is_connected());
}

/// The service ends at some step of the start, with a call under way, and is away for a while: the main window says
/// that the program is connecting until the chat list is in, whichever step it was.
TEST_F(StartTest, AServiceThatEndsAtAnyStepOfTheStartIsWaitedForAndTheChatListComes) {
    for (const std::string_view method : {"help.getConfig", "messages.getDialogs", "updates.getState"}) {
        SCOPED_TRACE(method);
        store_login();
        server.mishandle_next(method, localdc::Mishap::hold_answer);
        start();
        await_request(method);
        server.faults()->refuse_connections = true;
        server.drop_connections();
        server.release_answers();
        const auto says_connecting = [&] {
            advance_for_worker(1s);
            return main_window().win_main->is_open()
                   && shows_in(main_window().chat_column, "Connecting to Telegram ...")
                   && window_titles() == std::vector<std::string>{"Connecting to Telegram ..."};
        };
        wait_until(says_connecting, "the main window to say that it is connecting");
        for (int seconds = 0; seconds < 5; ++seconds)
            ASSERT_TRUE(says_connecting()) << "after " << seconds << " s more";

        server.faults()->refuse_connections = false;
        const auto has_connected = [&] {
            advance_for_worker(1s);
            return shows("Maya Lindqvist") && !shows("Connecting to Telegram ...");
        };
        wait_until(has_connected, "the chat list");
        EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
        stop();
    }
}

TEST_F(StartTest, TheMainWindowDoesNotWaitForeverForASilentService) {
    store_login();
    server.faults()->stall = true;
    start();
    advance(30s);
    EXPECT_FALSE(gui_start_window_up());
    EXPECT_TRUE(main_window().win_main->is_open());
    server.faults()->stall = false;
}

/// While the service is slow after a start, the start window goes when the main window shows: it neither stays behind
/// it nor keeps the keyboard from it.
TEST_F(StartTest, TheStartWindowGoesWhenTheMainWindowShowsOverASlowService) {
    store_login();
    server.mishandle_next("messages.getDialogs", localdc::Mishap::hold_answer);
    start();
    await_request("messages.getDialogs");
    EXPECT_TRUE(gui_start_window_up());
    advance(30s);
    wait_until([] { return main_window().win_main->is_open(); }, "the main window");
    wait_until([&] { return window_titles() == std::vector<std::string>{"Corvalen"}; }, "the start window to go");
    EXPECT_TRUE(main_window().win_main->get(MUIA_Window_Activate));
    EXPECT_FALSE(gui_start_window_up());
    server.release_answers();
}

TEST_F(StartTest, ALostConnectionComesBackByItself) {
    log_in();
    server.faults()->refuse_connections = true;
    server.drop_connections();
    wait_until([] { return !gui_is_connected(); }, "the loss to be noticed");
    await_worker();
    EXPECT_TRUE(shows_in(main_window().chat_column, "Connecting to Telegram ..."));
    screenshot("connecting_after_a_loss");

    server.faults()->refuse_connections = false;
    server.world()->send_text(localdc::second_account.id, localdc::first_account.id, "Still there?");
    const auto has_caught_up = [&] {
        advance(5s);
        return shows("Still there?");
    };
    wait_until(has_caught_up, "the missed message");
    await_no_text("Connecting to Telegram ...");
}

/// After a loss, the service takes the new connection and answers nothing: the program is still connecting, and says
/// so until the service speaks.
TEST_F(StartTest, AConnectionMadeAgainToAStalledServiceIsNotToldAsUp) {
    log_in();
    server.faults()->stall = true;
    server.drop_connections();
    const auto has_lost = [&] {
        advance_for_worker(1s);
        return !gui_is_connected();
    };
    wait_until(has_lost, "the loss to be noticed");
    for (int seconds = 5; seconds <= 120; seconds += 5) {
        advance_for_worker(5s);
        ASSERT_FALSE(gui_is_connected()) << "after " << seconds << " s";
        ASSERT_TRUE(shows_in(main_window().chat_column, "Connecting to Telegram ...")) << "after " << seconds << " s";
    }

    server.faults()->stall = false;
    const auto has_connected = [&] {
        advance_for_worker(1s);
        return gui_is_connected();
    };
    wait_until(has_connected, "the connection");
    await_no_text("Connecting to Telegram ...");
}

TEST_F(StartTest, BadSettingsAreExplainedAndNothingConnects) {
    ASSERT_TRUE(write_file(service_settings_path, bytes_of("api_id=none\n")));
    set_service_settings(read_service_settings().settings);
    start();

    std::string notice;
    meanwhile([&] {
        notice = screen_text();
        screenshot("bad_settings");
        click("OK");
    });
    await_main_window();
    EXPECT_THAT(notice, HasSubstr("api_id must be a positive number."));
    EXPECT_THAT(server.requests(), testing::IsEmpty());
}

TEST_F(StartTest, AnUnreadableKeyEndsTheProgramAndIsKept) {
    constexpr std::string_view key_file = "key.bin";
    constexpr size_t version_offset = 4;
    store_login();
    Bytes from_the_future = read_file(key_file, 4096).value();
    from_the_future[version_offset] = 99;
    ASSERT_TRUE(write_file(key_file, from_the_future));
    start();

    meanwhile([&] {
        EXPECT_TRUE(shows("could not read its local key"));
        click("OK");
    });
    wait_until([&] { return !is_running(); }, "the end");
    EXPECT_EQ(read_file(key_file, 4096), from_the_future);
}

TEST_F(StartTest, IconifyStartsWithoutTheStartWindow) {
    store_login();
    start({"ICONIFY"});
    EXPECT_FALSE(gui_start_window_up());
    wait_until(gui_has_connected, "the session");
    EXPECT_TRUE(mui::application().get(MUIA_Application_Iconified));
    EXPECT_FALSE(shows("Maya Lindqvist"));
}

} // namespace
