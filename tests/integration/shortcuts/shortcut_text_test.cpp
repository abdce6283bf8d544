/*
 * Checks how several shortcuts are written as one short text, first from plain key texts and then
 * from the bindings of a row of actions.
 */
#include "integration/shortcuts/shortcut_text.h"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    std::vector<std::string> keys;
    std::string text;
};

class JoinKeyTexts : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinKeyTexts, KeepsThePrefixOnceAndFoldsRuns) {
    EXPECT_EQ(hotkey_join_key_texts(GetParam().keys), GetParam().text);
}

// Three neighbours or more fold into a range, while two stay a list: "Ctrl+1" to "Ctrl+3" with
// "Ctrl+5" gives "Ctrl+1-3, 5".
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinKeyTexts,
    testing::Values(JoinCase{{"Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5", "Alt+6", "Alt+7", "Alt+8"}, "Alt+1-8"},
                    JoinCase{{"Alt+1", "Alt+2"}, "Alt+1, 2"}, JoinCase{{"Ctrl+Up", "Ctrl+Down"}, "Ctrl+Up, Down"},
                    JoinCase{{"Ctrl+Alt+1", "Ctrl+Alt+2", "Ctrl+Alt+3"}, "Ctrl+Alt+1-3"},
                    JoinCase{{"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+5"}, "Ctrl+1-3, 5"},
                    JoinCase{{"Ctrl+Shift+1", "Ctrl+2"}, "Ctrl+Shift+1, 2"}, JoinCase{{"F5"}, "F5"}, JoinCase{{}, ""}));

TEST(RangeText, AnActionWithoutKeysIsLeftOut) {
    // The bindings are shared by the whole process, so they are reset before and after the test.
    hotkey_reset();
    const Hotkey first = *hotkey_key_for_action(HotkeyAction::folder_1);
    hotkey_set_binding(HotkeyAction::folder_1, first, no_hotkey);
    const std::string second = hotkey_key_text(*hotkey_key_for_action(hotkey_action_after(HotkeyAction::folder_1, 1)));
    // The last character is cut off, so only the beginning of the next action's key is compared.
    EXPECT_TRUE(hotkey_range_text(HotkeyAction::folder_1).starts_with(second.substr(0, second.size() - 1)));
    EXPECT_EQ(hotkey_range_text(HotkeyAction::folder_1).find(hotkey_key_text(first)), std::string::npos);
    hotkey_reset();
}

} // namespace
