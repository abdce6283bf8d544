// The program as it is shipped, on a real X server, operated from outside.

#include "base/format.h"
#include "base/scope_exit.h"
#include "core/palette.h"
#include "crypto/master_key.h"
#include "localdc/world/world.h"
#include "platform/system/environment.h"
#include "support/desktop/child_program.h"
#include "support/desktop/x_server.h"
#include "support/service/service_test.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The main window takes nine tenths of a screen this small, less its menu bar; where it stands is the window's.
constexpr Rect whole_screen{0, 0, 1000, 700};
constexpr Point first_chat{150, 120};  ///< From the window's top left corner,
constexpr int composer_above_end = 22; ///< and from its end.

/// The leak check stops every thread of the ending program by tracing it, which at times fails on a busy machine and
/// ends the program with 1. The programs started here go without it; the tests that run the windows in their own
/// process look for leaks.
void start_programs_without_leak_check() {
    static const bool once = [] {
        const std::string options = GetVar("ASAN_OPTIONS").value_or("");
        SetVar("ASAN_OPTIONS", options + (options.empty() ? "" : ":") + "detect_leaks=0");
        return true;
    }();
    (void)once;
}

class RealProgram : public ServiceTest {
protected:
    RealProgram() : ServiceTest({.population = localdc::Population::seeded}) { start_programs_without_leak_check(); }

    /// The test cannot see when the program is ready for input, so it keeps trying, as a person would.
    bool repeat_until_request(std::string_view method, const std::function<void()>& action) {
        return eventually_true([&] {
            action();
            std::this_thread::sleep_for(100ms);
            return !server.requests(method).empty();
        });
    }

    bool await_request(std::string_view method) {
        return eventually_true([&] { return !server.requests(method).empty(); });
    }

    XServer desktop{whole_screen.size()};
};

TEST_F(RealProgram, LogsInSendsAMessageAndQuits) {
    constexpr size_t most_of_a_button = 10'000;
    ChildProgram program(CORVALEN_PROGRAM);
    ASSERT_TRUE(eventually_true(
        [&] { return desktop.count_pixels(whole_screen, draw_color(Slot::selection_bg)) > most_of_a_button; }));
    XServer::focus_window("Corvalen");
    XServer::type("\n\n5550100\n");
    ASSERT_TRUE(await_request("auth.sendCode"));
    ASSERT_TRUE(repeat_until_request("auth.signIn", [] { XServer::type("2"); }));

    const std::optional<Rect> window = desktop.window_box("Corvalen");
    ASSERT_TRUE(window);
    ASSERT_TRUE(repeat_until_request("messages.getHistory", [&] { XServer::click(window->origin() + first_chat); }));
    // The middle of the window is the composer's whether or not the info panel stands beside the chat.
    XServer::click({window->x + window->width / 2, window->bottom() - composer_above_end});
    XServer::type("Hello from a real window\n");
    ASSERT_TRUE(await_request("messages.sendMessage"));
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "Hello from a real window");

    XServer::press("super+q");
    EXPECT_EQ(program.await_exit(), 0);
}

TEST_F(RealProgram, IsStillLoggedInHoweverItWasKilled) {
    store_session(server, localdc::first_account.id);
    store_key_close();

    // Each start is cut off right after one more of its requests, while it saves what the answer brought.
    for (size_t requests = 1; requests <= 12; ++requests) {
        server.forget_requests();
        const ChildProgram program(CORVALEN_PROGRAM);
        ASSERT_TRUE(eventually_true([&] { return server.requests().size() >= requests; }));
    }

    server.forget_requests();
    const ChildProgram program(CORVALEN_PROGRAM);
    EXPECT_TRUE(await_request("updates.getState"));
    EXPECT_EQ(server.auth_keys().size(), 1U);
}

/// The temporary folders hold plain copies of what the chats show. A start takes away what a killed run left there,
/// and the end what its own run wrote, but for the log. Where neither a profile nor the desktop names a runtime folder,
/// they lie in a fresh folder of the user's alone, with a name that nobody could know in advance.
TEST_F(RealProgram, TheTemporaryFoldersAreEmptiedAtTheStartAndAtTheEnd) {
    namespace fs = std::filesystem;
    const std::string home = GetVar("CORVALEN_HOME").value();
    const auto leave = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "what a chat showed";
    };
    // Its window is the sign that it is up and takes a request to stop.
    const auto await_window = [&] {
        return eventually_true(
            [&] { return desktop.count_pixels(whole_screen, draw_color(Slot::selection_bg)) > 10'000; });
    };
    const auto stop = [](ChildProgram& program) {
        kill(program.process_id(), SIGTERM);
        return program.await_exit();
    };
    const auto names_in = [](const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        return names;
    };

    // In the profile's runtime folder.
    leave(home + "/run/t/Corvalen-Foto-1.jpg"); // a photo converted for its upload
    leave(home + "/run/ram/Corvalen-pictures/avatars/1.jpg");
    {
        ChildProgram program(CORVALEN_PROGRAM);
        ASSERT_TRUE(await_window());
        EXPECT_FALSE(fs::exists(home + "/run/t/Corvalen-Foto-1.jpg"));
        EXPECT_FALSE(fs::exists(home + "/run/ram/Corvalen-pictures"));
        leave(home + "/run/t/Corvalen_photo.jpg"); // a cropped photo
        EXPECT_EQ(stop(program), 0);
    }
    EXPECT_THAT(names_in(home + "/run/t"), testing::Each(testing::Eq("Corvalen.log"))) << "the log stays";
    EXPECT_THAT(names_in(home + "/run/ram"), testing::IsEmpty());

    // The same profile, found through the desktop's folders, and no runtime folder named.
    const std::string shared = home + "/shared-temporary";
    for (const char* folder : {"/xdg-config", "/xdg-data", "/xdg-state", "/shared-temporary"})
        fs::create_directories(home + folder);
    fs::create_directory_symlink(home + "/config", home + "/xdg-config/corvalen");
    fs::create_directory_symlink(home + "/data", home + "/xdg-data/corvalen");
    const std::optional<std::string> runtime = GetVar("XDG_RUNTIME_DIR");
    const std::map<std::string, std::string> variables{{"XDG_CONFIG_HOME", home + "/xdg-config"},
                                                       {"XDG_DATA_HOME", home + "/xdg-data"},
                                                       {"XDG_STATE_HOME", home + "/xdg-state"},
                                                       {"TMPDIR", shared},
                                                       {"XDG_RUNTIME_DIR", ""},
                                                       {"CORVALEN_HOME", ""}};
    const ScopeExit restore([&] {
        SetVar("CORVALEN_HOME", home);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TMPDIR"})
            SetVar(name, "");
        SetVar("XDG_RUNTIME_DIR", runtime.value_or(""));
    });
    for (const auto& [name, value] : variables)
        SetVar(name, value);
    const auto made_folders = [&] { return names_in(shared); };
    std::string first;
    {
        ChildProgram program(CORVALEN_PROGRAM);
        ASSERT_TRUE(await_window());
        ASSERT_EQ(made_folders().size(), 1U);
        first = shared + "/" + made_folders().front();
        EXPECT_TRUE(fs::path(first).filename().string().starts_with("corvalen-")) << first;
        struct stat facts {};
        ASSERT_EQ(lstat(first.c_str(), &facts), 0);
        EXPECT_TRUE(S_ISDIR(facts.st_mode));
        EXPECT_EQ(facts.st_uid, geteuid());
        EXPECT_EQ(facts.st_mode & 0777, 0700U);
        leave(first + "/t/Corvalen-Foto-view.jpg");
    } // killed
    ASSERT_TRUE(fs::exists(first + "/t/Corvalen-Foto-view.jpg"));
    {
        ChildProgram program(CORVALEN_PROGRAM);
        ASSERT_TRUE(await_window());
        EXPECT_FALSE(fs::exists(first)) << "what the killed run left goes";
        EXPECT_EQ(made_folders().size(), 1U);
        EXPECT_EQ(stop(program), 0);
    }
    EXPECT_THAT(made_folders(), testing::IsEmpty()) << "the end takes its own";
}

/// With its display gone, the program saves what it must and ends, in good order and quickly.
class LostDisplay : public ServiceTest {
protected:
    LostDisplay() : ServiceTest({.population = localdc::Population::seeded}) { start_programs_without_leak_check(); }

    std::unique_ptr<XServer> desktop = std::make_unique<XServer>(whole_screen.size());
};

/// It ends because it saw the display go, and its worker ends on the word to quit: nothing is left to run out.
TEST_F(LostDisplay, TheProgramEndsAtOnce) {
    store_session(server, localdc::first_account.id);
    store_key_close();
    const std::string errors = format_text("%s/lost_display_%d.txt", testing::TempDir(), getpid());
    ChildProgram program(CORVALEN_PROGRAM, errors);
    // The worker connects while the desktop starts, so its first request may come before the toolkit has made its
    // connection to the display: the display goes once the session is up and the main window has shown.
    ASSERT_TRUE(eventually_true([&] {
        return !server.requests("updates.getState").empty() && desktop->window_origin("Corvalen").has_value();
    }));

    desktop.reset();
    EXPECT_EQ(program.await_exit(), 0);
    std::stringstream said;
    said << std::ifstream(errors).rdbuf();
    std::filesystem::remove(errors);
    EXPECT_THAT(said.str(), testing::HasSubstr("Corvalen: the display has gone - saving and quitting.\n"));
    EXPECT_THAT(said.str(), testing::Not(testing::HasSubstr("the worker does not answer")));
}

/// Without a display the program cannot make its application, says so and ends with the failure code.
TEST(WithoutDisplay, TheProgramSaysSoAndFails) {
    start_programs_without_leak_check();
    const std::optional<std::string> display = GetVar("DISPLAY");
    SetVar("DISPLAY", "");
    const std::string errors = format_text("%s/no_display_%d.txt", testing::TempDir(), getpid());
    std::optional<int> code;
    {
        ChildProgram program(CORVALEN_PROGRAM, errors);
        code = program.await_exit();
    }
    SetVar("DISPLAY", display.value_or(""));
    std::stringstream said;
    said << std::ifstream(errors).rdbuf();
    std::filesystem::remove(errors);
    EXPECT_EQ(code, 20);
    EXPECT_THAT(said.str(), testing::StartsWith("MUI application could not be created.\n"));
}

/// The same under a window manager, which frames the windows and places them as it likes.
class ManagedProgram : public RealProgram {
protected:
    static constexpr localdc::Id robin = localdc::first_account.id;
    static constexpr localdc::Id sam = localdc::second_account.id;
    /// From the top left corner inside the main window.
    static constexpr Point sam_in_chat_list{150, 241};

    ManagedProgram() {
        EXPECT_TRUE(eventually_true([&] { return desktop.is_managed(); }));
    }

    std::vector<std::string> robins_reactions() {
        const auto world = server.world();
        std::vector<std::string> emoticons;
        for (const localdc::Reaction& reaction :
             world->message_at(robin, sam, *world->history(robin, sam).rbegin()).reactions) {
            if (reaction.user == robin)
                emoticons.push_back(reaction.reaction.value("emoticon", "?"));
        }
        return emoticons;
    }

    ChildProgram window_manager{"/usr/bin/icewm"};
};

TEST_F(ManagedProgram, AClickOnAReactionChoosesItAtTheService) {
    {
        const auto world = server.world();
        localdc::Message* last = world->find_message(robin, sam, *world->history(robin, sam).rbegin());
        world->set_reactions(*last, sam, localdc::Json::array({localdc::make("reactionEmoji", {{"emoticon", "🔥"}})}));
    }
    store_session(server, robin);
    store_key_close();
    ChildProgram program(CORVALEN_PROGRAM);
    ASSERT_TRUE(await_request("messages.getDialogs"));
    // The window manager may move the window after it first appears.
    ASSERT_TRUE(repeat_until_request("messages.getHistory", [&] {
        if (const std::optional<Point> origin = desktop.window_origin("Corvalen"))
            XServer::click(*origin + sam_in_chat_list);
    }));

    // Sam's chip is the only thing drawn in its colour.
    Rect chip;
    ASSERT_TRUE(
        eventually_true([&] { return !(chip = desktop.bounds_of(whole_screen, draw_color(Slot::track_in))).empty(); }));
    XServer::click(chip.center());
    EXPECT_TRUE(eventually_true([&] { return robins_reactions() == std::vector<std::string>{"🔥"}; }));

    // A dialog asks its frame only for a close button, and Esc closes it.
    XServer::press("ctrl+shift+slash");
    ASSERT_TRUE(eventually_true([&] { return desktop.window_origin("About Corvalen").has_value(); }));
    const std::optional<XServer::FrameButtons> buttons = desktop.frame_buttons("About Corvalen");
    ASSERT_TRUE(buttons);
    EXPECT_FALSE(buttons->minimize);
    EXPECT_FALSE(buttons->maximize);
    EXPECT_TRUE(buttons->close);
    XServer::press("Escape");
    EXPECT_TRUE(eventually_true([&] { return !desktop.window_origin("About Corvalen"); }));

    XServer::press("ctrl+q");
    EXPECT_EQ(program.await_exit(), 0);
}

} // namespace
