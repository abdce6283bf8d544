// "Send a file" with several files: adding, removing and moving them before they go.

#include "e2e/files/files_test.h"
#include "gui/features/files/files_state.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/list_panel/list_panel.h"

namespace {

using localdc::Json;

// Drives the "Send a file" window from the attach menu and judges it by window titles, row
// positions and the requests the server recorded. Dialog answers are queued with attach, and menu
// choices with meanwhile, before the click that opens the dialog or menu. Boxes are looked up
// again at each call, because rows move when files are added, dragged or removed.
class SendFileWindowTest : public FilesTest {
protected:
    // Queues all the names as one dialog answer, so a single dialog yields several files. Each
    // file holds its own name as text.
    void attach(std::vector<std::string> names) {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            write_text("RAM:" + name, name + "\n");
            paths.push_back(host_path("RAM:" + name));
        }
        desktop().file_answers.push_back(paths);
    }

    Rect file_list() { return box_of(files_state().send_file_list); }
    /// The cross at the right end of the file's row.
    Point remove_control(std::string_view name) {
        // Aims 16 pixels in from the list's right edge, level with the name: with a right edge of
        // 400, x is 384.
        return {file_list().right() - 16, locate_in(file_list(), name).box.center().y};
    }
    // Only for comparing rows: the smaller value is the higher row.
    int y_of(std::string_view name) { return locate_in(file_list(), name).box.y; }

    // Searches the attributes by type, as their order is not relied on, and gives an empty string
    // if no attribute names the file.
    static std::string file_name_of(const Json& request) {
        for (const Json& attribute : request["media"]["attributes"]) {
            if (attribute["_"] == "documentAttributeFilename")
                return attribute["file_name"];
        }
        return "";
    }
};

TEST_F(SendFileWindowTest, FilesAreAddedMovedAndRemovedAndTheCaptionGoesWithTheLast) {
    open_sam();
    attach({"a.txt", "b.txt"});
    meanwhile([&] { click("File"); });
    click(main_window().attach_button);
    EXPECT_THAT(window_titles(), testing::Contains("Send 2 files"));

    // "Add" opens the dialog directly, without a menu, so only the answer has to be queued first.
    attach({"c.txt"});
    click("Add");
    EXPECT_THAT(window_titles(), testing::Contains("Send 3 files"));
    EXPECT_LT(y_of("b.txt"), y_of("c.txt"));

    // The last one moved to the top; the others keep their order, one place down.
    drag(locate_in(file_list(), "c.txt").box.center(), locate_in(file_list(), "a.txt").box.center());
    EXPECT_LT(y_of("c.txt"), y_of("a.txt"));
    EXPECT_LT(y_of("a.txt"), y_of("b.txt"));
    screenshot("send_three_files");

    // Leaves c.txt before a.txt, the order in which the requests are checked below.
    click(remove_control("b.txt"));
    EXPECT_THAT(window_titles(), testing::Contains("Send 2 files"));
    EXPECT_FALSE(shows_in(file_list(), "b.txt"));
    EXPECT_TRUE(file_exists("RAM:b.txt"));

    click(files_state().send_file_caption);
    // The line feed sends, so "Send" is not clicked.
    type("notes\n");
    // Two files go as two separate requests, not as one album.
    await_request("messages.sendMedia", 2);
    const auto sent = server.requests("messages.sendMedia");
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(file_name_of(sent[0].body), "c.txt");
    // The default makes a missing message count as an empty one.
    EXPECT_EQ(sent[0].body.value("message", ""), "");
    EXPECT_EQ(file_name_of(sent[1].body), "a.txt");
    EXPECT_EQ(sent[1].body.value("message", ""), "notes");
}

TEST_F(SendFileWindowTest, RemovingTheLastFileClosesTheWindow) {
    open_sam();
    attach({"only.txt"});
    meanwhile([&] { click("File"); });
    click(main_window().attach_button);
    EXPECT_THAT(window_titles(), testing::Contains("Send a file"));
    click(remove_control("only.txt"));
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Send a file")));
    EXPECT_TRUE(file_exists("RAM:only.txt"));
    // Gives the worker time to act, so that a request wrongly made would be recorded before the
    // check.
    await_worker();
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
}

} // namespace

namespace {

TEST_F(SendFileWindowTest, TheSendMenuPutsTheCaptionAbovePictures) {
    open_sam();
    desktop().file_answers.push_back({make_photo("ridge.jpg")});
    meanwhile([&] { click("Photo or video"); });
    click(main_window().attach_button);
    // Typed without a click on the caption, which has the keyboard when the window opens.
    type("Above the photo");
    meanwhile([&] { click("Move Caption Up"); });
    // This opens the menu and picks the entry queued above; the window stays open with its
    // caption.
    right_click(locate("Send").box.center());
    // The entry turns round, and without a caption it is not offered.
    meanwhile([&] {
        EXPECT_TRUE(shows("Move Caption Down"));
        screenshot("send_menu_caption");
        // Leaves the menu without a choice, so the caption stays above the photo for the send
        // below.
        press_key(RAWKEY_ESC);
    });
    right_click(locate("Send").box.center());
    click("Send");
    await_request("messages.sendMedia");
    const Json sent = server.last_request("messages.sendMedia");
    EXPECT_EQ(sent.value("message", ""), "Above the photo");
    // The default is false, so a request that lacks the field fails here.
    EXPECT_TRUE(sent.value("invert_media", false));

    desktop().file_answers.push_back({make_photo("lake.jpg")});
    meanwhile([&] { click("Photo or video"); });
    click(main_window().attach_button);
    meanwhile([&] {
        EXPECT_FALSE(shows("Move Caption"));
        press_key(RAWKEY_ESC);
    });
    right_click(locate("Send").box.center());
}

TEST_F(SendFileWindowTest, TheSendMenuWaitsUntilTheOtherSideIsOnline) {
    open_chat("Maya Lindqvist", "cinnamon buns");
    attach({"list.txt"});
    meanwhile([&] { click("File"); });
    click(main_window().attach_button);
    meanwhile([&] { click("Send when online"); });
    right_click(locate("Send").box.center());
    await_request("messages.sendMedia");
    // The wait is carried in the field that otherwise holds a chosen time.
    EXPECT_EQ(server.last_request("messages.sendMedia")["schedule_date"], 0x7FFFFFFE);
}

} // namespace

namespace {

// One case of the test below; its name also goes into the screenshot's file name.
struct Opening {
    const char* name;
    const char* entry; ///< Of the attach menu.
    bool photo;        ///< Else a text file.
    const char* title;
    int scale_percent;
};

/// A desktop of that scale, on a screen as much larger.
class SendFileOpening : public FilesTest, public testing::WithParamInterface<Opening> {
protected:
    // GetParam is static, so it can be read here while the base classes are still being built.
    // Multiplying before dividing keeps the sizes whole: at 200 percent the screen is 2560 by
    // 1800.
    SendFileOpening()
        : FilesTest(0, {.screen_size = {1280 * GetParam().scale_percent / 100, 900 * GetParam().scale_percent / 100},
                        .scale_percent = GetParam().scale_percent}) {}
};

/// The window opens as tall as what it is to send, with no empty band between the last row and the caption.
TEST_P(SendFileOpening, OpensWithoutAnEmptyBandBelowItsRows) {
    const Opening& opening = GetParam();
    open_sam();
    if (opening.photo) {
        desktop().file_answers.push_back({make_photo("ridge.jpg")});
    } else {
        write_text("RAM:notes.txt", "notes\n");
        desktop().file_answers.push_back({host_path("RAM:notes.txt")});
    }
    meanwhile([&] { click(opening.entry); });
    click(main_window().attach_button);
    ASSERT_THAT(window_titles(), testing::Contains(opening.title));
    advance(1s); // for the preview
    settle();
    screenshot(std::string("send_file_opens_") + opening.name);

    // Up from the list's lower edge, the pixel rows that are all of its background.
    const Rect list = box_of(files_state().send_file_list);
    const Rgb background = pixel(Point{list.x + 1, list.bottom() - 1});
    int band = 0;
    // Counts upwards until a row has a pixel of another colour. With a list from y 100 and 80
    // high, the first row looked at is 179; if row 171 is the first with content, band is 8. The
    // height is tested first, so the count never leaves the list.
    while (band < list.height
           && count_pixels({list.x, list.bottom() - 1 - band, list.width, 1}, background) == list.width)
        ++band;
    // A band as high as the list means that one colour fills it, so no row was drawn.
    EXPECT_LT(band, list.height) << "the list shows nothing";
    EXPECT_LE(band, scaled(12)) << "an empty band of " << band << " pixels below the rows";
}

const Opening openings[] = {
    {"file", "File", false, "Send a file", 100},
    {"photo", "Photo or video", true, "Send a photo", 100},
    {"file_double", "File", false, "Send a file", 200},
    {"photo_double", "Photo or video", true, "Send a photo", 200},
};

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Scales, SendFileOpening, testing::ValuesIn(openings),
                         [](const testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

} // namespace
