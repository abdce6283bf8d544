/*
 * Tests the chat list as a contact list, as a picker, as the info panel of users, bots, groups and
 * saved messages, and as a header bar, along with the search for links in an about text. The tests
 * that show a list open it in one mode with prepared rows, act on it by clicks, drags, menus or
 * method calls, and then check the order of names, the attributes it reports and the text on the
 * screen. Positions without a text to aim at are given as offsets from an edge or from a text
 * nearby.
 */
#include "base/latin1.h"
#include "core/peer_colors.h"
#include "gui/chat/list/panel/profile_links.h"
#include "list_test.h"
#include "platform/desktop/mui/timer.h"
#include "worker/protocol/chat_info.h"

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Contacts : public ListTest {
protected:
    // Walks the list by index until null comes back, so the names stand in the list's order and
    // not in that of the clicks.
    Names chosen_names() {
        Names names;
        for (int32_t index = 0; const ChatListRow* row = list->call(MUIM_ChatList_GetByIndex, index); ++index) {
            if (row->has(RowFlag::chosen))
                names.push_back(row->title.str());
        }
        return names;
    }
};

TEST_F(Contacts, AreOrderedByPresenceOrByName) {
    // Zoe is online and comes first, ada was seen a minute ago, and the two without a status
    // follow by name. É counts as E there, so the l of Éloi puts it before the z of Ezra.
    open_list(ChatListMode::contacts, {contact(1, "Ezra"), contact(2, "Éloi"_l1), contact(3, "Zoe").online(),
                                       contact(4, "ada").seen(60).set(&Row::username, "Countess")});
    EXPECT_THAT(shown_names(), ElementsAre("Zoe", "ada", "Éloi"_l1, "Ezra"));

    list->call(MUIM_ChatList_SetUserStatus, 1, UserStatusKind::online, time_now() + 100);
    // A new status does not move the row at once: Ezra is still last when read straight away and
    // first after three seconds.
    EXPECT_EQ(shown_names().back(), "Ezra");
    advance(3s);
    EXPECT_EQ(shown_names().front(), "Ezra");

    // With the letter index the order is by name alone, without regard to case or presence, so Zoe
    // goes from near the top to the end.
    list->set(MUIA_ChatList_LetterIndex, true);
    EXPECT_THAT(shown_names(), ElementsAre("ada", "Éloi"_l1, "Ezra", "Zoe"));
    // The @ asks for usernames: "@count" finds the start of "Countess" in another case, though the
    // row's name is ada.
    list->set(MUIA_ChatList_Filter, "@count");
    EXPECT_THAT(shown_names(), ElementsAre("ada"));
}

TEST_F(Contacts, TheAlphabetScrollsAndSwellsAndComesToRest) {
    std::vector<Row> rows;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        rows.push_back(contact(letter, letter + std::string("name")));
    // Too low for 26 rows, so the clicks on the alphabet have to scroll.
    size.height = 200;
    open_list(ChatListMode::contacts, rows, MUIA_ChatList_LetterIndex(true));
    const int resting_height = locate("Z").box.height;
    hover("Z");
    advance(1s);
    EXPECT_GT(locate("Z").box.height, resting_height);
    // Once the letters have swollen no timer is left running, so a resting pointer costs nothing.
    EXPECT_FALSE(mui::Timer::next_due());

    click("Z");
    EXPECT_TRUE(shows("Zname"));
    // Runs up the alphabet at the right edge, from the last letters to the first.
    drag(in_list(-5, 190), in_list(-5, 0));
    EXPECT_TRUE(shows("Aname"));
    // Neither the click nor the drag on the alphabet has opened a chat.
    EXPECT_EQ(list->get(MUIA_ChatList_ActiveChat), no_active_chat);
}

TEST_F(Contacts, AreChosenSinglyOrInRanges) {
    open_list(ChatListMode::contacts, {contact(1, "Ann"), contact(2, "Ben"), contact(3, "Cy"), contact(4, "Di")});
    auto& opened = record(MUIA_ChatList_ActiveChat);
    click("Ann");
    click("Ann");
    click("Ann", IEQUALIFIER_CONTROL);
    // Two plain clicks on the same row report it twice. The click with Control chooses Ann and
    // opens nothing.
    EXPECT_THAT(opened, ElementsAre(1, 1));

    // With one row chosen, a plain press starts a range. The pointer goes as far as Di but is
    // released over Cy, so the range shrinks again and Di is not chosen.
    mouse_down("Ben");
    hover("Di");
    mouse_up("Cy");
    EXPECT_THAT(chosen_names(), ElementsAre("Ann", "Ben", "Cy"));
    // A drag that starts on a chosen row takes the choice away instead: Ben and Ann go, and Cy
    // alone is left.
    drag("Ben", "Ann");
    EXPECT_THAT(chosen_names(), ElementsAre("Cy"));
    EXPECT_EQ(list->get(MUIA_ChatList_SelectionChanged), 1);

    // Setting the count to 0 clears the choice, so Di is then the one row chosen, without Cy.
    list->set(MUIA_ChatList_SelectionChanged, 0);
    pick_from_menu("Di", "Select");
    EXPECT_THAT(chosen_names(), ElementsAre("Di"));
}

TEST_F(Contacts, APickerKeepsAChoiceFromASearch) {
    open_list(ChatListMode::picker,
              {user(1, "Locked").with(RowFlag::locked_choice), user(2, "Barred").with(RowFlag2::not_pickable),
               user(3, "Ann")},
              MUIA_ChatList_MultiSelect(true));
    auto& counts = record(MUIA_ChatList_SelectionChanged);
    for (const char* name : {"Locked", "Barred", "Ann"})
        click(name);
    // The barred row is refused, and its id is reported here. The locked one does not change the
    // count either, so Ann brings the first report.
    EXPECT_EQ(list->get(MUIA_ChatList_NotPickableChat), 2);

    list->set(MUIA_ChatList_Filter, "far");
    // This row comes from the search and not from the rows the list was opened with. Being chosen
    // keeps it in the list once the filter is empty again.
    const ChatListRow found[] = {user(9, "Somebody").set(&Row::username, "faraway")};
    list->call(MUIM_ChatList_SetSearchResults, found);
    settle();
    click("@faraway");
    list->set(MUIA_ChatList_Filter, "");
    EXPECT_THAT(chosen_names(), ElementsAre("Ann", "Somebody"));
    list->call(MUIM_ChatList_Deselect, list->call(MUIM_ChatList_FindById, 3));
    // Ann makes 1, Somebody 2, and taking Ann away makes 1 again.
    EXPECT_THAT(counts, ElementsAre(1, 2, 1));
}

class Panel : public ListTest {
protected:
    void open_panel(const Row& profile, const std::vector<Row>& rows = {}, auto... attributes) {
        open_list(ChatListMode::info_panel, rows, attributes...);
        set_profile(profile);
    }

    void expect_click(const Target& target, MemberAction action) {
        // Cleared before each click, so that the action of an earlier one cannot pass for this
        // one. The cases that expect none depend on it.
        list->set_quietly(MUIA_ChatList_MemberAction, MemberAction::none);
        click(target);
        EXPECT_EQ(list->get(MUIA_ChatList_MemberAction), action) << target.text;
    }

    static Row own_group() {
        return group(1, "Club").with(
            {RowFlag::creator, RowFlag::admin, RowFlag::can_ban, RowFlag::can_add_admins, RowFlag::can_invite});
    }
};

TEST_F(Panel, OfAUserReportsEachElement) {
    size.height = 700;
    // The media counts go by position: the first gives "1 photo", the fifth "12 links". The x in
    // the third place is no number, yet the counts after it are still read.
    open_panel(
        contact(1, "Ada").set(&Row::phone, "4930123").set(&Row::username, "ada_l").set(&Row::common_chat_count, 2), {},
        MUIA_ChatList_About("See (www.example.org) or ask @charles."), MUIA_ChatList_MediaCounts("1 0 x 0 12"));
    const std::pair<const char*, MemberAction> cases[] = {
        {"Message", MemberAction::message},
        {"Mute", MemberAction::toggle_mute},
        {"+49", MemberAction::none},
        {"1 photo", MemberAction::photos},
        {"12 links", MemberAction::links},
        {"2 groups in common", MemberAction::common_groups},
        {"Share contact", MemberAction::share_contact},
        {"Edit contact", MemberAction::edit_contact},
        {"Delete contact", MemberAction::delete_contact},
        {"Block user", MemberAction::toggle_block},
    };
    for (const auto& [text, action] : cases)
        expect_click(text, action);
    // The icon at the right end of the username's line has no text, so it is found by its distance
    // from the edge.
    expect_click(right_of("@ada_l", 24), MemberAction::qr_code);
    expect_click(in_list(-43, 26), MemberAction::more_menu);
    click(in_list(-18, 26));
    EXPECT_EQ(list->get(MUIA_ChatList_MenuClicked), 1);

    auto& links = record<std::string>(MUIA_ChatList_ClickedLink);
    for (const char* text : {"See", "example", "charles", "@ada_l"})
        click(text);
    EXPECT_THAT(links, ElementsAre("http://www.example.org", public_link_url("charles"), public_link_url("ada_l")));
}

TEST_F(Panel, ItsButtonsLabelsReadOnTheirGreyFaces) {
    open_panel(contact(1, "Ada"));
    for (const char* label : {"Message", "Mute"}) {
        const FoundText found = locate(label);
        // Three pixels left of the label, at half its height, the face of the button is seen and
        // no letter.
        const Rgb face = pixel(Point{found.box.x - 3, found.box.center().y});
        EXPECT_GE(peercolor_contrast(found.color, face), 450u)
            << label << ": " << std::hex << found.color << " on " << face;
    }
}

TEST_F(Panel, OfABotReportsEachElementWhenScrolled) {
    const BotInfo bot{.flags = {BotFlag::has_main_app, BotFlag::has_help, BotFlag::wants_group_rights},
                      .similar_bots = 1};
    // Too low for the whole panel, so the clicks below meet elements that have been scrolled.
    size.height = 400;
    // For a blocked bot the last entry reads "Restart bot", but it reports the same toggle as
    // "Block user" does for a user.
    open_panel(user(1, "Helper").with({RowFlag::bot, RowFlag::blocked}).set(&Row::username, "helper_bot"), {},
               MUIA_ChatList_BotInfo(&bot));
    wheel(list, 20);
    EXPECT_TRUE(shows("This bot is able to manage a group."));
    const std::pair<const char*, MemberAction> cases[] = {
        {"Open App", MemberAction::open_mini_app},         {"By launching", MemberAction::none},
        {"Mini Apps", MemberAction::mini_app_terms},       {"1 similar bot", MemberAction::similar_bots},
        {"Add to Group", MemberAction::add_bot_to_chat},   {"Bot Help", MemberAction::bot_help},
        {"Bot Privacy Policy", MemberAction::bot_privacy}, {"Report", MemberAction::report},
        {"Restart bot", MemberAction::toggle_block},
    };
    for (const auto& [text, action] : cases)
        expect_click(text, action);
}

TEST_F(Panel, OfAGroupHasMembersWithMenus) {
    open_panel(own_group(),
               {user(0, "Myself").with(RowFlag::self), user(1, "Ann"), user(2, "Boss").with(RowFlag::member_is_admin)});
    // For a group the profile value is the number of members. With the online count below it gives
    // "3 members, 2 online".
    list->call(MUIM_ChatList_SetProfileValue, 3);
    list->call(MUIM_ChatList_SetOnlineCount, 2);
    // The group and Ann both have the id 1. The added bit says that the status is that of the
    // member.
    list->call(MUIM_ChatList_SetUserStatus, 1 | status_of_member, UserStatusKind::last_week, 0);
    settle();
    EXPECT_TRUE(shows("3 members, 2 online") && shows("last seen within a week"));
    expect_click("Manage", MemberAction::manage);
    // Two icons share the line of the heading: the one 26 pixels from the edge adds members, the
    // one at 62 opens the search.
    expect_click(right_of("3 MEMBERS", 26), MemberAction::add_members);
    click(right_of("3 MEMBERS", 62));
    EXPECT_EQ(list->get(MUIA_ChatList_SearchClicked), 1);
    expect_click("Add tag", MemberAction::edit_tag);
    expect_click("Ann", MemberAction::view_profile);

    // An admin's row offers two entries. Ann, a plain member, gets four more, for which
    // own_group() grants the rights.
    EXPECT_THAT(menu_of("Boss"), ElementsAre("View profile", "Send message"));
    EXPECT_THAT(menu_of("Ann"), ElementsAre("View profile", "Send message", "Add member tag", "Promote to admin",
                                            "Restrict user", "Remove from group"));
    pick_from_menu("Ann", "Restrict user");
    EXPECT_EQ(list->get(MUIA_ChatList_MemberAction), MemberAction::restrict_member);
    EXPECT_EQ(list->get(MUIA_ChatList_ActionRow)->title, "Ann");

    // A section title turns the profile into a page of its own: "Manage" is gone, and the upper
    // left corner leads back.
    list->set(MUIA_ChatList_SectionTitle, "Similar bots");
    settle();
    EXPECT_FALSE(shows("Manage"));
    click(in_list(12, 12));
    EXPECT_EQ(list->get(MUIA_ChatList_BackClicked), 1);
}

TEST_F(Panel, AMemberListOffersRemovalUnderThePointer) {
    open_panel(own_group(), {user(0, "Owner").with(RowFlag::creator), user(1, "Ann").set(&Row::rank, "cook")},
               MUIA_ChatList_MemberListKind(MemberListKind::members));
    hover("Owner");
    EXPECT_FALSE(shows("Remove"));
    // The click leaves the pointer on Ann's row, which is what brings up the "Remove" of the next
    // line. The owner's row offered none.
    expect_click("Ann", MemberAction::member_clicked);
    expect_click("Remove", MemberAction::delete_from_list);
    expect_click("cook", MemberAction::edit_tag);
    hover(point_in(list, -5, 50));
    EXPECT_FALSE(shows("Remove"));
}

TEST_F(Panel, OfSavedMessagesListsItsSubchats) {
    const auto subchat = [](int32_t id, std::string_view name) {
        return user(id, name).with(RowFlag2::saved_subchat).with(RowFlag::pinned);
    };
    open_panel(user(1, "Myself").with(RowFlag::saved_messages), {subchat(2, "Ann"), subchat(3, "Ben")},
               MUIA_ChatList_MediaCounts("0 0 0 0 0 1 1 1"));
    EXPECT_TRUE(shows("Loading..."));
    EXPECT_LT(locate("1 poll").box.y, locate("1 voice message").box.y);
    // The value carries a marking bit beside the number, here 2. It ends "Loading..." and gives
    // the "2 chats" checked below.
    list->call(MUIM_ChatList_SetProfileValue, static_cast<int32_t>(profile_value_subchats | 2));
    auto& actions = record(MUIA_ChatList_MemberAction);
    // A drag only reorders; a click opens the chat once the button is up.
    drag("Ann", "Ben");
    EXPECT_THAT(actions, ElementsAre(MemberAction::subchats_reordered));
    EXPECT_THAT(shown_names(), ElementsAre("Ben", "Ann"));
    mouse_down(locate("Ann").box.center());
    EXPECT_THAT(actions, ElementsAre(MemberAction::subchats_reordered));
    mouse_up(locate("Ann").box.center());
    EXPECT_THAT(actions, ElementsAre(MemberAction::subchats_reordered, MemberAction::open_subchat));
    EXPECT_TRUE(shows("2 chats"));

    list->call(MUIM_ChatList_SetProfileValue, static_cast<int32_t>(profile_value_subchats | profile_value_no_subchats));
    settle();
    EXPECT_TRUE(shows("Myself"));
}

TEST_F(Panel, ACollectibleShowsItsLabelOnceAndRestsOutOfView) {
    constexpr Rgb edge = 0x204080;
    // The key is that of the row with the id 1, as peer() makes it: 1000 + 1.
    PeerAppearance appearance{.key = 1001};
    appearance.status = {.kind = PeerEmojiStatus::Kind::collectible,
                         .collectible_id = 5,
                         .center_color = 0x60A0F0,
                         .edge_color = edge,
                         .text_color = 0xFFFFFF,
                         .title = "Gem #5"};
    peercolor_store_peer(appearance);
    size.height = 120;
    open_panel(contact(1, "Ada").with(RowFlag::premium));
    const Rect name = locate("Ada").box;
    // Counts pixels of the edge colour in a small box above the end of the name. The background
    // may hold that colour too, so the count before the label appears serves as the base.
    const auto label_pixels = [&] { return count_pixels({name.right(), name.y - 30, 20, 24}, edge); };
    EXPECT_EQ(pixel(point_in(list, 2, 2)), edge);
    const int without_label = label_pixels();

    advance(1200ms);
    EXPECT_GT(label_pixels(), without_label + 30);
    advance(15s);
    EXPECT_EQ(label_pixels(), without_label);
    // The header goes on moving while it can be seen. Scrolled out of view it must stop its timer,
    // or it would keep waking the program.
    EXPECT_TRUE(mui::Timer::next_due());
    wheel(list, 10);
    EXPECT_FALSE(mui::Timer::next_due());
    // The stored appearance outlives the list and would otherwise reach later tests.
    peercolor_reset();
}

TEST(AboutLinks, StartAtWordsAndEndBeforePunctuation) {
    const std::pair<std::string_view, Names> cases[] = {
        {"http://a", {"http://a"}},
        {"Go to https://a.b/c?d. Now", {"https://a.b/c?d"}},
        {"@abc @abcd me@example (@in_brackets)", {"@abcd", "@in_brackets"}},
        {"awww.no\nwww.yes!", {"www.yes"}},
        {"www.a www.a www.a www.a www.a www.a www.a www.a www.ninth", Names(8, "www.a")},
    };
    for (const auto& [about, expected] : cases) {
        Names links;
        for (const TextRange link : find_about_links(about))
            links.emplace_back(link.of(about));
        EXPECT_EQ(links, expected);
    }
}

class HeaderBar : public ListTest {
protected:
    /// What clicks on the left end, the middle, the second icon from the right and the right end report.
    Names reports() {
        Names names;
        list->on(MUIA_ChatList_BackClicked, [&] { names.push_back("back"); });
        list->on(MUIA_ChatList_MenuClicked, [&] { names.push_back("menu"); });
        list->on(MUIA_ChatList_SearchClicked, [&] { names.push_back("search"); });
        // In a list 320 pixels wide, 160 is the middle. The last two are counted from the right
        // edge.
        for (const int x : {24, 160, -57, -25})
            click(in_list(x, 25));
        return names;
    }
};

TEST_F(HeaderBar, ReportsByZone) {
    open_list(ChatListMode::header, {});
    // A header without a profile or a title reports nothing.
    EXPECT_THAT(reports(), IsEmpty());
    open_list(ChatListMode::header, {});
    set_profile(user(1, "Ada"));
    EXPECT_THAT(reports(), ElementsAre("menu", "menu", "search", "menu"));
    open_list(ChatListMode::header, {});
    set_profile(group(1, "Thread").with(RowFlag::thread_view));
    EXPECT_THAT(reports(), ElementsAre("back", "menu", "search", "menu"));
    open_list(ChatListMode::header, {}, MUIA_ChatList_BackButton(true));
    set_profile(user(1, "Ada"));
    // The back button takes in the middle as well as the left end, whereas the thread above gave
    // up the left end alone.
    EXPECT_THAT(reports(), ElementsAre("back", "back", "search", "menu"));
    open_list(ChatListMode::header, {}, MUIA_ChatList_Title("Photos"), MUIA_ChatList_BackButton(true));
    // With a title instead of a profile there is no search, so that place joins the zone around
    // it: back here, the menu with the mere arrow below.
    EXPECT_THAT(reports(), ElementsAre("back", "back", "back", "menu"));
    open_list(ChatListMode::header, {}, MUIA_ChatList_Title("Forum"), MUIA_ChatList_BackArrow(true));
    EXPECT_THAT(reports(), ElementsAre("back", "menu", "menu", "menu"));
}

TEST_F(HeaderBar, ShowsAnActionForSixSeconds) {
    open_list(ChatListMode::header, {});
    set_profile(user(1, "Ada"));
    // Online for 60 seconds, so the status is still true when the action text ends after 5 + 1
    // seconds.
    list->call(MUIM_ChatList_SetUserStatus, 1, UserStatusKind::online, time_now() + 60);
    list->set(MUIA_ChatList_ActionText, "typing");
    advance(5s);
    EXPECT_EQ(screen_text(), "Ada\ntyping");
    advance(1s);
    EXPECT_EQ(screen_text(), "Ada\nonline");
}

} // namespace
