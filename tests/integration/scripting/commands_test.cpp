// The command set, as a script meets it through the port.
#include "integration/scripting/commands.h"
#include "integration/scripting/event_scripts.h"
#include "platform/system/files.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using testing::ElementsAre;
using testing::Pair;

// Builds a chat row with the fields that the tests compare; flags, username and counts are set
// afterwards where needed.
ChatListRow row(DialogIndex dialog, std::string_view peer_id, PeerKind kind, std::string_view title) {
    ChatListRow chat;
    chat.id = dialog;
    chat.id_text = peer_id;
    chat.kind = kind;
    chat.title = title;
    return chat;
}

// Stands in for the program around the command port: `rows` is the chat list, and the hooks record
// what a command asked for instead of doing it. `send` plays the script on a second thread while
// the test's own thread serves the port, so the hooks and the records are used on the test's
// thread.
class CommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // The clashes are deliberate: rows 1 and 2 share the id 100 but differ in kind, and rows 2
        // and 4 share the title "Family". The lookup tests depend on both, and on each row's id
        // being its index.
        rows = {row(0, "777", PeerKind::user, "Saved Messages"), row(1, "100", PeerKind::user, "Sam Okafor"),
                row(2, "100", PeerKind::chat, "Family"),         row(3, "1234567890", PeerKind::channel, "News"),
                row(4, "55", PeerKind::chat, "Family"),          row(5, "66", PeerKind::user, "Bot")};
        rows[0].flags.set(RowFlag::saved_messages);
        rows[1].username = "sam";
        // A negative count must read as 0 in the answers.
        rows[1].unread_count = -2;
        // Later than the server time of 1000 that the hook gives, so this chat counts as muted.
        rows[1].mute_until = 2000;
        rows[3].flags.set(RowFlag::broadcast);
        rows[3].unread_count = 4;
        rows[5].flags.set(RowFlag::bot);
        RexxHostHooks hooks{
            .version_text = [] { return std::string("Corvalen 0.5 (Build 8)"); },
            .chat_by_index = [this](int32_t i) -> const ChatListRow* {
                // The sign is tested first, since a negative index cast to size_t would become a
                // huge number.
                return i >= 0 && static_cast<size_t>(i) < rows.size() ? &rows[i] : nullptr;
            },
            .chat_by_dialog = [this](DialogIndex d) -> const ChatListRow* {
                for (const ChatListRow& r : rows) {
                    if (r.id == d)
                        return &r;
                }
                return nullptr;
            },
            .total_unread = [] { return static_cast<int32_t>(0x80000007); },
            .open_chat = [this](DialogIndex d, int32_t m) { opened.emplace_back(d, m); },
            .show = [this](bool show) { shown.push_back(show); },
            .send_file =
                [this](DialogIndex d, std::string_view, std::string_view caption, bool as_document) {
                    files.emplace_back(d, std::string(caption) + (as_document ? " (document)" : ""));
                    return true;
                },
            .locked = [this] { return locked; },
            .post_request =
                [this](ScriptOp op, uint32_t tag, const ScriptRequest& r) {
                    // True means that the request was taken. Its answer comes later, when a test
                    // passes the tag to rexx_worker_answer.
                    requests.push_back({op, tag, r});
                    return true;
                },
            .server_time = [] { return UnixTime(1000); },
            .local_time = [](int64_t t) { return t + 3600; },
        };
        ASSERT_TRUE(rexx_init(std::move(hooks)));
    }
    void TearDown() override { rexx_shutdown(); }

    // One command under way. The thread writes into it through a plain pointer, so it is held by
    // unique_ptr and keeps its address when the pointer is moved.
    struct Call {
        std::thread thread;
        std::optional<PortReply> reply;
        std::atomic<bool> done = false;
    };

    /// Sends the line as a script would, and serves the port until it has been handled.
    std::unique_ptr<Call> send(std::string_view line) {
        auto call = std::make_unique<Call>();
        // The line is copied into the thread, because the caller's view may be gone before the
        // thread reads it.
        call->thread = std::thread([call = call.get(), text = std::string(line)] {
            auto link = PortClient::connect(rexx_port_name());
            call->reply = link ? link->call(text) : std::nullopt;
            // Set after the reply, so a test that sees `done` as false knows that the script is
            // still waiting.
            call->done = true;
        });
        bool handled = false;
        // A signal can arrive without a message in the port, so the wait is repeated until one has
        // been dispatched.
        while (!handled) {
            Wait(rexx_signal_mask());
            rexx_port_drain([&](std::unique_ptr<RexxMsg> msg) {
                handled = true;
                rexx_dispatch(std::move(msg));
            });
        }
        // The command has been dispatched but not necessarily answered: SEND, for one, stays
        // pending until the worker replies.
        return call;
    }
    /// The answer to what `send` sent, once it comes.
    static PortReply answer(const std::unique_ptr<Call>& call) {
        // The reply is written by the other thread and may be read after the join. On a command
        // that is still pending this blocks, so a test must have it answered first.
        call->thread.join();
        EXPECT_TRUE(call->reply);
        // -999 is a code that no test expects, so a missing reply cannot pass for a real one.
        return call->reply.value_or(PortReply{.rc = -999});
    }
    PortReply ask(std::string_view line) { return answer(send(line)); }

    // "<unset>" tells a variable that was not set from one that was set to an empty text.
    static std::string var(const PortReply& r, std::string_view name) {
        for (const PortVariable& v : r.variables) {
            if (v.name == name)
                return v.value;
        }
        return "<unset>";
    }

    struct Request {
        ScriptOp op;
        uint32_t tag;
        ScriptRequest request;
    };

    std::vector<ChatListRow> rows;
    bool locked = false;
    std::vector<std::pair<DialogIndex, int32_t>> opened;
    std::vector<bool> shown;
    std::vector<std::pair<DialogIndex, std::string>> files;
    std::vector<Request> requests;
};

TEST_F(CommandsTest, PlainCommandsAnswerAtOnceAndSetTheErrorVariable) {
    PortReply r = ask("help");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(var(r, "RESULT"),
              "HELP VERSION STATUS QUIT SHOW HIDE INFO OPENCHAT CHATS UNREAD MARKREAD CONTACTS GETMSG SEND SENDFILE");
    EXPECT_EQ(var(r, "CORVERROR"), "");
    EXPECT_EQ(var(ask("VERSION"), "RESULT"), "Corvalen 0.5 (Build 8)");
    EXPECT_EQ(var(ask("STATUS"), "RESULT"), "OFFLINE");
    // The hook's total is 0x80000007: the top bit is not part of the count.
    EXPECT_EQ(var(ask("UNREAD"), "RESULT"), "7");
    EXPECT_EQ(var(ask("UNREAD @sam"), "RESULT"), "0");

    r = ask("NOSUCHCOMMAND x");
    EXPECT_EQ(r.rc, 10);
    EXPECT_EQ(var(r, "CORVERROR"), "unknown command");
    EXPECT_EQ(var(r, "RESULT"), "<unset>");
    EXPECT_EQ(var(ask("INFO"), "CORVERROR"), "bad args");
    EXPECT_EQ(var(ask("INFO NOSUCH"), "CORVERROR"), "unknown item");
    EXPECT_EQ(var(ask("INFO screen"), "RESULT"), "Workbench");

    ask("HIDE");
    // ACTIVATE brings the window up as SHOW does, though the list from HELP does not name it.
    ask("ACTIVATE");
    EXPECT_THAT(shown, ElementsAre(false, true));

    const std::string file = "T:help.txt";
    EXPECT_EQ(ask("HELP " + file).rc, 0);
    const auto written = read_file(file, 10000);
    ASSERT_TRUE(written);
    const std::string text(written->begin(), written->end());
    EXPECT_THAT(text, testing::StartsWith("HELP FILE\nVERSION \n"));
    EXPECT_THAT(text, testing::HasSubstr("SEND CHAT=TO/A,REPLY/K/N,TEXT=MESSAGE/A/F\n"));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("NOTIFYCHAT")));

    // A list that the disk cannot take is no list: the script hears of it, and no cut file is left.
    const FullDisk full("T:");
    r = ask("HELP T:cut_help.txt");
    EXPECT_EQ(r.rc, 10);
    EXPECT_EQ(var(r, "CORVERROR"), "cannot write file");
    EXPECT_FALSE(file_exists("T:cut_help.txt"));
}

TEST_F(CommandsTest, ChatsFillsTheStem) {
    // The stem is put in capitals and given its dot if it has none, so "chats" and "u." both work.
    PortReply r = ask("CHATS STEM chats");
    EXPECT_EQ(var(r, "RESULT"), "6");
    EXPECT_EQ(var(r, "CHATS.COUNT"), "6");
    EXPECT_EQ(var(r, "CHATS.1.TYPE"), "SAVED");
    EXPECT_EQ(var(r, "CHATS.2.ID"), "100");
    EXPECT_EQ(var(r, "CHATS.2.USERNAME"), "sam");
    EXPECT_EQ(var(r, "CHATS.2.UNREAD"), "0");
    EXPECT_EQ(var(r, "CHATS.2.MUTED"), "1");
    EXPECT_EQ(var(r, "CHATS.3.TYPE"), "GROUP");
    EXPECT_EQ(var(r, "CHATS.4.TYPE"), "CHANNEL");
    EXPECT_EQ(var(r, "CHATS.6.TYPE"), "BOT");

    r = ask("CHATS STEM=u. UNREAD");
    // UNREAD filters before the numbering: News is the fourth chat of the list but entry 1 here.
    EXPECT_EQ(var(r, "U.COUNT"), "1");
    EXPECT_EQ(var(r, "U.1.NAME"), "News");
}

TEST_F(CommandsTest, ChatsAreFoundByIdNameOrTitle) {
    struct Case {
        std::string chat;
        DialogIndex dialog;
        std::string error;
    };
    // A leading "-" asks for a basic group and "-100" before the digits for a channel, so
    // "-1001234567890" is channel 1234567890. "-100" alone has no digits after it and is group
    // 100. Titles match in any case, but must match one chat.
    const Case cases[] = {
        {"100", 1, ""},            // the first row with that id
        {"-100", 2, ""},           // only a basic group
        {"-1001234567890", 3, ""}, // only a channel
        {"1234567890", 3, ""},
        {"-55", 4, ""},
        {"-1234567890", no_dialog, "chat not found"}, // a channel is no basic group
        {"-10066", no_dialog, "chat not found"},      // a user is no group
        {"@me", 0, ""},
        {"@SAM", 1, ""},
        {"@nobody", no_dialog, "chat not found"},
        {"news", 3, ""},
        {"Family", no_dialog, "chat name is ambiguous"},
        {"", no_dialog, "chat not found"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(rexx_resolve_chat(c.chat, error), c.dialog) << c.chat;
        // The error text matters when nothing was found; for a hit it is not compared.
        if (c.dialog == no_dialog) {
            EXPECT_EQ(error, c.error) << c.chat;
        }
    }
    // The same chat listed twice is still one.
    rows[4] = rows[2];
    std::string error;
    EXPECT_EQ(rexx_resolve_chat("family", error), 2);

    EXPECT_EQ(ask("OPENCHAT @sam MSG 42").rc, 0);
    EXPECT_EQ(var(ask("OPENCHAT Nobody"), "CORVERROR"), "chat not found");
    // NOTIFYCHAT takes the dialog index, not a peer id, and opens the chat without a message,
    // hence the 0 in Pair(3, 0).
    EXPECT_EQ(ask("NOTIFYCHAT 3").rc, 0);
    EXPECT_EQ(var(ask("NOTIFYCHAT 99"), "CORVERROR"), "chat not found");
    EXPECT_THAT(opened, ElementsAre(Pair(1, 42), Pair(3, 0)));
}

TEST_F(CommandsTest, WhileLockedOnlyTheHarmlessCommandsRun) {
    locked = true;
    EXPECT_EQ(ask("STATUS").rc, 0);
    EXPECT_EQ(ask("HELP").rc, 0);
    // HELP with a file name is refused although plain HELP runs, because it would write to the
    // disk.
    for (const std::string_view refused :
         {"CHATS STEM x", "SEND 100 hi", "GETMSG 100 STEM m", "HELP T:key", "MARKREAD 100"}) {
        const PortReply r = ask(refused);
        EXPECT_EQ(r.rc, 10) << refused;
        EXPECT_EQ(var(r, "CORVERROR"), "locked") << refused;
    }
    EXPECT_FALSE(file_exists("T:key"));
    EXPECT_TRUE(requests.empty());

    // While locked, NOTIFYCHAT still succeeds, but it brings up the window and opens no chat.
    EXPECT_EQ(ask("NOTIFYCHAT 1").rc, 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_THAT(shown, ElementsAre(true));
}

TEST_F(CommandsTest, WorkerRequestsAreAnsweredWhenTheWorkerAnswers) {
    auto call = send("SEND TO @sam REPLY 9 TEXT Hello \"you\" there");
    // The request is already there, since `send` dispatches on this thread before it returns.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].op, ScriptOp::send);
    EXPECT_EQ(requests[0].request.dialog, 1);
    EXPECT_EQ(requests[0].request.reply_id, 9);
    EXPECT_EQ(requests[0].request.text.view(), "Hello \"you\" there");
    EXPECT_FALSE(call->done);
    // A tag that nobody waits for is refused and leaves the pending command alone.
    EXPECT_FALSE(rexx_worker_answer(requests[0].tag + 1, 0, "", nullptr, nullptr));
    EXPECT_TRUE(rexx_worker_answer(requests[0].tag, 0, "", nullptr, nullptr));
    EXPECT_EQ(answer(call).rc, 0);

    call = send("GETMSG FROM News COUNT 500 STEM m");
    ASSERT_EQ(requests.size(), 2U);
    // The count reaches the worker as typed.
    EXPECT_EQ(requests[1].request.count, 500);
    ScriptHistory history;
    history.messages.push_back(
        {.id = 5, .date = 86400 + 59, .outgoing = true, .sender = "Robin", .sender_id = 9, .text = "first"});
    rexx_worker_answer(requests[1].tag, 0, "1", &history, nullptr);
    PortReply r = answer(call);
    EXPECT_EQ(var(r, "RESULT"), "1");
    EXPECT_EQ(var(r, "M.COUNT"), "1");
    // 86400 + 59 is 00:00:59 on the second day; the local_time hook adds an hour. TIME keeps the
    // unshifted 86459.
    EXPECT_EQ(var(r, "M.1.DATE"), "1970-01-02 01:00:59");
    EXPECT_EQ(var(r, "M.1.TIME"), "86459");
    EXPECT_EQ(var(r, "M.1.OUT"), "1");
    EXPECT_EQ(var(r, "M.1.FROMID"), "9");
    EXPECT_EQ(var(r, "M.1.TEXT"), "first");

    call = send("CONTACTS STEM c.");
    // With a code other than 0, the worker's text becomes the error variable instead of the
    // result.
    rexx_worker_answer(requests[2].tag, 10, "not connected", nullptr, nullptr);
    r = answer(call);
    EXPECT_EQ(r.rc, 10);
    EXPECT_EQ(var(r, "CORVERROR"), "not connected");

    // Both are refused before a request is posted, so they are answered without the worker.
    EXPECT_EQ(var(ask("SEND 100"), "CORVERROR"), "bad args");
    EXPECT_EQ(var(ask("SEND Nobody hi"), "CORVERROR"), "chat not found");
}

TEST_F(CommandsTest, SixteenCommandsMayWaitAndShutdownAnswersThem) {
    std::vector<std::unique_ptr<Call>> waiting;
    // These threads stay blocked in their calls, each holding a slot until it is answered.
    for (size_t i = 0; i < rexx_pending_slots; ++i)
        waiting.push_back(send("SEND 100 number " + std::to_string(i)));
    EXPECT_EQ(rexx_pending_count(), rexx_pending_slots);
    // With the slots full, the next command is refused at once instead of being queued, so `ask`
    // can wait for it.
    EXPECT_EQ(var(ask("SEND 100 one too many"), "CORVERROR"), "too many pending commands");

    // Has to come before the joins below, which would otherwise wait for answers that nobody
    // sends. Code 20 sets this apart from an ordinary failure with 10.
    rexx_cancel_pending();
    EXPECT_EQ(rexx_pending_count(), 0U);
    for (const auto& call : waiting) {
        const PortReply r = answer(call);
        EXPECT_EQ(r.rc, 20);
        EXPECT_EQ(var(r, "CORVERROR"), "quitting");
    }
}

TEST_F(CommandsTest, SendFileWaitsForTheUpload) {
    EXPECT_EQ(var(ask("SENDFILE 100 T:none.jpg"), "CORVERROR"), "file not found");
    ASSERT_TRUE(write_file("T:photo.jpg", bytes_of(std::string_view("jpeg"))));
    // CAPTION takes the rest of the line, so it stands last and its blanks need no quotes.
    auto older = send("SENDFILE TO 100 FILE T:photo.jpg DOCUMENT CAPTION A caption");
    auto newer = send("SENDFILE 100 T:photo.jpg");
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].second, "A caption (document)");
    EXPECT_EQ(files[1].second, "");
    rexx_upload_done(2, true); // another chat's
    EXPECT_FALSE(older->done);
    // An upload is reported by chat, not by file, so the oldest waiting SENDFILE of that chat gets
    // the outcome and the newer one goes on waiting.
    rexx_upload_done(1, false); // the oldest of the chat's
    PortReply r = answer(older);
    EXPECT_EQ(r.rc, 10);
    EXPECT_EQ(var(r, "CORVERROR"), "upload failed");
    EXPECT_FALSE(newer->done);
    rexx_upload_done(1, true);
    EXPECT_EQ(answer(newer).rc, 0);
}

// Here the commands come from a table of name, argument template and function. The function's
// return value becomes the code, and its text goes to RESULT for 0 or to the error variable
// otherwise.
TEST_F(CommandsTest, ATableOfHooksServesAsADispatcherToo) {
    int calls = 0;
    const RexxTableRow table[] = {
        {"ECHO", "WORDS/A/F",
         [&](void* user, const std::vector<ArgValue>& args) {
             ++calls;
             EXPECT_EQ(user, &calls);
             rexx_set_result(args[0].text);
             return 0;
         }},
        {"FAIL", "",
         [&](void*, const std::vector<ArgValue>&) {
             rexx_set_result("it failed");
             return 5;
         }},
    };
    // Serves the port until the script has its reply. The break signal wakes the loop when the
    // thread is done, since the port itself may stay silent then.
    const auto serve = [&](std::string_view line) {
        auto call = std::make_unique<Call>();
        const TaskRef me = FindTask();
        call->thread = std::thread([call = call.get(), me, text = std::string(line)] {
            call->reply = PortClient::connect(rexx_port_name())->call(text);
            // Set before the signal: the other way round, the loop could wake, see false and sleep
            // again for good.
            call->done = true;
            Signal(me, SIGBREAKF_CTRL_D);
        });
        while (!call->done) {
            Wait(rexx_signal_mask() | SIGBREAKF_CTRL_D);
            rexx_port_dispatch(&calls, table);
        }
        return answer(call);
    };
    PortReply r = serve("echo  one two");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(var(r, "RESULT"), "one two");
    EXPECT_EQ(var(r, "CORVERROR"), "");
    r = serve("FAIL");
    EXPECT_EQ(r.rc, 5);
    EXPECT_EQ(var(r, "CORVERROR"), "it failed");
    r = serve("ECHO");
    // Wrong arguments give -4 and an unknown name -3. Neither reaches a function of the table, so
    // `calls` stays at the one ECHO that worked.
    EXPECT_EQ(r.rc, -4);
    EXPECT_EQ(var(r, "CORVERROR"), "bad args");
    r = serve("NOPE");
    EXPECT_EQ(r.rc, -3);
    EXPECT_EQ(var(r, "CORVERROR"), "unknown command");
    EXPECT_EQ(calls, 1);
}

} // namespace
