#include "core/service_settings.h"
#include "e2e/people/people_test.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/ui/qr_reader.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace {

class InfoPanelTest : public PeopleTest {
protected:
    void SetUp() override {
        // An emoji in the name, which editing the contact has to keep.
        server.world()->users.at(peer("Maya Lindqvist")).profile["last_name"] = "Lindqvist 🌲";
        log_in();
        open_chat("Maya Lindqvist", "cinnamon buns");
        await([&] { return info_shows("Early trains and long walks"); });
        await_worker(); // the counts that come later move the rows below them
    }

    ListPanel& media_list() { return *main_window().media_panel; }
};

/// Maya has sent a whole film of photos, more than one page of the shared media.
class SharedMediaTest : public InfoPanelTest {
protected:
    static constexpr int planted_photos = 40;

    void SetUp() override {
        plant_photos();
        log_in();
        open_chat("Maya Lindqvist", "Frame 39");
        await([&] { return info_shows("Early trains and long walks"); });
    }

    void plant_photos() {
        const localdc::Id maya = peer("Maya Lindqvist");
        const auto world = server.world();
        localdc::Json photo;
        for (const int32_t id : world->history(robin, maya)) {
            const localdc::Json& content = world->message_at(robin, maya, id).content;
            if (content.contains("media") && localdc::name_of(content.at("media")) == "messageMediaPhoto")
                photo = content.at("media");
        }
        ASSERT_FALSE(photo.is_null());
        for (int i = 0; i < planted_photos; ++i)
            world->send_media(maya, robin, photo, "Frame " + std::to_string(i));
    }
};

TEST_F(InfoPanelTest, ShowsThePhoneTheBioAndTheSharedMedia) {
    const Size window_size = main_window().win_main->box().size();
    EXPECT_TRUE(info_shows("+1 555 0110"));
    await([&] { return info_shows("photos") || info_shows("1 photo"); });
    screenshots("info_panel");

    click_in_info(info_shows("1 photo") ? "1 photo" : "photos");
    request_where("messages.search", [](const localdc::Json& search) {
        return localdc::name_of(search.at("filter")) == "inputMessagesFilterPhotos";
    });
    await([&] { return main_window().media_group->get(MUIA_ShowMe) && info_shows("Photos"); });
    EXPECT_FALSE(main_window().info_list_group->get(MUIA_ShowMe));
    screenshots("shared_photos");

    click(main_window().info_header);
    await([&] { return main_window().info_list_group->get(MUIA_ShowMe); });
    EXPECT_FALSE(main_window().media_group->get(MUIA_ShowMe));
    EXPECT_TRUE(info_shows("Early trains and long walks"));
    // The panel is never empty on the way, so the window keeps its size.
    EXPECT_EQ(main_window().win_main->box().size(), window_size);
}

TEST_F(InfoPanelTest, ALinkWithoutAPageTitleIsNamedByItsHost) {
    type("Look at https://www.Example.org/trains/timetable?line=4\n");
    await([&] { return info_shows("1 link"); });
    click_in_info("1 link");
    await([&] { return main_window().media_group->get(MUIA_ShowMe) && info_shows("Example.org"); });
    // The host starts the title line, above the message and its address.
    const FoundText title = locate_in(main_window().info_panel, "Example.org");
    const FoundText details = locate_in(main_window().info_panel, "Look at");
    EXPECT_EQ(title.box.x, details.box.x);
    EXPECT_LT(title.box.y, details.box.y);
    EXPECT_TRUE(info_shows("E"));
    screenshots("shared_links");
}

TEST_F(InfoPanelTest, APhotoOfTheSharedMediaOpensInTheViewer) {
    record_openings();

    await([&] { return info_shows("1 photo"); });
    click_in_info("1 photo");
    const auto tile = [&] {
        for (int32_t index = 0; index < media_list().count(); ++index) {
            if (media_list().entry(index)->kind == ListKind::tile)
                return index;
        }
        return -1;
    };
    await([&] { return main_window().media_group->get(MUIA_ShowMe) && tile() >= 0; });
    click(media_list().entry_box(tile()).translated(main_window().win_main->box().origin()).center());
    await([&] { return !openings().empty(); });
    EXPECT_THAT(openings(), testing::StartsWith("[/")) << "a file of the picture cache";
    EXPECT_TRUE(main_window().media_group->get(MUIA_ShowMe)) << "the list stays for the next one";
}

TEST_F(InfoPanelTest, AProfileOpenedOfflineComesOnceTheConnectionIsBack) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    open_chat("Maya Lindqvist", "cinnamon buns");
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await_worker();
    EXPECT_FALSE(info_shows("+1 555 0101"));

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([&] { return info_shows("+1 555 0101"); });
}

/// A contact shared while there is no connection is taken at once: its card waits in the chat it goes to, whose row
/// names it with the waiting clock, no box tells of a failure, and it goes once as soon as the connection is back.
TEST_F(InfoPanelTest, AContactSharedOfflineWaitsAndGoesOnceTheConnectionIsBack) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return has_window("Connecting to Telegram ..."); });
    click_in_info("Share contact");
    await([&] { return has_window("Share with..."); });
    type("Sam");
    await([&] { return times_shown("Sam Okafor") >= 2; });
    click(locate("Okafor").box.center());
    await([&] { return shows_in(main_window().chat_header, "Sam Okafor"); });
    await([&] { return view_shows("The contact has been sent."); });
    screenshot("contact_waiting_offline");
    settle();
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Share contact")));
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    server.faults()->refuse_connections = false;
    await([&] { return !has_window("Connecting to Telegram ..."); });
    const localdc::Json sent = request_of("messages.sendMedia");
    EXPECT_EQ(localdc::name_of(sent.at("media")), "inputMediaContact");
    await([&] { return view_shows("Maya Lindqvist") && view_shows("SEND MESSAGE"); });
    settle();
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
}

TEST_F(InfoPanelTest, EditsSharesAndDeletesTheContact) {
    const auto edit = [&] {
        click_in_info("Edit contact");
        await([&] { return has_window("Edit contact"); });
    };
    edit();
    screenshots("edit_contact", edit);
    click(locate(":evergreen_tree:").box.center());
    press_key(RAWKEY_RETURN);
    const localdc::Json added = request_of("contacts.addContact");
    EXPECT_EQ(added.at("first_name"), "Maya");
    EXPECT_EQ(added.at("last_name"), "Lindqvist 🌲");
    await([&] { return !server.requests("contacts.addContact").empty() && !shows(":evergreen_tree:"); });

    server.forget_requests();
    const auto share = [&] {
        click_in_info("Share contact");
        await([&] { return has_window("Share with..."); });
    };
    share();
    screenshots("share_contact", share);
    type("Sam");
    await([&] { return times_shown("Sam Okafor") >= 2; });
    click(locate("Okafor").box.center());
    const localdc::Json sent = request_of("messages.sendMedia");
    EXPECT_EQ(localdc::name_of(sent.at("media")), "inputMediaContact");
    EXPECT_EQ(sent.at("media").at("phone_number"), "15550110");
    // Sharing opens the chat it went to, whose panel fills and moves its rows as the answers come.
    await([&] { return shows_in(main_window().chat_header, "Sam Okafor") && info_shows("Delete contact"); });
    await_worker();

    server.forget_requests();
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    click_in_info("Delete contact");
    await_request("contacts.deleteContacts");
    await([&] { return info_shows("Add to contacts"); });
}

TEST_F(InfoPanelTest, ARowActsAsAButtonDoesOnAReleaseOverIt) {
    const Point row = locate_in(main_window().info_panel, "Edit contact").box.center();
    mouse_down(row);
    EXPECT_FALSE(has_window("Edit contact")) << "a row acts only once the button is up";
    // Let go elsewhere, it does nothing: not over the list, nor over another row.
    mouse_up(point_in(main_window().chat_view, 20, 20));
    mouse_down(row);
    mouse_up(locate_in(main_window().info_panel, "Share contact").box.center());
    mouse_down(locate_in(main_window().info_panel, "Message").box.center());
    mouse_up(row);
    await_worker();
    EXPECT_FALSE(has_window("Edit contact"));
    EXPECT_FALSE(has_window("Share with..."));

    mouse_down(row);
    mouse_up(row);
    await([&] { return has_window("Edit contact"); });
}

TEST_F(InfoPanelTest, BlockingSwapsTheComposerForUnblock) {
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    click_in_info("Block user");
    await_request("contacts.block");
    await([&] { return shows("UNBLOCK") && info_shows("Unblock user"); });
    screenshots("blocked_user");

    click("UNBLOCK");
    await_request("contacts.unblock");
    await([&] { return !shows("UNBLOCK") && info_shows("Block user"); });
}

/// A block that the service takes and never answers may have been made: the box says so, names no reason, and the
/// composer stays as it was.
TEST_F(InfoPanelTest, ABlockWithoutAnAnswerIsToldAsUncertain) {
    std::string told;
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       told = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                       std::ranges::replace(told, '\n', ' ');
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("contacts.block", localdc::Mishap::ignore);
    click_in_info("Block user");
    await_request("contacts.block");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the user was blocked"));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("?")));
    EXPECT_FALSE(shows("UNBLOCK"));
}

/// A block that the service made but did not answer shows once the service speaks again: the panel offers to unblock,
/// and the composer gives way to UNBLOCK, without the chat being opened again.
TEST_F(InfoPanelTest, ABlockMadeWithoutAnAnswerShowsOnceTheServiceSpeaks) {
    bool told = false;
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       told = true;
                       press_key(RAWKEY_RETURN);
                   });
    const size_t blocked_before = server.world()->users.at(robin).blocked.size();
    server.mishandle_next("contacts.block", localdc::Mishap::drop_after);
    click_in_info("Block user");
    await([&] { return told; });
    wait_until(
        [&] {
            advance(1s);
            return shows("UNBLOCK") && info_shows("Unblock user");
        },
        "the block as the service has it");
    EXPECT_EQ(server.world()->users.at(robin).blocked.size(), blocked_before + 1);
    screenshot("block_caught_up");
}

/// A panel action that the service refuses is told in a box named after it, with the wait that the service asks
/// for in words, and the panel stays as it was: before, one box said "The action failed" with the bare error name.
TEST_F(InfoPanelTest, ARefusedActionIsToldUnderItsNameWithTheWait) {
    const struct {
        std::string_view entry;
        std::string_view method;
        localdc::RpcError refusal;
        std::string_view told;
    } cases[] = {
        {"Block user",
         "contacts.block",
         {420, "FLOOD_WAIT_300"},
         "The user could not be blocked: Too many tries. Please try again in 5 minutes."},
        {"Delete contact",
         "contacts.deleteContacts",
         {400, "CONTACT_ID_INVALID"},
         "The contact could not be deleted: CONTACT_ID_INVALID"},
    };
    for (const auto& [entry, method, refusal, told] : cases) {
        SCOPED_TRACE(entry);
        std::string box;
        bool titled = false;
        meanwhile([this] { press_key(RAWKEY_RETURN); }); // the question before the action
        meanwhile_when([&] { return shows("could not be"); },
                       [&] {
                           titled = std::ranges::count(window_titles(), entry) > 0;
                           box = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                           std::ranges::replace(box, '\n', ' ');
                           press_key(RAWKEY_RETURN);
                       });
        server.fail_next(method, refusal);
        click_in_info(entry);
        await_request(method);
        await([&] { return !box.empty(); });
        EXPECT_THAT(box, testing::HasSubstr(told));
        EXPECT_TRUE(titled) << "the box bears the action's name";
        await_worker();
        EXPECT_TRUE(info_shows(entry)) << "the panel stays as it was";
        EXPECT_FALSE(shows("UNBLOCK"));
        server.forget_requests();
    }
}

/// A join that the service refuses for a reason without words of its own is told with that reason: before, nothing
/// was said at all.
TEST_F(InfoPanelTest, ARefusedJoinIsTold) {
    server.world()->send_text(peer("Sam Okafor"), robin, "Have a look at @nightsky");
    open_chat("Sam Okafor", "@nightsky");
    click(message_with("@nightsky"));
    await([&] { return shows("JOIN CHANNEL") && info_shows("Join"); });
    std::string box;
    meanwhile_when([&] { return shows("You could not join"); },
                   [&] {
                       box = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                       std::ranges::replace(box, '\n', ' ');
                       press_key(RAWKEY_RETURN);
                   });
    server.fail_next("channels.joinChannel", {420, "FLOOD_WAIT_45"});
    click_in_info("Join");
    await_request("channels.joinChannel");
    await([&] { return !box.empty(); });
    EXPECT_THAT(box, testing::HasSubstr("You could not join: Too many tries. Please try again in 45 seconds."));
    EXPECT_TRUE(shows("JOIN CHANNEL"));
}

/// A join that the service takes and never answers may have been made: the view says so, as for a join by a link,
/// and names no reason.
TEST_F(InfoPanelTest, AJoinWithoutAnAnswerIsToldAsUncertain) {
    server.world()->send_text(peer("Sam Okafor"), robin, "Have a look at @nightsky");
    open_chat("Sam Okafor", "@nightsky");
    click(message_with("@nightsky"));
    await([&] { return shows("JOIN CHANNEL") && info_shows("Join"); });
    server.mishandle_next("channels.joinChannel", localdc::Mishap::ignore);
    click_in_info("Join");
    await_request("channels.joinChannel");
    await([&] { return view_shows("Telegram did not answer: it is not known whether you joined."); });
}

/// A join from the bar says at once that it waits and takes no second click; its answer, come after the box that
/// told it as unknown, is then followed by the bar and by the panel alike (before, the panel went on offering Join).
TEST_F(InfoPanelTest, AJoinFromTheBarWaitsVisiblyAndALateAnswerIsFollowedEverywhere) {
    server.world()->send_text(peer("Sam Okafor"), robin, "Have a look at @nightsky");
    open_chat("Sam Okafor", "@nightsky");
    click(message_with("@nightsky"));
    await([&] { return shows("JOIN CHANNEL") && info_shows("Join"); });
    server.mishandle_next("channels.joinChannel", localdc::Mishap::hold_answer);
    click("JOIN CHANNEL");
    await_request("channels.joinChannel");
    await([&] { return shows("Waiting for Telegram..."); });
    screenshot("join_waits");
    EXPECT_FALSE(shows("JOIN CHANNEL"));
    click("Waiting for Telegram...");
    settle();
    EXPECT_EQ(server.requests("channels.joinChannel").size(), 1U);
    await([&] { return view_shows("Telegram did not answer: it is not known whether you joined."); });
    server.release_answers();
    await([&] { return shows("MUTE NOTIFICATIONS"); });
    await([&] { return info_shows("Leave"); });
    EXPECT_FALSE(info_shows("Join"));
}

/// A join from the panel's own button says at once, greyed, that it waits, and takes no second click; once its answer
/// is given up on the panel offers Join again, and follows the join when the answer comes late.
TEST_F(InfoPanelTest, AJoinFromThePanelWaitsVisiblyAndALateAnswerIsFollowed) {
    server.world()->send_text(peer("Sam Okafor"), robin, "Have a look at @nightsky");
    open_chat("Sam Okafor", "@nightsky");
    click(message_with("@nightsky"));
    await([&] { return shows("JOIN CHANNEL") && info_shows("Join"); });
    server.mishandle_next("channels.joinChannel", localdc::Mishap::hold_answer);
    click_in_info("Join");
    await_request("channels.joinChannel");
    await([&] { return info_shows("Waiting..."); });
    screenshot("panel_join_waits");
    EXPECT_FALSE(info_shows("Join"));
    click_in_info("Waiting...");
    settle();
    EXPECT_EQ(server.requests("channels.joinChannel").size(), 1U);
    await([&] { return view_shows("Telegram did not answer: it is not known whether you joined."); });
    await([&] { return info_shows("Join") && !info_shows("Waiting..."); });
    server.release_answers();
    await([&] { return info_shows("Leave"); });
    EXPECT_FALSE(info_shows("Join"));
}

TEST_F(InfoPanelTest, TheQrCodeOfTheUsernameIsCopiedAndShared) {
    const auto open_qr = [&] {
        const Rect username = locate_in(main_window().info_list, "@mayalind").box;
        click(Point{box_of(main_window().info_list).right() - 24, username.center().y});
        await([&] { return has_window("QR Code"); });
    };
    open_qr();
    EXPECT_TRUE(shows("@MAYALIND")) << "the name on the card";
    EXPECT_FALSE(shows("to join your group"));
    screenshots("username_qr", open_qr);

    click("Copy");
    await_text("QR Code copied to clipboard.");
    const std::string link = "https://" + service_settings().link_host() + "/mayalind";
    EXPECT_EQ(scan_qr_picture(desktop().clipboard_picture()), link);

    click("Share");
    await([&] { return has_window("Share with..."); });
    click(locate("Sam Okafor").box.center());
    click("Send");
    await_request("messages.sendMedia");
    await([&] {
        auto world = server.world();
        const std::set<int32_t>& ids = world->history(robin, sam);
        return !ids.empty() && world->message_at(robin, sam, *ids.rbegin()).content.value("message", "") == link;
    });
    click("Close");
    await([&] { return !has_window("QR Code"); });
}

/// Weather Bot with a help command and a privacy policy of its own, and an opener that writes down what it gets.
/// As the window narrows, the panel beside a group keeps the count of its members whole, up to where it steps aside.
TEST_F(PeopleTest, TheMembersCountStaysWholeInANarrowWindow) {
    open_chat("Weekend Hikers", "The ridge wins.");
    await_worker();
    int widest = 0;
    int narrowest = std::numeric_limits<int>::max();
    // The window's parts are measured in lines of the font, and so are its widths here, so that each step meets the
    // same layout at every scale; the window stands at the screen's corner, where the widest is shown whole.
    const Point corner = desktop().screen_info().work_area.origin();
    for (int width = 1200; width >= 800; width -= 25) {
        move_window(Rect::at(corner, {font_scaled(width), scaled(800)}));
        if (!main_window().info_panel->is_shown() || box_of(main_window().info_panel).empty())
            continue;
        widest = std::max(widest, box_of(main_window().info_panel).width);
        narrowest = std::min(narrowest, box_of(main_window().info_panel).width);
        EXPECT_TRUE(info_shows("7 MEMBERS")) << "in a window " << width << " wide";
    }
    screenshot("members_count_narrow");
    EXPECT_LT(narrowest, widest) << "the panel narrowed before it stepped aside";
}

class BotPanelTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Json& info = world->users.at(world->named("Weather Bot")).full["bot_info"];
            info["commands"].push_back(
                localdc::make("botCommand", {{"command", "help"}, {"description", "How to ask"}}));
            info["privacy_policy_url"] = "https://weather.example/privacy";
        }
        record_openings();
        log_in();
        open_chat("Weather Bot", "a light wind");
        await_worker();
    }
};

TEST_F(BotPanelTest, OffersWhatTheBotHasAndActsOnIt) {
    await([&] { return info_shows("Bot Help") && info_shows("Bot Privacy Policy") && info_shows("Add to Group"); });
    screenshots("bot_panel");

    click_in_info("Bot Help");
    request_where("messages.sendMessage",
                  [](const localdc::Json& sent) { return sent.value("message", "") == "/help"; });

    click_in_info("Bot Privacy Policy");
    wait_until([] { return openings() == "[https://weather.example/privacy]\n"; }, "the bot's own privacy page");

    click_in_info("1 similar bot");
    await([&] { return info_shows("Similar bots") && info_shows("GIF Search"); });
    click_in_info("GIF Search");
    await([&] { return shows_in(main_window().chat_header, "GIF Search"); });

    open_chat("Weather Bot", "a light wind");
    await([&] { return info_shows("Add to Group"); });
    click_in_info("Add to Group");
    await([&] { return has_window("Select a Group"); });
    EXPECT_TRUE(shows("Weekend Hikers"));
}

/// Weather Bot has a main app, whose address this service does not give.
class MainAppTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            world->users.at(world->named("Weather Bot")).profile["bot_has_main_app"] = true;
        }
        log_in();
        open_chat("Weather Bot", "a light wind");
        await_worker();
    }
};

/// The address is asked for; a refusal names the service's reason, and a missing answer says that none came. Each
/// box, and the one that offers the address, is titled with the bot's name.
TEST_F(MainAppTest, OpenAppAsksForTheAddressAndARefusalIsTold) {
    await([&] { return info_shows("Open App"); });
    const auto title_after_open = [&](std::string_view text, size_t times, auto close) {
        std::string title;
        meanwhile_when([&] { return shows(text); },
                       [&] {
                           title = static_cast<const host::HeadlessWindow*>(desktop().active_window())->options().title;
                           screenshot("main_app_box_" + std::to_string(times));
                           close();
                       });
        click_in_info("Open App");
        await_request("messages.requestMainWebView", times);
        await([&] { return !title.empty(); });
        return title;
    };
    const auto press_return = [&] { press_key(RAWKEY_RETURN); };
    EXPECT_EQ(title_after_open("The action failed (METHOD_NOT_IMPLEMENTED).", 1, press_return), "Weather Bot");
    server.mishandle_next("messages.requestMainWebView", localdc::Mishap::ignore);
    EXPECT_EQ(title_after_open("Telegram did not answer, so the app cannot be opened.", 2, press_return),
              "Weather Bot");
    server.answer("messages.requestMainWebView",
                  localdc::make("webViewResultUrl", {{"url", "https://example.org/app"}}));
    EXPECT_EQ(title_after_open("example.org/app", 3, [&] { click("Cancel"); }), "Weather Bot");
}

/// Robin runs a channel of her own, may not invite to "Family", keeps "Flat 4B" in the archive, and may invite to
/// "Field Notes" but appoints nobody there.
class AddBotTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            world->add_chat(localdc::ChatKind::channel, robin, "Ridge Log");
            world->chats.at(world->named("Field Notes")).members.at(robin).admin_rights =
                localdc::make("chatAdminRights", {{"invite_users", true}, {"post_messages", true}});
            world->chats.at(world->named("Family")).profile["default_banned_rights"] =
                localdc::make("chatBannedRights", {{"invite_users", true}});
        }
        prepare();
        log_in();
        open_chat("Weather Bot", "a light wind");
        await_worker();
    }

    virtual void prepare() {}

    /// The titles "Select a Group" offers, in order.
    std::vector<std::string> offered(std::string_view entry) {
        await([&] { return info_shows(entry); });
        click_in_info(entry);
        await([&] { return has_window("Select a Group"); });
        std::vector<std::string> titles;
        ChatList& list = *picker.forward_window.list;
        for (int32_t index = 0; const ChatListRow* row = list.call(MUIM_ChatList_GetByIndex, index); ++index) {
            EXPECT_FALSE(row->has(RowFlag::chosen)) << row->title.view();
            titles.emplace_back(row->title.view());
        }
        return titles;
    }
};

TEST_F(AddBotTest, OffersTheGroupsOneMayAddToWithTheArchivedOnesLast) {
    const std::vector<std::string> titles = offered("Add to Group");
    for (const char* title : {"Weekend Hikers", "Open Workshop", "Ridge Log"})
        EXPECT_NE(std::ranges::find(titles, title), titles.end()) << title;
    for (const char* title : {"Family", "Field Notes", "Maya Lindqvist", "Weather Bot"})
        EXPECT_EQ(std::ranges::find(titles, title), titles.end()) << title;
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "Flat 4B");
    screenshots("add_bot_to_group", [&] { offered("Add to Group"); });

    meanwhile([&] {
        EXPECT_TRUE(has_window("Add to Group"));
        EXPECT_TRUE(shows("Add the bot to «Weekend Hikers»?"));
        press_key(RAWKEY_RETURN);
    });
    click(locate_in(picker.forward_window.list, "Weekend Hikers").box.center());
    await([&] {
        auto world = server.world();
        return world->chats.at(world->named("Weekend Hikers")).members.contains(world->named("Weather Bot"));
    });
    EXPECT_FALSE(has_window("Select a Group"));
}

TEST_F(AddBotTest, ABotAlreadyInTheGroupIsToldSo) {
    {
        auto world = server.world();
        world->add_member(world->chats.at(world->named("Weekend Hikers")), world->named("Weather Bot"), robin);
    }
    offered("Add to Group");
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    bool told = false;
    std::function<void()> answer = [&] {
        if (!shows("The bot is already a member of the group."))
            return meanwhile(answer);
        told = true;
        press_key(RAWKEY_RETURN);
    };
    meanwhile(answer);
    click(locate_in(picker.forward_window.list, "Weekend Hikers").box.center());
    await_request("channels.inviteToChannel");
    await([&] { return told; });
}

/// Weather Bot may not join groups, supergroups included, but asks to run channels.
class ChannelBotTest : public AddBotTest {
protected:
    void prepare() override {
        auto world = server.world();
        localdc::User& bot = world->users.at(world->named("Weather Bot"));
        bot.profile["bot_nochats"] = true;
        bot.full["bot_broadcast_admin_rights"] = localdc::make("chatAdminRights", {{"post_messages", true}});
    }
};

TEST_F(ChannelBotTest, OffersOnlyChannelsWhereOneAppointsAdministratorsAndAChannelOpensTheRights) {
    // Robin may appoint administrators in Weekend Hikers too, but a supergroup would refuse the bot.
    const std::vector<std::string> titles = offered("Add to Channel");
    EXPECT_EQ(titles, (std::vector<std::string>{"Ridge Log"}));
    const auto choose = [&] {
        click(locate_in(picker.forward_window.list, "Ridge Log").box.center());
        await_text("What can this admin do?");
    };
    choose();
    EXPECT_FALSE(has_window("Select a Group"));
    screenshots("add_bot_to_channel", [&] {
        if (!shows("What can this admin do?")) {
            offered("Add to Channel");
            choose();
        }
    });
}

TEST_F(BotPanelTest, ReportAsksWhyAndARestartedBotIsStartedAgain) {
    await([&] { return info_shows("Report"); });
    meanwhile([&] {
        EXPECT_TRUE(shows("Why do you want to report Weather Bot?"));
        press_key(RAWKEY_ESC);
    });
    click_in_info("Report");
    await_worker();
    EXPECT_TRUE(server.requests("account.reportPeer").empty()) << "Cancel sends nothing";

    // The panel acts on the press, so the box opens with the button still down.
    meanwhile([&] {
        mouse_up(locate("Other").box.center());
        click("Other");
    });
    bool thanked = false;
    // The service's answer brings a word of thanks, in a box of its own, once it is drawn.
    std::function<void()> thank = [&] {
        if (!shows("will be reviewed"))
            return meanwhile(thank);
        thanked = true;
        press_key(RAWKEY_RETURN);
    };
    meanwhile(thank);
    click_in_info("Report");
    EXPECT_EQ(request_of("account.reportPeer").at("reason").value("_", ""), "inputReportReasonOther");
    await([&] { return thanked; });

    click_in_info("Stop and block bot");
    await_request("contacts.block");
    await([&] { return info_shows("Restart bot"); }); // the more menu follows the panel's word on the block

    server.forget_requests();
    // The three dots at the top of the panel, whose margins follow the font.
    const Rect panel = box_of(main_window().info_list);
    meanwhile([&] { click("Restart bot"); });
    click(Point{panel.right() - font_scaled(44), panel.y + font_scaled(25)});
    await_request("contacts.unblock");
    request_where("messages.sendMessage",
                  [](const localdc::Json& sent) { return sent.value("message", "") == "/start"; });
}

TEST_F(SharedMediaTest, PagesAsTheListIsScrolled) {
    await([&] { return info_shows("41 photos"); });
    click_in_info("41 photos");
    await(
        [&] { return !server.requests("messages.search").empty() && media_list().call(MUIM_ListPanel_GetEntry, 30); });
    EXPECT_FALSE(media_list().call(MUIM_ListPanel_GetEntry, 40));
    await([&] {
        wheel(&media_list(), 20);
        return media_list().call(MUIM_ListPanel_GetEntry, 41) != nullptr;
    });
    const localdc::Json second = request_where("messages.search", [](const localdc::Json& search) {
        return localdc::name_of(search.at("filter")) == "inputMessagesFilterPhotos"
               && search.value("offset_id", 0) != 0;
    });
    EXPECT_GT(second.at("offset_id").get<int32_t>(), 0);
    screenshots("shared_photos_paged");
}

} // namespace
