// Request handles: an answer reaches the window that asked, and is dropped when that window is gone.

#include "gui/kit/window_kit.h"
#include "gui/session/requests.h"
#include "platform/desktop/mui/text.h"
#include "support/ui/ui_test.h"

namespace {

bool page_shown = false;

class RequestHandles : public UiTest {
protected:
    mui::Window* window(std::string_view title) {
        return open(mui::make<mui::Window>(MUIA_Window_Title(title), mui::vgroup(mui::make<mui::Text>())));
    }
};

TEST_F(RequestHandles, TwoWindowsAskingAtOnceEachGetTheirOwnAnswer) {
    mui::Window* first_window = window("First");
    mui::Window* second_window = window("Second");
    Requests first{first_window}, second{second_window};

    const int32_t asked = first.ask();
    const int32_t other = second.ask();
    EXPECT_NE(asked, other);
    EXPECT_TRUE(first.waits(asked));
    EXPECT_FALSE(first.waits(other)) << "the other window's answer";
    EXPECT_TRUE(second.waits(other));
    EXPECT_FALSE(second.waits(asked));
    EXPECT_FALSE(first.waits(0)) << "an answer that brings no tag";

    // One window with two lists out: each waits on its own, through all its answers, until it is done.
    const int32_t more = first.ask();
    EXPECT_TRUE(first.waits(asked));
    EXPECT_TRUE(first.waits(asked)) << "the rows of a page and then its end";
    first.done(asked);
    EXPECT_FALSE(first.waits(asked));
    EXPECT_TRUE(first.waits(more));
    EXPECT_TRUE(first.busy());
    first.done(more);
    EXPECT_FALSE(first.busy());
}

TEST_F(RequestHandles, ALateAnswerAfterANewerRequestIsDroppedWhereOnlyTheNewestCounts) {
    mui::Window* search_window = window("Search");
    Requests search{search_window};

    const int32_t stale = search.renew();
    const int32_t fresh = search.renew();
    EXPECT_FALSE(search.waits(stale)) << "typed on before the answer came";
    EXPECT_TRUE(search.waits(fresh));

    const int32_t before = search.ask();
    search.forget();
    EXPECT_FALSE(search.waits(before));
    EXPECT_FALSE(search.busy());
}

TEST_F(RequestHandles, TheAnswerToAClosedWindowIsDropped) {
    mui::Window* first_window = window("First");
    mui::Window* second_window = window("Second");
    Requests first{first_window}, second{second_window};
    const int32_t asked = first.ask();
    const int32_t other = second.ask();

    close_dialog(first_window);
    EXPECT_FALSE(first.waits(asked));
    first_window->set(MUIA_Window_Open, true);
    EXPECT_FALSE(first.waits(asked)) << "open again, it has forgotten what it asked before";
    EXPECT_TRUE(second.waits(other)) << "the other window still waits";

    // Closed and opened again with no answer between: the answer is still to the opening before.
    const int32_t before_closing = second.ask();
    close_dialog(second_window);
    second_window->set(MUIA_Window_Open, true);
    EXPECT_FALSE(second.waits(before_closing));
    EXPECT_FALSE(second.waits(other));

    // Asked just before the window opens again: the answer is to the new opening.
    close_dialog(second_window);
    const int32_t reopening = second.ask();
    second_window->set(MUIA_Window_Open, true);
    EXPECT_TRUE(second.waits(reopening));

    // A window built only later, and asked for just before it opens.
    mui::Window* later = nullptr;
    Requests pending{later};
    const int32_t early = pending.ask();
    EXPECT_FALSE(pending.waits(early)) << "no window, nothing waits";
    const int32_t opening = pending.ask();
    later = window("Later");
    EXPECT_TRUE(pending.waits(opening));

    // A page of the main window, while it is shown.
    Requests page{[] { return page_shown; }};
    page_shown = true;
    const int32_t shown = page.ask();
    EXPECT_TRUE(page.waits(shown));
    page_shown = false;
    EXPECT_FALSE(page.waits(shown));
    page_shown = true;
    EXPECT_FALSE(page.waits(shown));
}

} // namespace
