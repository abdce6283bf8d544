// A new group's photo, chosen through the crop window before the group exists and sent once it does.

#include "base/format.h"
#include "e2e/people/people_test.h"
#include "gui/app/worker_link.h"
#include "gui/session/account/account.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

class GroupPhotoTest : public PeopleTest {
protected:
    void SetUp() override { log_in(); }

    static std::string make_picture(std::string_view name, Rgb color = 0x2A7F3C) {
        const std::string path = format_text("RAM:%s", name);
        EXPECT_TRUE(jpeg_write_file(path, ArgbImage(500, 400, opaque(color)), 90));
        return host_path(path);
    }

    /// The member picker's title counts the chosen.
    bool picker_is_open() {
        return std::ranges::any_of(window_titles(),
                                   [](const std::string& title) { return title.ends_with(" members"); });
    }

    const localdc::Chat* chat_titled(std::string_view title) {
        auto world = server.world();
        for (const auto& [id, chat] : world->chats) {
            if (chat.profile.value("title", "") == title)
                return &chat;
        }
        return nullptr;
    }
};

TEST_F(GroupPhotoTest, TheCroppedPhotoGoesWithTheNewGroup) {
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Ridge Crew");
    screenshot("new_group_photo_empty");
    // The photo stands at the left of the name.
    const Rect name = locate("Ridge Crew").box;
    const Point photo{name.x - scaled(45), name.center().y};
    desktop().file_answers.push_back({make_picture("crew.jpg")});
    meanwhile([&] { click("Choose Photo..."); });
    click(photo);
    await([&] { return has_window("Crop Picture") && shows("Select a square area for the photo."); });
    click("Save");
    await([&] { return !has_window("Crop Picture"); });
    screenshots("new_group_photo", [&] {
        from_side_menu("New Group");
        await([&] { return has_window("New Group"); });
    });
    // Whether or not the theme's change closed the window, the photo is chosen once more.
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    if (!shows("Ridge Crew"))
        type("Ridge Crew");
    desktop().file_answers.push_back({make_picture("crew.jpg")});
    meanwhile([&] { click("Choose Photo..."); });
    click(photo);
    await([&] { return has_window("Crop Picture"); });
    click("Save");
    await([&] { return !has_window("Crop Picture"); });

    click("Next");
    await([&] { return picker_is_open(); });
    click("Maya Lindqvist");
    click("Create");
    await_request("messages.createChat");
    await_request("messages.editChatPhoto");
    const localdc::Chat* group = chat_titled("Ridge Crew");
    ASSERT_NE(group, nullptr);
    await([&] { return server.world()->chats.at(group->id).photo != 0; });
}

/// A photo chosen for a group that is not made is sent by nothing: it does not stay behind, plain, when the lock
/// closes the window.
TEST_F(GroupPhotoTest, APhotoForAGroupThatIsNotMadeGoesWithItsWindow) {
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await([] { return gui_passcode_set(); });
    await_worker();
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Ridge Crew");
    const Rect name = locate("Ridge Crew").box;
    desktop().file_answers.push_back({make_picture("crew.jpg")});
    meanwhile([&] { click("Choose Photo..."); });
    click(Point{name.x - scaled(45), name.center().y});
    await([&] { return has_window("Crop Picture"); });
    click("Save");
    await([&] { return !has_window("Crop Picture"); });
    ASSERT_TRUE(file_exists("T:Corvalen_group_photo.jpg"));
    gui_lock_now();
    EXPECT_FALSE(has_window("New Group"));
    EXPECT_FALSE(file_exists("T:Corvalen_group_photo.jpg"));
}

/// Edit group shows a cropped photo at once, before the service has it; a removed one leaves the field without.
TEST_F(GroupPhotoTest, EditGroupShowsThePickedPhotoAtOnce) {
    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return shows_in(main_window().info_list, "Manage"); });
    click(locate_in(main_window().info_list, "Manage").box.center());
    await_text("Group name");
    const Rect label = locate("Group name").box;
    const Point photo{label.x - 16 - 38, label.bottom() + 4};
    const Argb before = pixel(photo);

    desktop().file_answers.push_back({make_picture("ridge.jpg")});
    meanwhile([&] { click("Choose Photo..."); });
    click(photo);
    await([&] { return has_window("Crop Picture"); });
    server.forget_requests();
    server.mishandle_next("channels.editPhoto", localdc::Mishap::hold_answer); // the service has it only then
    click("Save");
    await([&] { return !has_window("Crop Picture"); });
    EXPECT_EQ(pixel(photo), Rgb{0x2A7F3C}) << "before the service has it";
    screenshot("edit_group_photo_picked");
    await_request("channels.editPhoto");
    server.release_answers();

    meanwhile([&] { click("Remove Photo"); });
    meanwhile([&] { click("Remove"); });
    click(photo);
    await([&] { return server.requests("channels.editPhoto").size() == 2; });
    EXPECT_NE(pixel(photo), Rgb{0x2A7F3C});
    EXPECT_NE(pixel(photo), before & 0xFFFFFF) << "no photo";
    screenshot("edit_group_photo_removed");
}

/// The service's new photo of a chat replaces the old one in the chat list; a refused one says why over Edit group,
/// which asked for it: before, the box stood over the main window and named no reason.
TEST_F(GroupPhotoTest, AChangedPhotoReachesTheChatListAndARefusedOneIsReported) {
    const auto near_green = [](Rgb color) {
        const auto close = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) < 12; };
        return close(color >> 16 & 0xFF, 0x2A) && close(color >> 8 & 0xFF, 0x7F) && close(color & 0xFF, 0x3C);
    };
    const auto avatar = [&] {
        return Point{point_in(main_window().chat_list, 23, 0).x, row_of("Weekend Hikers").y + 7};
    };
    open_chat("Weekend Hikers", "cake at the top");
    EXPECT_FALSE(near_green(pixel(avatar())));
    await([&] { return shows_in(main_window().info_list, "Manage"); });
    click(locate_in(main_window().info_list, "Manage").box.center());
    await_text("Group name");
    const std::string edit_group = desktop().active_window()->options().title;
    const Rect label = locate("Group name").box;
    const Point photo{label.x - 16 - 38, label.bottom() + 4};

    desktop().file_answers.push_back({make_picture("ridge.jpg")});
    meanwhile([&] { click("Choose Photo..."); });
    click(photo);
    await([&] { return has_window("Crop Picture"); });
    click("Save");
    await([&] { return !has_window("Crop Picture"); });
    await_request("channels.editPhoto");
    await([&] { return near_green(pixel(avatar())); });

    // Robin may no longer change it.
    {
        auto world = server.world();
        localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        group.creator = sam;
        group.members.at(robin).admin_rights = localdc::make("chatAdminRights", {});
        if (!group.profile.contains("default_banned_rights"))
            group.profile["default_banned_rights"] = localdc::make("chatBannedRights", {});
        group.profile["default_banned_rights"]["change_info"] = true;
    }
    server.forget_requests();
    desktop().file_answers.push_back({make_picture("ridge2.jpg", 0x7F2A3C)});
    meanwhile([&] { click("Choose Photo..."); });
    click(photo);
    await([&] { return has_window("Crop Picture"); });
    // The box comes in a loop of its own, after those of the crop window.
    std::string box, owner;
    std::function<void()> answer = [&] {
        if (!shows("The photo could not be changed"))
            return meanwhile(answer);
        screenshot("photo_refused");
        box = box_text();
        owner = box_owner();
        press_key(RAWKEY_RETURN);
    };
    meanwhile(answer);
    click("Save");
    await([&] { return !box.empty(); });
    EXPECT_THAT(box, testing::HasSubstr("The photo could not be changed: CHAT_ADMIN_REQUIRED"));
    EXPECT_EQ(owner, edit_group);
    // The field shows the photo that the group has, not the refused one.
    await([&] { return near_green(pixel(photo)); });
}

} // namespace
