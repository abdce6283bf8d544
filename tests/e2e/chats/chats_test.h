#pragma once

#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/shell/main_window_access.h"
#include "localdc/world/world.h"
#include "support/program/program_test.h"

#include <algorithm>
#include <source_location>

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
    std::string box_text() {
        const Rect box = desktop().active_window()->box();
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

    void pick_from_menu(Point where, const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        right_click(where);
    }
};
