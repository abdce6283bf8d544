// The purchase of one gift, from the preview to the end, where the caller hears whether it was bought.

#include "gui/windows/gifts/gift_window.h"

#include "core/catalog.h"
#include "core/service_results.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/checkout/checkout.h"
#include "gui/windows/gifts/gift_card.h"
#include "gui/windows/gifts/gift_state.h"
#include "gui/windows/gifts/gift_texts.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/input.h"
#include "platform/desktop/mui/application.h"
#include "texts/gifts.h"
#include "worker/protocol/message.h"
#include "worker/protocol/payments.h"

namespace {

using Step = GiftPaymentStep;

constexpr int32_t message_field_size = 384;
constexpr size_t emoji_buffer_size = 575;
constexpr int32_t status_from = 8;

// Callers test for end alone, which closes the purchase; stay and no_payment both leave its
// windows open.
enum class Outcome { end = 1, stay = 2, no_payment = 3 };
// The values follow the order of the labels given to the button rows and in write_label, so both
// must change together.
enum class Segment : int32_t { buy = 0, cancel = 1 };

// The one purchase that can be under way. The windows in it are built once and reused; the rest is
// set anew by giftwin_open_gift.
GiftWinState state;

void notice(std::string_view text) {
    if (state.host.notice && !text.empty())
        state.host.notice(text);
}

/// What went wrong while the purchase's windows are open is told over the one in front, since the chat view's notice
/// would lie hidden beneath them.
void tell(std::string_view text) {
    if (!giftwin_tell(text))
        notice(text);
}

// The callback is moved out first, since giftwin_close_all clears state.done. It runs last, so
// that a caller who opens another gift from it does not have the new state wiped by the closing.
void end_flow(bool bought) {
    std::function<void(bool)> done = std::move(state.done);
    giftwin_close_all();
    if (done)
        done(bought);
}

// Without a shown text a listed error is passed over in silence; without an outcome the caller's
// own default holds.
struct GiftError {
    std::string_view name;
    std::optional<TextId> shown;
    std::optional<Outcome> outcome;
};

constexpr GiftError gift_errors[] = {
    {"STARGIFT_EXPORT_IN_PROGRESS", {}, Outcome::end},
    {"NO_PAYMENT_NEEDED", {}, Outcome::no_payment},
    {"USER_DISALLOWED_STARGIFTS", Text::gift_user_disallows, Outcome::end},
    {"STARGIFT_ALREADY_BURNED", Text::gift_burned, {}},
    {"STARGIFT_MESSAGE_INVALID", Text::gift_message_invalid, {}},
};

// Tells the user and decides how the purchase goes on. A name that is not in the table is shown as
// it came, with the caller's outcome. With stay passed in, "STARGIFT_ALREADY_BURNED" shows its
// text and stays, while "STARGIFT_EXPORT_IN_PROGRESS" shows nothing and ends.
Outcome gift_error_text(std::string_view name, Outcome outcome) {
    for (const GiftError& error : gift_errors) {
        if (error.name != name)
            continue;
        if (error.shown)
            tell(cat_text(*error.shown));
        return error.outcome.value_or(outcome);
    }
    tell(name);
    return outcome;
}

// Both steps send the gift's id, the currency and whether the name is shown, which is hide_name
// turned round: "42 1 0 Hello" is gift 42 in Grams with the name hidden. Paying adds the form's
// id. The message comes last, as it may contain blanks itself. If the command can't be sent no
// answer will follow, so busy is cleared here.
void send_request(Step step) {
    const std::string message(giftwin_message());
    const std::string text =
        step == Step::load_form
            ? format_text("%s %d %d %s", std::to_string(static_cast<uint64_t>(state.gift.id)), state.in_grams ? 1 : 0,
                          state.hide_name ? 0 : 1, message)
            : format_text("%s %d %d %s %s", std::to_string(static_cast<uint64_t>(state.gift.id)),
                          state.in_grams ? 1 : 0, state.hide_name ? 0 : 1, state.form_id.view(), message);
    if (!gui_send_cmd(WCMD_PAYMENT_FORM, step, 0, FixedText<512>(text).view()))
        state.busy = false;
}

// The currency is taken from state.in_grams, which must be set before the call. The label has to
// be one of the state's own texts: the bar is handed a view of it, and a local string would end
// with this call.
void write_label(FixedText<96>& label, PanelButton* bar, uint64_t amount) {
    label = gift_buy_label(state.in_grams, amount);
    bar->set(MUIA_PanelButton_Labels, PanelLabels{label.view(), cat_text(Text::gift_cancel)});
}

// Both tests are needed: after a close the number is still the same, and after another opening the
// state is open again but the number has risen.
bool current_flow(uint32_t flow) {
    return state.open && state.flow == flow;
}

/// A page that the service wants the user to confirm the purchase on opens in the browser, if it is a web page.
void open_verification(std::string_view url) {
    if (url.empty() || !state.host.open_url)
        return;
    if (!paywin_is_https_address(url))
        return tell(cat_text(Text::gift_verification_unsafe));
    state.host.open_url(url);
}

// Goes on from a loaded form: price, balance, balance_unknown and form_id must come from the same
// answer. It is reached straight from form_answer when the price is as shown, or from
// change_pressed once the new price is accepted.
void pay() {
    if (state.balance_unknown) {
        tell(cat_text(Text::gift_balance_unknown));
        state.busy = false;
        return;
    }
    // An equal balance is enough: a price of 500 with 500 Stars is paid at once, with 499 the
    // missing funds come first.
    if (state.price <= state.balance)
        return send_request(Step::pay);
    // Missing Grams end in a window that explains it. busy stays set beneath it, so the question
    // can't be answered again; closing that window ends the purchase and clears busy.
    if (state.in_grams) {
        giftwin_relayout(state.shortfall);
        return giftwin_open_answer(state.shortfall_window);
    }
    if (paywin_buying()) {
        // The Stars window still buys for a gift whose windows were closed: it comes to the front, and this gift
        // may be bought once that purchase is over, instead of waiting for an answer that never comes.
        paywin_buy_stars(state.price, state.allow_stars_when_blocked, false, nullptr);
        state.busy = false;
        return;
    }
    // Copied into the callback, so that the number of this opening is compared with the one
    // current when the Stars window reports back.
    const uint32_t flow = state.flow;
    paywin_buy_stars(state.price, state.allow_stars_when_blocked, false, [flow](StarsResult result) {
        if (!current_flow(flow))
            return;
        switch (result) {
        // The form loaded before the Stars were bought is still the one paid, and busy has stayed
        // set all the while. A refusal only clears busy, so the question can be answered again.
        case StarsResult::covered:
        case StarsResult::bought:
            return send_request(Step::pay);
        case StarsResult::failed:
            return end_flow(false);
        case StarsResult::refused:
            state.busy = false;
            return;
        }
    });
}

// Compares the loaded form with what the user was shown, and pays only when they agree. Nothing
// has been bought at this step, so a lost connection just allows another try, whereas
// purchase_answer ends the purchase then.
void form_answer(const WorkerMsg& event) {
    if (event.rc == API_ERR_TRANSPORT) {
        tell(cat_text(Text::gift_not_reached));
        state.busy = false;
        return;
    }
    if (event.rc != 0) {
        if (gift_error_text(event.text.view(), Outcome::stay) == Outcome::end)
            return end_flow(false);
        state.busy = false;
        return;
    }
    const GiftFormAnswer answer = giftwin_parse_form(event.text.view());
    // An answer for the other currency or without a form id can't be paid. in_grams is still as it
    // was sent, because giftwin_currency_chosen refuses a change while busy.
    if (answer.grams != state.in_grams || answer.form_id.empty()) {
        state.busy = false;
        return;
    }
    state.form_id = answer.form_id;
    state.price = answer.price;
    state.balance = answer.balance;
    state.balance_unknown = answer.balance_unknown;
    // The confirm button showed the gift's own price. If that was 500 and the form says 550, or
    // 450, the user is asked again with the new amount on the button. busy remains set while that
    // window is open.
    if (state.price == giftwin_price_of(state.gift, state.in_grams))
        return pay();
    state.new_price = state.price;
    write_label(state.change_label, state.change_bar, state.new_price);
    giftwin_relayout(state.price_change);
    open_over(state.confirm_window, [] { giftwin_open_answer(state.change_window); });
}

void purchase_answer(const WorkerMsg& event) {
    if (event.rc == 0) {
        const std::string name = FixedText<96>(giftwin_name()).str();
        notice(FixedText<160>(cat_format(Text::gift_now_yours, name)).view());
        return end_flow(true);
    }
    // Nothing is settled yet, so the windows stay. With busy cleared, another press of the buy
    // button starts again with a new form.
    if (event.rc == payment_needs_verification) {
        open_verification(event.text.view());
        state.busy = false;
        return;
    }
    if (event.rc == API_ERR_TRANSPORT) {
        // The service may have sold it already, and a second try could buy it twice.
        tell(cat_text(Text::gift_purchase_unanswered));
        return end_flow(false);
    }
    if (gift_error_text(event.text.view(), Outcome::stay) == Outcome::end)
        return end_flow(false);
    state.busy = false;
}

// event.a tells which step is being answered. Once the windows are closed the caller has had its
// result or been dropped, so late answers are ignored.
void giftwin_reply(WorkerMsg& event) {
    if (!state.open)
        return;
    if (event.a == static_cast<int32_t>(Step::load_form))
        form_answer(event);
    else if (event.a == static_cast<int32_t>(Step::pay))
        purchase_answer(event);
}

// Counts bytes, not letters, and in signed numbers, since the field may hold more than the service
// takes: 246 bytes leave 9 and show nothing, 247 show 8, and 260 show -5. giftwin_buy_pressed is
// what enforces the limit.
void message_changed() {
    const auto remaining = static_cast<int32_t>(gift_message_most) - static_cast<int32_t>(giftwin_message().size());
    // The formatted string is a temporary that lasts to the end of this statement, so the view is
    // good only during the call.
    state.message->set(MUIA_TextEdit_StatusText,
                       remaining <= status_from ? std::string_view(format_text("%ld", remaining)) : "");
    if (is_open(state.send_window))
        giftwin_refresh_preview();
}

// The order of the rows matters: the spacer is 0, the toggle 1 and the note 2, and option_pressed
// knows the toggle by that number. hide_name must be set before, since the toggle's first mark is
// taken from it.
void fill_options() {
    state.options->set(MUIA_ListPanel_Quiet, true);
    state.options->call(MUIM_ListPanel_Clear);
    state.options->call(MUIM_ListPanel_AddEntry, spacer_row());
    state.options->call(MUIM_ListPanel_AddEntry,
                        ListRow{.kind = ListKind::toggle,
                                .flags = SwitchFlag::plain | (state.hide_name ? ListFlag::checked : 0),
                                .text = cat_text(Text::gift_hide_my_name)});
    state.options->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::gift_hide_note)));
    state.options->set(MUIA_ListPanel_Quiet, false);
}

void option_pressed() {
    if (state.options->get(MUIA_ListPanel_EventEntry) != 1)
        return;
    state.hide_name = !state.hide_name;
    state.options->call(MUIM_ListPanel_SetChecked, 1, state.hide_name);
    if (is_open(state.send_window))
        giftwin_refresh_preview();
}

void confirm_pressed() {
    if (state.busy)
        return;
    if (static_cast<Segment>(state.confirm_bar->get(MUIA_PanelButton_Value)) != Segment::buy)
        return close_dialog(state.confirm_window);
    // Set before sending, because send_request clears it again on failure. The other way round, a
    // failed send would leave the windows blocked.
    state.busy = true;
    send_request(Step::load_form);
}

// There is no test of busy here: it is set whenever this window is open, and pay needs it to stay
// so. The second click of a double click on the buy button could land on this window, so it is
// dropped before anything is closed or paid.
void change_pressed() {
    if (giftwin_answer_unseen())
        return;
    // Closed before paying, since giftwin_tell looks for this window first and would put its
    // message over it. The form that brought the new price is still in form_id, so pay needs no
    // other.
    close_dialog(state.change_window);
    if (static_cast<Segment>(state.change_bar->get(MUIA_PanelButton_Value)) != Segment::buy)
        return end_flow(false);
    state.price = state.new_price;
    pay();
}

void emoji_button() {
    if (!state.send_window || !giftwin_emoji_wanted)
        return;
    // The callback may run after this function has returned, so it looks up the field through the
    // state again.
    giftwin_emoji_wanted(state.message_group, [](EmojiNumber emoji) {
        if (state.message)
            giftwin_insert_emoji(*state.message, emoji);
        return false;
    });
    state.send_window->set(MUIA_Window_ActiveObject, state.message);
}

mui::Window* gift_window(TextId title, std::string_view id, std::unique_ptr<mui::Area> first,
                         std::unique_ptr<mui::Area> second = nullptr, std::unique_ptr<mui::Area> third = nullptr,
                         std::unique_ptr<mui::Area> fourth = nullptr) {
    // Made without the kit's own close handling: while the service is asked, a close request is ignored.
    return app_add_window(mui::make<mui::Window>(MUIA_Window_Title(cat_text(title)), MUIA_Window_ID(id),
                                                 MUIA_Window_Width(MUIV_Window_Width_Screen(0)),
                                                 MUIA_Window_Height(MUIV_Window_Height_Screen(0)),
                                                 tight_column(background(Slot::panel_bg), std::move(first),
                                                              std::move(second), std::move(third), std::move(fourth))));
}

// Runs in full only once; later openings find send_window set and reuse the windows. The keep
// arguments fill the state's pointers, which the rest of the code relies on after this call.
void giftwin_build() {
    if (state.send_window)
        return;
    auto field =
        text_field(state.message, message_field_size, MUIA_TextEdit_Placeholder(cat_text(Text::gift_enter_message)),
                   mui::when(MUIA_String_Contents, message_changed));
    // The field has room for the button only when it is made with it.
    auto message = mui::make<InputGroup>(mui::keep(state.message_group), MUIA_InputGroup_Margin(20),
                                         MUIA_InputGroup_VMargin(13), MUIA_InputGroup_Inset(10),
                                         MUIA_InputGroup_RightIcon(giftwin_emoji_wanted ? Icon::emoji : Icon::none),
                                         MUIA_InputGroup_IconHook(FieldHook(emoji_button)), std::move(field));
    state.send_window =
        gift_window(Text::gift_send_title, "CVG1",
                    mui::make<GiftCardArea>(mui::keep(state.preview), MUIA_GiftCard_Kind(GiftCardKind::preview)),
                    std::move(message),
                    mui::make<ListPanel>(mui::keep(state.options), MUIA_ListPanel_FitContent(true),
                                         mui::when(MUIA_ListPanel_EventCount, option_pressed)),
                    mui::make<GiftCardArea>(mui::keep(state.buy_button), MUIA_GiftCard_Kind(GiftCardKind::buy_button)));
    // Leaving the preview gives up the purchase, but not while the service is being asked, when
    // the answer could still be a sale.
    state.send_window->on(MUIA_Window_CloseRequest, [] {
        if (!state.busy)
            end_flow(false);
    });

    state.confirm_window = gift_window(
        Text::gift_send_title, "CVG2",
        mui::make<GiftCardArea>(mui::keep(state.confirmation), MUIA_GiftCard_Kind(GiftCardKind::confirmation)),
        make_button_row({state.confirm_label.view(), cat_text(Text::gift_cancel)}, mui::keep(state.confirm_bar),
                        MUIA_PanelButton_Default(0), mui::when(MUIA_PanelButton_Value, confirm_pressed)));
    state.confirm_window->set(MUIA_Window_Title, "");
    // Closing the question only leads back to the preview; the purchase goes on, and the caller
    // isn't told anything yet.
    state.confirm_window->on(MUIA_Window_CloseRequest, [] {
        if (!state.busy)
            close_dialog(state.confirm_window);
    });

    state.change_window = gift_window(
        Text::gift_price_change_title, "CVG3",
        mui::make<GiftCardArea>(mui::keep(state.price_change), MUIA_GiftCard_Kind(GiftCardKind::price_change)),
        make_button_row({state.change_label.view(), cat_text(Text::gift_cancel)}, mui::keep(state.change_bar),
                        MUIA_PanelButton_Default(0), mui::when(MUIA_PanelButton_Value, change_pressed)));
    // busy is set whenever this window or the one for missing Grams is open, so a test like the
    // two above would keep them from ever closing. Closing either gives up the purchase.
    state.change_window->on(MUIA_Window_CloseRequest, [] { end_flow(false); });

    state.shortfall_window =
        gift_window(Text::gift_send_title, "CVG4",
                    mui::make<GiftCardArea>(mui::keep(state.shortfall), MUIA_GiftCard_Kind(GiftCardKind::shortfall)));
    state.shortfall_window->set(MUIA_Window_Title, "");
    state.shortfall_window->on(MUIA_Window_CloseRequest, [] { end_flow(false); });
}

} // namespace

GiftWinState& giftwin_state() {
    return state;
}

// Searches from the windows that open last to the preview, so the message lies over the front one.
// Returns false only when none is open, which lets tell fall back on the notice; an empty text
// with a window open shows nothing but still returns true.
bool giftwin_tell(std::string_view text) {
    mui::Window* front = nullptr;
    for (mui::Window* window : {state.change_window, state.shortfall_window, state.confirm_window, state.send_window}) {
        if (is_open(window)) {
            front = window;
            break;
        }
    }
    if (!front)
        return false;
    if (!text.empty())
        Requester_Run(front, {}, "", "", text, {});
    return true;
}

void giftwin_open_answer(mui::Window* window) {
    // Taken just before the window opens, so that giftwin_answer_unseen can tell a click already
    // begun from one made after seeing it.
    state.asked_at = mui::last_input_time();
    open_dialog(window);
}

bool giftwin_answer_unseen() {
    const auto milliseconds = [](Duration uptime) {
        return InputTime{std::chrono::duration_cast<std::chrono::milliseconds>(uptime).count()};
    };
    return DoubleClick(milliseconds(state.asked_at), milliseconds(mui::last_input_time()));
}

uint64_t giftwin_price_of(const GiftRecord& gift, bool grams) {
    // The Stars price passes through 32 bits first, so a negative value can't spread its sign over
    // the upper half of the result.
    return grams ? static_cast<uint64_t>(gift.resale_ton)
                 : static_cast<uint64_t>(static_cast<uint32_t>(gift.resale_stars));
}

bool giftwin_currency_choice(const GiftRecord& gift) {
    return !gift.resale_ton_only && gift.resale_ton > 0;
}

std::string giftwin_name() {
    return format_text("%s #%s", state.gift.title.view(),
                       gift_format_int(static_cast<uint64_t>(std::max(state.gift.number, 0)), 16));
}

// Empty before the windows are built. Copy the result if it must outlast a change of the field, as
// send_request does.
std::string_view giftwin_message() {
    return state.message ? std::string_view(state.message->get(MUIA_String_Contents)) : std::string_view();
}

void giftwin_open_gift(const GiftRecord& gift, mui::Window* parent, PictureKey avatar, bool allow_stars_when_blocked,
                       std::function<void(bool bought)> done) {
    state.avatar = avatar;
    state.allow_stars_when_blocked = allow_stars_when_blocked;
    giftwin_build();
    // Must come before the fields below are set, since it clears busy, open and done.
    giftwin_close_all();
    state.gift = gift;
    // Emptied without a notification; message_changed is called by hand below, once the state
    // describes the new gift.
    state.message->set_quietly(MUIA_String_Contents, std::string_view());
    state.busy = false;
    state.in_grams = gift.resale_ton_only;
    state.hide_name = true;
    state.open = true;
    ++state.flow;
    state.done = std::move(done);
    message_changed();
    fill_options();
    if (parent)
        state.send_window->set(MUIA_Window_RefWindow, parent);
    open_dialog(state.send_window, state.message);
}

// True means that the object is the preview, even if its window is closed and nothing is drawn.
bool giftwin_redraw_object(const mui::Area* object) {
    if (!object || object != state.preview)
        return false;
    giftwin_redraw_preview();
    return true;
}

void giftwin_redraw_preview() {
    if (state.preview && is_open(state.send_window))
        state.preview->redraw();
}

// Closes without reporting a result; end_flow does that. The uppermost windows go first, and the
// font goes after the windows whose preview uses it.
void giftwin_close_all() {
    for (mui::Window* window : {state.shortfall_window, state.change_window, state.confirm_window, state.send_window})
        close_dialog(window);
    giftcard_close_font();
    state.busy = false;
    state.open = false;
    state.done = nullptr;
}

void giftwin_buy_pressed() {
    if (is_open(state.confirm_window) || state.busy)
        return;
    if (giftwin_message().size() > gift_message_most) {
        state.send_window->set(MUIA_Window_ActiveObject, state.message);
        return;
    }
    // Each time the question opens it starts with Stars, unless the seller takes only Grams; an
    // earlier choice is not kept. This comes before the label, which depends on it.
    state.in_grams = state.gift.resale_ton_only;
    write_label(state.confirm_label, state.confirm_bar, giftwin_price_of(state.gift, state.in_grams));
    giftwin_relayout(state.confirmation);
    state.confirm_window->set(MUIA_Window_RefWindow, state.send_window);
    open_dialog(state.confirm_window);
}

void giftwin_currency_chosen(bool grams) {
    if (!giftwin_currency_choice(state.gift) || state.busy || grams == state.in_grams)
        return;
    state.in_grams = grams;
    write_label(state.confirm_label, state.confirm_bar, giftwin_price_of(state.gift, grams));
    state.confirmation->redraw();
}

// An empty change of the parent group makes MUI ask for sizes and lay out again, which a card
// needs when its text has changed. An object that isn't set up yet is skipped, as it is measured
// when its window opens.
void giftwin_relayout(mui::Area* object) {
    if (object && object->is_set_up() && object->parent()) {
        object->parent()->call(MUIM_Group_InitChange);
        object->parent()->call(MUIM_Group_ExitChange);
    }
}

// Eats the text from the front. "abc 500 0 1200" gives form "abc", 500 Stars and a balance of
// 1200; "abc 500 0 -" gives an unknown balance. Parts that are absent stay 0 or false, and an
// empty text leaves an empty form_id, which form_answer turns away.
GiftFormAnswer giftwin_parse_form(std::string_view text) {
    GiftFormAnswer answer;
    const auto skip_blanks = [&] {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    };
    const auto digits = [&] {
        uint64_t value = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            value = value * 10 + static_cast<uint64_t>(text.front() - '0');
            text.remove_prefix(1);
        }
        return value;
    };
    const size_t blank = std::min(text.find(' '), text.size());
    // At most 23 characters are kept, while the whole word is skipped in the text, so a long id
    // doesn't shift the price.
    answer.form_id = std::string(text.substr(0, std::min<size_t>(blank, 23)));
    text.remove_prefix(blank);
    skip_blanks();
    answer.price = digits();
    skip_blanks();
    answer.grams = !text.empty() && text.front() == '1';
    while (!text.empty() && text.front() != ' ')
        text.remove_prefix(1);
    skip_blanks();
    if (!text.empty() && text.front() == '-') {
        answer.balance_unknown = true;
        text.remove_prefix(1);
    }
    answer.balance = digits();
    return answer;
}

bool giftwin_insert_emoji(TextEdit& field, EmojiNumber emoji) {
    const std::string_view short_name = txt_emoji_name(emoji).substr(0, 70);
    if (short_name.empty())
        return false;
    const std::string insert = ":" + std::string(short_name) + ":";
    const std::string text(field.get(MUIA_String_Contents));
    // Brought into the range of the text, since substr throws for a position past the end.
    const size_t cursor =
        std::min<size_t>(static_cast<size_t>(std::max(0, field.get(MUIA_String_BufferPos))), text.size());
    // The 3 stands for both colons and one byte to spare: a name of 4 fits after 567 bytes, but
    // not after 568.
    if (short_name.size() + 3 + text.size() > emoji_buffer_size - 1)
        return false;
    const std::string joined = text.substr(0, cursor) + insert + text.substr(cursor);
    // Set with notification, so message_changed updates the count and the preview. The cursor is
    // set after the text, behind the closing colon: inserting ":smile:" at 2 puts it at 9.
    field.set(MUIA_String_Contents, std::string_view(joined));
    field.set(MUIA_String_BufferPos, static_cast<int32_t>(cursor + insert.size()));
    return true;
}

void register_gift_window(Registry& app, GiftWinHost host) {
    app.owns(state);
    // Read from the host before the next line moves it away.
    gift_set_locale(host.locale);
    state.host = std::move(host);
    app.on_event(WCMD_PAYMENT_FORM, giftwin_reply);
    // The message field's emoji button opens the picker beside it.
    app.on(giftwin_emoji_wanted, [](mui::Area* anchor, std::function<bool(EmojiNumber emoji)> insert) {
        if (!anchor || !anchor->window())
            return;
        // Below the field, its right edge with the field's.
        const Rect box = anchor->box().translated(anchor->window()->box().origin());
        emojiwin_open(*anchor, {box.right(), -box.bottom()}, {.emoji = std::move(insert)});
    });
    app.on_shutdown(Rank::close_windows, giftwin_close_all);
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh& refresh) {
        if (refresh.concerns(state.preview))
            giftwin_redraw_object(state.preview);
    });
}
