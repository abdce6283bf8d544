// The windows that open from a chat: files, sharing, the sender filter, reactions, polls, schedules and invitations.

#include "e2e/every_window/every_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "localdc/world/text.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/paths.h"

namespace {

/// Noor puts a fire on Robin's plan in Weekend Hikers, the only reaction of one.
void noor_fires_at_the_plan(EveryWindowTest& t) {
    // Needs the seeded message that begins with "The ridge wins."; the delete_reaction row later
    // looks for the chip that this reaction leaves.
    const localdc::Id noor = t.peer("Noor Haddad");
    const localdc::Id hikers = t.peer("Weekend Hikers");
    localdc::Json peer;
    int32_t plan_for_noor = 0;
    {
        // The handle on the world lives only in this block and is gone before the call to the
        // server below.
        const auto world = t.server.world();
        for (const int32_t id : world->history(t.robin, hikers)) {
            const localdc::Message& message = world->message_at(t.robin, hikers, id);
            // A message's id depends on who looks at it. The history is read with Robin's ids, and
            // id_of gives the one that Noor must send, since the call is made in her name.
            if (message.content.value("message", "").starts_with("The ridge wins."))
                plan_for_noor = world->id_of(message, noor);
        }
        peer = world->input_peer(hikers);
    }
    t.server.call_as(
        noor, localdc::make("messages.sendReaction",
                            {{"peer", peer},
                             {"msg_id", plan_for_noor},
                             {"reaction",
                              localdc::Json::array({localdc::make("reactionEmoji", {{"emoticon", "\U0001F525"}})})}}));
}

/// In the chip's popup, the cross at the end of a person's row, once the popup has its answer.
void cross_of(EveryWindowTest& t, const std::string& name) {
    // Until the popup has its answer there is no row to click, so the function hands itself to
    // meanwhile again and looks anew on the next turn. The name is captured by value because the
    // closure runs after this call has returned.
    if (!t.shows("today at"))
        return t.meanwhile([&t, name] { cross_of(t, name); });
    // Takes the last window of the desktop's list for the popup. The cross has no text, so it is
    // hit 12 pixels in from the popup's right edge, at the height of the person's name.
    const Rect popup = t.desktop().windows().back()->box();
    t.click(Point{popup.right() - 12, t.locate(name).box.y + 4});
}

// Opens the poll window from the attach menu of the given chat and clicks the rows in the order
// given. A row is clicked once it shows, so a later one may be a row that an earlier one brings
// up.
void poll(EveryWindowTest& t, std::string_view chat, std::string_view history,
          std::initializer_list<std::string_view> rows) {
    t.open_chat(chat, history);
    t.meanwhile([&t] { t.click("Poll"); });
    t.click(main_window().attach_button);
    t.wait_until([&t] { return t.has_window("New poll"); }, "New poll");
    for (const std::string_view row : rows)
        t.click_when_shown(row);
}

// A row gives a short name, the title of the window to expect and the steps that open it. Two
// optional functions can follow, the first working on the running test and the second on the
// service's world; a nullptr keeps the first one's place when only the second is needed.
const Way ways[] = {
    {"send_file", "Send a file",
     [](EveryWindowTest& t) {
         // The picture has to exist, and its path has to be queued as the answer of the file
         // dialog, before the menu entry asks for a file.
         ASSERT_TRUE(jpeg_write_file("RAM:ridge.jpg", ArgbImage(640, 480, 0xFF3377AA), 90));
         t.desktop().file_answers.push_back({host_path("RAM:ridge.jpg")});
         t.from_attach_menu("File");
     }},
    {"share", "Share with...",
     [](EveryWindowTest& t) {
         t.from_edit_group("Invite links");
         t.click_when_shown("Share Link");
     },
     nullptr,
     [](localdc::World& world) {
         // Puts a permanent invitation into the group, so that the list of links has one with
         // "Share Link" to offer.
         world.chats.at(world.named("Weekend Hikers"))
             .settings["invites"]
             .push_back(localdc::make("chatInviteExported", {{"link", "https://t.me/+hikers"},
                                                             {"admin_id", world.named("Robin Hale")},
                                                             {"date", world.now()},
                                                             {"permanent", true}}));
     }},
    // A bot's "Add to Group" chooses where it goes.
    {"select_group", "Select a Group",
     [](EveryWindowTest& t) { t.from_info_list("Weather Bot", "a light wind", "Add to Group"); }},
    // The button at the end of a username in the info panel.
    {"username_qr", "QR Code",
     [](EveryWindowTest& t) {
         t.open_chat("Maya Lindqvist", "cinnamon buns");
         t.wait_until([&t] { return t.shows_in(main_window().info_list, "@mayalind"); }, "the username");
         const Rect username = t.locate_in(main_window().info_list, "@mayalind").box;
         // The button has no text, so the click goes 24 pixels in from the list's right edge,
         // level with the username.
         t.click(Point{t.box_of(main_window().info_list).right() - 24, username.center().y});
     }},
    {"sender_filter", "Show messages from",
     [](EveryWindowTest& t) {
         t.open_hikers();
         t.choose_menu("Search in Chat");
         t.click(main_window().msg_search_sender);
     }},
    {"delete_reaction", "Delete this reaction",
     [](EveryWindowTest& t) {
         t.open_chat("Weekend Hikers", "The ridge wins.");
         // The chip is found by its count. Noor's is the only reaction that stands at one, so the
         // figure has to be drawn before it can be located.
         t.wait_until([&t] { return t.shows_in(main_window().chat_view, "1"); }, "the fire's chip");
         t.meanwhile([&t] { cross_of(t, "Noor Haddad"); });
         t.right_click(t.locate_in(main_window().chat_view, "1").box.center());
     },
     noor_fires_at_the_plan},
    {"poll_deadline", "Deadline",
     [](EveryWindowTest& t) {
         // Limiting the duration brings up the "Poll ends" row. Its menu opens with the click, so
         // the choice of "Custom" is set up before.
         poll(t, "Weekend Hikers", "cake at the top", {"Limit Duration"});
         t.meanwhile([&t] { t.click("Custom"); });
         t.click_when_shown("Poll ends");
     }},
    {"poll_countries", "Allowed Countries",
     [](EveryWindowTest& t) { poll(t, "Trail Log", "created", {"Limit by Country"}); }, nullptr, seed_channel},
    {"scheduled", "Scheduled messages",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.wait_until([] { return main_window().schedule_button->is_shown(); }, "the scheduled button");
         t.click(main_window().schedule_button);
     },
     nullptr,
     [](localdc::World& world) {
         // One message planned a day ahead, 86400 seconds from the world's clock, is enough for
         // the scheduled button to show.
         world.scheduled[static_cast<int32_t>(++world.last_id)] = {.from = world.named("Robin Hale"),
                                                                   .to = world.named("Sam Okafor"),
                                                                   .content = localdc::text_content("Summit at dawn?"),
                                                                   .date = world.now() + 86'400};
     }},
    {"reminder", "Set a reminder",
     [](EveryWindowTest& t) {
         t.click(t.locate_in(main_window().folder_bar_side, "Saved").box.center());
         // The header must name Saved Messages before anything is typed; otherwise the text could
         // land in another chat, where the send button's menu has no reminder to offer.
         t.wait_until([&t] { return t.shows_in(main_window().chat_header, "Saved Messages"); }, "Saved Messages");
         t.click(main_window().message_field);
         t.type("Return the head torch");
         t.meanwhile([&t] { t.click("Set a reminder"); });
         t.right_click(main_window().send_button);
     }},
    {"folder_chats", "Choose chats",
     [](EveryWindowTest& t) {
         t.pick_from_menu(t.locate_in(main_window().folder_bar_side, "All chats").box.center(), "Edit Folders");
         t.wait_until([&t] { return t.has_window("Chat folders"); }, "Chat folders");
         t.click_when_shown("Outdoors");
         t.click_when_shown("Add chats");
     }},
    {"join", "Book Club",
     [](EveryWindowTest& t) {
         // Robin is not among the members given to the club, so the link in Maya's message leads
         // to the window for joining. The address in that message and the one in the seeded
         // invitation must stay the same.
         t.open_chat("Maya Lindqvist", "Join us");
         t.click(t.locate_in(main_window().chat_view, "t.me/+bookclub").box.center());
     },
     nullptr,
     [](localdc::World& world) {
         const localdc::Id sam = world.named("Sam Okafor");
         world.add_chat(localdc::ChatKind::supergroup, sam, "Book Club", {sam}).settings["invites"] =
             localdc::Json::array({localdc::make(
                 "chatInviteExported",
                 {{"link", "https://t.me/+bookclub"}, {"admin_id", sam}, {"request_needed", true}, {"date", 1}})});
         world.send_text(world.named("Maya Lindqvist"), world.named("Robin Hale"), "Join us: https://t.me/+bookclub");
     }},
    {"crop", "Crop Picture",
     [](EveryWindowTest& t) {
         // The picture is larger than the one for sending a file and goes through the same queue
         // of answers, this time for the profile photo.
         ASSERT_TRUE(jpeg_write_file("RAM:hills.jpg", ArgbImage(1800, 1200, 0xFF5A8A3C), 90));
         t.desktop().file_answers.push_back({host_path("RAM:hills.jpg")});
         t.from_settings({"My Account"});
         t.wait_until([&t] { return t.has_window("Info") && t.shows_in(t.front_window_box(), "online"); }, "Info");
         // The photo carries no text to find, so the status line below it serves as the anchor:
         // the click goes 80 pixels above its top, in the middle of its width. The wait before
         // makes sure that the line is there.
         const Rect status = t.locate_in(t.front_window_box(), "online").box;
         t.meanwhile([&t] { t.click("Choose Photo..."); });
         t.click(Point{status.center().x, status.y - 80});
     }},
    {"new_contact", "New Contact",
     [](EveryWindowTest& t) {
         t.from_side_menu("Contacts");
         t.wait_until([&t] { return t.has_window("Contacts"); }, "Contacts");
         t.click_when_shown("Add Contact");
     }},
    {"new_folder", "New folder",
     [](EveryWindowTest& t) {
         // The folder windows are reached through "Chat folders", which must be open before its
         // rows are clicked.
         t.pick_from_menu(t.locate_in(main_window().folder_bar_side, "All chats").box.center(), "Edit Folders");
         t.wait_until([&t] { return t.has_window("Chat folders"); }, "Chat folders");
         t.click_when_shown("New folder");
     }},
    {"edit_folder", "Edit folder",
     [](EveryWindowTest& t) {
         t.pick_from_menu(t.locate_in(main_window().folder_bar_side, "All chats").box.center(), "Edit Folders");
         t.wait_until([&t] { return t.has_window("Chat folders"); }, "Chat folders");
         t.click_when_shown("Outdoors");
     }},
};

} // namespace

// Makes one set of EveryWindow tests for each row of the table, under the prefix Chat. A new
// window opened from a chat needs only a new row.
INSTANTIATE_TEST_SUITE_P(Chat, EveryWindow, testing::ValuesIn(ways), way_name);
