// Real REXX scripts against the running program: commands through its port, and the script of a new message.
#include "base/format.h"
#include "e2e/chats/chats_test.h"
#include "gui/app/preferences.h"
#include "gui/app/return_ids.h"
#include "gui/app/worker_link.h"
#include "gui/features/scripting/scripting.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/main_window_access.h"
#include "integration/scripting/event_scripts.h"
#include "integration/scripting/port_layer.h"
#include "platform/desktop/mui/application.h"
#include "platform/system/file_lock.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/public_port.h"

#include <array>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
// Callers that poll for output rely on this before a script has written its first line.
std::string contents_of(const std::string& host_file) {
    std::ifstream in(host_file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The runner is a process of its own, while the program under test runs on the test's thread. The
// helpers therefore start scripts on a second thread and keep waiting on this one, so that the
// program can answer the commands. Scripts report by writing lines to a file, which the tests read
// once the script has ended.
class ScriptingTest : public ChatsTest {
protected:
    /// Writes the script and runs it with the arguments, while the program goes on; returns its exit status.
    int run_script(std::string_view source, std::vector<std::string> arguments) {
        const std::string script = host_path("T:test.rexx");
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before the runner opens it. Each call overwrites the script of the one before.
        std::ofstream(script) << source;
        return run_named(script, std::move(arguments));
    }

    /// Runs the script that the runner finds by that name.
    int run_named(const std::string& script, std::vector<std::string> arguments) {
        // The word order is the runner, the port to address, the script, then the script's
        // arguments. Each argument stays a word of its own, so a text with blanks reaches the
        // script as one argument. The port is named explicitly, so the commands go to this program
        // and not to another with a similar name.
        Arguments words{rexx_runner_path(), "PORT=" + gui_rexx_port_name(), script};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return run_words(words);
    }

public:
    /// Runs a program, while this one goes on; returns its exit status.
    int run_words(const Arguments& words) {
        // Public, because start_again() calls it from outside the class. It returns only after the
        // program has ended, and gives -1 if no exit status was obtained.
        std::atomic<bool> done = false;
        std::optional<int> status;
        std::thread runner([&] {
            // The status is written before the flag is set, so whoever sees the flag also sees the
            // status.
            status = run_program(words);
            done = true;
        });
        try {
            wait_until([&] { return done.load(); }, "the script to end");
        } catch (...) {
            runner.detach();
            throw;
        }
        runner.join();
        return status.value_or(-1);
    }

protected:
    // The chat's id as text, which is how scripts address a chat. The row's own index from
    // row_id() is a different number.
    std::string sam_id() { return gui_chat_row(row_id("Sam Okafor"))->id_text.str(); }

    // Throws when no row has exactly this title, so a chat that is not in the list fails the test
    // here and not later with an invalid index. The first match wins.
    DialogIndex row_id(std::string_view title) {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->title == title)
                return row->id;
        }
        throw std::runtime_error("no such row");
    }

    // Counts only messages from Robin whose text matches exactly, as the service holds them and
    // not as the window shows them. The tests use it to tell a text that was not sent (0) from one
    // sent once (1) or twice (2).
    size_t times_at_the_service(std::string_view text) {
        const auto world = server.world();
        size_t count = 0;
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            count += message.from == robin && message.content.value("message", "") == text;
        }
        return count;
    }

    // Any media from Robin counts, whatever its name or caption, so this is only meaningful where
    // the chat had none of his before.
    bool sam_has_a_file() {
        const auto world = server.world();
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            if (message.from == robin && message.content.contains("media"))
                return true;
        }
        return false;
    }
};

// Every command is followed by a line with its return code, so one run checks them all. The chats
// line ends in 1 if the result equals the stem's count. The last VERSION comes right after two
// failures to show that a success empties corverror, which the brackets make visible as "<>". The
// closing lineout without a text closes the file, so the test reads it complete.
constexpr std::string_view commands_script = R"(/* Reads and writes through the program's port. */
parse arg log, sam, file
options results
'VERSION'
call lineout log, 'version' rc result
'STATUS'
call lineout log, 'status' result
'CHATS STEM c.'
call lineout log, 'chats' rc result (result = c.count)
do i = 1 to c.count
    if c.i.id = sam then call lineout log, 'sam' c.i.type c.i.name
end
'GETMSG' sam 'COUNT 3 STEM m.'
call lineout log, 'getmsg' rc m.count
do i = 1 to m.count
    call lineout log, 'msg' m.i.out m.i.from '|' m.i.text
end
'SEND' sam 'Hello from a script'
call lineout log, 'send' rc
'SENDFILE' sam file 'CAPTION A file from a script'
call lineout log, 'sendfile' rc
'OPENCHAT "Nobody at all"'
call lineout log, 'openchat' rc corverror
'NOSUCHCOMMAND'
call lineout log, 'unknown' rc corverror
'VERSION'
call lineout log, 'cleared' rc '<'corverror'>'
call lineout log
exit 0
)";

// One script goes through listing, reading, sending and failing commands, and the test then
// compares its report with the chat list and with what the service received.
TEST_F(ScriptingTest, AScriptListsReadsAndSends) {
    EXPECT_EQ(gui_rexx_port_name(), "CORVALEN.1");
    // The settings name it too, for the user to address scripts to.
    choose_menu("Corvalen Settings...");
    await([&] { return std::ranges::count(window_titles(), "Corvalen settings") > 0; });
    // The port's name stands further down the page, so the page is scrolled before looking for it.
    wheel("Appearance", 10);
    EXPECT_TRUE(shows("CORVALEN.1"));
    press_key(RAWKEY_ESC);
    // A second program gets the next name.
    const auto second = PublicPort::open("CORVALEN", PortNaming::numbered);
    // An assertion that ends the test, since the next line dereferences the port.
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name(), "CORVALEN.2");

    const std::string out = host_path("T:out.txt");
    const std::string file = host_path("T:note.txt");
    std::ofstream(file) << "A note for Sam\n";
    EXPECT_EQ(run_script(commands_script, {out, sam_id(), file}), 0);
    // SENDFILE answers before the upload has to be finished, so the file may reach the service
    // only after the script has ended.
    await([&] { return sam_has_a_file(); });

    const std::string report = contents_of(out);
    EXPECT_THAT(report, testing::HasSubstr("version 0 Corvalen 0.5 (Build 8)\n"));
    EXPECT_THAT(report, testing::HasSubstr("status ONLINE\n"));
    // With 7 chats, for example, the line would be "chats 0 7 1": return code, result, and 1 for
    // the result being equal to c.count.
    EXPECT_THAT(report, testing::HasSubstr(format_text("chats 0 %lu 1\n", gui_chat_rows().size())));
    EXPECT_THAT(report, testing::HasSubstr("sam USER Sam Okafor\n"));
    EXPECT_THAT(report, testing::HasSubstr("getmsg 0 3\n"));
    // The first number is m.i.out: 1 for Robin's own message, 0 for one that came in.
    EXPECT_THAT(report, testing::HasSubstr("msg 1 Robin Hale | Do you still have my head torch?\n"));
    EXPECT_THAT(report, testing::HasSubstr("msg 0 Sam Okafor | Guilty :see_no_evil:\n"));
    EXPECT_THAT(report, testing::HasSubstr("send 0\n"));
    EXPECT_THAT(report, testing::HasSubstr("sendfile 0\n"));
    EXPECT_THAT(report, testing::HasSubstr("openchat 10 chat not found\n"));
    EXPECT_THAT(report, testing::HasSubstr("unknown 10 unknown command\n"));
    EXPECT_THAT(report, testing::HasSubstr("cleared 0 <>\n"));
    EXPECT_EQ(times_at_the_service("Hello from a script"), 1U);
}

// Commands that only read come first, then two that would change something, then TOFRONT. The
// script goes on after a refusal, so the later lines also show that the port still answers.
constexpr std::string_view while_asked_script = R"(/* Asks while the program asks the user. */
parse arg out, sam
options results
'STATUS'
call lineout out, 'status' rc result
'CHATS STEM c.'
call lineout out, 'chats' rc
'SEND' sam 'Sent while asked'
call lineout out, 'send' rc corverror
'QUIT'
call lineout out, 'quit' rc corverror
'TOFRONT'
call lineout out, 'front' rc
call lineout out
)";

// The steps are queued before the question is opened: the first starts the script while the
// question is up, the second closes the question once the script has ended.
TEST_F(ScriptingTest, AScriptIsAnsweredWhileTheProgramAsksTheUser) {
    const std::string script = host_path("T:asked.rexx");
    const std::string out = host_path("T:asked.txt");
    std::ofstream(script) << while_asked_script;
    const Arguments words{rexx_runner_path(), "PORT=" + gui_rexx_port_name(), script, out, sam_id()};
    // Taken here, on the program's own thread. Called inside the runner's thread, FindTask() would
    // name that thread, and the signal would not wake the question's loop.
    const TaskRef gui = FindTask();
    const SignalMask port_signal = rexx_signal_mask();
    std::atomic<bool> done = false;
    std::optional<int> status;
    std::thread runner;
    meanwhile([&] {
        EXPECT_TRUE(shows("Log Out"));
        runner = std::thread([&] {
            status = run_program(words);
            done = true;
            Signal(gui, port_signal); // the question's loop looks again
        });
    });
    // The question stays until the script has ended.
    meanwhile_when([&] { return done.load(); },
                   [&] {
                       // The question must still be the last window: neither the refused commands
                       // nor TOFRONT may have closed it. Escape then declines the log out.
                       EXPECT_EQ(window_titles().back(), "Log Out");
                       press_key(RAWKEY_ESC);
                   });
    // Opens the question, so both steps above have to be queued by now.
    app_return_id(RID_LOG_OUT);
    settle();
    // If the question did not open, no thread was started, and joining one that does not exist
    // would throw.
    if (runner.joinable())
        runner.join();

    EXPECT_EQ(status, 0);
    const std::string report = contents_of(out);
    EXPECT_THAT(report, testing::HasSubstr("status 0 ONLINE\n"));
    EXPECT_THAT(report, testing::HasSubstr("chats 0\n"));
    // What would have to wait for the question's end is refused.
    EXPECT_THAT(report, testing::HasSubstr("send 10 busy\n"));
    // The refusal is final: a QUIT that was merely put off would have ended the program after the
    // question, which the check of is_running() would show.
    EXPECT_THAT(report, testing::HasSubstr("quit 10 busy\n"));
    // A second start of the program brings the question forward.
    EXPECT_THAT(report, testing::HasSubstr("front 0\n"));
    EXPECT_TRUE(is_running());
    EXPECT_EQ(times_at_the_service("Sent while asked"), 0U);
}

// An argument that is not given parses as an empty string, so with one text the script sends once
// and writes one line.
constexpr std::string_view send_script = R"(/* Sends each text given, one argument each. */
parse arg out, sam, first, second
options results
'SEND' sam first
call lineout out, 'send' rc '<'corverror'>'
if second <> '' then do
    'SEND' sam second
    call lineout out, 'send' rc '<'corverror'>'
end
call lineout out
)";

/// A script's text is kept in the outbox as a typed one is: answered at once while the service stalls or is away,
/// shown as sending, kept through a restart and sent once.
TEST_F(ScriptingTest, AScriptsTextIsKeptWhileTheServiceIsAwayAndArrivesOnce) {
    // The chat has to be the open one, since the check below looks through the current chat's
    // list.
    open_chat("Sam Okafor", "Do you still have my head torch?");
    // A text counts as waiting only while its record has a negative id and is marked as sending.
    const auto sending = [](std::string_view text) {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        return std::ranges::any_of(list->records, [&](const MessageRecord& record) {
            return record->text == text && record->id < 0 && record->send_state == SendState::sending;
        });
    };
    const std::string out = host_path("T:sent.txt");

    // The service accepts connections but does not answer, so a SEND that waited for its reply
    // would keep the script from ending.
    server.faults()->stall = true;
    EXPECT_EQ(run_script(send_script, {out, sam_id(), "Said to a silent service", "And again"}), 0);
    EXPECT_EQ(contents_of(out), "send 0 <>\nsend 0 <>\n");
    await([&] { return sending("Said to a silent service") && sending("And again"); });
    // Nothing has arrived yet, which proves that the return code 0 above did not depend on the
    // service.
    EXPECT_EQ(times_at_the_service("Said to a silent service"), 0U);

    // New connections are refused before the old ones are cut, so the program cannot reconnect in
    // between. The stall is lifted last, when no connection is left for the waiting texts to go
    // through.
    server.faults()->refuse_connections = true;
    server.drop_connections();
    server.faults()->stall = false;
    wait_until([] { return !gui_is_connected(); }, "the loss to be noticed");
    // A file of its own, because lineout appends: in the first file, the two earlier lines would
    // still stand before the new one.
    const std::string out_offline = host_path("T:sent_offline.txt");
    EXPECT_EQ(run_script(send_script, {out_offline, sam_id(), "Said offline"}), 0);
    EXPECT_EQ(contents_of(out_offline), "send 0 <>\n");
    await([&] { return sending("Said offline"); });
    screenshot("script_text_sending");

    // The program is stopped before the service is reachable again, so the texts can only arrive
    // from what was kept on disk.
    stop();
    server.faults()->refuse_connections = false;
    start();
    await_main_window();
    await([&] {
        return times_at_the_service("Said offline") == 1 && times_at_the_service("Said to a silent service") == 1
               && times_at_the_service("And again") == 1;
    });
    // The counts were 1 a moment ago, but a repeated sending could still be under way. The worker
    // is given time to finish before they are checked again.
    await_worker();
    for (const char* text : {"Said to a silent service", "And again", "Said offline"})
        EXPECT_EQ(times_at_the_service(text), 1U) << text;
}

/// A second start on the profile, as from the desktop's menu: what it said, and its exit status.
std::pair<int, std::string> start_again(ScriptingTest& test) {
    // The shell is there to send the error output to a file: "$0" is the program and "$1" the
    // file. Through exec the program takes the shell's place, so the exit status is its own.
    const std::string said = host_path("T:second.txt");
    // It ends before it needs a display; were it to open windows, it would find none and fail.
    const Arguments words{"/usr/bin/env", "DISPLAY=", "/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", CORVALEN_PROGRAM, said};
    // Values in braces are evaluated from left to right, so the file is read only after the
    // program has ended.
    return {test.run_words(words), contents_of(said)};
}

// Two outcomes are told apart. If the running program can be reached, the second start brings it
// forward and ends with 0. If only the lock on the profile is found, it ends with 20 and a shorter
// message.
TEST_F(ScriptingTest, ASecondStartBringsTheRunningProgramForward) {
    // Iconified first, so that coming forward is a visible change.
    mui::application().set(MUIA_Application_Iconified, true);
    settle();
    const auto [status, said] = start_again(*this);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said, "Corvalen is already running with this profile; its window has been brought to the front.\n");
    EXPECT_FALSE(mui::application().get(MUIA_Application_Iconified));
    EXPECT_TRUE(main_window().win_main->is_open());
    // It took no port of its own.
    EXPECT_TRUE(PortClient::connect("CORVALEN.1"));
    EXPECT_FALSE(PortClient::connect("CORVALEN.2"));

    // A program that holds the profile but cannot be reached, as one that ends, is still not joined by a second.
    stop();
    EXPECT_FALSE(FileLock::claim("running.lock")) << "the process holds it as long as it lives";
    // The port went with stop(), but the test's process still holds the lock, so the second start
    // finds the profile taken and nobody to talk to.
    const auto [refused, told] = start_again(*this);
    EXPECT_EQ(refused, 20);
    EXPECT_EQ(told, "Corvalen is already running with this profile.\n");
}

constexpr std::string_view status_script = R"(/* Says how the program is. */
parse arg out
'STATUS'
call lineout out, 'status' rc result
call lineout out
)";

TEST_F(ScriptingTest, TheRunnerFindsABareNameInTheFolderOfScripts) {
    // Where the script choosers of the settings open.
    std::ofstream(host_path("REXX:status.rexx")) << status_script;
    const std::string out = host_path("T:status.txt");
    for (const std::string name : {"status.rexx", "status"}) {
        // Lineout appends, so without this the second round would find the line of the first in
        // the file as well.
        DeleteFile("T:status.txt");
        EXPECT_EQ(run_named(name, {out}), 0) << name;
        EXPECT_EQ(contents_of(out), "status 0 ONLINE\n") << name;
    }
    // A path is taken as it stands, and a name that is nowhere is told.
    EXPECT_EQ(run_named("./status.rexx", {out}), 20);
    EXPECT_EQ(run_named("nothing", {out}), 20);
}

constexpr std::string_view screen_script = R"(/* Which screen the program is on. */
parse arg out
options results
'INFO SCREEN'
call lineout out, 'screen' rc result
call lineout out
)";

// Without the tool type the program is on Workbench; started with PUBSCREEN=Gallery it reports
// that screen.
TEST_F(ScriptingTest, TheScreenIsTheOneThePubscreenToolTypeNames) {
    const std::string out = host_path("T:screen.txt");
    EXPECT_EQ(run_script(screen_script, {out}), 0);
    EXPECT_EQ(contents_of(out), "screen 0 Workbench\n");

    start({"PUBSCREEN=Gallery"});
    await_main_window();
    // Removed so that the second report does not stand behind the first in the same file.
    DeleteFile("T:screen.txt");
    EXPECT_EQ(run_script(screen_script, {out}), 0);
    EXPECT_EQ(contents_of(out), "screen 0 Gallery\n");
}

// Two commands that stay allowed enclose three that are refused, which shows that a refusal does
// not end the conversation.
constexpr std::string_view locked_script = R"(/* What a locked program still answers. */
parse arg out, dialog, file
'STATUS'
call lineout out, 'status' rc result
'CHATS STEM c.'
call lineout out, 'chats' rc corverror
'HELP' file
call lineout out, 'help' rc corverror
'SEND' dialog 'secret'
call lineout out, 'send' rc corverror
'NOTIFYCHAT' dialog
call lineout out, 'notifychat' rc
call lineout out
)";

TEST_F(ScriptingTest, ALockedProgramRefusesAllButTheHarmless) {
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await_worker();
    const DialogIndex sam_row = row_id("Sam Okafor");
    gui_lock_now();
    ASSERT_TRUE(gui_is_locked());

    const std::string out = host_path("T:out.txt");
    // The name is handed to HELP. If the file is still absent afterwards, the command was refused
    // before it wrote anything.
    const std::string key = host_path("T:would_be_overwritten");
    EXPECT_EQ(run_script(locked_script, {out, std::to_string(sam_row), key}), 0);
    const std::string report = contents_of(out);
    EXPECT_THAT(report, testing::HasSubstr("status 0 LOCKED\n"));
    EXPECT_THAT(report, testing::HasSubstr("chats 10 locked\n"));
    EXPECT_THAT(report, testing::HasSubstr("help 10 locked\n"));
    EXPECT_THAT(report, testing::HasSubstr("send 10 locked\n"));
    EXPECT_THAT(report, testing::HasSubstr("notifychat 0\n"));
    EXPECT_FALSE(std::filesystem::exists(key));
    // NOTIFYCHAT is accepted, but must not open the lock.
    EXPECT_TRUE(gui_is_locked());
    EXPECT_EQ(times_at_the_service("secret"), 0U);
}

TEST_F(ScriptingTest, AnEventScriptThatFailsIsToldInTheLog) {
    // The expression breaks off after the plus sign, so the script fails with a syntax error.
    std::ofstream(host_path("T:broken.rexx")) << "/* a mistake */\nx = 1 +\n";
    gui_prefs_set("rx_newmsg", program_path(host_path("T:broken.rexx")), PrefsScope::use);
    server.world()->send_text(sam, robin, "Anyone there?");
    // The script runs apart from the message that set it off, so its failure turns up in the log
    // some time later.
    await([&] { return log_text().find("broken.rexx endete mit Fehler") != std::string::npos; });
}

constexpr std::string_view event_script = R"(/* Notes the event that it was set for. */
parse arg out, event
call lineout out, event
call lineout out
)";

// Each event's setting passes the event's own name to the same script, so the lines found tell
// which events ran and how often.
TEST_F(ScriptingTest, TheEventsOfTheProgramsLifeRunTheirScripts) {
    const std::string script = host_path("T:event.rexx");
    std::ofstream(script) << event_script;
    constexpr std::array events = {"rx_start", "rx_connect", "rx_disconnect", "rx_quit"};
    // One file for each event: two scripts that run at once would write over each other's line in a shared one.
    const auto out = [&](std::string_view event) { return host_path(format_text("T:%s.txt", event)); };
    // Sorted, because the order in which the scripts finish is not fixed. An event whose script
    // has not run yet has no file and adds no line.
    const auto lines = [&] {
        std::vector<std::string> found;
        for (const char* event : events) {
            std::istringstream text(contents_of(out(event)));
            for (std::string line; std::getline(text, line);)
                found.push_back(line);
        }
        std::ranges::sort(found);
        return found;
    };
    // The settings are stored while the program is stopped, since rx_start is due as soon as it
    // starts and has to be set by then.
    stop();
    for (const char* event : events)
        store_setting(event, format_text("%s \"%s\" %s", program_path(script), program_path(out(event)), event));
    start();
    await_main_window();
    await([&] { return lines() == std::vector<std::string>{"rx_connect", "rx_start"}; });

    // Refusing first keeps the program from reconnecting, which would run rx_connect a second time
    // and spoil the exact list at the end.
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return std::ranges::count(lines(), "rx_disconnect") == 1; });
    // The end waits for the script of the end.
    stop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"rx_connect", "rx_disconnect", "rx_quit", "rx_start"}));
}

// Starts at 2, since the first argument is the output file. The brackets show where each argument
// begins and ends, so a text that was split at a blank or a quote would be noticed.
constexpr std::string_view new_message_script = R"(/* Keeps what it was given, one argument a line. */
parse arg out
do i = 2 to arg()
    call lineout out, '['arg(i)']'
end
call lineout out
)";

TEST_F(ScriptingTest, TheNewMessageScriptGetsTheTextAsData) {
    const std::string script = host_path("T:newmsg.rexx");
    const std::string out = host_path("T:newmsg.txt");
    std::ofstream(script) << new_message_script;
    // The setting's own words come first; the path of the script may hold a blank.
    gui_prefs_set("rx_newmsg", format_text("%s \"%s\"", program_path(script), program_path(out)), PrefsScope::use);
    // This file appears only if a shell carries out one of the touch commands in the message.
    const std::string marker = host_path("x");
    // A script reads Latin-1: other scripts come as their look-alikes.
    const std::string text = "Привет! Say \"hi\" $(touch " + marker + ") `touch " + marker + "` TITLE=evil ; exit\nbye";
    server.world()->send_text(sam, robin, text);
    // The script writes line by line, so the file can exist half finished. Five line ends mean
    // five arguments: chat id, message id, chat name, text and a final 0. A line break left in the
    // text would make it six, and the wait would not end.
    await([&] {
        return std::filesystem::exists(out) && contents_of(out).ends_with("]\n")
               && std::ranges::count(contents_of(out), '\n') == 5;
    });

    // The Cyrillic word becomes Latin letters and the line break a blank. Quotes, dollar signs,
    // backquotes and the semicolon arrive unchanged, as plain characters of one argument.
    const std::string expected_text =
        "Privet! Say \"hi\" $(touch " + marker + ") `touch " + marker + "` TITLE=evil ; exit bye";
    EXPECT_EQ(contents_of(out), "[" + sam_id() + "]\n["
                                    + std::to_string(gui_chat_row(row_id("Sam Okafor"))->top_message_id)
                                    + "]\n[Sam Okafor]\n[" + expected_text + "]\n[0]\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

} // namespace
