/*
 * Checks that answers can be matched to the requests that caused them, and that packed lists keep
 * their values. A command is written, its numbers and text are copied into an event as an echo,
 * and the event's record is read from that copy. The remaining checks look at the text that a
 * command writes.
 */
#include "base/ascii.h"
#include "worker/protocol/message.h"
#include "worker/protocol/records/admin_log.h"
#include "worker/protocol/records/boosts.h"
#include "worker/protocol/records/topics.h"

#include <gtest/gtest.h>

namespace {

/// Fills `event` as the worker posts an answer with the command's a, b and text, as the codes whose answers echo them
/// do.
template <typename Command>
void echo(const Command& command, WorkerCode answer, WorkerMsg& event) {
    // Only the inline text is copied, so this suits commands whose text fits there.
    WorkerMsg sent;
    command.write(sent);
    event.code = answer;
    event.a = sent.a;
    event.b = sent.b;
    event.text.append(sent.text.view());
}

TEST(SeamRecords, AScopedSearchKnowsItsOwnAnswer) {
    // The topics' search drops an answer whose query is not the one shown, and asks again.
    const ScopedQuery queries[] = {
        {.scope = MessageSearchScope::forum, .text = "hello world"},
        {.scope = MessageSearchScope::public_posts, .sender = "1001", .text = ""},
        {.scope = MessageSearchScope::all_chats, .sender = "42", .text = "tab\tinside"},
    };
    for (const ScopedQuery& query : queries) {
        WorkerMsg event;
        echo(ScopedSearchWanted{.chat = 7, .further = true, .query = query}, WEVT_SCOPED_SEARCH, event);
        const ScopedSearchResults results = ScopedSearchResults::read(event);
        EXPECT_EQ(results.chat, 7);
        EXPECT_TRUE(results.further);
        EXPECT_EQ(results.query, query) << query.text;
    }
}

TEST(SeamRecords, TheRecentActionsTellTheirGenerationAndDirectionApart) {
    for (const bool newer : {false, true}) {
        WorkerMsg event;
        echo(AdminLogWanted{.chat = 3, .generation = 41, .newer = newer}, WEVT_ADMIN_LOG_DONE, event);
        // The echoed text gives way to the page's own numbers, so the generation and the direction
        // must come from a and b.
        event.text = {};
        event.text.append("100 5000 0 5099 98");
        const AdminLogPageEnd end = AdminLogPageEnd::read(event);
        EXPECT_EQ(end.generation, 41);
        EXPECT_EQ(end.newer, newer);
        EXPECT_EQ(end.count, 100);
        EXPECT_EQ(end.lowest, 5000);
        EXPECT_EQ(end.highest, 5099);
        EXPECT_EQ(end.built, 98);
    }
    WorkerMsg command;
    // The text starts with the bound 900, the kinds 0x24 appear in decimal as 36, and the admins
    // are preceded by their number, 2. The search comes last, behind a tab.
    AdminLogWanted{
        .chat = 3, .below = 900, .kinds = 0x24, .admins = std::vector<std::string>{"11", "12"}, .search = "x"}
        .write(command);
    EXPECT_EQ(command.long_text(), "900 0 1 36 1 2 11 12\tx");
}

// The 200 slots of six digits would need 1399 characters with their blanks, more than fits inline.
// The list is therefore shortened, and each slot sent must still be a whole number, in the
// original order.
TEST(SeamRecords, BoostSlotsAreSentWholeOrNotAtAll) {
    BoostChat boost{.chat = 1};
    for (int32_t slot = 100000; slot < 100200; ++slot)
        boost.slots.push_back(slot);
    WorkerMsg command;
    boost.write(command);
    const std::vector<std::string_view> words = split(command.text.view(), ' ');
    // Ensures that the loop below compares at least one slot.
    ASSERT_FALSE(words.empty());
    for (size_t index = 0; index < words.size(); ++index)
        EXPECT_EQ(words[index], std::to_string(boost.slots[index]));
}

} // namespace
