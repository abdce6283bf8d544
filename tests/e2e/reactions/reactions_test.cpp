#include "e2e/chats/chats_test.h"
#include "gui/features/reactions/reactions.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/list_panel/list_panel.h"

namespace {

using localdc::Json;
using localdc::make;

class ReactionsTest : public ChatsTest {
protected:
    void open_hikers() { open_chat("Weekend Hikers", "The ridge wins."); }

    /// The messages: the view below the pinned bar, four lines of the font high, which repeats the start of the pinned
    /// message.
    Rect messages() {
        const Rect view = box_of(main_window().chat_view);
        return Rect::from_edges(view.x, view.y + 4 * scaled(13), view.right(), view.bottom());
    }
    Point message_with(std::string_view text) { return locate_in(messages(), text).box.center(); }

    /// Right-clicks the message and, once the menu knows who reacted, picks that entry.
    void open_list_of(std::string_view message, std::string_view entry) {
        pick_when_shown(std::string(entry), std::string(entry));
        right_click(message_with(message));
    }

    /// Once `sign` shows that the popup has its answer.
    void pick_when_shown(std::string sign, std::string entry) {
        meanwhile([this, sign, entry] {
            if (!shows(sign))
                return pick_when_shown(sign, entry);
            screenshot(sign == entry ? "reactions_menu" : "reaction_chip_popup");
            click(entry);
        });
    }

    /// The names in the list, in its order, after its tab row.
    static std::vector<std::string> people() {
        std::vector<std::string> names;
        const ListPanel* list = gui_reactions_list();
        for (int32_t index = 1; list && index < list->count(); ++index) {
            if (list->entry(index)->kind == ListKind::person)
                names.emplace_back(list->entry(index)->text.view());
        }
        return names;
    }

    /// Pages of two, each beginning with the last person of the page before.
    void serve_small_overlapping_pages() {
        server.on("messages.getMessageReactionsList", [this](const localdc::Request& request) {
            localdc::Request smaller = request;
            smaller.body["limit"] = 2;
            const std::string offset = request.body.value("offset", "");
            if (!offset.empty())
                smaller.body["offset"] = std::to_string(std::stoi(offset) - 1);
            Json page = server.built_in(smaller);
            if (page.contains("next_offset"))
                page["next_offset"] = std::to_string(std::stoi(page["next_offset"].get<std::string>()));
            return page;
        });
    }

    /// The message that starts so, by the id that Robin knows it by.
    int32_t robins_message(std::string_view start) {
        const auto world = server.world();
        for (const int32_t id : world->history(robin, peer("Weekend Hikers"))) {
            if (world->message_at(robin, peer("Weekend Hikers"), id).content.value("message", "").starts_with(start))
                return id;
        }
        return 0;
    }

    bool has_reacted(int32_t message, localdc::Id person) {
        const auto world = server.world();
        return std::ranges::any_of(world->message_at(robin, peer("Weekend Hikers"), message).reactions,
                                   [&](const localdc::Reaction& reaction) { return reaction.user == person; });
    }

    /// Whether the plan in the open chat has a chip of one, the fire: its thumbs count four.
    static bool plan_has_fire() {
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text.starts_with("The ridge wins."))
                return std::ranges::any_of(record->reactions,
                                           [](const ReactionEntry& chip) { return chip.count == 1; });
        }
        return false;
    }

    /// Noor puts a fire on the plan, and the chip under it shows her.
    void noor_fires_at_the_plan() {
        const localdc::Id noor = peer("Noor Haddad");
        const localdc::Id hikers = peer("Weekend Hikers");
        int32_t plan_for_noor = 0;
        {
            const auto world = server.world();
            plan_for_noor = world->id_of(world->message_at(robin, hikers, robins_message("The ridge wins.")), noor);
        }
        server.call_as(noor, make("messages.sendReaction",
                                  {{"peer", server.world()->input_peer(hikers)},
                                   {"msg_id", plan_for_noor},
                                   {"reaction", Json::array({make("reactionEmoji", {{"emoticon", "🔥"}})})}}));
        await([&] { return plan_has_fire(); });
    }

    /// In the chip's popup, the cross at the end of Noor's row, which opens the member window.
    void delete_noors_fire() {
        meanwhile([this] { cross_of("Noor Haddad"); });
        right_click(locate_in(main_window().chat_view, "1").box.center());
        await([&] { return window_titles().back() == "Delete this reaction"; });
    }

    void cross_of(std::string name) {
        if (!shows("today at"))
            return meanwhile([this, name] { cross_of(name); });
        const Rect popup = desktop().windows().back()->box();
        click(Point{popup.right() - 12, locate(name).box.y + 4});
    }

    /// The menu offers to show when, which asks whether to show the account's own read times first.
    void read_when_asked(std::function<void()> then = {}) {
        if (!shows("show when"))
            return meanwhile([this, then] { read_when_asked(then); });
        screenshot("reactions_show_when");
        click("show when");
        meanwhile([this, then] {
            EXPECT_TRUE(shows("To see when Sam Okafor read the message,"));
            screenshot("reactions_read_date_prompt");
            click("Show My Read Time");
            if (then)
                then();
        });
    }

    void close_when_told(bool& told) {
        // The seeded read times lie minutes back, and the tests run at noon: they are today's.
        if (!shows("today at"))
            return meanwhile([this, &told] { close_when_told(told); });
        told = !shows("show when");
        press_key(RAWKEY_ESC);
    }

    /// The first tab, which counts all reactions, stands at the left of the readers' tab.
    void click_first_tab() {
        const Rect panel = box_of(main_window().info_panel);
        click(Point{panel.x + scaled(30), locate_in(main_window().info_panel, "6").box.center().y});
    }
};

TEST_F(ReactionsTest, TheMenuCountsThemAndTheListPagesWithoutDuplicates) {
    serve_small_overlapping_pages();
    open_hikers();
    open_list_of("warm layer.", "4/6 Reacted");
    await([&] { return people().size() == 6; });
    EXPECT_TRUE(shows_in(main_window().info_header, "Reactions"));
    screenshot("reactions_readers");

    click_first_tab();
    await([&] { return people().size() == 4 && server.requests("messages.getMessageReactionsList").size() >= 4; });
    std::vector<std::string> reacted = people();
    std::ranges::sort(reacted);
    EXPECT_EQ(reacted, (std::vector<std::string>{"Kenji Mori", "Maya Lindqvist", "Priya Raman", "Sam Okafor"}));
    EXPECT_TRUE(server.last_request("messages.getMessageReactionsList").contains("offset"));
    screenshot("reactions_all");
}

TEST_F(ReactionsTest, AChipShowsThoseWhoChoseItAndTheListFiltersByIt) {
    const localdc::Id noor = peer("Noor Haddad");
    const localdc::Id hikers = peer("Weekend Hikers");
    int32_t plan_for_noor = 0;
    {
        const auto world = server.world();
        for (const int32_t id : world->history(robin, hikers)) {
            const localdc::Message& message = world->message_at(robin, hikers, id);
            if (message.content.value("message", "").starts_with("The ridge wins."))
                plan_for_noor = world->id_of(message, noor);
        }
    }
    ASSERT_NE(plan_for_noor, 0);
    choose_menu("Dark Theme");
    open_hikers();
    server.call_as(
        noor, make("messages.sendReaction", {{"peer", server.world()->input_peer(hikers)},
                                             {"msg_id", plan_for_noor},
                                             {"reaction", Json::array({make("reactionEmoji", {{"emoticon", "🔥"}})})}}));
    await([&] { return view_shows("1"); });

    const Rect words = locate_in(messages(), "warm layer.").box;
    // Other counts may show in the view too: the chip's is the one below the message.
    const Rect view = box_of(main_window().chat_view);
    const FoundText fire =
        locate_in(Rect::from_edges(view.x, words.bottom(), view.right(), words.bottom() + scaled(40)), "1");
    EXPECT_NEAR(fire.box.center().y, words.bottom() + scaled(14), scaled(10));
    pick_when_shown("today at", "Noor Haddad");
    right_click(fire.box.center());
    await([&] { return shows_in(main_window().chat_header, "Noor Haddad"); });

    open_hikers();
    open_list_of("warm layer.", "Reacted");
    await([&] { return people().size() == 6; });
    // Along the first line of tabs, until the one of the fire shows only Noor.
    const Rect tabs = box_of(gui_reactions_list());
    for (int x = tabs.x + scaled(10);
         x < tabs.right() - scaled(10) && people() != std::vector<std::string>{"Noor Haddad"}; x += scaled(15)) {
        click(Point{x, tabs.y + scaled(25)});
        await_worker();
    }
    EXPECT_EQ(people(), std::vector<std::string>{"Noor Haddad"});
    const Json asked = server.last_request("messages.getMessageReactionsList");
    EXPECT_EQ(asked["reaction"]["emoticon"], "🔥");
    screenshot("reactions_filtered");
}

/// "React ..." offers the standard reactions in their order; the chosen one is the account's reaction, and choosing it
/// again takes it back.
class ReactionPickerTest : public ReactionsTest {
protected:
    // A list of emoji has no tabs, no search line and no group bar: its grid starts at the top, inside the border. The
    // emoji are twice as high as the font, which is 13 pixels times the desktop's scale.
    int pitch() { return 2 * scaled(13) + 2 * scaled(13) / 3; }
    static constexpr int grid_top = 1;
    static constexpr int heart_eyes = 22; ///< Where 😍 stands among the standard reactions.

    Rect picker_box() {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->options().kind == host::WindowKind::popup && window->is_visible())
                return window->box();
        }
        return {};
    }

    /// In the picker's loop: chooses the emoji at that place of the grid.
    void choose_in_picker(int position) {
        meanwhile([this, position] {
            if (picker_box().width == 0)
                return choose_in_picker(position);
            screenshot("reaction_picker");
            // Seven rows of ten, and nothing under them.
            EXPECT_EQ(picker_box().height, 7 * pitch() + 2);
            const Point cell{1 + position % 10 * pitch() + pitch() / 2,
                             grid_top + position / 10 * pitch() + pitch() / 2};
            click(picker_box().origin() + cell);
        });
    }

    void react_through_picker(std::string_view message, int position) {
        meanwhile([this] { click("React ..."); });
        choose_in_picker(position);
        right_click(message_with(message));
    }

    /// Robin's reaction to the message at the service: empty when there is none.
    std::string robins_reaction(std::string_view text) {
        const auto world = server.world();
        const localdc::Id hikers = world->named("Weekend Hikers");
        for (const int32_t id : world->history(robin, hikers)) {
            const localdc::Message& message = world->message_at(robin, hikers, id);
            if (!message.content.value("message", "").starts_with(text))
                continue;
            for (const localdc::Reaction& reaction : message.reactions) {
                if (reaction.user == robin)
                    return reaction.reaction.value("emoticon", "");
            }
        }
        return {};
    }
};

TEST_F(ReactionPickerTest, ChoosesAStandardReactionAndTakesItBack) {
    open_hikers();
    react_through_picker("There had better be cake", heart_eyes);
    await([&] { return robins_reaction("There had better be cake") == "😍"; });
    EXPECT_EQ(server.last_request("messages.sendReaction")["reaction"][0]["emoticon"], "😍");
    // The view knows it as Robin's, so that the next choice of it takes it back.
    await([&] {
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text.starts_with("There had better be cake"))
                return std::ranges::any_of(record->reactions, [](const ReactionEntry& entry) { return entry.chosen; });
        }
        return false;
    });

    react_through_picker("There had better be cake", heart_eyes);
    await([&] { return robins_reaction("There had better be cake").empty(); });
    EXPECT_FALSE(server.last_request("messages.sendReaction").contains("reaction")
                 && !server.last_request("messages.sendReaction")["reaction"].empty());

    // The first is the thumbs up, which every chat takes.
    react_through_picker("There had better be cake", 0);
    await([&] { return robins_reaction("There had better be cake") == "👍"; });
}

TEST_F(ReactionsTest, AnAdministratorDeletesOneReactionFromTheChipPopup) {
    const localdc::Id noor = peer("Noor Haddad");
    open_hikers();
    noor_fires_at_the_plan();
    delete_noors_fire();
    EXPECT_TRUE(shows("Report Spam"));
    EXPECT_TRUE(shows("Delete all from Noor Haddad"));
    screenshot("reaction_member_window");
    click("Delete");
    await([&] { return !has_reacted(robins_message("The ridge wins."), noor); });
    // Her other reaction stays, and nothing was reported.
    EXPECT_TRUE(has_reacted(robins_message("Last Sunday"), noor));
    EXPECT_FALSE(server.world()->find_chat(peer("Weekend Hikers"))->settings.contains("spam_reports"));
    await([&] { return !plan_has_fire(); });
}

TEST_F(ReactionsTest, AllOfAPersonsReactionsGoWithAReportOfSpam) {
    const localdc::Id noor = peer("Noor Haddad");
    choose_menu("Dark Theme");
    open_hikers();
    noor_fires_at_the_plan();
    delete_noors_fire();
    click("Report Spam");
    click("Delete all from Noor Haddad");
    click("Delete all reactions");
    await([&] { return window_titles().back() == "Delete all reactions"; });
    screenshot("reaction_member_window_all");
    click("Delete");
    await([&] { return !has_reacted(robins_message("Last Sunday"), noor); });
    EXPECT_FALSE(has_reacted(robins_message("The ridge wins."), noor));
    const localdc::Json reports = server.world()->find_chat(peer("Weekend Hikers"))->settings["spam_reports"];
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["participant"], noor);
    // A group without a public name takes it as spam, which earns no thanks.
    EXPECT_FALSE(shows("Thank you!"));
}

TEST_F(ReactionsTest, AHiddenReadTimeIsShownAfterAskingAndTheServiceHidesItNoMore) {
    server.world()->users.at(robin).settings["global_privacy"] =
        make("globalPrivacySettings", {{"hide_read_marks", true}});
    open_chat("Sam Okafor", "Do you still have my head torch?");
    meanwhile([this] { read_when_asked(); });
    right_click(message_with("Do you still have my head torch?"));
    await_request("account.setGlobalPrivacySettings");
    EXPECT_FALSE(server.world()->users.at(robin).settings["global_privacy"].value("hide_read_marks", false));
    await([&] { return view_shows("Your read times are now visible."); });

    // Now the partner's read time is told.
    bool told = false;
    meanwhile([&] { close_when_told(told); });
    right_click(message_with("Do you still have my head torch?"));
    EXPECT_TRUE(told);
}

/// Each failure says which action failed, or that the service did not answer, over the main window under the action's
/// name; what did not go stays as it was.
TEST_F(ReactionsTest, AFailedActionOnAReactionOrTheReadTimesIsToldByName) {
    const localdc::Id noor = peer("Noor Haddad");
    server.world()->users.at(robin).settings["global_privacy"] =
        make("globalPrivacySettings", {{"hide_read_marks", true}});
    open_hikers();
    noor_fires_at_the_plan();
    const struct {
        FailureCase row;
        bool report;
        std::string_view title;
    } cases[] = {
        {{{"channels.reportSpam", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
          "The report could not be sent: CHAT_ADMIN_REQUIRED"},
         true,
         "Report Spam"},
        {{{"messages.deleteParticipantReaction", localdc::RpcError{420, "FLOOD_WAIT_120"}},
          "The reaction could not be deleted: Too many tries. Please try again in 2 minutes."},
         false,
         "Delete this reaction"},
        {{{"messages.deleteParticipantReaction"},
          "Telegram did not answer: it is not known whether the reaction was deleted."},
         false,
         "Delete this reaction"},
        {{{"account.setGlobalPrivacySettings", localdc::RpcError{400, "PRIVACY_INVALID"}},
          "Your read times could not be shown: PRIVACY_INVALID"},
         false,
         "Show Your Read Date"},
        {{{"account.setGlobalPrivacySettings"},
          "Telegram did not answer: it is not known whether your read times are shown now."},
         false,
         "Show Your Read Date"},
    };
    for (const auto& [row, report, title] : cases) {
        const bool read_times = row.failure.method == "account.setGlobalPrivacySettings";
        const ToldBox box = expect_told_in_box(row, "Corvalen", [&](const std::function<void()>& watch_box) {
            if (read_times) {
                open_chat("Sam Okafor", "Do you still have my head torch?");
                meanwhile([&] { read_when_asked(watch_box); });
                return right_click(message_with("Do you still have my head torch?"));
            }
            if (!has_reacted(robins_message("The ridge wins."), noor)) // deleted beside a refused report
                noor_fires_at_the_plan();
            delete_noors_fire();
            if (report)
                click("Report Spam");
            watch_box();
            click("Delete");
        });
        EXPECT_EQ(box.title, title);
        if (read_times)
            open_hikers();
    }
    EXPECT_TRUE(has_reacted(robins_message("The ridge wins."), noor)) << "ignored, so not deleted";
    EXPECT_TRUE(server.world()->users.at(robin).settings["global_privacy"].value("hide_read_marks", false));
}

/// Hikers where no member may send photos.
class RestrictFromReactionTest : public ReactionsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            world->chats.at(world->named("Weekend Hikers")).profile["default_banned_rights"] =
                make("chatBannedRights", {{"send_photos", true}, {"until_date", INT32_MAX}});
        }
        log_in();
    }
};

TEST_F(RestrictFromReactionTest, AnUntickedRightRestrictsAndWhatTheGroupForbidsStaysOut) {
    open_hikers();
    noor_fires_at_the_plan();
    delete_noors_fire();
    click("Partially restrict this user");
    await_text("What can this user do?");
    EXPECT_TRUE(shows("Fully ban this user"));
    // Unticking a right ticks "Restrict user" too.
    click("Change group info");
    screenshot("reaction_member_restrict");
    click("Delete");
    await_request("channels.editBanned");
    const Json rights = server.last_request("channels.editBanned")["banned_rights"];
    EXPECT_TRUE(rights.value("change_info", false));
    EXPECT_FALSE(rights.value("send_photos", false)) << "the group forbids it already";
    EXPECT_FALSE(rights.value("send_plain", false));
    await([&] { return !has_reacted(robins_message("The ridge wins."), peer("Noor Haddad")); });
    await([&] {
        const auto world = server.world();
        const localdc::Chat& hikers = world->chats.at(world->named("Weekend Hikers"));
        return hikers.members.at(world->named("Noor Haddad")).banned_rights.value("change_info", false);
    });
}

/// Hikers with a public name: a report is about the reaction, and the service thanks for it.
class PublicHikersTest : public ReactionsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            world->chats.at(world->named("Weekend Hikers")).profile["username"] = "weekendhikers";
        }
        log_in();
    }
};

TEST_F(PublicHikersTest, AReportedReactionIsKeptAndThanked) {
    const localdc::Id noor = peer("Noor Haddad");
    open_hikers();
    noor_fires_at_the_plan();
    delete_noors_fire();
    click("Report Spam");
    click("Delete");
    await([&] { return view_shows("Thank you! Your report will be reviewed by our team."); });
    const localdc::Json reports = server.world()->find_chat(peer("Weekend Hikers"))->settings["reaction_reports"];
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["reaction_peer"], noor);
    EXPECT_FALSE(has_reacted(robins_message("The ridge wins."), noor));
    EXPECT_FALSE(server.world()->find_chat(peer("Weekend Hikers"))->settings.contains("spam_reports"));
}

} // namespace

namespace {

/// The same in a private chat, where the view has no pinned bar.
class PrivateReactionPickerTest : public ReactionPickerTest {
protected:
    static constexpr std::string_view last_of_sam = "I'll put it in the car right now";

    const CVChatMsg* shown_last_of_sam() {
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text.starts_with(last_of_sam))
                return record.get();
        }
        return nullptr;
    }
};

TEST_F(PrivateReactionPickerTest, TheChosenReactionShowsWithoutItsClock) {
    open_chat("Sam Okafor", last_of_sam);
    meanwhile([this] { click("React ..."); });
    choose_in_picker(0);
    right_click(ChatsTest::message_with(last_of_sam));
    await([&] {
        const CVChatMsg* shown = shown_last_of_sam();
        return shown && !shown->change_waits
               && std::ranges::any_of(shown->reactions, [](const ReactionEntry& entry) { return entry.chosen; });
    });
    screenshot("private_reaction_chosen");
}

/// A message that comes while the picker is open scrolls the history under it: the picker closes rather than point at
/// another message, and nothing is sent.
TEST_F(PrivateReactionPickerTest, ClosesWhenANewMessageMovesItsMessage) {
    open_chat("Sam Okafor", last_of_sam);
    const size_t sent_before = server.requests("messages.sendReaction").size();
    meanwhile([this] { click("React ..."); });
    meanwhile_when([this] { return picker_box().width > 0; },
                   [this] {
                       screenshot("picker_before_a_message_came");
                       server.world()->send_text(sam, robin, "One more thing");
                   });
    // A picker that stayed open would hold the click's menu open, and the queued steps would wait for it in vain.
    right_click(ChatsTest::message_with(last_of_sam));
    await([&] { return view_shows("One more thing"); });
    EXPECT_EQ(picker_box().width, 0);
    screenshot("picker_closed_when_a_message_came");
    await_worker();
    EXPECT_EQ(server.requests("messages.sendReaction").size(), sent_before);
}

} // namespace
