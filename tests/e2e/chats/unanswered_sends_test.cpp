#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/button_grid.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/host/keys.h"

#include <gmock/gmock.h>

namespace {

using localdc::Json;
using localdc::make;
using namespace std::chrono_literals;

/// A send that the service carries out while its answer waits until the program has given up on it, as when the
/// service stalls for a while and then goes on.
class UnansweredSendTest : public ChatsTest {
public:
    // For the cases' steps.
    using ChatsTest::await;
    using ChatsTest::click;
    using ChatsTest::locate_in;
    using ChatsTest::meanwhile;
    using ChatsTest::press_key;
    using ChatsTest::shows;
    using ChatsTest::type;

protected:
    const localdc::Id bot = peer("Weather Bot");

    /// The messages of the open chat that the service has numbered and that came from Robin.
    static size_t own_messages() {
        const ChatMsgList* messages = gui_msglist_get(gui_current_chat());
        return messages ? static_cast<size_t>(std::ranges::count_if(
                   messages->records,
                   [](const MessageRecord& record) { return record->id > 0 && record->is_outgoing(); }))
                        : 0;
    }

    /// How often the outbox has logged a send that got no answer.
    size_t outbox_silences() {
        const std::string log = log_text();
        size_t count = 0;
        for (size_t at = log.find(silence); at != std::string::npos; at = log.find(silence, at + 1))
            ++count;
        return count;
    }
    static constexpr std::string_view silence = "Ausgang: keine Antwort";

    /// Lets the program's clock run until `given_up` holds, as the service stays silent. Each step waits for the worker
    /// to see the time: the GUI alone may take all the steps before the worker's thread has run at all.
    void wait_in_silence(const std::function<bool()>& given_up) {
        for (int step = 0; step < 30 && !given_up(); ++step)
            advance_for_worker(5s);
        ASSERT_TRUE(given_up()) << "the program still waits for the service. The log holds:\n" << log_text();
    }
};

struct UnansweredCase {
    const char* name;
    const char* method;
    const char* chat;
    const char* history;
    /// Sends, calling `boxes` with the steps for the boxes that the send brings up queued and before its last action.
    std::function<void(UnansweredSendTest&, const std::function<void()>& boxes)> send;
    const char* told; ///< What a box says of the silence; empty for none.
};

TEST_F(UnansweredSendTest, ASendThatTheServiceCarriedOutLateShowsOnce) {
    server.world()->users.at(bot).behaviour = localdc::Behaviour::silent;
    Json request = make("message", {{"message", "Your number, please"}});
    const Json button = make("keyboardButton", {{"text", "Send my number"}, {"type", make("buttonTypeRequestPhone")}});
    request["reply_markup"] =
        make("replyKeyboardMarkup", {{"rows", Json::array({make("keyboardButtonRow", {{"buttons", {button}}})})}});
    server.world()->post({.from = bot, .to = robin, .content = request});
    await([&] { return list_shows("Your"); });

    const UnansweredCase cases[] = {
        {"contact", "messages.sendMedia", "Weather Bot", "Your number, please",
         [](UnansweredSendTest& test, const std::function<void()>& boxes) {
             test.meanwhile([&test] { test.press_key(RAWKEY_RETURN); }); // "Share"
             boxes();
             test.click(test.locate_in(main_window().bot_keyboard, "Send my number").box.center());
         },
         "it is not known whether your phone number was sent"},
        {"location", "messages.sendMedia", "Sam Okafor", "Do you still have my head torch?",
         [](UnansweredSendTest& test, const std::function<void()>& boxes) {
             test.meanwhile([&test] { test.click("Location"); });
             test.click(main_window().attach_button);
             test.await([&test] { return test.shows("press Return"); });
             test.type("52.5163, 13.3777\n");
             test.await([&test] { return test.shows("52.516300, 13.377700"); });
             boxes();
             test.click("Send");
         },
         ""}, // kept in the outbox, as a text is
        {"text", "messages.sendMessage", "Sam Okafor", "Do you still have my head torch?",
         [](UnansweredSendTest& test, const std::function<void()>& boxes) {
             boxes();
             test.type("Said into the silence\n");
         },
         ""},
    };
    for (const UnansweredCase& send : cases) {
        SCOPED_TRACE(send.name);
        open_chat(send.chat, send.history);
        const size_t before = own_messages();
        const size_t asked_before = server.requests(send.method).size();
        std::string told;
        const size_t silences_before = outbox_silences();
        server.mishandle_next(send.method, localdc::Mishap::hold_answer);
        send.send(*this, [&] {
            if (*send.told) {
                meanwhile_when([&] { return shows("did not answer") || shows("could not be sent"); },
                               [&] {
                                   told = box_text();
                                   press_key(RAWKEY_RETURN);
                               });
            }
        });
        await_request(send.method, asked_before + 1);
        if (*send.told)
            ASSERT_NO_FATAL_FAILURE(wait_in_silence([&] { return !told.empty(); }));
        else
            ASSERT_NO_FATAL_FAILURE(wait_in_silence([&] { return outbox_silences() > silences_before; }));
        EXPECT_THAT(told, testing::HasSubstr(send.told));

        server.release_answers();
        await([&] { return own_messages() == before + 1; });
        await_worker();
        advance(30s); // a back-off, and a send again of what stayed unanswered
        await_worker();
        EXPECT_EQ(own_messages(), before + 1) << "once";
        EXPECT_EQ(steps_left(), 0u);
    }
}

} // namespace
