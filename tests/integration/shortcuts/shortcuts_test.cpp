/*
 * Drives the shortcut table and the KeyCapture widget together, through key presses in a real
 * window as well as by direct calls. The table is shared by the whole process: tests change it
 * with hotkey_set_binding or hotkey_parse and read it back as text, and the fixture resets it
 * after each of them. Tests that press keys call show_capture first, which sets the pointers and
 * collects the triggered keys.
 */
#include "base/latin1.h"
#include "core/prefs.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/key_capture.h"
#include "integration/shortcuts/editor_guard.h"
#include "support/ui/ui_test.h"

namespace {

using enum HotkeyAction;
constexpr uint16_t control = IEQUALIFIER_CONTROL;

constexpr Hotkey ctrl(char key) {
    return {Hotkey::ctrl, key};
}

class ShortcutsTest : public UiTest {
protected:
    ~ShortcutsTest() override { hotkey_reset(); }

    template <typename... Tags>
    void show_capture(Tags... tags) {
        show(mui::hgroup(mui::make<TextEdit>(mui::keep(field)), mui::make<KeyCapture>(mui::keep(capture), tags...)));
        capture->on(MUIA_KeyCapture_Triggered, [this] { keys.push_back(capture->get(MUIA_KeyCapture_Key)); });
    }

    // Records one key as a user would and returns what the widget made of it. The shift key
    // pressed first must not end the recording; the key after it does.
    Hotkey record(uint16_t code, uint16_t qualifier = 0) {
        capture->set(MUIA_KeyCapture_Capture, true);
        press_key(RAWKEY_LSHIFT);
        press_key(code, qualifier);
        EXPECT_FALSE(capture->get(MUIA_KeyCapture_Capture));
        return capture->get(MUIA_KeyCapture_Key);
    }

    TextEdit* field = nullptr;
    KeyCapture* capture = nullptr;
    std::vector<Hotkey> keys;
};

TEST_F(ShortcutsTest, ARecordedShortcutSurvivesARestart) {
    show_capture();
    hotkey_set_binding(close_window, ctrl('w'), record(raw_key_of_character('k'), control));
    // Each entry reads action, modifier and character code: minus takes a default key away and
    // plus adds one. Here action 1 loses Ctrl with 119, which is "w", and gains Ctrl with 107,
    // which is "k".
    EXPECT_EQ(hotkey_format(), "-1:1:119 +1:1:107");
    PrefsStore before = *prefs_open("Corvalen", "Test.prefs");
    prefs_set(before, shortcuts_preference, hotkey_format());
    ASSERT_TRUE(prefs_save(before));

    // Stands for the restart: the table is back at its defaults, so the changed key can only come
    // from the saved file.
    hotkey_reset();
    EXPECT_FALSE(hotkey_is_modified());
    PrefsStore after = *prefs_open("Corvalen", "Test.prefs");
    prefs_load(after);
    hotkey_parse(prefs_get(after, shortcuts_preference));
    EXPECT_TRUE(hotkey_is_modified());
    EXPECT_EQ(hotkey_action_for_key(ctrl('k')), close_window);
    EXPECT_EQ(hotkey_action_for_key(ctrl('w')), none);
}

TEST_F(ShortcutsTest, RecordingClearsRefusesAndIgnoresShiftedCharacters) {
    show_capture();
    // A letter without a modifier is refused, while Backspace gives the empty shortcut that clears
    // a binding.
    EXPECT_EQ(record(raw_key_of_character('x')), refused_hotkey);
    EXPECT_EQ(record(RAWKEY_BACKSPACE), no_hotkey);
    EXPECT_EQ(hotkey_key_text(record(RAWKEY_F1 + 4)), "F5");
    // The key keeps its unshifted character, so the text does not depend on what Shift makes of
    // it.
    EXPECT_EQ(hotkey_key_text(record(raw_key_of_character('1'), IEQUALIFIER_LSHIFT)), "Shift+1");
    EXPECT_EQ(hotkey_key_text(record(RAWKEY_HOME, control | IEQUALIFIER_LALT)), "Ctrl+Alt+Home");
    EXPECT_EQ(hotkey_key_text(ctrl("ä"_l1[0])), "Ctrl+Ä"_l1);
    EXPECT_EQ(hotkey_key_text(raw_hotkey(0, 0x5A)), "#5A");
}

TEST_F(ShortcutsTest, AKeyBelongsToOneActionUntilTheDefaultsComeBack) {
    EXPECT_EQ(hotkey_action_for_key(ctrl('1'), 1), all_chats_folder);
    hotkey_set_binding(archive_chat, no_hotkey, ctrl('1'));
    // By default two actions share Ctrl+1, and code 49 is "1". Giving it to a third takes it from
    // both, so there are two minus entries and one plus entry; resetting both owners takes it back
    // from archive_chat.
    EXPECT_EQ(hotkey_format(), "-11:1:49 -19:1:49 +32:1:49");
    hotkey_reset_action(all_chats_folder);
    hotkey_reset_action(pinned_chat_1);
    EXPECT_FALSE(hotkey_is_modified());
    EXPECT_EQ(hotkey_action_label(pinned_chat_8), "Pinned chat #8");
    EXPECT_EQ(hotkey_action_label(stash_message), "Stash or restore message");
}

TEST_F(ShortcutsTest, ParsingSkipsInvalidEntriesAndStopsAtAMalformedOne) {
    // Action 99 and key 0 are skipped and the repeated entry counts once. "+4:1" lacks its third
    // number and ends the parsing, so the entry for action 1 after it has no effect.
    hotkey_parse("+99:1:107  +2:1:0 +3:1:107 +3:1:107 +4:1 -1:1:119");
    EXPECT_EQ(hotkey_format(), "+3:1:107");
    // Offers 256 keys to one action. It has to stop taking them early enough for the whole text to
    // fit into one preference value.
    for (uint16_t key = 0x100; key < 0x200; ++key)
        hotkey_set_binding(quit, no_hotkey, {Hotkey::alt, key});
    EXPECT_FALSE(hotkey_key_for_action(quit, 160 - 38));
    EXPECT_LE(hotkey_format().size(), longest_prefs_value);
}

TEST_F(ShortcutsTest, TheMainWindowCatchesBoundAndBuiltInKeysButNotTyping) {
    show_capture(MUIA_KeyCapture_Global(true));
    // With no field active the question mark is a shortcut; once the field is active, the same key
    // is typed into it.
    type("?");
    field->window()->set(MUIA_Window_ActiveObject, field);
    type("?");
    key_down(RAWKEY_CONTROL, control);
    EXPECT_TRUE(capture->get(MUIA_KeyCapture_CtrlHeld));
    press_shortcut('f', control);
    // Ctrl+Y reaches neither the collected keys nor the field's text.
    press_shortcut('y', control);
    press_key(RAWKEY_TAB, control | IEQUALIFIER_LSHIFT);
    key_up(RAWKEY_CONTROL);
    EXPECT_FALSE(capture->get(MUIA_KeyCapture_CtrlHeld));
    EXPECT_THAT(keys, testing::ElementsAre(builtin_question_mark, ctrl('f'), builtin_ctrl_shift_tab));
    EXPECT_EQ(field->get(MUIA_String_Contents), "?");
}

TEST_F(ShortcutsTest, AnotherWindowGuardsOnlyItsActionAndOnlyWhileItIsOpen) {
    show_capture(MUIA_KeyCapture_Action(stash_message));
    // The widget is tied to one action here, so Ctrl+F passes it by although the main window would
    // catch it.
    press_shortcut('f', control);
    press_shortcut('s', control);
    EXPECT_THAT(keys, testing::ElementsAre(ctrl('s')));

    mui::Window* window = capture->window();
    // Builds the raw key event of Ctrl with the character and asks whether the window claims it
    // before an editor does.
    const auto is_guarded = [window](char key) {
        const uint16_t code = raw_key_of_character(key);
        return hotkey_editor_key(
            window,
            {.kind = IDCMP_RAWKEY, .code = code, .qualifier = control, .characters = characters_of_raw_key(code)});
    };
    EXPECT_TRUE(is_guarded('s'));
    EXPECT_FALSE(is_guarded('f'));
    // The window object still exists, so the guard has to depend on its being open.
    window->set(MUIA_Window_Open, false);
    EXPECT_FALSE(is_guarded('s'));
}

} // namespace
