/*
 * Sends photos, files and albums the way a user would, by menu, drop or paste, and compares the
 * recorded requests with what the windows and the chat show. Dialog answers and menu choices are
 * queued before the click or key that needs them, and a request is awaited before it is read. The
 * number given to await_request counts from the start of the test, so a second send waits for 2. A
 * window left open or a send still under way would disturb the next step, so the tests check or
 * wait for its end.
 */
#include "core/time.h"
#include "e2e/files/files_test.h"
#include "gui/session/messages/message_lists.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/clipboard.h"
#include "platform/host/keys.h"

namespace {

using localdc::Json;

TEST_F(FilesTest, APhotoAndAFileFromTheAttachMenu) {
    open_sam();
    desktop().file_answers.push_back({make_photo("lake.jpg")});
    meanwhile([&] { click("Photo or video"); });
    click(main_window().attach_button);
    ASSERT_EQ(desktop().file_dialogs.size(), 1U);
    EXPECT_EQ(desktop().file_dialogs.back().folder, ""); // the user's home, not the program's own scratch folder
    EXPECT_TRUE(desktop().file_dialogs.back().multiple);
    EXPECT_THAT(desktop().file_dialogs.back().extensions, testing::Contains("jpg"));
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));
    screenshot("send_photo");
    // The line feed sends the photo with this caption.
    type("The lake at dawn\n");
    await_request("messages.sendMedia");
    EXPECT_FALSE(shows("Add a caption ..."));
    // The request is recorded before the message need be in the other side's view, hence the wait.
    await([&] { return sams_view(1).back()["message"] == "The lake at dawn"; });
    EXPECT_EQ(sams_view(1).back()["media"]["_"], "messageMediaPhoto");
    // The header must have finished with the photo before the next send starts.
    await([&] { return !shows_in(main_window().chat_header, "sending file"); });

    write_text("RAM:list.txt", "milk\neggs\n");
    desktop().file_answers.push_back({host_path("RAM:list.txt")});
    meanwhile([&] { click("File"); });
    click(main_window().attach_button);
    EXPECT_EQ(desktop().file_dialogs.back().folder, host_path("RAM:") + "/"); // where the photo came from
    // An empty list means that "File" does not narrow the choice by extension, unlike the photo
    // entry above.
    EXPECT_TRUE(desktop().file_dialogs.back().extensions.empty());
    EXPECT_THAT(window_titles(), testing::Contains("Send a file"));
    EXPECT_TRUE(shows("list.txt"));
    screenshot("send_file");
    click("Send");
    await_request("messages.sendMedia", 2);
    await([&] { return sams_view(1).back()["media"]["_"] == "messageMediaDocument"; });
    EXPECT_TRUE(file_exists("RAM:list.txt"));
    // The keyboard is back in the message field once the window has gone.
    type("thanks");
    // No field was clicked before typing, so the text can only arrive here if the focus came back.
    EXPECT_EQ(main_window().message_field->text(), "thanks");

    // The sender's own file is on disk: its bubble opens it rather than offering a download.
    const auto sent_file = [] {
        // Records still waiting have ids below 0, so this finds the file only once it is sent.
        return gui_msglist_find_if([](const CVChatMsg& record) {
            return record.id > 0 && record.doc_key != 0 && record.media_text.view() == "list.txt";
        });
    };
    // The search is repeated at each try, and its result is tested before use, as the record may
    // not be there yet.
    await([&] { return sent_file() && sent_file()->record()->doc_state == DownloadState::complete; });
    screenshot("sent_file");
}

TEST_F(FilesTest, TwentyThreeDroppedPhotosGoAsThreeAlbumsWithOneCaption) {
    open_sam();
    std::vector<std::string> photos;
    // The index sets the green channel, giving each photo its own colour: the last, 22, gives 220,
    // which still fits the channel's eight bits.
    for (int index = 0; index < 23; ++index)
        photos.push_back(make_photo(format_text("p%02ld.jpg", index), 0xFF000000 | (index * 10) << 8));
    choose_menu("Dark Theme");
    // Typed before the drop, so that the text already in the message field becomes the caption.
    type("From the trip");
    drop_files(main_window().chat_view, photos);
    EXPECT_THAT(window_titles(), testing::Contains("Send 23 photos"));
    EXPECT_EQ(std::string(main_window().message_field->text()), "From the trip");
    screenshot("send_album_dark");
    click("Send");
    await_request("messages.sendMultiMedia", 3);
    std::vector<size_t> sizes;
    std::vector<std::string> captions;
    for (const auto& request : server.requests("messages.sendMultiMedia")) {
        sizes.push_back(request.body["multi_media"].size());
        for (const Json& item : request.body["multi_media"])
            captions.push_back(item.value("message", ""));
    }
    // Albums are filled in order up to ten items, so 23 photos split into 10, 10 and 3.
    EXPECT_EQ(sizes, (std::vector<size_t>{10, 10, 3}));
    // Items without a caption were collected as empty strings; the text must be on one item in all
    // three albums, not on one in each.
    EXPECT_EQ(std::ranges::count(captions, "From the trip"), 1);
    await([&] { return std::string(main_window().message_field->text()).empty(); });
    await([&] { return sams_view(23).front()["media"]["_"] == "messageMediaPhoto"; });
}

TEST_F(FilesTest, CancellingDeletesOnlyTheProgramsOwnPictures) {
    open_sam();
    // The vector holds one value per pixel, 8 times 8.
    clipboard_write_picture({8, 8}, std::vector<uint32_t>(64, 0x00FF8800));
    click(main_window().message_field);
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));
    const std::string pasted = "T:Corvalen-Ablage-0.png";
    EXPECT_TRUE(file_exists(pasted));

    const std::string own = make_photo("mine.jpg");
    drop_files(main_window().message_field, {own});
    // The dropped photo has replaced the pasted one, whose scratch file goes at once, before
    // "Cancel" is clicked.
    EXPECT_FALSE(file_exists(pasted));
    click("Cancel");
    EXPECT_FALSE(shows("Send a photo"));
    // The user's own photo outlives the cancelled window.
    EXPECT_TRUE(file_exists(program_path(own)));

    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    // The number in the name goes up with each paste, though the first file is already deleted.
    EXPECT_TRUE(file_exists("T:Corvalen-Ablage-1.png"));
    // Closing by the gadget has to clean up just as "Cancel" does.
    click_close_gadget();
    EXPECT_FALSE(file_exists("T:Corvalen-Ablage-1.png"));
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
}

} // namespace

namespace {

/// The Send button's menu of "Send a file": without sound at once, or later at a chosen time.
TEST_F(FilesTest, TheSendMenuSendsFilesSilentlyOrSchedulesThem) {
    open_sam();
    write_text("RAM:route.txt", "north ridge\n");
    // A failed ASSERT in here leaves only the lambda; the test itself goes on.
    const auto attach_route = [&] {
        desktop().file_answers.push_back({host_path("RAM:route.txt")});
        meanwhile([&] { click("File"); });
        click(main_window().attach_button);
        ASSERT_TRUE(shows("route.txt"));
    };

    attach_route();
    meanwhile([&] { click("Send without sound"); });
    right_click(locate("Send").box.center());
    await_request("messages.sendMedia");
    EXPECT_EQ(server.last_request("messages.sendMedia")["silent"], true);
    EXPECT_FALSE(server.last_request("messages.sendMedia").contains("schedule_date"));
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Send a file")));

    attach_route();
    type("Tomorrow's route");
    meanwhile([&] { click("Schedule message"); });
    right_click(locate("Send").box.center());
    // The keys below are meant for this second window and would otherwise end up in the caption.
    await([&] { return std::ranges::count(window_titles(), "Schedule message") > 0; });
    // Two days ahead, so that 6:15 lies in the future whatever the time of day the test runs.
    const CivilDate day = time_civil_from_days(time_local_day(int64_t{time_now()} + 2 * seconds_per_day));
    // Clears the date filled in beforehand; twelve is more than the ten characters of a date such
    // as 24.12.2030.
    for (int count = 0; count < 12; ++count)
        press_key(RAWKEY_BACKSPACE);
    type(format_text("%ld.%ld.%ld\n", day.day, day.month, day.year));
    for (int count = 0; count < 6; ++count)
        press_key(RAWKEY_BACKSPACE);
    type("6:15\n");
    await_request("messages.sendMedia", 2);
    const Json request = server.last_request("messages.sendMedia");
    // 6:15 is 6 hours and 900 seconds, or 22500 seconds after local midnight, converted from local
    // time for the request.
    EXPECT_EQ(request["schedule_date"],
              time_from_local(int64_t{time_days_from_civil(day)} * seconds_per_day + 6 * seconds_per_hour + 900));
    EXPECT_EQ(request["message"], "Tomorrow's route");
    // The field may be missing or false: the earlier silent send must not carry over.
    EXPECT_FALSE(request.contains("silent") && request["silent"] == true);
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Send a file")));
    await([&] {
        const auto world = server.world();
        return std::ranges::any_of(world->scheduled, [&](const auto& entry) { return entry.second.to == sam; });
    });
}

/// Ctrl-K on a word of the caption asks for its address, and the caption goes with the link.
TEST_F(FilesTest, ACaptionWordBecomesALink) {
    open_sam();
    write_text("RAM:route.txt", "north ridge\n");
    desktop().file_answers.push_back({host_path("RAM:route.txt")});
    meanwhile([&] { click("File"); });
    click(main_window().attach_button);
    type("See the map");
    // Selects the last word, "map", from the cursor at the end of the text.
    press_key(RAWKEY_LEFT, IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);
    // Queued first, because the shortcut below opens the prompt that this answers.
    meanwhile([&] { type("example.org/ridge\n"); });
    press_shortcut('k', IEQUALIFIER_CONTROL);
    type("\n");
    await_request("messages.sendMedia");
    const Json request = server.last_request("messages.sendMedia");
    EXPECT_EQ(request.value("message", ""), "See the map") << request.dump();
    // Stops the test here if there is no entity, as the lines below index the first one.
    ASSERT_EQ(request.value("entities", Json::array()).size(), 1U);
    EXPECT_EQ(request["entities"][0]["_"], "messageEntityTextUrl");
    // "See the " is 8 characters long, so the link starts at 8 and covers the 3 of "map".
    EXPECT_EQ(request["entities"][0]["offset"], 8);
    EXPECT_EQ(request["entities"][0]["length"], 3);
    // The address was typed without a scheme, and https is put in front.
    EXPECT_EQ(request["entities"][0]["url"], "https://example.org/ridge");
}

} // namespace
