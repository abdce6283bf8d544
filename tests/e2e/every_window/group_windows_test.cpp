// The windows of running a group: Edit group's pages, its members, its invite links and its recent actions.

#include "e2e/every_window/every_window.h"

namespace {

// Walks down Edit group's pages: the first of `rows` is handed to from_edit_group, and each later
// one is clicked once it shows. So {"Permissions", "Exceptions", "Add exception"} starts at
// Permissions and makes two clicks. `rows` must hold at least one text, since its first is read
// without a check.
void edit(EveryWindowTest& t, std::initializer_list<std::string_view> rows) {
    auto row = rows.begin();
    t.from_edit_group(*row);
    for (++row; row != rows.end(); ++row)
        t.click_when_shown(*row);
}

/// A member's menu in the Members window.
void member_menu(EveryWindowTest& t, const std::string& member, const std::string& entry) {
    edit(t, {"Members"});
    // The front window is searched for the name next, so Members has to be up first.
    t.wait_until([&t] { return t.has_window("Members"); }, "Members");
    // The info panel lists the members too; the window's own list comes with the service's answer.
    t.wait_until([&] { return t.shows_in(t.front_window_box(), member); }, member);
    // The name is looked for in the front window's box alone, or the same name in the info panel
    // could take the click.
    t.pick_from_menu(t.locate_in(t.front_window_box(), member).box.center(), entry);
}

// Works only in a world prepared by seed_links, which gives the link the title "Hikers only";
// without it the wait for that text fails.
void link_menu(EveryWindowTest& t, const std::string& entry) {
    edit(t, {"Invite links"});
    t.wait_until([&t] { return t.shows_in(t.front_window_box(), "Hikers only"); }, "Hikers only");
    t.pick_from_menu(t.locate_in(t.front_window_box(), "Hikers only").box.center(), entry);
}

/// A second link of Weekend Hikers, by which Elena has asked to join.
void seed_links(localdc::World& world) {
    using localdc::make;
    const localdc::Id elena = world.named("Elena Petrova");
    // A reference, so that what is appended below lands in the world itself and not in a copy.
    localdc::Json& settings = world.chats.at(world.named("Weekend Hikers")).settings;
    settings["invites"].push_back(make("chatInviteExported", {{"link", "https://t.me/+hikers"},
                                                              {"admin_id", world.named("Robin Hale")},
                                                              {"date", world.now()},
                                                              {"request_needed", true},
                                                              {"title", "Hikers only"}}));
    // The request belongs to the link by its text alone: "link" here has to equal the one in the
    // invite above. The Member requests page relies on this entry.
    settings["importers"].push_back(
        {{"link", "https://t.me/+hikers"},
         {"importer", make("chatInviteImporter", {{"user_id", elena}, {"date", world.now()}, {"requested", true}})}});
}

// The same walk as edit, but starting from the channel Trail Log, so each way that uses it names
// seed_channel as its seed. Here too `rows` must not be empty.
void edit_channel(EveryWindowTest& t, std::initializer_list<std::string_view> rows) {
    auto row = rows.begin();
    t.from_edit_chat("Trail Log", "created", *row);
    for (++row; row != rows.end(); ++row)
        t.click_when_shown(*row);
}

// Each row gives the test's name, the title expected of the window, the steps that open it and,
// where the plain world is not enough, a function that prepares the world. The nullptr before that
// function fills a place that no way here needs. The steps may run once for each look, so they
// must also work a second time in the same world.
const Way ways[] = {
    {"group_type", "Group type", [](EveryWindowTest& t) { edit(t, {"Group type"}); }},
    // With one public channel already, the service allows no further public chat.
    {"too_many_public_links", "Too Many Public Links",
     [](EveryWindowTest& t) {
         edit(t, {"Group type", "Public Group"});
     },
     nullptr,
     [](localdc::World& world) {
         seed_channel(world);
         world.users.at(world.named("Robin Hale")).full["public_link_limit"] = 1;
     }},
    {"history", "Chat history for new members", [](EveryWindowTest& t) { edit(t, {"Chat history for new members"}); }},
    {"topics", "Topics", [](EveryWindowTest& t) { edit(t, {"Topics"}); }},
    {"appearance", "Appearance", [](EveryWindowTest& t) { edit(t, {"Appearance"}); }},
    {"boosts", "Boost Group",
     [](EveryWindowTest& t) {
         edit(t, {"Appearance", "What are boosts?"});
     }},
    // Robin's boosts all go to other chats already, so boosting asks which to move.
    {"reassign_boost", "Reassign boost",
     [](EveryWindowTest& t) {
         edit(t, {"Appearance", "What are boosts?"});
         // "Boost Group" is the window's title as well as the button's text, so the wait is for a
         // line of the contents.
         t.appear("Level 1 Unlocks:");
         t.click_when_shown("Boost Group");
     },
     nullptr,
     [](localdc::World& world) {
         localdc::Json slots = localdc::Json::array();
         int32_t number = 0;
         // Slots count from 1: Field Notes holds slot 1 and Open Workshop slot 2, which leaves
         // none of the listed slots for Weekend Hikers.
         for (const std::string_view chat : {"Field Notes", "Open Workshop"}) {
             const localdc::Id id = world.named(chat);
             slots.push_back({{"slot", ++number},
                              {"peer", id},
                              {"date", world.now() - 86'400 * 3},
                              {"expires", world.now() + 86'400 * 300},
                              {"cooldown_until", world.now()}});
             world.chats.at(id).profile["level"] = 1;
         }
         // Replaces whatever list Robin had, so these two slots are all there are.
         world.users.at(world.named("Robin Hale")).settings["boost_slots"] = slots;
     }},
    {"sticker_set", "Group sticker set", [](EveryWindowTest& t) { edit(t, {"Choose sticker set"}); }},
    {"group_reactions", "Reactions", [](EveryWindowTest& t) { edit(t, {"Reactions"}); }},
    {"welcome", "Welcome message", [](EveryWindowTest& t) { edit(t, {"Welcome message"}); }},
    {"permissions", "Permissions", [](EveryWindowTest& t) { edit(t, {"Permissions"}); }},
    {"exceptions", "Exceptions",
     [](EveryWindowTest& t) {
         edit(t, {"Permissions", "Exceptions"});
     }},
    {"add_exception", "Add exception",
     [](EveryWindowTest& t) {
         edit(t, {"Permissions", "Exceptions", "Add exception"});
     }},
    {"invite_links", "Invite links", [](EveryWindowTest& t) { edit(t, {"Invite links"}); }},
    {"new_link", "New Link",
     [](EveryWindowTest& t) {
         edit(t, {"Invite links", "Create a New Link"});
     }},
    {"link_expiry", "Expire after",
     [](EveryWindowTest& t) {
         edit(t, {"Invite links", "Create a New Link", "Custom"});
     }},
    {"link_details", "Hikers only",
     [](EveryWindowTest& t) {
         // The row clicked and the window expected bear the same text, the title that seed_links
         // gives the link.
         edit(t, {"Invite links", "Hikers only"});
     },
     nullptr, seed_links},
    {"link_qr", "Invite by QR Code", [](EveryWindowTest& t) { link_menu(t, "Get QR Code"); }, nullptr, seed_links},
    {"administrators", "Administrators", [](EveryWindowTest& t) { edit(t, {"Administrators"}); }},
    {"add_administrator", "Add Administrator",
     [](EveryWindowTest& t) {
         edit(t, {"Administrators", "Add Administrator"});
     }},
    {"admin_rights", "Promote to admin",
     [](EveryWindowTest& t) {
         edit(t, {"Administrators", "Add Administrator", "Kenji Mori"});
     }},
    {"members", "Members", [](EveryWindowTest& t) { edit(t, {"Members"}); }},
    {"member_rights", "User permissions",
     [](EveryWindowTest& t) {
         edit(t, {"Members", "Jonas Weber"});
     }},
    {"restricted_until", "Restricted until",
     [](EveryWindowTest& t) {
         edit(t, {"Members", "Jonas Weber", "Send messages", "Custom"});
     }},
    {"member_tag", "Edit tag", [](EveryWindowTest& t) { member_menu(t, "Priya Raman", "Add member tag"); }},
    {"add_members", "7 of 200.000 members",
     [](EveryWindowTest& t) {
         // The expected title has the number of members in it, so seeding another member into the
         // group means changing the title too.
         edit(t, {"Members", "Add members"});
     }},
    // The picker's own way to the group's primary link.
    {"invite_link", "Invite link",
     [](EveryWindowTest& t) {
         edit(t, {"Members", "Add members", "Invite via Link"});
     },
     nullptr,
     [](localdc::World& world) {
         // Unlike the link of seed_links, this one is marked "permanent" and has no title.
         world.chats.at(world.named("Weekend Hikers"))
             .settings["invites"]
             .push_back(localdc::make("chatInviteExported", {{"link", "https://t.me/+hikers"},
                                                             {"admin_id", world.named("Robin Hale")},
                                                             {"date", world.now()},
                                                             {"permanent", true}}));
     }},
    // A new group offers its link to those who let nobody add them.
    {"invite_via_link", "Invite via Link",
     [](EveryWindowTest& t) {
         t.from_side_menu("New Group");
         t.wait_until([&t] { return t.has_window("New Group"); }, "New Group");
         // The line break confirms the name and leads on to choosing members, where Jonas is
         // clicked.
         t.type("Trail Crew\n");
         t.click_when_shown("Jonas Weber");
         t.click_when_shown("Create");
     },
     nullptr,
     [](localdc::World& world) { world.users.at(world.named("Jonas Weber")).settings["refuses_invitations"] = true; }},
    {"member_requests", "Member requests", [](EveryWindowTest& t) { edit(t, {"Member requests"}); }, nullptr,
     seed_links},
    {"recent_actions", "Recent actions",
     [](EveryWindowTest& t) {
         // The page stays in the main window when its filter closes.
         const Rect list = t.box_of(main_window().chat_list);
         // The strip right of the chat list, from the top of the screen to 40 scaled pixels below
         // the list's top. With a list ending at 300 on a screen 1280 wide, it starts at 300 and
         // is 980 wide.
         const Rect header{list.right(), 0, t.desktop().screen_info().size.width - list.right(), list.y + t.scaled(40)};
         if (!t.shows_in(header, "All actions"))
             edit(t, {"Recent actions"});
         // Needed on both paths: after edit the page may take a while to come, and the click below
         // locates its target at once.
         t.wait_until([&] { return t.shows_in(header, "All actions"); }, "the recent actions");
         t.click(t.locate_in(header, "Settings").box.center());
     }},
    {"community", "Community", [](EveryWindowTest& t) { edit(t, {"Add Group to a Community"}); }},
    {"new_community", "New Community",
     [](EveryWindowTest& t) {
         edit(t, {"Add Group to a Community", "Create Community"});
     }},
    {"edit_channel", "Edit channel", [](EveryWindowTest& t) { t.from_info_list("Trail Log", "created", "Manage"); },
     nullptr, seed_channel},
    {"autotranslation", "Autotranslation of Messages",
     [](EveryWindowTest& t) { edit_channel(t, {"Auto-translate messages"}); }, nullptr, seed_channel},
    {"channel_type", "Channel type", [](EveryWindowTest& t) { edit_channel(t, {"Channel type"}); }, nullptr,
     seed_channel},
    {"discussion", "Discussion", [](EveryWindowTest& t) { edit_channel(t, {"Discussion"}); }, nullptr, seed_channel},
    {"direct_messages", "Direct messages", [](EveryWindowTest& t) { edit_channel(t, {"Direct messages"}); }, nullptr,
     seed_channel},
    {"channel_appearance", "Appearance", [](EveryWindowTest& t) { edit_channel(t, {"Appearance"}); }, nullptr,
     seed_channel},
    {"subscribers", "Subscribers", [](EveryWindowTest& t) { edit_channel(t, {"Subscribers"}); }, nullptr, seed_channel},
    {"removed_users", "Removed users", [](EveryWindowTest& t) { edit_channel(t, {"Removed users"}); }, nullptr,
     seed_channel},
    {"remove_user", "Remove user",
     [](EveryWindowTest& t) {
         edit_channel(t, {"Removed users", "Remove user"});
     },
     nullptr, seed_channel},
};

} // namespace

// Stands outside the unnamed namespace because EveryWindow is declared outside it, and GoogleTest
// wants a suite instantiated in its own namespace. The prefix Group keeps these tests apart from
// other instantiations of the same suite.
INSTANTIATE_TEST_SUITE_P(Group, EveryWindow, testing::ValuesIn(ways), way_name);

namespace {

// Compares windows while both are open, in a world without any extra seed.
class Pages : public EveryWindowTest {
protected:
    void SetUp() override { log_in(); }

    /// The page hides its parent whole: it stands where the parent is and is no smaller.
    void expect_covers(std::string_view page, std::string_view parent) {
        wait_until([&] { return has_window(page); }, page);
        const Rect over = window_box(page);
        const Rect under = window_box(parent);
        // These are EXPECTs, so a mismatch is reported and the closing below still runs. For a
        // parent of 400 by 500 at (100, 80), a page of 410 by 500 at (100, 80) passes and one at
        // (101, 80) does not.
        EXPECT_EQ(over.origin(), under.origin()) << page;
        EXPECT_GE(over.width, under.width) << page;
        EXPECT_GE(over.height, under.height) << page;
        // Leaves only the main window, from which the next page of the same test is opened.
        close_all_but_main();
    }
};

TEST_F(Pages, CoverTheWindowThatTheyStandInFor) {
    from_edit_group("Members");
    expect_covers("Members", "Edit group");
    from_edit_group("Administrators");
    expect_covers("Administrators", "Edit group");
    // The row and the window's title differ in their capitals: "Last seen & online" is clicked,
    // "Last Seen & Online" is awaited.
    from_settings({"Privacy and Security", "Last seen & online"});
    expect_covers("Last Seen & Online", "Privacy and Security");
}

} // namespace
