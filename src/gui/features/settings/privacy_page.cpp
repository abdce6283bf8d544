// The page of the privacy rule editor: the choices of one rule, its exceptions and what goes with them, and the
// summaries of the rules in the Settings window.

#include "gui/features/settings/privacy_editor.h"

#include "base/format.h"
#include "core/service_settings.h"
#include "core/text_encoding.h"
#include "core/time.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/composed_texts.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/windows/profile/profile_window.h"
#include "texts/kit.h"
#include "texts/settings.h"
#include "worker/protocol/account.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/privacy.h"

#include <algorithm>

namespace {

// Fills the list of the privacy editor from a state shared with the code that opens, changes and
// saves rules. The two page functions refill the list from scratch and store with a row the action
// that a click on it carries out, so a change to the state shows once the page is built again.
// Both end by setting up the sample of a forwarded message. The summaries have two sources: the
// exceptions row reads the working copy, while the rule summaries read the loaded settings and
// leave unsaved changes out.
PrivacyEditorState& state = privacy_editor();

// These rules speak of sharing and the others of allowing, which decides the labels of the
// exception rows. The picker tests the same four keys for its titles, so the two have to change
// together.
bool is_share_rule(PrivacyKey key) {
    using enum PrivacyKey;
    return key == phone_number || key == last_seen || key == profile_photo || key == bio;
}

// Peer-to-peer calls have their own wording and return before the options are looked at. Elsewhere
// an extra rule changes the text: nobody with allow_bots reads as mini apps. Where both allow
// flags are set, allow_premium wins. The default branch takes nobody and any value without a case.
TextId base_text(PrivacyKey key, const PrivacyKeyBlock& rule) {
    const auto& options = rule.options;
    if (key == PrivacyKey::peer_to_peer_calls) {
        return rule.rule == PrivacyBaseRule::everybody  ? Text::privacy_p2p_everybody
               : rule.rule == PrivacyBaseRule::contacts ? Text::privacy_p2p_contacts
                                                        : Text::privacy_p2p_nobody;
    }
    switch (rule.rule) {
    case PrivacyBaseRule::everybody:
        return options.has(PrivacyExtraRule::disallow_bots) ? Text::privacy_not_mini_apps : Text::privacy_everybody;
    case PrivacyBaseRule::contacts:
        return options.has(PrivacyExtraRule::allow_premium) ? Text::privacy_contacts_premium
               : options.has(PrivacyExtraRule::allow_bots)  ? Text::privacy_contacts_mini_apps
                                                            : Text::privacy_my_contacts;
    case PrivacyBaseRule::close_friends:
        return Text::privacy_close_friends;
    default:
        return options.has(PrivacyExtraRule::allow_premium) ? Text::privacy_premium_users
               : options.has(PrivacyExtraRule::allow_bots)  ? Text::privacy_mini_apps
                                                            : Text::privacy_nobody;
    }
}

/// The people that one list of the exceptions covers; a chat counts with its members.
int64_t covered(const PrivacyKeyBlock& rule, PrivacyVerdict list) {
    // Starts from the count kept beside the list. With a further_always_count of 2, one allowed
    // user and one allowed group of 50 members, the result is 53. A member count below zero adds
    // nothing.
    int64_t count = list == PrivacyVerdict::allowed ? rule.further_always_count : rule.further_never_count;
    for (const PrivacyException& exception : rule.exceptions) {
        if (exception.list == list)
            count += exception.kind == PeerKind::user ? 1 : std::max(exception.member_count, 0);
    }
    return count;
}

// Puts the counts behind the wording of the base rule. With 3 never and 12 always the text ends in
// (-3, +12), with 3 never alone in (-3), and with neither it is the wording by itself.
std::string rule_summary(PrivacyKey key, const PrivacyKeyBlock& rule) {
    const std::string_view base = cat_text(base_text(key, rule));
    const int64_t never = covered(rule, PrivacyVerdict::disallowed);
    const int64_t always = covered(rule, PrivacyVerdict::allowed);
    if (never && always)
        return format_text("%s (-%ld, +%ld)", base, never, always);
    if (never || always)
        return format_text("%s (%c%ld)", base, never ? '-' : '+', never ? never : always);
    return std::string(base);
}

/// The people in one list of the working copy, with Premium users and mini apps where the list takes them in.
std::string gui_privacy_exceptions_summary(PrivacyVerdict list) {
    const int64_t count = covered(state.working, list);
    const std::string users =
        count == 0 ? std::string(cat_text(Text::add_users_button))
                   : gui_fill_placeholder(cat_text(count == 1 ? Text::privacy_one_user : Text::privacy_n_users),
                                          "{count}", format_text("%ld", count));
    // With a count of 5 the finished text for five users goes into {users} of the joined text.
    // With 0 the group label stands alone, as users then holds the label for adding users, which
    // makes no sense inside it.
    const auto with = [&](TextId alone, TextId joined) {
        return count == 0 ? std::string(cat_text(alone)) : gui_fill_placeholder(cat_text(joined), "{users}", users);
    };
    const auto& options = state.working.options;
    // The lists look at different flags: allow_premium and allow_bots belong to the allowed list,
    // with Premium tested first, and disallow_bots to the other.
    if (list == PrivacyVerdict::allowed) {
        if (options.has(PrivacyExtraRule::allow_premium))
            return with(Text::privacy_premium_users, Text::privacy_premium_and_users);
        if (options.has(PrivacyExtraRule::allow_bots))
            return with(Text::privacy_mini_apps, Text::privacy_mini_apps_and_users);
    } else if (options.has(PrivacyExtraRule::disallow_bots)) {
        return with(Text::privacy_mini_apps, Text::privacy_mini_apps_and_users);
    }
    return users;
}

/// A Premium account sets these; others see them as the service has them and cannot change them.
ListFlags gift_switch_flags(bool on) {
    const ListFlags checked = on ? ListFlag::checked : 0;
    return gui_privacy_premium_account() ? checked : SwitchFlag::plain | ListFlag::disabled | checked;
}

// Without Premium the row stays but gets another action: click_row answers premium_only with an
// info text and leaves the gift settings alone.
EditorAction gift_action(EditorAction action) {
    return gui_privacy_premium_account() ? action : EditorAction{EditorRow::premium_only};
}

void add_gift_icon_switch() {
    state.rows.add({.kind = ListKind::toggle,
                    .value = -1,
                    .flags = gift_switch_flags(state.show_gift_icon),
                    .text = cat_text(Text::privacy_gift_icon)},
                   gift_action({EditorRow::gift_icon}));
    state.rows.add(note_row(cat_text(Text::privacy_gift_icon_note)));
}

// Shows the set turned round: refused_gifts holds what is refused, while a checked row means
// accepted. On a Premium account, if the set holds unique alone, that row is off and the other
// four are on. click_row reads the type from the action, not from the row's data.
void add_gift_types() {
    constexpr std::pair<DisallowedGift, TextId> types[] = {
        {DisallowedGift::limited, Text::privacy_gifts_limited},
        {DisallowedGift::unlimited, Text::privacy_gifts_unlimited},
        {DisallowedGift::unique, Text::privacy_gifts_unique},
        {DisallowedGift::from_channels, Text::privacy_gifts_from_channels},
        {DisallowedGift::premium, Text::privacy_gifts_premium},
    };
    state.rows.add(header_row(cat_text(Text::privacy_gifts_accepted)));
    for (const auto& [type, label] : types) {
        // Without Premium every type is taken, as the service does then.
        const bool accepted = !gui_privacy_premium_account() || !state.refused_gifts.has(type);
        state.rows.add({.kind = ListKind::toggle,
                        .value = -1,
                        .data = to_underlying(type),
                        .flags = gift_switch_flags(accepted),
                        .text = cat_text(label)},
                       gift_action({.row = EditorRow::gift_type, .gift = type}));
    }
    state.rows.add(note_row(cat_text(Text::privacy_gifts_accepted_note)));
}

/// Under the radio rows; empty where the rule has nothing to add.
std::string_view radio_note(PrivacyKey key) {
    switch (key) {
    case PrivacyKey::last_seen:
        return cat_text(Text::privacy_last_seen_note);
    case PrivacyKey::forwards:
        return cat_text(Text::privacy_forwards_note);
    case PrivacyKey::peer_to_peer_calls:
        return cat_text(Text::privacy_p2p_note);
    default:
        return {};
    }
}

/// Under the exceptions, by key.
TextId exceptions_note(PrivacyKey key, PrivacyBaseRule rule) {
    if (key == PrivacyKey::profile_photo) {
        return rule == PrivacyBaseRule::everybody ? Text::privacy_photos_everybody_note
               : rule == PrivacyBaseRule::nobody  ? Text::privacy_photos_nobody_note
                                                  : Text::privacy_exceptions_granular_note;
    }
    // Indexed by the number of the key, so the entries have to stay in the order of the
    // enumerators; an entry put in the middle shifts the notes of the keys after it.
    constexpr TextId notes[] = {
        Text::privacy_exceptions_note,
        Text::privacy_exceptions_override_note,
        Text::privacy_exceptions_granular_note,
        Text::privacy_exceptions_granular_note,
        Text::privacy_calls_note,
        Text::privacy_voice_note,
        Text::privacy_birthday_note,
        Text::privacy_exceptions_override_note,
        Text::privacy_bio_note,
        Text::privacy_music_note,
        Text::privacy_invites_note,
        Text::privacy_exceptions_note,
        Text::privacy_p2p_exceptions_note,
    };
    // A key beyond the table takes the last note instead of reading past the end: with 13 entries,
    // index 12 is the highest used.
    return notes[std::min<size_t>(to_underlying(key), std::size(notes) - 1)];
}

// Indexed and clamped like the notes above. A new key needs its entry here, in the notes and in
// the titles of the editor, at the position of its number.
TextId question_of(PrivacyKey key) {
    constexpr TextId questions[] = {
        Text::privacy_question_phone,    Text::privacy_question_last_seen, Text::privacy_question_photos,
        Text::privacy_question_forwards, Text::privacy_question_calls,     Text::privacy_question_voice,
        Text::privacy_question_birthday, Text::privacy_question_gifts,     Text::privacy_question_bio,
        Text::privacy_question_music,    Text::privacy_question_invites,   Text::privacy_title_found_by_phone,
        Text::privacy_p2p_row,
    };
    return questions[std::min<size_t>(to_underlying(key), std::size(questions) - 1)];
}

// Answers for the profile as a save would leave it: a photo marked for removal no longer counts,
// and a newly chosen one counts before it is sent. It reads the snapshot in shown_profile, so the
// page has to take that first.
bool has_public_photo() {
    return (state.shown_profile.public_photo != 0 && !state.public_photo.remove) || state.public_photo.set;
}

void add_subscribe_row(TextId note) {
    state.rows.add({.kind = ListKind::action, .value = Icon::premium, .text = cat_text(Text::privacy_subscribe)},
                   EditorAction{EditorRow::subscribe});
    state.rows.add(note_row(cat_text(note)));
}

// After a click on removal the page is built again, has_public_photo turns false and the single
// row for setting a photo takes the place of these two, although nothing has been sent yet.
void add_public_photo_rows() {
    if (has_public_photo()) {
        state.rows.add({.kind = ListKind::action,
                        .value = Icon::public_photo,
                        .text = cat_text(Text::privacy_update_public_photo)},
                       EditorAction{EditorRow::set_public_photo});
        state.rows.add({.kind = ListKind::action,
                        .value = -1,
                        .flags = ActionFlag::danger,
                        .text = cat_text(Text::privacy_remove_public_photo)},
                       EditorAction{EditorRow::remove_public_photo});
    } else {
        state.rows.add(
            {.kind = ListKind::action, .value = Icon::public_photo, .text = cat_text(Text::privacy_set_public_photo)},
            EditorAction{EditorRow::set_public_photo});
    }
    state.rows.add(note_row(cat_text(Text::privacy_public_photo_note)));
}

/// Who finds the account by its number, asked while nobody sees the number.
void add_found_by_phone() {
    state.rows.add(header_row(cat_text(Text::privacy_title_found_by_phone)));
    for (const auto& [rule, label] : {std::pair{PrivacyBaseRule::everybody, Text::privacy_everybody},
                                      std::pair{PrivacyBaseRule::contacts, Text::privacy_my_contacts}}) {
        state.rows.add({.kind = ListKind::radio,
                        .value = -1,
                        .data = static_cast<uint32_t>(rule),
                        .flags = state.found_by_phone == rule ? ListFlag::checked : 0,
                        .text = cat_text(label)},
                       EditorAction{EditorRow::found_by_phone, rule});
    }
    state.rows.add(spacer_row());
}

// Other rules get a fixed note, which may be empty. For the phone number two settings decide: if
// nobody sees it and contacts find the account by it, the note is plain; otherwise it carries the
// account's link, and a click on it copies that link.
void add_radio_note(PrivacyKey key) {
    if (key != PrivacyKey::phone_number)
        return (void)state.rows.add(note_row(radio_note(key)));
    if (state.working.rule == PrivacyBaseRule::nobody && state.found_by_phone == PrivacyBaseRule::contacts)
        return (void)state.rows.add(note_row(cat_text(Text::privacy_phone_hidden_note)));
    state.rows.add(note_row(format_text("%s\n\n%s\n%c%s%c", cat_text(Text::privacy_phone_note),
                                        cat_text(Text::privacy_phone_link_note), note_link_start,
                                        gui_privacy_phone_link(), note_link_end)),
                   EditorAction{EditorRow::phone_link});
}

/// The service's own account, which the sample message comes from.
constexpr int64_t service_account = 777000;

constexpr size_t longest_sample_text = 159;

TextId forward_link_text(PrivacyBaseRule rule) {
    switch (rule) {
    case PrivacyBaseRule::everybody:
        return Text::privacy_forwards_link;
    case PrivacyBaseRule::nobody:
        return Text::privacy_forwards_no_link;
    default:
        return Text::privacy_forwards_link_if_allowed;
    }
}

/// Shows the sample of a forwarded message while the rule is that of forwarded messages, and hides it otherwise.
void gui_forward_privacy_preview() {
    // Until the editor is built there is no group to show. While the peer-to-peer window is open,
    // the preview belongs to the window beneath and is left as it is.
    if (!state.preview_group || state.nested)
        return;
    const bool shown = state.key == PrivacyKey::forwards;
    show_object(state.preview_group, shown);
    if (!shown)
        return;
    state.preview->set(MUIA_ChatView_LinkText, cat_text(forward_link_text(state.working.rule)));
    CVChatMsg& sample = state.sample;
    // The sample lives in the state and is used again, so it is emptied first; otherwise fwd_name
    // could keep an earlier name when the own row is not there.
    sample = CVChatMsg{};
    sample.id = 1;
    sample.date = time_now();
    sample.sender = peer_key_of(PeerKind::user, service_account);
    sample.name = cat_text(Text::privacy_forwards_sample_sender);
    const CVText notes = txt_from_utf8("\xF0\x9F\x8E\xB6");
    sample.text = cut_text(format_text("%s %s", cat_text(Text::privacy_forwards_sample), notes), longest_sample_text);
    if (const ChatListRow* own = gui_own_row())
        sample.fwd_name = own->title.view();
    sample.fwd_mode = HeaderMode::forwarded;
    // The view gets a pointer to the sample in the state, which goes on existing after this
    // function returns, as a local message would not.
    state.preview->call(MUIM_ChatView_SetMessages, std::vector<const CVChatMsg*>{&sample}, ListChange::refreshed);
}

/// The choices other than "Everybody" are open to Premium accounts, or to all where the service allows it.
bool messages_options_open() {
    return gui_privacy_premium_account() || state.settings->offers.require_premium_without_own_premium;
}

} // namespace

/// Whether the working copy keeps anybody from seeing what the rule covers.
bool gui_privacy_rule_hides() {
    // An everybody rule with a single person on the never list already hides something. The answer
    // follows unsaved clicks; the page, the last seen warning and the save all go by it.
    return state.working.rule != PrivacyBaseRule::everybody || covered(state.working, PrivacyVerdict::disallowed) > 0;
}

/// The public link that opens a chat with the account, by its number.
std::string gui_privacy_phone_link() {
    const ChatListRow* own = gui_own_row();
    return format_text("https://%s/+%s", service_settings().link_host(), own ? own->phone.view() : std::string_view());
}

/// What the profile tells the page: whether there is a birthday, and the public photo.
PrivacyEditorState::ShownProfile gui_privacy_profile_now() {
    // The page reads 0 as no public photo. For the birthday, 0 means there is none, and
    // load_adjustments takes a value below 0 as a sign that the profile has still to be asked for.
    int32_t public_photo = 0;
    profilewin_personal_channel(public_photo);
    return {.birthday = profilewin_has_birthday(), .public_photo = public_photo};
}

void gui_privacy_rule_page() {
    // The key and the list are dereferenced unchecked, so gui_privacy_rule_load must have run and
    // the window must be built. The order of the adds is the order on the screen.
    const PrivacyKey key = *state.key;
    // Named so that it lasts to the end of the function, around the adds below; an unnamed
    // temporary would be gone before the first row.
    const ListRefill refill = state.rows.refill(*state.list);
    // Kept for two readers: the photo rows below, and follow_profile, which later compares it with
    // the profile and rebuilds the page on a difference.
    state.shown_profile = gui_privacy_profile_now();
    const bool premium = gui_privacy_premium_account();
    // Tests for exactly 0: while the birthday is not known the value is negative, and the note
    // waits until the profile has come.
    if (key == PrivacyKey::birthday && state.shown_profile.birthday == 0) {
        state.rows.add(note_row(format_text("%s\n\n%c%s%c", cat_text(Text::privacy_no_birthday), note_link_start,
                                            cat_text(Text::privacy_add_birthday), note_link_end)),
                       EditorAction{EditorRow::add_birthday});
    }
    if (key == PrivacyKey::gifts)
        add_gift_icon_switch();
    state.rows.add(header_row(cat_text(question_of(key))));
    const bool is_p2p = key == PrivacyKey::peer_to_peer_calls;
    const std::pair<PrivacyBaseRule, TextId> choices[] = {
        {PrivacyBaseRule::everybody, is_p2p ? Text::privacy_p2p_everybody : Text::privacy_everybody},
        {PrivacyBaseRule::contacts, is_p2p ? Text::privacy_p2p_contacts : Text::privacy_my_contacts},
        {PrivacyBaseRule::close_friends, Text::privacy_close_friends},
        {PrivacyBaseRule::nobody, is_p2p ? Text::privacy_p2p_nobody : Text::privacy_nobody},
    };
    // Only Premium accounts may refuse voice messages.
    const bool voice_locked = key == PrivacyKey::voice_messages && !premium;
    // The test for close friends looks at the working copy, so once another rule is picked the
    // rebuilt page no longer has that row.
    for (const auto& [rule, label] : choices) {
        // Close friends are offered only to a rule that has them already.
        if (rule == PrivacyBaseRule::close_friends && state.working.rule != rule)
            continue;
        // A locked row keeps its base_rule action; click_row refuses it and says why. Everybody
        // stays open, which is also what load_adjustments sets for such an account.
        const bool locked = voice_locked && rule != PrivacyBaseRule::everybody;
        state.rows.add(
            {.kind = ListKind::radio,
             .value = -1,
             .data = static_cast<uint32_t>(rule),
             .flags = (state.working.rule == rule ? ListFlag::checked : 0) | (locked ? RadioFlag::locked : 0),
             .text = cat_text(label)},
            EditorAction{EditorRow::base_rule, rule});
    }
    add_radio_note(key);
    if (key == PrivacyKey::profile_photo && gui_privacy_rule_hides())
        add_public_photo_rows();
    if (key == PrivacyKey::phone_number && state.working.rule == PrivacyBaseRule::nobody)
        add_found_by_phone();
    state.rows.add(header_row(cat_text(Text::privacy_add_exceptions)));
    const bool share = is_share_rule(key);
    // Allowing someone means nothing where everybody is allowed, nor does refusing where nobody
    // is. Everybody thus gets the never row alone, nobody the always row alone, and contacts and
    // close friends get both. rule_to_save filters the exceptions by the same test.
    if (state.working.rule != PrivacyBaseRule::everybody) {
        state.rows.add({.kind = ListKind::key_value,
                        .value = -1,
                        .text = cat_text(share ? Text::privacy_always_share : Text::privacy_always_allow),
                        .text2 = gui_privacy_exceptions_summary(PrivacyVerdict::allowed)},
                       EditorAction{EditorRow::always});
    }
    if (state.working.rule != PrivacyBaseRule::nobody) {
        state.rows.add({.kind = ListKind::key_value,
                        .value = -1,
                        .text = cat_text(share ? Text::privacy_never_share : Text::privacy_never_allow),
                        .text2 = gui_privacy_exceptions_summary(PrivacyVerdict::disallowed)},
                       EditorAction{EditorRow::never});
    }
    state.rows.add(note_row(cat_text(exceptions_note(key, state.working.rule))));
    if (voice_locked)
        add_subscribe_row(Text::privacy_premium_only_note);
    // Has to match the condition in press_button, which takes hide_read_time over just when this
    // switch was on the page.
    if (key == PrivacyKey::last_seen && gui_privacy_rule_hides()) {
        state.rows.add({.kind = ListKind::toggle,
                        .value = -1,
                        .flags = state.hide_read_time ? ListFlag::checked : 0,
                        .text = cat_text(Text::privacy_hide_read_time)},
                       EditorAction{EditorRow::hide_read_time});
        state.rows.add(note_row(format_text("%s\n\n%s", cat_text(Text::privacy_hide_read_time_note),
                                            cat_text(Text::privacy_hide_read_time_note2))));
        if (!premium)
            add_subscribe_row(Text::privacy_read_time_premium_note);
    }
    if (key == PrivacyKey::gifts)
        add_gift_types();
    // The value comes from the loaded settings, so it changes when take_settings has received new
    // ones and builds this page again.
    if (key == PrivacyKey::calls) {
        state.rows.add(header_row(cat_text(Text::privacy_p2p_caption)));
        state.rows.add({.kind = ListKind::key_value,
                        .value = -1,
                        .text = cat_text(Text::privacy_p2p_row),
                        .text2 = gui_privacy_row_value(PrivacyKey::peer_to_peer_calls)},
                       EditorAction{EditorRow::peer_to_peer});
    }
    gui_forward_privacy_preview();
}

// Until the own row is there, the account counts as one without Premium.
bool gui_privacy_premium_account() {
    const ChatListRow* own = gui_own_row();
    return own && own->has(RowFlag::premium);
}

// Stands in for gui_privacy_rule_page while the key is unpaid_messages, and needs loaded settings.
// The rows offer a MessagesChoice instead of a base rule.
void gui_privacy_messages_page() {
    const ListRefill refill = state.rows.refill(*state.list);
    const bool open = messages_options_open();
    state.rows.add(header_row(cat_text(Text::privacy_messages_question)));
    // The choice travels in the rule field of the action, cast to PrivacyBaseRule here and back in
    // click_row, so in these rows that field is no base rule.
    const auto add_choice = [&](MessagesChoice choice, TextId label, bool available) {
        // A choice in force that is not open to the account is shown checked and without the lock,
        // yet a click on it leads to the explanation. With contacts_and_premium in force and open
        // false, the flags are checked alone and the action is messages_premium_only.
        const bool current = state.messages == choice;
        state.rows.add({.kind = ListKind::radio,
                        .flags = (current ? ListFlag::checked : 0) | (available || current ? 0 : RadioFlag::locked),
                        .text = cat_text(label)},
                       available ? EditorAction{EditorRow::messages_choice, static_cast<PrivacyBaseRule>(choice)}
                                 : EditorAction{EditorRow::messages_premium_only});
    };
    add_choice(MessagesChoice::everybody, Text::privacy_messages_everybody, true);
    add_choice(MessagesChoice::contacts_and_premium, Text::privacy_messages_contacts_premium, open);
    state.rows.add(note_row(cat_text(Text::privacy_messages_note)));
    if (state.settings->offers.paid_messages) {
        // A price is set by the service's own apps; here it can only be kept or taken away.
        add_choice(MessagesChoice::charge, Text::privacy_messages_charge, state.settings->global.message_price != 0);
        state.rows.add(note_row(cat_text(Text::privacy_messages_charge_note)));
    }
    if (!open)
        add_subscribe_row(Text::privacy_premium_only_note);
    // The key is not that of forwarded messages here, so this hides a sample that an earlier
    // opening may have left showing in the same window.
    gui_forward_privacy_preview();
}

// An empty result means there is nothing to tell yet, and gui_privacy_row_value turns it into a
// text about loading or failure. unpaid_messages is handled apart, as its value lies in the global
// settings and not in a rule.
std::string gui_privacy_rule_summary(PrivacyKey key) {
    if (!state.settings)
        return {};
    if (key == PrivacyKey::unpaid_messages) {
        const GlobalPrivacy& global = state.settings->global;
        if (!global.flags.has(GlobalPrivacyFlag::loaded))
            return {};
        return std::string(cat_text(global.message_price != 0 ? Text::privacy_paid
                                    : global.flags.has(GlobalPrivacyFlag::require_premium)
                                        ? Text::privacy_contacts_premium
                                        : Text::privacy_everybody));
    }
    const PrivacyKeyBlock& rule = (*state.settings)[key];
    return rule.loaded ? rule_summary(key, rule) : std::string();
}

std::string gui_privacy_row_value(PrivacyKey key) {
    if (std::string summary = gui_privacy_rule_summary(key); !summary.empty())
        return summary;
    // Missing settings are tested first, because the other branches go through the pointer. A code
    // of 0 means that no failure is known, and the row then reads as loading.
    const int32_t why = !state.settings                      ? 0
                        : key == PrivacyKey::unpaid_messages ? state.settings->global.load_rc
                                                             : (*state.settings)[key].load_rc;
    if (state.loading || why == 0)
        return std::string(cat_text(Text::loading));
    return std::string(cat_text(why == API_ERR_TRANSPORT ? Text::media_unanswered : Text::privacy_not_loaded));
}
