/*
 * Checks what is learnt about a user's ban from the worker's answer. The status helper packs a
 * text into a worker event and reads it back as a MemberStatus; gui_restriction_reply then notes
 * the state in LogUserStates and returns true when the pending user turns out to be banned. The
 * last test looks at the store alone, which has room for a fixed number of users.
 */
#include "gui/features/members/members.h"
#include "worker/protocol/message.h"

#include <gtest/gtest.h>

namespace {

/// The worker's answer, "user kind rights until" or "user error", as the user menu reads it.
MemberStatus status(bool failed, std::string_view text) {
    WorkerMsg event;
    event.code = WEVT_MEMBER_STATUS;
    event.rc = failed ? -1 : 0;
    event.text.append(text);
    return MemberStatus::read(event);
}

TEST(RestrictionReply, LearnsWhetherTheUserIsBanned) {
    const LogMenuUser pending{.id_text = "1002", .name = "Sam"};
    const ChatListRow chat;
    // Kinds 3 and 4 mean banned, 0 and 1 do not. Of the errors, USER_NOT_PARTICIPANT settles that
    // there is no ban, while "-" and an answer cut off after the id leave the state unknown.
    const struct {
        bool failed;
        std::string_view text;
        LogUserState state;
        bool banned;
    } cases[] = {
        {false, "1002 0 0 0", LogUserState::not_banned, false},
        {false, "1002 1 0 0", LogUserState::not_banned, false}, // the creator
        {false, "1002 3 8 1900000000", LogUserState::banned, true},
        {false, "1002 4 0 0", LogUserState::banned, true},
        {true, "1002 USER_NOT_PARTICIPANT", LogUserState::not_banned, false},
        {true, "1002 -", LogUserState::unknown, false},
        {false, "1002 -1 0 0", LogUserState::unknown, false}, // read as an error text
        {false, "1002", LogUserState::unknown, false},
    };
    for (const auto& [failed, text, state, banned] : cases) {
        // A new store for each case, as a state left by the case before would be found under the
        // same id.
        LogUserStates states;
        EXPECT_EQ(gui_restriction_reply(status(failed, text), chat, pending, states), banned) << text;
        EXPECT_EQ(states.get("1002"), state) << text;
    }
}

TEST(RestrictionReply, KeepsWhatItLearnsOfOthersButAnswersOnlyForThePendingUser) {
    const ChatListRow chat;
    LogUserStates states;
    EXPECT_FALSE(gui_restriction_reply(status(false, "1003 4 0 0"), chat, {.id_text = "1002"}, states));
    EXPECT_EQ(states.get("1003"), LogUserState::banned);
    EXPECT_TRUE(gui_restriction_reply(status(false, "1002 3 1 0"), chat, {.id_text = "1002"}, states));

    // The pending and the answered id agree here, so the length alone is the reason for the
    // refusal.
    const std::string long_id(24, '7');
    EXPECT_FALSE(gui_restriction_reply(status(false, long_id + " 4 0 0"), chat, {.id_text = long_id}, states));
    EXPECT_EQ(states.get(long_id), LogUserState::unknown) << "no id is that long";
}

TEST(LogUserStates, TheOldestEntryMakesRoom) {
    LogUserStates states;
    for (size_t user = 0; user < LogUserStates::capacity; ++user)
        states.set(std::to_string(user), LogUserState::banned);
    states.set("0", LogUserState::not_banned); // known users are updated in place
    states.set("new", LogUserState::banned);
    EXPECT_EQ(states.get("new"), LogUserState::banned);
    // The update did not make 0 any younger: it was stored first, so it gives way to "new", and 1
    // is the next to go.
    EXPECT_EQ(states.get("0"), LogUserState::unknown);
    EXPECT_EQ(states.get("1"), LogUserState::banned);
    states.set("newer", LogUserState::banned);
    EXPECT_EQ(states.get("1"), LogUserState::unknown);
    EXPECT_EQ(states.get("new"), LogUserState::banned);
}

} // namespace
