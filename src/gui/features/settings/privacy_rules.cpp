// The privacy rule editor: its window, the clicks on its rows, the window of peer-to-peer calls that opens above the
// Calls rule, and the saving of what was changed.

#include "gui/features/settings/privacy_editor.h"

#include "base/format.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/settings/settings.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/profile/profile_window.h"
#include "texts/kit.h"
#include "texts/settings.h"
#include "worker/protocol/account.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/privacy.h"
#include "worker/protocol/records/account_settings.h"
#include "worker/protocol/records/photos.h"
#include "worker/protocol/records/privacy.h"

#include <memory>

namespace {

// Runs the privacy editor on one state, which the page code reaches through privacy_editor().
// Opening a rule copies it from the loaded settings into a working copy; if it has not come yet,
// its key is remembered until take_settings gets an answer. Clicks change the copies and rebuild
// the page, and press_button closes the window and sends what was changed. The peer-to-peer window
// borrows the same state: what the Calls editor had is put aside in state.parent and restored on
// closing, so state.window means whichever of the two is in front.
PrivacyEditorState state;

// Indexed by the number of the key, in the order of the enumerators. Its size also decides which
// keys the editor takes: gui_privacy_editor_open turns away a number beyond it, so the lookup in
// gui_privacy_rule_load stays inside the table.
constexpr TextId titles[] = {
    Text::privacy_title_phone,    Text::privacy_title_last_seen, Text::privacy_title_photos,
    Text::privacy_title_forwards, Text::privacy_title_calls,     Text::privacy_title_voice,
    Text::privacy_title_birthday, Text::privacy_title_gifts,     Text::privacy_title_bio,
    Text::privacy_title_music,    Text::privacy_title_invites,   Text::privacy_title_found_by_phone,
    Text::privacy_title_p2p,
};

/// Save takes the place of Done, at the right, so that a click where Done was never drops a change.
constexpr int32_t cancel_button = 0;
constexpr int32_t save_button = 1;

void gui_privacy_set_buttons(bool unchanged) {
    state.buttons->set(MUIA_PanelButton_Labels,
                       unchanged ? PanelLabels{cat_text(Text::privacy_done)}
                                 : PanelLabels{cat_text(Text::button_cancel), cat_text(Text::button_save)});
}

/// Whether the changes may go: asks first when there are any.
bool changes_may_go() {
    // The title is read from the window in front, so the question suits the editor and the
    // peer-to-peer window alike. The answer 1 is the button that closes anyway.
    return !state.changed
           || Requester_Message(state.window, {}, state.window->get(MUIA_Window_Title),
                                cat_text(Text::buttons_close_anyway), "%s", cat_text(Text::discard_changes_question))
                  == 1;
}

// For the rule pages; the messages page repeats these steps in click_row, as this would build a
// rule page in its place. The flag stays set even if a later click puts the old value back.
void mark_changed() {
    state.changed = true;
    gui_privacy_set_buttons(false);
    gui_privacy_rule_page();
}

// The bits shared with the picker: 0x1 for Premium users, 0x2 for mini apps allowed, 0x4 for mini
// apps refused. allow_premium with disallow_bots gives 0x5. gui_privacy_exceptions_taken reads the
// same bits, so the two have to change together.
uint8_t picker_flags() {
    uint8_t flags = 0;
    const auto& options = state.working.options;
    flags |= options.has(PrivacyExtraRule::allow_premium) ? 0x1 : 0;
    flags |= options.has(PrivacyExtraRule::allow_bots) ? 0x2 : 0;
    flags |= options.has(PrivacyExtraRule::disallow_bots) ? 0x4 : 0;
    return flags;
}

// Hands over the exceptions of both lists; the argument tells the picker which of them is edited.
// The answer arrives later in gui_privacy_exceptions_taken.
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

// Built at the first use and kept. Its rows and buttons raise the same ids as the main editor's,
// so click_row and press_button serve both windows and go by the state. Closing has an id of its
// own, as it must bring the Calls editor back.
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
    // A reference, so the adjustments land in the working copy. They do not count as changes:
    // gui_privacy_rule_load clears the flag afterwards, and without a click nothing is sent.
    PrivacyKeyBlock& rule = state.working;
    // Without Premium, voice messages can only come from everybody.
    if (key == PrivacyKey::voice_messages && !gui_privacy_premium_account())
        rule.rule = PrivacyBaseRule::everybody;
    // Everybody includes them: a change to a narrower rule keeps them in.
    if (rule.rule == PrivacyBaseRule::everybody && key == PrivacyKey::invitations)
        rule.options.set(PrivacyExtraRule::allow_premium);
    if (rule.rule == PrivacyBaseRule::everybody && key == PrivacyKey::gifts)
        rule.options.set(PrivacyExtraRule::allow_bots);
    // The page has two choices for this, so a rule that is not loaded, or is anything but
    // everybody, appears as contacts.
    const PrivacyKeyBlock& found_by = (*state.settings)[PrivacyKey::found_by_phone];
    state.found_by_phone = found_by.loaded && found_by.rule == PrivacyBaseRule::everybody ? PrivacyBaseRule::everybody
                                                                                          : PrivacyBaseRule::contacts;
    // Forgets a photo chosen or marked for removal in an earlier opening that was cancelled; a
    // later save would otherwise send it.
    state.public_photo = {};
    // The birthday's note and the public photo's rows need the profile.
    if ((key == PrivacyKey::birthday || key == PrivacyKey::profile_photo) && profilewin_has_birthday() < 0)
        session.send(ProfileRowsWanted{});
}

/// Takes the rule into the working copy and the editor's state, and titles the editor's window by it.
void gui_privacy_rule_load(PrivacyKey key) {
    // The settings must be loaded, and state.window and state.buttons must already be those of the
    // window to fill, since the title and labels go there. Clicks then change the copies made here
    // and not the settings.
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

// The order matters: the Calls editor's fields are put aside before the window, list and buttons
// are swapped, and these are swapped before the rule is loaded, which overwrites the key, the
// working copy and the changed flag.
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
    // The window below sleeps so that its clicks do not reach handlers that now work on the
    // peer-to-peer rule.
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
        // The page marks these rows as locked but leaves their action in place, so the refusal
        // happens here, with a text instead of a change.
        if (state.key == PrivacyKey::voice_messages && action->rule != PrivacyBaseRule::everybody
            && !gui_privacy_premium_account())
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
        // The set holds refusals while the switch shows acceptance, so switching a type off adds
        // it. Without Premium the row carries premium_only and does not lead here.
        state.refused_gifts.set(action->gift, !state.refused_gifts.has(action->gift));
        mark_changed();
        break;
    case EditorRow::peer_to_peer:
        open_p2p_window();
        break;
    case EditorRow::phone_link:
        TextEdit_ClipWriteText(gui_privacy_phone_link());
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
                            // By the time a photo has been chosen, the editor may be closed or
                            // show another rule, and the photo must not count as a change there.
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
    // Starts from the whole block, since the request carries all of it and the settings not edited
    // here must go back unchanged. Charging keeps its price; the other two choices set it to 0.
    GlobalPrivacy global = state.settings->global;
    global.flags.set(GlobalPrivacyFlag::require_premium, state.messages == MessagesChoice::contacts_and_premium);
    if (state.messages != MessagesChoice::charge)
        global.message_price = 0;
    session.send(SetGlobalPrivacy{.global = global});
}

/// What a save sends: the options and exceptions that the base rule leaves a meaning to.
PrivacyKeyBlock rule_to_save(const PrivacyKeyBlock& working) {
    PrivacyKeyBlock rule{.loaded = true, .rule = working.rule, .options = working.options};
    // Takes back what load_adjustments put in. An invitations rule of everybody is edited with
    // allow_premium set: if it is still everybody when saved, the option is dropped, and if
    // contacts was picked meanwhile, it goes along.
    if (rule.rule == PrivacyBaseRule::everybody) {
        rule.options.set(PrivacyExtraRule::allow_premium, false);
        rule.options.set(PrivacyExtraRule::allow_bots, false);
    }
    if (rule.rule == PrivacyBaseRule::nobody)
        rule.options.set(PrivacyExtraRule::disallow_bots, false);
    for (const PrivacyException& exception : working.exceptions) {
        const bool never = exception.list == PrivacyVerdict::disallowed;
        // Contacts and close friends keep both lists, everybody keeps the never list and nobody
        // the always list. For everybody, two always entries and one never entry leave one.
        if (never ? rule.rule != PrivacyBaseRule::nobody : rule.rule != PrivacyBaseRule::everybody)
            rule.exceptions.push_back(exception);
    }
    return rule;
}

/// "Who can find me by my number" is a rule of its own, sent when it differs from the service's.
void save_found_by_phone() {
    const PrivacyKeyBlock& kept = (*state.settings)[PrivacyKey::found_by_phone];
    // An equal rule is still sent if the service's has options or exceptions, because the editor
    // shows the bare choice and that is what goes out.
    if (kept.loaded && kept.rule == state.found_by_phone && kept.options.bits() == 0 && kept.exceptions.empty())
        return;
    session.send(SetPrivacyRule{.key = PrivacyKey::found_by_phone,
                                .rule = PrivacyKeyBlock{.loaded = true, .rule = state.found_by_phone}});
}

void save_public_photo() {
    // A removal counts if the profile had a public photo when the page was last built. If one was
    // merely chosen here and then removed again, there is nothing to send.
    const bool remove = state.public_photo.remove && state.shown_profile.public_photo != 0;
    if (!remove && !state.public_photo.set)
        return;
    session.send(SetProfilePhoto{.target = to_underlying(PhotoTarget::public_photo),
                                 .file = remove ? std::string() : state.public_photo.path});
    // The rows of the next opening follow the profile as it is then.
    session.send(ProfileRowsWanted{});
    state.public_photo = {};
}

constexpr std::string_view last_seen_warning_key = "lastseenwarningseen";

/// Hiding the last seen time hides that of others without Premium; the account is told so until it goes on once.
bool last_seen_understood() {
    // No question where the rule hides nothing, the account has Premium or the note was accepted
    // before. The acceptance is stored after Continue alone, so Cancel brings the question back at
    // the next such save.
    if (!gui_privacy_rule_hides() || gui_privacy_premium_account()
        || gui_prefs_get(last_seen_warning_key).starts_with('1'))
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
    if (state.changed && value == cancel_button && !changes_may_go())
        return;
    // Worked out before anything closes, because gui_close_p2p_window puts back the changed flag
    // of the Calls editor.
    const bool save = state.changed && value == save_button;
    if (state.nested && state.window == state.p2p_window) {
        // Copied first: closing puts the Calls rule back into state.working, which would then be
        // sent under the peer-to-peer key.
        const PrivacyKeyBlock p2p = state.working;
        gui_close_p2p_window();
        if (save)
            session.send(SetPrivacyRule{.key = PrivacyKey::peer_to_peer_calls, .rule = p2p});
        return;
    }
    // Asked before the window closes, so that Cancel in the warning leaves the editor open with
    // its changes.
    if (save && state.key == PrivacyKey::last_seen && !last_seen_understood())
        return;
    close_dialog(state.window);
    if (!save || !state.key)
        return;
    // This choice is part of the global settings and has no rule to send, so it leaves before
    // SetPrivacyRule.
    if (*state.key == PrivacyKey::unpaid_messages) {
        state.changed = false;
        return save_messages_choice();
    }
    if (*state.key == PrivacyKey::phone_number)
        save_found_by_phone();
    if (*state.key == PrivacyKey::profile_photo)
        save_public_photo();
    session.send(SetPrivacyRule{.key = *state.key, .rule = rule_to_save(state.working)});
    state.changed = false;
    // The settings change when the service has taken them.
    const GlobalPrivacy& before = state.settings->global;
    // The request carries the whole block, so without loaded values it would also overwrite
    // settings that this editor does not show.
    if (!before.flags.has(GlobalPrivacyFlag::loaded))
        return;
    GlobalPrivacy global = before;
    // The read-time switch is shown, and so taken, only while the rule hides the last seen time from someone.
    if (*state.key == PrivacyKey::last_seen && gui_privacy_rule_hides())
        global.flags.set(GlobalPrivacyFlag::hide_read_times, state.hide_read_time);
    if (*state.key == PrivacyKey::gifts && gui_privacy_premium_account()) {
        global.flags.set(GlobalPrivacyFlag::show_gifts_button, state.show_gift_icon);
        global.disallowed_gifts = state.refused_gifts;
    }
    // For keys other than last seen and gifts the copy is untouched, so nothing more is sent.
    if (global.flags != before.flags || global.disallowed_gifts != before.disallowed_gifts)
        session.send(SetGlobalPrivacy{.global = global});
}

void open_awaited_rule();

/// After a save that failed, the settings are the old ones, and the box says why.
void take_settings(Privacy& answer) {
    if (answer.settings)
        state.settings = std::move(answer.settings);
    // The answer to a save does not end the loading, as a request for the settings may still be on
    // its way.
    if (!answer.after_save)
        state.loading = false;
    if (answer.after_save && answer.rc != 0)
        gui_tell_refusal(is_open(state.window) ? state.window : gui_main_window(), cat_text(Text::settings_privacy),
                         answer.rc, answer.error, cat_text(Text::privacy_not_saved),
                         cat_text(Text::privacy_save_unanswered));
    // The Calls rule shows what peer-to-peer is set to.
    if (state.settings && !state.nested && state.key == PrivacyKey::calls && is_open(state.window))
        gui_privacy_rule_page();
    gui_settings_refresh_if_open();
    // Runs after a failed load too, so that the waiting Settings window is released and the user
    // told why.
    if (!state.loading)
        open_awaited_rule();
}

// Puts the Calls editor back in front with the rule and the changed flag it had, so its unsaved
// changes survive the visit. It does nothing when no such window is open, so the functions that
// open an editor call it without asking.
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
    // state.rows was last filled for the peer-to-peer window; without a new page, clicks in the
    // Calls list would be matched with the wrong rows.
    gui_privacy_rule_page();
}

// One window serves the rules and the messages page, so the title given here is replaced at each
// opening. The preview starts hidden, and gui_forward_privacy_preview shows it for the rule of
// forwarded messages.
void build() {
    state.window = add_dialog(
        {
            .title = Text::privacy_title_phone,
            .id = "CVPV",
            .width = 30,
            .height = 60,
            .close_id = RID_PRIVACY_CLOSE,
        },
        tight_column(mui::keep(state.preview_group), MUIA_ShowMe(false),
                     mui::make<ChatView>(mui::keep(state.preview), MUIA_ChatView_PreviewWidth(364),
                                         MUIA_ChatView_ShowNames(true))),
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PRIVACY_ENTRY))),
        button_row(state.buttons, {Text::privacy_done}, RID_PRIVACY_BUTTONS));
}

} // namespace

// The page code binds a reference to this at start-up. That works whichever of the two files is
// initialised first, as the state is not read here.
PrivacyEditorState& privacy_editor() {
    return state;
}

namespace {

bool is_known(PrivacyKey key) {
    if (!state.settings)
        return false;
    return key == PrivacyKey::unpaid_messages ? state.settings->global.flags.has(GlobalPrivacyFlag::loaded)
                                              : (*state.settings)[key].loaded;
}

/// The Settings window waits until the settings come, asked for again unless they are on their way.
void await_rule(PrivacyKey key) {
    // The sign is switched on for the first wait alone. A click on another row meanwhile replaces
    // the remembered key, so the last click wins.
    if (!state.open_when_loaded)
        gui_show_pending(gui_settings_window(), cat_text(Text::settings_privacy_security), true);
    state.open_when_loaded = key;
    if (!state.loading)
        gui_privacy_load();
}

/// Once the settings have come: the editor of the row that was clicked meanwhile, or why it cannot open.
void open_awaited_rule() {
    // Emptied on reading, so that a later answer does not open the editor a second time.
    const std::optional<PrivacyKey> key = std::exchange(state.open_when_loaded, std::nullopt);
    if (!key)
        return;
    mui::Window* settings = gui_settings_window();
    gui_show_pending(settings, cat_text(Text::settings_privacy_security), false);
    if (!is_open(settings))
        return;
    if (is_known(*key))
        return *key == PrivacyKey::unpaid_messages ? gui_privacy_messages_open() : gui_privacy_editor_open(*key);
    // Without any settings there is no code to read, so this counts as a missing answer.
    const int32_t why = !state.settings                       ? API_ERR_TRANSPORT
                        : *key == PrivacyKey::unpaid_messages ? state.settings->global.load_rc
                                                              : (*state.settings)[*key].load_rc;
    Requester_Message(settings, {}, cat_text(Text::settings_privacy_security), cat_text(Text::ok_button), "%s",
                      cat_text(why == API_ERR_TRANSPORT ? Text::privacy_load_unanswered : Text::privacy_load_refused));
}

} // namespace

// The flag stays set until take_settings gets the answer to a load; meanwhile await_rule does not
// ask again, and rows without a value read as loading.
void gui_privacy_load() {
    state.loading = true;
    session.send(PrivacyWanted{});
}

void gui_privacy_editor_open(PrivacyKey key) {
    if (to_underlying(key) >= std::size(titles))
        return;
    if (!is_known(key))
        return await_rule(key);
    // Has to come before the load: it brings state.window, list and buttons back to the main
    // editor, which would otherwise not be the ones filled.
    gui_close_p2p_window();
    if (!state.window)
        build();
    gui_privacy_rule_load(key);
    gui_privacy_rule_page();
    open_dialog(state.window, state.list);
}

void gui_privacy_messages_open() {
    if (!is_known(PrivacyKey::unpaid_messages))
        return await_rule(PrivacyKey::unpaid_messages);
    gui_close_p2p_window();
    if (!state.window)
        build();
    const GlobalPrivacy& global = state.settings->global;
    // This page does not go through gui_privacy_rule_load, so the key, the choice, the changed
    // flag, the title and the buttons are set here. The key is what makes press_button save the
    // messages choice.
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

// Null until the first settings have come. take_settings may replace the object, so a caller must
// not hold the pointer across an answer.
const PrivacySettings* gui_privacy_settings() {
    return state.settings.get();
}

void gui_privacy_switch_archive_and_mute() {
    if (!state.settings || !state.settings->global.flags.has(GlobalPrivacyFlag::loaded))
        return;
    // A reference to the loaded settings, so the flag turns over in them at once, before the
    // service answers. The whole block is then sent.
    GlobalPrivacy& global = state.settings->global;
    global.flags.set(GlobalPrivacyFlag::archive_new_chats, !global.flags.has(GlobalPrivacyFlag::archive_new_chats));
    session.send(SetGlobalPrivacy{.global = global});
}

bool gui_privacy_refresh_preview(const mui::Area* object) {
    // Worked out before the early return, so the caller learns whether the object is the editor's
    // even if nothing is drawn. Null stands for a full refresh and gives false.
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
    // Both lists are replaced, not merged, so an exception taken out in the picker disappears
    // here. The flags are set or cleared the same way.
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
    // This runs at the end of a batch, whatever was in it, so the comparison keeps the page from
    // being rebuilt for an unchanged profile. The rebuild stores the new snapshot.
    if (depends && is_open(state.window) && !state.nested && gui_privacy_profile_now() != state.shown_profile)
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
    app.on<Privacy>(take_settings);
    // The public photo is saved with the editor, which may have closed since: then the settings are in front.
    app.on(photo_change_asked, [](const PhotoSet& answer, mui::Window*& over) {
        if (!answer.is(PhotoTarget::public_photo))
            return;
        if (is_open(state.window))
            over = state.window;
        else if (mui::Window* settings = gui_settings_window(); is_open(settings))
            over = settings;
    });
    app.on_id(RID_PRIVACY_ENTRY, click_row);
    app.on_id(RID_PRIVACY_BUTTONS, press_button);
    app.on_id(RID_P2P_CLOSE, [] {
        if (changes_may_go())
            gui_close_p2p_window();
    });
    // Closed by its gadget or Esc, the editor drops what was changed as Cancel does, and asks the same.
    app.on_id(RID_PRIVACY_CLOSE, [] {
        // Ignored while the peer-to-peer window is open, as state.window is then that window and
        // not the one whose gadget was used.
        if (!state.nested && changes_may_go())
            close_dialog(state.window);
    });
    register_privacy_picker(app);
}
