// Everything that the view can show. Set CORVALEN_SCREENSHOTS to look at it.

#include "core/peer_colors.h"
#include "gui/draw/artwork.h"
#include "gui/draw/paint.h"
#include "gui/draw/wallpaper.h"
#include "picture/cache_folders.h"
#include "picture/jpeg_encoder.h"

#include "platform/system/files.h"
#include "view_test.h"

#include <random>

namespace {

constexpr Flags<MessageFlag> mine = MessageFlag::outgoing;

/// An orange disc on a transparent square of 16 pixels.
constexpr std::string_view disc_png =
    "89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61000000374944415478da6360a005f8dfc0"
    "f01f1ba64833518610d28cd710623563358454cd18868c1a400503288e46aa2424aa2465aa64265201000f9a84d8e81e5341"
    "0000000049454e44ae426082";

// One row of the table at the end, which fills the members by position: a member put in the middle
// shifts what the rows mean, so new ones belong at the end with a default. The name goes into the
// test's name and the screenshot's file name, so it has to be unique and made of letters, digits
// and underscores.
struct Look {
    const char* name;
    Theme theme;
    int width;
    int depth = 32;
    int scale_percent = 100;
    bool wallpaper = false;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failure would show the bytes of the struct in place of the look's name.
void PrintTo(const Look& look, std::ostream* stream) {
    *stream << look.name;
}

class Looks : public ViewTest, public testing::WithParamInterface<Look> {
protected:
    // The screen leaves 20 pixels beside the view's width and grows with the scale: the "double"
    // look gets (560 + 20) * 200 / 100 = 1160 by 2600 pixels.
    Looks()
        : ViewTest({.screen_size = {(GetParam().width + 20) * GetParam().scale_percent / 100,
                                    1300 * GetParam().scale_percent / 100},
                    .depth = GetParam().depth,
                    .scale_percent = GetParam().scale_percent}) {
        // The theme is set before a test body runs, since deliver() already asks draw_color() for
        // a colour. The accent follows the wallpaper's average only if the wallpaper could be
        // loaded; otherwise the theme's own stays.
        draw_set_theme(GetParam().theme);
        if (GetParam().wallpaper && img_wallpaper_load(default_wallpaper_path))
            draw_set_accent(true, img_wallpaper_average());
    }

    // The peer colours are kept outside the fixture, so what one test stores for peers such as 2
    // and 5 would colour the messages of the next one.
    ~Looks() override { peercolor_reset(); }

    // The file gets PNG bytes under a .jpg name, so the tests that look for the disc also need the
    // picture's format to be told from its content. A failed ASSERT_TRUE leaves this helper only;
    // the calling test runs on without the picture.
    static void deliver_disc(PictureKey key) {
        const std::string path = format_text("%s/%lu.jpg", photos_folder, key);
        CreateDir(photos_folder);
        ASSERT_TRUE(write_file(path, *from_hex(disc_png)));
        img_file_arrived(PictureKind::photo, key, path);
    }

    // Makes a photo that can be told from others by its key: a gradient from the avatar colour of
    // the key down to a dark blue, with a disc on it, which is a square of 30 pixels with corners
    // of radius 15. The file has to be written before img_file_arrived() announces its path.
    static void deliver(PictureKey key) {
        ArgbImage picture(120, 120);
        for_each_pixel(picture, bounds_of(picture), [key](Point at, Argb& pixel) {
            pixel = opaque(paint_lerp_color(draw_color(avatar_slot(key)), 0x203050, at.y, 120));
        });
        paint_round_rect(picture, {60, 35, 30, 30}, 15, 0xFFF0B0, 255);
        const std::string path = format_text("%s/%lu.jpg", photos_folder, key);
        CreateDir(photos_folder);
        ASSERT_TRUE(jpeg_write_file(path, picture, 90));
        img_file_arrived(PictureKind::photo, key, path);
    }

    // Replaces whatever reactions the message had. The count of 12,345 is there to be shortened:
    // Texts, where a post also has 12,345 views, expects both "12K" and "12.3K".
    static void react(CVChatMsg& message) {
        message.reactions = {{txt_from_utf8("👍"), 12'345, true}, {txt_from_utf8("🔥"), 3}, {txt_from_utf8("🎉"), 1}};
    }

    // Callers may overwrite the sender and the name afterwards. Sender 5 matters to
    // PeerColoursAndCustomPictures, which stores three stripe colours for that peer to find them
    // in the reply.
    static void make_reply(CVChatMsg& message) {
        message.reply_id = 1;
        message.reply_sender = 5;
        message.reply_name = "Charles Babbage";
        message.reply_text = "Have you seen the new engine?";
    }

    // Opens the view only if the test has not done so, so a test that needs another size, a pinned
    // bar or a preview makes its own view first. The messages have to be added before the call.
    // The screenshot comes before the checks, and these are EXPECTs, so a failing look still
    // leaves its picture and names each missing text.
    void expect_shown(std::string_view scene, std::initializer_list<std::string_view> texts) {
        if (!view)
            open_view({GetParam().width, 1240}, MUIA_ChatView_ShowNames(true), MUIA_ChatView_ReadMaxId(104));
        screenshot(format_text("view_%s_%s", scene, GetParam().name));
        for (const std::string_view text : texts)
            EXPECT_TRUE(shows(text)) << text << " is not in\n" << screen_text();
    }
};

TEST_P(Looks, Texts) {
    add("Ada Lovelace changed the name of this group to \"The Analytical Society\"\nand\nso on and so forth",
        MessageFlag::service);
    CVChatMsg& first = add("Good morning!");
    first.sender_tag = "owner";
    first.sender_tag_kind = SenderTagKind::owner;
    CVChatMsg& styled = add("Some bold, italic, underlined, struck, fixed and secret words for @charles, with "
                            "https://example.org/notes. They go on for long enough to wrap 🙂 in any view.");
    const std::pair<std::string_view, EntityKind> styles[] = {
        {"bold", EntityKind::bold},       {"italic", EntityKind::italic}, {"underlined", EntityKind::underline},
        {"struck", EntityKind::strike},   {"fixed", EntityKind::code},    {"secret", EntityKind::spoiler},
        {"@charles", EntityKind::mention}};
    for (const auto& [part, kind] : styles)
        mark(styled, part, kind);
    make_reply(add("Yes, it weaves patterns.", mine | MessageFlag::edited));
    add("Unread so far", mine | MessageFlag::pinned);
    // Empty flags make an incoming message, so the quote, the code block and the reactions are
    // drawn once on each side.
    for (const Flags<MessageFlag> side : {Flags<MessageFlag>{}, mine}) {
        CVChatMsg& blocks =
            add("As she wrote:\nThat brain of mine is more than merely mortal\nint main() {\n  return 0;\n}", side);
        mark(blocks, "That brain of mine is more than merely mortal", EntityKind::blockquote);
        mark(blocks, "int main() {\n  return 0;\n}", EntityKind::pre);
        react(blocks);
    }
    CVChatMsg& forwarded = add("A forwarded reply");
    forwarded.fwd_name = "Mary Somerville";
    make_reply(forwarded);
    add("😀🎉", mine);
    CVChatMsg& dice = add("🎲");
    dice.special_kind = SpecialKind::dice;
    dice.dice_value = 5;
    add("").skeleton = true;
    // Media with no further details falls back to the text "[Media]", which is expected below.
    add("", MessageFlag::has_media);
    CVChatMsg& post = add("A channel post with comments");
    // The post's texts come from these values: 12,345 views, the author before the time as in
    // "Ada, 12:00", and 7 replies as "7 comments". The newest comment's id 3 lies beyond the read
    // one, 2.
    post.sender = 3;
    post.views = 12'345;
    post.post_author = "Ada";
    post.thread_flags = {ThreadFlag::has_comments, ThreadFlag::share};
    post.replies = 7;
    post.replies_read_id = 2;
    post.replies_max_id = 3;
    post.repliers = {{4, "Bob"}, {5, "Cy"}, {6, "Di"}};
    add("Pick one").keyboard.emplace().buttons = {{ButtonKind::callback, 0, {}, "Yes", ""},
                                                  {ButtonKind::url, 0, {}, "Site", ""},
                                                  {ButtonKind::copy, 1, {}, "Copy the code", ""}};
    expect_shown("texts", {"March 5", "owner", "edited 12:00", "Forwarded from Mary", "[Media]", "12.3K", "Ada, 12:00",
                           "7 comments", "12K", "return 0;", "Copy the code"});
    // The word is in the message but marked as a spoiler, so it must not be readable on the
    // screen.
    EXPECT_FALSE(shows("secret"));
}

TEST_P(Looks, Pictures) {
    // One key makes the three photos an album of a wide, a square and a tall picture. Just the
    // square one has a caption, which has to show for the album.
    for (const Size size : {Size{800, 500}, Size{600, 600}, Size{500, 700}})
        add_photo(size, size.width == 600 ? "Three from the trip" : "").album_key = 7;
    CVChatMsg& video = add_photo({240, 130}, "", mine | MessageFlag::playable);
    // 187 seconds are 3 * 60 + 7 and show as "3:07".
    video.duration = 187;
    react(video);
    CVChatMsg& gif = add_photo({200, 100}, "Caption above", {MessageFlag::playable, MessageFlag::gif});
    gif.extra_flags = ExtraFlag::caption_above;
    make_reply(gif);
    add_photo({220, 120}, "", mine).special_kind = SpecialKind::place;
    // Delivers the pictures of the messages added so far. The two below must stay after this loop:
    // they are drawn without their pictures, one as a running download, the other as a sticker
    // with just its emoji, and neither may fall back to "[Media]".
    for (const CVChatMsg& message : chat)
        deliver(message.pic_key);
    CVChatMsg& loading = add_photo({180, 90}, "", MessageFlag::playable);
    loading.doc_state = DownloadState::downloading;
    loading.doc_progress = 40;
    CVChatMsg& sticker = add_photo({90, 90}, "", MessageFlag::sticker);
    sticker.sticker_emoji = txt_from_utf8("🐳");
    sticker.thread_flags = ThreadFlag::has_comments;
    sticker.replies = 21;
    expect_shown("pictures", {"Three from the trip", "3:07", "GIF", "40 %", "21"});
    EXPECT_FALSE(shows("[Media]"));
}

TEST_P(Looks, RepliesNameTheirSendersReadably) {
    ColorPalette table;
    table.name.received = true;
    // A colour that the service sent for the light theme only, which the dark one takes as it is.
    table.name.by_id[9] = {.present = true, .light_name = {1, {0x1A3A6A}}, .dark_name = {1, {0x1A3A6A}}};
    peercolor_set_table(table);
    // Peer 20 takes entry 9 of the table by its index, so the table has to hold it. Peer 21 brings
    // its own colours but sets light ones only, so the dark looks also meet a peer without a dark
    // accent.
    peercolor_store_peer({.key = 20, .color_index = 9});
    peercolor_store_peer(
        {.key = 21, .collectible = CollectibleColor{.light_accent = 0x902020, .light = {1, {0x902020}}}});

    std::vector<std::string> names;
    // Both texts use the count of names before the new one is appended, so "Answer 0" replies to
    // "Sender 0" and the numbers stay in step.
    const auto reply = [&](PeerKey sender, Flags<MessageFlag> side) {
        CVChatMsg& message = add(format_text("Answer %lu", names.size()), side);
        make_reply(message);
        message.reply_sender = sender;
        message.reply_name = names.emplace_back(format_text("Sender %lu", names.size()));
    };
    // Nine incoming replies and the outgoing one below give "Answer 0" to "Answer 9". The names
    // are kept in that order for the contrast check.
    for (const PeerKey sender : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 20u, 21u})
        reply(sender, {});
    reply(5, mine);
    expect_shown("reply_names", {"Answer 0", "Answer 9"});
    // A screen of 8 bits has at most 256 colours, so a pixel may differ from the colour that was
    // asked for. This look checks the texts only.
    if (GetParam().depth == 8)
        return;
    for (const std::string& name : names) {
        const FoundText found = locate(name);
        // The ground is read from the screen just right of the name at half its height, where no
        // letter stands but the reply's own background still does. Taking it from the theme would
        // miss tints that the view mixes in.
        const Rgb ground = pixel(Point{found.box.right() + scaled(4), found.box.center().y});
        EXPECT_GE(peercolor_contrast(found.color, ground), 450u)
            << name << ": " << std::hex << found.color << " on " << ground;
    }
}

TEST_P(Looks, NamesTheSendersAndThePinnedMessageReadably) {
    for (const PeerKey sender : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        CVChatMsg& message = add(format_text("Word of %lu", sender));
        message.sender = sender;
        message.name = format_text("Sender %lu", sender);
    }
    // The view is opened here because the pinned bar is needed; expect_shown() then finds it and
    // keeps it.
    open_view({GetParam().width, 1240}, MUIA_ChatView_ShowNames(true), MUIA_ChatView_PinnedBar(true),
              MUIA_ChatView_PinnedTitle("Pinned message"), MUIA_ChatView_PinnedText("Word of 2"));
    expect_shown("sender_names", {"Sender 2", "Sender 9", "Pinned message"});
    if (GetParam().depth == 8)
        return;
    for (PeerKey sender = 2; sender <= 9; ++sender) {
        const FoundText found = locate(format_text("Sender %lu", sender));
        const Rgb ground = pixel(Point{found.box.right() + scaled(4), found.box.center().y});
        EXPECT_GE(peercolor_contrast(found.color, ground), 450u)
            << "sender " << sender << ": " << std::hex << found.color << " on " << ground;
    }
    const FoundText title = locate("Pinned message");
    const Rgb ground = pixel(Point{title.box.right() + scaled(4), title.box.center().y});
    EXPECT_GE(peercolor_contrast(title.color, ground), 450u) << std::hex << title.color << " on " << ground;
}

TEST_P(Looks, PeerColoursAndCustomPictures) {
    // The disc serves as name pattern, gift emoji, custom emoji and sticker. The custom emoji
    // names it by the hexadecimal text "d15c" below, so the key and that text have to change
    // together.
    constexpr PictureKey disc = 0xD15C;
    deliver_disc(disc);
    const NameColors two{2, {0x2060C0, 0x80D0FF}};
    const NameColors three{3, {0xC02020, 0x20A020, 0x2020C0}};
    peercolor_store_peer({.key = 2,
                          .collectible = CollectibleColor{.light_accent = 0x3080D0, .light = two, .dark = two},
                          .name_pattern_emoji = disc});
    // This is the sender that make_reply() names, so its three colours show up in the replies.
    peercolor_store_peer(
        {.key = 5,
         .collectible = CollectibleColor{.light_accent = 0xD04040, .light = three, .dark = three, .gift_emoji = disc},
         .name_pattern_emoji = disc});
    for (const Flags<MessageFlag> side : {Flags<MessageFlag>{}, mine}) {
        CVChatMsg& message = add("Custom 🙂 emoji\nA quote\nof two lines", side | MessageFlag::link_preview);
        mark(message, txt_from_utf8("🙂"), EntityKind::custom_emoji, "d15c");
        mark(message, "A quote\nof two lines", EntityKind::blockquote);
        make_reply(message);
        message.link = "Example";
        message.title = "The Analytical Engine";
        message.description = "A general-purpose computer of brass, first described in 1837.";
    }
    add_photo({128, 128}, "", MessageFlag::sticker).pic_key = disc;
    open_view({GetParam().width, 560}, MUIA_ChatView_ShowNames(true));
    expect_shown("peer_colours", {"Custom", "of two lines", "The Analytical Engine"});
    if (GetParam().depth == 8)
        return;
    // The pixels are compared exactly, so the stripes must be drawn in the stored colours,
    // unblended. That is also why the look with a palette returns before this.
    for (const Rgb stripe : {0x2060C0, 0x80D0FF, 0xC02020, 0x20A020, 0x2020C0})
        EXPECT_GT(count_pixels(box_of(view), stripe), 0) << std::hex << stripe;
    // A disc covers at most about 78 % of its square, some 12,900 of 16,384 pixels. The bound of
    // 5,461 leaves room for soft edges and yet is far more than an emoji or a pattern would add.
    EXPECT_GT(count_pixels(box_of(view), 0xFF8000), 128 * 128 / 3) << "the sticker";
}

/// A download's ring runs along the rim of its button, from 12 o'clock clockwise: half done, it covers the right half.
TEST_P(Looks, ADownloadsRingRunsAlongTheButtonsRim) {
    CVChatMsg& file = add_file("Plan.pdf");
    file.doc_state = DownloadState::downloading;
    file.doc_progress = 50;
    open_view({GetParam().width, 300});
    // Rounds 13 pixels to the scale: 13 at 100 % and 26 at 200 %. The button's side is two and a
    // half lines, in whole pixels: 26 + 6 = 32, or 52 + 13 = 65.
    const int line = (13 * GetParam().scale_percent + 50) / 100;
    const int side = 2 * line + line / 2;
    // The name stands half a line right of the button, its first line three pixels below the button's top.
    const Rect name = locate_in(view, "Plan.pdf").box;
    // Worked back from the name. At 100 % the button starts 6 + 32 = 38 pixels left of it and (32
    // - 26) / 2 = 3 above it; at 200 % these are 78 and 6. A change to the layout of files has to
    // be repeated here.
    const Rect button{name.x - line / 2 - side, name.y - (side - 2 * line) / 2, side, side};
    // Blue is left out, so a pale yellow counts as light too.
    const auto is_light = [](Rgb color) { return (color >> 16 & 0xFF) > 0xD0 && (color >> 8 & 0xFF) > 0xD0; };
    int light_at_rim = 0;
    for (int y = button.center().y - 3; y <= button.center().y + 3; ++y)
        light_at_rim += is_light(pixel(Point{button.right() - 2, y}));
    // Seven rows around the middle are sampled, and two may miss, which allows for the ring's soft
    // edge. On the left side not one may be light.
    EXPECT_GE(light_at_rim, 5) << "at 3 o'clock the ring is the button's edge";
    light_at_rim = 0;
    for (int y = button.center().y - 3; y <= button.center().y + 3; ++y)
        light_at_rim += is_light(pixel(Point{button.x + 1, y}));
    EXPECT_EQ(light_at_rim, 0) << "at 9 o'clock, where the ring has not come yet, the button's own colour";
}

TEST_P(Looks, FilesCardsAndPolls) {
    add_file("Notes on the engine.pdf").album_key = 9;
    CVChatMsg& second = add_file("Table G.ods", "👍");
    second.album_key = 9;
    second.doc_state = DownloadState::downloading;
    second.doc_progress = 65;
    CVChatMsg& voice = add_file("Voice message", "", mine | MessageFlag::voice);
    voice.duration = 14;
    voice.playback_state = PlaybackState::playing;
    // The position is in milliseconds while the duration is in seconds: 6000 shows as "0:06".
    voice.playback_position = 6000;
    // The factor 31 / 1024 brings a sine of amplitude 1024 into the range 0 to 31, and abs() folds
    // its lower half up, so the wave has several humps.
    for (int i = 0; i < 100; ++i)
        voice.wave.push_back(static_cast<uint8_t>(std::abs(paint_sin(i * 13)) * 31 / 1024));
    CVChatMsg& contact = add("", MessageFlag::has_media);
    contact.special_kind = SpecialKind::contact;
    contact.title = "Charles Babbage";
    contact.description = "+44 20 7946 0000";
    contact.contact_state = {ContactFlag::can_message, ContactFlag::can_add};
    for (const Flags<MessageFlag> flags : {Flags<MessageFlag>{}, mine | MessageFlag::large_preview}) {
        CVChatMsg& link = add("https://example.org/engine", flags | MessageFlag::link_preview);
        link.link = "Example";
        link.title = "The Analytical Engine";
        link.description = "A general-purpose computer of brass, first described in 1837.";
        // The assignments run first, so one delivery of key 77 serves both the picture and the
        // thumbnail. The second round delivers the same file again.
        deliver(link.pic_key = link.doc_thumb_key = 77);
        link.pic_w = 300;
        link.pic_h = 90;
    }
    add_poll({"Library", "Garden"}, {PollFlag::multiple_choice, PollFlag::open_answers});
    // The reference points into the poll held by the message, so the votes set below reach the
    // view. 30 of 40 votes make "75%" and "40 votes". The poll above has no results and provides
    // "Vote" and "Add an Option".
    PollBlock& voted = *add_poll({"Here", "There", "Nowhere"}, {PollFlag::has_results, PollFlag::public_voters}).poll;
    voted.answers[0].vote_count = 30;
    voted.answers[1].vote_count = 10;
    voted.answers[1].chosen = true;
    voted.recent_voters = voted.answers[0].recent_voters = {{4, "Bob"}, {5, "Cy"}};
    expect_shown("cards", {"1.5 MB", "Table G.ods", "65 %", "0:06", "+44 20", "The Analytical Engine", "Add an Option",
                           "Vote", "75%", "40 votes"});
}

/// A quiz answered wrongly marks the own answer as wrong beside the right one's tick, and shows the explanation.
TEST_P(Looks, AQuizMarksAWrongAnswerAndShowsTheExplanation) {
    PollBlock& quiz = *add_poll({"Ben Nevis", "Ben Macdui"}, {PollFlag::quiz, PollFlag::has_results}).poll;
    quiz.answers[0].correct = true;
    quiz.answers[0].vote_count = 3;
    quiz.answers[1].chosen = true;
    quiz.answers[1].vote_count = 1;
    quiz.explanation = "It stands at 1345 m.";
    expect_shown("quiz", {"It stands at 1345 m.", "75%", "25%"});
    // The marks stand in the percentages' column, left of each answer and down to its bar.
    const auto red_beside = [&](std::string_view answer) {
        const Rect text = locate_in(view, answer).box;
        int red = 0;
        for (int y = text.y; y < text.y + 3 * text.height; ++y) {
            for (int x = std::max(0, text.x - 5 * text.height); x < text.x; ++x) {
                const Rgb color = pixel(Point{x, y});
                const int r = color >> 16 & 0xFF, g = color >> 8 & 0xFF, b = color & 0xFF;
                red += r > g + 0x40 && r > b + 0x40;
            }
        }
        return red;
    };
    EXPECT_GT(red_beside("Ben Macdui"), 0) << "the own answer is marked wrong";
    EXPECT_EQ(red_beside("Ben Nevis"), 0) << "the right answer has its tick";
}

TEST_P(Looks, BarsAndOverlays) {
    deliver(77);
    open_view({GetParam().width, 480},
              MUIA_ChatView_EmptyText("\x01No messages here yet...\x01\n\nSend one to begin."));
    expect_shown("empty", {"No messages here yet..."});
    view->set(MUIA_ChatView_EmptyText, "\x02Select a chat");
    settle();
    expect_shown("no_chat", {"Select a chat"});

    add_filler(30);
    // The view was opened while the chat was empty, so the new messages have to be handed over
    // before it can scroll to one of them.
    hand_over();
    view->call(MUIM_ChatView_ScrollToMessage, 112);
    // Two texts change on their way to the screen: the line break in "Two\nlines" becomes a space,
    // since the bar has one line for it, and 12,000 unread messages are capped to "9999+".
    view->set(MUIA_ChatView_PinnedTitle("Pinned message #3"), MUIA_ChatView_PinnedText("Two\nlines"),
              MUIA_ChatView_PinnedCount(7), MUIA_ChatView_PinnedIndex(2), MUIA_ChatView_PinnedMulti(true),
              MUIA_ChatView_PinnedId(77), MUIA_ChatView_PinnedBar(true),
              MUIA_ChatView_TopBanner("Translate to English"), MUIA_ChatView_UnreadCount(12'000),
              MUIA_ChatView_MentionCount(2), MUIA_ChatView_Button2Shown(true), MUIA_ChatView_NoticeArg("Undo"),
              MUIA_ChatView_Notice("\x01German\x01 was added to \x02the list\x02."));
    advance(500ms);
    expect_shown("overlays", {"Pinned message #3", "Two lines", "Translate to English", "9999+", "Undo"});
}

TEST_P(Looks, PreviewIsAsHighAsItsMessages) {
    CVChatMsg& message = add("Your name has this colour.");
    message.fwd_name = "Ada";
    make_reply(message);
    view = show(mui::make<ChatView>(MUIA_ChatView_PreviewWidth(300), MUIA_ChatView_LinkText("Link to account")));
    // Has to be read before hand_over(): it is the height without messages, against which the
    // growth is measured.
    const int empty_height = view->box().height;
    hand_over();
    expect_shown("preview", {"Link to account", "Your name has this colour."});
    EXPECT_GT(view->box().height, empty_height);
    // A preview has no date above its messages, unlike the full view, where Texts expects "March
    // 5".
    EXPECT_FALSE(shows("March"));
}

TEST_P(Looks, ThePreviewsLinkPillStandsClearOfTheSender) {
    CVChatMsg& message = add("This is how your messages look.");
    message.fwd_name = "Charles";
    message.fwd_mode = HeaderMode::forwarded;
    view = show(mui::make<ChatView>(MUIA_ChatView_PreviewWidth(300), MUIA_ChatView_ShowNames(true),
                                    MUIA_ChatView_LinkText("Link to account")));
    hand_over();
    // The pill with its padding and its tail stands above the bubble, clear of the name at the bubble's top.
    const Rect name = locate("Ada Lovelace").box;
    // The free space between the pill's bottom and the name's top must be at least one height of
    // the name.
    EXPECT_GE(name.y - locate("Link to account").box.bottom(), name.height);
    EXPECT_TRUE(shows("Forwarded from Charles"));
}

// Each TEST_P above runs once per row. The empty prefix gives short names such as
// "Looks.Texts/dark", with the last part taken from the row.
INSTANTIATE_TEST_SUITE_P(, Looks,
                         testing::Values(Look{"light", Theme::light, 640}, Look{"light_narrow", Theme::light, 320},
                                         Look{"dark", Theme::dark, 640}, Look{"dark_narrow", Theme::dark, 320},
                                         Look{"palette", Theme::light, 640, 8},
                                         Look{"double", Theme::light, 560, 32, 200, true}),
                         [](const auto& info) { return info.param.name; });

/// A sticker whose picture is not there yet shows its emoji meanwhile; one that waits to be sent, whose picture may not
/// come for as long as the service is away, a plain place of the sticker's size instead.
TEST_F(ViewTest, AWaitingStickerWithoutItsPictureShowsAPlainPlaceNotItsEmoji) {
    CVChatMsg& sticker = add_photo({512, 512}, "", mine | MessageFlag::sticker);
    sticker.sticker_emoji = txt_from_utf8("🐳");
    open_view({600, 400});
    const int side = scaled(192);
    const Rgb place = draw_color(Slot::bubble_out_shadow);
    // Counted while the emoji is shown, as the measure for the second half of the test. Here the
    // plain colour must fill less than half of the sticker's square: 18,432 of 36,864 pixels for a
    // side of 192.
    const size_t colors_of_emoji = count_colors(box_of(view));
    EXPECT_LT(count_pixels(box_of(view), place), side * side / 2) << "a sent sticker shows its emoji";

    // The same message is changed in place and handed over again, so its state alone makes the
    // difference. The plain place must now fill nine tenths of the square, which leaves a tenth
    // for rounded corners and whatever lies on it.
    sticker.id = -1;
    sticker.send_state = SendState::sending;
    hand_over();
    EXPECT_GT(count_pixels(box_of(view), place), side * side * 9 / 10);
    EXPECT_LT(count_colors(box_of(view)) + 20, colors_of_emoji) << "no emoji";
}

/// Makes messages that no sound sender would.
class Hostile {
public:
    // Fills a message with values that contradict each other: sizes without a picture, states
    // without a file, a poll in each message. The order of the draws is part of the test, as one
    // more or less changes all that follow.
    void fill(CVChatMsg& message) {
        // Joining two draws with "and" sets each bit with a chance of one in four, so the messages
        // differ more than if half of the flags were set each time. Bits without a flag are set as
        // well.
        message.flags = Flags<MessageFlag>::from_bits(bits() & bits());
        message.extra_flags = Flags<ExtraFlag>::from_bits(bits() & bits());
        message.thread_flags = Flags<ThreadFlag>::from_bits(bits() & bits());
        message.special_kind = static_cast<SpecialKind>(below(3) == 0 ? below(6) : 0);
        message.date = below(4) == 0 ? extreme() : noon;
        message.text = text(below(40) == 0 ? CVChatMsg::longest_text : 300);
        message.name = message.link = message.title = message.description = text(400);
        message.media_text = message.fwd_name = text(80);
        message.reply_text = message.post_author = message.sender_tag = text(80);
        // The cast to 16 bits keeps the extremes: -1 and INT32_MAX become 65,535, INT32_MIN
        // becomes 0. With the 8 bits used further down, 300 becomes 44.
        message.pic_w = static_cast<uint16_t>(extreme());
        message.pic_h = static_cast<uint16_t>(extreme());
        message.album_key = below(2);
        message.duration = static_cast<uint16_t>(extreme());
        message.dice_value = message.doc_progress = static_cast<uint8_t>(extreme());
        message.doc_state = static_cast<DownloadState>(below(3));
        message.playback_state = static_cast<PlaybackState>(below(3));
        message.playback_position = message.media_size = message.orig_date = extreme();
        message.views = message.replies = message.reply_id = extreme();
        message.wave.resize(below(101), 255);
        // resize() copies one value, so all reactions of a message share the same text and count.
        message.reactions.resize(below(9), {text(11), extreme()});
        // Half of the messages get no entities, the others up to 254. Offsets up to 319 and
        // lengths up to 65,535 reach past the end of most texts, and the ranges overlap in no
        // order.
        for (int count = below(2) * below(255); count > 0; --count) {
            message.entities.push_back(
                {static_cast<uint16_t>(below(320)), static_cast<uint16_t>(below(2) ? extreme() : 9),
                 static_cast<EntityKind>(below(21)), format_text("%u:%d", extreme(), below(64))});
        }
        fill(message.poll.emplace());
        // Up to 2 * 29 = 58 buttons. The count runs down, so count / 20 goes from 2 to 0, against
        // the usual order. The keyboard comes into being with its first button, so a count of 0
        // leaves the message without one.
        for (int count = below(3) * below(30); count > 0; --count) {
            (message.keyboard ? *message.keyboard : message.keyboard.emplace())
                .buttons.push_back(
                    {static_cast<ButtonKind>(below(18)), static_cast<uint8_t>(count / 20), {}, text(90), ""});
        }
    }

    // Gives 0 to limit - 1. The limit must not be 0, as it is a divisor.
    int below(size_t limit) { return static_cast<int>(m_random() % limit); }

private:
    void fill(PollBlock& poll) {
        poll.flags = Flags<PollFlag>::from_bits(bits());
        poll.question = text(300);
        poll.total_voters = extreme();
        poll.answers.resize(below(14));
        for (PollAnswerEntry& answer : poll.answers) {
            answer.text = text(120);
            answer.vote_count = extreme();
            answer.chosen = below(9) == 0;
        }
    }

    uint16_t bits() { return static_cast<uint16_t>(m_random()); }

    // Picks from the edges of the integer types. 0 stands twice in the list and so comes up in two
    // of nine draws.
    int32_t extreme() {
        constexpr int32_t values[] = {0, 0, 1, -1, 7, 300, 65'535, INT32_MAX, INT32_MIN};
        return values[below(std::size(values))];
    }

    // A quarter of the texts are empty. The longest piece has 8 bytes, so the loop stops when
    // another might not fit: with a size of 300 the last piece is added at 291 at most, and the
    // text stays below the size. Sizes up to 8 give an empty text.
    std::string text(size_t longest) {
        constexpr std::string_view pieces[] = {"\n", " ", "W", "word", "https://", "\x90\x80\x81", "\x9F", "\x01"};
        std::string text;
        for (const size_t size = below(4) == 0 ? 0 : below(longest); text.size() + 8 < size;)
            text += pieces[below(std::size(pieces))];
        return text;
    }

    // The fixed seed gives the same messages on each run, so a failure can be repeated.
    std::mt19937 m_random{8};
};

TEST_F(ViewTest, SurvivesHostileMessages) {
    Hostile hostile;
    open_view({600, 400}, MUIA_ChatView_ShowNames(true));
    // Goes from very narrow to wide and back, so the layout is made anew for other messages at
    // each width.
    for (const int width : {166, 900, 300}) {
        resize_window({width, 400});
        chat.clear();
        for (int i = 0; i < 70; ++i)
            hostile.fill(add(""));
        for (int i = 0; i < 25; ++i) {
            // The sides are powers of two from 1 to 32,768, so an album may hold pictures that are
            // almost lines.
            CVChatMsg& member = add_photo({1 << hostile.below(16), 1 << hostile.below(16)});
            // The square makes the albums shrink: i from 0 to 8 gives key 1, 9 to 12 key 2, 13 to
            // 15 key 3, then four pairs and a single one. The sizes are 9, 4, 3, 2, 2, 2, 2 and 1.
            member.album_key = 1 + i * i / 80;
        }
        hand_over();
        for (const CVChatMsg& message : chat) {
            // Scrolling to each message in turn has it laid out and drawn, and the click at a
            // random point then goes through the hit test of whatever lies there.
            view->call(MUIM_ChatView_ScrollToMessage, message.id);
            click(point_in(view, hostile.below(width - 10), hostile.below(400)));
        }
    }
    // Not crashing is not enough: the view must still take a message, scroll to it and draw it.
    view->call(MUIM_ChatView_AddMessage, &add("Still alive"));
    view->call(MUIM_ChatView_ScrollToEnd);
    settle();
    EXPECT_TRUE(shows("Still alive"));
}

} // namespace
