// The New Card window and its country picker: each field is written and checked as it is typed, and a sound card
// goes to the worker, which trades it for a token at the processor.

#include "core/countries.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/checkout/card_rules.h"
#include "gui/windows/checkout/checkout_area.h"
#include "gui/windows/checkout/checkout_state.h"
#include "texts/checkout.h"
#include "worker/protocol/message.h"

#include <algorithm>

namespace {

using Field = CardField;
using Step = CardPaymentStep;

// Both tables are indexed by `CardField`, so their order must follow that enum. The sizes leave
// room for what the rules write: 19 digits with three blanks make 22 characters, and "04/28" makes
// 5. The 96 and 24 go with the cuts at 95 and 23 in `paywin_card_submit`.
constexpr int32_t field_sizes[card_field_count] = {25, 7, 7, 96, 24};
constexpr TextId field_labels[card_field_count] = {Text::pay_card_number, Text::pay_expiry, Text::pay_cvc,
                                                   Text::pay_cardholder, Text::pay_zip};
// Stands in the `data` of the "not found" row. It has to stay at or above the size of the country
// table, because `take_country` tells that row from a country by this alone.
constexpr uint32_t no_country = 0xFFFF;
constexpr size_t most_search = 48;

// The values follow the order of the labels given to `make_button_row`, and `done` is also the bit
// that `set_waiting` sets in the mask of disabled buttons.
enum class CardButton : int32_t { done = 0, cancel = 1 };

// `card` refers to a part of `state`, so `state` has to be declared first: variables of one source
// file are initialised in the order in which they stand.
PayWinState& state = paywin_state();
CardFormObjects& card = state.card;

TextEdit* field(Field which) {
    return card.fields[static_cast<size_t>(which)];
}

InputGroup* group(Field which) {
    return card.groups[static_cast<size_t>(which)];
}

// The view does not own its characters. Take what is needed from it before the field is written
// again.
std::string_view text_of(Field which) {
    return field(which)->get(MUIA_String_Contents);
}

void mark(Field which, bool wrong) {
    group(which)->set(MUIA_InputGroup_ErrorFrame, wrong);
}

void activate(Field which) {
    state.card_window->set(MUIA_Window_ActiveObject, field(which));
}

void mark_and_activate(Field which) {
    mark(which, true);
    activate(which);
}

/// Sets the text without telling anyone, with the cursor at its end.
void replace_text(Field which, std::string_view text) {
    // Text that is already in its proper form is left alone, so the cursor stays where the user
    // put it. Only a real change moves it to the end. The quiet write keeps `field_changed` from
    // being entered again from within itself.
    if (text_of(which) == text)
        return;
    field(which)->set_quietly(MUIA_String_Contents, text);
    field(which)->set(MUIA_String_BufferPos, static_cast<int32_t>(text.size()));
}

/// Overwrites what the field held before it lets go of it.
void clear_field(Field which) {
    const std::string zeros(text_of(which).size(), '\0');
    field(which)->set_quietly(MUIA_String_Contents, std::string_view(zeros));
    field(which)->set_quietly(MUIA_String_Contents, std::string_view());
    // A stale copy would mislead `expiry_changed`. With "04/" still remembered, a fresh "04" would
    // look like a slash just rubbed out and would be cut to "0".
    if (which == Field::expiry)
        card.expiry_shown = "";
}

/// A true top-level flag of the processor's parameters.
bool parameter_on(std::string_view json, std::string_view key) {
    // The quotes are part of the search, so a key is not found inside a longer one. From
    // `"need_zip": true` the blanks and colons are skipped and the rest starts with "true". A
    // number that starts with 1 to 9 counts as on too; 0, false, null and a missing key count as
    // off.
    const std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = json.find(quoted);
    if (at == std::string_view::npos)
        return false;
    at += quoted.size();
    while (at < json.size() && (json[at] == ' ' || json[at] == ':'))
        ++at;
    const std::string_view value = json.substr(at);
    return value.starts_with("true") || (!value.empty() && value[0] >= '1' && value[0] <= '9');
}

std::string number_digits() {
    // The limit lies above the 19 digits that `card_check_luhn` accepts, so a number that is too
    // long is reported as wrong and not cut down to one that might pass.
    return card_digits(text_of(Field::number), 39);
}

CardCheck expiry_check() {
    return card_check_expiry(card_expiry_digits(card_digits(text_of(Field::expiry), 15))).check;
}

std::string_view country_name_at(int32_t index) {
    const std::span<const CountryRow> table = country_table();
    // A negative index means that no country has been chosen yet, and gives an empty name.
    return index >= 0 && index < std::ssize(table) ? country_name(table[static_cast<size_t>(index)]) : "";
}

// The row does not follow `state.country` by itself, so this must run after each change of it.
void country_row_update() {
    card.country_row->set(MUIA_ListPanel_Quiet, true);
    card.country_row->call(MUIM_ListPanel_Clear);
    card.country_row->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::key_value,
                                                            .text = cat_text(Text::pay_country),
                                                            .text2 = country_name_at(state.country)});
    card.country_row->set(MUIA_ListPanel_Quiet, false);
}

// Below 13 digits the check is incomplete and no frame is shown. From 13 on it gives a verdict, so
// a 16-digit number may be framed on the way and lose the frame with its last digit. The cursor
// moves on by itself only at 19 digits, the longest number there is; with a shorter sound one,
// more digits could follow, so Return is needed.
void number_changed() {
    const std::string digits = number_digits();
    replace_text(Field::number, card_format_number(digits));
    const CardCheck check = card_check_luhn(digits);
    mark(Field::number, check == CardCheck::wrong);
    if (digits.size() == 19 && check == CardCheck::sound)
        activate(Field::expiry);
}

void expiry_changed() {
    const std::string_view typed = text_of(Field::expiry);
    std::string digits = card_digits(typed, 15);
    // Rubbing out the slash that came by itself takes the month's last digit along, or the slash would be back at once.
    const std::string_view shown = card.expiry_shown.view();
    // From "04/" a backspace leaves "04". That is one character shorter and a prefix of what was
    // shown, so the 4 is dropped as well and the field becomes "0". Text typed forwards is never
    // shorter than the remembered one and does not get here.
    if (!digits.empty() && shown.size() == typed.size() + 1 && shown.back() == '/' && shown.starts_with(typed))
        digits.pop_back();
    replace_text(Field::expiry, card_format_expiry(digits));
    // Remembers the text as formatted, not as typed, since the next change is compared with what
    // the user sees. It must therefore follow `replace_text`.
    card.expiry_shown = text_of(Field::expiry);
    const CardCheck check = expiry_check();
    mark(Field::expiry, check == CardCheck::wrong);
    if (check == CardCheck::sound)
        activate(Field::cvc);
}

// Typing only moves between text fields. Opening the country picker or sending the card is left to
// Return and the buttons, so with neither holder nor postcode wanted the cursor stays in the code.
void after_cvc() {
    if (card.need_holder)
        activate(Field::holder);
    else if (card.need_postcode)
        activate(Field::postcode);
}

void cvc_changed() {
    const std::string digits = card_digits(text_of(Field::cvc), 15);
    replace_text(Field::cvc, digits);
    // The length depends on the number typed so far: an empty number fits several brands and gives
    // 4. Three digits are then neither marked nor complete, while a fourth digit on a brand that
    // takes 3 is marked as wrong.
    const int length = card_cvc_length(number_digits());
    if (digits.size() < 3)
        return mark(Field::cvc, false);
    if (std::ssize(digits) > length)
        return mark(Field::cvc, true);
    mark(Field::cvc, false);
    if (std::ssize(digits) == length)
        after_cvc();
}

void holder_changed() {
    const std::string_view text = text_of(Field::holder);
    const std::string upper = card_upper(text, 127);
    if (upper != text) {
        // `replace_text` would throw the cursor to the end while a letter is being put in the
        // middle. `card_upper` changes bytes in place and adds none, so the old position still
        // points at the same letter.
        const int32_t cursor = field(Field::holder)->get(MUIA_String_BufferPos);
        field(Field::holder)->set_quietly(MUIA_String_Contents, std::string_view(upper));
        field(Field::holder)->set(MUIA_String_BufferPos, cursor);
    }
    mark(Field::holder, false);
}

// Return is stricter than typing: an incomplete field is marked too and keeps the cursor.
// Otherwise it goes to the next field that the processor wants, or submits after the last. A
// country skipped on the way is still caught, as `paywin_card_submit` checks everything again.
void returned(Field which) {
    switch (which) {
    case Field::number:
        if (card_check_luhn(number_digits()) == CardCheck::sound)
            return activate(Field::expiry);
        return mark(Field::number, true);
    case Field::expiry:
        if (expiry_check() == CardCheck::sound)
            return activate(Field::cvc);
        return mark(Field::expiry, true);
    case Field::cvc: {
        const size_t digits = card_digits(text_of(Field::cvc), 15).size();
        if (digits < 3 || std::ssize(card_digits(text_of(Field::cvc), 15)) > card_cvc_length(number_digits()))
            return mark(Field::cvc, true);
        if (card.need_holder)
            return activate(Field::holder);
        if (card.need_postcode)
            return activate(Field::postcode);
        if (card.need_country)
            return paywin_country_open();
        return paywin_card_submit();
    }
    case Field::holder:
        if (text_of(Field::holder).empty())
            return mark(Field::holder, true);
        if (card.need_country)
            return paywin_country_open();
        if (card.need_postcode)
            return activate(Field::postcode);
        return paywin_card_submit();
    case Field::postcode:
        if (text_of(Field::postcode).empty())
            return mark(Field::postcode, true);
        return paywin_card_submit();
    }
}

void went_back(Field which) {
    switch (which) {
    case Field::number:
        return;
    case Field::expiry:
        return activate(Field::number);
    case Field::cvc:
        return activate(Field::expiry);
    case Field::holder:
        return activate(Field::cvc);
    case Field::postcode:
        // The holder's field may be hidden, and the cursor must not go to a hidden field.
        return activate(card.need_holder ? Field::holder : Field::cvc);
    }
}

/// While the card is at the processor the form cannot be changed or sent again, but it can be cancelled.
void set_waiting(bool waiting) {
    for (InputGroup* box : card.groups)
        box->set(MUIA_Disabled, waiting);
    card.billing->set(MUIA_Disabled, waiting);
    card.country_row->set(MUIA_Disabled, waiting);
    card.save_row->set(MUIA_Disabled, waiting);
    // `done` is 0, so the mask is 1 while waiting: the first button is disabled and Cancel keeps
    // working.
    card.buttons->set(MUIA_PanelButton_DisabledMask, waiting ? 1U << static_cast<int32_t>(CardButton::done) : 0U);
}

/// Forgets the card at the processor, if there is one: its token is for nobody.
void drop_card_at_processor() {
    if (!state.tokenising)
        return;
    state.tokenising = false;
    // The answer to the dropped card is still to come. Each count makes `paywin_card_answer` skip
    // one answer; without it, a late token could be taken for that of the next card. This relies
    // on one answer for each request sent, in the order of sending.
    ++state.cards_dropped;
    if (state.card_window)
        set_waiting(false);
}

void field_changed(Field which) {
    switch (which) {
    case Field::number:
        return number_changed();
    case Field::expiry:
        return expiry_changed();
    case Field::cvc:
        return cvc_changed();
    case Field::holder:
        return holder_changed();
    case Field::postcode:
        return mark(Field::postcode, false);
    }
}

} // namespace

// Checks every wanted field, whatever the typing checks said, and stops at the first that fails
// with the cursor there. It does nothing while a card is on its way, so a second press cannot send
// the card twice.
void paywin_card_submit() {
    if (state.tokenising || !state.form)
        return;
    std::string number = number_digits();
    const CardExpiry expiry = card_check_expiry(card_expiry_digits(card_digits(text_of(Field::expiry), 15)));
    std::string cvc = card_digits(text_of(Field::cvc), 15);
    // `number` and `cvc` are plain strings, so they are overwritten on every way out from here on.
    // A new early return needs the same call before it.
    const auto wipe_digits = [&] {
        std::fill(number.begin(), number.end(), '\0');
        std::fill(cvc.begin(), cvc.end(), '\0');
    };
    if (card_check_luhn(number) != CardCheck::sound) {
        wipe_digits();
        return mark_and_activate(Field::number);
    }
    if (expiry.check != CardCheck::sound) {
        wipe_digits();
        return mark_and_activate(Field::expiry);
    }
    if (cvc.size() < 3 || std::ssize(cvc) > card_cvc_length(number)) {
        wipe_digits();
        return mark_and_activate(Field::cvc);
    }
    if (card.need_holder && text_of(Field::holder).empty()) {
        wipe_digits();
        return mark_and_activate(Field::holder);
    }
    // The country has no text field to mark, so its picker is opened instead. `take_country` then
    // goes on to the postcode or submits again.
    if (card.need_country && state.country < 0) {
        wipe_digits();
        return paywin_country_open();
    }
    if (card.need_postcode && text_of(Field::postcode).empty()) {
        wipe_digits();
        return mark_and_activate(Field::postcode);
    }

    CardTokenRequest request{.processor = state.form->processor,
                             .number = SecretText(number),
                             .security_code = SecretText(cvc),
                             .expiry_month = expiry.month,
                             .expiry_year = expiry.year};
    // The wipe has to wait until the request has been built from the two strings; any earlier and
    // it would carry zeros.
    wipe_digits();
    if (card.need_holder)
        request.holder = SecretText(text_of(Field::holder).substr(0, 95));
    if (card.need_country && state.country >= 0)
        request.country = country_table()[static_cast<size_t>(state.country)].iso;
    if (card.need_postcode)
        request.postal_code = SecretText(text_of(Field::postcode).substr(0, 23));
    const ListPanelEntry* save = card.save_row->call(MUIM_ListPanel_GetEntry, 0);
    // Read now and kept in the state, because it is acted on only when the answer arrives.
    state.save_ticked = save && save->has(ListFlag::checked);

    set_waiting(true);
    state.tokenising = true;
    // If the request cannot be sent, both changes are undone here and not by
    // `drop_card_at_processor`: no answer will come, and a raised count would swallow that of the
    // next card.
    if (!gui_send_cmd_block(WCMD_SEND_PAYMENT, Step::tokenize, 0, attach(std::move(request)))) {
        set_waiting(false);
        state.tokenising = false;
    }
}

namespace {

/// Cancel and the close gadget always work, even while the card is at the processor, and go back to the checkout.
void cancel_card() {
    paywin_card_close();
    if (state.checkout_open)
        open_dialog(state.checkout_window);
}

void press_card_button() {
    if (static_cast<CardButton>(card.buttons->get(MUIA_PanelButton_Value)) == CardButton::done)
        paywin_card_submit();
    else
        cancel_card();
}

void toggle_save() {
    const ListPanelEntry* save = card.save_row->call(MUIM_ListPanel_GetEntry, 0);
    // A press on the row only raises its event; the tick itself is turned over here.
    if (save)
        card.save_row->call(MUIM_ListPanel_SetChecked, 0, !save->has(ListFlag::checked));
}

void fill_countries() {
    std::string_view search = state.country_search->get(MUIA_String_Contents);
    // Leading blanks do not count, so a search of blanks alone lists every country. The name and
    // the search are folded in the same way, and the search may match anywhere in the name.
    while (!search.empty() && search.front() == ' ')
        search.remove_prefix(1);
    std::string folded;
    for (const char c : search)
        folded += loginwin_fold_char(c);
    const std::span<const CountryRow> table = country_table();
    state.country_list->set(MUIA_ListPanel_Quiet, true);
    state.country_list->call(MUIM_ListPanel_Clear);
    bool any = false;
    for (const uint16_t index : state.country_order) {
        const std::string_view name = country_name(table[index]);
        std::string name_folded;
        for (const char c : name)
            name_folded += loginwin_fold_char(c);
        if (!folded.empty() && name_folded.find(folded) == std::string::npos)
            continue;
        // `data` is the index in `country_table`, not the place in the sorted or filtered list.
        // `take_country` can thus store it as it is, whatever the search has left out.
        state.country_list->call(
            MUIM_ListPanel_AddEntry,
            ListRow{.kind = ListKind::radio, .data = index, .flags = RadioFlag::one_line, .text = name});
        any = true;
    }
    if (!any)
        state.country_list->call(
            MUIM_ListPanel_AddEntry,
            ListRow{.kind = ListKind::note, .data = no_country, .text = cat_text(Text::pay_country_not_found)});
    state.country_list->set(MUIA_ListPanel_Quiet, false);
}

void take_country() {
    const ListPanelEntry* entry =
        state.country_list->call(MUIM_ListPanel_GetEntry, state.country_list->get(MUIA_ListPanel_EventEntry));
    // The "not found" row can be pressed like any other, and ends here with the window still open.
    if (!entry || entry->data >= country_table().size())
        return;
    state.country = static_cast<int32_t>(entry->data);
    close_dialog(state.country_window);
    country_row_update();
    if (!card.need_postcode)
        paywin_card_submit();
    else
        activate(Field::postcode);
}

void build_country_window() {
    const std::span<const CountryRow> table = country_table();
    // Indexes are sorted and the table stays as it is, so `state.country` means the same row in
    // any order of display. They are 16 bits wide, which bounds the size of the table.
    state.country_order.resize(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        state.country_order[i] = static_cast<uint16_t>(i);
    std::ranges::sort(state.country_order,
                      [&](uint16_t a, uint16_t b) { return loginwin_country_compare(table[a], table[b]) < 0; });
    state.country_window =
        add_dialog({.title = Text::pay_select_country, .width = 25, .height = 50},
                   search_group(text_field(
                       state.country_search, most_search + 1, MUIA_TextEdit_Placeholder(cat_text(Text::pay_search)),
                       MUIA_TextEdit_PlaceholderWhileActive(true), mui::when(MUIA_String_Contents, fill_countries))),
                   list_row(state.country_list, mui::when(MUIA_ListPanel_EventCount, take_country)),
                   closing_button_row(Text::pay_close));
}

std::unique_ptr<InputGroup> labelled_field(Field which) {
    const auto index = static_cast<size_t>(which);
    auto edit =
        text_field(card.fields[index], field_sizes[index], MUIA_TextEdit_Placeholder(cat_text(field_labels[index])));
    // The handlers run long after this function has returned, so they hold `which` by value and
    // find the objects through `card`.
    edit->on(MUIA_String_Contents, [which] { field_changed(which); });
    edit->on(MUIA_String_Acknowledge, [which] { returned(which); });
    edit->on(MUIA_TextEdit_EmptyBackspace, [which] { went_back(which); });
    return mui::make<InputGroup>(mui::keep(card.groups[index]), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(14),
                                 MUIA_InputGroup_FloatingLabel(true),
                                 MUIA_InputGroup_Label(cat_text(field_labels[index])), std::move(edit));
}

} // namespace

// Builds both windows once, with every field in place. `paywin_card_form` then shows or hides the
// optional ones for each processor.
void paywin_build_card_window() {
    if (state.card_window)
        return;
    state.card_window = add_dialog_around(
        {.title = Text::pay_new_card},
        tight_column(mui::keep(card.group), background(Slot::panel_bg), MUIA_InnerSpacing(8), MUIA_Group_Spacing(6),
                     labelled_field(Field::number),
                     tight_row(MUIA_Group_Spacing(8), labelled_field(Field::expiry), labelled_field(Field::cvc)),
                     labelled_field(Field::holder),
                     mui::make<CheckoutArea>(mui::keep(card.billing), MUIA_CheckoutArea_Page(CheckoutPage::billing)),
                     mui::make<ListPanel>(mui::keep(card.country_row), MUIA_ListPanel_FitContent(true),
                                          mui::when(MUIA_ListPanel_EventCount, paywin_country_open)),
                     labelled_field(Field::postcode),
                     mui::make<ListPanel>(mui::keep(card.save_row), MUIA_ListPanel_FitContent(true),
                                          mui::when(MUIA_ListPanel_EventCount, toggle_save)),
                     // Room to grow over the checkout, with the buttons at the bottom as there.
                     mui::make<mui::Rectangle>(),
                     make_button_row({cat_text(Text::pay_done), cat_text(Text::pay_card_cancel)},
                                     mui::keep(card.buttons), mui::when(MUIA_PanelButton_Value, press_card_button))));
    state.card_window->on(MUIA_Window_CloseRequest, cancel_card);
    build_country_window();
}

void paywin_card_form() {
    if (!state.form)
        return;
    paywin_build_card_window();
    const CardProcessor& processor = state.form->processor;
    // The three flags are read for this processor alone. With any other, holder, country and
    // postcode stay hidden and are neither checked nor sent.
    const bool stripe = processor.name == "stripe";
    card.need_holder = stripe && parameter_on(processor.parameters, "need_cardholder_name");
    card.need_country = stripe && parameter_on(processor.parameters, "need_country");
    card.need_postcode = stripe && parameter_on(processor.parameters, "need_zip");
    for (size_t i = 0; i < card_field_count; ++i) {
        clear_field(static_cast<Field>(i));
        card.groups[i]->set(MUIA_InputGroup_ErrorFrame, false);
    }
    // MUI wants changes to a group's children between InitChange and ExitChange, which also gives
    // one new layout for all five. The `need_` flags must be set by now.
    card.group->call(MUIM_Group_InitChange);
    show_object(group(Field::holder), card.need_holder);
    show_object(card.billing, card.need_country || card.need_postcode);
    show_object(card.country_row, card.need_country);
    show_object(group(Field::postcode), card.need_postcode);
    // The row is also offered when only a password is missing. `paywin_card_answer` then explains
    // why the card was not saved.
    show_object(card.save_row, state.form->can_save_credentials || state.form->password_missing);
    card.group->call(MUIM_Group_ExitChange);
    country_row_update();
    card.save_row->call(MUIM_ListPanel_Clear);
    card.save_row->call(
        MUIM_ListPanel_AddEntry,
        ListRow{.kind = ListKind::toggle, .flags = SwitchFlag::plain, .text = cat_text(Text::pay_save_info)});
    // A card still out from an earlier showing must not answer for this one. This also enables the
    // fields again.
    drop_card_at_processor();
    const FixedText<64> title(
        format_text("%s%s", cat_text(Text::pay_new_card), processor.test ? cat_text(Text::pay_test_suffix) : ""));
    state.card_window->set(MUIA_Window_Title, title.view());
    state.card_window->set(MUIA_Window_RefWindow, state.checkout_window);
    // The card stands in for the checkout a while, so it hides the checkout's buttons rather than leave them showing.
    open_over(state.checkout_window, [] { open_dialog(state.card_window, field(Field::number)); });
}

void paywin_card_close() {
    drop_card_at_processor();
    if (!state.card_window)
        return;
    // The windows are kept for the next time, so the fields have to be emptied here or a closed
    // window would go on holding the card.
    for (size_t i = 0; i < card_field_count; ++i)
        clear_field(static_cast<Field>(i));
    close_dialog(state.card_window);
    close_dialog(state.country_window);
}

void paywin_country_open() {
    if (!state.country_window)
        return;
    // Emptied quietly, so the list is not filled by the notification but once by the call below.
    state.country_search->set_quietly(MUIA_String_Contents, std::string_view());
    fill_countries();
    state.country_window->set(MUIA_Window_RefWindow, state.card_window);
    open_over(state.card_window, [] { open_dialog(state.country_window, state.country_search); });
}

void paywin_card_answer(const WorkerMsg& event) {
    // This must come before the look at `tokenising`. Suppose one card is cancelled and another
    // sent: the count is 1 and `tokenising` is true. The first answer belongs to the cancelled
    // card and brings the count to 0; the second is the one to use.
    if (state.cards_dropped > 0) {
        --state.cards_dropped;
        return;
    }
    if (!state.tokenising)
        return;
    // Cleared before `paywin_card_close` is reached, which would otherwise count this card as
    // dropped and skip the next answer.
    state.tokenising = false;
    set_waiting(false);
    const std::string_view text = event.text.view();
    if (event.rc == 0) {
        const size_t line_end = text.find('\n');
        // The first line is the token and the rest the title: "abc\nxyz" gives "abc" and "xyz".
        // Without a line break `line_end` is the largest `size_t`, so the minimum is 383 and the
        // title stays empty.
        state.credentials = SecretText(text.substr(0, std::min<size_t>(line_end, 383)));
        state.entered_title =
            line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1).substr(0, 63);
        state.method = entered_card;
        paywin_card_close();
        paywin_redraw_checkout();
        if (state.save_ticked && state.form && !state.form->can_save_credentials && state.form->password_missing) {
            state.save_ticked = false;
            Requester_Message(state.checkout_window, {}, "", cat_text(Text::pay_continue_buttons),
                              cat_text(Text::pay_save_needs_password));
        }
        return;
    }
    // The notice brings the checkout forward, but the card that it is about stays in front of it, to be mended.
    const auto notice = [](std::string_view shown) {
        paywin_show_error(shown);
        if (is_open(state.card_window))
            open_dialog(state.card_window);
    };
    const auto is = [&](std::initializer_list<std::string_view> names) { return std::ranges::count(names, text) != 0; };
    // A transport error does not tell the processor, so the form's own is asked. This is settled
    // first, so that such a text is not compared with the error names below.
    const bool smart_glocal = event.b == static_cast<int32_t>(CardTokenSource::smart_glocal)
                              || (event.b == static_cast<int32_t>(CardTokenSource::transport) && state.form
                                  && state.form->processor.name == "smartglocal");
    if (smart_glocal)
        return notice(FixedText<128>(cat_format(Text::pay_smartglocal_error, text)).view());
    if (is({"InvalidNumber", "IncorrectNumber"}))
        return mark_and_activate(Field::number);
    if (is({"InvalidCVC", "IncorrectCVC"}))
        return mark_and_activate(Field::cvc);
    if (is({"InvalidExpiryMonth", "InvalidExpiryYear", "ExpiredCard"}))
        return mark_and_activate(Field::expiry);
    if (text == "CardDeclined")
        return notice(cat_text(Text::pay_card_declined));
    if (text == "ProcessingError")
        return notice(cat_text(Text::pay_processing_error));
    notice(FixedText<128>(cat_format(Text::pay_stripe_error, text)).view());
}
