// What the program writes to the temporary folder to hand on, a pasted picture to the sending window, a date to the
// calendar, a sealed photo to the viewer and a QR code to the chats, on a disk that cannot take it: the user is told
// why nothing came of it.

#include "e2e/chats/chats_test.h"
#include "gui/app/worker_link.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/session/account/account.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/widgets/editor/text_edit.h"
#include "localdc/codec/json.h"
#include "localdc/world/text.h"
#include "platform/desktop/clipboard.h"
#include "platform/host/keys.h"
#include "platform/system/files.h"

namespace {

class HandedFileTold;

struct HandedCase {
    const char* name;
    const char* opening; ///< the first words of what the user is told
    void (HandedFileTold::*act)();
};

class HandedFileTold : public ChatsTest, public testing::WithParamInterface<HandedCase> {
protected:
    void SetUp() override {
        // A date in Sam's newest message, which the calendar would take.
        const localdc::Json entities = localdc::Json::array(
            {localdc::make("messageEntityFormattedDate",
                           {{"long_date", true}, {"offset", 25}, {"length", 7}, {"date", 1'900'000'000}})});
        server.world()->post(
            {.from = sam, .to = robin, .content = localdc::text_content("Picnic by the lighthouse at noon", entities)});
        log_in();
    }

    /// Runs the case's action on a full temporary folder, and gives what the message box that it opened said.
    std::string told_on_full_disk() {
        const FullDisk full("T:");
        (this->*GetParam().act)();
        await([&] { return !told.empty(); });
        return told;
    }

    /// Queues the step that reads the message box, after those that lead to it.
    void read_the_box() {
        meanwhile_when([&] { return shows(GetParam().opening); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
    }

    std::string told;

public:
    void paste_picture() {
        open_chat("Sam Okafor", "Picnic by the lighthouse");
        clipboard_write_picture({8, 8}, std::vector<uint32_t>(64, 0x00FF8800));
        click(main_window().message_field);
        read_the_box();
        press_shortcut('v', IEQUALIFIER_RCOMMAND);
    }

    void add_to_calendar() {
        open_chat("Sam Okafor", "Picnic by the lighthouse");
        meanwhile([&] { click("Add to Calendar"); });
        read_the_box();
        click(message_with("March 17, 2030"));
    }

    /// Under a passcode the photo is kept sealed, and the viewer is handed a plain copy.
    void view_sealed_photo() {
        gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
        await([] { return gui_passcode_set(); });
        await_worker();
        open_chat("Maya Lindqvist", "The view from the jetty last night");
        read_the_box();
        for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text == "The view from the jetty last night")
                open_photo(record->pic_key);
        }
    }

    void share_qr_code() {
        gui_share_set_qr_link("https://t.me/+invitation");
        gui_share_link_picker_open(ShareSource::qr_link);
        click(locate("Sam Okafor").box.center());
        read_the_box();
        click("Send");
    }
};

const HandedCase handed_cases[] = {
    {"PastedPicture", "The pasted picture could not be kept for sending:", &HandedFileTold::paste_picture},
    {"DateForTheCalendar", "The date could not be handed to the calendar:", &HandedFileTold::add_to_calendar},
    {"SealedPhotoForTheViewer", "The photo could not be handed to the viewer:", &HandedFileTold::view_sealed_photo},
    {"QrCode", "The QR code could not be sent:", &HandedFileTold::share_qr_code},
};

TEST_P(HandedFileTold, WhenTheDiskIsFull) {
    const std::string told = told_on_full_disk();
    EXPECT_THAT(told, testing::HasSubstr("There is no space left on the disk.")) << told;
    EXPECT_THAT(folder_names("T:"),
                testing::Each(testing::Not(testing::AnyOf(testing::EndsWith(".png"), testing::EndsWith(".ics"),
                                                          testing::EndsWith(".jpg"), testing::EndsWith(".iff")))))
        << "nothing cut is left behind";
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Send a photo")));
}

INSTANTIATE_TEST_SUITE_P(HandedFiles, HandedFileTold, testing::ValuesIn(handed_cases),
                         [](const testing::TestParamInfo<HandedCase>& info) { return std::string(info.param.name); });

} // namespace
