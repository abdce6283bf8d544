// Message links, QR pictures, forward notices, search scopes and where the reaction picker opens: worked examples.

#include "gui/features/chat_search/search_scope.h"
#include "gui/features/message_actions/message_link.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/chat_picker/qr_picture.h"
#include "gui/windows/picker/picker.h"
#include "picture/qr_encoder.h"

#include <gtest/gtest.h>

namespace {

// Only the public name and the broadcast flag vary; an empty name stands for a chat that can only
// be linked by its number, 1234567.
ChatListRow channel_row(std::string_view username, bool broadcast) {
    ChatListRow row;
    row.kind = PeerKind::channel;
    row.username = username;
    row.id_text = "1234567";
    row.title = "Field Notes";
    row.flags.set(RowFlag::broadcast, broadcast);
    return row;
}

TEST(MessageLink, FormsOfChannelsTopicsThreadsAndComments) {
    const ChatListRow channel = channel_row("fieldnotes", true);
    const ChatListRow group = channel_row("", false);
    ChatListRow forum = channel_row("trails", false);
    forum.flags2.set(RowFlag2::forum);
    const ChatListRow linked = channel_row("fieldnotes", true);
    const ChatListRow user{.kind = PeerKind::user, .id_text = "42"};

    struct Case {
        // Holds pointers to the rows above, which therefore have to outlive the table.
        LinkPlace place;
        LinkForm form;
        std::optional<std::string> tail; ///< After "https://HOST"
        bool is_public;
    };
    // The message is number 77 throughout. A public name is used unless the form is private_only,
    // which gives /c/ and the chat's number. A topic goes between name and message, a thread
    // becomes a query. With a post and a linked channel the link leads to the channel's post 12
    // with 77 as the comment, but private_only goes back to the group's thread. A user, or no chat
    // at all, gives no link.
    const Case cases[] = {
        {{.chat = &channel}, LinkForm::any, "/fieldnotes/77", true},
        {{.chat = &channel}, LinkForm::private_only, "/c/1234567/77", false},
        {{.chat = &group}, LinkForm::any, "/c/1234567/77", false},
        {{.chat = &forum, .topic = 5}, LinkForm::any, "/trails/5/77", true},
        {{.chat = &group, .thread = 9}, LinkForm::any, "/c/1234567/77?thread=9", false},
        {{.chat = &group, .thread = 9, .post = 12, .linked_channel = &linked},
         LinkForm::any,
         "/fieldnotes/12?comment=77",
         true},
        {{.chat = &group, .thread = 9, .post = 12, .linked_channel = &linked},
         LinkForm::private_only,
         "/c/1234567/77?thread=9",
         false},
        {{.chat = &user}, LinkForm::any, std::nullopt, false},
        {{}, LinkForm::any, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<MessageLink> link = build_message_link(c.place, 77, c.form);
        // Stops the test when only one of the two is present, so below the continue both can be
        // dereferenced.
        ASSERT_EQ(link.has_value(), c.tail.has_value()) << c.tail.value_or("none");
        if (!link)
            continue;
        EXPECT_TRUE(link->link.starts_with("https://")) << link->link;
        EXPECT_TRUE(link->link.ends_with(*c.tail)) << link->link;
        EXPECT_EQ(link->is_public, c.is_public) << link->link;
    }
    // Message number 0 gives no link, even in a chat that has a public name.
    EXPECT_FALSE(build_message_link({.chat = &channel}, 0, LinkForm::any));
}

TEST(QrPicture, TwentyOneModulesMakeTheFileOfTheWorkedExample) {
    const std::string link = "t.me/+abcde"; // 11 bytes: version 1 at level Q
    ASSERT_EQ(qr_encode(link)->size, 21);
    const std::optional<QrPlane> picture = gui_qr_bitmap(link);
    ASSERT_TRUE(picture);
    // 21 modules and a quiet zone of 4 on each side make 29, at 8 pixels each 232. A row needs 29
    // bytes, padded to an even 30, and 30 * 232 is 6960.
    EXPECT_EQ(picture->side, 232);
    EXPECT_EQ(picture->row_size(), 30U);
    EXPECT_EQ(picture->plane.size(), 6960U);
    const Bytes file = qr_ilbm_file(*picture);
    // 62 bytes come before the pixels: 12 for the FORM header and type, 28 for BMHD, 14 for CMAP
    // with two colours and 8 for the BODY header. The FORM length leaves out its own first 8
    // bytes: 7022 - 8 = 7014.
    ASSERT_EQ(file.size(), 7022U);
    EXPECT_EQ(text_of(ByteView(file).first(4)), "FORM");
    EXPECT_EQ(load_be<uint32_t>(file, 4), 7014U);
    EXPECT_EQ(text_of(ByteView(file).subspan(8, 8)), "ILBMBMHD");
    // BMHD starts at 12, so its data starts at 20 with the width; the number of planes is 8 bytes
    // further, at 28.
    EXPECT_EQ(load_be<uint16_t>(file, 20), 232);
    EXPECT_EQ(file[28], 1); // one plane
    EXPECT_EQ(text_of(ByteView(file).subspan(40, 4)), "CMAP");
    EXPECT_EQ(load_be<uint32_t>(file, 58), 6960U);

    // The quiet zone is white; the finder's corner at module (0, 0) is dark.
    const QrSymbol symbol = *qr_encode(link);
    // The leftmost pixel of a byte is its highest bit, so x 0 is read by a shift of 7 and x 7 by a
    // shift of 0.
    const auto dark = [&](int x, int y) {
        return (picture->plane[static_cast<size_t>(y) * picture->row_size() + static_cast<size_t>(x / 8)]
                >> (7 - x % 8))
               & 1;
    };
    // The quiet zone is 4 * 8 = 32 pixels wide, so 31 is its last pixel and 32 the first of module
    // 0. The last pixel of module 20 is at 32 + 160 + 7 = 199.
    EXPECT_FALSE(dark(31, 31));
    EXPECT_EQ(dark(32, 32) != 0, symbol.is_dark(0, 0));
    EXPECT_EQ(dark(32 + 8 * 20 + 7, 32 + 8 * 20 + 7) != 0, symbol.is_dark(20, 20));
    EXPECT_FALSE(gui_qr_bitmap(""));
    EXPECT_FALSE(gui_qr_bitmap(std::string(400, 'x')));
}

TEST(ForwardNotice, NamesOneOrTwoChatsAndCountsMore) {
    ChatListRow saved{.title = "Robin Hale"};
    saved.flags.set(RowFlag::saved_messages);
    const ChatListRow maya{.title = "Maya"};
    const ChatListRow sam{.title = "Sam"};

    // The last two arguments are the number of chats and of messages; the latter picks "Message"
    // or "Messages". \x01 encloses each name, and \x02 is added inside it for the saved messages,
    // whose own title isn't used.
    const ForwardNotice to_saved = gui_forward_done_text(&saved, nullptr, 1, 1);
    EXPECT_EQ(to_saved.text, "Message forwarded to \x01\x02Saved Messages\x02\x01.");
    EXPECT_TRUE(to_saved.names_saved_messages);
    EXPECT_EQ(gui_forward_done_text(&maya, &sam, 2, 3).text, "Messages forwarded to \x01Maya\x01 and \x01Sam\x01.");
    EXPECT_EQ(gui_forward_done_text(&maya, nullptr, 1, 1).text, "Message forwarded to \x01Maya\x01.");
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // \x01 and the 5 would be read as one character.
    EXPECT_EQ(gui_forward_done_text(&maya, &sam, 5, 1).text, "Message forwarded to \x01"
                                                             "5 chats\x01.");
    EXPECT_FALSE(gui_forward_done_text(&maya, &sam, 5, 1).names_saved_messages);
}

TEST(SearchScope, ModesFallBackWhereTheyMakeNoSense) {
    const ChatListRow group{.peer_key = 7, .title = "Weekend Hikers"};
    const ChatListRow sender{.peer_key = 9, .title = "Sam"};
    struct Case {
        std::string_view text;
        SearchMode mode;
        const ChatListRow* sender;
        SearchMode kept;
        bool calendar, sender_button, card, sender_only;
    };
    // Public posts are only kept when there is text and every word is a hashtag; "#a b" and blanks
    // fall back to this chat. The calendar needs an empty text in this chat, and the sender button
    // needs this chat without a sender. Any text, even blanks, or a sender brings up the card.
    // sender_only means a sender with no text.
    const Case cases[] = {
        {"", SearchMode::public_posts, nullptr, SearchMode::this_chat, true, true, false, false},
        {"#a #b", SearchMode::public_posts, nullptr, SearchMode::public_posts, false, false, true, false},
        {"#a b", SearchMode::public_posts, nullptr, SearchMode::this_chat, false, true, true, false},
        {"   ", SearchMode::public_posts, nullptr, SearchMode::this_chat, false, true, true, false},
        {"", SearchMode::public_posts, &sender, SearchMode::this_chat, true, false, true, true},
        {"", SearchMode::my_messages, &sender, SearchMode::my_messages, false, false, true, true},
        {"lunch", SearchMode::this_chat, &sender, SearchMode::this_chat, false, false, true, false},
    };
    for (const Case& c : cases) {
        const SearchScope scope = search_scope_for(c.text, c.mode, c.sender, &group);
        EXPECT_EQ(scope.mode, c.kept) << c.text;
        EXPECT_EQ(scope.calendar_button, c.calendar) << c.text;
        EXPECT_EQ(scope.sender_button, c.sender_button) << c.text;
        EXPECT_EQ(scope.card.has_value(), c.card) << c.text;
        EXPECT_EQ(scope.sender_only, c.sender_only) << c.text;
    }
    const SearchScope mine = search_scope_for("", SearchMode::my_messages, &sender, &group);
    EXPECT_EQ(mine.card->scope.view(), "My Messages");
    EXPECT_EQ(mine.card->icon, Icon::my_messages);
    // The format keeps its %s, and the name is handed over separately.
    const SearchScope from = search_scope_for("x", SearchMode::this_chat, &sender, &group);
    EXPECT_EQ(from.card->scope.view(), "This Group");
    EXPECT_EQ(from.card->chat_title.view(), "Weekend Hikers");
    EXPECT_EQ(from.card->sender_format.view(), "From: %s");
    EXPECT_EQ(from.card->sender_name.view(), "Sam");
    // Without a chat there is still a card for the text, with 0 as its chat key.
    EXPECT_EQ(search_scope_for("x", SearchMode::this_chat, nullptr, nullptr).card->chat_key, 0U);
}

TEST(ReactionPicker, OpensBesideTheMessageOnTheSideWithMoreRoomAndStaysInTheView) {
    const Rect view{100, 50, 1000, 700};
    const Size picker{300, 320};
    struct Case {
        const char* what;
        Rect message;
        Rect placed;
    };
    // The view spans x 100 to 1100 and y 50 to 750, and the picker keeps a gap of 4. To the right
    // that gives 420 + 250 + 4 = 674, to the left 800 - 4 - 300 = 496. Vertically it starts level
    // with the message but is held inside the view: at most 750 - 320 = 430, at least 50.
    const Case cases[] = {
        {"incoming, at the left: to its right", {420, 200, 250, 60}, {674, 200, 300, 320}},
        {"outgoing, at the right: to its left", {800, 200, 250, 60}, {496, 200, 300, 320}},
        {"near the bottom: lifted into the window", {420, 660, 250, 60}, {674, 430, 300, 320}},
        {"cut off above: not above the window", {800, 10, 250, 60}, {496, 50, 300, 320}},
    };
    for (const Case& c : cases) {
        const Rect box = picker_box_beside(c.message, picker, view);
        EXPECT_EQ(box, c.placed) << c.what;
        EXPECT_FALSE(box.intersects(c.message)) << c.what;
    }
    // Before, a picker that had no room beside the message in the view went beside the view, over the chat list.
    const Case over[] = {
        {"room on neither side, more to the right: at the view's right edge",
         {120, 200, 900, 60},
         {800, 200, 300, 320}},
        {"room on neither side, more to the left: at the view's left edge", {200, 200, 880, 60}, {100, 200, 300, 320}},
    };
    // With 300 needed, the first message leaves 20 on the left and 80 on the right, so the picker
    // ends at the right edge: 1100 - 300 = 800. The second leaves 100 and 20, so it starts at 100.
    // It has to cover part of the message here, so only staying in the view is checked.
    for (const Case& c : over) {
        const Rect box = picker_box_beside(c.message, picker, view);
        EXPECT_EQ(box, c.placed) << c.what;
        EXPECT_TRUE(view.contains(box)) << c.what;
    }
}

} // namespace
