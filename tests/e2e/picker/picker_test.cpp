#include "core/emoji.h"
#include "e2e/chats/chats_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/glyph_button.h"
#include "gui/draw/image_cache.h"
#include "gui/session/account/account.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/picker/picker_data.h"
#include "gui/windows/picker/picker_view.h"
#include "localdc/accounts.h"
#include "localdc/seed/assets.h"
#include "localdc/world/text.h"
#include "platform/desktop/input.h"

namespace {

using localdc::Json;
using localdc::make;

class PickerTest : public ChatsTest {
protected:
    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    /// Where the picker opens with a chat open: above the emoji button, at its right.
    Rect picker_box() {
        const Rect button = box_of(main_window().emoji_button);
        return {button.right() - width(), button.y - scaled(10) - height(), width(), height()};
    }
    /// The middle of an emoji's cell, counted from the grid's top left.
    Point emoji_cell(int column, int row) {
        const Rect box = picker_box();
        return {box.x + grid_left() + column * pitch() + pitch() / 2,
                box.y + content_top() + row * pitch() + pitch() / 2};
    }
    /// The middle of a sticker's cell: five to a row, under the set's title.
    Point sticker_cell(int column) {
        const Rect box = picker_box();
        const int cell = 10 * pitch() / 5;
        return {box.x + column * cell + cell / 2, box.y + content_top() + 2 * line() + cell / 2};
    }
    Point tab(int number) {
        const Rect box = picker_box();
        return {box.x + 1 + number * (width() - 2) / 3 + (width() - 2) / 6, box.y + tabs() / 2};
    }
    Point search_field() { return picker_box().origin() + Point{width() / 2, tabs() + search_band() / 2}; }
    Point bottom_slot(int slot) {
        const Rect box = picker_box();
        return {box.x + 1 + slot * pitch() + pitch() / 2, box.bottom() - 1 - pitch() / 2};
    }

    /// A step of the picker's loop that waits until `ready` holds; the steps keep their order.
    void when(std::function<bool()> ready, std::function<void()> action) {
        m_script.push_back({std::move(ready), std::move(action)});
        schedule_script();
    }

    void schedule_script() {
        if (!std::exchange(m_script_scheduled, true))
            meanwhile([this] { run_script(); });
    }

    void run_script() {
        m_script_scheduled = false;
        if (!m_script.empty() && m_script.front().ready()) {
            const std::function<void()> action = std::move(m_script.front().action);
            m_script.pop_front();
            action();
        }
        if (!m_script.empty())
            schedule_script();
    }

    bool m_script_scheduled = false;

    /// For a step that waits for what a fault would hold back for good: true once it holds, or once the test has run
    /// for far longer than it needs, so that it fails rather than waits forever.
    bool or_late(bool ready) const { return ready || std::chrono::steady_clock::now() > m_deadline; }
    const std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now() + 60s;

    struct ScriptStep {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    std::deque<ScriptStep> m_script;
    void then(std::function<void()> action) {
        when([] { return true; }, std::move(action));
    }
    void close_picker() {
        then([this] { press_key(RAWKEY_ESC); });
    }

    void open_picker() { click(main_window().emoji_button); }

    bool picker_is_open() { return shown_picker_box().has_value(); }
    std::optional<Rect> shown_picker_box() {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->options().kind == host::WindowKind::popup && window->is_visible())
                return window->box();
        }
        return std::nullopt;
    }

    std::vector<localdc::Json> sams_view(size_t count) {
        const auto world = server.world();
        std::vector<Json> contents;
        for (const int32_t id : world->history(sam, robin))
            contents.push_back(world->message_at(sam, robin, id).content);
        contents.erase(contents.begin(), contents.end() - static_cast<ptrdiff_t>(std::min(count, contents.size())));
        return contents;
    }

    /// A set that nobody has installed.
    localdc::Id add_owl_set(std::string_view title = "Night Owls") {
        const auto world = server.world();
        const localdc::Id set = ++world->last_id;
        const Json reference = make("inputStickerSetID", {{"id", set}, {"access_hash", localdc::access_hash_of(set)}});
        std::vector<localdc::Id> stickers;
        for (int index = 0; index < 3; ++index) {
            const Json attributes =
                Json::array({make("documentAttributeImageSize", {{"w", 512}, {"h", 512}}),
                             make("documentAttributeSticker", {{"alt", "🦉"}, {"stickerset", reference}})});
            stickers.push_back(world->add_document(std::string(32, 'o'), "image/webp", attributes));
        }
        Json header = make("stickerSet", reference);
        std::string short_name;
        for (const char c : title) {
            if (c != ' ')
                short_name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        header.update({{"title", title}, {"short_name", short_name}});
        world->sticker_sets[set] = {std::move(header), stickers};
        return set;
    }

    /// More GIFs of one name than the bot's first page holds, each a copy of a seeded loop.
    std::vector<localdc::Id> add_kites(int count) {
        const std::vector<localdc::Picture> sizes = localdc::asset_pictures("loop_flag");
        const auto world = server.world();
        std::vector<localdc::Id> kites;
        for (int index = 0; index < count; ++index) {
            const Json attributes = Json::array(
                {make("documentAttributeImageSize", {{"w", sizes.back().width}, {"h", sizes.back().height}}),
                 make("documentAttributeAnimated"),
                 make("documentAttributeFilename", {{"file_name", "kite " + std::to_string(index) + ".gif"}})});
            kites.push_back(
                world->add_document(sizes.back().bytes, "image/gif", attributes, std::span(sizes).first(1)));
        }
        return kites;
    }
    size_t found_gifs() {
        const auto& found = picker_data().found_gifs;
        return picker_data().gif_state == LoadState::loaded && found ? found->documents.size() : 0;
    }

    // The picker's parts follow the font, a whole number of pixels near 13 times the desktop's scale, and its margins
    // grow with the font; the emoji are twice as high as a line.
    int line() { return font_height(); }
    int pitch() { return 2 * line() + 2 * line() / 3; }
    int width() { return 10 * pitch() + font_scaled(12); }
    int grid_left() { return font_scaled(4) / 2; }
    int tabs() { return 2 * line() + font_scaled(4); }
    int search_band() { return line() + line() / 2 + font_scaled(18); }
    int content_top() { return tabs() + search_band() + 1; }
    int height() { return 7 * pitch() + content_top() + 1 + pitch() + font_scaled(2); }
};

TEST_F(PickerTest, AFoundEmojiIsInsertedAndSent) {
    open_sam();
    then([&] { click(search_field()); });
    then([&] { type("HEART_EYES"); });
    when([&] { return !shows("Search emoji"); }, [&] { screenshot("picker_emoji_search"); });
    then([&] { click(emoji_cell(0, 0)); });
    close_picker();
    open_picker();
    EXPECT_THAT(std::string(main_window().message_field->text()), testing::HasSubstr("heart_eyes"));
    const size_t before = server.requests("messages.sendMessage").size();
    type("\n");
    await_request("messages.sendMessage", before + 1);
    EXPECT_THAT(server.last_request("messages.sendMessage")["message"].get<std::string>(), testing::HasSubstr("😍"));
}

/// The arrows move the cursor through the grid, a row at a time with Up and Down, and Return picks the emoji that it is
/// on; a press on one emoji that is released on another picks neither.
TEST_F(PickerTest, TheArrowsMoveThroughTheEmojiAndReturnPicks) {
    open_sam();
    std::string expected;
    std::optional<Rect> shown;
    then([&] {
        shown = shown_picker_box();
        mouse_down(emoji_cell(0, 0));
        mouse_up(emoji_cell(3, 0));
    });
    then([&] { press_key(RAWKEY_RIGHT); }); // onto the first emoji
    then([&] { press_key(RAWKEY_RIGHT); });
    then([&] { press_key(RAWKEY_DOWN); });
    then([&] {
        const EmojiRange group = txt_emoji_group_range(picker_kept.emoji_group);
        expected = std::string(txt_emoji_name(static_cast<EmojiNumber>(group.first + 1 + picker_columns)));
        screenshot("picker_keys");
        press_key(RAWKEY_RETURN);
    });
    close_picker();
    open_picker();
    // Opened again, with the picked emoji in the field, it comes back to the same place.
    std::optional<Rect> reopened;
    then([&] { reopened = shown_picker_box(); });
    close_picker();
    open_picker();
    EXPECT_EQ(shown, picker_box()) << "the picker's size and its place above the button follow the scale";
    EXPECT_EQ(shown, reopened) << "the picker does not move when it is opened again";
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::string(main_window().message_field->text())
                  .find(std::string(txt_emoji_name(txt_emoji_group_range(picker_kept.emoji_group).first))),
              std::string::npos)
        << "the press on the first emoji picked it";
    EXPECT_THAT(std::string(main_window().message_field->text()), testing::HasSubstr(expected));
}

/// The grid stands in the middle between the window's edge and the scroll bar: the first column's cell is as far from
/// the one as the last column's is from the other.
TEST_F(PickerTest, TheGridHasEqualMarginsBesideIt) {
    open_sam();
    int left_gap = -1;
    int right_gap = -1;
    const auto first_x = [&](Rect row, Rgb color, bool from_left) {
        for (int step = 0; step < row.width; ++step) {
            const int x = from_left ? row.x + step : row.right() - 1 - step;
            if (pixel(Point{x, row.y}) == color)
                return x;
        }
        return -1;
    };
    then([&] { hover(emoji_cell(0, 0)); });
    then([&] {
        const Rect box = picker_box();
        const int y = emoji_cell(0, 0).y;
        left_gap = first_x({box.x, y, pitch(), 1}, draw_color(Slot::selection_bg), true) - box.x;
        hover(emoji_cell(picker_columns - 1, 0));
    });
    then([&] {
        const Rect box = picker_box();
        const int y = emoji_cell(0, 0).y;
        const int cell_end = first_x({box.x, y, box.width, 1}, draw_color(Slot::selection_bg), false) + 1;
        const int thumb = first_x({cell_end, box.y + content_top() + font_scaled(8), box.right() - cell_end, 1},
                                  draw_color(Slot::scroll_thumb), true);
        right_gap = thumb - cell_end;
        screenshot("picker_margins");
    });
    close_picker();
    open_picker();
    ASSERT_GE(left_gap, 0);
    EXPECT_NEAR(left_gap, right_gap, 1);
}

/// Tab goes round the picker's own parts: from the grid to the group bar, to the tabs, to the search field and back to
/// the grid, and Shift+Tab the other way. On the bar the arrows move the ring and Return chooses a group; Return on a
/// tab shows it, and on the grid picks the emoji with the ring.
TEST_F(PickerTest, TabGoesThroughTheTabsTheSearchFieldAndTheGrid) {
    open_sam();
    bool stickers_shown = false;
    bool emoji_shown_again = false;
    size_t group = 0;
    then([&] { press_key(RAWKEY_TAB); }); // onto the group bar
    then([&] { press_key(RAWKEY_RIGHT); });
    then([&] {
        screenshot("picker_group_ring");
        press_key(RAWKEY_RETURN);
    });
    then([&] {
        group = picker_kept.emoji_group;
        press_key(RAWKEY_TAB); // round to "Emoji"
    });
    then([&] { press_key(RAWKEY_TAB); });
    then([&] { press_key(RAWKEY_RETURN); });
    then([&] {
        stickers_shown = shows_in(picker_box(), "Search sticker sets");
        press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
    });
    then([&] { press_key(RAWKEY_SPACE); });
    then([&] {
        emoji_shown_again = shows_in(picker_box(), "Search emoji");
        press_key(RAWKEY_TAB);
    });
    then([&] { press_key(RAWKEY_TAB); });
    then([&] { press_key(RAWKEY_TAB); }); // the search field
    then([&] { type("HEART_EYES"); });
    then([&] { press_key(RAWKEY_TAB); }); // the first emoji found
    then([&] { press_key(RAWKEY_RETURN); });
    close_picker();
    open_picker();
    EXPECT_EQ(group, 1U) << "Right and Return on the bar choose the second group";
    EXPECT_TRUE(stickers_shown) << "Return on the second tab shows the stickers";
    EXPECT_TRUE(emoji_shown_again) << "Shift+Tab goes back to the first tab, and Space shows it";
    EXPECT_THAT(std::string(main_window().message_field->text()), testing::HasSubstr("heart_eyes"));
}

TEST_F(PickerTest, AStickerOfAnInstalledSetIsSentAndTheTabIsKept) {
    open_sam();
    then([&] { click(tab(1)); });
    // The current section's icon stands out from its pill: white strokes on the accent.
    bool recent_icon_shows = false;
    when([&] { return picker_data().installed != nullptr; },
         [&] {
             for (int y = -5; y <= 5; ++y)
                 for (int x = -5; x <= 5; ++x)
                     recent_icon_shows |= (pixel(bottom_slot(0) + Point{x, y}) & 0xF0F0F0) == 0xF0F0F0;
             click(bottom_slot(2));
         });
    when([&] { return picker_set_stickers(0) != nullptr; }, [&] { screenshot("picker_stickers"); });
    then([&] { click(sticker_cell(0)); });
    open_picker();
    await_request("messages.sendMedia");
    EXPECT_EQ(server.last_request("messages.sendMedia")["media"]["_"], "inputMediaDocument");
    await([&] { return sams_view(1).back()["media"]["_"] == "messageMediaDocument"; });

    when([&] { return picker_is_open() && shows("Search sticker sets"); }, [&] { close_picker(); });
    open_picker();
    EXPECT_EQ(server.requests("messages.getStickerSet").size(), 1U) << "the stickers were kept";
    EXPECT_TRUE(recent_icon_shows);
}

/// A sticker sent while the service is away shows at once as it will once sent: the picture that the picker showed,
/// which the service need not deliver again, with the waiting clock. It goes once the service is back.
TEST_F(PickerTest, AStickerSentWhileTheServiceIsAwayShowsThePickersPicture) {
    open_sam();
    then([&] { click(tab(1)); });
    when([&] { return picker_data().installed != nullptr; }, [&] { click(bottom_slot(2)); });
    when(
        [&] {
            const StickerDocList* stickers = picker_set_stickers(0);
            return stickers && img_ready_path(PictureKind::photo, stickers->documents.at(0).key);
        },
        [&] {
            server.faults()->refuse_connections = true;
            server.drop_connections();
            click(sticker_cell(0));
        });
    open_picker();
    const auto waiting = []() -> const CVChatMsg* {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        const CVChatMsg* last = list && !list->records.empty() ? list->records.back().get() : nullptr;
        return last && last->id < 0 ? last : nullptr;
    };
    await([&] { return waiting() != nullptr; });
    settle();
    const CVChatMsg& sticker = *waiting();
    EXPECT_EQ(sticker.send_state, SendState::sending);
    EXPECT_TRUE(sticker.flags.has_all({MessageFlag::sticker, MessageFlag::has_picture}));
    EXPECT_TRUE(img_ready_path(PictureKind::photo, sticker.pic_key)) << "drawn without asking the service";
    screenshot("picker_sticker_waiting");
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    server.faults()->refuse_connections = false;
    await_request("messages.sendMedia");
    await([&] { return waiting() == nullptr; });
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
    EXPECT_EQ(sams_view(1).back()["media"]["_"], "messageMediaDocument");
}

TEST_F(PickerTest, ASetIsFoundAndInstalledAfterAFailedTry) {
    add_owl_set();
    server.on("messages.installStickerSet", [](const localdc::Request&) -> Json {
        throw localdc::RpcError{400, "STICKERSET_INVALID"};
    });
    open_sam();
    then([&] { click(tab(1)); });
    then([&] { click(search_field()); });
    then([&] { type("owl\n"); });
    when([&] { return shows("Night Owls") && shows("Add"); }, [&] { screenshot("picker_found_sets"); });
    then([&] { click("Add"); });
    when(
        [&] { return server.requests("messages.installStickerSet").size() == 1 && picker_data().pending_install == 0; },
        [&] { server.restore("messages.installStickerSet"); });
    then([&] { click("Add"); });
    when(
        [&] { return server.requests("messages.installStickerSet").size() == 2 && picker_data().pending_install == 0; },
        [&] { screenshot("picker_set_added"); });
    close_picker();
    open_picker();
    EXPECT_EQ(server.requests("messages.installStickerSet").size(), 2U);
    EXPECT_EQ(server.world()->users.at(robin).settings["sticker_sets"].size(), 2U);
    server.take_violations();
}

/// The sets are looked for as their name is typed, without Return: before, the name stood over the recent stickers
/// ("No stickers yet.") until Return. A name that finds nothing says so, and one failed search says that it failed.
TEST_F(PickerTest, SetsAreFoundAsTheirNameIsTyped) {
    add_owl_set();
    open_sam();
    bool found = false, none = false, failed = false;
    then([&] { click(tab(1)); });
    then([&] { click(search_field()); });
    then([&] { type("owl"); });
    const auto answered = [&](size_t searches) {
        return picker_data().found_state != LoadState::loading
               && server.requests("messages.searchStickerSets").size() == searches;
    };
    when([&] { return or_late(answered(3)); },
         [&] {
             found = shows("Night Owls") && !shows("Recently used");
             screenshot("picker_sets_found_as_typed");
             type("zz");
         });
    when([&] { return or_late(answered(5)); },
         [&] {
             none = shows("No sticker sets found.") && !shows("Night Owls");
             server.fail_next("messages.searchStickerSets", {500, "INTERNAL"});
             press_key(RAWKEY_BACKSPACE);
         });
    when([&] { return or_late(answered(6)); },
         [&] {
             failed = shows("Could not load stickers.");
             screenshot("picker_set_search_failed");
         });
    close_picker();
    open_picker();
    EXPECT_TRUE(found);
    EXPECT_TRUE(none);
    EXPECT_TRUE(failed);
    server.take_violations();
}

/// A set shows as added only once the service has installed it, and a refusal is told in the picker, under the set,
/// which can be added again: before, it showed "Added" at the click, and a refusal went only to the log.
TEST_F(PickerTest, ASetShowsAddedOnceInstalledAndARefusalIsToldUnderIt) {
    add_owl_set();
    server.fail_next("messages.installStickerSet", {420, "FLOOD_WAIT_300"});
    open_sam();
    bool told = false, waited = false, shown_early = true;
    then([&] { click(tab(1)); });
    then([&] { click(search_field()); });
    then([&] { type("owl\n"); });
    when([&] { return shows("Night Owls") && shows("Add"); }, [&] { click("Add"); });
    when([&] { return shows("could not be added"); },
         [&] {
             told = shows("The sticker set could not be added: Too many tries.") && shows("5 minutes.") && shows("Add")
                    && !shows("Added");
             screenshot("picker_set_refused");
             server.mishandle_next("messages.installStickerSet", localdc::Mishap::hold_answer);
             click("Add");
         });
    when([&] { return server.requests("messages.installStickerSet").size() == 2; },
         [&] {
             waited = shows("Adding...") && !shows("could not be added");
             shown_early = shows("Added");
             screenshot("picker_set_adding");
             server.release_answers();
         });
    when([&] { return shows("Added") && !shows("Adding..."); }, [&] { close_picker(); });
    open_picker();
    EXPECT_TRUE(told) << "the refusal is told under the set, which offers to be added again";
    EXPECT_TRUE(waited) << "the set says that it is being added";
    EXPECT_FALSE(shown_early) << "nothing says Added before the service has installed it";
    EXPECT_EQ(server.world()->users.at(robin).settings["sticker_sets"].size(), 2U);
    server.take_violations();
}

/// The tab and the search that the picker keeps between its openings end with the program's run.
TEST_F(PickerTest, WhatThePickerKeepsEndsWithTheProgram) {
    add_owl_set();
    open_sam();
    then([&] { click(tab(1)); });
    then([&] { click(search_field()); });
    then([&] { type("owl\n"); });
    when([&] { return shows("Night Owls"); }, [] {});
    close_picker();
    open_picker();
    EXPECT_EQ(picker_kept.tab, PickerTab::stickers);
    EXPECT_EQ(picker_kept.sticker_search, "owl");

    restart();
    EXPECT_EQ(picker_kept.tab, PickerTab::emoji);
    EXPECT_EQ(picker_kept.sticker_search, "");
}

TEST_F(PickerTest, AGifSearchPagesOnScrollingAndAFoundGifIsSent) {
    const std::vector<localdc::Id> kites = add_kites(60);
    open_sam();
    then([&] { click(tab(2)); });
    then([&] { click(search_field()); });
    then([&] { type("kite\n"); });
    // The cells show the GIFs' thumbnails, not grey tiles.
    when(
        [&] {
            return found_gifs() == 50 && img_ready_path(PictureKind::photo, picker_data().found_gifs->documents[0].key);
        },
        [&] { screenshot("picker_gifs_found"); });
    when([&] { return found_gifs() == 50; },
         [&] {
             EXPECT_EQ(server.requests("messages.getInlineBotResults").size(), 1U) << "no page before scrolling";
             wheel(picker_box().center(), 30);
         });
    when([&] { return found_gifs() == 60; }, [&] { wheel(picker_box().center(), -30); });
    then([&] {
        const Rect box = picker_box();
        click(Point{box.x + scaled(30), box.y + content_top() + scaled(30)});
    });
    open_picker();

    const auto searches = server.requests("messages.getInlineBotResults");
    ASSERT_EQ(searches.size(), 2U);
    EXPECT_EQ(searches[0].body["query"], "kite");
    EXPECT_EQ(searches[0].body["offset"], "");
    EXPECT_EQ(searches[1].body["offset"], std::to_string(kites[50]));
    const auto bot = searches[1].body["bot"]["user_id"].get<localdc::Id>();
    EXPECT_EQ(server.world()->users.at(bot).profile["username"], "gif");
    await_request("messages.sendMedia");
    await([&] { return sams_view(1).back()["media"]["_"] == "messageMediaDocument"; });
    EXPECT_EQ(sams_view(1).back()["media"]["document"]["id"], kites[0]);
}

/// More sets than the section bar holds come into it by the wheel; a found set that is installed shows the stickers
/// already here.
TEST_F(PickerTest, TheSectionBarTakesTheWheelAndAnInstalledSetIsShownWithoutAsking) {
    const localdc::Id raven = server.world()->users.at(robin).settings["sticker_sets"].at(0);
    const auto asked_for_raven = [&] {
        return std::ranges::count_if(server.requests("messages.getStickerSet"), [&](const localdc::Request& request) {
            return request.body["stickerset"].value("id", localdc::Id{0}) == raven;
        });
    };
    for (int number = 1; number <= 9; ++number) {
        const localdc::Id set = add_owl_set("Owls " + std::to_string(number));
        server.world()->users.at(robin).settings["sticker_sets"].push_back(set);
    }
    open_sam();
    then([&] { click(tab(1)); });
    // The recent and favourite stickers and ten installed sets: of their twelve slots the bar shows ten.
    when([&] { return picker_data().installed && picker_data().installed->sets.size() == 10; },
         [&] { wheel(bottom_slot(5), 5); });
    int moved_to = 0;
    then([&] {
        moved_to = picker_kept.first_shown_section;
        wheel(bottom_slot(5), -1);
    });
    int moved_back = 0;
    then([&] {
        moved_back = picker_kept.first_shown_section;
        screenshot("picker_section_bar_moved");
        wheel(bottom_slot(5), -5);
    });
    // The first installed set, Little Raven, with its stickers loaded.
    then([&] { click(bottom_slot(2)); });
    when([&] { return picker_set_stickers(0) != nullptr; }, [&] { click(search_field()); });
    then([&] { type("raven\n"); });
    when([&] { return picker_data().found_state == LoadState::loaded && shows("Little Raven"); },
         [&] { click("Little Raven"); });
    bool shown_at_once = false;
    then([&] {
        shown_at_once = picker_data().preview_stickers != nullptr;
        screenshot("picker_installed_set_previewed");
    });
    close_picker();
    open_picker();
    EXPECT_EQ(moved_to, 3);
    EXPECT_EQ(moved_back, 2);
    EXPECT_EQ(picker_kept.first_shown_section, 1);
    EXPECT_TRUE(shown_at_once);
    EXPECT_EQ(picker_kept.sticker_section, -1) << "the previewed set";
    EXPECT_EQ(asked_for_raven(), 1) << "only while it was shown as installed";
}

/// The bar beside the grid is held and moved, and a click beside it turns a page.
TEST_F(PickerTest, TheScrollBarIsDraggedAndAClickBesideItTurnsAPage) {
    const EmojiRange smileys = txt_emoji_group_range(0);
    const int rows = static_cast<int>((smileys.end - smileys.first + 9) / 10);
    const int page = 7 * pitch();
    const int most = rows * pitch() - page;
    ASSERT_GT(most, page);
    const auto lane = [&](int y) {
        return Point{picker_box().x + 10 * pitch() + scaled(6), picker_box().y + content_top() + y};
    };
    open_sam();
    then([&] { click(tab(0)); });
    then([&] { mouse_down(lane(scaled(8))); });
    then([&] { hover(lane(page / 2)); });
    then([&] { screenshot("picker_scroll_bar_held"); });
    // Moved past the end of the track, the grid stops at its end.
    then([&] { hover(lane(page + scaled(40))); });
    then([&] { mouse_up(lane(page + scaled(40))); });
    close_picker();
    open_picker();
    EXPECT_EQ(picker_kept.offsets[0], most);

    // At the end the bar sits at the bottom of its track: a click above it goes back a page.
    then([&] { click(lane(scaled(10))); });
    close_picker();
    open_picker();
    EXPECT_EQ(picker_kept.offsets[0], most - page);

    // A click below the bar goes on a page, up to the end.
    then([&] { click(lane(page - scaled(4))); });
    close_picker();
    open_picker();
    EXPECT_EQ(picker_kept.offsets[0], most);
}

/// The program goes on while the picker is open: a message that comes shows in its row and in the view, and a lost
/// connection in the window's title, with the picker still open. Before, all of it waited until the picker closed.
TEST_F(PickerTest, TheWindowBehindGoesOnShowingWhatComesWhileThePickerIsOpen) {
    constexpr std::string_view text = "Found it under the back seat";
    open_sam();
    const auto message_shown = [&] { return view_shows(text) && list_shows(text); };
    const auto connecting = [&] { return std::ranges::count(window_titles(), "Connecting to Telegram ...") > 0; };
    bool came = false, told = false, open_meanwhile = true;
    then([&] { server.world()->post({.from = sam, .to = robin, .content = localdc::text_content(text)}); });
    when([&] { return or_late(message_shown()); },
         [&] {
             came = message_shown();
             open_meanwhile &= picker_is_open();
             screenshot("picker_open_message_came");
             server.faults()->refuse_connections = true;
             server.drop_connections();
         });
    when([&] { return or_late(connecting()); },
         [&] {
             told = connecting();
             open_meanwhile &= picker_is_open();
             screenshot("picker_open_connecting");
             press_key(RAWKEY_ESC);
         });
    open_picker();
    EXPECT_TRUE(came) << "the message shows in its row and in the view while the picker is open";
    EXPECT_TRUE(told) << "the title says that the program is connecting while the picker is open";
    EXPECT_TRUE(open_meanwhile);
    server.faults()->refuse_connections = false;
}

/// The picker's own loop runs the idle check, and the lock closes the picker.
TEST_F(PickerTest, TheIdleLockFiresWithThePickerOpenAndClosesIt) {
    meanwhile([&] { click("Local passcode"); });
    click(point_in(main_window().folder_bar_side, 30, 20));
    for (int times = 0; times < 2; ++times) {
        type("1357");
        press_key(RAWKEY_RETURN);
    }
    await_worker();
    press_key(RAWKEY_ESC);
    ASSERT_THAT(window_titles(), testing::ElementsAre("Corvalen"));
    open_sam();

    bool was_open = false;
    then([&] {
        was_open = picker_is_open();
        clock().advance(3'700s); // past the hour that the program may stay untouched
    });
    open_picker(); // returns once the picker has closed
    EXPECT_TRUE(was_open);
    EXPECT_TRUE(gui_is_locked());
    EXPECT_FALSE(picker_is_open());
    EXPECT_FALSE(shows("Maya Lindqvist"));
    screenshot("locked_from_picker");
    type("1357");
    press_key(RAWKEY_RETURN);
    await_worker();
    await_text("Maya Lindqvist");
}

/// A message with a custom emoji of the service's own set shows that emoji's picture.
TEST_F(PickerTest, ACustomEmojiInAMessageIsShownAsItsPicture) {
    localdc::Id peek = 0;
    for (const auto& [id, set] : server.world()->sticker_sets) {
        if (set.set.value("short_name", "") == "trailfaces")
            peek = set.documents.front();
    }
    ASSERT_NE(peek, 0);
    open_sam();
    await_request("messages.getCustomEmojiDocuments");
    EXPECT_THAT(server.last_request("messages.getCustomEmojiDocuments")["document_id"], testing::Contains(peek));
    await([&] {
        return std::ranges::any_of(server.requests("upload.getFile"), [&](const auto& request) {
            return request.body["location"].value("id", localdc::Id{0}) == peek;
        });
    });
    await_worker();
    screenshot("custom_emoji");
}

} // namespace
