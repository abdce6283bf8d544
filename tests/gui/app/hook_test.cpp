#include "gui/app/registry.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

inline Hook<void(int value)> told;
inline Hook<int(int value)> asked;

// Declared in their hundreds at namespace scope: they must need no code to be made or to end.
static_assert(std::is_trivially_destructible_v<Hook<void(int)>>);
static_assert(std::is_trivially_destructible_v<Hook<int(int)>>);

TEST(Hook, EveryoneJoinedIsCalledInOrderUntilTheRegistryEnds) {
    std::vector<int> heard;
    EXPECT_FALSE(told);
    told(1); // nobody has joined
    {
        Registry app;
        app.on(told, [&heard](int value) { heard.push_back(value); });
        app.on(told, [&heard](int value) { heard.push_back(-value); });
        EXPECT_TRUE(told);
        told(2);
    }
    EXPECT_FALSE(told);
    told(3);
    EXPECT_EQ(heard, (std::vector<int>{2, -2}));

    // The next registry starts from nothing.
    Registry again;
    again.on(told, [&heard](int value) { heard.push_back(value * 10); });
    told(4);
    EXPECT_EQ(heard, (std::vector<int>{2, -2, 40}));
}

TEST(Hook, AQuestionHasOneAnswerOrTheEmptyOne) {
    EXPECT_EQ(asked(5), 0);
    {
        Registry app;
        app.on(asked, [](int value) { return value + 1; });
        EXPECT_TRUE(asked);
        EXPECT_EQ(asked(5), 6);
        EXPECT_DEATH(app.on(asked, [](int value) { return value; }), "Another feature answers this hook already");
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(asked(5), 0);
}

} // namespace
