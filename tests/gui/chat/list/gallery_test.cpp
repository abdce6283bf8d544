// Every mode with every kind of row, in several themes, widths and screens. Set CORVALEN_SCREENSHOTS to look at them.

#include "core/peer_colors.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "list_test.h"
#include "worker/protocol/chat_info.h"

using namespace std::chrono_literals;

namespace {

// The mode and the attributes are given when the list is made and the rows come afterwards, so an
// attribute such as MUIA_ChatList_ActiveChat(6) names a row that is not there yet. A header passes
// {} for its rows and gets its content from the attributes alone.
std::unique_ptr<ChatList> list_of(ChatListMode mode, const std::vector<Row>& rows, auto... attributes) {
    auto list = mui::make<ChatList>(MUIA_ChatList_Mode(mode), attributes...);
    fill(*list, rows);
    return list;
}

// Returns a callable, not a tag, so that a method call can stand among the attributes handed to
// mui::make. It holds its own copy of the row, which matters because callers pass elements of a
// temporary vector, as in profile(chat_rows()[1]).
auto profile(Row row) {
    return [row](ChatList& list) { list.call(MUIM_ChatList_SetProfile, row); };
}

// The tabs are set before the badges because a badge is addressed by tab index. Index 0 gets 120
// and index 2 gets 4, with differing last arguments, while index 1 stays without a badge to show
// the plain case.
std::unique_ptr<FolderTabs> tabs_of(auto... attributes) {
    auto tabs = mui::make<FolderTabs>(attributes...);
    const FolderTab entries[] = {
        {"All chats", Icon::folder_all}, {"Work", Icon::folder_work}, {"Friends and family", Icon::folder_love}};
    tabs->call(MUIM_FolderTabs_SetTabs, entries);
    tabs->call(MUIM_FolderTabs_SetBadge, 0, 120, false);
    tabs->call(MUIM_FolderTabs_SetBadge, 2, 4, true);
    return tabs;
}

// The order and the ids both matter to lists(): it takes elements 1 and 3 for its headers and
// makes id 6, the row with a draft, the active chat. The topic previews are split into several
// literals because an octal escape takes up to three digits: "\3" written straight before "7:"
// would be read as the single character \37, and "\5" before "1:" as \51.
std::vector<Row> chat_rows() {
    return {
        user(1, "Saved Messages").with({RowFlag::saved_messages, RowFlag::pinned}).says("Shopping list"),
        user(2, "Ada Lovelace")
            .with({RowFlag::pinned, RowFlag::premium, RowFlag::last_outgoing})
            .online()
            .says("The engine works!")
            .set(&Row::read_outbox_max_id, 10),
        group(3, "Weekend Hikers")
            .unread(12)
            .says("Who brings the map and the sandwiches?")
            .set(&Row::sender, "Ben")
            .set(&Row::unread_mentions, 1),
        channel(4, "Daily News from Everywhere in the World")
            .muted()
            .unread(10'000)
            .with(RowFlag::last_has_media)
            .set(&Row::badge, Badge::verified)
            .set(&Row::media_summary, "Photo")
            .set(&Row::header_mode, HeaderMode::forwarded),
        group(5, "Workshop")
            .with(RowFlag2::forum)
            .unread(2)
            .says("It is glued")
            .set(&Row::sender, "Cy")
            .set(&Row::topic_previews, "\3"
                                       "7:Chairs\x1F\5"
                                       "1:General\x1F\1"
                                       "9:Tables"),
        user(6, "Grace Hopper").says("Hi").set(&Row::draft, "See you at nine").set(&Row::badge, Badge::verified),
        user(7, "Free Coins")
            .with({RowFlag::bot, RowFlag::marked_unread})
            .says("Click here")
            .set(&Row::badge, Badge::scam)
            .aged(3 * seconds_per_day),
        user(8, "Linus").with(RowFlag::last_outgoing).says("Sent, not read").aged(30 * seconds_per_day),
        user(9, "Old Friend").with(RowFlag::archived).unread(3),
    };
}

// Used as the rows of the search list, which thereby has topics above its search result.
std::vector<Row> topics() {
    // The id is used twice, as the group's id and as its topic id, so the two agree in these rows.
    const auto topic = [](int32_t id, std::string_view title) {
        return group(id, title)
            .with(RowFlag2::topic)
            .set(&Row::topic_id, id)
            .set(&Row::topic_icon_color, 0x6FB9F0u)
            .says("Latest word");
    };
    return {topic(1, "General").unread(4),
            topic(2, "Chairs").with(RowFlag2::topic_closed).with(RowFlag::last_outgoing)};
}

// These rows serve the contacts list and the members of a group panel, and elements 3 and 1 are
// also used as mentions. Names are in alphabetical order, with two under A, for the list with the
// letter index. One person is chosen, matching MUIA_ChatList_SelectionChanged(1) in lists(), and
// there are four, matching the member count of 4 in panels(). Change those numbers along with the
// rows.
std::vector<Row> people() {
    return {
        contact(1, "Ada Lovelace").with({RowFlag::creator, RowFlag::premium}).online(),
        contact(2, "Alan Turing").with({RowFlag::member_is_admin, RowFlag::chosen}).seen(600),
        contact(3, "Grace Hopper").with(RowFlag::self).seen(9 * seconds_per_day),
        contact(4, "Linus").set(&Row::rank, "gardener").set(&Row::username, "linus"),
    };
}

// Mixes rows that stand for a whole category with ordinary chats, and has both a chosen row and
// one whose choice is locked, so that the picker draws these states side by side.
std::vector<Row> picks() {
    return {
        user(0, "Premium users").with(RowFlag2::premium_users_row).says("all subscribers"),
        user(1, "Mini Apps").with(RowFlag2::mini_apps_row).says("all apps"),
        user(2, "Ada Lovelace").with(RowFlag::chosen).online(),
        user(3, "Alan Turing").with(RowFlag::locked_choice).with(RowFlag2::plain_subtitle).says("already blocked"),
        user(4, "Linus").with(RowFlag2::auto_delete_row).says("auto-delete after 1 day").set(&Row::ttl, 1),
        channel(5, "Daily News").set(&Row::badge, Badge::verified),
    };
}

std::unique_ptr<mui::Area> lists() {
    using enum ChatListMode;
    // The keys agree with chat_rows(): 5 is Workshop and 2 is Ada. The name takes the place of %s
    // in the sender format.
    const SearchScopeRecord card{.label = "Search messages in",
                                 .scope = "This Group",
                                 .chat_key = 5,
                                 .chat_title = "Workshop",
                                 .chat_shown = true,
                                 .sender_format = "From: %s",
                                 .sender_key = 2,
                                 .sender_name = "Ada"};
    // A single hit, which is the number in the "Found 1" that OfLists looks for.
    const ChatRowList hits{{user(2, "Ada Lovelace").says("a found message")}};
    // Built ahead of the layout because the results are added by a method call after the topics
    // are in, and that needs a named object. It is moved into its column further down.
    auto search = list_of(chats, topics(), MUIA_ChatList_Compact(true), MUIA_ChatList_ScopeCard(&card));
    search->call(MUIM_ChatList_AddSearchResults, &hits, ResultPage::first);
    // Three rows, as many as MUIA_ChatList_Rows(3) names for this list. The active chat there, 4,
    // is Linus, who is element 3 of people() and stands second here.
    const std::vector<Row> mentions{
        user(1, "Bot").with(RowFlag::command).says("/start").set(&Row::draft, "Begin again"), people()[3], people()[1]};
    // Four columns side by side: vertical tabs, the chat list under horizontal tabs, the headers
    // with the search and mention lists, and last the picker, the contacts and tabs in three
    // columns.
    return mui::hgroup(
        tabs_of(MUIA_FolderTabs_Vertical(true), MUIA_FolderTabs_MenuButton(true), MUIA_FolderTabs_EditText("Edit"),
                MUIA_FolderTabs_SettingsText("Settings")),
        mui::vgroup(tabs_of(), list_of(chats, chat_rows(), MUIA_ChatList_ActiveChat(6))),
        mui::vgroup(list_of(header, {}, profile(chat_rows()[1]), MUIA_ChatList_InfoShown(true)),
                    list_of(header, {}, profile(chat_rows()[3]), MUIA_ChatList_BackButton(true)),
                    list_of(header, {}, MUIA_ChatList_Title("Photos"), MUIA_ChatList_BackButton(true)),
                    list_of(header, {}, MUIA_ChatList_Title("Workshop"), MUIA_ChatList_BackArrow(true),
                            MUIA_ChatList_Subtitle("12 members")),
                    std::move(search),
                    list_of(short_list, mentions, MUIA_ChatList_Rows(3), MUIA_ChatList_ActiveChat(4))),
        mui::vgroup(list_of(picker, picks(), MUIA_ChatList_MultiSelect(true)),
                    list_of(contacts, people(), MUIA_ChatList_LetterIndex(true), MUIA_ChatList_SelectionChanged(1)),
                    tabs_of(MUIA_FolderTabs_Columns(3))));
}

// Several texts that OfPanels expects come from numbers given here: "12 photos" from the first of
// the media counts "12 1 3", "4 MEM" from the group's member count, and "2 chats" from the member
// count of the saved messages row.
std::unique_ptr<mui::Area> panels() {
    PeerAppearance collector{.key = 1020};
    collector.status = {.kind = PeerEmojiStatus::Kind::collectible,
                        .collectible_id = 5,
                        .center_color = 0x70B0F0,
                        .edge_color = 0x3060B0,
                        .text_color = 0xFFFFFF,
                        .title = "Gem #5"};
    // This goes into a store outside the widgets, so it outlives the panels. The destructor of
    // Gallery empties that store, which keeps the appearance out of later tests.
    peercolor_store_peer(collector);
    const BotInfo bot{.flags = {BotFlag::has_main_app, BotFlag::has_help, BotFlag::wants_group_rights},
                      .similar_bots = 8};
    // Puts the row the panel is about first and the rows listed beneath it second. Most panels
    // pass {} for the latter and so show the profile part alone.
    const auto panel = [](Row shown, const std::vector<Row>& rows, auto... attributes) {
        return list_of(ChatListMode::info_panel, rows, profile(shown), attributes...);
    };
    // Two rows, to agree with the member count of 2 on the panel that lists them.
    const std::vector<Row> subchats{
        user(1, "My Notes").with({RowFlag2::saved_subchat, RowFlag2::my_notes}).says("Milk"),
        user(2, "Author Hidden").with({RowFlag2::saved_subchat, RowFlag2::author_hidden}).says("Psst")};
    return mui::hgroup(panel(contact(20, "Ada Lovelace")
                                 .with(RowFlag::premium)
                                 .online()
                                 .set(&Row::phone, "447700900123")
                                 .set(&Row::username, "ada")
                                 .set(&Row::common_chat_count, 3),
                             {}, MUIA_ChatList_About("Poetical scientist. Notes at www.example.org\nAsk @charles"),
                             MUIA_ChatList_MediaCounts("12 1 3")),
                       panel(group(21, "Weekend Hikers")
                                 .with({RowFlag::can_invite, RowFlag::admin})
                                 .set(&Row::member_count, 4)
                                 .set(&Row::username, "hikers")
                                 .set(&Row::badge, Badge::verified),
                             people(), MUIA_ChatList_About("Up early, back late."), MUIA_ChatList_BackButton(true)),
                       panel(user(22, "Weather")
                                 .with(RowFlag::bot)
                                 .set(&Row::username, "weather_bot")
                                 .set(&Row::bot_users, 123'456u)
                                 .set(&Row::badge, Badge::fake),
                             {}, MUIA_ChatList_BotInfo(&bot)),
                       mui::vgroup(panel(user(23, "Me").with(RowFlag::saved_messages).set(&Row::member_count, 2),
                                         subchats, MUIA_ChatList_MediaCounts("4"), MUIA_ChatList_HighlightPeer(1002)),
                                   panel(user(24, "Grace Hopper").with({RowFlag::self, RowFlag::premium}).online(), {},
                                         MUIA_ChatList_NoMediaCounts(true)),
                                   panel(user(25, "Linus"), {group(1, "Weekend Hikers")},
                                         MUIA_ChatList_SectionTitle("Groups in common"))));
}

// One way of looking at the same contents. The name ends up both in the screenshot's name and in
// the test's name, so it must be unique and made of letters, digits and underscores, as GoogleTest
// demands.
struct Look {
    const char* name;
    Theme theme;
    int width;
    UiOptions screen;
};

class Gallery : public ListTest, public testing::WithParamInterface<Look> {
protected:
    // The screen options have to reach ListTest as it is constructed. GetParam is static, so it
    // can be read here although the parameter base is constructed after ListTest.
    Gallery() : ListTest(GetParam().screen) { draw_set_theme(GetParam().theme); }
    // Runs after a failed test too, so a failure in one look does not leave stored peer
    // appearances for the next.
    ~Gallery() override { peercolor_reset(); }

    // The look decides the width while the height stays 720. Time is moved on before the picture
    // is taken, so the picture shows the state 1400 ms after opening. With the look light_wide,
    // "chat_lists" becomes "chat_lists_light_wide".
    void exhibit(std::unique_ptr<mui::Area> contents, std::string_view name) {
        show(std::move(contents), {GetParam().width, 720});
        advance(1400ms);
        screenshot(std::string(name) + '_' + GetParam().name);
    }
};

TEST_P(Gallery, OfLists) {
    // The texts below can be traced to the rows: "9999+" is the capped form of 10'000 unread
    // messages, "PINNED" goes with the two pinned chats and "/start" with the command row. The
    // checks are EXPECT, so one run reports every missing text by name.
    exhibit(lists(), "chat_lists");
    for (const char* text : {"PINNED", "9999+", "Draft:", "Chairs", "Found 1", "User types", "/start", "Settings"})
        EXPECT_TRUE(shows(text)) << text;
    // Grace Hopper's row has the draft and is the active chat, so the label must take the colour
    // of selected text for the row to stay readable.
    EXPECT_EQ(locate("Draft:").color, draw_color(Slot::selection_text));
}

TEST_P(Gallery, OfPanels) {
    exhibit(panels(), "info_panels");
    for (const char* text : {"12 photos", "4 MEM", "owner", "Open App", "FAKE", "2 chats", "My Profile"})
        EXPECT_TRUE(shows(text)) << text;
}

// Four looks times two tests make eight tests, named like Looks/Gallery.OfLists/light_wide. In the
// last look the width of 1100 and the height of 720 double to 2200 and 1440, which still fit the
// screen of 2240 by 1500.
INSTANTIATE_TEST_SUITE_P(
    Looks, Gallery,
    testing::Values(Look{"light_wide", Theme::light, 1240, {}}, Look{"dark_narrow", Theme::dark, 740, {}},
                    Look{"light_narrow_palette", Theme::light, 740, {.depth = 8}},
                    Look{"dark_wide_double", Theme::dark, 1100, {.screen_size = {2240, 1500}, .scale_percent = 200}}),
    [](const auto& info) { return info.param.name; });

} // namespace
