// The "New poll" window, built when it is first opened, and the emoji buttons of its fields.

#include "gui/features/poll/parts.h"
#include "gui/kit/editing.h"
#include "gui/widgets/editor/tick_box.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/screen.h"
#include "texts/poll.h"

namespace pollwin_parts {

namespace {

// The sizes of question, answer and explanation are one above the limits of 255, 100 and 200 bytes
// in counter_of; change them together, or the counters no longer match what the fields take.
constexpr int32_t question_size = 256;
constexpr int32_t description_size = 1024;
constexpr int32_t option_size = 101;
constexpr int32_t explanation_size = 201;

} // namespace

namespace {

// Builds one row of the form and stores its widgets in `poll` under the field's index, which the
// handlers get as well. `handle` may be null where the group itself is not needed later.
std::unique_ptr<InputGroup> field_group(int field, InputGroup** handle, TextId placeholder, int32_t size,
                                        int32_t underline) {
    auto edit = text_field(poll.field[field], size, MUIA_TextEdit_Placeholder(cat_text(placeholder)));
    // Needs no check of suppress_hook here, as field_changed makes it itself.
    edit->on(MUIA_String_Contents, [field] { field_changed(field); });
    edit->on(MUIA_String_Acknowledge, [field] {
        // The flag is up while write_field changes a text, so that what the program writes is not
        // treated as typing.
        if (!poll.suppress_hook)
            field_acknowledged(field);
    });
    edit->on(MUIA_TextEdit_EmptyBackspace, [field] {
        if (!poll.suppress_hook)
            backspace_in_empty(field);
    });
    auto group = mui::make<InputGroup>(MUIA_Group_Spacing(6), MUIA_InputGroup_Margin(14), MUIA_InputGroup_VMargin(0),
                                       MUIA_InputGroup_Inset(6), MUIA_InputGroup_Underline(underline));
    if (handle)
        *handle = group.get();
    const int option = field - first_option_field;
    // The answers take the indexes from first_option_field up to, but not including,
    // explanation_field. Only they get a tick box and have a paste of several lines split up: the
    // first line stays in the field and paste_lines receives the rest.
    if (field >= first_option_field && field < explanation_field) {
        edit->set(MUIA_TextEdit_FirstLinePaste, true);
        edit->on(MUIA_TextEdit_PasteRest, [option](std::string_view rest) {
            if (!poll.suppress_hook)
                paste_lines(option, rest);
        });
        auto tick = mui::make<TickBox>(mui::keep(poll.tick[option]));
        tick->on(MUIA_TickBox_Clicked, [option] { click_tick(option); });
        tick->on(MUIA_TickBox_Pressed, [option](int32_t y) { drag_tick(option, y); });
        group->add(std::move(tick));
    }
    group->add(std::move(edit));
    // Without any emoji no button is made, and pick_emoji checks for its pointer before use.
    if (txt_emoji_count() > 0) {
        auto button =
            glyph_button(poll.emoji_button[field], GlyphKind::emoji, Slot::field_bg, tooltip(Text::tip_insert_emoji));
        button->on(MUIA_Pressed, false, [field] {
            // The field is noted before the id is raised, since pick_emoji learns only from here
            // which field was meant.
            poll.emoji_field = field;
            app_return_id(RID_POLL_EMOJI);
        });
        group->add(std::move(button));
    }
    return group;
}

Rect screen_box(const mui::Area& object) {
    // An object's box counts from its window's origin: one at 20,30 in a window at 100,50 lies at
    // 120,80 on the screen.
    return object.box().translated(object.window()->box().origin());
}

} // namespace

/// The picker opens beside the button and writes ":name:" at the field's cursor.
void pick_emoji() {
    // Taking the number also resets it, so a second call without a new press finds -1 and returns.
    const int field = std::exchange(poll.emoji_field, -1);
    if (!is_open(poll.window) || field < 0 || !poll.emoji_button[field])
        return;
    const int64_t now = time_now();
    // A click on the emoji button that closes the picker also arrives as a new press. When the
    // same field was noted no more than 1 ago by time_now, the press counts as closing and the
    // picker stays shut. The note is dropped in any case, so a later press opens it again.
    if (std::exchange(poll.picker_closed_field, -1) == field && now - poll.picker_closed_at <= 1)
        return;
    GlyphButton& button = *poll.emoji_button[field];
    TextEdit& edit = *poll.field[field];
    const Rect box = screen_box(button);
    emojiwin_open(button, {box.right(), box.y}, {.emoji = [&edit](EmojiNumber emoji) {
                      gui_insert_emoji_code(edit, emoji);
                      return false;
                  }});
    // With the pointer on the button, a press of it may follow straight away; field and time are
    // noted for the check above.
    if (screen_box(button).contains(screen().pointer())) {
        poll.picker_closed_field = field;
        poll.picker_closed_at = time_now();
    }
    // The window is tested again, because it may have been closed since the check at the top.
    if (is_open(poll.window))
        poll.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&edit));
}

namespace {

std::unique_ptr<ListPanel> section(ListPanel*& list) {
    return mui::make<ListPanel>(mui::keep(list), MUIA_ListPanel_FitContent(true));
}

} // namespace

void pollwin_build() {
    auto page = mui::make<ScrollPane>(mui::keep(poll.page));
    poll.pane = poll.page;
    ScrollPane& pane = *page;
    pane.add(section(poll.question_caption));
    pane.add(field_group(question_field, nullptr, Text::poll_question_placeholder, question_size, 14));
    pane.add(field_group(description_field, nullptr, Text::poll_description_placeholder, description_size, -1));
    pane.add(section(poll.options_caption));
    // All answer rows are made at once, and show_options only shows or hides them. Code that goes
    // over the answers can therefore use each index below most_answers.
    for (int option = 0; option < int{PollRequest::most_answers}; ++option)
        pane.add(field_group(first_option_field + option, &poll.option_group[option], Text::poll_option_placeholder,
                             option_size, 14));
    pane.add(section(poll.hint));
    auto settings = section(poll.settings);
    settings->on(MUIA_ListPanel_EventCount, raises(RID_POLL_SETTING));
    pane.add(std::move(settings));
    pane.add(section(poll.explanation_caption));
    pane.add(field_group(explanation_field, &poll.explanation_group, Text::poll_explanation_placeholder,
                         explanation_size, -1));
    pane.add(section(poll.explanation_note));
    pane.add(mui::make<mui::Rectangle>(background(Slot::panel_bg)));

    // The bar stands beside the pane, not in it, and the pane is given its address before both are
    // moved into the row. Moving hands over ownership and leaves the objects where they are, so
    // `pane` stays valid.
    auto bar = mui::make<ScrollBar>();
    pane.set(MUIA_ScrollPane_Scroller, static_cast<mui::Area*>(bar.get()));
    poll.window = add_dialog({.title = Text::poll_title, .id = "CVPB", .width = 30, .height = 75},
                             tight_row(std::move(page), std::move(bar)),
                             button_row(poll.buttons, {Text::picker_create, Text::button_cancel}, RID_POLL_BUTTONS));
    // A right click on "Create" offers the send options.
    poll.buttons->set(MUIA_PanelButton_ContextClicks, 1);
    poll.buttons->on(MUIA_PanelButton_ContextClicks, raises(RID_POLL_SEND_OPTIONS));

    // The captions get their rows once, here. The hint is left empty, because refresh_hint writes
    // it together with the heading of the settings.
    poll.question_caption->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_question_caption)));
    poll.options_caption->call(MUIM_ListPanel_AddEntry, spacer_row());
    poll.options_caption->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_options_caption)));
    poll.explanation_caption->call(MUIM_ListPanel_AddEntry, spacer_row());
    poll.explanation_caption->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_explanation_caption)));
    poll.explanation_note->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::poll_explanation_note)));
}

} // namespace pollwin_parts
