/*
 * Checks the text editor from the inside out: first the buffer with its styles and links, then the
 * line wrapping, then the whole gadget in a window. The buffer tests call it directly, while the
 * gadget tests send keys, clicks and clipboard contents and read back attributes, notifications
 * and the texts on the screen. Styled text is compared in its exported form, with the control
 * bytes made readable. Positions and limits count bytes, not characters, which matters wherever a
 * character takes several.
 */
#include "core/text_encoding.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/editor/edit_layout.h"
#include "gui/widgets/editor/markers.h"
#include "platform/picture_file/picture_file.h"
#include "platform/system/files.h"
#include "widget_test.h"

#include <algorithm>

namespace {

/// The marks in printable form: "{A@" is a style, "<url>text]" a link.
std::string readable(std::string_view marked) {
    std::string text(marked);
    // Bytes 4 to 7 index the four signs, so 4 becomes "{" and 7 becomes "]". Other bytes pass
    // unchanged, including those of emoji.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 4 && c <= 7 ? "{<>]"[c - 4] : c; });
    return text;
}

// The two letters after "{" hold style bits: A is bold, B is italic, and C is both at once; "{@@"
// returns to plain. Markers stay as typed inside a word, next to a space on the inner side, across
// a line feed or within code. In "**a**b c**" the middle pair is followed by a letter and cannot
// close, so the bold runs to the last pair.
TEST(RichBuffer, ConvertsMarkerPairs) {
    const std::pair<const char*, const char*> cases[] = {
        {"a **b** c", "a {A@b{@@ c"},
        {"a**b**c", "a**b**c"},
        {"** b**", "** b**"},
        {"__b__ ~~c~~ ||d||", "{B@b{@@ {H@c{@@ {@Bd{@@"},
        {"**__b__**", "{C@b{@@"},
        {"x```\nword\n```", "x{@Hword{@@"},
        {"```\n```", ""},
        {"`**b**`", "{@A**b**{@@"},
        {"**a\nb**", "**a\nb**"},
        {"**a**b c**", "{A@a**b c{@@"},
    };
    for (const auto& [typed, expected] : cases) {
        RichBuffer buffer;
        buffer.assign(typed);
        apply_markers(buffer);
        EXPECT_EQ(readable(buffer.export_marked()), expected) << typed;
    }
}

// Import drops a mark that is cut off, such as a style with one letter or a link whose address
// never ends. A style or link that is merely left open is kept and closed on export. The last case
// needs 6 bytes where the capacity is 5, so the three-byte emoji goes as a whole and "xyz"
// remains.
TEST(RichBuffer, ImportsWhatItCanOfABrokenOrOverlongText) {
    const std::pair<const char*, const char*> cases[] = {
        {"\x04OOx", "{OOx{@@"},     {"x\x04O", "x"}, {"x\x05url", "x"}, {"\x05u\x06xy", "<u>xy]"},
        {"xyz\x91\x91\x91", "xyz"},
    };
    for (const auto& [marked, expected] : cases) {
        RichBuffer buffer;
        buffer.set_capacity(5);
        buffer.import_marked(marked);
        EXPECT_EQ(readable(buffer.export_marked()), expected);
    }
}

TEST(RichBuffer, HoldsFifteenAddressesAndReusesFreedSlots) {
    RichBuffer buffer;
    buffer.assign(std::string(16, 'x'));
    for (size_t at = 0; at < 16; ++at) {
        buffer.select({at, at + 1});
        // Every character gets a different address, so the sixteenth finds no free slot and is
        // refused.
        EXPECT_EQ(buffer.link_selection(std::to_string(at)), at < 15);
    }
    // Erasing the first character frees the slot of address "0" and moves the unlinked last
    // character from 15 to 14, which is why that range is selected next.
    buffer.erase({0, 1});
    buffer.select({14, 15});
    EXPECT_TRUE(buffer.link_selection("new"));
    EXPECT_EQ(buffer.selected_link(), "new");
}

class TextEditTest : public WidgetTest {
protected:
    // Shows a new field on the page and makes it the active object, since typed keys go to the
    // active one. A test may call this repeatedly; the pointer then means the latest field.
    template <typename... Arguments>
    void start(Arguments&&... arguments) {
        field = show_on_page(mui::make<TextEdit>(std::forward<Arguments>(arguments)...));
        field->window()->set(MUIA_Window_ActiveObject, field);
    }
    // The set-up of a message composer: up to three visible lines, Return sends, and Up in an
    // empty field is reported.
    void start_composer() {
        start(MUIA_TextEdit_Rich(true), MUIA_TextEdit_MaxLines(3), MUIA_TextEdit_ReturnSends(true),
              MUIA_TextEdit_MenuTexts(true), MUIA_TextEdit_UpInEmpty(true), MUIA_TextEdit_PicturePaste(true),
              MUIA_String_MaxLen(1000));
    }

    std::string rich() const { return readable(field->get(MUIA_TextEdit_RichText)); }
    int cursor() const { return field->get(MUIA_String_BufferPos); }
    // Whole lines only: the integer division drops a remainder smaller than one line.
    int lines() const { return field->box().height / field->font().height(); }

    TextEdit* field = nullptr;
};

std::vector<EditRange> lines_of(const EditLayout& layout) {
    std::vector<EditRange> lines;
    for (int line = 0; line < layout.line_count(); ++line)
        lines.push_back(layout.line(line));
    return lines;
}

// Each edit is laid out twice, once with the memo left by the earlier layouts and once from
// nothing, and both must break the lines at the same places. The edits build on each other, so
// their order matters: every word that is looked up must still be in the text at that point.
TEST_F(TextEditTest, AChangedTextWrapsAsAFreshOneWould) {
    const EditLook look{.font = screen().font(), .code_font = screen().font()};
    RichBuffer buffer;
    // Looks the word up when the edit runs, because earlier edits have moved it.
    const auto at_word = [&buffer](std::string_view word) { return buffer.text().find(word); };
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"a text",
         [&] {
             buffer.assign("The quick brown fox jumps over the lazy dog, and then it runs far away. "
                           "Another sentence follows it, with a few more words to wrap.\nA new line.");
         }},
        {"a key at the end", [&] { buffer.insert("x"); }},
        {"a space at the end", [&] { buffer.insert(" "); }},
        {"a word in the middle",
         [&] {
             buffer.move_cursor(at_word("over"));
             buffer.insert("gracefully ");
         }},
        {"a shorter first word of a line",
         [&] {
             // Removes six of the eight letters, so "ce" stays and the words after it may move up
             // a line.
             buffer.erase({at_word("sentence"), at_word("sentence") + 6});
         }},
        {"an early line feed",
         [&] {
             buffer.move_cursor(at_word("brown"));
             buffer.insert("\n");
         }},
        {"the line feed taken out",
         [&] {
             // The character before "brown" is the line feed that the previous edit put there.
             buffer.erase({at_word("brown") - 1, at_word("brown")});
         }},
        {"a bold stretch",
         [&] {
             buffer.add_style({at_word("lazy"), at_word("far")}, EditStyle::bold);
         }},
        {"a word wider than the line",
         [&] {
             buffer.move_cursor(at_word("Another"));
             buffer.insert("Supercalifragilisticexpialidocious-and-even-longer-than-that ");
         }},
        {"the start taken away",
         [&] {
             buffer.erase({0, at_word("jumps")});
         }},
        {"the end taken away",
         [&] {
             buffer.erase({at_word("follows"), buffer.size()});
         }},
        {"nothing left",
         [&] {
             buffer.erase({0, buffer.size()});
         }},
        {"a text again", [&] { buffer.assign("Short words in a row that wrap over two lines at least, once more."); }},
    };
    // The memo lives outside both loops, so it is also carried from the last text at width 160 to
    // the first one at 220, where its old breaks no longer hold.
    WrapMemo memo;
    for (const int width : {160, 220}) {
        for (const auto& [name, edit] : edits) {
            edit();
            const EditLayout fresh(buffer, look, width);
            EXPECT_EQ(lines_of(EditLayout(buffer, look, width, memo)), lines_of(fresh)) << name << " at " << width;
            // Guards against a test that proves nothing because the text fits on one line. For the
            // empty text it still demands one line, as 0 / 40 is 0.
            EXPECT_GT(fresh.line_count(), buffer.size() / 40) << name << " wraps";
        }
    }
}

TEST_F(TextEditTest, TheComposerGrowsScrollsAndShrinks) {
    start_composer();
    const auto sent = record<std::string>(field, MUIA_String_Acknowledge);
    type("The quick brown fox jumps over the lazy dog and runs away");
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(locate("away").box.y, locate("quick").box.y + field->font().height());
    // With Return set to send, Shift+Return makes the line feed. Two wrapped lines and two new
    // ones are four, one more than the field shows, so the first scrolls out of view.
    for (const char* word : {"third", "fourth"}) {
        press_key(RAWKEY_RETURN, shift);
        type(word);
    }
    EXPECT_EQ(lines(), 3);
    EXPECT_FALSE(shows("quick"));
    // Up goes from the end of "fourth" to the end of the shorter "third", where the "!" lands.
    press_key(RAWKEY_UP);
    type("!");
    press_key(RAWKEY_HOME, control);
    EXPECT_TRUE(shows("quick"));
    // The cursor stands at the very start here, yet Return sends the whole text and does not split
    // it.
    type("\n");
    EXPECT_THAT(*sent, ElementsAre(testing::EndsWith("away\nthird!\nfourth")));

    // Without text the field shrinks to one line, and Up, having nowhere to go, is reported as a
    // key.
    field->set(MUIA_String_Contents, "");
    press_key(RAWKEY_UP);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(field->get(MUIA_TextEdit_NavKey), NavKey::up_in_empty);
}

// All cases start at position 6, "one tw|o three". Shift+Left jumps to the start without
// selecting, while Shift+Home selects up to it and Ctrl+Shift+Left selects back to the start of
// the word. A plain Left after a selection goes to its left end and no further, which is position
// 6 again.
TEST_F(TextEditTest, KeysMoveSelectAndDelete) {
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> keys;
        const char* expected; ///< After typing "|".
    };
    const Case cases[] = {
        {{{RAWKEY_LEFT, 0}}, "one t|wo three"},
        {{{RAWKEY_LEFT, shift}}, "|one two three"},
        {{{RAWKEY_RIGHT, control}, {RAWKEY_RIGHT, control}}, "one two three|"},
        {{{RAWKEY_LEFT, control | shift}}, "one |o three"},
        {{{RAWKEY_END, shift}, {RAWKEY_LEFT, 0}}, "one tw|o three"},
        {{{RAWKEY_HOME, shift}}, "|o three"},
        {{{RAWKEY_BACKSPACE, 0}, {RAWKEY_DEL, 0}}, "one t| three"},
        {{{RAWKEY_BACKSPACE, control}}, "one |o three"},
        {{{RAWKEY_BACKSPACE, shift}}, "|o three"},
        {{{RAWKEY_DEL, shift}}, "one tw|"},
    };
    start();
    for (const auto& [keys, expected] : cases) {
        field->set(MUIA_String_Contents("one two three"), MUIA_String_BufferPos(6));
        for (const auto& [key, qualifier] : keys)
            press_key(key, qualifier);
        // The typed bar shows where the cursor ended and replaces whatever was selected, so one
        // string tests both.
        type("|");
        EXPECT_EQ(field->text(), expected);
    }
}

TEST_F(TextEditTest, EmojiStayWhole) {
    // Every byte of this escape looks like the start of one.
    const std::string emoji = "\x91\x91\x91";
    // Twelve bytes are offered and the limit of 11 includes the terminating zero. Of the 10 that
    // remain only 9 are used, three whole emoji.
    start(MUIA_String_Contents(emoji + emoji + emoji + emoji), MUIA_String_MaxLen(11));
    EXPECT_EQ(field->text().size(), 9u);
    press_key(RAWKEY_LEFT);
    EXPECT_EQ(cursor(), 6);
    // Position 5 lies inside the second emoji, so the cursor falls back to its start at 3. Del
    // then removes the second and Backspace the first, leaving one.
    field->set(MUIA_String_BufferPos, 5);
    EXPECT_EQ(cursor(), 3);
    press_key(RAWKEY_DEL);
    press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(field->text(), emoji);
}

TEST_F(TextEditTest, CharactersBeyondLatin1StayWholeAndShowAsLookAlikes) {
    ASSERT_TRUE(txt_emoji_load());
    // 3 bytes for each Cyrillic letter, 4 for each of the others: a capacity of 25 ends inside the last one.
    start(MUIA_String_Contents(txt_from_utf8("Привет 日本")), MUIA_String_MaxLen(26));
    EXPECT_EQ(field->text(), txt_from_utf8("Привет 日"));
    EXPECT_TRUE(shows("Privet ?"));
    press_key(RAWKEY_END);
    // From the end at 23 the cursor steps back over 4 bytes, the space of 1 and a letter of 3.
    for (const int expected : {19, 18, 15}) {
        press_key(RAWKEY_LEFT);
        EXPECT_EQ(cursor(), expected);
    }
    // 13 is inside the fifth letter, which begins at 12. Del takes that letter and Backspace the
    // fourth, and the new one goes in between the third and the sixth.
    field->set(MUIA_String_BufferPos, 13);
    EXPECT_EQ(cursor(), 12);
    press_key(RAWKEY_DEL);
    press_key(RAWKEY_BACKSPACE);
    type(txt_from_utf8("ж"));
    EXPECT_EQ(field->text(), txt_from_utf8("Прижт 日"));
    EXPECT_TRUE(shows("Prizht ?"));

    press_shortcut('a', control);
    press_shortcut('c', control);
    EXPECT_EQ(desktop().clipboard_text(), "Прижт 日");
    desktop().set_clipboard_text("Ωμέγα 𝐁");
    // Everything is still selected from the copy, so the paste replaces the whole text.
    press_shortcut('v', control);
    EXPECT_EQ(txt_to_utf8(field->text()), "Ωμέγα 𝐁");
    txt_emoji_free();
}

TEST_F(TextEditTest, ReportsKeysAndRefusesWhatIsNotAccepted) {
    start(MUIA_String_MaxLen(4), MUIA_String_Accept("0123456789"), MUIA_TextEdit_NavMode(true));
    const auto keys = record(field, MUIA_TextEdit_NavKey);
    press_key(RAWKEY_BACKSPACE);
    // "1", "2" and "3" are taken, "a" is not an accepted character, and "4" is over the limit of
    // three. Only the three accepted keys count as changes.
    type("1a234\n");
    press_key(RAWKEY_TAB);
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(field->get(MUIA_TextEdit_Changed), 3);
    EXPECT_EQ(field->get(MUIA_TextEdit_EmptyBackspace), 1);
    EXPECT_THAT(*keys, ElementsAre(NavKey::enter, NavKey::tab));
}

TEST_F(TextEditTest, StylesAndLinksSurviveExportAndImport) {
    start_composer();
    // Ctrl+K only asks for an address. This handler answers at once, and the link goes on the word
    // selected by the double click.
    field->on(MUIA_TextEdit_LinkRequest, [this] { field->set(MUIA_TextEdit_SetLink, "a.org"); });
    press_shortcut('b', control);
    type("bold");
    press_shortcut('b', control);
    type(" __it__ here");
    double_click("here");
    press_shortcut('k', control);
    field->set(MUIA_TextEdit_ApplyMarkers, true);
    EXPECT_EQ(rich(), "{A@bold{@@ {B@it{@@ <a.org>here]");
    EXPECT_TRUE(locate("bold").bold);
    EXPECT_EQ(locate("here").color, draw_color(Slot::link));

    // Keeps its own copy of the text, as the field's contents are replaced on the next line.
    const std::string draft(field->get(MUIA_TextEdit_RichText));
    field->set(MUIA_String_Contents, "other");
    field->set(MUIA_TextEdit_RichText, draft);
    // With styles kept, the new text is matched against the old one: "bold", "it" and "here" keep
    // their looks, and the inserted "is" is plain.
    field->set(MUIA_TextEdit_KeepStyles(true), MUIA_String_Contents("bold it is here"));
    EXPECT_EQ(rich(), "{A@bold{@@ {B@it{@@ is <a.org>here]");

    press_shortcut('a', control);
    // The menu choices are queued before the right click that opens the menu: first the submenu,
    // then its entry. Plain text removes the link as well as the styles.
    meanwhile([&] { click("Formatting"); });
    meanwhile([&] { click("Plain text"); });
    right_click("bold");
    EXPECT_EQ(rich(), "bold it is here");
}

TEST_F(TextEditTest, CopiesAndPastesThroughTheDesktop) {
    ASSERT_TRUE(txt_emoji_load());
    start();
    // This field has a single line, so the tab and the line feed arrive as spaces.
    desktop().set_clipboard_text("Grüße\tan\nalle 😀");
    press_shortcut('v', control);
    const Rect word = locate("alle").box;
    drag(Point{word.x, word.center().y}, Point{word.right(), word.center().y});
    press_shortcut('c', control);
    EXPECT_EQ(desktop().clipboard_text(), "alle");
    // End drops the selection; with nothing selected, Ctrl+X cuts the whole text.
    press_key(RAWKEY_END);
    press_shortcut('x', control);
    EXPECT_EQ(desktop().clipboard_text(), "Grüße an alle 😀");
    EXPECT_EQ(field->text(), "");
    txt_emoji_free();
}

TEST_F(TextEditTest, APasswordIsNeitherShownNorCopied) {
    start(MUIA_TextEdit_Secret(true));
    // Known contents make a stray copy visible: they must survive both copy and cut, and the cut
    // must not delete the password either.
    desktop().set_clipboard_text("before");
    type("hunter2");
    press_shortcut('a', control);
    press_shortcut('c', control);
    press_shortcut('x', control);
    EXPECT_EQ(desktop().clipboard_text(), "before");
    EXPECT_EQ(field->text(), "hunter2");
    EXPECT_TRUE(shows("*******") && !shows("hunter"));
}

TEST_F(TextEditTest, PastesOnlyTheFirstLineWhenAsked) {
    start(MUIA_TextEdit_FirstLinePaste(true));
    const auto rests = record<std::string>(field, MUIA_TextEdit_PasteRest);
    desktop().set_clipboard_text("one\ntwo\nthree");
    press_shortcut('v', control);
    EXPECT_EQ(field->text(), "one");
    // The line feed between the first line and the rest belongs to neither part.
    EXPECT_THAT(*rests, ElementsAre("two\nthree"));
}

TEST_F(TextEditTest, APictureIsAnnouncedAndSaved) {
    start_composer();
    EXPECT_FALSE(TextEdit_ClipSaveRaw("T:clip.png"));
    // A row of 17 pixels takes 4 bytes here, so these 8 bytes hold two rows. The bit 0x80 in byte
    // 0 is pixel 0 of the first row, and in byte 6 it is pixel 16 of the second. A height of 3
    // would need 12 bytes and is refused.
    const Bytes plane{0x80, 0, 0, 0, 0, 0, 0x80, 0};
    EXPECT_FALSE(TextEdit_ClipWriteImage(plane, {17, 3}, rgb_white, rgb_black));
    ASSERT_TRUE(TextEdit_ClipWriteImage(plane, {17, 2}, rgb_white, rgb_black));
    press_shortcut('v', control);
    EXPECT_EQ(field->get(MUIA_TextEdit_PastedImage), 1);

    ASSERT_TRUE(TextEdit_ClipSaveRaw("T:clip.png"));
    ArgbImage expected(17, 2, opaque(rgb_white));
    // Set bits take the second colour, black, and the rest stays white.
    expected.at(0, 0) = expected.at(16, 1) = opaque(rgb_black);
    EXPECT_EQ(decode_picture(read_file("T:clip.png", 4096).value()).value().image, expected);
}

TEST_F(TextEditTest, ASingleLineFollowsTheCursorAndShowsItsSideTexts) {
    start(MUIA_TextEdit_GhostText("--- ---"), MUIA_TextEdit_PrefixText("+"), MUIA_TextEdit_StatusText("left"));
    type("12");
    // The typed text covers the ghost text from the left: two digits replace two dashes, and the
    // rest stays visible.
    EXPECT_TRUE(shows("+12- ---"));
    type(std::string(60, '0') + "end");
    EXPECT_TRUE(shows("end") && shows("left") && !shows("12"));
    // This click takes the activity away, and a field at rest shows its text from the start again.
    click(point_in(field, 20, 100));
    EXPECT_FALSE(field->is_active());
    EXPECT_TRUE(shows("+12"));
}

TEST_F(TextEditTest, APlaceholderGivesWayToTheCursorUnlessItIsASearchFields) {
    for (const bool while_active : {false, true}) {
        start(MUIA_TextEdit_Placeholder("Search"), MUIA_TextEdit_PlaceholderWhileActive(while_active));
        ASSERT_TRUE(field->is_active());
        // The field is active but empty, so the attribute alone decides; at rest, further down,
        // the placeholder is shown in both rounds.
        EXPECT_EQ(shows("Search"), while_active);
        type("x");
        EXPECT_FALSE(shows("Search"));
        press_key(RAWKEY_BACKSPACE);
        EXPECT_EQ(shows("Search"), while_active);
        click(point_in(field, 20, 100));
        EXPECT_TRUE(shows("Search")) << "an empty field at rest";
    }
}

/// A placeholder wider than its field ends in "..." after a word's letters rather than stopping mid-letter.
TEST_F(TextEditTest, APlaceholderTooWideForItsFieldEndsInTheMark) {
    constexpr std::string_view placeholder = "Write a message...";
    start(MUIA_TextEdit_Placeholder(placeholder), MUIA_TextEdit_PlaceholderWhileActive(true));
    resize_window(scaled(Size{400, 200}));
    EXPECT_TRUE(shows(placeholder));
    resize_window(scaled(Size{40, 200}));
    // Needed besides the pattern below, which the full placeholder would match too, as it ends in
    // three dots itself.
    EXPECT_FALSE(shows(placeholder));
    // A letter must stand directly before the dots, so a cut that falls behind a space has to drop
    // that space.
    EXPECT_THAT(screen_text(), testing::ContainsRegex("^W[a-z ]*[a-z]\\.\\.\\.$"));
}

} // namespace
