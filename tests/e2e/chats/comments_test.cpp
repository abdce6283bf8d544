#include "e2e/chats/chats_test.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"

namespace {

class CommentsTest : public ChatsTest {
protected:
    void open_comments() {
        open_chat("Field Notes", "above the fog");
        click(message_with("3 comments"));
        await([&] { return view_shows("Adding it to the list!"); });
    }

    /// The thread's records with this text: those of the service, and those that wait in the outbox.
    static std::pair<size_t, size_t> in_thread(std::string_view text) {
        std::pair<size_t, size_t> found;
        for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text == text)
                ++(record->id > 0 ? found.first : found.second);
        }
        return found;
    }
};

/// One's own comment stands in the thread from the moment it is sent, and once the service has it, once. The one who
/// comments has not joined the discussion group.
TEST_F(CommentsTest, AnOwnCommentAppearsInTheThreadAtOnceAndStays) {
    open_comments();
    {
        const auto world = server.world();
        ASSERT_FALSE(world->chats.at(world->named("Field Notes Chat")).members.contains(robin));
    }
    // The service does not take the first at once: it waits in the thread, and goes when the connection is back.
    const std::string_view waiting = "Count me in for the next walk";
    server.mishandle_next("messages.sendMessage", localdc::Mishap::ignore);
    type(std::string(waiting) + "\n");
    await([&] { return in_thread(waiting) == std::pair<size_t, size_t>{0, 1} && view_shows(waiting); });
    server.drop_connections();
    await([&] { return in_thread(waiting) == std::pair<size_t, size_t>{1, 0}; });
    EXPECT_TRUE(view_shows(waiting));

    const std::string_view taken = "And the one after";
    type(std::string(taken) + "\n");
    await([&] { return in_thread(taken) == std::pair<size_t, size_t>{1, 0} && view_shows(taken); });
    EXPECT_EQ(in_thread(waiting), (std::pair<size_t, size_t>{1, 0}));
    screenshot("own_comments");
}

} // namespace
