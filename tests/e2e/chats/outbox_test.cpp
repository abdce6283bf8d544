#include "crypto/guarded_file.h"
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/system/files.h"
#include "worker/outbox/drafts.h"
#include "worker/outbox/outbox.h"

namespace {

using localdc::Mishap;

class OutboxTest : public ChatsTest {
protected:
    void SetUp() override {
        ChatsTest::SetUp();
        open_chat("Sam Okafor", "Do you still have my head torch?");
    }

    /// The newest record of the open chat with this text; null when there is none.
    static const CVChatMsg* shown(std::string_view text) {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        for (auto record = list->records.rbegin(); record != list->records.rend(); ++record) {
            if ((*record)->text == text)
                return record->get();
        }
        return nullptr;
    }

    void await_state(std::string_view text, SendState state) {
        await([&] {
            const CVChatMsg* message = shown(text);
            return message && message->send_state == state && (state != SendState::sent || message->id > 0);
        });
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// How often the service has the text among Robin's messages to Sam.
    size_t times_at_the_service(std::string_view text) {
        const auto world = server.world();
        size_t count = 0;
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            count += message.from == robin && message.content.value("message", "") == text;
        }
        return count;
    }
};

TEST_F(OutboxTest, AMessageWrittenOfflineIsShownSendingThenSent) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("Written in a tunnel\n");
    await_state("Written in a tunnel", SendState::sending);
    EXPECT_TRUE(view_shows("Written in a tunnel"));
    screenshot("sending");
    EXPECT_EQ(times_at_the_service("Written in a tunnel"), 0U);
    await([&] { return has_window("Connecting to Telegram ..."); });

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await_state("Written in a tunnel", SendState::sent);
    await([&] { return has_window("Corvalen") && !has_window("Connecting to Telegram ..."); });
    await_worker();
    EXPECT_EQ(times_at_the_service("Written in a tunnel"), 1U);
    EXPECT_FALSE(shown("Written in a tunnel")->id < 0);
    const ChatMsgList& list = *gui_msglist_get(gui_current_chat());
    EXPECT_EQ(std::ranges::count_if(list.records, [](const MessageRecord& record) { return record->id < 0; }), 0);
}

TEST_F(OutboxTest, ARefusedMessageIsShownFailedAndCanBeRetried) {
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    type("Try me twice\n");
    await_state("Try me twice", SendState::failed);
    screenshot("failed");
    EXPECT_EQ(times_at_the_service("Try me twice"), 0U);

    pick_from_menu(message_with("Try me twice"), "Retry");
    await_state("Try me twice", SendState::sent);
    EXPECT_EQ(times_at_the_service("Try me twice"), 1U);
}

TEST_F(OutboxTest, AFailedMessageCanBeDeleted) {
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    type("Never mind\n");
    await_state("Never mind", SendState::failed);
    pick_from_menu(message_with("Never mind"), "Delete");
    await([&] { return !shown("Never mind"); });
    EXPECT_FALSE(view_shows("Never mind"));
}

TEST_F(OutboxTest, AMessageWhoseAnswerWasLostArrivesOnceAfterARestart) {
    server.mishandle_next("messages.sendMessage", Mishap::hold_answer);
    type("Said just before closing\n");
    await_request("messages.sendMessage");
    await_state("Said just before closing", SendState::sending);
    stop();
    server.release_answers();

    start();
    await_main_window();
    open_chat("Sam Okafor", "Said just before closing");
    await_state("Said just before closing", SendState::sent);
    await_worker();
    EXPECT_EQ(times_at_the_service("Said just before closing"), 1U);
}

/// Opening a chat while the service is slow asks it for the chat's history and more. A message written meanwhile is
/// kept on disk at once, while the first of those questions still waits, and not only once all have been answered:
/// until it is kept, a crash loses it.
TEST_F(OutboxTest, AMessageWrittenWhileAChatLoadsIsKeptAtOnce) {
    server.mishandle_next("messages.getHistory", Mishap::hold_answer);
    click(row_of("Family"));
    await_request("messages.getHistory");
    server.forget_requests();
    settle();
    click(box_of(main_window().message_field).center());
    type("Written while it loads\n");
    await([&] { return file_exists(outbox_file); });
    EXPECT_TRUE(server.requests("messages.getFullChat").empty()) << "kept before the chat's other questions";
    EXPECT_TRUE(server.requests("messages.readHistory").empty());

    server.release_answers();
    await_request("messages.sendMessage");
    await([&] { return !file_exists(outbox_file); });
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "Written while it loads");
}

/// A message that waits in the outbox at a start whose chat list is lost goes out once, when a later connection
/// brings the list.
TEST_F(OutboxTest, AMessageWaitingAtAStartWhoseChatListIsLostGoesOutOnce) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("Queued before the night\n");
    await_state("Queued before the night", SendState::sending);
    stop();

    server.faults()->refuse_connections = false;
    server.mishandle_next("messages.getDialogs", Mishap::drop_after);
    start();
    const auto has_connected = [&] {
        advance(1s);
        return has_window("Corvalen") && shows("Sam Okafor");
    };
    wait_until(has_connected, "the chat list");
    open_chat("Sam Okafor", "Queued before the night");
    await_state("Queued before the night", SendState::sent);
    await_worker();
    EXPECT_EQ(times_at_the_service("Queued before the night"), 1U);
}

/// A full disk is told once, in words; the message says that it is not saved until there is room again, and then
/// outlasts a restart.
TEST_F(OutboxTest, AMessageThatTheDiskCannotTakeIsToldAndMarkedUntilThereIsRoom) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    {
        const FullDisk full("");
        bool told = false;
        meanwhile_when([&] { return shows("Your messages could not be saved:"); },
                       [&] {
                           told = shows("There is no space left on the disk.");
                           screenshot("outbox_not_saved");
                           press_key(RAWKEY_RETURN);
                       });
        type("Written on a full disk\n");
        await([&] { return told; });
        await_state("Written on a full disk", SendState::sending);
        EXPECT_TRUE(shown("Written on a full disk")->unsaved);
        await([&] { return view_shows("not saved"); });
        screenshot("not_saved");
    }
    clock().advance(30s); // the next keep-alive tick finds room
    await([&] { return !shown("Written on a full disk")->unsaved; });
    EXPECT_FALSE(view_shows("not saved"));

    stop();
    server.faults()->refuse_connections = false;
    start();
    await_main_window();
    open_chat("Sam Okafor", "Written on a full disk");
    await_state("Written on a full disk", SendState::sent);
    await_worker();
    EXPECT_EQ(times_at_the_service("Written on a full disk"), 1U);
}

/// A full disk is told once a spell, and over the message that it is about: the box comes once the chat and its row
/// show the message. Later messages on the full disk are only marked, though each goes out and empties the outbox
/// before the next; once a message has been written again, the next full disk is told again.
TEST_F(OutboxTest, AFullDiskIsToldOnceASpellOverTheMessageThatItIsAbout) {
    size_t told = 0;
    const auto tell_when_shown = [&](std::string text) {
        meanwhile_when([&] { return shows("Your messages could not be saved:"); },
                       [&, text] {
                           EXPECT_TRUE(view_shows(text)) << "the chat behind the box";
                           EXPECT_TRUE(list_shows(text)) << "the chat's row behind the box";
                           screenshot("told_over_the_message");
                           ++told;
                           press_key(RAWKEY_RETURN);
                       });
    };
    {
        const FullDisk full("");
        tell_when_shown("First on a full disk");
        type("First on a full disk\n");
        await([&] { return told == 1; });
        await_state("First on a full disk", SendState::sent);
        type("Second on a full disk\n");
        await_state("Second on a full disk", SendState::sent);
        await_worker();
        EXPECT_EQ(told, 1U);
    }
    type("Written with room\n");
    await_state("Written with room", SendState::sent);
    {
        const FullDisk full("");
        tell_when_shown("Third on a full disk");
        type("Third on a full disk\n");
        await([&] { return told == 2; });
        await_state("Third on a full disk", SendState::sent);
    }
    EXPECT_EQ(times_at_the_service("Second on a full disk"), 1U);
}

/// Once there is room again the outbox is written within seconds of the program's clock, at the worker's next round,
/// and the mark goes: not half a minute later at the next keep-alive tick. The service is there, and has refused the
/// message, which waits for a Retry.
TEST_F(OutboxTest, TheNotSavedMarkGoesSecondsAfterRoomReturns) {
    server.fail_next("messages.sendMessage", localdc::RpcError{400, "MESSAGE_EMPTY"});
    {
        const FullDisk full("");
        meanwhile_when([&] { return shows("Your messages could not be saved:"); }, [&] { press_key(RAWKEY_RETURN); });
        type("Waiting on a full disk\n");
        await([&] {
            const CVChatMsg* message = shown("Waiting on a full disk");
            return message && message->unsaved && message->send_state == SendState::failed;
        });
    }
    // Each look at the worker is a command, which ends a round of its loop.
    clock().advance(1s);
    await_worker();
    EXPECT_TRUE(shown("Waiting on a full disk")->unsaved) << "the disk is not tried at every round";
    clock().advance(3s);
    await_worker();
    await_worker();
    EXPECT_FALSE(shown("Waiting on a full disk")->unsaved);
    EXPECT_TRUE(guarded_file_exists(outbox_file));
    EXPECT_FALSE(view_shows("not saved"));
}

/// A draft saved as its chat is left while the service stalls, and the message that replaces it when the chat is back:
/// once the service is back the message arrives, and the chat has no draft, here or at the service.
TEST_F(OutboxTest, ADraftThatAMessageReplacedWhileTheServiceStalledDoesNotComeBack) {
    type("Half a thought");
    server.faults()->stall = true;
    click(row_of("Family"));
    await([] { return guarded_file_exists(drafts_file); });
    click(row_of("Sam Okafor"));
    await([&] { return main_window().message_field->text() == "Half a thought"; });
    type(" and the rest\n");
    await_state("Half a thought and the rest", SendState::sending);

    server.faults()->stall = false;
    server.drop_connections();
    clock().advance(30s); // the back-off ends
    await_state("Half a thought and the rest", SendState::sent);
    await_worker();
    await_worker();
    EXPECT_EQ(main_window().message_field->text(), "");
    const localdc::Json draft = server.world()->users.at(robin).dialogs.at(sam).draft;
    EXPECT_TRUE(draft.is_null() || draft.value("message", "").empty()) << draft.dump();
}

/// Typed coordinates go with one press of "Send" while the program waits for a service that reads nothing: the window
/// closes, and the place waits in the chat with its map and the clock, and arrives once the service is back.
TEST_F(OutboxTest, TypedCoordinatesAreSentWhileTheServiceStalls) {
    server.faults()->stall = true;
    type("Where are you?\n"); // the worker waits for its answer from now on
    await_state("Where are you?", SendState::sending);
    meanwhile([this] { click("Location"); });
    click(main_window().attach_button);
    await([&] { return has_window("Send location"); });
    type("47.5, -8.25");
    click("Send");
    await([&] { return !has_window("Send location"); });
    const auto place_waits = [] {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        return std::ranges::any_of(list->records, [](const MessageRecord& record) {
            return record->special_kind == SpecialKind::place && record->send_state == SendState::sending;
        });
    };
    await(place_waits);
    screenshot("place_waiting_in_a_stall");

    server.faults()->stall = false;
    server.drop_connections();
    clock().advance(30s); // the back-off ends
    await_state("Where are you?", SendState::sent);
    await([&] { return !place_waits(); });
    await_worker();
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
}

/// What is typed offline is the chat's draft after a restart, and the service has it once it is back.
TEST_F(OutboxTest, ADraftTypedOfflineOutlastsTheProgram) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("Half a reply");
    stop();

    server.faults()->refuse_connections = false;
    start();
    await_main_window();
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await([&] { return main_window().message_field->text() == "Half a reply"; });
    await_worker();
    EXPECT_EQ(server.world()->users.at(robin).dialogs.at(sam).draft.value("message", ""), "Half a reply");
}

/// A draft that the composer is emptied of leaves the chat's row at once, and the service and the disk with it: it
/// does not come back with a start. The row kept "Draft:" until the chat was left.
TEST_F(OutboxTest, ADraftEmptiedFromTheComposerLeavesTheRowAtOnce) {
    type("Half a plan");
    click(row_of("Family"));
    await([&] { return list_shows("Half a plan"); });
    await([&] { return server.world()->users.at(robin).dialogs.at(sam).draft.value("message", "") == "Half a plan"; });
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await([&] { return main_window().message_field->text() == "Half a plan"; });

    for (size_t letter = 0; letter < std::string_view("Half a plan").size(); ++letter)
        press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(main_window().message_field->text(), "");
    EXPECT_FALSE(list_shows("Half a plan")) << "the row, with the composer";
    await([&] {
        const localdc::Json draft = server.world()->users.at(robin).dialogs.at(sam).draft;
        return draft.is_null() || draft.value("message", "").empty();
    });

    stop();
    start();
    await_main_window();
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await_worker();
    EXPECT_EQ(main_window().message_field->text(), "");
    EXPECT_FALSE(list_shows("Half a plan"));
}

} // namespace

/// A draft kept while the service stalls outlasts the program, and a start that the stall outlasts too: once the
/// service's chat list comes, with the older draft, the chat's row still shows the kept one, before and after the
/// service has it; the composer has it as well.
TEST_F(OutboxTest, ADraftKeptThroughAStallStaysOnItsRowWhenTheChatListComes) {
    type("Kept through a stall");
    server.faults()->stall = true;
    click(row_of("Family"));
    await([] { return guarded_file_exists(drafts_file); });
    await([&] { return list_shows("Kept through a stall"); });
    stop();

    start();
    advance_for_worker(30s); // the chat list's wait runs out, and the main window shows without it
    await_main_window();
    server.faults()->stall = false;
    server.drop_connections();
    advance_for_worker(30s); // the back-off ends
    await([&] { return list_shows("Sam Okafor"); });
    await_worker();
    EXPECT_TRUE(list_shows("Kept through a stall"));
    screenshot("kept_draft_row");

    await([&] {
        return server.world()->users.at(robin).dialogs.at(sam).draft.value("message", "") == "Kept through a stall";
    });
    await_worker();
    EXPECT_TRUE(list_shows("Kept through a stall"));
    open_chat("Sam Okafor", "Do you still have my head torch?");
    EXPECT_EQ(main_window().message_field->text(), "Kept through a stall");
}
