// Translating messages by the service, one at a time in the translation window.

#include "e2e/people/people_test.h"
#include "gui/app/preferences.h"
#include "gui/features/translation/translate_window.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/rich_text.h"
#include "localdc/world/text.h"
#include "platform/desktop/clipboard.h"

namespace {

using localdc::Json;

constexpr std::string_view german = "Hallo Freunde, das Wetter ist heute sehr schön und wir gehen wandern.";
// The service's answer to the German text, in full, so that a copy can be compared to the last
// letter.
constexpr std::string_view translated = "Hello Friends, the Weather is today very beautiful and we go hiking.";
// English is on the Do Not Translate list from the start: adding German to it later gives "en,de".
constexpr std::string_view english = "The weather is lovely today and we are going for a walk in the hills.";
// "Morgen" is bold, "Haus" a link and "geheim" a spoiler; offsets in UTF-16 units.
constexpr std::string_view styled = "Guten Morgen! Sieh hier: das Haus ist geheim und sehr schön.";

class TranslationTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            // The messages are in place, and this handle is given up at the end of the block,
            // before log_in() starts the program.
            auto world = server.world();
            world->send_text(sam, robin, german);
            world->send_text(sam, robin, english);
            // "Guten " is 6 units long, so "Morgen" begins at 6; "Haus" follows 29 units and
            // "geheim" 38. The only letter outside ASCII comes after all three, so it shifts none
            // of them.
            const Json entities = Json::array({
                localdc::make("messageEntityBold", {{"offset", 6}, {"length", 6}}),
                localdc::make("messageEntityTextUrl",
                              {{"offset", 29}, {"length", 4}, {"url", "https://example.org/haus"}}),
                localdc::make("messageEntitySpoiler", {{"offset", 38}, {"length", 6}}),
            });
            world->post({.from = sam, .to = robin, .content = localdc::text_content(styled, entities)});
            localdc::Chat& family = world->chats.at(world->named("Family"));
            // Forbids copying out of this chat. Its message has the same text as the one from Sam,
            // so the chat's rule is the only difference between the two clipboard tests.
            family.profile["noforwards"] = true;
            world->send_text(family.creator, family.id, german);
        }
        log_in();
    }

    void open_translation_settings() {
        // Handed over first, since the click on the next line opens the side menu and the entry
        // must be clicked while the menu is up.
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("Language");
        // Waits for the row as well as for the title, because callers click the switch by its text
        // right away.
        await([&] { return has_window("Language") && shows("Show Translate Button"); });
    }

    // The click flips the switch, so this works only from off. With "1" already stored it would
    // switch the entry off, and the wait for "1" would not be met.
    void switch_translate_entry_on() {
        open_translation_settings();
        click("Show Translate Button");
        await([&] { return gui_prefs_get("translatebutton") == "1"; });
        close_windows();
    }

    void close_windows() {
        // The language page and the Settings window may both be open, so Escape is pressed until
        // neither is. With none open, no key is sent.
        while (has_window("Language") || has_window("Settings"))
            press_key(RAWKEY_ESC);
    }

    // Looks into the message's menu without choosing from it. The step runs while the menu is up,
    // notes whether the entry is there and leaves by Escape, so the answer is set by the time
    // right_click() returns.
    bool menu_offers_translate(std::string_view message) {
        bool offered = false;
        meanwhile([&] {
            offered = shows("Translate");
            press_key(RAWKEY_ESC);
        });
        right_click(message_with(message));
        return offered;
    }

    // Returns once the window is open, which may be before the translation has come. Tests wait
    // for the text or the request themselves.
    void translate(std::string_view message) {
        pick_from_menu(message_with(message), "Translate");
        await([&] { return has_window("Translate"); });
    }

    // The button has no text to be found by, so its place is worked out. The entry's box is
    // relative to the window and is moved to the screen by the window's origin; the point then
    // lies half the entry's height in from its right end. An entry 40 high that ends at x = 300
    // gives x = 280.
    Point copy_button() {
        const ListPanel& row = *trwin_language_row();
        const Rect entry = row.entry_box(1).translated(row.window()->box().origin());
        return {entry.right() - entry.height / 2, entry.center().y};
    }

    void select_translation() {
        // Drags from just inside the upper left corner to just inside the lower right one, so that
        // the selection runs over all the lines.
        const Rect text = box_of(trwin_translation_text());
        drag(Point{text.x + 2, text.y + 4}, Point{text.right() - 2, text.bottom() - 4});
    }
};

TEST_F(TranslationTest, AGermanMessageOffersTranslateOnceSwitchedOnAndAnEnglishOneDoesNot) {
    open_chat("Sam Okafor", "Hallo Freunde");
    EXPECT_FALSE(menu_offers_translate("Hallo Freunde")) << "off by default";

    switch_translate_entry_on();
    EXPECT_TRUE(menu_offers_translate("Hallo Freunde"));
    EXPECT_FALSE(menu_offers_translate("The weather is lovely"));
}

TEST_F(TranslationTest, SettingsLanguagePageShowsAndSavesTheStoredSwitches) {
    // Stored before a restart, so that the page has to show what was saved and not what was
    // clicked in this run.
    store_setting("translatebutton", "1");
    store_setting("translateskip", "en,hi");
    restart();
    open_translation_settings();
    // Both codes are counted, although Hindi is not among the languages that the list offers.
    EXPECT_TRUE(shows("2 languages")) << "the page reads the stored list\n" << screen_text();

    click("Show Translate Button");
    // The switch was on, so one click must save "0".
    await([&] { return gui_prefs_get("translatebutton") == "0"; });
    // Without Premium, the list goes with the Translate entry.
    await([&] { return !shows("Do Not Translate"); });
    click("Back");
    await([&] { return has_window("Settings") && shows("Language"); });
}

TEST_F(TranslationTest, StylesLinksAndSpoilersSurviveTheTranslation) {
    switch_translate_entry_on();
    open_chat("Sam Okafor", "Guten Morgen");
    translate("Guten Morgen");
    EXPECT_EQ(request_of("messages.translateText").value("to_lang", ""), "en");
    await_text("Good Morning!");
    screenshots("translate_window", [&] {
        open_chat("Sam Okafor", "Guten Morgen");
        translate("Guten Morgen");
        await_text("Good Morning!");
    });

    // Fetched only now, because the steps given to screenshots() open the translation window again
    // and a pointer taken earlier might belong to a closed one.
    const RichText* translation = trwin_translation_text();
    const Rect area = box_of(translation);
    const FoundText morning = locate_in(translation, "Morning");
    const FoundText good = locate_in(translation, "Good");
    // Allows less than six lines' height between the text and the bottom edge of the window.
    EXPECT_LT(translation->window()->box().bottom() - area.bottom(), 6 * good.box.height)
        << "the window is as high as its texts, with no empty room below them";
    EXPECT_TRUE(morning.bold);
    EXPECT_FALSE(good.bold);
    EXPECT_NE(locate_in(translation, "House").color, good.color) << "the link keeps its word";

    EXPECT_FALSE(shows_in(area, "secret")) << "the spoiler hides its word";
    // The hidden word cannot be located, so its place is taken from its neighbours: halfway
    // between the end of "House is" and the start of "and very". If these end at 120 and start at
    // 160, the click goes to 140.
    const Rect before = locate_in(translation, "House is").box;
    const Rect after = locate_in(translation, "and very").box;
    click(Point{(before.right() + after.x) / 2, before.center().y});
    EXPECT_TRUE(shows_in(area, "secret"));

    // The word does not say where its link leads, so the address is shown first.
    record_openings();
    bool asked = false;
    meanwhile([&] {
        asked = shows("Open this link?") && shows("https://example.org/haus");
        // The question comes up while the click on the link is still under way, so the mouse
        // button is let go before "Open" is clicked.
        desktop().button(SELECTUP);
        click("Open");
    });
    click(locate_in(translation, "House").box.center());
    EXPECT_TRUE(asked);
    wait_until([] { return openings() == "[https://example.org/haus]\n"; }, "the opener");
}

TEST_F(TranslationTest, AFloodWaitIsWaitedOutAndTheRequestSentAgain) {
    switch_translate_entry_on();
    open_chat("Sam Okafor", "Hallo Freunde");
    // Fails one request only, with an error that asks for a wait of 2 seconds; the request sent
    // again gets a real answer.
    server.fail_next("messages.translateText", {420, "FLOOD_WAIT_2"});
    // No time passes but what the test lets pass, however slowly the first answer comes.
    const ManualClock::Pace pace = clock().set_pace(ManualClock::Pace::frozen);
    translate("Hallo Freunde");
    await_request("messages.translateText");
    settle();
    // While the wait lasts, the window shows neither an error nor a translation.
    EXPECT_FALSE(shows("Translate failed."));
    EXPECT_FALSE(shows("Hello Friends"));
    advance(std::chrono::seconds(1));
    // After one of the two seconds, nothing may have been sent again. The next second brings the
    // second request.
    EXPECT_EQ(server.requests("messages.translateText").size(), 1u);
    advance(std::chrono::seconds(1));
    await_request("messages.translateText", 2);
    await_text("Hello Friends, the Weather is today");
    // Gives the clock back the pace it had before the test froze it.
    clock().set_pace(pace);
}

TEST_F(TranslationTest, TheTranslationIsCopiedWhereTheChatAllowsIt) {
    switch_translate_entry_on();
    open_chat("Sam Okafor", "Hallo Freunde");
    translate("Hallo Freunde");
    await_text("Hello Friends, the Weather is today");
    // A known text shows whether the click wrote anything at all.
    clipboard_write_text("before");
    click(copy_button());
    EXPECT_EQ(clipboard_read_text(), translated);

    clipboard_write_text("before");
    select_translation();
    press_shortcut('c', IEQUALIFIER_RCOMMAND);
    // Only the beginning is compared, as the drag starts and ends a little inside the text's box.
    EXPECT_THAT(clipboard_read_text(), testing::StartsWith("Hello Friends"));
}

TEST_F(TranslationTest, AChatThatForbidsCopyingKeepsTheTranslationOffTheClipboard) {
    switch_translate_entry_on();
    open_chat("Family", "Hallo Freunde");
    translate("Hallo Freunde");
    await_text("Hello Friends, the Weather is today");
    clipboard_write_text("before");
    click(copy_button());
    select_translation();
    press_shortcut('c', IEQUALIFIER_RCOMMAND);
    // One check serves both ways of copying, since either of them would have replaced the text.
    EXPECT_EQ(clipboard_read_text(), "before");
}

TEST_F(TranslationTest, TheDoNotTranslateListSurvivesARestartAndKeepsWhatIsNotOffered) {
    store_setting("translateskip", "en,hi");
    restart();
    switch_translate_entry_on();
    open_translation_settings();
    EXPECT_TRUE(shows("2 languages"));
    click("Do Not Translate");
    await([&] { return has_window("Do Not Translate") && shows("Deutsch"); });
    EXPECT_FALSE(shows("Hindi")) << "detected, but not offered";
    screenshots("do_not_translate", [&] {
        open_translation_settings();
        click("Do Not Translate");
        await([&] { return has_window("Do Not Translate"); });
    });
    click("Deutsch");
    click("Save");
    // German is added and Hindi kept, though the page never showed it. The new code stands before
    // "hi", not at the end.
    EXPECT_EQ(gui_prefs_get("translateskip"), "en,de,hi");
    close_windows();

    restart();
    open_chat("Sam Okafor", "Hallo Freunde");
    EXPECT_FALSE(menu_offers_translate("Hallo Freunde")) << "German is not translated any more";
    open_translation_settings();
    EXPECT_TRUE(shows("3 languages"));
}

TEST_F(TranslationTest, ALanguageChosenInTheWindowIsAskedForAndKept) {
    switch_translate_entry_on();
    open_chat("Sam Okafor", "Hallo Freunde");
    translate("Hallo Freunde");
    await_text("Hello Friends, the Weather is today");
    click("Language");
    await([&] { return has_window("Language") && shows("Nederlands"); });
    click("Nederlands");
    await([&] { return !has_window("Language"); });
    // The first request was for English; the choice must send another for the same message.
    await_request("messages.translateText", 2);
    EXPECT_EQ(server.requests("messages.translateText").back().body.value("to_lang", ""), "nl");
    EXPECT_EQ(gui_prefs_get("translateto"), "nl");
    // The list names the language in its own words, "Nederlands", while the window's row names it
    // in English.
    await([&] { return shows_in(trwin_language_row(), "Dutch"); });
}

TEST_F(TranslationTest, TheLastDoNotTranslateLanguageStaysTicked) {
    store_setting("translateskip", "de");
    restart();
    switch_translate_entry_on();
    open_translation_settings();
    click("Do Not Translate");
    await([&] { return has_window("Do Not Translate") && shows("Deutsch"); });
    // German is the only one ticked, so this click must be refused with a message and leave the
    // tick in place.
    click("Deutsch");
    await_text("Please choose at least one language");
    screenshot("do_not_translate_last_one");
    click("Arabic");
    click("Deutsch"); // another is ticked now, so this one may go
    click("Save");
    // This also proves the refusal: had the first click removed the tick, the last one would have
    // set it again and German would be saved too.
    EXPECT_EQ(gui_prefs_get("translateskip"), "ar");
}

} // namespace

namespace {

/// A Premium account reads a chat in German that the bar offers to translate.
class ChatTranslationTest : public PeopleTest {
protected:
    static constexpr int german_messages = 20;

    void SetUp() override {
        {
            auto world = server.world();
            world->users.at(robin).profile["premium"] = true;
            // The number at the end tells the messages apart. Tests look for the last one, since
            // "wandern. 20" fits a single message while "wandern. 2" would fit two.
            for (int i = 1; i <= german_messages; ++i)
                world->send_text(sam, robin, std::string(german) + " " + std::to_string(i));
        }
        log_in();
    }
};

TEST_F(ChatTranslationTest, TheBarTranslatesTheMessagesInSightAndShowsTheOriginalsAgain) {
    open_chat("Sam Okafor", "wandern. 20");
    await_text("Translate to English");
    click("Translate to English");
    const localdc::Json request = request_of("messages.translateText");
    EXPECT_EQ(request.value("to_lang", ""), "en");
    // One request may carry at most 20 messages.
    EXPECT_LE(request["id"].size(), 20u);
    // The translation has to stand in the original's place, not beside it.
    await([&] { return view_shows("hiking. 20") && !view_shows("wandern. 20"); });
    await_text("Show Original");
    screenshots("translated_chat");

    click("Show Original");
    await([&] { return view_shows("wandern. 20") && shows("Translate to English"); });
}

TEST_F(ChatTranslationTest, TheBarsMenuSkipsTheLanguageAndExplainsTheService) {
    open_chat("Sam Okafor", "wandern. 20");
    await_text("Translate to English");
    const Rect bar = locate_in(main_window().chat_view, "Translate to English").box;
    // The mark that opens the bar's menu has no text, so it is reached by position: 20 pixels in
    // from the right edge of the chat view, level with the bar's words.
    const Point mark{box_of(main_window().chat_view).right() - 20, bar.center().y};

    const auto choose = [&](const std::string& entry) {
        // The step keeps its own copy of the entry's name, so it does not depend on the parameter
        // when it runs.
        meanwhile([this, entry] { click(entry); });
        click(mark);
    };
    choose("How does it work?");
    await([&] { return has_window("Cocoon") && shows("Confidential Compute Open Network"); });
    {
        // The big title above the text runs from light blue on the left to violet on the right.
        const Rect text = locate("Confidential Compute Open Network").box;
        // The scanned row lies 8 + 21 = 29 font-scaled pixels above the text. The scan goes 60
        // beyond the text on both sides and takes every second pixel.
        const int middle = text.y - font_scaled(8 + 21);
        bool blue = false;
        bool violet = false;
        for (int x = text.x - font_scaled(60); x < text.right() + font_scaled(60); x += 2) {
            const Rgb colour = pixel(Point{x, middle});
            // A colour is laid out as 0xRRGGBB. 0x40C0FF has red 0x40 and green 0xC0 and counts as
            // blue; 0xC050FF has red 0xC0 and green 0x50 and counts as violet. White fits neither,
            // as both its parts are high.
            const int red = colour >> 16 & 0xFF;
            const int green = colour >> 8 & 0xFF;
            blue = blue || (red < 0x90 && green > 0xB0);
            violet = violet || (red > 0xB0 && green < 0x80);
        }
        EXPECT_TRUE(blue && violet) << "the title's gradient";
    }
    screenshots("translation_service", [&] {
        open_chat("Sam Okafor", "wandern. 20");
        choose("How does it work?");
        await([&] { return has_window("Cocoon"); });
    });
    click("Understood");
    EXPECT_FALSE(has_window("Cocoon"));

    choose("Don't translate German");
    await_text("German added to the Do Not Translate list.");
    EXPECT_EQ(gui_prefs_get("translateskip"), "en,de");
    // With German on the list, the chat is no longer offered for translation and the bar goes.
    await([&] { return !shows("Translate to English"); });
    await_request("messages.togglePeerTranslations");
}

/// A batch of translations that the service refuses or does not answer is told under the bar's action, and the chat
/// stays in its own language with the bar offering to translate again; the next click translates it.
TEST_F(ChatTranslationTest, ATranslationThatFailsIsToldAndOfferedAgain) {
    open_chat("Sam Okafor", "wandern. 20");
    await_text("Translate to English");
    // The first case names an error for the service to return; the second names none and stands
    // for a request that gets no answer.
    const FailureCase cases[] = {
        {{"messages.translateText", localdc::RpcError{400, "TRANSLATIONS_DISABLED"}},
         "The chat could not be translated: TRANSLATIONS_DISABLED"},
        {{"messages.translateText"}, "Telegram did not answer, so the chat was not translated."},
    };
    for (const FailureCase& row : cases) {
        const ToldBox box = expect_told_in_box(row, "Corvalen", [&] { click("Translate to English"); });
        EXPECT_EQ(box.title, "Translate to English");
        // The offer must be back before the next pass, which clicks it again.
        await_text("Translate to English");
        EXPECT_TRUE(view_shows("wandern. 20"));
        EXPECT_FALSE(shows("Show Original"));
    }
    click("Translate to English");
    await([&] { return view_shows("hiking. 20") && !view_shows("wandern. 20"); });
}

/// Hiding the bar shows at once; when the service refuses it or does not answer, the user is told why over the main
/// window, and a refused change puts the bar back.
TEST_F(ChatTranslationTest, AHiddenBarThatTheServiceRefusesComesBackAndIsTold) {
    open_chat("Sam Okafor", "wandern. 20");
    await_text("Translate to English");
    const Rect bar = locate_in(main_window().chat_view, "Translate to English").box;
    const Point mark{box_of(main_window().chat_view).right() - 20, bar.center().y};
    // Each fault is a function so that it is set up in its own pass, just before the request it is
    // meant for. In the second case, a wait of 300 seconds is told as 300 / 60 = 5 minutes.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] {
             server.fail_next("messages.togglePeerTranslations", {400, "PEER_ID_INVALID"});
         },
         "The translation bar could not be hidden for this chat: PEER_ID_INVALID"},
        {[&] {
             server.fail_next("messages.togglePeerTranslations", {420, "FLOOD_WAIT_300"});
         },
         "could not be hidden for this chat: Too many tries. Please try again in 5 minutes."},
        {[&] { server.mishandle_next("messages.togglePeerTranslations", localdc::Mishap::ignore); },
         "Telegram did not answer: it is not known whether the translation bar was changed"},
    };
    // The server's record is not cleared between passes, so they wait for 1, 2 and 3 requests in
    // turn.
    size_t asked = 0;
    for (const auto& [fault, expected] : cases) {
        SCOPED_TRACE(expected);
        fault();
        std::string told;
        meanwhile([&] { click("Hide"); });
        std::vector<std::string> titles;
        // Handed over before the click on the mark, like the step that picks "Hide". The two
        // phrases cover all three cases: the first stands in both refusals, the second in the
        // unanswered one.
        meanwhile_when([&] { return shows("could not be hidden") || shows("it is not known whether"); },
                       [&] {
                           // The text and the titles are read before Return closes the box.
                           told = box_text();
                           titles = window_titles();
                           press_key(RAWKEY_RETURN);
                       });
        click(mark);
        await_request("messages.togglePeerTranslations", ++asked);
        // The box may come up after the click has returned, so its text is waited for before it is
        // compared.
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(expected));
        EXPECT_THAT(titles, testing::Contains("Hide Translation Bar"));
        // After the two refusals the bar must return, and the next pass needs it. The third
        // request gets no answer, so nothing is claimed about the bar then.
        if (asked < 3)
            await_text("Translate to English");
    }
}

} // namespace
