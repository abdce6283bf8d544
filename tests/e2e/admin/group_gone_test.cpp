/*
 * Opens an administration window of a supergroup, takes the group away on the test server, and
 * checks that the client closes the window by itself. The test parameter is a title, which the
 * fixture looks up in a table that knows how to reach that window. The test body runs one pass for
 * a deletion and, unless Robin owns the group, another for a ban, each with a new group. Changes
 * go to the server directly, so the client learns of them only from the server, and waits join the
 * two sides.
 */
#include "e2e/admin/admin_test.h"
#include "gui/features/admin_log/admin_log.h"
#include "gui/features/files/files.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/kit/window_kit.h"
#include "platform/system/charset.h"
#include "platform/system/files.h"

namespace {

/// An administration window of a group, and how the test opens it.
struct GoneWindow {
    // The key of the case, which need not be the title on screen: "Invite link details" opens a
    // window titled "Trail crew".
    std::string_view title;
    bool owned = false; ///< Robin owns the group, and so may not be banned from it.
    // Gets the group's title and returns once the window shows. Most entries ignore the title,
    // because the test has already opened the group's chat; those that go by the chat list's row
    // need it.
    std::function<void(std::string_view group)> open;
};

/// Every administration window of a group goes when the group does: deleted by its owner, or the user banned from it.
/// Each window is a case of its own.
class GroupGoneTest : public AdminTest, public testing::WithParamInterface<std::string_view> {
protected:
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// The frontmost window of that title.
    Rect window_box(std::string_view title) {
        // The loop runs on past a match, so the last visible window of that title in windows()
        // wins. Without a match the box stays as it is here.
        Rect box{};
        for (const host::HeadlessWindow* window : desktop().windows()) {
            // The window holds its title in UTF-8 and it is compared as Latin-1; the plain ASCII
            // titles used here read the same in both.
            if (window->is_visible() && latin1_from_utf8(window->options().title) == title)
                box = window->box();
        }
        return box;
    }

    // Searches only inside the named window, since a word such as "Invite links" is both a row of
    // Edit group and a title. The text is located again after the worker is done, so the click
    // uses its place at that moment.
    void click_in(std::string_view window, std::string_view text) {
        await([&] { return shows_in(window_box(window), text); });
        await_worker();
        click(locate_in(window_box(window), text).box.center());
    }

    // Needs the group's chat open in the main window, as "Manage" is looked for in its info
    // column.
    void open_edit_group() {
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await([&] { return has_window("Edit group"); });
    }

    /// A row of Edit group, and the window that it opens.
    void open_page(std::string_view row, std::string_view title) {
        open_edit_group();
        click_in("Edit group", row);
        await([&] { return has_window(title); });
    }

    // The window alone is not enough for the callers, so this waits for the button too. The links
    // themselves may still be loading then.
    void open_links() {
        open_page("Invite links", "Invite links");
        await([&] { return shows_in(window_box("Invite links"), "Create a New Link"); });
    }
    /// The window of that title, from the table of them all.
    GoneWindow window_titled(std::string_view title) {
        // The lambdas reach only the fixture and their own parameters and locals, so the returned
        // copy can be called after this function ends. One that used the title parameter or
        // another local of this function by reference would dangle.
        GoneWindow windows[] = {
            {"Permissions", false, [&](std::string_view) { open_page("Permissions", "Permissions"); }},
            {"Reactions", false, [&](std::string_view) { open_page("Reactions", "Reactions"); }},
            {"Group type", true, [&](std::string_view) { open_page("Group type", "Group type"); }},
            {"Topics", true, [&](std::string_view) { open_page("Topics", "Topics"); }},
            {"Chat history for new members", true,
             [&](std::string_view) { open_page("Chat history for new members", "Chat history for new members"); }},
            {"Invite link", false,
             [&](std::string_view group) {
                 // Asked for by id, without going through Edit group.
                 invite_link_requested(row_titled(group).id);
                 await([&] { return has_window("Invite link"); });
             }},
            {"Invite links", false, [&](std::string_view) { open_links(); }},
            {"New Link", false,
             [&](std::string_view) {
                 open_links();
                 click_in("Invite links", "Create a New Link");
                 await([&] { return has_window("New Link"); });
             }},
            {"Expire after", false,
             [&](std::string_view) {
                 open_links();
                 click_in("Invite links", "Create a New Link");
                 // Reached through Invite links and New Link. Whichever of these is still open has
                 // to go as well, because the test accepts no window but the main one at the end.
                 click_in("New Link", "Custom");
                 await([&] { return has_window("Expire after"); });
             }},
            {"Invite link details", false,
             [&](std::string_view) {
                 open_links();
                 // The link that the test puts on the server for each group; its title becomes the
                 // title of the window.
                 click_in("Invite links", "Trail crew");
                 await(
                     [&] { return has_window("Trail crew") && shows_in(window_box("Trail crew"), "Link created by"); });
             }},
            {"Invite by QR Code", false,
             [&](std::string_view) {
                 open_links();
                 // Waits for the link's own row, because open_links returns once the button shows
                 // and the menu is opened here without click_in's wait.
                 await([&] { return shows_in(window_box("Invite links"), "Trail crew"); });
                 pick_from_menu(locate_in(window_box("Invite links"), "Trail crew").box.center(), "Get QR Code");
                 await([&] { return has_window("Invite by QR Code"); });
             }},
            {"Member requests", false, [&](std::string_view) { open_page("Member requests", "Member requests"); }},
            {"Send a file", false,
             [&](std::string_view group) {
                 // A failed assertion leaves only this lambda. The test then stops at its own
                 // check that something has opened.
                 ASSERT_TRUE(write_file("RAM:route.txt", Bytes{'N', '2'}));
                 const std::vector<std::string> files = {"RAM:route.txt"};
                 gui_sendfile_window_open(files, row_titled(group).id, "", SendAs::documents);
                 await([&] { return has_window("Send a file"); });
             }},
            {"Edit tag", false,
             [&](std::string_view) {
                 open_page("Members", "Members");
                 // An administrator may tag himself.
                 await([&] { return shows_in(window_box("Members"), "Robin Hale"); });
                 await_worker();
                 pick_from_menu(locate_in(window_box("Members"), "Robin Hale").box.center(), "Add tag");
                 await([&] { return has_window("Edit tag"); });
             }},
            {"Welcome message", true, [&](std::string_view) { open_page("Welcome message", "Welcome message"); }},
            {"Add members", false,
             [&](std::string_view) {
                 open_page("Members", "Members");
                 click_in("Members", "Add members");
                 // Waits on the picker's own window state rather than on a title.
                 await([&] { return is_open(picker.forward_window.window); });
             }},
            {"Recent actions", false,
             [&](std::string_view) {
                 open_edit_group();
                 click_in("Edit group", "Recent actions");
                 // The log is not among the window titles, so it is asked for by its own function,
                 // here and in the test's checks.
                 await([&] { return gui_adminlog_is_shown(); });
             }},
        };
        for (GoneWindow& window : windows) {
            if (window.title == title)
                return window;
        }
        // Each title in the list at the end of the file needs an entry above. Without one the
        // failure is recorded and the entry returned has an empty open, which throws
        // std::bad_function_call when called.
        ADD_FAILURE() << "No window " << title;
        return {};
    }
};

// Each pass builds a group on the server, opens the window in the client, removes the group or
// Robin, and waits for the client to follow. The passes share one client session, so the second
// starts from the state the first left.
TEST_P(GroupGoneTest, TheWindowCloses) {
    enum class Change { deleted, banned };
    const GoneWindow window = window_titled(GetParam());
    int number = 0;
    for (const Change change : {Change::deleted, Change::banned}) {
        if (change == Change::banned && window.owned)
            continue; // an owner cannot be banned
        // A new title for each pass, "Group 1" and then "Group 2", so that waiting for the second
        // group cannot be met by the first.
        const std::string title = "Group " + std::to_string(++number);
        SCOPED_TRACE(std::string(window.title) + (change == Change::deleted ? ", deleted" : ", banned"));
        // For "Topics" Robin owns the group and Sam is a member; for "Permissions" Sam owns it and
        // Robin is made an administrator below.
        const localdc::Id owner = window.owned ? robin : sam;
        // Carries the id out of the block below, where the chat is only a reference into the
        // server's world.
        localdc::Id group = 0;
        {
            auto world = server.world();
            const localdc::Id other = window.owned ? sam : robin;
            localdc::Chat& chat =
                world->add_chat(localdc::ChatKind::supergroup, owner, title, {other, world->named("Maya Lindqvist")});
            // Robin joins as a plain member, so he gets administrator rights here, before the
            // group is announced to the client.
            if (!window.owned)
                chat.members.at(robin).admin_rights = localdc::make(
                    "chatAdminRights",
                    {{"change_info", true}, {"ban_users", true}, {"invite_users", true}, {"delete_messages", true}});
            // The invite link cases look for this link by its title, so a change of "Trail crew"
            // has to be made in the window table too.
            chat.settings["invites"].push_back(localdc::make("chatInviteExported", {{"link", "https://t.me/+crew"},
                                                                                    {"title", "Trail crew"},
                                                                                    {"admin_id", robin},
                                                                                    {"date", world->now()}}));
            if (window.title == "Member requests") {
                // Elena has asked to join by a link that wants approval.
                chat.settings["invites"].push_back(
                    localdc::make("chatInviteExported", {{"link", "https://t.me/+asking"},
                                                         {"admin_id", robin},
                                                         {"date", world->now()},
                                                         {"request_needed", true}}));
                const localdc::Json asking = localdc::make(
                    "chatInviteImporter",
                    {{"user_id", world->named("Elena Petrova")}, {"date", world->now()}, {"requested", true}});
                // The request is tied to its link by the address, which must be the same in both
                // entries.
                chat.settings["importers"].push_back({{"link", "https://t.me/+asking"}, {"importer", asking}});
            }
            world->announce(chat);
            // The text holds the group's title, so open_chat below can tell this group's message
            // from that of the other pass.
            world->send_text(owner, chat.id, "Welcome to " + title);
            group = chat.id;
        }
        await([&] { return list_shows(title); });
        open_chat(title, "Welcome to " + title);
        window.open(title);
        // The log takes the main window's middle, and Edit group closes for it.
        ASSERT_TRUE(window_titles().size() > 1u || gui_adminlog_is_shown());

        localdc::Json request;
        {
            const auto world = server.world();
            // In chatBannedRights a flag that is set takes the right away, so view_messages set to
            // true bars Robin from the group altogether.
            request =
                change == Change::deleted
                    ? localdc::make("channels.deleteChannel", {{"channel", world->input_channel(group)}})
                    : localdc::make("channels.editBanned",
                                    {{"channel", world->input_channel(group)},
                                     {"participant", world->input_peer(robin)},
                                     {"banned_rights", localdc::make("chatBannedRights", {{"view_messages", true}})}});
        }
        // A ban comes from Sam, who owns the group in each pass that gets here with one, as those
        // owned by Robin were skipped. A deletion comes from whoever owns the group.
        server.call_as(change == Change::deleted ? owner : sam, request);
        // Compares the whole list, so a parent window such as Edit group left open fails the wait
        // as much as the window under test.
        await([&] { return window_titles() == std::vector<std::string>{"Corvalen"} && !gui_adminlog_is_shown(); });
        // Checked without a wait: the chat must have left the list by the time the windows are
        // gone.
        EXPECT_FALSE(list_shows(title));
    }
}

/// A test's name for a window's title: its words, each with a capital, without blanks ("GroupType").
std::string case_name(const testing::TestParamInfo<std::string_view>& info) {
    std::string name;
    // Starts true so that the first letter gets a capital. "Invite by QR Code" becomes
    // "InviteByQRCode": the b is raised and the R, inside a word, is kept.
    bool word_begins = true;
    for (const char c : info.param) {
        // GoogleTest takes only letters, digits and underscores in these names, so other
        // characters are dropped. The cast matters because std::isalnum is undefined for negative
        // values.
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += word_begins ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        // Only a blank starts a new word; "a-b" would give "Ab".
        word_begins = c == ' ';
    }
    return name;
}

// Each title has to match one in window_titled exactly, and the names made from them must differ,
// as "InviteLink" and "InviteLinks" do. An entry of the table that is not listed here is not run.
INSTANTIATE_TEST_SUITE_P(Windows, GroupGoneTest,
                         testing::Values("Permissions", "Reactions", "Group type", "Topics",
                                         "Chat history for new members", "Invite link", "Invite links", "New Link",
                                         "Expire after", "Invite link details", "Invite by QR Code", "Member requests",
                                         "Send a file", "Edit tag", "Welcome message", "Add members", "Recent actions"),
                         case_name);

} // namespace
