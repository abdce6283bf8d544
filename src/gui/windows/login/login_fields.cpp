/*
 * Puts the login window's text fields and country list into one page as hidden children, then
 * shows those the current step needs. Handlers here run as the user types: they tidy the text and
 * keep the calling code, the chosen country and the number's placeholder in agreement. All of them
 * meet in the shared loginwin, which holds plain pointers to fields that the page owns. So
 * loginwin_build comes first, loginwin_set_context may then pick a starting country, and after
 * loginwin_close the page has to be built again before a field is touched.
 */
#include "base/ascii.h"
#include "gui/kit/window_kit.h"
#include "gui/windows/login/login_layout.h"
#include "platform/system/locale.h"
#include "texts/login.h"

#include <algorithm>

namespace {

// Limits how many digits are held as a code while no known code matches, and how many a whole
// number hands to the code field at first.
constexpr size_t longest_dial_code = 4;
// Stands in the list entry that is no country. It has to stay at or above the number of rows in
// country_table(), as choose_country_at tells the two apart by that bound.
constexpr uint32_t no_country = 0xFFFF;

constexpr int32_t country_code_size = 8;
constexpr int32_t phone_size = 24;
constexpr int32_t email_code_size = 24;
constexpr int32_t search_size = 48;
constexpr int32_t name_size = 64;
constexpr int32_t password_size = 128;

void loginwin_update_phone_placeholder() {
    // A country may have several layouts of its numbers; the first is its usual one.
    const std::string_view layouts = loginwin.country ? loginwin.country->pattern : "";
    // Without a '|' find gives npos and the whole pattern is taken. "XX XXX|XXX XX" is cut to "XX
    // XXX" and shown as "-- ---".
    std::string pattern(layouts.substr(0, layouts.find('|')));
    std::ranges::replace(pattern, 'X', '-');
    loginwin.fields.phone->set(MUIA_TextEdit_Placeholder,
                               pattern.empty() ? cat_text(Text::login_phone_number) : pattern);
}

// Typing calls this at each change, so it redraws only when there is a status to remove.
void forget_status() {
    if (!loginwin.status.empty())
        loginwin_set_status({});
}

/// How many of the digits belong to the calling code; the others were typed too early.
size_t dial_code_length(std::string_view digits) {
    const auto may_become = [&](const CountryRow& country) { return country.dial.starts_with(digits); };
    // A single digit, or digits that some code still begins with, may yet grow into a code and are
    // left whole.
    if (digits.size() < 2 || std::ranges::any_of(country_table(), may_become))
        return digits.size();
    // Otherwise digits are dropped from the end until a known code remains. If 44 is a code and
    // none begins with 447, "447" gives 2 and the 7 is surplus. A result of 0 means that no
    // beginning of the digits is a code.
    size_t length = digits.size() - 1;
    while (length > 0 && !loginwin_country_by_dial(digits.substr(0, length)))
        --length;
    return length;
}

// Rewrites the code field as "+" and digits, looks up the country and passes surplus digits on to
// the number. It also runs when the program sets the field, which take_international_number
// depends on.
void country_code_changed() {
    const LoginFields& fields = loginwin.fields;
    const std::string digits = loginwin_digits_of(fields.country_code);
    const size_t length = dial_code_length(digits);
    // With no known code the first four digits stay for the user to correct, and later ones are
    // dropped.
    const std::string dial = digits.substr(0, length > 0 ? length : longest_dial_code);

    // Comparing first avoids setting a text that is already right, which would call for this
    // handler again. A "+" that the user deleted comes back here.
    if (fields.country_code->text() != '+' + dial)
        loginwin_set_field_text(fields.country_code, '+' + dial);
    // Countries can share a calling code. The chosen one is kept while its code still matches, so
    // a pick from the list is not replaced by another country with the same code.
    if (!loginwin.country || loginwin.country->dial != dial)
        loginwin.country = loginwin_country_by_dial(dial);
    loginwin_update_phone_placeholder();

    if (length > 0 && length < digits.size()) {
        const std::string surplus = digits.substr(length);
        // The surplus was typed before what the number field holds, so it goes in front: "79" and
        // "111" become "79111".
        loginwin_set_field_text(fields.phone, surplus + std::string(fields.phone->text()));
        // The cursor lands right behind the moved digits, so that typing goes on where it was
        // interrupted.
        loginwin_activate_field(fields.phone, surplus.size());
    }
    loginwin_set_status({});
}

/// A number typed or pasted whole, "+" first, begins with its calling code: that part moves to the code field.
void take_international_number(TextEdit* phone) {
    const LoginFields& fields = loginwin.fields;
    const std::string digits = loginwin_digits_of(phone);
    // Takes the longest possible code, which may be too much. "+447911" puts "+4479" in the code
    // field and "11" in the number; if 44 is the code, country_code_changed returns "79" and the
    // number reads "7911".
    const size_t code_part = std::min(digits.size(), longest_dial_code);
    // The code field hands back what is not its own to the front of the number.
    loginwin_set_field_text(phone, digits.substr(code_part));
    // The number has to be cut before this line: setting the code may put digits in front of it,
    // and a later write would lose them.
    loginwin_set_field_text(fields.country_code, '+' + digits.substr(0, code_part));
    // An empty number means that the code may be unfinished, as after a lone "+", so typing
    // continues in the code field.
    loginwin_activate_field(phone->text().empty() ? fields.country_code : phone);
}

void phone_changed() {
    TextEdit* phone = loginwin.fields.phone;
    std::string kept(phone->text());
    // Only a leading "+" marks an international number; one further on is erased below like a
    // letter.
    if (kept.starts_with('+'))
        return take_international_number(phone);
    if (std::erase_if(kept, [](char c) { return !is_digit(c) && c != ' '; }) > 0) {
        // The cursor is read before the text is replaced and limited to the new length, since the
        // shorter text may end before it.
        const int32_t cursor = std::min<int32_t>(phone->get(MUIA_String_BufferPos), std::ssize(kept));
        loginwin_set_field_text(phone, kept);
        phone->set(MUIA_String_BufferPos, cursor);
    }
    forget_status();
}

/// A click on a country forgets the status; Return in the search field keeps it.
void choose_country_at(int32_t entry_index, bool forget_status) {
    const ListPanelEntry* entry = loginwin.fields.countries->call(MUIM_ListPanel_GetEntry, entry_index);
    // Turns away a missing entry and the "not found" row, whose data lies beyond the table.
    if (!entry || entry->data >= country_table().size())
        return;
    // The country is selected before the page changes: first_field_of then finds digits in the
    // code field and puts the cursor in the number.
    loginwin_select_country(&country_table()[entry->data]);
    if (forget_status)
        loginwin.status.clear();
    loginwin_set_page(LOGIN_PAGE_PHONE);
}

// Return goes to the last name while that is blank and submits once it is filled.
void first_name_entered() {
    if (loginwin_read_field(loginwin.fields.last_name).empty())
        loginwin_activate_field(loginwin.fields.last_name);
    else
        loginwin_next();
}

// The lambda holds a reference to the pointer in loginwin.fields, not its present value. That lets
// a field name one that is built after it, as the new password does with its repetition.
auto activates(TextEdit*& field) {
    return [&field] { loginwin_activate_field(field); };
}

// Gives a field the settings that the login fields share: it starts hidden, Return runs the given
// action and a change clears the status. Further arguments are added to these, so the code and
// number fields have a second handler for changes.
template <typename Entered, typename... Arguments>
std::unique_ptr<TextEdit> loginwin_new_field(TextEdit*& field, int32_t size, Entered entered,
                                             Arguments&&... arguments) {
    // An empty field keeps saying what it wants while the user types into it.
    return text_field(field, size, MUIA_InputGroup_Style(FieldStyle::plain), MUIA_ShowMe(false),
                      MUIA_TextEdit_PlaceholderWhileActive(true), mui::when(MUIA_String_Acknowledge, entered),
                      mui::when(MUIA_TextEdit_Changed, forget_status), std::forward<Arguments>(arguments)...);
}

auto placeholder(TextId text) {
    return MUIA_TextEdit_Placeholder(cat_text(text));
}

void add_phone_fields(mui::Group& page) {
    LoginFields& fields = loginwin.fields;
    page.add(loginwin_new_field(fields.country_code, country_code_size, loginwin_next, MUIA_String_Contents("+"),
                                mui::when(MUIA_TextEdit_Changed, country_code_changed)));
    // Backspace in an empty number leads back to the calling code, so both fields can be erased in
    // one go.
    page.add(loginwin_new_field(fields.phone, phone_size, loginwin_next, placeholder(Text::login_phone_number),
                                mui::when(MUIA_TextEdit_Changed, phone_changed),
                                mui::when(MUIA_TextEdit_EmptyBackspace, activates(fields.country_code))));
}

void add_country_list(mui::Group& page) {
    LoginFields& fields = loginwin.fields;
    // The group around the search field is hidden as a whole, which is why this field does not
    // come from loginwin_new_field. Return takes entry 0, the first country found.
    fields.search_group = page.add(search_group(
        MUIA_ShowMe(false), text_field(fields.search, search_size, placeholder(Text::login_search),
                                       MUIA_TextEdit_PlaceholderWhileActive(true),
                                       mui::when(MUIA_TextEdit_Changed, loginwin_fill_country_list),
                                       mui::when(MUIA_String_Acknowledge, [] { choose_country_at(0, false); }))));
    // The clicked entry is asked for when the notification runs, not when the list is built.
    const auto clicked = [] { choose_country_at(loginwin.fields.countries->get(MUIA_ListPanel_EventEntry), true); };
    fields.countries_group = page.add(list_row(fields.countries, mui::when(MUIA_ListPanel_EventCount, clicked)));
    fields.countries_group->set(MUIA_ShowMe, false);
}

void add_password_fields(mui::Group& page) {
    LoginFields& fields = loginwin.fields;
    page.add(loginwin_new_field(fields.password, password_size, loginwin_next, placeholder(Text::login_your_password),
                                MUIA_TextEdit_Secret(true)));
    page.add(
        loginwin_new_field(fields.email_code, email_code_size, loginwin_next, placeholder(Text::login_email_code)));
    // Return walks from the new password to its repetition and on to the hint; only the hint
    // submits.
    page.add(loginwin_new_field(fields.new_password, password_size, activates(fields.repeat),
                                placeholder(Text::login_new_password), MUIA_TextEdit_Secret(true)));
    page.add(loginwin_new_field(fields.repeat, password_size, activates(fields.hint),
                                placeholder(Text::login_repeat_password), MUIA_TextEdit_Secret(true)));
    page.add(loginwin_new_field(fields.hint, password_size, loginwin_next, placeholder(Text::login_add_hint)));
}

void add_name_fields(mui::Group& page) {
    LoginFields& fields = loginwin.fields;
    page.add(loginwin_new_field(fields.first_name, name_size, first_name_entered, placeholder(Text::login_first_name)));
    page.add(loginwin_new_field(fields.last_name, name_size, loginwin_next, placeholder(Text::login_last_name)));
}

// Names the field that gets the cursor when a page opens, or null where a page has none. The
// search field is handled apart because field_places does not list it.
TextEdit* first_field_of(LoginStep page) {
    if (page == LOGIN_PAGE_COUNTRIES)
        return loginwin.fields.search;
    // With a calling code present the user goes on with the number; otherwise the code field,
    // first in field_places, is chosen.
    if (page == LOGIN_PAGE_PHONE && !loginwin_digits_of(loginwin.fields.country_code).empty())
        return loginwin.fields.phone;
    const std::vector<FieldPlace> places = field_places(page);
    return places.empty() ? nullptr : places.front().field;
}

} // namespace

std::unique_ptr<mui::Area> loginwin_build() {
    std::unique_ptr<mui::Group> page = make_login_page();
    add_phone_fields(*page);
    add_country_list(*page);
    add_password_fields(*page);
    add_name_fields(*page);
    // A plain pointer for later calls; the caller owns the page and has to keep it alive while
    // they use it.
    loginwin.page_object = page.get();
    return page;
}

// Ties the login page to a window, or with null unties it. The old window's notification is
// removed first, while loginwin.window still points to it.
void loginwin_set_context(mui::Window* window, std::optional<ReturnId> settings_id) {
    if (loginwin.window)
        loginwin.window->off(loginwin.focus_notification);
    if (window)
        loginwin.focus_notification = window->on(MUIA_Window_ActiveObject, loginwin_redraw);
    loginwin.window = window;
    loginwin.settings_return_id = settings_id;

    // Runs once the page exists, as selecting a country writes to its fields. A country that is
    // already set survives a change of window.
    if (!loginwin.country && loginwin.page_object) {
        const CountryRow* home = country_by_iso(OpenLocale().country_code);
        loginwin_select_country(home ? home : loginwin_country_by_dial("1"));
    }
}

void loginwin_close() {
    loginwin_set_country_list({});
    // The state is destroyed and made again at the same address, so everything in it returns to
    // its initial value at once and references to loginwin stay usable.
    std::destroy_at(&loginwin);
    std::construct_at(&loginwin);
}

// Needs the page from loginwin_build, whose object is a group, as the cast assumes.
void loginwin_show_fields() {
    auto& page = static_cast<mui::Group&>(*loginwin.page_object);
    const std::vector<FieldPlace> places = field_places(loginwin.page);
    {
        // The block ends the group change before the cursor is placed, so the field is already
        // shown by then.
        const mui::GroupChange change(page);
        for (const auto& child : page.children()) {
            // The two list groups are missing from field_places and would be hidden on their own
            // page without this case.
            const bool is_list =
                child.get() == loginwin.fields.search_group || child.get() == loginwin.fields.countries_group;
            const auto is_child = [&](const FieldPlace& place) { return place.field == child.get(); };
            child->set(MUIA_ShowMe,
                       is_list ? loginwin.page == LOGIN_PAGE_COUNTRIES : std::ranges::any_of(places, is_child));
        }
    }
    loginwin_activate_field(first_field_of(loginwin.page));
}

// A null field leaves the window without an active object. Without a position the cursor goes
// behind the last character.
void loginwin_activate_field(TextEdit* field, std::optional<size_t> position) {
    if (loginwin.window)
        loginwin.window->set(MUIA_Window_ActiveObject, field);
    if (field)
        field->set(MUIA_String_BufferPos, static_cast<int32_t>(position.value_or(field->text().size())));
}

void loginwin_set_field_text(TextEdit* field, std::string_view text) {
    field->set(MUIA_String_Contents, text);
}

// For names and mailed codes, where outer spaces mean nothing. Passwords are read straight from
// the field, since their spaces count.
std::string loginwin_read_field(const TextEdit* field) {
    return std::string(trim(field->text()));
}

std::string loginwin_digits_of(const TextEdit* field) {
    std::string digits(field->text());
    std::erase_if(digits, [](char c) { return !is_digit(c); });
    return digits;
}

void loginwin_select_country(const CountryRow* country) {
    // Set before the text, so that country_code_changed sees a matching code and keeps this very
    // country. The pointer must not be null.
    loginwin.country = country;
    loginwin_set_field_text(loginwin.fields.country_code, format_text("+%s", country->dial));
    // Done here too, so that it does not depend on the code field's text having changed.
    loginwin_update_phone_placeholder();
}

void loginwin_fill_country_list() {
    ListPanel& list = *loginwin.fields.countries;
    const ListRefill refill(list);
    const std::vector<const CountryRow*> found = search_countries(loginwin.fields.search->text());
    for (const CountryRow* country : found) {
        const std::string dial = format_text("+%s", country->dial);
        // An entry carries its country's index in the table, found by subtracting pointers; that
        // holds only while search_countries returns pointers into country_table().
        list.call(MUIM_ListPanel_AddEntry, {.kind = ListKind::key_value,
                                            .data = static_cast<uint32_t>(country - country_table().data()),
                                            .flags = KeyValueFlag::grey_value,
                                            .text = country_name(*country),
                                            .text2 = dial});
    }
    // An empty result still gets one dimmed row, and its number keeps a click or Return from
    // choosing anything.
    if (found.empty()) {
        list.call(MUIM_ListPanel_AddEntry, {.kind = ListKind::key_value,
                                            .data = no_country,
                                            .flags = KeyValueFlag::dimmed,
                                            .text = cat_text(Text::login_country_not_found)});
    }
}
