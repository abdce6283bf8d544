/*
 * Checks that the open chat catches up after a thousand messages that it was not told of as they
 * came. They pile up either while connections are refused or while the connection stands but
 * updates are lost. Once the fault is lifted, the tests wait until the list's newest record and
 * the view both show the last message, so neither a stale view nor a stale list passes.
 */
#include "e2e/chats/chats_test.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"

namespace {

class LongGapTest : public ChatsTest {
protected:
    // Opens the chat, cuts the connection, lets Sam write "Missed 1" to "Missed 1000" into `to`,
    // and lets connections through again. `history` is a text that the chat already shows, and
    // `to` must be the chat that `title` names.
    void write_while_away(localdc::Id to, std::string_view title, std::string_view history) {
        open_chat(title, history);
        server.faults()->refuse_connections = true;
        server.drop_connections();
        await_worker();
        {
            const auto world = server.world();
            for (int number = 1; number <= 1000; ++number)
                world->send_text(sam, to, "Missed " + std::to_string(number));
        }
        server.faults()->refuse_connections = false;
        clock().advance(30s); // the back-off ends
    }

    /// The open chat's newest record.
    static std::string newest() {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        return list && !list->records.empty() ? list->records.back()->text : "";
    }
};

TEST_F(LongGapTest, AThousandMessagesWhileAwayAreShownInTheOpenChat) {
    write_while_away(robin, "Sam Okafor", "Do you still have my head torch?");
    await([&] { return newest() == "Missed 1000" && view_shows("Missed 1000"); });
    screenshot("after_the_gap");
}

TEST_F(LongGapTest, AThousandMessagesWhileAwayAreShownInTheOpenSupergroup) {
    const localdc::Id group = peer("Weekend Hikers");
    write_while_away(group, "Weekend Hikers", "There had better be cake at the top");
    await([&] { return newest() == "Missed 1000" && view_shows("Missed 1000"); });
}

TEST_F(LongGapTest, AThousandLostUpdatesInTheOpenSupergroupAreShown) {
    const localdc::Id group = peer("Weekend Hikers");
    open_chat("Weekend Hikers", "There had better be cake at the top");
    server.faults()->lose_updates = true;
    {
        const auto world = server.world();
        for (int number = 1; number <= 1000; ++number)
            world->send_text(sam, group, "Lost " + std::to_string(number));
    }
    server.faults()->lose_updates = false;
    // This message's update does arrive, and the ones lost before it have to be fetched as well.
    server.world()->send_text(sam, group, "Found again");
    await([&] { return newest() == "Found again" && view_shows("Found again"); });
    const ChatMsgList& list = *gui_msglist_get(gui_current_chat());
    // "Found again" alone would satisfy the wait above. The last two lost messages, 999 and 1000,
    // prove that the gap before it was filled too.
    const auto lost = std::ranges::count_if(list.records, [](const MessageRecord& record) {
        return record->text == "Lost 1000" || record->text == "Lost 999";
    });
    EXPECT_EQ(lost, 2);
}

} // namespace
