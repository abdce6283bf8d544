#pragma once

// The program in front of the local service as the local service's program serves it: the tryout world, with the
// web stand-ins named in the service settings that it writes.

#include "gui/chat/list/chat_list.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/glyph_button.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/windows/checkout/checkout_state.h"
#include "gui/windows/colors/color_preview.h"
#include "gui/windows/gifts/gift_state.h"
#include "localdc/world/world.h"
#include "support/program/program_test.h"

#include <source_location>

class TryoutTest : public ProgramTest {
protected:
    static constexpr localdc::Id robin = localdc::first_account.id;

    explicit TryoutTest(UiOptions screen = {})
        : ProgramTest({.population = localdc::Population::tryout, .web_stand_ins = true}, screen) {}

    void SetUp() override { log_in(); }

    void await(const std::function<bool()>& condition, std::source_location where = std::source_location::current()) {
        wait_until(condition, "the condition in line " + std::to_string(where.line()));
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// The web requests that reached the stand-ins, as their first lines.
    std::vector<std::string> web_requests() { return server.web_requests(); }
};
