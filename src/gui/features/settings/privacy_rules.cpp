// The privacy rules: their summaries in the Settings window, and the editor of one rule with its exceptions.

#include "base/format.h"
#include "core/service_settings.h"
#include "core/text_encoding.h"
#include "core/time.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/session/session.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/composed_texts.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/profile/profile_window.h"
#include "texts/kit.h"
#include "texts/settings.h"
#include "worker/protocol/account.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/privacy.h"

#include <algorithm>
#include <memory>

namespace {

enum class EditorRow {
    base_rule,
    always,
    never,
    messages_choice,
    hide_read_time,
    gift_icon,
    gift_type,
    peer_to_peer,
    phone_link,
    found_by_phone,
    subscribe,
    add_birthday,
    set_public_photo,
    remove_public_photo,
    premium_only, ///< A switch that only a Premium account may change.
    messages_premium_only,
};

/// Of "Who can send me messages".
enum class MessagesChoice : int32_t { everybody = 0, contacts_and_premium = 1, charge = 2 };

struct EditorAction {
    EditorRow row;
    PrivacyBaseRule rule = PrivacyBaseRule::everybody;
    DisallowedGift gift = DisallowedGift::limited; ///< Of a gift type's switch.
    bool operator==(const EditorAction&) const = default;
};

struct {
    std::unique_ptr<PrivacySettings> settings; ///< As the worker last sent them; none before.
    std::optional<PrivacyKey> key;             ///< Of the rule being edited.
    PrivacyKeyBlock working;                   ///< The rule as edited.
    bool changed = false;
    bool hide_read_time = false; ///< As switched in "Last seen & online"; saved with the rule.
    bool show_gift_icon = false; ///< The gift switches of "Gifts", saved with the rule.
    Flags<DisallowedGift> refused_gifts{};
    MessagesChoice messages = MessagesChoice::everybody;
    /// Who finds the account by its number; edited with the phone number's rule while that is "Nobody".
    PrivacyBaseRule found_by_phone = PrivacyBaseRule::contacts;
    struct {
        bool set = false;    ///< A new public photo waits in `path`.
        bool remove = false; ///< The public photo is to go.
        std::string path;
    } public_photo;
    /// What the profile said when the page was filled; the page is filled again when that changes.
    struct ShownProfile {
        int birthday = -1;
        int32_t public_photo = 0;
        bool operator==(const ShownProfile&) const = default;
    } shown_profile;
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<EditorAction> rows;
    // Above the list of "Forwarded Messages": how a forwarded message of the account's looks to others.
    mui::Group* preview_group = nullptr;
    ChatView* preview = nullptr;
    CVChatMsg sample;

    // "Peer-to-peer in calls" is edited in a window of its own above the Calls rule, which waits meanwhile.
    mui::Window* p2p_window = nullptr;
    ListPanel* p2p_list = nullptr;
    PanelButton* p2p_buttons = nullptr;
    bool nested = false;
    struct {
        mui::Window* window = nullptr;
        ListPanel* list = nullptr;
        PanelButton* buttons = nullptr;
        PrivacyKey key = PrivacyKey::calls;
        PrivacyKeyBlock working;
        bool changed = false;
    } parent;
} state;

constexpr TextId titles[] = {
    Text::privacy_title_phone,    Text::privacy_title_last_seen, Text::privacy_title_photos,
    Text::privacy_title_forwards, Text::privacy_title_calls,     Text::privacy_title_voice,
    Text::privacy_title_birthday, Text::privacy_title_gifts,     Text::privacy_title_bio,
    Text::privacy_title_music,    Text::privacy_title_invites,   Text::privacy_title_found_by_phone,
    Text::privacy_title_p2p,
};

int64_t covered(const PrivacyKeyBlock& rule, PrivacyVerdict list);

/// Whether the working copy keeps anybody from seeing what the rule covers.
bool gui_privacy_rule_hides() {
    return state.working.rule != PrivacyBaseRule::everybody || covered(state.working, PrivacyVerdict::disallowed) > 0;
}

bool is_share_rule(PrivacyKey key) {
    using enum PrivacyKey;
    return key == phone_number || key == last_seen || key == profile_photo || key == bio;
}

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
    int64_t count = list == PrivacyVerdict::allowed ? rule.further_always_count : rule.further_never_count;
    for (const PrivacyException& exception : rule.exceptions) {
        if (exception.list == list)
            count += exception.kind == PeerKind::user ? 1 : std::max(exception.member_count, 0);
    }
    return count;
}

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
std::string count_text(PrivacyVerdict list) {
    const int64_t count = covered(state.working, list);
    const std::string users =
        count == 0 ? std::string(cat_text(Text::add_users_button))
                   : gui_fill_placeholder(cat_text(count == 1 ? Text::privacy_one_user : Text::privacy_n_users),
                                          "{count}", format_text("%ld", count));
    const auto with = [&](TextId alone, TextId joined) {
        return count == 0 ? std::string(cat_text(alone)) : gui_fill_placeholder(cat_text(joined), "{users}", users);
    };
    const auto& options = state.working.options;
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

void gui_privacy_set_buttons(bool unchanged) {
    state.buttons->set(MUIA_PanelButton_Labels,
                       unchanged ? PanelLabels{cat_text(Text::privacy_done)}
                                 : PanelLabels{cat_text(Text::button_save), cat_text(Text::button_cancel)});
}

bool is_premium_account();

/// A Premium account sets these; others see them as the service has them and cannot change them.
ListFlags gift_switch_flags(bool on) {
    const ListFlags checked = on ? ListFlag::checked : 0;
    return is_premium_account() ? checked : SwitchFlag::plain | ListFlag::disabled | checked;
}

EditorAction gift_action(EditorAction action) {
    return is_premium_account() ? action : EditorAction{EditorRow::premium_only};
}

void add_gift_icon_switch() {
    state.rows.add({.kind = ListKind::toggle,
                    .value = -1,
                    .flags = gift_switch_flags(state.show_gift_icon),
                    .text = cat_text(Text::privacy_gift_icon)},
                   gift_action({EditorRow::gift_icon}));
    state.rows.add(note_row(cat_text(Text::privacy_gift_icon_note)));
}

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
        const bool accepted = !is_premium_account() || !state.refused_gifts.has(type);
        state.rows.add({.kind = ListKind::toggle,
                        .value = -1,
                        .data = to_underlying(type),
                        .flags = gift_switch_flags(accepted),
                        .text = cat_text(label)},
                       gift_action({.row = EditorRow::gift_type, .gift = type}));
    }
    state.rows.add(note_row(cat_text(Text::privacy_gifts_accepted_note)));
}

/// The public link that opens a chat with the account, by its number.
std::string phone_link() {
    const ChatListRow* own = gui_own_row();
    return format_text("https://%s/+%s", service_settings().link_host(), own ? own->phone.view() : std::string_view());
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
    return notes[std::min<size_t>(to_underlying(key), std::size(notes) - 1)];
}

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

/// What the profile tells the page: whether there is a birthday, and the public photo.
auto profile_now() {
    int32_t public_photo = 0;
    profilewin_personal_channel(public_photo);
    return decltype(state.shown_profile){.birthday = profilewin_has_birthday(), .public_photo = public_photo};
}

bool has_public_photo() {
    return (state.shown_profile.public_photo != 0 && !state.public_photo.remove) || state.public_photo.set;
}

void add_subscribe_row(TextId note) {
    state.rows.add({.kind = ListKind::action, .value = Icon::premium, .text = cat_text(Text::privacy_subscribe)},
                   EditorAction{EditorRow::subscribe});
    state.rows.add(note_row(cat_text(note)));
}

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

void add_radio_note(PrivacyKey key) {
    if (key != PrivacyKey::phone_number)
        return (void)state.rows.add(note_row(radio_note(key)));
    if (state.working.rule == PrivacyBaseRule::nobody && state.found_by_phone == PrivacyBaseRule::contacts)
        return (void)state.rows.add(note_row(cat_text(Text::privacy_phone_hidden_note)));
    state.rows.add(
        note_row(format_text("%s\n\n%s\n%c%s%c", cat_text(Text::privacy_phone_note),
                             cat_text(Text::privacy_phone_link_note), note_link_start, phone_link(), note_link_end)),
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
    if (!state.preview_group || state.nested)
        return;
    const bool shown = state.key == PrivacyKey::forwards;
    show_object(state.preview_group, shown);
    if (!shown)
        return;
    state.preview->set(MUIA_ChatView_LinkText, cat_text(forward_link_text(state.working.rule)));
    CVChatMsg& sample = state.sample;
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
    state.preview->call(MUIM_ChatView_SetMessages, std::vector<const CVChatMsg*>{&sample}, ListChange::refreshed);
}

void gui_privacy_rule_page() {
    const PrivacyKey key = *state.key;
    const ListRefill refill = state.rows.refill(*state.list);
    state.shown_profile = profile_now();
    const bool premium = is_premium_account();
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
    for (const auto& [rule, label] : choices) {
        // Close friends are offered only to a rule that has them already.
        if (rule == PrivacyBaseRule::close_friends && state.working.rule != rule)
            continue;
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
    if (state.working.rule != PrivacyBaseRule::everybody) {
        state.rows.add({.kind = ListKind::key_value,
                        .value = -1,
                        .text = cat_text(share ? Text::privacy_always_share : Text::privacy_always_allow),
                        .text2 = count_text(PrivacyVerdict::allowed)},
                       EditorAction{EditorRow::always});
    }
    if (state.working.rule != PrivacyBaseRule::nobody) {
        state.rows.add({.kind = ListKind::key_value,
                        .value = -1,
                        .text = cat_text(share ? Text::privacy_never_share : Text::privacy_never_allow),
                        .text2 = count_text(PrivacyVerdict::disallowed)},
                       EditorAction{EditorRow::never});
    }
    state.rows.add(note_row(cat_text(exceptions_note(key, state.working.rule))));
    if (voice_locked)
        add_subscribe_row(Text::privacy_premium_only_note);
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
    if (key == PrivacyKey::calls) {
        state.rows.add(header_row(cat_text(Text::privacy_p2p_caption)));
        state.rows.add({.kind = ListKind::key_value,
                        .value = -1,
                        .text = cat_text(Text::privacy_p2p_row),
                        .text2 = gui_privacy_rule_summary(PrivacyKey::peer_to_peer_calls)},
                       EditorAction{EditorRow::peer_to_peer});
    }
    gui_forward_privacy_preview();
}

bool is_premium_account() {
    const ChatListRow* own = gui_own_row();
    return own && own->has(RowFlag::premium);
}

/// The choices other than "Everybody" are open to Premium accounts, or to all where the service allows it.
bool messages_options_open() {
    return is_premium_account() || state.settings->offers.require_premium_without_own_premium;
}

void gui_privacy_messages_page() {
    const ListRefill refill = state.rows.refill(*state.list);
    const bool open = messages_options_open();
    state.rows.add(header_row(cat_text(Text::privacy_messages_question)));
    const auto add_choice = [&](MessagesChoice choice, TextId label, bool available) {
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
    gui_forward_privacy_preview();
}

void mark_changed() {
    state.changed = true;
    gui_privacy_set_buttons(false);
    gui_privacy_rule_page();
}

uint8_t picker_flags() {
    uint8_t flags = 0;
    const auto& options = state.working.options;
    flags |= options.has(PrivacyExtraRule::allow_premium) ? 0x1 : 0;
    flags |= options.has(PrivacyExtraRule::allow_bots) ? 0x2 : 0;
    flags |= options.has(PrivacyExtraRule::disallow_bots) ? 0x4 : 0;
    return flags;
}

void pick_exceptions(bool never) {
    std::vector<RuleException> exceptions;
    for (const PrivacyException& exception : state.working.exceptions) {
        exceptions.push_back({.kind = exception.kind,
                              .never = exception.list == PrivacyVerdict::disallowed,
                              .peer = exception.peer_key,
                              .id = static_cast<int64_t>(exception.id),
                              .access_hash = exception.access_hash,
                              .members = exception.member_count,
                              .name = exception.name.str()});
    }
    gui_open_privacy_exceptions(*state.key, never, picker_flags(), exceptions);
}

void gui_close_p2p_window();

void build_p2p_window() {
    state.p2p_window = add_dialog(
        {
            .title = Text::privacy_title_p2p,
            .id = "CVPP",
            .width = 30,
            .height = 50,
            .close_id = RID_P2P_CLOSE,
        },
        list_row(state.p2p_list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PRIVACY_ENTRY))),
        button_row(state.p2p_buttons, {Text::privacy_done}, RID_PRIVACY_BUTTONS));
}

/// The working copy as the editor shows it at first.
void load_adjustments(PrivacyKey key) {
    PrivacyKeyBlock& rule = state.working;
    // Without Premium, voice messages can only come from everybody.
    if (key == PrivacyKey::voice_messages && !is_premium_account())
        rule.rule = PrivacyBaseRule::everybody;
    // Everybody includes them: a change to a narrower rule keeps them in.
    if (rule.rule == PrivacyBaseRule::everybody && key == PrivacyKey::invitations)
        rule.options.set(PrivacyExtraRule::allow_premium);
    if (rule.rule == PrivacyBaseRule::everybody && key == PrivacyKey::gifts)
        rule.options.set(PrivacyExtraRule::allow_bots);
    const PrivacyKeyBlock& found_by = (*state.settings)[PrivacyKey::found_by_phone];
    state.found_by_phone = found_by.loaded && found_by.rule == PrivacyBaseRule::everybody ? PrivacyBaseRule::everybody
                                                                                          : PrivacyBaseRule::contacts;
    state.public_photo = {};
    // The birthday's note and the public photo's rows need the profile.
    if ((key == PrivacyKey::birthday || key == PrivacyKey::profile_photo) && profilewin_has_birthday() < 0)
        gui_send_cmd(WCMD_PROFILE_ROWS);
}

/// Takes the rule into the working copy and the editor's state, and titles the editor's window by it.
void gui_privacy_rule_load(PrivacyKey key) {
    state.key = key;
    state.working = (*state.settings)[key];
    load_adjustments(key);
    state.changed = false;
    state.hide_read_time = state.settings->global.flags.has(GlobalPrivacyFlag::hide_read_times);
    state.show_gift_icon = state.settings->global.flags.has(GlobalPrivacyFlag::show_gifts_button);
    state.refused_gifts = state.settings->global.disallowed_gifts;
    state.window->set(MUIA_Window_Title, cat_text(titles[to_underlying(key)]));
    gui_privacy_set_buttons(true);
}

void open_p2p_window() {
    const PrivacySettings& settings = *state.settings;
    if (state.nested || !settings[PrivacyKey::peer_to_peer_calls].loaded)
        return;
    if (!state.p2p_window)
        build_p2p_window();
    state.parent = {.window = state.window,
                    .list = state.list,
                    .buttons = state.buttons,
                    .key = *state.key,
                    .working = state.working,
                    .changed = state.changed};
    state.nested = true;
    state.parent.window->set(MUIA_Window_Sleep, true);
    state.window = state.p2p_window;
    state.list = state.p2p_list;
    state.buttons = state.p2p_buttons;
    gui_privacy_rule_load(PrivacyKey::peer_to_peer_calls);
    gui_privacy_rule_page();
    open_dialog(state.window, state.list);
}

void click_row() {
    const std::optional<EditorAction> action = state.rows.clicked();
    if (!action)
        return;
    switch (action->row) {
    case EditorRow::base_rule:
        if (state.key == PrivacyKey::voice_messages && action->rule != PrivacyBaseRule::everybody
            && !is_premium_account())
            return state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::privacy_voice_premium_only));
        if (state.working.rule != action->rule) {
            state.working.rule = action->rule;
            mark_changed();
        }
        break;
    case EditorRow::always:
        pick_exceptions(false);
        break;
    case EditorRow::never:
        pick_exceptions(true);
        break;
    case EditorRow::hide_read_time:
        state.hide_read_time = !state.hide_read_time;
        mark_changed();
        break;
    case EditorRow::gift_icon:
        state.show_gift_icon = !state.show_gift_icon;
        mark_changed();
        break;
    case EditorRow::gift_type:
        state.refused_gifts.set(action->gift, !state.refused_gifts.has(action->gift));
        mark_changed();
        break;
    case EditorRow::peer_to_peer:
        open_p2p_window();
        break;
    case EditorRow::phone_link:
        TextEdit_ClipWriteText(phone_link());
        state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::link_copied));
        break;
    case EditorRow::found_by_phone:
        if (state.found_by_phone != action->rule) {
            state.found_by_phone = action->rule;
            mark_changed();
        }
        break;
    case EditorRow::subscribe:
        Requester_Message(state.window, {}, cat_text(Text::settings_premium), cat_text(Text::done_button), "%s",
                          cat_text(Text::not_available_yet));
        break;
    case EditorRow::add_birthday:
        profilewin_edit_birthday();
        break;
    case EditorRow::set_public_photo:
        photowin_choose(state.window, Text::profile_photo_crop_hint, PhotoKind::public_photo,
                        [](const std::string& path, PhotoKind) {
                            if (!is_open(state.window) || state.key != PrivacyKey::profile_photo)
                                return;
                            state.public_photo = {.set = true, .remove = false, .path = path};
                            mark_changed();
                        });
        break;
    case EditorRow::remove_public_photo:
        state.public_photo = {.set = false, .remove = true, .path = {}};
        mark_changed();
        break;
    case EditorRow::premium_only:
        state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::privacy_gift_premium_only));
        break;
    case EditorRow::messages_premium_only:
        state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::privacy_messages_premium_only));
        break;
    case EditorRow::messages_choice:
        if (state.messages != static_cast<MessagesChoice>(action->rule)) {
            state.messages = static_cast<MessagesChoice>(action->rule);
            state.changed = true;
            gui_privacy_set_buttons(false);
            gui_privacy_messages_page();
        }
        break;
    }
}

void save_messages_choice() {
    GlobalPrivacy global = state.settings->global;
    global.flags.set(GlobalPrivacyFlag::require_premium, state.messages == MessagesChoice::contacts_and_premium);
    if (state.messages != MessagesChoice::charge)
        global.message_price = 0;
    gui_send_cmd_data(WCMD_SET_GLOBAL_PRIVACY, 0, 0, {}, attach(std::move(global)));
}

/// What a save sends: the options and exceptions that the base rule leaves a meaning to.
PrivacyKeyBlock rule_to_save(const PrivacyKeyBlock& working) {
    PrivacyKeyBlock rule{.loaded = true, .rule = working.rule, .options = working.options};
    if (rule.rule == PrivacyBaseRule::everybody) {
        rule.options.set(PrivacyExtraRule::allow_premium, false);
        rule.options.set(PrivacyExtraRule::allow_bots, false);
    }
    if (rule.rule == PrivacyBaseRule::nobody)
        rule.options.set(PrivacyExtraRule::disallow_bots, false);
    for (const PrivacyException& exception : working.exceptions) {
        const bool never = exception.list == PrivacyVerdict::disallowed;
        if (never ? rule.rule != PrivacyBaseRule::nobody : rule.rule != PrivacyBaseRule::everybody)
            rule.exceptions.push_back(exception);
    }
    return rule;
}

/// "Who can find me by my number" is a rule of its own, sent when it differs from the service's.
void save_found_by_phone() {
    const PrivacyKeyBlock& kept = (*state.settings)[PrivacyKey::found_by_phone];
    if (kept.loaded && kept.rule == state.found_by_phone && kept.options.bits() == 0 && kept.exceptions.empty())
        return;
    gui_send_cmd_data(WCMD_SET_PRIVACY, static_cast<int32_t>(PrivacyKey::found_by_phone), 0, {},
                      attach(PrivacyKeyBlock{.loaded = true, .rule = state.found_by_phone}));
}

void save_public_photo() {
    const bool remove = state.public_photo.remove && state.shown_profile.public_photo != 0;
    if (!remove && !state.public_photo.set)
        return;
    gui_send_cmd1(WCMD_SET_PROFILE_PHOTO, PhotoTarget::public_photo, remove ? std::string() : state.public_photo.path);
    // The rows of the next opening follow the profile as it is then.
    gui_send_cmd(WCMD_PROFILE_ROWS);
    state.public_photo = {};
}

constexpr std::string_view last_seen_warning_key = "lastseenwarningseen";

/// Hiding the last seen time hides that of others without Premium; the account is told so until it goes on once.
bool last_seen_understood() {
    if (!gui_privacy_rule_hides() || is_premium_account() || gui_prefs_get(last_seen_warning_key).starts_with('1'))
        return true;
    const std::string buttons = format_text("%s|%s", cat_text(Text::security_continue), cat_text(Text::button_cancel));
    if (Requester_Message(state.window, {}, cat_text(Text::privacy_title_last_seen), buttons, "%s",
                          cat_text(Text::privacy_last_seen_note))
        != 1)
        return false;
    gui_prefs_store(last_seen_warning_key, "1");
    return true;
}

void press_button() {
    const int32_t value = state.buttons->get(MUIA_PanelButton_Value);
    if (state.nested && state.window == state.p2p_window) {
        const bool save = state.changed && value == 0;
        const PrivacyKeyBlock p2p = state.working;
        gui_close_p2p_window();
        if (save)
            gui_send_cmd_data(WCMD_SET_PRIVACY, static_cast<int32_t>(PrivacyKey::peer_to_peer_calls), 0, {},
                              attach(PrivacyKeyBlock(p2p)));
        return;
    }
    if (value == 0 && state.changed && state.key == PrivacyKey::last_seen && !last_seen_understood())
        return;
    close_dialog(state.window);
    if (!state.changed || value != 0 || !state.key)
        return;
    if (*state.key == PrivacyKey::unpaid_messages) {
        state.changed = false;
        return save_messages_choice();
    }
    if (*state.key == PrivacyKey::phone_number)
        save_found_by_phone();
    if (*state.key == PrivacyKey::profile_photo)
        save_public_photo();
    gui_send_cmd_data(WCMD_SET_PRIVACY, static_cast<int32_t>(*state.key), 0, {}, attach(rule_to_save(state.working)));
    state.changed = false;
    GlobalPrivacy& global = state.settings->global;
    if (!global.flags.has(GlobalPrivacyFlag::loaded))
        return;
    const GlobalPrivacy before = global;
    // The read-time switch is shown, and so taken, only while the rule hides the last seen time from someone.
    if (*state.key == PrivacyKey::last_seen && gui_privacy_rule_hides())
        global.flags.set(GlobalPrivacyFlag::hide_read_times, state.hide_read_time);
    if (*state.key == PrivacyKey::gifts && is_premium_account()) {
        global.flags.set(GlobalPrivacyFlag::show_gifts_button, state.show_gift_icon);
        global.disallowed_gifts = state.refused_gifts;
    }
    if (global.flags != before.flags || global.disallowed_gifts != before.disallowed_gifts)
        gui_send_cmd_data(WCMD_SET_GLOBAL_PRIVACY, 0, 0, {}, attach(GlobalPrivacy(global)));
}

void take_settings(WorkerMsg& event) {
    if (const PrivacySettings* settings = event.data.get<PrivacySettings>())
        state.settings = std::make_unique<PrivacySettings>(*settings);
    // The Calls rule shows what peer-to-peer is set to.
    if (state.settings && !state.nested && state.key == PrivacyKey::calls && is_open(state.window))
        gui_privacy_rule_page();
    gui_settings_refresh_if_open();
}

void gui_close_p2p_window() {
    if (!state.nested)
        return;
    state.nested = false;
    if (state.window != state.p2p_window || !state.parent.window)
        return;
    close_dialog(state.p2p_window);
    state.parent.window->set(MUIA_Window_Sleep, false);
    state.window = state.parent.window;
    state.list = state.parent.list;
    state.buttons = state.parent.buttons;
    state.key = state.parent.key;
    state.working = state.parent.working;
    state.changed = state.parent.changed;
    gui_privacy_set_buttons(!state.changed);
    gui_privacy_rule_page();
}

void build() {
    state.window = add_dialog(
        {
            .title = Text::privacy_title_phone,
            .id = "CVPV",
            .width = 30,
            .height = 60,
        },
        tight_column(mui::keep(state.preview_group), MUIA_ShowMe(false),
                     mui::make<ChatView>(mui::keep(state.preview), MUIA_ChatView_PreviewWidth(364),
                                         MUIA_ChatView_ShowNames(true))),
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PRIVACY_ENTRY))),
        button_row(state.buttons, {Text::privacy_done}, RID_PRIVACY_BUTTONS));
}

} // namespace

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

void gui_privacy_editor_open(PrivacyKey key) {
    if (!state.settings || !(*state.settings)[key].loaded || to_underlying(key) >= std::size(titles))
        return;
    gui_close_p2p_window();
    if (!state.window)
        build();
    gui_privacy_rule_load(key);
    gui_privacy_rule_page();
    open_dialog(state.window, state.list);
}

void gui_privacy_messages_open() {
    if (!state.settings || !state.settings->global.flags.has(GlobalPrivacyFlag::loaded))
        return;
    gui_close_p2p_window();
    if (!state.window)
        build();
    const GlobalPrivacy& global = state.settings->global;
    state.key = PrivacyKey::unpaid_messages;
    state.messages = global.flags.has(GlobalPrivacyFlag::require_premium) ? MessagesChoice::contacts_and_premium
                     : global.message_price != 0                          ? MessagesChoice::charge
                                                                          : MessagesChoice::everybody;
    state.changed = false;
    state.window->set(MUIA_Window_Title, cat_text(Text::privacy_title_messages));
    gui_privacy_set_buttons(true);
    gui_privacy_messages_page();
    open_dialog(state.window, state.list);
}

const PrivacySettings* gui_privacy_settings() {
    return state.settings.get();
}

void gui_privacy_switch_archive_and_mute() {
    if (!state.settings || !state.settings->global.flags.has(GlobalPrivacyFlag::loaded))
        return;
    GlobalPrivacy& global = state.settings->global;
    global.flags.set(GlobalPrivacyFlag::archive_new_chats, !global.flags.has(GlobalPrivacyFlag::archive_new_chats));
    gui_send_cmd_data(WCMD_SET_GLOBAL_PRIVACY, 0, 0, {}, attach(GlobalPrivacy(global)));
}

bool gui_privacy_refresh_preview(const mui::Area* object) {
    const bool mine = object && (object == state.list || object == state.preview);
    if (!is_open(state.window) || state.nested)
        return mine;
    const bool sample_shown = state.preview && state.key == PrivacyKey::forwards;
    if (!object || object == state.list)
        state.list->redraw();
    if ((!object || object == state.preview) && sample_shown)
        state.preview->call(MUIM_ChatView_UpdateRedraw);
    return mine;
}

void gui_privacy_exceptions_taken(uint8_t flags, std::vector<RuleException> exceptions) {
    if (!state.key || !is_open(state.window))
        return;
    std::vector<PrivacyException> taken;
    for (const RuleException& exception : exceptions) {
        PrivacyException entry{.kind = exception.kind,
                               .list = exception.never ? PrivacyVerdict::disallowed : PrivacyVerdict::allowed,
                               .peer_key = exception.peer,
                               .id = static_cast<uint64_t>(exception.id),
                               .access_hash = exception.access_hash,
                               .member_count = exception.members};
        entry.name = exception.name;
        taken.push_back(entry);
    }
    state.working.exceptions = std::move(taken);
    auto& options = state.working.options;
    options.set(PrivacyExtraRule::allow_premium, (flags & 0x1) != 0);
    options.set(PrivacyExtraRule::allow_bots, (flags & 0x2) != 0);
    options.set(PrivacyExtraRule::disallow_bots, (flags & 0x4) != 0);
    mark_changed();
}

void register_privacy_picker(Registry& app);

namespace {

/// The birthday's note and the public photo's rows follow the profile when it arrives or changes.
void follow_profile() {
    const bool depends = state.key == PrivacyKey::birthday || state.key == PrivacyKey::profile_photo;
    if (depends && is_open(state.window) && !state.nested && profile_now() != state.shown_profile)
        gui_privacy_rule_page();
}

} // namespace

void register_privacy_editor(Registry& app) {
    app.owns(state);
    app.on_batch_end(Rank::any, follow_profile);
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh& refresh) {
        if (refresh.list.everything)
            gui_privacy_refresh_preview(nullptr);
        for (const mui::Area* object : refresh.list.objects)
            gui_privacy_refresh_preview(object);
    });
    app.on_event(WEVT_PRIVACY, take_settings);
    app.on_id(RID_PRIVACY_ENTRY, click_row);
    app.on_id(RID_PRIVACY_BUTTONS, press_button);
    app.on_id(RID_P2P_CLOSE, gui_close_p2p_window);
    register_privacy_picker(app);
}
