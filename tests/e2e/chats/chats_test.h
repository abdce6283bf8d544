#pragma once

#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/shell/main_window_access.h"
#include "localdc/world/world.h"
#include "support/program/program_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <source_location>

/// A call that the service is made to fail once: the next request of `method` is refused with `refusal`, or, with none,
/// taken and never answered.
struct ServiceFailure {
    std::string_view method;
    std::optional<localdc::RpcError> refusal = std::nullopt;
};

/// A row of a table of failures: the failure, and what the program must show for it (a part of the text, as it fits
/// on one line where the window breaks its lines).
struct FailureCase {
    ServiceFailure failure;
    std::string_view told;
};

/// The message box that told a failure.
struct ToldBox {
    std::string text;  ///< Its lines joined by blanks.
    std::string owner; ///< The title of the window it stands over.
    std::string title; ///< Its own title.
};

/// The program in front of Robin's seeded world.
class ChatsTest : public ProgramTest {
protected:
    static constexpr localdc::Id robin = localdc::first_account.id;
    static constexpr localdc::Id sam = localdc::second_account.id;

    explicit ChatsTest(int chats = 0, UiOptions screen = {})
        : ProgramTest({.population = localdc::Population::seeded, .chats = chats}, screen) {}
    void SetUp() override { log_in(); }

    void await(const std::function<bool()>& condition, std::source_location where = std::source_location::current()) {
        wait_until(condition, "the condition in line " + std::to_string(where.line()));
    }

    localdc::Id peer(std::string_view name) { return server.world()->named(name); }

    bool list_shows(std::string_view text) { return shows_in(main_window().chat_list, text); }
    bool view_shows(std::string_view text) { return shows_in(main_window().chat_view, text); }
    Point row_of(std::string_view title) { return locate_in(main_window().chat_list, title).box.center(); }
    Point message_with(std::string_view text) { return locate_in(main_window().chat_view, text).box.center(); }

    void open_chat(std::string_view title, std::string_view text_of_history) {
        click(row_of(title));
        wait_until([&] { return view_shows(text_of_history); }, text_of_history);
    }

    /// What the window in front says, such as a message box, its lines joined by blanks. A text of a window beneath
    /// that reaches in under its edge is not part of it.
    std::string box_text() { return text_within(desktop().active_window()->box()); }

    /// What `box` of the screen shows, its lines joined by blanks; a text that reaches out of it is not part of it.
    std::string text_within(Rect box) {
        host::Surface picture = desktop().picture();
        std::erase_if(picture.texts, [box](const host::DrawnText& text) { return !box.contains(text.box); });
        std::string text = ScreenText(picture, box).all();
        std::ranges::replace(text, '\n', ' ');
        return text;
    }

    /// The title of the window that the window in front, such as a message box, stands over; empty for none.
    std::string box_owner() {
        const host::Window* parent = desktop().active_window()->options().parent;
        return parent ? static_cast<const host::HeadlessWindow*>(parent)->options().title : std::string();
    }

    // Failures told. Each step makes the service fail one call, runs `act`, which must lead to that call, waits until
    // the service has had it and then until the failure is told, and checks that what is told holds `told`. Under a
    // trace of `told`, so that a table's failing row names itself.

    /// For a failure told in a message box: returns that box, once Return has closed it. `act` is handed the step that
    /// watches for the box, to queue with `meanwhile` where the box comes among the other windows that `act` answers
    /// (after a question, say); `act` must call it once, before the action that leads to the box. The box watched for
    /// is the first window in front whose text says "could not", "Could not" or "did not answer". It must stand over
    /// `owner`, unless that is empty.
    ToldBox expect_told_in_box(const FailureCase& row, std::string_view owner,
                               const std::function<void(const std::function<void()>& watch_box)>& act) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, row.told);
        ToldBox box;
        const auto watch_box = [this, &box] {
            meanwhile_when(
                [this] {
                    if (!desktop().active_window())
                        return false;
                    const std::string text = box_text();
                    return text.find("could not") != std::string::npos || text.find("Could not") != std::string::npos
                           || text.find("did not answer") != std::string::npos;
                },
                [this, &box] {
                    box = {box_text(), box_owner(),
                           static_cast<const host::HeadlessWindow*>(desktop().active_window())->options().title};
                    screenshot(std::string("told_") + testing::UnitTest::GetInstance()->current_test_info()->name()
                               + "_" + std::to_string(++m_boxes_told));
                    press_key(RAWKEY_RETURN);
                });
        };
        const size_t asked = arrange_failure(row.failure);
        act(watch_box);
        await_request(row.failure.method, asked + 1);
        await([&] { return !box.text.empty(); });
        EXPECT_THAT(box.text, testing::HasSubstr(row.told));
        if (!owner.empty()) {
            EXPECT_EQ(box.owner, owner);
        }
        return box;
    }

    /// The same, for an `act` that answers no window before the box: the box is watched for from the start.
    ToldBox expect_told_in_box(const FailureCase& row, std::string_view owner, const std::function<void()>& act) {
        return expect_told_in_box(row, owner, [&](const std::function<void()>& watch_box) {
            watch_box();
            act();
        });
    }

    /// The same, for an `act` whose action first asks a question, which is answered with Return.
    ToldBox expect_told_after_question(const FailureCase& row, std::string_view owner,
                                       const std::function<void()>& act) {
        return expect_told_in_box(row, owner, [&](const std::function<void()>& watch_box) {
            meanwhile([this] { press_key(RAWKEY_RETURN); });
            watch_box();
            act();
        });
    }

    /// For a failure told by words in a window, such as where a list would stand or over it: returns once `area` (the
    /// window in front, if null) shows `told`, its lines joined by blanks.
    void expect_told_in_window(const FailureCase& row, const std::function<void()>& act,
                               const mui::Area* area = nullptr) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, row.told);
        const size_t asked = arrange_failure(row.failure);
        act();
        await_request(row.failure.method, asked + 1);
        await([&] {
            const std::string shown = area ? text_within(box_of(area)) : box_text();
            return shown.find(row.told) != std::string::npos;
        });
    }

    void pick_from_menu(Point where, const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        right_click(where);
    }

    /// Makes the service fail the next request of the method that it has not been made to fail yet, as the steps
    /// above do; returns how many it had before.
    size_t arrange_failure(const ServiceFailure& failure) {
        const size_t asked = server.requests(failure.method).size();
        if (failure.refusal)
            server.fail_next(failure.method, *failure.refusal);
        else
            server.mishandle_next(failure.method, localdc::Mishap::ignore);
        return asked;
    }

private:
    int m_boxes_told = 0; ///< For the names of their screenshots.
};
