/*
 * Checks where a folder lists a chat, what a poll keeps when an update arrives, and which pinned
 * message is shown. The folder and poll tests change one object step by step, so later
 * expectations rest on the earlier calls. The pinned tests start from one loaded page and move the
 * view or the last jump before pick_shown chooses again.
 */
#include "gui/features/folders/folder_chats.h"
#include "gui/features/pinned/pinned_state.h"
#include "gui/session/messages/poll_merge.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderChats, AChatIsInOneListAtMost) {
    FolderEdit folder;
    folder.chats = {.pinned = {1}, .included = {2, 3}, .excluded = {4}};

    set_pinned_in_folder(folder, 3, true);
    set_pinned_in_folder(folder, 1, false);
    add_to_folder(folder, 4);
    // Chat 3 is pinned by now, so adding it changes nothing. Before that, unpinning moved 1 to the
    // included chats, and adding took 4 out of the excluded ones.
    add_to_folder(folder, 3);
    EXPECT_EQ(folder.chats, (FolderChats{.pinned = {3}, .included = {1, 2, 4}, .excluded = {}}));
    set_pinned_in_folder(folder, 0, true);
    EXPECT_EQ(folder.chats, (FolderChats{.pinned = {3}, .included = {1, 2, 4}, .excluded = {}})) << "no key, no change";

    remove_from_folder(folder, 3);
    folder.flags.set(FolderFlag::groups);
    // Chat 3 was simply dropped, but now that a flag is set, the removed chat goes to the excluded
    // ones.
    remove_from_folder(folder, 2);
    EXPECT_EQ(folder.chats, (FolderChats{.pinned = {}, .included = {1, 4}, .excluded = {2}}));
}

PollAnswerEntry answer(uint8_t option, int32_t votes, bool chosen = false) {
    PollAnswerEntry entry;
    entry.option = {option};
    entry.vote_count = votes;
    entry.chosen = chosen;
    return entry;
}

TEST(PollMerge, KeepsWhatAnUpdateDoesNotKnow) {
    PollBlock poll;
    poll.flags = {PollFlag::has_poll, PollFlag::has_results};
    poll.answers = {answer('a', 1, true), answer('b', 2)};
    poll.total_voters = 3;

    PollBlock counts;
    counts.flags = {PollFlag::has_results, PollFlag::partial_results};
    // The counts come in the other order, so they have to be matched by option: a gets 5 and b
    // gets 7.
    counts.answers = {answer('b', 7), answer('a', 5)};
    counts.total_voters = 12;
    merge_poll_update(poll, counts);

    PollBlock closing;
    closing.flags = {PollFlag::has_poll, PollFlag::closed};
    // This update carries no results, so its zeros must not replace 5 and 7; it still adds the
    // third answer.
    closing.answers = {answer('a', 0), answer('b', 0), answer('c', 0)};
    merge_poll_update(poll, closing);

    EXPECT_TRUE(poll.flags.has_all({PollFlag::closed, PollFlag::has_results}));
    EXPECT_EQ(poll.total_voters, 12);
    ASSERT_EQ(poll.answers.size(), 3U);
    EXPECT_TRUE(poll.answers[0].chosen);
    EXPECT_EQ(poll.answers[0].vote_count, 5);
    EXPECT_EQ(poll.answers[1].vote_count, 7);
}

PinnedState pinned_with(std::initializer_list<int32_t> ids, int32_t total) {
    SearchResultList page;
    for (const int32_t id : ids)
        page.messages.emplace_back().id = id;
    page.total = total;
    // Needs at least one id, as back() of an empty list is undefined.
    page.last_id = page.messages.back().id;
    PinnedState pinned;
    pinned.add_page(page);
    return pinned;
}

TEST(PinnedState, ShowsTheNewestMessageThatIsNotBelowTheView) {
    PinnedState pinned = pinned_with({50, 40, 30}, 7);
    pinned.follow_view(45);
    EXPECT_TRUE(pinned.pick_shown());
    EXPECT_EQ(pinned.shown, 1U);

    // None of 50, 40 and 30 is as old as 20, and 4 of the 7 messages are not loaded, so the oldest
    // loaded one is shown meanwhile.
    pinned.follow_view(20);
    EXPECT_FALSE(pinned.pick_shown()) << "a further page is needed";
    EXPECT_EQ(pinned.shown, 2U);
}

TEST(PinnedState, JumpsGoBackwardsAndThenRound) {
    PinnedState pinned = pinned_with({50, 40, 30}, 3);
    for (const size_t expected : {1, 2, 0}) {
        // Each jump starts from the message shown: 50 leads to 40, 40 to 30, and 30, the last of
        // 3, back to 50.
        pinned.jumped_to = pinned.messages[pinned.shown].id;
        pinned.pick_shown();
        EXPECT_EQ(pinned.shown, expected);
    }
}

} // namespace
