/*
 * Drives a list by keyboard from the search field above it and checks where the cursor is, which
 * widget has the keyboard and what gets picked. Each test opens the window through open_picker,
 * which fills the list with numbered people and leaves the keyboard in the field. The cursor is
 * read from drawn pixels, not asked of the list, so the tests cover what a user sees. Picks and
 * ticks are followed through recorded attribute changes, which pile up during a test, so later
 * expectations include the earlier entries.
 */
#include "base/format.h"
#include "gui/widgets/editor/text_edit.h"
#include "list_test.h"
#include "platform/desktop/mui/window.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A picker below its search field, as the windows that choose chats have them.
class PickerKeys : public ListTest {
protected:
    // Two digits keep the names in numeric order when compared as strings, and keep one name from
    // being part of another, as "Person 1" would be of "Person 10". This holds up to 99 rows.
    static std::string name_of(int id) { return format_text("Person %02d", id); }

    // The field and list pointers are filled while the widgets are made, so they can be used once
    // show has been given the tree. The field is tied to the list both ways: its text is forwarded
    // as the filter, and the list is told which field it belongs to.
    void open_picker(int count, bool multiple, ChatListMode mode = ChatListMode::picker) {
        rows = count;
        show(mui::vgroup(mui::make<TextEdit>(mui::keep(field), MUIA_CycleChain(true)),
                         mui::make<CountingList>(mui::keep(list), MUIA_ChatList_Mode(mode),
                                                 MUIA_ChatList_MultiSelect(multiple))),
             size);
        list->set(MUIA_ChatList_SearchField, field);
        field->forward(MUIA_String_Contents, *list, MUIA_ChatList_Filter);
        refill(false);
        field->window()->set(MUIA_Window_ActiveObject, field);
        settle();
    }

    // The rows are built afresh, so a tick from before is gone. Backwards, six rows arrive as 6,
    // 5, 4, 3, 2, 1, which puts id 2 in fifth place.
    void refill(bool backwards) {
        list->call(MUIM_ChatList_Clear);
        for (int step = 0; step < rows; ++step) {
            const int id = backwards ? rows - step : step + 1;
            list->call(MUIM_ChatList_AddChats, user(id, name_of(id)).with(RowFlag::contact));
        }
        settle();
    }

    /// The shown rows that are drawn with the cursor's background.
    Names under_cursor() {
        // Filled in order of id, which differs from the order on screen after a backward refill.
        Names found;
        for (int id = 1; id <= rows; ++id) {
            const std::string name = name_of(id);
            // Rows scrolled out of view or filtered away have no box to probe.
            if (!shows_in(list, name))
                continue;
            // Three pixels in from the list's left edge, level with the middle of the name, so
            // that the background is sampled and not the text.
            const Point left_end{box_of(list).x + 3, locate_in(list, name).box.center().y};
            if (pixel(left_end) == draw_color(Slot::field_bg))
                found.push_back(name);
        }
        return found;
    }

    bool list_has_keyboard() { return list->window()->active_object() == list; }

    TextEdit* field = nullptr;
    // Also the highest id, since ids run from 1.
    int rows = 0;
};

TEST_F(PickerKeys, MoveACursorThatStaysInViewAndPickOnlyOnReturn) {
    open_picker(30, false);
    auto& picked = record(MUIA_ChatList_ActiveChat);
    EXPECT_THAT(under_cursor(), IsEmpty()) << "the search field has the keyboard";

    // The first press moves the keyboard from the field to the list and puts the cursor on the
    // first row, not the second.
    press_key(RAWKEY_DOWN);
    EXPECT_TRUE(list_has_keyboard());
    EXPECT_THAT(under_cursor(), ElementsAre("Person 01"));
    // Each move starts where the previous one ended, so the order of the entries counts. A null
    // name marks the page down, whose reach depends on how many rows fit, so it is checked against
    // a lower bound.
    const struct {
        uint16_t key;
        const char* reached;
    } moves[] = {
        {RAWKEY_UP, "Person 01"}, // it stays at the top
        {RAWKEY_DOWN, "Person 02"}, {RAWKEY_END, "Person 30"},   {RAWKEY_DOWN, "Person 30"},
        {RAWKEY_HOME, "Person 01"}, {RAWKEY_PAGE_DOWN, nullptr}, {RAWKEY_PAGE_UP, "Person 01"},
    };
    for (const auto& [key, reached] : moves) {
        press_key(key);
        const Names cursor = under_cursor();
        // This has to stop the test, because front() on an empty vector is undefined.
        ASSERT_EQ(cursor.size(), 1U) << "key " << key << ": the cursor is in view";
        if (reached)
            EXPECT_EQ(cursor.front(), reached) << "key " << key;
        else
            EXPECT_GT(cursor.front(), "Person 05") << "a page down";
    }
    EXPECT_THAT(picked, IsEmpty()) << "moving picks nothing";

    // From Person 01, where the page up ended, this reaches Person 02, hence the 2 recorded ahead
    // of the clicked 4.
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_RETURN);
    click(name_of(4));
    EXPECT_THAT(picked, ElementsAre(2, 4));
    EXPECT_THAT(under_cursor(), ElementsAre("Person 04")) << "a click moves the cursor too";
}

TEST_F(PickerKeys, SpaceTicksTheCursorFollowsItsRowAndTypingSearches) {
    open_picker(6, true);
    auto& counts = record(MUIA_ChatList_SelectionChanged);
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_SPACE);
    EXPECT_THAT(counts, ElementsAre(1));
    EXPECT_TRUE(list->call(MUIM_ChatList_FindById, 2)->has(RowFlag::chosen));

    // Person 02 moves from second to fifth place, which tells a cursor tied to the row from one
    // tied to a position.
    refill(true);
    EXPECT_THAT(under_cursor(), ElementsAre("Person 02")) << "on its row, now the fifth";

    // The list has the keyboard at this point, so the characters must find their way to the field
    // and take the keyboard along.
    type("05");
    EXPECT_EQ(field->text(), "05");
    EXPECT_FALSE(list_has_keyboard());
    EXPECT_THAT(under_cursor(), IsEmpty());
    press_key(RAWKEY_DOWN);
    EXPECT_THAT(under_cursor(), ElementsAre("Person 05")) << "the first row of the search";
    press_key(RAWKEY_RETURN);
    // Had the tick on Person 02 survived the refill, the second count would be 2.
    EXPECT_THAT(counts, ElementsAre(1, 1)) << "the refill's rows came unticked";
    EXPECT_TRUE(list->call(MUIM_ChatList_FindById, 5)->has(RowFlag::chosen));

    // Return left the keyboard in the list, so this shows that Backspace edits the search from
    // there as well.
    press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(field->text(), "0");
}

/// Among the contacts Return opens, as a click does; once some are chosen it chooses, as a click does then.
TEST_F(PickerKeys, TheContactsOpenOrChooseAsAClickWould) {
    open_picker(5, false, ChatListMode::contacts);
    auto& opened = record(MUIA_ChatList_ActiveChat);
    auto& counts = record(MUIA_ChatList_SelectionChanged);
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_RETURN);
    EXPECT_THAT(opened, ElementsAre(2));
    EXPECT_THAT(counts, IsEmpty());

    // The Control click chooses Person 04 instead of opening it and brings the count to 1. Space
    // on Person 03 makes it 2 and Return on Person 05 makes it 3, whereas the same Return opened
    // Person 02 while nothing was chosen.
    click(name_of(4), IEQUALIFIER_CONTROL);
    EXPECT_THAT(under_cursor(), ElementsAre("Person 04"));
    press_key(RAWKEY_UP);
    press_key(RAWKEY_SPACE);
    press_key(RAWKEY_END);
    press_key(RAWKEY_RETURN);
    EXPECT_THAT(opened, ElementsAre(2)) << "nothing more opens while contacts are chosen";
    EXPECT_THAT(counts, ElementsAre(1, 2, 3));
    for (const int id : {3, 4, 5})
        EXPECT_TRUE(list->call(MUIM_ChatList_FindById, id)->has(RowFlag::chosen)) << id;
}

} // namespace
