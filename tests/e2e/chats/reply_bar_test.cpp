// The bar above the input that shows a reply, an edit or a forward, and its close icon.

#include "e2e/chats/chats_test.h"
#include "gui/features/compose/compose.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/panel_button.h"
#include "gui/widgets/editor/text_edit.h"

namespace {

using localdc::Json;
using localdc::make;

// The tests start a reply, an edit or a forward by calling the client directly, then end it with
// the close icon. Whether it has really ended shows in the next message sent: it must carry no
// trace of the reply.
class ReplyBarTest : public ChatsTest {
protected:
    // The icon is drawn in the bar and found by place: 14 pixels in from the right edge, at half
    // height.
    Point close_icon() {
        const Rect bar = box_of(main_window().edit_bar);
        return {bar.right() - 14, bar.center().y};
    }

    Json send(std::string_view keys) {
        // Counted first, so that the wait is for one request more and an earlier message cannot
        // satisfy it. The keys must end with Return, or nothing is sent.
        const size_t before = server.requests("messages.sendMessage").size();
        type(keys);
        await_request("messages.sendMessage", before + 1);
        return server.last_request("messages.sendMessage");
    }
};

TEST_F(ReplyBarTest, TheCloseIconEndsAnEditAReplyAndAForward) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    const CVChatMsg& last = *gui_msglist_get(gui_current_chat())->records.back();
    // Kept for the forward at the end; by then Robin's own message has been added after this one.
    const int32_t ids[] = {last.id};

    gui_reply_start(gui_current_chat(), last);
    settle();
    EXPECT_TRUE(shows("Reply to Sam"));
    click(close_icon());
    EXPECT_FALSE(main_window().edit_bar->is_shown());
    EXPECT_FALSE(send("No reply\n").contains("reply_to"));

    // An edit gives back what was typed before it.
    await([&] { return view_shows("No reply"); });
    // Typed before the edit starts, as the edit takes over the same field and must put this back
    // when it is closed.
    type("half a thought");
    // The loop runs to the end without a break, so it keeps the newest of Robin's own messages.
    const CVChatMsg* own = nullptr;
    for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
        if (record->flags.has(MessageFlag::outgoing))
            own = record.get();
    }
    ASSERT_NE(own, nullptr);
    gui_edit_message_start(gui_current_chat(), *own);
    settle();
    EXPECT_TRUE(shows("Edit message"));
    click(close_icon());
    EXPECT_FALSE(main_window().edit_bar->is_shown());
    EXPECT_EQ(std::string(main_window().message_field->text()), "half a thought");

    gui_forward_start(gui_current_chat(), gui_current_chat(), ids, "Forward message", "torch");
    settle();
    EXPECT_TRUE(shows("Forward message"));
    click(close_icon());
    EXPECT_FALSE(main_window().edit_bar->is_shown());
    // Return alone sends what the field holds, so closing the forward has left the text there and
    // only the forward is gone.
    EXPECT_EQ(send("\n")["message"], "half a thought");
    EXPECT_TRUE(server.requests("messages.editMessage").empty());
    EXPECT_TRUE(server.requests("messages.forwardMessages").empty());
}

// The bot's message has to be in the world before the client starts, so it is posted ahead of the
// base class's SetUp. The inner braces let go of the world first.
class ForcedReplyTest : public ReplyBarTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            Json content = make("message", {{"message", "Which town?"}});
            content["reply_markup"] = make("replyKeyboardForceReply", {{"single_use", true}});
            world->post({.from = world->named("Weather Bot"), .to = robin, .content = content});
        }
        ChatsTest::SetUp();
    }
};

TEST_F(ForcedReplyTest, ClosingTheBarPutsTheBotsReplyAwayForGood) {
    open_chat("Weather Bot", "Which town?");
    await([&] { return shows("Reply to Weather Bot"); });
    click(close_icon());
    EXPECT_FALSE(shows("Reply to Weather Bot"));
    // It does not come back with the next message.
    EXPECT_FALSE(send("Hello\n").contains("reply_to"));
    // A bar that came back would do so with the worker's news, so that is waited for before
    // looking again.
    await_worker();
    EXPECT_FALSE(shows("Reply to Weather Bot"));
}

} // namespace
