// "Welcome message": the messages with which a group greets new members, written, edited and deleted here.

#include "worker/protocol/records/welcome.h"
#include "base/ascii.h"
#include "base/format.h"
#include "base/text_cut.h"
#include "core/catalog.h"
#include "core/time.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/external.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/compose_hooks.h"
#include "gui/session/session.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/screen.h"
#include "texts/group_settings.h"
#include "worker/protocol/message_lists.h"

#include <algorithm>
#include <utility>

using mui::keep;

namespace {

constexpr int32_t welcome_size = 16384;
// Upper bound in bytes for the preview that start_of cuts; the trimming afterwards can make it
// shorter still.
constexpr size_t most_start_bytes = 47;
constexpr uint16_t default_limit = 5;
// As the message id of a DeleteWelcome this asks for the whole list to go. The same number means
// "no message" in state.editing, so a single deletion has to carry a real, nonzero id.
constexpr int32_t delete_all = 0;
/// Popups of the compose row open this far above it.
constexpr int gap_above_compose = 10;

enum class MenuChoice { none, edit, copy, remove };

// One page serves whichever chat the settings are open for. open_page resets the chat, the record
// and the edit; the handlers below then read them again at each event, and answers are compared
// with `chat` because one for an earlier chat can still arrive.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* edit_bar = nullptr;
    mui::Group* pages = nullptr;
    InputGroup* compose = nullptr;
    TextEdit* field = nullptr;
    GlyphButton* attach = nullptr;
    GlyphButton* emoji = nullptr;
    GlyphButton* send = nullptr;
    ListPanel* limit_notice = nullptr;
    PanelButton* buttons = nullptr;
    // Ties a row of the list to the index of its message in `record`. Note rows are added without
    // an index, and an index counts only for the record the list was last filled from, so a new
    // record needs a refill.
    RowActions<size_t> rows;
    DialogIndex chat = no_dialog;
    // Null from the opening of the page until its first answer, which the list shows as loading.
    // An empty list in it means something else: the answer came and there is nothing to show, or
    // it failed.
    std::unique_ptr<QuickReplyList> record;
    int32_t editing = 0;         ///< The id of the message being edited; 0 while a new one is written.
    std::string unsent;          ///< A new message that waits for its answer; it goes back in the field if it fails.
    int64_t emoji_closed_at = 0; ///< When the picker closed under the pointer, in clock seconds; 0 for none.
} state;

// Runs once, at the first opening, and leaves the window and its parts in `state` for later ones.
// The order of the two pages matters: gui_welcome_buttons picks the compose row as page 0 and the
// limit notice as page 1. The order of the two buttons matters as well, since buttons() tells them
// apart by position.
void build_window() {
    auto compose = mui::make<InputGroup>(
        keep(state.compose), MUIA_Group_Spacing(8), MUIA_InputGroup_VMargin(10), MUIA_InputGroup_Inset(10),
        glyph_button(state.attach, GlyphKind::attach, Slot::field_bg, tooltip(Text::shortcut_attach),
                     mui::when(MUIA_Pressed, false, raises(RID_WELCOME_ATTACH))),
        text_field(state.field, welcome_size, MUIA_TextEdit_Placeholder(cat_text(Text::add_welcome_message)),
                   MUIA_TextEdit_Rich(true), MUIA_TextEdit_MaxLines(8), MUIA_TextEdit_ReturnSends(true),
                   mui::when(MUIA_String_Acknowledge, raises(RID_WELCOME_SEND))),
        glyph_button(state.emoji, GlyphKind::emoji, Slot::field_bg, tooltip(Text::tip_insert_emoji),
                     mui::when(MUIA_Pressed, false, raises(RID_WELCOME_EMOJI))),
        glyph_button(state.send, GlyphKind::send, Slot::panel_bg, tooltip(Text::tip_send),
                     mui::when(MUIA_Pressed, false, raises(RID_WELCOME_SEND))));
    auto limit = mui::make<ListPanel>(keep(state.limit_notice), MUIA_ListPanel_FitContent(true));
    state.window =
        add_dialog({.title = Text::welcome_message, .id = "CVWM", .width = 30, .height = 60},
                   list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_WELCOME_ENTRY))),
                   mui::make<PanelButton>(keep(state.edit_bar), MUIA_ShowMe(false),
                                          MUIA_PanelButton_Text(cat_text(Text::edit_message)),
                                          mui::when(MUIA_PanelButton_IconClicked, raises(RID_WELCOME_EDIT_CANCEL))),
                   mui::pages(keep(state.pages), std::move(compose), std::move(limit)),
                   button_row(state.buttons, {Text::welcome_delete_all, Text::button_close}, RID_WELCOME_BUTTONS));
}

// A record with max 0 names no limit of its own and gets the default: with max 0 the fifth message
// fills the list, with max 1 the first does.
uint16_t limit_of(const QuickReplyList& record) {
    return record.max == 0 ? default_limit : record.max;
}

// False while the record is still loading, so the compose row stays in view until the number of
// messages is known.
bool is_full() {
    return state.record && state.record->messages.size() >= limit_of(*state.record);
}

// Brings the lower part of the window in line with the record and the edit. It has to run after a
// change to either of them; gui_fill_welcome_message and gui_welcome_clear both end with it.
void gui_welcome_buttons() {
    // A full list stops new messages but not changes to old ones, so an edit in progress keeps the
    // compose row in view.
    if (is_full() && state.editing == 0) {
        const uint16_t limit = limit_of(*state.record);
        const std::string notice = cat_format(limit == 1 ? Text::welcome_limit_one : Text::welcome_limit_many, limit);
        const ListRefill refill(*state.limit_notice);
        state.limit_notice->call(MUIM_ListPanel_AddEntry, note_row(notice, NoteFlag::plain | NoteFlag::grey));
        state.pages->set(MUIA_Group_ActivePage, 1);
    } else {
        state.pages->set(MUIA_Group_ActivePage, 0);
        // The field is given the focus on each pass that shows the compose row, so the user can
        // type at once after a refill or a cancelled edit.
        state.window->set(MUIA_Window_ActiveObject, state.field);
    }
    const bool none = !state.record || state.record->messages.empty();
    // Bit 0 stands for the first button, "delete all". It is disabled both for an empty list and
    // while the record is loading; the close button stays usable.
    state.buttons->set(MUIA_PanelButton_DisabledMask, none ? 1u : 0u);
}

// Rebuilds the whole list from one of three situations: no record yet, a record without messages,
// or messages under a heading note. The buttons follow at the end because they depend on the same
// record.
void gui_fill_welcome_message() {
    const ListRefill refill = state.rows.refill(*state.list);
    if (!state.record) {
        state.rows.add(note_row(cat_text(Text::welcome_loading), NoteFlag::plain | NoteFlag::grey));
    } else if (state.record->messages.empty()) {
        state.rows.add(note_row(cat_text(Text::create_welcome_message), NoteFlag::plain | NoteFlag::bold));
        state.rows.add(note_row(cat_text(Text::welcome_explained), NoteFlag::plain | NoteFlag::grey));
    } else {
        state.rows.add(note_row(cat_text(Text::welcome_seen_by_new), NoteFlag::plain | NoteFlag::grey));
        const QuickReplyList& record = *state.record;
        // The record carries one name and one key for all its messages, so the rows differ only in
        // time, text and thumbnail.
        const std::string_view name = record.own_name.empty() ? cat_text(Text::you) : record.own_name.view();
        for (size_t index = 0; index < record.messages.size(); ++index) {
            const QuickReply& message = record.messages[index];
            const std::string text = format_text("%s\t%s", name, time_format_hm(message.date));
            // A thumbnail key of 0 means the message has no picture; the row then goes without the
            // photo flag.
            state.rows.add({.kind = ListKind::avatar,
                            .value = static_cast<int32_t>(message.thumbnail_key),
                            .data = record.own_key,
                            .flags = message.thumbnail_key != 0 ? AvatarFlag::photo : 0,
                            .text = text,
                            .text2 = message.text.view()},
                           index);
        }
    }
    gui_welcome_buttons();
}

// Leaves an edit and empties the field. `editing` is zeroed before gui_welcome_buttons runs, as
// that call would otherwise keep the compose row on a list that is full.
void gui_welcome_clear() {
    state.editing = 0;
    state.field->set(MUIA_String_Contents, "");
    show_object(state.edit_bar, false);
    gui_welcome_buttons();
}

// The pointer leads into state.record and dies with it, so it must not be kept across anything
// that can let a new record in.
const QuickReply* message_with(int32_t id) {
    if (!state.record)
        return nullptr;
    for (const QuickReply& message : state.record->messages) {
        if (message.id == id)
            return &message;
    }
    return nullptr;
}

bool ask_delete(TextId question) {
    const std::string buttons =
        format_text("%s|%s", cat_text(Text::welcome_delete_button), cat_text(Text::welcome_cancel_button));
    // Only the first button, the deleting one, answers 1; any other answer counts as no. The
    // question goes in as an argument of "%s", so a percent sign in a translation is not read as a
    // format.
    return Requester_Message(state.window, {}, cat_text(Text::welcome_message), buttons, "%s", cat_text(question)) == 1;
}

// Serves the send button and the return key, for new messages and edits alike. `editing` decides
// which: 0 adds a message, another id changes that one.
void send() {
    if (state.chat == no_dialog)
        return;
    // Must come before both reads, so that markers typed in the text are already applied in what
    // is sent. The plain text only serves to tell whether anything was written; the rich text is
    // what goes out.
    state.field->set(MUIA_TextEdit_ApplyMarkers, true);
    const std::string plain(state.field->get(MUIA_String_Contents));
    const std::string rich(state.field->get(MUIA_TextEdit_RichText));
    const bool empty = trim(plain).empty();
    if (state.editing == 0) {
        if (empty)
            return;
        if (is_full())
            return DisplayBeep();
        // The field is emptied only if the request was taken. The text then waits in `unsent`,
        // from where take_saved can put it back.
        if (session.send(AddWelcome{.chat = state.chat, .text = rich})) {
            state.unsent = rich;
            state.field->set(MUIA_String_Contents, "");
        }
        return;
    }
    const QuickReply* message = message_with(state.editing);
    // A message with a thumbnail may lose its whole text, since the picture remains. For one
    // without, an empty text leaves nothing to save, and the user is asked about deleting it
    // instead.
    if ((message && message->thumbnail_key != 0) || !empty) {
        session.send(EditWelcome{.chat = state.chat, .message = state.editing, .text = rich});
        gui_welcome_clear();
        return;
    }
    if (ask_delete(Text::ask_delete_welcome))
        session.send(DeleteWelcome{.chat = state.chat, .message = std::exchange(state.editing, 0)});
}

void start_editing(const QuickReply& message) {
    state.editing = message.id;
    const std::optional<std::string> rich = message.message ? message_to_rich_text(*message.message) : std::nullopt;
    // The formatted text is preferred. If there is no full message, or it gives no rich text, the
    // short text of the record fills the field.
    state.field->set(MUIA_String_Contents, rich.value_or(std::string(message.text.view())));
    state.edit_bar->set(MUIA_PanelButton_SubText, message.text.view());
    show_object(state.edit_bar, true);
    // `editing` is set by now, so this refill brings the compose row back even if the limit notice
    // stood in its place.
    gui_fill_welcome_message();
}

void entry_clicked() {
    const auto index = state.rows.clicked();
    if (!index || !state.record || *index >= state.record->messages.size())
        return;
    // A deep copy, full message included. The menu and the question wait for the user, and an
    // answer that arrives meanwhile can replace state.record, which would leave a reference into
    // it dangling.
    const QuickReply message = {
        static_cast<const MessageDigest&>(state.record->messages[*index]), state.record->messages[*index].plain,
        state.record->messages[*index].message ? std::make_unique<CVChatMsg>(*state.record->messages[*index].message)
                                               : nullptr};
    std::vector<PopupMenuItem> menu;
    if (message.plain)
        menu.push_back(menu_item(cat_text(Text::edit_message_entry), Icon::edit, MenuChoice::edit));
    if (!message.text.empty())
        menu.push_back(menu_item(cat_text(Text::copy_text_entry), Icon::copy, MenuChoice::copy));
    menu.push_back(menu_item(cat_text(Text::delete_entry), Icon::trash, MenuChoice::remove, PMF_DANGER));
    // The entries depend on the message: editing needs `plain`, copying needs some text, deleting
    // is offered for each one. The choice comes back as the MenuChoice given to the entry, so left
    // out entries do not shift the others.
    switch (static_cast<MenuChoice>(PopupMenu_Open(*state.list, menu))) {
    case MenuChoice::edit:
        return start_editing(message);
    case MenuChoice::copy:
        gui_copy_message_text(message.message ? std::string_view(message.message->text) : message.text.view());
        return;
    case MenuChoice::remove:
        if (!ask_delete(Text::ask_delete_welcome))
            return;
        // If the message being deleted is also the one in the field, its edit ends first; the
        // field would otherwise go on changing a message that is about to vanish.
        if (state.editing == message.id)
            gui_welcome_clear();
        session.send(DeleteWelcome{.chat = state.chat, .message = message.id});
        return;
    case MenuChoice::none:
        return;
    }
}

void buttons() {
    // Value 0 is "delete all" and any other value closes, in the order in which build_window lists
    // the buttons.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0) {
        state.editing = 0;
        close_dialog(state.window);
        return;
    }
    if (!state.record || state.record->messages.empty() || !ask_delete(Text::ask_delete_all_welcome))
        return;
    if (state.editing != 0)
        gui_welcome_clear();
    session.send(DeleteWelcome{.chat = state.chat, .message = delete_all});
}

// An object's box is relative to its window, while popups are placed on the screen. A box at x 12
// in a window at x 300 starts at x 312 on the screen.
Rect screen_box(const mui::Area& object) {
    return object.box().translated(object.window()->box().origin());
}

enum class AttachChoice { none, media, file };

/// Files go through "Send a file", which puts them into the welcome message with the typed text as caption.
void attach_files() {
    if (state.chat == no_dialog || !is_open(state.window))
        return;
    if (is_full() && state.editing == 0)
        return DisplayBeep();
    // The popup is aligned with the left edge of the button but kept clear of the whole compose
    // row, which can be taller than the button: with the row's top at y 600 it is placed at y 590.
    const Rect button = screen_box(*state.attach);
    const int compose_top = screen_box(*state.compose).y;
    const std::vector<PopupMenuItem> entries = {
        menu_item(cat_text(Text::attach_photo_or_video), Icon::photo_or_video, AttachChoice::media),
        menu_item(cat_text(Text::attach_file), Icon::file, AttachChoice::file),
    };
    const auto choice = static_cast<AttachChoice>(
        PopupMenu_OpenAbove(*state.attach, entries, Point{button.x, compose_top - gap_above_compose}));
    if (choice == AttachChoice::none)
        return;
    const std::vector<std::string> paths =
        pick_files_to_send(state.window, choice == AttachChoice::media ? FileChoice::media : FileChoice::any);
    if (paths.empty())
        return;
    std::string caption;
    // Only the text of a new message becomes a caption. During an edit the field belongs to an
    // existing message, so it is left alone and the files go without a caption.
    if (state.editing == 0) {
        state.field->set(MUIA_TextEdit_ApplyMarkers, true);
        if (!trim(std::string_view(state.field->get(MUIA_String_Contents))).empty()) {
            caption = state.field->get(MUIA_TextEdit_RichText);
            state.field->set(MUIA_String_Contents, ""); // the caption moves into "Send a file"
        }
    }
    open_send_files(paths, state.chat, caption, choice == AttachChoice::file ? SendAs::documents : SendAs::media,
                    SendFor::welcome_message);
}

/// A press soon after the picker closed under the pointer was the click that closed it.
void pick_emoji() {
    if (!is_open(state.window))
        return;
    const int64_t now = time_now();
    if (std::exchange(state.emoji_closed_at, 0) != 0 && now - state.emoji_closed_at <= 1)
        return;
    GlyphButton& button = *state.emoji;
    TextEdit& field = *state.field;
    const Rect box = screen_box(button);
    const int compose_top = screen_box(*state.compose).y;
    emojiwin_open(button, {box.right(), compose_top - gap_above_compose}, {.emoji = [&field](EmojiNumber emoji) {
                      insert_emoji_code(field, emoji);
                      return false;
                  }});
    if (is_open(state.window) && screen_box(button).contains(screen().pointer()))
        state.emoji_closed_at = time_now();
    // The window is checked again because it can be closed while the picker is up. If it is still
    // there, typing goes on in the field.
    if (is_open(state.window))
        state.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&field));
}

/// The first words of the first message, for the row of Edit group.
std::string start_of(const QuickReplyList& record) {
    if (record.messages.empty())
        return {};
    // Cut first, then made into one line: each newline becomes one space, so the length stays
    // within the limit, and the trim removes what is left at the ends.
    std::string text(cut_text(record.messages.front().text.view(), most_start_bytes));
    std::ranges::replace(text, '\n', ' ');
    return std::string(trim(text));
}

// One answer feeds two places, the row in Edit group and this page, each with its own check of the
// chat. The row has to come first, because the page then moves the list out of the answer.
void take_record(QuickReplies& answer) {
    EditState& edit = edit_state();
    if (answer.chat == edit.chat && answer.rc == 0) {
        const QuickReplyList* record = answer.list.get();
        edit.welcome_start = record ? start_of(*record) : std::string();
        if (is_open(edit_group_window()))
            gui_chat_settings_fill();
    }
    if (answer.chat != state.chat || !is_open(state.window))
        return;
    // A failed reload keeps the messages that are already shown; only a page still loading falls
    // back to an empty record.
    if (answer.list)
        state.record = std::move(answer.list);
    else if (!state.record)
        state.record = std::make_unique<QuickReplyList>(); // a failure shows the empty page, not "Loading..." for ever
    gui_fill_welcome_message();
    // That empty page is no group without welcome messages.
    if (answer.rc != 0) {
        gui_tell_refusal(state.window, cat_text(Text::welcome_message), answer.rc, answer.error.substr(0, 200),
                         cat_text(Text::welcome_load_refused), cat_text(Text::welcome_load_unanswered));
    }
}

// Success changes nothing on the page here: the list is asked for again on WelcomeChanged. Only a
// failure goes on to restore the text and tell the user.
void take_saved(WelcomeSaved& answer) {
    // Taken before the checks, so the text is dropped once its add is answered, whatever the
    // result. The answer to an edit or a deletion leaves it waiting.
    const std::string unsent = answer.command == WCMD_WELCOME_ADD ? std::exchange(state.unsent, {}) : std::string();
    if (answer.chat != state.chat || answer.rc == 0 || !is_open(state.window))
        return;
    // What was written is not lost: it is in the field again, unless something new was begun meanwhile.
    if (!unsent.empty() && state.editing == 0 && std::string(state.field->get(MUIA_String_Contents)).empty())
        state.field->set(MUIA_TextEdit_RichText, unsent);
    const bool deleted = answer.command == WCMD_WELCOME_DELETE;
    gui_tell_refusal(state.window, cat_text(Text::welcome_message), answer.rc, answer.error.substr(0, 200),
                     cat_text(deleted ? Text::welcome_delete_refused : Text::welcome_save_refused),
                     cat_text(deleted ? Text::chat_change_unanswered : Text::welcome_save_unanswered));
}

void open_page() {
    if (!state.window)
        build_window();
    state.chat = edit_state().chat;
    // Dropping the old record before the fill makes the list show "loading" instead of the
    // messages of the chat opened before.
    state.record.reset();
    state.editing = 0;
    state.field->set(MUIA_String_Contents, "");
    show_object(state.edit_bar, false);
    gui_fill_welcome_message();
    // The window opens before the request goes out, since take_record ignores an answer while the
    // window is closed.
    open_dialog(state.window, state.field);
    session.send(QuickRepliesWanted{.chat = state.chat});
}

} // namespace

// Null until the page has been opened once; after that the window exists whether it is open or
// not.
mui::Window* gui_welcome_window() {
    return state.window;
}

void register_welcome_page(Registry& app) {
    app.owns(state);
    app.on(settings_chat_changed, [](DialogIndex chat) {
        // The page belongs to one chat, so it does not stay open when the settings move to
        // another.
        if (is_open(state.window) && state.chat != chat)
            close_dialog(state.window);
    });
    app.on_id(RID_WELCOME_SEND, send);
    app.on_id(RID_WELCOME_ENTRY, entry_clicked);
    app.on_id(RID_WELCOME_BUTTONS, buttons);
    app.on_id(RID_WELCOME_ATTACH, attach_files);
    app.on_id(RID_WELCOME_EMOJI, pick_emoji);
    app.on_id(RID_WELCOME_EDIT_CANCEL, [] {
        if (state.editing != 0)
            gui_welcome_clear();
    });
    app.on<QuickReplies>(take_record);
    app.on<WelcomeSaved>(take_saved);
    app.on<WelcomeChanged>([](WelcomeChanged& changed) {
        // The notice only says that something changed, so the whole list is requested again; the
        // old one stays in view until the answer comes.
        if (changed.chat == state.chat && is_open(state.window))
            session.send(QuickRepliesWanted{.chat = state.chat});
    });
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::welcome, open_page); });
    // A group that was deleted, or that the user was removed from, has no welcome messages left to edit.
    close_with_chat(
        app, state.window, [] { return state.chat; },
        [] {
            if (state.editing != 0)
                gui_welcome_clear();
        });
}
