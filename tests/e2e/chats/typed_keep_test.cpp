// What is typed into the composer outlasts a kill of the program, however long ago the chat was opened.

#include "crypto/guarded_file.h"
#include "e2e/chats/chats_test.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/system/files.h"
#include "worker/outbox/drafts.h"
#include "worker/sending/sending.h"

namespace {

class TypedKeepTest : public ChatsTest {
protected:
    void SetUp() override {
        ChatsTest::SetUp();
        open_chat("Sam Okafor", "Do you still have my head torch?");
    }

    std::string composer() { return std::string(main_window().message_field->text()); }
    std::string draft_at_the_service() {
        const localdc::Json draft = server.world()->users.at(robin).dialogs.at(sam).draft;
        return draft.is_null() ? std::string() : draft.value("message", "");
    }

    /// The copies of the kept text as they are on disk.
    std::vector<std::pair<std::string, Bytes>> kept_copies() {
        std::vector<std::pair<std::string, Bytes>> copies;
        for (const std::string& name : {std::string(typed_file), std::string(typed_file) + ".copy"}) {
            if (std::optional<Bytes> bytes = read_file(name, 1 << 20))
                copies.emplace_back(name, std::move(*bytes));
        }
        return copies;
    }

    /// Ends the program as a kill would have, with these copies of the kept text on disk: what its end saves, with
    /// the service out of reach, is undone.
    void kill_leaving(const std::vector<std::pair<std::string, Bytes>>& copies) {
        server.faults()->refuse_connections = true;
        server.drop_connections();
        await_worker();
        stop();
        guarded_file_delete(drafts_file);
        for (const auto& [name, bytes] : copies)
            ASSERT_TRUE(write_file(name, bytes));
        server.faults()->refuse_connections = false;
    }
};

/// A pause keeps the text, sealed, once and without a word to the service; after a kill the next start makes it the
/// chat's draft, in its row, in the composer and at the service.
TEST_F(TypedKeepTest, TextTypedBeforeAKillIsTheDraftAfterIt) {
    type("draft waited fifteen seconds");
    advance(1s);
    await_worker();
    EXPECT_FALSE(guarded_file_exists(typed_file)) << "not while typing goes on";
    advance(3s);
    await([] { return guarded_file_exists(typed_file); });
    await_worker(); // both copies are written
    const auto copies = kept_copies();
    ASSERT_FALSE(copies.empty());
    for (const auto& [name, bytes] : copies)
        EXPECT_EQ(text_of(bytes).find("fifteen"), std::string_view::npos) << name << " is sealed";
    advance(15s);
    await_worker();
    EXPECT_TRUE(server.requests("messages.saveDraft").empty());
    EXPECT_EQ(draft_at_the_service(), "");

    kill_leaving(copies);
    start();
    await_main_window();
    await([&] { return list_shows("draft waited fifteen seconds"); });
    screenshot("typed_kept_row");
    open_chat("Sam Okafor", "Do you still have my head torch?");
    EXPECT_EQ(composer(), "draft waited fifteen seconds");
    await([&] { return draft_at_the_service() == "draft waited fifteen seconds"; });
    EXPECT_FALSE(guarded_file_exists(typed_file));
}

/// A text that was sent, or saved as the draft when its chat was left, is not brought back by the next start.
TEST_F(TypedKeepTest, TextSentOrSavedIsNotBroughtBack) {
    type("sent before the kill");
    advance(4s);
    await([] { return guarded_file_exists(typed_file); });
    type("\n");
    await([] { return !guarded_file_exists(typed_file); });

    type("left behind in the chat");
    advance(4s);
    await([] { return guarded_file_exists(typed_file); });
    click(row_of("Family"));
    await([] { return !guarded_file_exists(typed_file); });
    await([&] { return draft_at_the_service() == "left behind in the chat"; });

    kill_leaving({});
    start();
    await_main_window();
    open_chat("Sam Okafor", "sent before the kill");
    EXPECT_EQ(composer(), "left behind in the chat");
    await_worker();
    EXPECT_EQ(server.requests("messages.saveDraft").size(), 1U) << "the draft went once, when the chat was left";
}

} // namespace
