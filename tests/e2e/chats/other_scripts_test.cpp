// Text in scripts beyond Latin-1 is drawn as look-alikes, and goes everywhere else exactly as it came.

#include "core/text_encoding.h"
#include "e2e/chats/chats_test.h"
#include "gui/features/compose/compose.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/clipboard.h"

namespace {

using localdc::Json;

class OtherScriptsTest : public ChatsTest {
protected:
    void SetUp() override {
        ChatsTest::SetUp();
        open_chat("Sam Okafor", "Do you still have my head torch?");
    }

    static std::string input() { return txt_to_utf8(main_window().message_field->text()); }
    static const CVChatMsg& last_message() { return *gui_msglist_get(gui_current_chat())->records.back(); }

    /// What the service keeps of a message of Robin's box.
    std::string stored(localdc::Id peer_id, int32_t id) {
        auto world = server.world();
        const localdc::Message* message = world->find_message(robin, peer_id, id);
        return message ? message->content.value("message", "") : "";
    }

    Json sent(std::string_view method, const std::function<void()>& action) {
        const size_t before = server.requests(method).size();
        action();
        await_request(method, before + 1);
        return server.last_request(method);
    }

    /// Types UTF-8 as the host gives what a keyboard of that script types.
    void type_utf8(std::string_view utf8) { type(txt_from_utf8(utf8, TextFlag::multi_line)); }
};

TEST_F(OtherScriptsTest, PastedTextGoesOutAndIsStoredExactlyAndShowsAsLookAlikes) {
    desktop().set_clipboard_text("Привет 日本");
    press_shortcut('v', IEQUALIFIER_CONTROL);
    const Json request = sent("messages.sendMessage", [&] { type("\n"); });
    EXPECT_EQ(request["message"], "Привет 日本");
    await([&] { return view_shows("Privet ??"); });
    EXPECT_EQ(txt_to_utf8(last_message().text), "Привет 日本");
    await([&] { return stored(sam, last_message().id) == "Привет 日本"; });
    EXPECT_TRUE(list_shows("Privet ??"));
    screenshot("other_scripts_sent");

    // Typed as a keyboard of that script types it, and edited.
    type_utf8("Ωμέγα");
    EXPECT_EQ(input(), "Ωμέγα");
    press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(sent("messages.sendMessage", [&] { type("\n"); })["message"], "Ωμέγ");
}

TEST_F(OtherScriptsTest, AReceivedTextStaysWholeWhenQuotedCopiedEditedAndKeptAsADraft) {
    const std::string greeting = "Доброе утро, Робин! 🌞";
    server.world()->send_text(sam, robin, greeting);
    await([&] { return view_shows("Dobroe utro"); });
    const CVChatMsg received = last_message();
    ASSERT_EQ(txt_to_utf8(received.text), greeting);

    // Copied.
    pick_from_menu(message_with("Dobroe utro"), "Copy Text");
    EXPECT_EQ(clipboard_read_text(), greeting);

    // Quoted: the quote is the first word, which the service finds in the message.
    const size_t first_word = received.text.find(' ');
    gui_reply_start(gui_current_chat(), received, {0, first_word});
    settle();
    const Json reply = sent("messages.sendMessage", [&] { type_utf8("И тебе\n"); });
    EXPECT_EQ(reply["reply_to"].value("quote_text", ""), "Доброе");
    EXPECT_EQ(reply["message"], "И тебе");

    // Forwarded: the copy in the other chat is the same text.
    const int32_t ids[] = {received.id};
    gui_forward_start(gui_current_chat(), gui_current_chat(), ids, "Forward message", "Dobroe");
    settle();
    sent("messages.forwardMessages", [&] { type("\n"); });
    await([&] { return txt_to_utf8(last_message().text) == greeting && last_message().id != received.id; });
    EXPECT_EQ(stored(sam, last_message().id), greeting);

    // Edited: one's own message in another script, with a letter added.
    sent("messages.sendMessage", [&] { type_utf8("Привет 日本\n"); });
    await([&] { return view_shows("Privet ??"); });
    press_key(RAWKEY_UP);
    press_key(RAWKEY_END);
    const Json edit = sent("messages.editMessage", [&] { type_utf8("語\n"); });
    EXPECT_EQ(edit["message"], "Привет 日本語");
    await([&] { return stored(sam, edit["id"]) == "Привет 日本語"; });

    // Kept as a draft: at the service, over other chats, and over a restart.
    type_utf8("Черновик ");
    desktop().set_clipboard_text("Доброе");
    press_shortcut('v', IEQUALIFIER_CONTROL);
    const Json draft = sent("messages.saveDraft", [&] { open_chat("Maya Lindqvist", "cinnamon buns"); });
    EXPECT_EQ(draft["message"], "Черновик Доброе");
    open_chat("Sam Okafor", "Dobroe utro");
    EXPECT_EQ(input(), "Черновик Доброе");
    restart();
    await_worker();
    open_chat("Sam Okafor", "Dobroe utro");
    EXPECT_EQ(input(), "Черновик Доброе");
}

TEST_F(OtherScriptsTest, ATypedSearchInAnotherScriptFindsTheMessage) {
    server.world()->send_text(sam, robin, "Встретимся у озера в пять");
    await([&] { return view_shows("ozera"); });
    click(main_window().chat_search_field);
    type_utf8("озера");
    await([&] {
        const auto requests = server.requests("messages.searchGlobal");
        return !requests.empty() && requests.back().body.value("q", "") == "озера";
    });
    await([&] { return list_shows("Found 1 message") && list_shows("ozera v pyat"); });
}

} // namespace
