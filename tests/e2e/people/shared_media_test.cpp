#include "e2e/people/people_test.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/list_panel/row_painter.h"

#include <ranges>

namespace {

class SharedMediaPagesTest : public PeopleTest {
protected:
    void SetUp() override {
        log_in();
        open_chat("Maya Lindqvist", "cinnamon buns");
        await([&] { return info_shows("1 photo"); });
    }

    bool media_shown() { return main_window().media_group->get(MUIA_ShowMe); }
    /// A text that the list wraps to its width, which depends on the scale: each of its words is in the panel.
    bool info_shows_words(std::string_view text) {
        for (const auto word : std::views::split(text, ' ')) {
            if (!info_shows(std::string_view(word.begin(), word.end())))
                return false;
        }
        return true;
    }
};

/// A page of shared media that the service refuses or leaves unanswered is told in the list, which no longer waits
/// for it for ever nor calls itself empty: opening the tab again asks once more.
TEST_F(SharedMediaPagesTest, APageThatDoesNotComeIsToldAndTheTabAsksAgain) {
    struct Case {
        std::optional<localdc::RpcError> refusal; ///< None: no answer.
        std::string_view told;
    };
    const Case cases[] = {
        {localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}, "Not loaded: CHAT_ADMIN_REQUIRED"},
        {std::nullopt, "No answer from Telegram"},
    };
    size_t asked = server.requests("messages.search").size();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.told);
        if (each.refusal)
            server.fail_next("messages.search", *each.refusal);
        else
            server.mishandle_next("messages.search", localdc::Mishap::ignore);
        click_in_info("1 photo");
        await_request("messages.search", ++asked);
        await([&] { return media_shown() && info_shows_words(each.told); });
        EXPECT_FALSE(info_shows("Nothing here yet."));
        screenshot(each.refusal ? "shared_media_refused" : "shared_media_unanswered");
        click(main_window().info_header);
        await([&] { return !media_shown(); });
    }
    click_in_info("1 photo");
    await([&] { return media_shown() && main_window().media_panel->call(MUIM_ListPanel_GetEntry, 1) != nullptr; });
}

class SharedMediaRowsTest : public PeopleTest {
protected:
    void SetUp() override {
        log_in();
        open_chat("Elena Petrova", "Town walk.pdf");
    }
};

/// A file's and a link's row give the painter their lines apart, as it reads them: the size under the name and the
/// date under the size, the link under its text, and no separator of their own in the middle of a line.
TEST_F(SharedMediaRowsTest, AFileAndALinkShowEachDetailOnItsOwnLine) {
    struct Case {
        std::string_view tab;
        ListKind kind;
        std::string_view first;  ///< Empty: any text.
        std::string_view second; ///< How the second line starts; empty: any text.
    };
    const Case cases[] = {
        {"1 file", ListKind::file, "178 KB", ""},
        {"2 links", ListKind::link, "", "https://example.org/"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.tab);
        await([&] { return info_shows(each.tab); });
        click_in_info(each.tab);
        const ListPanelEntry* row = nullptr;
        await([&] {
            row = main_window().media_panel->call(MUIM_ListPanel_GetEntry, 1);
            return main_window().media_group->get(MUIA_ShowMe) && row != nullptr;
        });
        ASSERT_EQ(row->kind, each.kind);
        const std::string details(row->text2.view());
        EXPECT_EQ(details.find('|'), std::string::npos) << details;
        EXPECT_FALSE(tab_field(details, 0).empty()) << details;
        if (!each.first.empty()) {
            EXPECT_EQ(tab_field(details, 0), each.first);
        }
        EXPECT_FALSE(tab_field(details, 1).empty()) << details;
        EXPECT_TRUE(tab_field(details, 1).starts_with(each.second)) << details;
        EXPECT_FALSE(shows_in(main_window().media_panel, "|"));
        click(main_window().info_header);
        await([&] { return !main_window().media_group->get(MUIA_ShowMe); });
    }
}

} // namespace
