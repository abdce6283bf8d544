/*
 * Turns the action of a service message into the general-purpose fields of a `TlMessage`.
 * `tl_decode_message_action` finds the action's constructor in `action_forms`, stores the kind
 * from that row and runs the row's `ActionReader` method, if it has one. What `value4`, `amount1`
 * or a slot of `action_ids` means therefore depends on the kind, which users of the message have
 * to look at first. The message should come in with its action fields unset, since several methods
 * add to the text, the flags or the peer count that they find.
 */
#include "tl/action.h"

#include "base/flags.h"
#include "tl/entities.h"
#include "tl/object.h"
#include "tl/star_gift.h"
#include "tl/writer.h"

#include <algorithm>

namespace {

constexpr size_t max_task_title_size = 255;

/// A secure value's place in this list is its bit in `action_flags`.
constexpr uint32_t secure_value_types[] = {
    tl_id::secure_value_type_personal_details,
    tl_id::secure_value_type_passport,
    tl_id::secure_value_type_driver_license,
    tl_id::secure_value_type_identity_card,
    tl_id::secure_value_type_internal_passport,
    tl_id::secure_value_type_address,
    tl_id::secure_value_type_utility_bill,
    tl_id::secure_value_type_bank_statement,
    tl_id::secure_value_type_rental_agreement,
    tl_id::secure_value_type_passport_registration,
    tl_id::secure_value_type_temporary_registration,
    tl_id::secure_value_type_phone,
    tl_id::secure_value_type_email,
};

/// A method's place in this list, counted from 1, is its number in `amount1`.
constexpr std::string_view wallet_methods[] = {"sendTransaction", "signData", "signMessage", "disconnect"};

/// Moves the fields of an action into the general-purpose fields of its message. A field that is not sent changes
/// nothing, so one reading serves all constructors that call the same thing by the same name.
class ActionReader {
public:
    // Keeps references only, so the action and the message must outlive the reader.
    ActionReader(TlObject& action, TlMessage& message) : m_action(action), m_message(message) {}

    // Shared by actions that bring a title, a list of users or both; the users fill the slots from
    // the next free one on.
    void chat_change() {
        text(TlField::title);
        users(TlField::users);
    }

    void one_user() {
        // All of these go to slot 0, so if an action had two of them, the later one in this list
        // would stay.
        for (const TlField field : {TlField::user_id, TlField::inviter_id, TlField::new_creator_id, TlField::bot_id})
            id(field, PeerKind::none);
    }

    // The field is a bare id that does not say what it belongs to, so the kind is given here.
    void community() { id(TlField::community_id, PeerKind::channel); }
    void custom() { text(TlField::message); }
    void game_score() { m_message.value1 = m_action.i32(TlField::score); }
    void messages_ttl() { m_message.value1 = m_action.i32(TlField::period); }
    // The -1 marks a call without a duration, which keeps it apart from one that lasted 0 seconds.
    void group_call() { m_message.value1 = m_action.i32(TlField::duration, -1); }
    void scheduled_call() { m_message.value1 = m_action.i32(TlField::schedule_date); }
    void boost() { m_message.value1 = m_action.i32(TlField::boosts); }
    void web_view_data() { text(TlField::text); }

    void phone_call() {
        // Any other reason, or none, leaves `value2` as it was.
        const uint32_t reason = m_action.object(TlField::reason).id();
        if (reason == tl_id::phone_call_discard_reason_missed)
            m_message.value2 = to_underlying(TlCallEnd::missed);
        else if (reason == tl_id::phone_call_discard_reason_busy)
            m_message.value2 = to_underlying(TlCallEnd::busy);
        m_message.value1 = m_action.i32(TlField::duration);
        m_message.value3 = m_action.has(TlField::video);
    }

    void conference_call() {
        // The duration is in `value4` here, but in `value1` for the other kinds of call.
        m_message.value4 = m_action.i32(TlField::duration);
        peers(TlField::other_participants);
    }

    void topic_create() {
        text(TlField::title);
        m_message.value1 = m_action.i32(TlField::icon_color);
        // Written directly and not through `put`, because it is an emoji and no peer:
        // `action_peer_count` stays as it is.
        m_message.action_ids[0] = m_action.u64(TlField::icon_emoji_id);
    }

    void topic_edit() {
        text(TlField::title);
        TlTopicChange change = TlTopicChange::other;
        // `has` comes before the value because a flag sent as false means something: `closed` with
        // false is a reopened topic, while no `closed` at all says nothing. If both flags are
        // sent, `closed` wins, and an edit with neither is `other`.
        if (m_action.has(TlField::closed))
            change = m_action.boolean(TlField::closed) ? TlTopicChange::closed : TlTopicChange::reopened;
        else if (m_action.has(TlField::hidden))
            change = m_action.boolean(TlField::hidden) ? TlTopicChange::hidden : TlTopicChange::unhidden;
        m_message.value1 = to_underlying(change);
    }

    void poll_answer() {
        // The text sits one level down, in the answer object, so `text` with its look at the
        // action itself would not find it.
        TlObject answer = m_action.object(TlField::answer);
        m_message.text = answer.read(TlField::text, tl_decode_text_with_entities, TlMessage::max_text_size);
    }

    void bot_allowed() {
        // The first of these that was sent decides; with none of them `value1` is left alone.
        if (m_action.has(TlField::attach_menu))
            m_message.value1 = to_underlying(TlBotAllowedBy::attach_menu);
        else if (m_action.has(TlField::from_request))
            m_message.value1 = to_underlying(TlBotAllowedBy::request);
        else if (m_action.has(TlField::app))
            m_message.value1 = to_underlying(TlBotAllowedBy::app);
        text(TlField::domain);
        // Comes after the domain, so that the title of an app replaces it when there are both.
        if (TlObject app = m_action.object(TlField::app); app.has(TlField::title))
            m_message.text = app.text(TlField::title, TlMessage::max_text_size);
    }

    // Shared by sent and refunded payments, which differ in the fields they carry; the peer, if
    // there is one, is in slot 0.
    void payment() {
        peer(TlField::peer, 0);
        price(TlField::total_amount);
        text(TlField::invoice_slug);
        m_message.value4 = m_action.i32(TlField::subscription_until_date);
    }

    void secure_values() {
        m_action.each(TlField::types, [&](TlObject& type) {
            // A passport is at index 1 and a phone at index 11, so the two together set 2 + 2048 =
            // 2050. A type that is not in the list sets no bit. Moving an entry of the list
            // changes the meaning of the bits for every user of `action_flags`.
            for (size_t bit = 0; bit < std::size(secure_value_types); ++bit)
                m_message.action_flags |= tl_bit_if(type.is(secure_value_types[bit]), 1u << bit);
        });
    }

    void proximity() {
        // The slots tell the two sides apart: 0 is the one who came near, 1 the one who was
        // approached.
        peer(TlField::from_id, 0);
        peer(TlField::to_id, 1);
        m_message.value4 = m_action.i32(TlField::distance);
    }

    /// `value4` is 1 for the theme of a unique gift and 2 for that of a regular one.
    void chat_theme() {
        TlObject theme = m_action.object(TlField::theme);
        // Set before the gift is read, since the gift's reader is given the whole message and may
        // write to it as well.
        m_message.text = theme.text(TlField::emoticon, TlMessage::max_text_size);
        if (theme.has(TlField::gift))
            m_message.value4 =
                theme.read(TlField::gift, tl_star_gift_to_message, m_message) == TlGiftKind::unique ? 1 : 2;
    }

    void requested_peer() {
        m_message.value4 = m_action.i32(TlField::button_id);
        // Both constructors for a requested peer come here, but peers are taken from this one
        // only; the other leaves just the button.
        if (m_action.is(tl_id::message_action_requested_peer))
            peers(TlField::peers);
    }

    void gift_premium() {
        // The price goes to `currency1` and `amount1`, the crypto price to `currency2` and
        // `amount2`, so the two do not collide.
        price(TlField::amount);
        m_message.value4 = m_action.i32(TlField::days);
        crypto_price();
        styled_text(TlField::message);
    }

    void gift_code() {
        // Slot 0 holds the boosted peer; the rest is laid out as in `gift_premium`.
        peer(TlField::boost_peer, 0);
        m_message.value4 = m_action.i32(TlField::days);
        price(TlField::amount);
        crypto_price();
        styled_text(TlField::message);
    }

    void gift_ton() {
        price(TlField::amount);
        crypto_price();
    }

    void stars() {
        // `amount1` is the price in the currency and `amount2` the number of stars. Each
        // constructor that shares this method sends only some of the three fields.
        price(TlField::amount);
        m_message.value4 = m_action.i32(TlField::count);
        m_message.amount2 = m_action.i64(TlField::stars);
    }

    void prize_stars() {
        // In `amount2`, where `stars` also puts the number of stars.
        m_message.amount2 = m_action.i64(TlField::stars);
        peer(TlField::boost_peer, 0);
        m_message.value4 = m_action.i32(TlField::giveaway_msg_id);
    }

    void giveaway_results() {
        // Winners go to `value4`, and prizes that nobody claimed to `amount1`.
        m_message.value4 = m_action.i32(TlField::winners_count);
        m_message.amount1 = m_action.i32(TlField::unclaimed_count);
    }

    /// The text is the sender's message or, without one, the gift's title.
    void star_gift() {
        // The gift has to be read first: it fills the message with its own data, and the lines
        // below then replace part of that, such as the text and `amount1`.
        m_message.amount3 = to_underlying(gift());
        styled_text(TlField::message);
        m_message.amount1 = m_action.i64(TlField::upgrade_stars);
        // Each role has a fixed slot. If only `peer` is sent, the count becomes 2 and slot 0 stays
        // unset, so a count does not prove that the slots before it are filled.
        peer(TlField::from_id, 0);
        peer(TlField::peer, 1);
        peer(TlField::to_id, 2);
        m_message.value4 = m_action.i32(TlField::gift_num);
    }

    void unique_star_gift() {
        gift();
        // Reading the gift may have left a number here. `stars_price` writes only one of the two
        // amounts, so with a price in TON that number would pass for a price in stars.
        m_message.amount2 = 0;
        peer(TlField::from_id, 0);
        peer(TlField::peer, 1);
        stars_price(TlField::resale_amount);
    }

    void purchase_offer() {
        // Keeps the gift's kind, which `unique_star_gift` does not store.
        m_message.amount3 = to_underlying(gift());
        // Cleared for the same reason as in `unique_star_gift`.
        m_message.amount2 = 0;
        stars_price(TlField::price);
        m_message.value4 = m_action.i32(TlField::expires_at);
    }

    void todo_completions() {
        // The order matters, as both lists share `action_ids`. Completed 3 and 5 with incompleted
        // 7 give the ids 3, 5, 7, a `value4` of 2 and an `amount1` of 1, so `value4` shows where
        // the second list starts. Both numbers count the ids that were sent, which can be more
        // than the ids kept.
        m_message.value4 = task_ids(TlField::completed);
        m_message.amount1 = task_ids(TlField::incompleted);
    }

    /// The text has one task per line.
    void todo_tasks() {
        m_message.value4 = m_action.each(TlField::list, [&](TlObject& task) {
            std::string line = task.read(TlField::title, tl_decode_text_with_entities, max_task_title_size);
            // A line break inside a title would look like the start of another task: the titles
            // "Buy\nmilk" and "Call" have to become "Buy milk\nCall".
            std::replace(line.begin(), line.end(), '\n', ' ');
            if (!m_message.text.empty())
                line.insert(0, 1, '\n');
            // A line that does not fit is left out whole and not cut, and a shorter one after it
            // may still be added.
            if (m_message.text.size() + line.size() <= TlMessage::max_text_size)
                m_message.text += line;
        });
    }

    void suggested_post() {
        // Approval and success share this method; a field that belongs to the other one is simply
        // not there.
        text(TlField::reject_comment);
        m_message.value4 = m_action.i32(TlField::schedule_date);
        stars_price(TlField::price);
    }

    /// `value4` is the day plus 256 times the month.
    void birthday() {
        TlObject date = m_action.object(TlField::birthday);
        const uint32_t day = date.u32(TlField::day);
        // The 14th of March is 14 + 3 * 256 = 782. The day is the low byte, and a shift right by 8
        // gives the month back.
        m_message.value4 = static_cast<int32_t>(day + (date.u32(TlField::month) << 8));
        m_message.amount1 = date.i32(TlField::year);
    }

    void no_forwards() {
        // Assigned and not added: this drops the action's own flags, which
        // `tl_decode_message_action` has just stored and whose bits could be mistaken for these.
        // The two lines after it must add, or they would wipe this one.
        m_message.action_flags = tl_bit_if(m_action.has(TlField::expired), TlMessage::request_expired);
        m_message.action_flags |= tl_bit_if(m_action.boolean(TlField::prev_value), TlMessage::was_protected);
        m_message.action_flags |= tl_bit_if(m_action.boolean(TlField::new_value), TlMessage::is_protected);
    }

    void wallet_transfer() {
        m_message.amount2 = m_action.i64(TlField::amount);
        // The address borrows the media title, as the text is needed for the comment.
        m_message.media_title = m_action.text(TlField::address, TlMessage::max_title_size);
        text(TlField::comment);
    }

    void wallet_request() {
        m_message.value4 = m_action.i32(TlField::value);
        const auto* method =
            std::find(std::begin(wallet_methods), std::end(wallet_methods), m_action.string(TlField::method));
        // "signData" is at index 1 and becomes 2, while a method that is not in the list becomes
        // 0. New methods belong at the end of the list, or the numbers of the others shift.
        m_message.amount1 = method == std::end(wallet_methods) ? 0 : method - wallet_methods + 1;
        text(TlField::name);
    }

private:
    void text(TlField field) {
        // Without this check a missing field would wipe a text that was set before it.
        if (m_action.has(field))
            m_message.text = m_action.text(field, TlMessage::max_text_size);
    }

    void styled_text(TlField field) {
        std::string given = m_action.read(field, tl_decode_text_with_entities, TlMessage::max_text_size);
        // An empty text keeps what is there, which for a star gift is the title that came with the
        // gift.
        if (!given.empty())
            m_message.text = std::move(given);
    }

    void price(TlField amount) {
        // Unlike `text`, this does not ask whether the fields were sent, so it overwrites whatever
        // an earlier step put there.
        m_message.currency1 = m_action.text(TlField::currency, TlMessage::max_currency_size);
        m_message.amount1 = m_action.i64(amount);
    }

    void crypto_price() {
        m_message.currency2 = m_action.text(TlField::crypto_currency, TlMessage::max_currency_size);
        m_message.amount2 = m_action.i64(TlField::crypto_amount);
    }

    void stars_price(TlField field) {
        // An amount in TON goes to `amount1`, one in stars to `amount2`, and the other of the two
        // is left untouched.
        const auto [amount, is_ton] = m_action.read(field, tl_decode_stars_amount);
        (is_ton ? m_message.amount1 : m_message.amount2) = amount;
        // A zero amount does not set the flag even when it is in TON.
        m_message.action_flags |= tl_bit_if(is_ton && amount != 0, TlMessage::price_is_ton);
    }

    // The whole message is passed along, so that the gift's data goes straight into it; only the
    // kind comes back.
    TlGiftKind gift() { return m_action.read(TlField::gift, tl_star_gift_to_message, m_message); }

    /// A slot beyond those that are kept still counts.
    void put(size_t slot, PeerEntry entry) {
        // The count is the highest slot used plus one, and `max` keeps it from shrinking when a
        // lower slot is filled later. As it can exceed `max_action_peers`, a loop over the stored
        // ids needs both limits.
        m_message.action_peer_count = std::max(m_message.action_peer_count, static_cast<int32_t>(slot + 1));
        if (slot >= TlMessage::max_action_peers)
            return;
        m_message.action_ids[slot] = entry.id;
        m_message.action_peer_kinds[slot] = entry.kind;
    }

    // The count doubles as the next free slot, so appended peers follow those already put in fixed
    // places.
    void append(PeerEntry entry) { put(m_message.action_peer_count, entry); }

    void id(TlField field, PeerKind kind) {
        // A field that was not sent must not raise the count, as a stored 0 would then look like a
        // peer.
        if (m_action.has(field))
            put(0, {kind, m_action.u64(field)});
    }

    void peer(TlField field, size_t slot) {
        // For fields that carry a whole peer, whose kind is decoded along with its id.
        if (m_action.has(field))
            put(slot, m_action.read(field, tl_decode_peer));
    }

    void peers(TlField field) {
        for (const PeerEntry& entry : m_action.list(field, tl_decode_peer))
            append(entry);
    }

    void users(TlField field) {
        // These are bare user ids, so the kind stays `none`, as in `one_user`.
        for (const uint64_t user_id : m_action.read(field, &TlReader::u64_vector))
            append({PeerKind::none, user_id});
    }

    /// Keeps the ids that there is room for, and gives the number of all.
    int32_t task_ids(TlField field) {
        const std::vector<int32_t> ids = m_action.read(field, &TlReader::i32_vector);
        for (const int32_t task_id : ids) {
            // `append` would count an id even without room for it. Stopping here keeps
            // `action_peer_count` equal to the number of ids stored, and the full number is
            // returned instead.
            if (static_cast<size_t>(m_message.action_peer_count) < TlMessage::max_action_peers)
                append({PeerKind::none, static_cast<uint64_t>(task_id)});
        }
        return static_cast<int32_t>(ids.size());
    }

    TlObject& m_action;
    TlMessage& m_message;
};

// What a row of the table says about a constructor: its kind and the method that reads it. The two
// constructors let a row name either a `Kind` or a `Sub`, and a `Sub` brings the kind `extended`
// with it. A form made without arguments has the kind `none` and no method.
struct ActionForm {
    using Read = void (ActionReader::*)();

    constexpr ActionForm(TlActionKind kind = TlActionKind::none, Read read = nullptr) : kind(kind), read(read) {}
    constexpr ActionForm(TlActionSubKind subkind, Read read = nullptr)
        : kind(TlActionKind::extended), subkind(subkind), read(read) {}

    TlActionKind kind;
    TlActionSubKind subkind = TlActionSubKind::none;
    Read read;
};

using Kind = TlActionKind;
using Sub = TlActionSubKind;

// A new action needs a row here, and a method only if it has fields to keep; a row without one
// stores just the kind. Old and current constructors of the same action point to the same kind, so
// users of the message see no difference between them.
constexpr std::pair<uint32_t, ActionForm> action_forms[] = {
    {tl_id::message_action_chat_create, {Kind::chat_create, &ActionReader::chat_change}},
    {tl_id::message_action_channel_create, {Kind::channel_create, &ActionReader::chat_change}},
    {tl_id::message_action_chat_edit_title, {Kind::edit_title, &ActionReader::chat_change}},
    {tl_id::message_action_chat_edit_photo, {Kind::edit_photo}},
    {tl_id::message_action_chat_delete_photo, {Kind::delete_photo}},
    {tl_id::message_action_chat_add_user, {Kind::add_user, &ActionReader::chat_change}},
    {tl_id::message_action_chat_delete_user, {Kind::delete_user, &ActionReader::one_user}},
    {tl_id::message_action_chat_joined_by_link, {Kind::joined_by_link, &ActionReader::one_user}},
    {tl_id::message_action_chat_joined_by_link_old, {Kind::joined_by_link, &ActionReader::one_user}},
    {tl_id::message_action_chat_joined_by_request, {Kind::joined_by_request}},
    {tl_id::message_action_channel_migrate_from, {Kind::migrate, &ActionReader::chat_change}},
    {tl_id::message_action_channel_migrate_from_old, {Kind::migrate, &ActionReader::chat_change}},
    {tl_id::message_action_chat_migrate_to, {Kind::migrate}},
    {tl_id::message_action_pin_message, {Kind::pin_message}},
    {tl_id::message_action_history_clear, {Kind::history_clear}},
    {tl_id::message_action_screenshot_taken, {Kind::screenshot_taken}},
    {tl_id::message_action_contact_sign_up, {Kind::contact_sign_up}},
    {tl_id::message_action_contact_sign_up_old, {Kind::contact_sign_up}},
    {tl_id::message_action_custom_action, {Kind::custom, &ActionReader::custom}},
    {tl_id::message_action_game_score, {Kind::game_score, &ActionReader::game_score}},
    {tl_id::message_action_set_messages_ttl, {Kind::set_messages_ttl, &ActionReader::messages_ttl}},
    {tl_id::message_action_group_call, {Kind::group_call, &ActionReader::group_call}},
    {tl_id::message_action_group_call_scheduled, {Kind::group_call_scheduled, &ActionReader::scheduled_call}},
    {tl_id::message_action_invite_to_group_call, {Kind::invite_to_group_call, &ActionReader::chat_change}},
    {tl_id::message_action_phone_call, {Kind::phone_call, &ActionReader::phone_call}},
    {tl_id::message_action_topic_create, {Kind::topic_create, &ActionReader::topic_create}},
    {tl_id::message_action_topic_edit, {Kind::topic_edit, &ActionReader::topic_edit}},
    {tl_id::message_action_boost_apply, {Kind::boost_apply, &ActionReader::boost}},
    {tl_id::message_action_poll_append_answer, {Kind::poll_append_answer, &ActionReader::poll_answer}},
    {tl_id::message_action_poll_delete_answer, {Kind::poll_delete_answer, &ActionReader::poll_answer}},
    {tl_id::message_action_bot_allowed, {Kind::bot_allowed, &ActionReader::bot_allowed}},
    {tl_id::message_action_payment_sent_me, {Sub::payment_sent_me, &ActionReader::payment}},
    {tl_id::message_action_payment_sent, {Sub::payment_sent, &ActionReader::payment}},
    {tl_id::message_action_secure_values_sent_me, {Sub::secure_values_sent_me}},
    {tl_id::message_action_secure_values_sent, {Sub::secure_values_sent, &ActionReader::secure_values}},
    {tl_id::message_action_geo_proximity_reached, {Sub::geo_proximity_reached, &ActionReader::proximity}},
    {tl_id::message_action_set_chat_theme, {Sub::set_chat_theme, &ActionReader::chat_theme}},
    {tl_id::message_action_web_view_data_sent_me, {Sub::web_view_data_sent_me, &ActionReader::web_view_data}},
    {tl_id::message_action_web_view_data_sent, {Sub::web_view_data_sent, &ActionReader::web_view_data}},
    {tl_id::message_action_gift_premium, {Sub::gift_premium, &ActionReader::gift_premium}},
    {tl_id::message_action_suggest_profile_photo, {Sub::suggest_profile_photo}},
    {tl_id::message_action_requested_peer, {Sub::requested_peer, &ActionReader::requested_peer}},
    {tl_id::message_action_set_chat_wall_paper, {Sub::set_chat_wallpaper}},
    {tl_id::message_action_gift_code, {Sub::gift_code, &ActionReader::gift_code}},
    {tl_id::message_action_giveaway_launch, {Sub::giveaway_launch, &ActionReader::stars}},
    {tl_id::message_action_giveaway_results, {Sub::giveaway_results, &ActionReader::giveaway_results}},
    {tl_id::message_action_requested_peer_sent_me, {Sub::requested_peer_sent_me, &ActionReader::requested_peer}},
    {tl_id::message_action_payment_refunded, {Sub::payment_refunded, &ActionReader::payment}},
    {tl_id::message_action_gift_stars, {Sub::gift_stars, &ActionReader::stars}},
    {tl_id::message_action_prize_stars, {Sub::prize_stars, &ActionReader::prize_stars}},
    {tl_id::message_action_star_gift, {Sub::star_gift, &ActionReader::star_gift}},
    {tl_id::message_action_star_gift_unique, {Sub::star_gift_unique, &ActionReader::unique_star_gift}},
    {tl_id::message_action_paid_messages_refunded, {Sub::paid_messages_refunded, &ActionReader::stars}},
    {tl_id::message_action_paid_messages_price, {Sub::paid_messages_price, &ActionReader::stars}},
    {tl_id::message_action_conference_call, {Sub::conference_call, &ActionReader::conference_call}},
    {tl_id::message_action_todo_completions, {Sub::todo_completions, &ActionReader::todo_completions}},
    {tl_id::message_action_todo_append_tasks, {Sub::todo_append_tasks, &ActionReader::todo_tasks}},
    {tl_id::message_action_suggested_post_approval, {Sub::suggested_post_approval, &ActionReader::suggested_post}},
    {tl_id::message_action_suggested_post_success, {Sub::suggested_post_success, &ActionReader::suggested_post}},
    {tl_id::message_action_suggested_post_refund, {Sub::suggested_post_refund}},
    {tl_id::message_action_gift_ton, {Sub::gift_ton, &ActionReader::gift_ton}},
    {tl_id::message_action_suggest_birthday, {Sub::suggest_birthday, &ActionReader::birthday}},
    {tl_id::message_action_star_gift_purchase_offer, {Sub::gift_purchase_offer, &ActionReader::purchase_offer}},
    {tl_id::message_action_star_gift_purchase_offer_declined,
     {Sub::gift_purchase_offer_declined, &ActionReader::purchase_offer}},
    {tl_id::message_action_new_creator_pending, {Sub::new_creator_pending, &ActionReader::one_user}},
    {tl_id::message_action_change_creator, {Sub::change_creator, &ActionReader::one_user}},
    {tl_id::message_action_no_forwards_toggle, {Sub::no_forwards_toggle, &ActionReader::no_forwards}},
    {tl_id::message_action_no_forwards_request, {Sub::no_forwards_request, &ActionReader::no_forwards}},
    {tl_id::message_action_managed_bot_created, {Sub::managed_bot_created, &ActionReader::one_user}},
    {tl_id::message_action_change_community, {Sub::change_community, &ActionReader::community}},
    {tl_id::message_action_chat_joined_via_community, {Sub::joined_via_community, &ActionReader::community}},
    {tl_id::message_action_wallet_transfer, {Sub::wallet_transfer, &ActionReader::wallet_transfer}},
    {tl_id::message_action_wallet_request, {Sub::wallet_request, &ActionReader::wallet_request}},
    {tl_id::message_action_reserved, {Sub::reserved}},
};

} // namespace

void tl_decode_message_action(TlReader& reader, TlMessage& message) {
    TlObject action{reader, TlType::MessageAction};
    const ActionForm form = tl_value_for(action_forms, action.id());
    message.action_kind = form.kind;
    message.action_subkind = form.subkind;
    // Has to come before the method runs, because some methods add their own bits to these flags
    // and `no_forwards` replaces them. For the other kinds `action_flags` is not touched here.
    if (form.kind == TlActionKind::extended)
        message.action_flags = action.flags();
    // The reader is a temporary that lives until the end of this statement, which is long enough
    // as its results are in the message.
    if (form.read)
        std::invoke(form.read, ActionReader{action, message});
}
