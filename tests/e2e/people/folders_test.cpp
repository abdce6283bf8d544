#include "e2e/people/people_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/image_cache.h"
#include "gui/features/folders/folders.h"
#include "gui/session/chats/chats.h"

namespace {

using localdc::Json;

class FoldersTest : public PeopleTest {
protected:
    void open_folders_window() {
        pick_from_menu(locate_in(main_window().folder_bar_side, "All chats").box.center(), "Edit Folders");
        await([&] { return has_window("Chat folders"); });
    }

    void open_editor(std::string_view folder) {
        if (!has_window("Chat folders"))
            open_folders_window();
        click(over_chat_view(folder));
        await([&] { return has_window("Edit folder"); });
    }

    /// The "Add chats" row under a section's caption: both rows say the same.
    void add_chats_to(std::string_view section) {
        const FoundText caption = locate(section);
        click(Point{caption.box.center().x + 30, caption.box.center().y + 31});
    }

    /// Ticks the chats in the picker and takes them.
    void choose(std::initializer_list<std::string_view> chats) {
        await([&] { return has_window("Choose chats"); });
        for (const std::string_view chat : chats)
            click(over_chat_view(chat));
        // "Add" stands left of the picker's "Cancel", which comes before the editor's own.
        const FoundText cancel = locate("Cancel");
        click(Point{cancel.box.x - 30, cancel.box.center().y});
        await([&] { return !has_window("Choose chats"); });
    }

    /// The peers of a folder's list in a request, by their ids.
    static std::vector<localdc::Id> ids_in(const Json& filter, std::string_view list) {
        std::vector<localdc::Id> ids;
        for (const Json& peer : filter.value(std::string(list), Json::array()))
            ids.push_back(peer.value("user_id", peer.value("channel_id", peer.value("chat_id", localdc::Id{0}))));
        return ids;
    }

    Json saved_filter(std::string_view title) {
        return request_where("messages.updateDialogFilter", [&](const Json& request) {
            return request.contains("filter") && request["filter"]["title"]["text"] == title;
        });
    }

    int tab_count() { return static_cast<int>(gui_folders().folders.size()); }
};

TEST_F(FoldersTest, CreatesRenamesReordersAndDeletesAFolder) {
    open_folders_window();
    EXPECT_TRUE(shows("Outdoors") && shows("3 chats") && shows("Chat types"));
    screenshots("chat_folders", [&] { open_folders_window(); });

    click("New folder");
    await([&] { return has_window("New folder"); });
    type("Trails");
    add_chats_to("Included chats");
    choose({"Weekend Hikers", "Maya Lindqvist"});
    await([&] { return times_shown("Weekend Hikers") >= 2; });
    screenshot("new_folder");
    click(over_chat_view("Save"));
    const Json created = saved_filter("Trails");
    EXPECT_THAT(ids_in(created["filter"], "include_peers"),
                testing::UnorderedElementsAre(peer("Weekend Hikers"), peer("Maya Lindqvist")));
    await([&] { return shows_in(main_window().folder_bar_side, "Trails"); });
    const int32_t id = created["id"];

    open_editor("Trails");
    press_key(RAWKEY_END);
    type(" and peaks");
    server.forget_requests();
    click(over_chat_view("Save"));
    EXPECT_TRUE(has_window("Edit folder")) << "More than 12 letters stay in the window";
    EXPECT_TRUE(server.requests("messages.updateDialogFilter").empty());
    for (int i = 0; i < 10; ++i)
        press_key(RAWKEY_BACKSPACE);
    type(" 2026");
    click(over_chat_view("Save"));
    EXPECT_EQ(saved_filter("Trails 2026")["id"], id);
    await([&] { return shows_in(main_window().folder_bar_side, "Trails 2026"); });

    // Up past Outdoors.
    await([&] { return shows_in(main_window().chat_view, "Trails 2026"); });
    const Point row = over_chat_view("Trails 2026");
    server.forget_requests();
    // The arrow up stands left of the one down, at the list's right edge above "Close".
    click(Point{locate("Close").box.right() - scaled(41), row.y});
    await_request("messages.updateDialogFiltersOrder");
    const std::vector<int32_t> order = server.requests("messages.updateDialogFiltersOrder").front().body["order"];
    ASSERT_GE(order.size(), 2U);
    EXPECT_EQ(order[order.size() - 2], id);
    // The window shows the new order once the service has sent the folders again.
    await([&] { return over_chat_view("Trails 2026").y < over_chat_view("Outdoors").y; });

    open_editor("Trails 2026");
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    click("Delete folder");
    await([&] {
        return std::ranges::any_of(server.requests("messages.updateDialogFilter"),
                                   [&](const localdc::Request& request) {
                                       return request.body["id"] == id && !request.body.contains("filter");
                                   });
    });
    await([&] { return !shows_in(main_window().folder_bar_side, "Trails"); });
}

/// The first folder goes no higher, past "All chats", and the last no lower; those two arrows are greyed.
/// A folder saved while the service does not answer may have been saved: the box says so, where it said that it
/// could not be saved and gave a question mark for the reason; a refusal names its reason.
TEST_F(FoldersTest, AFolderThatIsRefusedOrUnansweredIsToldSo) {
    const struct {
        std::optional<localdc::RpcError> refusal; ///< None: no answer comes.
        std::string_view told;
    } cases[] = {
        {localdc::RpcError{400, "FILTER_INCLUDE_EMPTY"}, "The folder could not be saved: FILTER_INCLUDE_EMPTY"},
        {std::nullopt, "Telegram did not answer: it is not known whether the folder was saved."},
    };
    size_t asked = 0;
    for (const auto& step : cases) {
        SCOPED_TRACE(step.told);
        open_editor("Outdoors");
        press_key(RAWKEY_END);
        type(" 2");
        std::string told;
        meanwhile_when([&] { return shows("could not be saved") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        if (step.refusal)
            server.fail_next("messages.updateDialogFilter", *step.refusal);
        else
            server.mishandle_next("messages.updateDialogFilter", localdc::Mishap::ignore);
        click(over_chat_view("Save"));
        await_request("messages.updateDialogFilter", ++asked);
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(step.told));
        EXPECT_THAT(told, testing::Not(testing::HasSubstr("?")));
        EXPECT_FALSE(shows_in(main_window().folder_bar_side, "Outdoors 2"));
        // The editor stays with what was typed, for another try.
        ASSERT_TRUE(has_window("Edit folder"));
        EXPECT_TRUE(shows("Outdoors 2"));
        click(over_chat_view("Cancel"));
        await([&] { return !has_window("Edit folder"); });
    }
}

/// The boxes of the New Folder window are titled as the window is: the one asking for a name and chats, and a
/// refusal of the new folder. They were titled "Edit folder".
TEST_F(FoldersTest, TheBoxesOfANewFolderAreTitledAsItsWindow) {
    open_folders_window();
    click("New folder");
    await([&] { return has_window("New folder"); });
    const auto titled_as_the_window = [&] {
        const std::vector<std::string> titles = window_titles();
        EXPECT_EQ(std::ranges::count(titles, "Edit folder"), 0) << testing::PrintToString(titles);
        return std::ranges::count(titles, "New folder") == 2; // the window, and the box over it
    };
    bool asked_for_a_name = false;
    meanwhile_when([&] { return shows("Please enter a name"); },
                   [&] {
                       asked_for_a_name = titled_as_the_window();
                       press_key(RAWKEY_RETURN);
                   });
    click(over_chat_view("Save"));
    await([&] { return asked_for_a_name; });

    click("Folder name");
    type("Trails");
    add_chats_to("Included chats");
    choose({"Weekend Hikers"});
    bool refused = false;
    meanwhile_when([&] { return shows("could not be saved"); },
                   [&] {
                       refused = titled_as_the_window();
                       press_key(RAWKEY_RETURN);
                   });
    server.fail_next("messages.updateDialogFilter", localdc::RpcError{400, "FILTER_INCLUDE_EMPTY"});
    click(over_chat_view("Save"));
    await([&] { return refused; });
    EXPECT_TRUE(has_window("New folder"));
}

/// A change that the service made but did not answer is told as uncertain; once the service speaks again the folders
/// are asked for, and the folder shows as the service has it.
TEST_F(FoldersTest, AnUnansweredChangeThatWasMadeShowsOnceTheServiceSpeaks) {
    open_editor("Outdoors");
    press_key(RAWKEY_END);
    type(" 2");
    std::string told;
    meanwhile_when([&] { return shows("did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    const size_t asked = server.requests("messages.getDialogFilters").size();
    server.mishandle_next("messages.updateDialogFilter", localdc::Mishap::drop_after);
    click(over_chat_view("Save"));
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the folder was saved"));
    click(over_chat_view("Cancel"));
    await([&] { return !has_window("Edit folder"); });

    wait_until(
        [&] {
            advance(1s);
            return shows_in(main_window().folder_bar_side, "Outdoors 2");
        },
        "the folder as the service has it");
    EXPECT_GT(server.requests("messages.getDialogFilters").size(), asked);
    screenshot("folder_caught_up");
}

/// While the service does not answer, the editor says that it waits, and nothing is shown as saved.
TEST_F(FoldersTest, TheEditorWaitsForTheServiceAndShowsThatItWaits) {
    open_editor("Outdoors");
    press_key(RAWKEY_END);
    type(" 2");
    server.mishandle_next("messages.updateDialogFilter", localdc::Mishap::hold_answer);
    click(over_chat_view("Save"));
    await_request("messages.updateDialogFilter");
    settle();
    EXPECT_TRUE(has_window("Edit folder - waiting for Telegram..."));
    EXPECT_FALSE(shows_in(main_window().folder_bar_side, "Outdoors 2"));
    screenshot("folder_editor_waiting");
    server.release_answers();
    await([&] { return !has_window("Edit folder - waiting for Telegram..."); });
    await([&] { return shows_in(main_window().folder_bar_side, "Outdoors 2"); });
    EXPECT_FALSE(has_window("Edit folder"));
}

/// A refused deletion or a refused new order is told with its own words, and the folders stay as they were: before,
/// a refused order went only to the log, and a refused deletion was told as a save that failed.
TEST_F(FoldersTest, ARefusedDeletionOrOrderIsToldAndTheFoldersStay) {
    std::string told;
    const auto keep_told = [&] {
        meanwhile_when([&] { return shows("could not be"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
    };
    open_editor("Outdoors");
    server.fail_next("messages.updateDialogFilter", {400, "FILTER_ID_INVALID"});
    meanwhile([this] { press_key(RAWKEY_RETURN); }); // "Delete folder ...?"
    keep_told();
    click("Delete folder");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The folder could not be deleted: FILTER_ID_INVALID"));
    EXPECT_TRUE(shows_in(main_window().folder_bar_side, "Outdoors"));
    ASSERT_TRUE(has_window("Edit folder"));
    click(over_chat_view("Cancel"));
    await([&] { return !has_window("Edit folder"); });

    told.clear();
    const Point row = over_chat_view("Outdoors");
    ASSERT_LT(over_chat_view("Groups").y, row.y);
    server.fail_next("messages.updateDialogFiltersOrder", {420, "FLOOD_WAIT_90"});
    keep_told();
    // The arrow up stands left of the one down, at the list's right edge above "Close".
    click(Point{locate("Close").box.right() - scaled(41), row.y});
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The folders could not be reordered: Too many tries. Please try again in 2 "
                                         "minutes."));
    await_worker();
    settle();
    EXPECT_LT(over_chat_view("Groups").y, over_chat_view("Outdoors").y);
}

TEST_F(FoldersTest, TheEditorShowsAPictureThatArrivesWhileItIsOpen) {
    const auto rows = gui_chat_rows();
    const auto bot = std::ranges::find(rows, std::string_view("Weather Bot"),
                                       [](const ChatListRow* row) { return row->title.view(); });
    ASSERT_NE(bot, rows.end());
    const uint32_t picture = (*bot)->peer_key;
    await([&] { return img_ready_path(PictureKind::avatar, picture).has_value(); });
    img_forget(PictureKind::avatar, picture); // to be fetched again, once the editor has drawn the row without it

    open_editor("Outdoors");
    await([&] { return shows("Weather Bot") && !shows("WB"); });
}

/// Tab reaches the editor's icons; the cursor keys move the ring over them, ten to a row, without picking, and Return
/// or Space picks the icon that the ring is on.
TEST_F(FoldersTest, TheKeysPickTheFoldersIcon) {
    open_editor("Outdoors");
    const auto icons_with_keys = []() -> FolderTabs* {
        for (mui::Window* window : mui::application().windows()) {
            if (window->is_open() && window->get(MUIA_Window_Activate))
                return dynamic_cast<FolderTabs*>(window->active_object());
        }
        return nullptr;
    };
    for (int stops = 0; stops < 40 && !icons_with_keys(); ++stops)
        press_key(RAWKEY_TAB);
    FolderTabs* icons = icons_with_keys();
    ASSERT_NE(icons, nullptr) << "Tab never reaches the icons";
    const int32_t first = icons->get(MUIA_FolderTabs_Tabs);
    ASSERT_GE(first, 10) << "the folder's icon stands below the first row";
    const struct {
        uint16_t key;
        int32_t moved; ///< From the icon first chosen, once the key has picked.
    } cases[] = {{RAWKEY_UP, -10}, {RAWKEY_RIGHT, -9}, {RAWKEY_DOWN, 1}, {RAWKEY_LEFT, 0}};
    int32_t picked = first;
    for (const auto& [key, moved] : cases) {
        SCOPED_TRACE(key);
        press_key(key);
        EXPECT_EQ(icons->get(MUIA_FolderTabs_Tabs), picked) << "a cursor key alone picks nothing";
        press_key(key == RAWKEY_RIGHT ? RAWKEY_SPACE : RAWKEY_RETURN);
        picked = first + moved;
        EXPECT_EQ(icons->get(MUIA_FolderTabs_Tabs), picked);
    }
    press_key(RAWKEY_RIGHT);
    screenshot("folder_icon_by_keys");
    EXPECT_TRUE(has_window("Edit folder")) << "Return on the icons does not save the folder";
}

TEST_F(FoldersTest, TheArrowsAtEitherEndOfTheListDoNothing) {
    open_folders_window();
    const int up_x = locate("Close").box.right() - scaled(41);
    const int down_x = locate("Close").box.right() - scaled(13);
    const auto inks = [&](int x, std::string_view folder) {
        const Rect arrow{x - scaled(8), over_chat_view(folder).y - scaled(8), scaled(16), scaled(16)};
        return std::pair(count_pixels(arrow, draw_color(Slot::secondary)) > 0,
                         count_pixels(arrow, draw_color(Slot::divider)) > 0);
    };
    const std::pair usable(true, false);
    const std::pair greyed(false, true);
    EXPECT_EQ(inks(up_x, "People"), greyed);
    EXPECT_EQ(inks(down_x, "People"), usable);
    EXPECT_EQ(inks(up_x, "Groups"), usable);
    EXPECT_EQ(inks(down_x, "Groups"), usable);
    EXPECT_EQ(inks(up_x, "Outdoors"), usable);
    EXPECT_EQ(inks(down_x, "Outdoors"), greyed);
    server.forget_requests();
    click(Point{up_x, over_chat_view("People").y});
    click(Point{down_x, over_chat_view("Outdoors").y});
    click(Point{down_x, over_chat_view("People").y});
    await_request("messages.updateDialogFiltersOrder");
    const auto requests = server.requests("messages.updateDialogFiltersOrder");
    ASSERT_EQ(requests.size(), 1U) << "only the move that the list can make";
    const std::vector<int32_t> order = requests.front().body["order"];
    const auto id_of = [](std::string_view title) {
        for (const ChatFolder& folder : gui_folders().folders) {
            if (folder.title.view() == title)
                return folder.id;
        }
        return -1;
    };
    EXPECT_THAT(order, testing::ElementsAre(0, id_of("Groups"), id_of("People"), id_of("Outdoors")))
        << "All chats stays first; People after Groups";
    await([&] { return over_chat_view("Groups").y < over_chat_view("People").y; });
    EXPECT_EQ(inks(up_x, "Groups"), greyed) << "the new first folder";
    EXPECT_EQ(inks(up_x, "People"), usable);
}

TEST_F(FoldersTest, SendsExactlyTheListsThatWereEdited) {
    click(locate_in(main_window().folder_bar_side, "Outdoors").box.center());
    await([&] { return list_shows("Weather Bot"); });
    EXPECT_FALSE(list_shows("Open Workshop"));
    pick_from_menu(row_of("Weather Bot"), "Pin");
    const Json pinned = saved_filter("Outdoors");
    EXPECT_EQ(ids_in(pinned["filter"], "pinned_peers"), std::vector<localdc::Id>{peer("Weather Bot")});
    await([&] {
        const std::vector<ChatFolder>& folders = gui_folders().folders;
        const auto outdoors = std::ranges::find(folders, std::string_view("Outdoors"),
                                                [](const ChatFolder& folder) { return folder.title.view(); });
        return outdoors != folders.end() && !outdoors->chats.pinned.empty();
    });
    server.forget_requests();

    const auto edit = [&] {
        pick_from_menu(locate_in(main_window().folder_bar_side, "Outdoors").box.center(), "Edit folder");
        await([&] { return has_window("Edit folder") && shows_in(main_window().chat_view, "Field Notes"); });
    };
    edit();
    screenshots("edit_folder", edit);

    // The cross at the end of the chat's row.
    click(Point{locate("Cancel").box.right() - 28, over_chat_view("Field Notes").y});
    await([&] { return !shows_in(main_window().chat_view, "Field Notes"); });
    click(over_chat_view("Groups"));
    wheel(main_window().chat_view, 10);
    add_chats_to("Excluded chats");
    choose({"Family"});
    click(over_chat_view("Save"));

    const Json saved = saved_filter("Outdoors");
    const Json& filter = saved["filter"];
    EXPECT_EQ(ids_in(filter, "pinned_peers"), std::vector<localdc::Id>{peer("Weather Bot")});
    EXPECT_EQ(ids_in(filter, "include_peers"), std::vector<localdc::Id>{peer("Weekend Hikers")});
    EXPECT_EQ(ids_in(filter, "exclude_peers"), std::vector<localdc::Id>{peer("Family")});
    EXPECT_TRUE(filter.value("groups", false));
    EXPECT_FALSE(filter.value("contacts", false));

    // The tab shows the groups now, and counts the unread messages of the muted one as muted.
    await([&] { return list_shows("Open Workshop"); });
    EXPECT_FALSE(list_shows("Family"));
    EXPECT_FALSE(list_shows("Field Notes"));
    const ChatFolder& outdoors = gui_folders().folders[gui_selected_folder()];
    const UnreadCount unread = main_window().chat_list->call(MUIM_ChatList_UnreadInFolder, &outdoors);
    EXPECT_GT(unread.count, 0);
    EXPECT_FALSE(unread.muted);
}

/// A folder of the service that names more chats than a folder here can hold.
class CrowdedFolderTest : public FoldersTest {
protected:
    static constexpr int crowd = 101;

    void SetUp() override {
        {
            const auto world = server.world();
            Json peers = Json::array();
            for (int i = 0; i < crowd; ++i) {
                localdc::User& user = world->add_user({{"first_name", "Guest " + std::to_string(i)}});
                peers.push_back(world->input_peer(user.id));
            }
            localdc::User& robin_user = world->users.at(robin);
            robin_user.filters.push_back(
                localdc::make("dialogFilter", {{"id", 9},
                                               {"title", localdc::make("textWithEntities", {{"text", "Crowd"}})},
                                               {"include_peers", peers}}));
        }
        log_in();
    }
};

TEST_F(CrowdedFolderTest, IsNotSavedCutShort) {
    await([&] { return shows_in(main_window().folder_bar_side, "Crowd"); });
    open_editor("Crowd");
    server.forget_requests();
    meanwhile([this] {
        EXPECT_TRUE(shows("This folder holds more chats"));
        screenshot("folder_too_full");
        press_key(RAWKEY_RETURN);
    });
    click(over_chat_view("Save"));
    EXPECT_TRUE(has_window("Edit folder"));
    advance(1s);
    EXPECT_TRUE(server.requests("messages.updateDialogFilter").empty());
}

} // namespace
