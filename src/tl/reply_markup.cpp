/*
 * Turns a ReplyMarkup into the keyboard fields of a message. The constructor gives the keyboard's
 * kind, the optional fields give its flags, and each row then goes through one KeyboardBuilder,
 * which adds the row's buttons to the message and takes them out again if the row does not fit.
 * The builder counts the bytes used across all rows, and the placeholder comes last because it may
 * take only what the kept rows have left.
 */
#include "tl/reply_markup.h"

#include "tl/object.h"
#include "tl/writer.h"

#include <bit>

namespace {

constexpr size_t max_buttons = 48;
/// What the labels, the data and the placeholder may take together.
constexpr size_t keyboard_pool_size = 1536;

constexpr std::pair<uint32_t, KeyboardKind> keyboard_kinds[] = {
    {tl_id::reply_inline_markup, KeyboardKind::inline_buttons},
    {tl_id::reply_keyboard_markup, KeyboardKind::reply},
    {tl_id::reply_keyboard_hide, KeyboardKind::hide},
    {tl_id::reply_keyboard_force_reply, KeyboardKind::force_reply},
};

// What a button type turns into: its kind, and the field that fills the button's data, if a single
// text field does.
struct ButtonForm {
    TlButtonKind kind = TlButtonKind::text;
    std::optional<TlField> data{};
};

constexpr std::pair<uint32_t, ButtonForm> button_forms[] = {
    {tl_id::inline_button_type_callback, {TlButtonKind::callback, TlField::data}},
    {tl_id::inline_button_type_url, {TlButtonKind::url, TlField::url}},
    {tl_id::inline_button_type_url_auth, {TlButtonKind::url_auth, TlField::url}},
    {tl_id::inline_button_type_web_view, {TlButtonKind::web_view, TlField::url}},
    {tl_id::inline_button_type_game, {TlButtonKind::game}},
    {tl_id::inline_button_type_buy, {TlButtonKind::buy}},
    {tl_id::inline_button_type_switch_inline, {TlButtonKind::switch_inline, TlField::query}},
    {tl_id::inline_button_type_user_profile, {TlButtonKind::user_profile}},
    {tl_id::inline_button_type_copy, {TlButtonKind::copy, TlField::copy_text}},
    {tl_id::inline_button_type_disabled, {TlButtonKind::disabled}},
    {tl_id::input_inline_button_type_url_auth, {TlButtonKind::disabled}},
    {tl_id::input_inline_button_type_user_profile, {TlButtonKind::disabled}},
    {tl_id::button_type_simple_web_view, {TlButtonKind::web_view, TlField::url}},
    {tl_id::button_type_default, {TlButtonKind::text}},
    {tl_id::button_type_request_phone, {TlButtonKind::request_phone}},
    {tl_id::button_type_request_geo_location, {TlButtonKind::request_location}},
    {tl_id::button_type_request_poll, {TlButtonKind::request_poll}},
    {tl_id::button_type_request_peer, {TlButtonKind::request_peer}},
    {tl_id::input_button_type_request_peer, {TlButtonKind::request_peer}},
};

TlKeyboardButton read_button(TlObject& source) {
    TlKeyboardButton button;
    button.text = source.string(TlField::text);

    TlObject action = source.object(TlField::type);
    const ButtonForm form = tl_value_for(button_forms, action.id());
    button.kind = form.kind;
    button.flags = tl_bit_if(action.has(TlField::requires_password), TlKeyboardButton::requires_password)
                   | tl_bit_if(action.has(TlField::same_peer), TlKeyboardButton::same_peer)
                   | tl_bit_if(action.has(TlField::quiz), TlKeyboardButton::poll_kind_fixed);
    // An absent quiz field sets neither bit, a false one only poll_kind_fixed, and a true one
    // both.
    if (action.boolean(TlField::quiz))
        button.flags |= TlKeyboardButton::poll_is_quiz;
    if (form.data)
        button.data = action.string(*form.data);
    // The id is stored as its 8 raw bytes in the machine's order, not as digits, so it may contain
    // NULs and has to be copied back out by size.
    if (form.kind == TlButtonKind::user_profile)
        button.data = text_of(std::bit_cast<std::array<uint8_t, sizeof(uint64_t)>>(action.u64(TlField::user_id)));
    return button;
}

/// Fills a message's keyboard with whole rows, until one does not fit.
class KeyboardBuilder {
public:
    explicit KeyboardBuilder(TlMessage& message) : m_message(message) {}

    void read_row(TlObject& row) {
        auto& buttons = m_message.keyboard_buttons;
        const size_t count_before = buttons.size();
        const size_t pool_used_before = m_pool_used;
        // Each button is read even when the keyboard is full already, because add_button() checks
        // the room only after read_button() has run.
        row.each(TlField::buttons, [&](TlObject& button) { add_button(read_button(button)); });

        // A row that ran out of room takes back the buttons it had added: with 46 kept, a row of 3
        // adds two, fails on the third and leaves 46 again. Later rows add nothing, as the mark
        // stays set.
        if (m_is_full) {
            buttons.resize(count_before);
            m_pool_used = pool_used_before;
        } else if (buttons.size() > count_before) {
            // A row without buttons takes no number, so the numbers have no gaps.
            ++m_message.keyboard_row;
        }
    }

    void set_placeholder(std::string_view placeholder) {
        // The placeholder is kept whole or not at all: after 1500 bytes of buttons, one of 40 is
        // left out.
        if (m_pool_used + placeholder.size() <= keyboard_pool_size)
            m_message.keyboard_placeholder = placeholder;
    }

private:
    void add_button(TlKeyboardButton button) {
        const size_t size = button.text.size() + button.data.size();
        // Once set, this holds for the rest of the keyboard, even for a smaller button that would
        // fit.
        m_is_full |= m_message.keyboard_buttons.size() == max_buttons || m_pool_used + size > keyboard_pool_size;
        if (m_is_full)
            return;
        m_pool_used += size;
        button.row = m_message.keyboard_row;
        m_message.keyboard_buttons.push_back(std::move(button));
    }

    TlMessage& m_message;
    size_t m_pool_used = 0;
    bool m_is_full = false;
};

} // namespace

void tl_decode_reply_markup(TlReader& reader, TlMessage& message) {
    TlObject markup{reader, TlType::ReplyMarkup};
    message.keyboard_kind = tl_value_for(keyboard_kinds, markup.id());
    message.keyboard_flags = tl_bit_if(markup.has(TlField::resize), TlMessage::keyboard_resize)
                             | tl_bit_if(markup.has(TlField::single_use), TlMessage::keyboard_single_use)
                             | tl_bit_if(markup.has(TlField::selective), TlMessage::keyboard_selective)
                             | tl_bit_if(markup.has(TlField::persistent), TlMessage::keyboard_persistent);

    KeyboardBuilder keyboard{message};
    markup.each(TlField::rows, [&](TlObject& row) { keyboard.read_row(row); });
    keyboard.set_placeholder(markup.string(TlField::placeholder));
}
