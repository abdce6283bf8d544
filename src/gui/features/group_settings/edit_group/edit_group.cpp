// The Edit group window: name, description, the list of settings, and saving what changed.

#include "base/text_cut.h"
#include "core/catalog.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/compose_hooks.h"
#include "gui/session/group_hooks.h"
#include "gui/session/info_hooks.h"
#include "gui/session/option_bytes.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/colors/color_window.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/picker/picker.h"
#include "texts/group_settings.h"
#include "texts/photo.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/records/communities.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/photos.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/welcome.h"

#include <map>

using mui::keep;

namespace {

// Sizes given to the text fields. They are separate from the two limits below, which are checked
// on saving.
constexpr int32_t name_size = 512;
constexpr int32_t about_size = 1024;
constexpr size_t longest_name = 128; ///< In UTF-16 units, as the service counts.
constexpr size_t longest_about = 255;

/// A bit of the save text's first field.
constexpr uint32_t bit(ChatEdit edit) {
    return static_cast<uint32_t>(edit);
}

// The edit state belongs to one chat at a time, while the maps keep what has arrived for any chat.
// Opening a chat can thus show its details at once, without waiting for an answer.
struct {
    EditState edit;
    mui::Window* window = nullptr;
    InputGroup* name_group = nullptr;
    TextEdit* name_field = nullptr;
    GlyphButton* emoji_button = nullptr;
    InputGroup* about_group = nullptr;
    TextEdit* about_field = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    // Descriptions as they last arrived; a chat without an entry opens with an empty one.
    std::map<DialogIndex, std::string> abouts;
    std::map<DialogIndex, std::string> titles;   ///< Whole, where a row's title is cut.
    std::map<DialogIndex, ChatListRow> profiles; ///< As the info panel last had them: their titles are whole.
    // The first of the pair holds the bits of the user's abilities in the chat, the second the
    // summary they came with.
    std::map<DialogIndex, std::pair<int32_t, ChatMemberSummary>> summaries;
    std::map<DialogIndex, std::string> linked_titles; ///< Of the discussion group or channel, as the summary names it.
} state;

// Runs once, at the first opening. Channels and groups share the window, so gui_edit_group_open
// sets the title and the name label again each time.
void build_window() {
    auto name = mui::make<InputGroup>(
        keep(state.name_group), MUIA_InputGroup_AvatarSize(76), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(12),
        MUIA_InputGroup_PhotoHook(FieldHook([] { app_return_id(RID_EDITGROUP_PHOTO); })),
        MUIA_InputGroup_Label(cat_text(Text::group_name)), text_field(state.name_field, name_size),
        glyph_button(state.emoji_button, GlyphKind::emoji, Slot::field_bg, tooltip(Text::tip_insert_emoji),
                     mui::when(MUIA_Pressed, false, raises(RID_EDITGROUP_EMOJI))));
    auto about = mui::make<InputGroup>(keep(state.about_group), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10),
                                       text_field(state.about_field, about_size,
                                                  MUIA_TextEdit_Placeholder(cat_text(Text::description_optional)),
                                                  MUIA_TextEdit_MaxLines(8)));
    state.window = add_dialog(
        {.title = Text::edit_group, .id = "CVMG", .width = 30, .height = 70}, std::move(name), std::move(about),
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_EDITGROUP_LIST))),
        button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_EDITGROUP_BUTTONS));
}

/// The picker opens beside the button and writes ":name:" at the name field's cursor.
void pick_emoji() {
    if (!is_open(state.window) || !state.emoji_button || state.edit.chat == no_dialog)
        return;
    GlyphButton& button = *state.emoji_button;
    TextEdit& name = *state.name_field;
    // The button's box is relative to its window, so the window's origin is added before the
    // picker is placed at the right edge.
    const Rect box = button.box().translated(button.window()->box().origin());
    emojiwin_open(button, {box.right(), box.y}, {.emoji = [&name](EmojiNumber emoji) {
                      insert_emoji_code(name, emoji);
                      return false;
                  }});
    // The click went to the button; making the name field active again lets typing go on where the
    // emoji was written.
    if (is_open(state.window))
        state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&name));
}

/// The field shows the picked photo at once, or with none the picture that stands for no photo.
void gui_reset_picked_photo(PhotoKind kind, std::string_view path) {
    // The preview key depends on the kind alone, so two photos picked in a row share it. The
    // earlier picture must be forgotten before the new file is announced under the same key.
    const uint32_t key = photowin_preview_key(kind);
    img_forget(PictureKind::avatar, key);
    img_file_arrived(PictureKind::avatar, key, path);
    state.name_group->set(MUIA_InputGroup_Picture, key);
}

/// The chat's photo goes to the worker as soon as it is cropped, or removed once that is confirmed.
void choose_photo() {
    // The callback below keeps this copy, so a photo goes to the chat it was picked for even if
    // the window has turned to another by then.
    const DialogIndex chat = state.edit.chat;
    if (!is_open(state.window) || chat == no_dialog)
        return;
    const bool has_photo = img_ready_path(PictureKind::avatar, state.edit.row.peer_key).has_value();
    const bool remove = photowin_menu(*state.name_group, state.window, has_photo, Text::photo_crop_hint,
                                      photo_kind_of_chat(chat), [chat](const std::string& path, PhotoKind kind) {
                                          session.send(SetProfilePhoto{.target = chat, .file = path});
                                          gui_reset_picked_photo(kind, path);
                                      });
    // A request without a file removes the photo. The picture changes only once that request has
    // been sent.
    if (remove && session.send(SetProfilePhoto{.target = chat}))
        gui_reset_picked_photo(photo_kind_of_chat(chat), {});
}

/// The chat's row, with the whole title and the member count of its profile when the info panel has had it.
ChatListRow row_with_profile(const ChatListRow& row) {
    // Works on a copy, so the row in the chat list is left as it is.
    ChatListRow edited = row;
    if (const auto profile = state.profiles.find(row.id); profile != state.profiles.end()) {
        edited.title = profile->second.title;
        // A negative count means that the profile did not know it; the row's own number then
        // stays.
        if (profile->second.member_count >= 0)
            edited.member_count = profile->second.member_count;
    }
    return edited;
}

// Frames the field in error and puts the cursor there. The result is always false, and save
// discards it while leaving the window open.
bool refuse(InputGroup& group, TextEdit& field) {
    group.set(MUIA_InputGroup_ErrorFrame, true);
    state.window->set(MUIA_Window_ActiveObject, &field);
    return false;
}

// Each switch takes two bits, one for "was changed" and one for "is on now". Switching off gives
// the first alone, switching on gives both, and an untouched switch gives 0 even when it is on.
uint32_t switch_bits(const Setting& setting, uint32_t changed, uint32_t on) {
    return setting.changed() ? changed | (setting.now ? on : 0) : 0;
}

/// What the window would save, as bits of `ChatEdit`; 0 when nothing was changed.
uint32_t pending_changes(std::string_view name, std::string_view about) {
    const EditState& edit = state.edit;
    uint32_t mask = 0;
    if (name != edit.name)
        mask |= bit(ChatEdit::title);
    if (about != edit.about)
        mask |= bit(ChatEdit::about);
    mask |= switch_bits(edit.signatures, bit(ChatEdit::signatures), bit(ChatEdit::signatures_on));
    // Signatures and their profiles are one change to the service. If only the profiles were
    // touched, the signatures are sent again with their present value.
    if (edit.signature_profiles.changed() && !edit.signatures.changed())
        mask |= bit(ChatEdit::signatures) | (edit.signatures.now ? bit(ChatEdit::signatures_on) : 0);
    // Profiles count only while signatures are on. Turning on profiles alone gives signatures,
    // signatures_on and signature_profiles; turning them off again gives the first two without the
    // third.
    if (edit.signatures.now && edit.signature_profiles.now && (mask & bit(ChatEdit::signatures)))
        mask |= bit(ChatEdit::signature_profiles);
    mask |= switch_bits(edit.autotranslation, bit(ChatEdit::autotranslation), bit(ChatEdit::autotranslation_on));
    mask |= switch_bits(edit.history_hidden, bit(ChatEdit::history), bit(ChatEdit::history_hidden));
    mask |= switch_bits(edit.join_to_send, bit(ChatEdit::join_to_send), bit(ChatEdit::join_to_send_on));
    mask |= switch_bits(edit.join_request, bit(ChatEdit::join_request), bit(ChatEdit::join_request_on));
    // Accompanies a changed join request and is never a change by itself.
    if ((mask & bit(ChatEdit::join_request)) && edit.apply_to_links == 1)
        mask |= bit(ChatEdit::join_request_for_links);
    mask |= switch_bits(edit.no_forwards, bit(ChatEdit::protection), bit(ChatEdit::protection_on));
    // The forum and its tabs travel together, so a change to either sends both present values.
    // With the forum on, switching on tabs gives forum, forum_on and forum_tabs.
    if (edit.forum.changed() || edit.forum_tabs.changed())
        mask |= bit(ChatEdit::forum) | (edit.forum.now ? bit(ChatEdit::forum_on) : 0)
                | (edit.forum_tabs.now ? bit(ChatEdit::forum_tabs) : 0);
    if (edit.username.changed())
        mask |= bit(ChatEdit::username);
    // Without a summary the old price counts as -1, so a chosen price of 0 is a change. A choice
    // of 10 where the summary already says 10 is none.
    if (edit.pending_price && *edit.pending_price != (edit.summary ? edit.summary->dm_price : -1))
        mask |= bit(ChatEdit::message_price);
    // A choice made on the Discussion page counts without being compared to the present link, so
    // choosing the same group again is also saved.
    if (edit.discussion)
        mask |= bit(ChatEdit::discussion);
    if (!edit.username_order.empty())
        mask |= bit(ChatEdit::username_order);
    return mask;
}

// Asks about the fields as they stand now, including text that was typed but not yet sent.
bool has_pending_changes() {
    return pending_changes(state.name_field->get(MUIA_String_Contents), state.about_field->get(MUIA_String_Contents))
           != 0;
}

void save() {
    EditState& edit = state.edit;
    // Button 0 is Save. Any other value closes the window without saving.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0) {
        close_dialog(state.window);
        return;
    }
    // One save at a time: a second click before the answer would send the same changes again.
    if (edit.saving)
        return;
    const std::string name(state.name_field->get(MUIA_String_Contents));
    const std::string about(state.about_field->get(MUIA_String_Contents));
    // Frames from an earlier refusal go first, so that only a field that fails now is marked.
    state.name_group->set(MUIA_InputGroup_ErrorFrame, false);
    state.about_group->set(MUIA_InputGroup_ErrorFrame, false);
    // An unchanged name is not checked, so a chat whose name breaks the limit can still save its
    // other settings. An emoji outside the basic plane counts as two units: 64 of them just fit,
    // 65 make 130 and are refused.
    if (name != edit.name && (name.empty() || txt_utf16_length(name) > longest_name))
        return (void)refuse(*state.name_group, *state.name_field);
    if (about != edit.about && txt_utf16_length(about) > longest_about)
        return (void)refuse(*state.about_group, *state.about_field);
    const uint32_t mask = pending_changes(name, about);
    const bool price_changed = (mask & bit(ChatEdit::message_price)) != 0;
    // With nothing to send, Save simply closes the window.
    if (mask == 0) {
        close_dialog(state.window);
        return;
    }
    // The texts are filled in whether they changed or not; the bits in `changes` say which of them
    // count.
    EditChat change{.chat = edit.chat,
                    .changes = Flags<ChatEdit>::from_bits(mask),
                    .title = name,
                    .about = about,
                    .username = edit.username.now,
                    .username_order = edit.username_order};
    if (edit.discussion)
        change.discussion = EditChat::Discussion{edit.discussion->id_text, edit.discussion->uncover_history};
    // The price bit is set only when a pending price exists, so there is a value to read here.
    if (price_changed)
        change.message_price = *edit.pending_price;
    // If the request could not be sent, the flag stays false, the window stays open and Save can
    // be tried again.
    edit.saving = session.send(change);
    if (edit.saving)
        gui_show_pending(state.window, cat_text(Text::edit_group), true);
}

void take_save_answer(const ProfileActionDone& answer) {
    EditState& edit = state.edit;
    // The same answer type serves other actions and other chats, so it counts only for the edited
    // chat while a save is under way.
    if (answer.action != ProfileAction::edit_chat || answer.chat != edit.chat || !edit.saving)
        return;
    const std::string_view error = answer.error;
    edit.saving = false;
    gui_show_pending(state.window, cat_text(Text::edit_group), false);
    // Success closes the window. A refusal leaves it open with what was entered, to be corrected
    // or sent again.
    if (answer.ok()) {
        close_dialog(state.window);
        return;
    }
    gui_tell_refusal(state.window, cat_text(Text::edit_group), answer.rc, error, cat_text(Text::settings_not_saved),
                     cat_text(Text::chat_change_unanswered));
}

// Keeps the summary for later openings, passes it on to the other windows and, if the chat is
// being edited, refreshes the edit state. An answer without a summary changes nothing.
void take_summary(ChatSummary& answer) {
    ChatMemberSummary* summary = answer.summary.get();
    if (!summary)
        return;
    const DialogIndex chat = answer.chat;
    const auto abilities = static_cast<int32_t>(answer.abilities.bits());
    gui_take_option_bytes(summary->boost_levels);
    state.summaries[chat] = {abilities, *summary};
    // A chat without a link gets an empty title, which clears one left from a link that has since
    // ended.
    state.linked_titles[chat] = summary->has_linked ? answer.linked_title : std::string();
    chat_summary_arrived(chat, abilities, *summary);
    if (chat == state.edit.chat) {
        // A group chosen but not saved has already set its own title, and the summary still names
        // the old one.
        if (!state.edit.discussion)
            state.edit.discussion_title = state.linked_titles[chat];
        state.edit.summary = *summary;
        state.edit.abilities = abilities;
        state.edit.history_hidden.load(summary->history_hidden);
        if (is_open(state.window))
            gui_chat_settings_fill();
    }
}

// Changes the pending value alone, and saving compares it with the loaded one. Toggling twice
// therefore leaves nothing to save.
void toggle(Setting& setting) {
    setting.now = !setting.now;
    gui_chat_settings_fill();
}

// Ties the rows of the settings list to what they do. The switches wait for Save, while leaving a
// community and deleting the chat are sent as soon as they are confirmed.
void install_row_actions() {
    gui_settings_on_row(SettingsRow::signatures, [] { toggle(state.edit.signatures); });
    gui_settings_on_row(SettingsRow::signature_profiles, [] { toggle(state.edit.signature_profiles); });
    gui_settings_on_row(SettingsRow::autotranslation, [] {
        // Switching off is always possible. Switching on needs the feature unlocked; otherwise the
        // boost status is requested and the switch stays as it was.
        if (state.edit.autotranslation.now || !gui_autotranslation_locked())
            toggle(state.edit.autotranslation);
        else
            gui_boost_status_ask();
    });
    gui_settings_on_row(SettingsRow::appearance, [] {
        // The levels held in this copy are renewed from the session before the color window reads
        // them.
        if (state.edit.summary)
            state.edit.summary->boost_levels = gui_option_bytes();
        // The color window receives a pointer into the edit state, or null when no summary has
        // arrived yet.
        colorwin_open_chat(state.edit.row, state.edit.summary ? &*state.edit.summary : nullptr);
    });
    // The log takes the main window, which this window would stay in front of and hide. It goes for the log, but
    // not with changes that are not saved yet unless the user lets them go.
    gui_settings_on_row(SettingsRow::recent_actions, [] {
        const DialogIndex chat = state.edit.chat;
        // The question appears only if there is something to lose, and any answer but 1 keeps the
        // window and its changes.
        if (has_pending_changes()
            && Requester_Message(state.window, {}, cat_text(Text::edit_group), cat_text(Text::buttons_close_anyway),
                                 "%s", cat_text(Text::discard_changes_question))
                   != 1)
            return;
        close_dialog(state.window);
        open_recent_actions(chat);
    });
    gui_settings_on_row(SettingsRow::administrators, [] { open_members(state.edit.row, MemberListMode::admins); });
    gui_settings_on_row(SettingsRow::members, [] { open_members(state.edit.row, MemberListMode::recent); });
    gui_settings_on_row(SettingsRow::removed_users, [] { open_members(state.edit.row, MemberListMode::removed); });
    gui_settings_on_row(SettingsRow::invite_links, [] { open_invite_links(state.edit.row); });
    gui_settings_on_row(SettingsRow::member_requests, [] { open_join_requests(state.edit.row); });
    gui_settings_on_row(SettingsRow::add_to_community, [] { open_community_choice(state.edit.row); });
    gui_settings_on_row(SettingsRow::leave_community, [] {
        const std::string title = format_text("\x1b"
                                              "b%s\x1b"
                                              "n",
                                              txt_to_plain(state.edit.name));
        // The bar separates the buttons and the star marks the default one, as in MUI requesters.
        // Remove comes first, so it answers 1.
        const std::string buttons = format_text("*%s|%s", cat_text(Text::remove_button), cat_text(Text::cancel_button));
        const std::string question = cat_format(Text::ask_remove_from_community, title);
        if (Requester_Message(state.window, {}, cat_text(Text::program_name), buttons, "%s", cut_text(question, 400))
            == 1)
            session.send(LeaveCommunity{.chat = state.edit.chat});
    });
    gui_settings_on_row(SettingsRow::delete_chat, [] {
        const bool channel = state.edit.is_broadcast();
        if (Requester_Message(state.window, {}, cat_text(channel ? Text::delete_channel : Text::delete_group),
                              cat_text(Text::buttons_delete_chat), "%s",
                              cat_text(channel ? Text::ask_delete_channel : Text::ask_delete_group))
            == 1) {
            // The window closes without waiting for the answer. The chat stays in the edit state
            // until chat_removed reports that it is gone.
            session.send(DeleteChat{.chat = state.edit.chat, .mode = DeleteChatMode::for_everyone});
            close_dialog(state.window);
        }
    });
}

} // namespace

// Connects the window to its events and to the hooks that other parts of the program call. Several
// handlers update both the kept summary and the edit state's, because these are separate copies.
void register_edit_group(Registry& app) {
    app.owns(state);
    app.on_id(RID_EDITGROUP_LIST, gui_chat_settings_click);
    app.on_id(RID_EDITGROUP_BUTTONS, save);
    app.on_id(RID_EDITGROUP_PHOTO, choose_photo);
    app.on_id(RID_EDITGROUP_EMOJI, pick_emoji);
    app.on<ChatSummary>(take_summary);
    app.on(profile_action_done, take_save_answer);
    app.on(is_edited_chat, [](DialogIndex chat) { return gui_edit_group_chat() == chat; });
    app.on(edited_chat_window, [](DialogIndex chat) -> mui::Window* {
        // The test against no_dialog matters because the edit state holds that value after its
        // chat was removed, and the two would otherwise match.
        return chat != no_dialog && chat == state.edit.chat && is_open(state.window) ? state.window : nullptr;
    });
    app.on(settings_notice, gui_edit_group_notice);
    app.on(community_changed, gui_edit_group_community);
    // This and the next two hooks store what arrives for any chat. An open window keeps its texts,
    // so typing is not overwritten; the next opening uses the new ones.
    app.on(chat_profile_arrived, [](DialogIndex chat, const ChatListRow& profile) { state.profiles[chat] = profile; });
    app.on(chat_about_arrived, [](DialogIndex chat, std::string_view about) { state.abouts[chat] = about; });
    app.on(chat_title_arrived, [](DialogIndex chat, std::string_view title) { state.titles[chat] = title; });
    app.on(info_manage_chat, [](const ChatListRow& chat) { gui_edit_group_open(chat.id); });
    // Joining or leaving a community shows at once in the list.
    app.on(chat_row_updated, [](DialogIndex chat) {
        const ChatListRow* row = gui_chat_row(chat);
        EditState& edit = state.edit;
        // Row updates come for many reasons. The list is refilled only when membership of a
        // community really differs.
        if (!row || chat != edit.chat || row->has(RowFlag2::in_community) == edit.row.has(RowFlag2::in_community))
            return;
        // Only this flag is taken over; the rest of the row stays as it was when the window
        // opened.
        edit.row.flags2.set(RowFlag2::in_community, row->has(RowFlag2::in_community));
        if (is_open(state.window))
            gui_chat_settings_fill();
    });
    // A chat that was deleted, or that the user was removed from, has nothing left to edit.
    // Its pages go with it, as they do when the window turns to another chat.
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat != state.edit.chat)
            return;
        if (is_open(state.window))
            close_dialog(state.window);
        // From here on, late answers about the removed chat no longer match the edited one.
        state.edit.chat = no_dialog;
        settings_chat_changed(no_dialog);
    });
    app.on(photo_change_asked, [](const PhotoSet& answer, mui::Window*& over) {
        // Names this window as the one to ask over, but only for its own chat. A negative target
        // is ruled out first, so it cannot match a negative value in the edit state.
        if (answer.target >= 0 && answer.target == state.edit.chat && is_open(state.window))
            over = state.window;
    });
    // The field showed the picked photo until the service had it; now it shows the chat's own, new or kept.
    app.on(chat_photo_answered, [](DialogIndex chat) {
        if (is_open(state.window) && chat == state.edit.chat)
            state.name_group->set(MUIA_InputGroup_Picture, state.edit.row.peer_key);
    });
    // A link made, revoked or deleted in "Invite links" counts at once in the row that opened it.
    app.on(invite_links_arrived, [](DialogIndex chat) {
        const std::optional<int32_t> active = own_active_invite_links(chat);
        // No value means that the count is not known, and the numbers already held stay as they
        // are.
        if (!active)
            return;
        if (auto kept = state.summaries.find(chat); kept != state.summaries.end())
            kept->second.second.invites = *active;
        // An equal count ends here, which spares the list a needless refill.
        if (chat != state.edit.chat || !state.edit.summary || state.edit.summary->invites == *active)
            return;
        state.edit.summary->invites = *active;
        if (is_open(state.window))
            gui_chat_settings_fill();
    });
    app.on(join_request_decided, [](DialogIndex chat) {
        // Each decision takes one request off the count. It stops at 0, so a decision on a count
        // that is already 0 leaves 0.
        if (auto kept = state.summaries.find(chat); kept != state.summaries.end())
            kept->second.second.requests = std::max(0, kept->second.second.requests - 1);
        if (chat != state.edit.chat || !state.edit.summary)
            return;
        state.edit.summary->requests = std::max(0, state.edit.summary->requests - 1);
        if (is_open(state.window))
            gui_chat_settings_fill();
    });
    app.on_start(Rank::any, install_row_actions);
}

// The settings pages share this one object. It is overwritten when another chat opens, so code
// that waits for an answer must keep the chat's index and compare it, as the Discussion page does.
EditState& edit_state() {
    return state.edit;
}

mui::Window* edit_group_window() {
    return state.window;
}

// Does nothing before the window was first built, so callers need not check for that.
void gui_chat_settings_fill() {
    if (state.list)
        gui_chat_settings_fill_list(*state.list);
}

// Tells which chat the window was last turned to. It asks whether the window exists, not whether
// it is open.
DialogIndex gui_edit_group_chat() {
    return state.window ? state.edit.chat : no_dialog;
}

// Applies a joined or left community to the kept summary and, for the edited chat, to the flag and
// the summary in the edit state. On leaving, the title is emptied whatever was passed.
void gui_edit_group_community(DialogIndex chat, bool in_community, PeerKey community, std::string_view title) {
    const auto keep = [&](ChatMemberSummary& summary) {
        summary.channel_key = community;
        summary.channel_title = in_community ? title : std::string_view{};
    };
    if (auto kept = state.summaries.find(chat); kept != state.summaries.end())
        keep(kept->second.second);
    if (chat != state.edit.chat)
        return;
    state.edit.row.flags2.set(RowFlag2::in_community, in_community);
    if (state.edit.summary)
        keep(*state.edit.summary);
    gui_chat_settings_fill();
}

void gui_edit_group_notice(std::string_view text) {
    if (state.list)
        state.list->set(MUIA_ListPanel_InfoText, text);
}

// Turns the window to a chat: builds it if needed, resets the edit state, loads it from the row
// and the kept details, and then fills the fields. Users, and chats without a row, are ignored.
void gui_edit_group_open(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    if (!row || row->kind == PeerKind::user)
        return;
    if (!state.window)
        build_window();
    EditState& edit = state.edit;
    // Called before the reset below, so the pages of the previous chat still find its state when
    // they are told.
    if (edit.chat != chat)
        settings_chat_changed(chat);
    // Drops unsaved changes, also when the same chat is opened again.
    edit = {};
    edit.chat = chat;
    edit.row = row_with_profile(*row);
    // The whole title, unless it is older than the row's.
    const auto title = state.titles.find(chat);
    // The kept title must begin with the row's. "Friends of the old cinema" completes a row cut to
    // "Friends of the old", but after a rename to "Film club" it no longer fits and the row's
    // title is used.
    const bool whole = title != state.titles.end() && title->second.starts_with(edit.row.title.view());
    edit.name = whole ? std::string_view(title->second) : edit.row.title.view();
    const auto about = state.abouts.find(chat);
    edit.about = about != state.abouts.end() ? about->second : "";
    // The loaded values are the baseline against which later changes to the switches are measured.
    edit.signatures.load(row->has(RowFlag2::signatures));
    edit.signature_profiles.load(row->has(RowFlag2::signature_profiles));
    edit.autotranslation.load(row->autotranslation);
    edit.forum.load(row->has(RowFlag2::forum));
    edit.forum_tabs.load(row->has(RowFlag2::forum_tabs));
    edit.username.load(row->username.view());
    edit.join_to_send.load(row->has(RowFlag2::join_to_send));
    edit.join_request.load(row->has(RowFlag2::join_request));
    edit.no_forwards.load(row->no_forwards);
    // The summary of an earlier answer fills in abilities, history and the linked title at once; a
    // newer one replaces it through take_summary.
    if (const auto summary = state.summaries.find(chat); summary != state.summaries.end()) {
        edit.abilities = summary->second.first;
        edit.summary = summary->second.second;
        edit.history_hidden.load(edit.summary->history_hidden);
        edit.discussion_title = state.linked_titles[chat];
    } else {
        // Until a summary arrives, a basic group counts as hiding its history and other chats as
        // showing it.
        edit.history_hidden.load(edit.is_basic_group());
    }
    const bool channel = edit.is_broadcast();
    state.window->set(MUIA_Window_Title, cat_text(channel ? Text::edit_channel : Text::edit_group));
    state.name_group->set(MUIA_InputGroup_Label(cat_text(channel ? Text::channel_name : Text::group_name)),
                          MUIA_InputGroup_Picture(row->peer_key), MUIA_InputGroup_AvatarName(row->title.view()),
                          MUIA_InputGroup_ErrorFrame(false));
    state.about_group->set(MUIA_InputGroup_ErrorFrame, false);
    // The fields receive exactly the texts kept in the edit state, so pending_changes finds no
    // difference until the user types.
    state.name_field->set(MUIA_String_Contents, edit.name);
    state.about_field->set(MUIA_String_Contents, edit.about);
    // Filled before the window opens, so it does not first appear with the rows of the previous
    // chat.
    gui_chat_settings_fill();
    open_dialog(state.window, state.name_field);
    // For the first words of the welcome message in its row.
    if (edit.has_right(AdminRight::manage_welcome))
        session.send(QuickRepliesWanted{.chat = chat});
}
