// "Edit tag": the short title shown next to a member's name, with a message that shows how it looks.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/members/parts.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/members.h"
#include "worker/protocol/records/profile_actions.h"

#include <utility>

namespace {

// Sets the room in the field and the length to which a stored tag is cut as the window opens.
constexpr size_t longest_tag = 16;

// The numbers matter: gui_member_tag_preview casts a role straight to SenderTagKind, so both must
// keep the same values.
enum class Role : uint8_t { member = 0, admin = 1, owner = 2 };

// One window serves all members in turn. The pointers stay null until build_window fills them,
// which the functions below test before they use them.
struct {
    mui::Window* window = nullptr;
    ChatView* preview = nullptr;
    TextEdit* field = nullptr;
    ListPanel* note = nullptr;
    PanelButton* buttons = nullptr;

    // True from a sent save until its answer. It blocks a second save, and gui_member_tag_answered
    // ignores answers while it is false.
    bool busy = false;
    DialogIndex chat = no_dialog;
    std::string id_text; ///< "0" for the account's own tag.
    Role role = Role::member;
    // Kept here because the preview is handed its address; a local would be gone once the function
    // returned.
    CVChatMsg message;
} state;

// Builds on the first call and returns at once later, so the window and its handlers exist once.
void build_window() {
    if (state.window)
        return;
    auto field = text_field(state.field, static_cast<int32_t>(longest_tag + 1),
                            MUIA_TextEdit_Placeholder(cat_text(Text::tag_placeholder)));
    // Each change of the text leads to gui_member_tag_preview, Enter to the same save as the
    // button.
    field->on(MUIA_String_Contents, raises(RID_TAG_TYPED));
    field->on(MUIA_String_Acknowledge, raises(RID_TAG_ENTER));
    state.window = add_dialog(
        {.title = Text::edit_tag, .id = "CVTG"},
        mui::make<ListPanel>(mui::keep(state.note), MUIA_ListPanel_FitContent(true)),
        mui::make<ChatView>(mui::keep(state.preview), MUIA_ChatView_PreviewWidth(320), MUIA_ChatView_ShowNames(true)),
        mui::make<InputGroup>(MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(8), MUIA_InputGroup_Inset(8),
                              std::move(field)),
        button_row(state.buttons, {Text::button_save, Text::button_cancel}, RID_TAG_BUTTONS));
}

} // namespace

/// Emoji go, tabs and line breaks become blanks, and at most 63 bytes stay.
std::string gui_member_tag_sanitise(std::string_view text) {
    // The loop tests the length before it adds a piece, so the last one may go over: 61 bytes and
    // a piece of 3 make 64, which cut_text at the end brings back within 62.
    constexpr size_t most_bytes = 62;
    std::string tag;
    while (!text.empty() && tag.size() < most_bytes) {
        // Taken unit by unit, so that an emoji of several bytes is left out whole.
        const TextUnit unit = txt_next_unit(text);
        const std::string_view piece = text.substr(0, unit.size);
        text.remove_prefix(unit.size);
        if (unit.is_emoji())
            continue;
        // Each byte is replaced by itself: a carriage return with a line feed gives two blanks,
        // not one.
        for (const char letter : piece)
            tag += letter == '\t' || letter == '\n' || letter == '\r' ? ' ' : letter;
    }
    return std::string(cut_text(tag, most_bytes));
}

// Runs on every change in the field and once as the window opens.
void gui_member_tag_preview() {
    if (!state.preview)
        return;
    const std::string typed = gui_member_tag_sanitise(state.field->get(MUIA_String_Contents));
    // Only a view: it points into the string above or at a catalogue text, so that string has to
    // live to the end of the function.
    std::string_view tag = typed;
    // With an empty field an owner or administrator is shown by the name of the role, a plain
    // member without a tag.
    if (tag.empty() && state.role != Role::member)
        tag = cat_text(state.role == Role::owner ? Text::role_owner : Text::role_admin);
    state.message.sender_tag = tag.substr(0, 39);
    state.message.sender_tag_kind = static_cast<SenderTagKind>(state.role);
    state.preview->call(MUIM_ChatView_SetMessages, std::vector<const CVChatMsg*>{&state.message}, ListChange::new_chat);
}

void gui_member_tag_open(const ChatListRow& chat, const ChatListRow& member) {
    build_window();
    state.chat = chat.id;
    const bool own = member.has(RowFlag::self);
    state.id_text = own ? "0" : std::string(member.id_text.view());
    // The creator is tested first, so a row that carries both marks counts as the owner.
    state.role = member.has(RowFlag::creator)           ? Role::owner
                 : member.has(RowFlag::member_is_admin) ? Role::admin
                                                        : Role::member;
    // A window closed while it waited wakes as it opens again; the late answer finds it no longer waiting.
    if (std::exchange(state.busy, false))
        gui_show_pending(state.window, cat_text(Text::edit_tag), false);
    // Starts from an empty message, so nothing of the member shown before stays in the preview.
    state.message = CVChatMsg{};
    state.message.id = 1;
    state.message.date = time_now();
    state.message.sender = member.peer_key;
    state.message.name = std::string(member.title.view());
    state.message.text = std::string(cat_text(Text::tag_placeholder));
    const std::string current = gui_member_tag_sanitise(member.rank.view()).substr(0, longest_tag);
    const TextId placeholder = state.role == Role::owner   ? Text::role_owner
                               : state.role == Role::admin ? Text::role_admin
                                                           : Text::tag_placeholder;
    state.field->set(MUIA_TextEdit_Placeholder, cat_text(placeholder));
    // Set quietly, as the typed event would only repeat the preview; the call near the end draws
    // it once, when role, message and field are all in place.
    state.field->set_quietly(MUIA_String_Contents, current);
    const std::string name(member.short_name.empty() ? member.title.view() : member.short_name.view());
    const std::string note = own ? std::string(cat_text(Text::tag_note_own)) : cat_format(Text::tag_note_other, name);
    // The panel is reused, and without this the notes of earlier members would pile up.
    state.note->call(MUIM_ListPanel_Clear);
    state.note->call(MUIM_ListPanel_AddEntry, note_row(note, NoteFlag::plain));
    gui_member_tag_preview();
    open_dialog(state.window, state.field);
}

// Enter and the Save button come with true, the other button with false.
void gui_member_tag_save(bool save) {
    if (!state.window)
        return;
    // Closing leaves a running request alone: its answer still clears the waiting state, or the
    // next opening does.
    if (!save) {
        close_dialog(state.window);
        return;
    }
    if (state.busy || state.chat < 0)
        return;
    // Trimmed last, since cleaning can turn a tab or line break at the edge into a blank. An empty
    // result is sent too.
    const std::string tag(trim(gui_member_tag_sanitise(state.field->get(MUIA_String_Contents))));
    // Takes the result of sending: if that fails, the window does not wait and the user can press
    // again.
    state.busy = session.send(SetRank{.chat = state.chat, .user = state.id_text, .rank = tag});
    if (state.busy)
        gui_show_pending(state.window, cat_text(Text::edit_tag), true);
}

// An answer counts only while a save is waiting and only for the chat it was sent for.
void gui_member_tag_answered(const ProfileActionDone& answer) {
    if (!state.busy || answer.chat != state.chat)
        return;
    state.busy = false;
    if (!state.window)
        return;
    gui_show_pending(state.window, cat_text(Text::edit_tag), false);
    // Success closes the window; after a refusal it stays open with the typed text, and the
    // message appears over it.
    if (answer.ok())
        return close_dialog(state.window);
    gui_tell_refusal(state.window, cat_text(Text::program_name), answer.rc, answer.error,
                     cat_text(Text::settings_not_saved), cat_text(Text::chat_change_unanswered));
}

void register_member_tag(Registry& app) {
    app.owns(state);
    app.on_id(RID_TAG_TYPED, gui_member_tag_preview);
    app.on_id(RID_TAG_ENTER, [] { gui_member_tag_save(true); });
    // Segment 0 is Save, the first label given in build_window.
    app.on_id(RID_TAG_BUTTONS, [] { gui_member_tag_save(state.buttons->get(MUIA_PanelButton_Value) == 0); });
    // A tag can only be given in a group the user is still in.
    close_with_chat(app, state.window, [] { return state.chat; });
}
