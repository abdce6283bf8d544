/*
 * Runs the window in which the user checks files before they go to a chat or into the welcome
 * message. Drops, pasted pictures and the attach menu lead to gui_sendfile_window_open, which
 * replaces the shared pending list and fills the rows from it. Buttons and rows raise ids whose
 * handlers change that list, and gui_sendfile_send turns it into worker commands: albums for
 * several pictures, otherwise one command per file. The window is built at its first opening and
 * kept. Temporary pictures are deleted when the list discards them, but not when they are sent or
 * taken over.
 */
#include "gui/app/app.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/common/number_formats.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/image_cache.h"
#include "gui/features/files/files.h"
#include "gui/features/files/files_state.h"
#include "gui/kit/disk_trouble.h"
#include "gui/kit/editing.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/key_capture.h"
#include "gui/widgets/popups/popup_menu.h"
#include "picture/probe.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "texts/files.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/sending.h"

#include <algorithm>

namespace {

constexpr int32_t caption_size = longest_caption + 1;
/// Previews of pending files are photos of the image cache, apart from the worker's keys.
constexpr PictureKey preview_key_base = 0x7FFE'0000;
/// The list's reports of its own rows.
constexpr int32_t largest_photo_side = 32'767;

// The numbers are the places of the labels in the button row that build_send_file_window makes, so
// both must change together. Cancel, the third, has no name here: press_button treats any other
// value as closing.
enum class SendFileButton { add = 0, send = 1 };
enum class AttachChoice { media = 121, file = 122, poll = 123, location = 206 };

// The one state of the feature; the other parts reach it through files_state().
FilesState files;

/// The main window's parts, from when it is built.
struct {
    TextEdit* message_field = nullptr;
    GlyphButton* attach_button = nullptr;
    ChatList* chat_header = nullptr;
    mui::Area* mono_font_text = nullptr;
} parts;

// Valid only once the window has been built, as the pointer is null before that.
ListPanel& file_list() {
    return *files.send_file_list;
}

PictureKey make_preview(const std::string& path) {
    // The low 16 bits of the base are zero and the counter has 16 bits, so the first key is
    // 0x7FFE0001 and a key is never 0, which stands for "no preview yet". After 65,535 previews
    // the counter wraps and keys come round again, so the old picture under the key is forgotten
    // first.
    const PictureKey key = preview_key_base | ++files.preview_counter;
    img_forget(PictureKind::photo, key);
    img_file_arrived(PictureKind::photo, key, path);
    return key;
}

/// Halved until each side fits the row's value.
ListValue photo_value(std::string_view path) {
    const std::optional<PictureInfo> info = img_probe_oriented(path);
    // A picture that cannot be probed, or has no usable size, gets -1 in place of a packed size.
    if (!info || info->width <= 0 || info->height <= 0)
        return -1;
    int width = info->width;
    int height = info->height;
    // Both sides are halved together to keep the shape: 40,000 x 30,000 becomes 20,000 x 15,000
    // after one round.
    while (width > largest_photo_side || height > largest_photo_side) {
        width /= 2;
        height /= 2;
    }
    return photo_size(width, height);
}

std::string size_of(std::string_view path) {
    const std::optional<FileInfo> info = Examine(path);
    // The size is capped at what 32 bits hold, so a file of 5 GiB shows as just under 4 GiB. A
    // file that cannot be examined shows as 0.
    return format_size(info ? static_cast<uint32_t>(std::min<uint64_t>(info->size, UINT32_MAX)) : 0);
}

// Makes all rows anew from the pending list, in its order, so that a row's index is also the
// file's index; remove_file and reorder_files rely on that. The layout is asked once, so the rows
// are of one kind. The window must have been built.
void gui_fill_send_file_list() {
    PendingFiles& pending = files.pending;
    const PendingLayout layout = pending.layout();
    ListPanel& list = file_list();
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    for (PendingFile& file : pending.files) {
        // The key is kept with the file, so filling the list again after an addition or a removal
        // makes previews only for files without one. While photos are switched off it stays 0, and
        // the next filling tries again.
        if (file.preview == 0 && gui_is_preview_name(file.path) && img_kind_enabled(PictureKind::photo))
            file.preview = make_preview(file.path);
        const std::string name = utf8_file_name(file.path);
        switch (layout) {
        case PendingLayout::photo:
            list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::photo,
                                                       .value = photo_value(file.path),
                                                       .data = file.preview,
                                                       .flags = ListFlag::draggable});
            break;
        case PendingLayout::album:
            list.call(MUIM_ListPanel_AddEntry,
                      ListRow{.kind = ListKind::tile, .value = -1, .data = file.preview, .flags = ListFlag::draggable});
            break;
        case PendingLayout::files: {
            const std::string size = size_of(file.path);
            // The number of the type class goes into the row's flags as its colour, so renumbering
            // FileTypeClass changes the colours.
            const auto type = static_cast<unsigned>(gui_file_type_class(file.path));
            list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::file,
                                                       .value = -1,
                                                       .data = file.preview,
                                                       .flags = ListFlag::color(type) | ListFlag::draggable,
                                                       .text = std::string_view(FilePart(file.path)),
                                                       .text2 = size});
            break;
        }
        }
    }
    // Ends the quiet begun before the clearing. A way out of the loop that skipped this line would
    // leave the list quiet.
    list.set(MUIA_ListPanel_Quiet, false);
    // The title names the count and the kind of files, both of which may have changed since the
    // last filling.
    files.win_send_file->set(MUIA_Window_Title, pending.title());
}

void build_send_file_window() {
    auto keys = mui::make<KeyCapture>(MUIA_KeyCapture_Action(HotkeyAction::stash_message));
    // Asked once, while the window is being built, so a handler for this id has to be registered
    // before the window first opens. The same holds for the caption's link request below.
    if (app_handles(RID_SENDFILE_STASH))
        keys->on(MUIA_KeyCapture_Triggered, raises(RID_SENDFILE_STASH));
    auto caption =
        text_field(files.send_file_caption, caption_size, MUIA_TextEdit_Placeholder(cat_text(Text::add_a_caption)),
                   MUIA_TextEdit_PlaceholderWhileActive(true), MUIA_TextEdit_Rich(true),
                   MUIA_TextEdit_CodeFont(parts.mono_font_text), MUIA_TextEdit_MenuTexts(true),
                   mui::when(MUIA_String_Acknowledge, raises(RID_SENDFILE_SEND)));
    if (app_handles(RID_CAPTION_CREATE_LINK))
        caption->on(MUIA_TextEdit_LinkRequest, raises(RID_CAPTION_CREATE_LINK));
    files.win_send_file = add_dialog(
        {.title = Text::send_a_file, .id = "CVSF", .width = 28, .close_id = RID_SENDFILE_CLOSE},
        tight_row(std::move(keys), list_row(files.send_file_list, MUIA_ListPanel_FitUsualHeight(true),
                                            mui::when(MUIA_ListPanel_EventCount, raises(RID_SENDFILE_REMOVE)),
                                            mui::when(MUIA_ListPanel_ReorderCount, raises(RID_SENDFILE_REORDER)))),
        mui::make<InputGroup>(MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(8), MUIA_InputGroup_Inset(8),
                              std::move(caption)),
        button_row(files.send_file_buttons, {Text::files_add, Text::files_send, Text::files_cancel},
                   RID_SENDFILE_BUTTONS));
    // A right click on "Send" offers the send options.
    files.send_file_buttons->set(MUIA_PanelButton_ContextClicks, to_underlying(SendFileButton::send) + 1);
    files.send_file_buttons->on(MUIA_PanelButton_ContextClicks, raises(RID_SENDFILE_SEND_OPTIONS));
}

// The window stays for the next opening, so whoever opens it must replace what the last use left
// in it.
mui::Window* send_file_window() {
    if (!files.win_send_file)
        build_send_file_window();
    return files.win_send_file;
}

// Discarding deletes temporary pictures. A caller that hands the files on has to empty the list
// first, as gui_sendfile_take does.
void close_send_file_window() {
    files.pending.discard();
    close_dialog(files.win_send_file);
}

// The buttons raise the same ids as the caption's return key and the window's close gadget, so
// each action has one handler whichever way it was asked for.
void press_button() {
    const int32_t value = files.send_file_buttons->get(MUIA_PanelButton_Value);
    if (value == to_underlying(SendFileButton::add))
        app_return_id(RID_SENDFILE_ADD);
    else if (value == to_underlying(SendFileButton::send))
        app_return_id(RID_SENDFILE_SEND);
    else
        app_return_id(RID_SENDFILE_CLOSE);
}

/// The Send button's menu: without sound, or later. Files of the welcome message are never sent to a chat, so they
/// have no such menu.
void offer_send_options() {
    PendingFiles& pending = files.pending;
    if (!is_open(files.win_send_file) || pending.for_welcome || pending.files.empty() || pending.chat == no_dialog)
        return;
    // A caption can stand above pictures, not above files.
    std::optional<SendMenuEntry> caption_entry;
    // One picture among other files is enough. When pictures go as documents they count as files,
    // and the entry is not offered.
    const bool has_picture = !pending.as_file && std::ranges::any_of(pending.files, [](const PendingFile& file) {
        return gui_is_picture_name(file.path);
    });
    if (has_picture && !files.send_file_caption->text().empty()) {
        caption_entry = pending.caption_above
                            ? SendMenuEntry{std::string(cat_text(Text::files_caption_down)), Icon::caption_down}
                            : SendMenuEntry{std::string(cat_text(Text::files_caption_up)), Icon::caption_up};
    }
    // A true result stands for the caption entry: it flips the position for the coming send and
    // leaves the window open. The flag is put to use in send_album and send_each.
    if (send_menu_offered(*files.send_file_buttons, pending.chat, SchedulePurpose::file, RID_SENDFILE_SEND,
                          caption_entry))
        pending.caption_above = !pending.caption_above;
}

void add_files() {
    // An empty list means that there is nothing to add to, so the file dialog does not open.
    if (files.pending.files.empty())
        return;
    const std::vector<std::string> chosen = gui_pick_files_to_send(files.win_send_file, FileChoice::any);
    if (chosen.empty())
        return;
    // New files go to the end. They may change the layout, such as from one photo to an album, so
    // the list is filled anew and not just extended.
    files.pending.add(chosen);
    gui_fill_send_file_list();
}

void remove_file() {
    ListPanel& list = file_list();
    // The list counts other events in the same attribute; only a press on a row's button removes a
    // file.
    if (list.get(MUIA_ListPanel_EventKind) != ListEvent::button)
        return;
    const int32_t index = list.get(MUIA_ListPanel_EventEntry);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || !files.pending.remove(static_cast<size_t>(index)))
        return;
    // Without files there is nothing left to send, so taking out the last one closes the window.
    if (files.pending.files.empty())
        close_send_file_window();
    else
        gui_fill_send_file_list();
}

void reorder_files() {
    ListPanel& list = file_list();
    // The pending list follows each step of the drag, so files are sent in the order that the user
    // sees. Layout and title do not depend on the order and need no update.
    const int32_t from = list.get(MUIA_ListPanel_ReorderFrom);
    const int32_t to = list.get(MUIA_ListPanel_ReorderTo);
    // The list has moved its row already; filling it again would end the drag, which may go on past more rows.
    if (from >= 0 && to >= 0)
        files.pending.move(static_cast<size_t>(from), static_cast<size_t>(to));
}

std::string caption_text() {
    TextEdit& caption = *files.send_file_caption;
    // The markers typed in the text have to be applied before the rich text is read, or they would
    // be sent as plain characters. An empty field gives an empty string, which the senders test
    // for.
    caption.set(MUIA_TextEdit_ApplyMarkers, true);
    return caption.text().empty() ? std::string() : std::string(caption.get(MUIA_TextEdit_RichText));
}

Flags<SendFileFlag> size_flag() {
    Flags<SendFileFlag> flags;
    if (gui_prefs_is_on("photohd"))
        flags |= SendFileFlag::large_pictures;
    return flags;
}

/// Pictures in blocks of up to ten; the caption goes with the first.
void send_album(const PendingFiles& pending, int32_t reply, const std::string& caption) {
    // With ten to a block, 23 pictures go as 0 to 9, 10 to 19 and 20 to 22. The step and the end
    // use the same limit, so no picture is skipped or sent twice.
    for (size_t first = 0; first < pending.files.size(); first += AlbumRequest::most_files) {
        AlbumRequest album;
        const size_t end = std::min(pending.files.size(), first + AlbumRequest::most_files);
        for (size_t index = first; index < end; ++index)
            album.paths.push_back(pending.files[index].path);
        Flags<SendFileFlag> flags = size_flag();
        if (first == 0) {
            album.caption = caption;
            if (pending.caption_above && !caption.empty())
                flags |= SendFileFlag::caption_above;
        }
        // Later blocks go without the reply, so the answered message is quoted once.
        session.send(SendAlbum{
            .chat = pending.chat, .flags = flags, .reply_to = first == 0 ? reply : 0, .album = std::move(album)});
    }
}

/// One command per file; the caption goes with the last.
void send_each(const PendingFiles& pending, int32_t reply, const std::string& caption) {
    // Of three files, the first carries the reply and the third the caption; a single file carries
    // both. A lone photo takes this way too, as only the album layout goes to send_album.
    for (size_t index = 0; index < pending.files.size(); ++index) {
        const bool last = index + 1 == pending.files.size();
        Flags<SendFileFlag> flags = size_flag();
        if (pending.as_file)
            flags |= SendFileFlag::as_file;
        if (pending.for_welcome)
            flags |= SendFileFlag::to_welcome;
        if (last && pending.caption_above && !caption.empty())
            flags |= SendFileFlag::caption_above;
        // The welcome message is no answer to anything, so it never gets a reply.
        const int32_t reply_to = index == 0 && !pending.for_welcome ? reply : 0;
        session.send(SendFile{.chat = pending.chat,
                              .flags = flags,
                              .reply_to = reply_to,
                              .path = pending.files[index].path,
                              .caption = last ? caption : std::string()});
    }
}

// Expects a list with files and a running worker, both checked by gui_sendfile_send: the list is
// emptied here whether or not anything took the commands.
void gui_send_files(int32_t reply) {
    const std::string caption = caption_text();
    PendingFiles& pending = files.pending;
    if (pending.layout() == PendingLayout::album)
        send_album(pending, reply, caption);
    else
        send_each(pending, reply, caption);
    // The worker deletes the temporary pictures once they are sent.
    pending.files.clear();
    close_dialog(files.win_send_file);
}

void gui_sendfile_send() {
    PendingFiles& pending = files.pending;
    if (!pending.for_welcome)
        gui_send_options_flush();
    // Without a worker the window and its files stay as they are, and the user can send them
    // later.
    if (pending.files.empty() || !gui_has_worker())
        return;
    // Taken before sending, which empties the list and closes the window; the steps after it still
    // need them.
    const DialogIndex chat = pending.chat;
    const bool clear_source = pending.clear_source;
    const int32_t reply = pending.for_welcome ? 0 : gui_reply_target(chat);
    gui_send_files(reply);
    // The window can outlast a change of chat. The input and the reply then belong to another chat
    // and must not be cleared.
    if (!pending.for_welcome && gui_is_current_chat(chat)) {
        if (clear_source)
            parts.message_field->set(MUIA_String_Contents, std::string_view());
        // A target of 0 means that no reply was set.
        if (reply != 0)
            gui_reply_clear();
    }
}

// The ways that files reach the window

void gui_appmessage_hook(const mui::AppMessage* message) {
    // Only collects the paths and raises an id; the window opens later, in open_dropped_files.
    // Paths of several messages that arrive before then end up in one list.
    if (!message)
        return;
    for (const std::string& path : message->paths) {
        if (!path.empty())
            files.dropped.push_back(path);
    }
    if (!files.dropped.empty())
        app_return_id(RID_FILES_DROPPED);
}

void open_dropped_files() {
    // The list is emptied before anything else, so that files dropped while no chat is open are
    // forgotten and do not turn up with the next drop.
    std::vector<std::string> dropped = std::exchange(files.dropped, {});
    if (gui_current_chat() != no_dialog && !dropped.empty())
        gui_sendfile_window_open(dropped, gui_current_chat(), input_rich_text());
}

void open_pasted_picture() {
    if (gui_current_chat() == no_dialog)
        return;
    // The counter goes up even when saving fails, so a later paste does not write over a picture
    // that may still wait to be sent.
    const std::string path = format_text("%s%lu.png", temporary_file_start, files.paste_counter++);
    // When saving fails, the error is read before the clipboard is asked for a picture, as that
    // call could replace it. If the clipboard has no picture, nothing was lost and the user is
    // told nothing.
    if (TextEdit_ClipSaveRaw(path))
        gui_sendfile_window_open(std::span(&path, 1), gui_current_chat(), input_rich_text());
    else if (const IoError error = IoErr(); TextEdit_ClipHasPicture())
        gui_tell_not_saved(gui_main_window(), cat_text(Text::paste_not_kept), error);
}

void choose_attachment() {
    if (gui_current_chat() == no_dialog)
        return;
    GlyphButton& button = *parts.attach_button;
    std::vector<PopupMenuItem> entries = {
        menu_item(cat_text(Text::attach_photo_or_video), Icon::photo_or_video, AttachChoice::media),
        menu_item(cat_text(Text::attach_file), Icon::file, AttachChoice::file),
    };
    // This entry and the next appear only while something is connected to their hook; choosing one
    // calls that hook with the current chat.
    if (attach_poll_requested)
        entries.push_back(menu_item(cat_text(Text::public_poll), Icon::poll, AttachChoice::poll));
    if (attach_location_requested)
        entries.push_back(menu_item(cat_text(Text::location), Icon::location, AttachChoice::location));
    const auto choice = static_cast<AttachChoice>(PopupMenu_Open(button, entries));
    // The button took the keyboard from the input; it goes back there, also for when the windows chosen here close.
    if (!gui_is_locked())
        gui_main_window()->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(parts.message_field));
    if (choice == AttachChoice::poll)
        return attach_poll_requested(gui_current_chat());
    if (choice == AttachChoice::location)
        return attach_location_requested(gui_current_chat());
    if (choice != AttachChoice::media && choice != AttachChoice::file)
        return;
    // Noted before the dialog opens, so the files go to the chat in which they were asked for,
    // even if another one is current when the dialog returns.
    const DialogIndex chat = gui_current_chat();
    const std::vector<std::string> chosen =
        gui_pick_files_to_send(gui_main_window(), choice == AttachChoice::media ? FileChoice::media : FileChoice::any);
    if (!chosen.empty())
        gui_sendfile_window_open(chosen, chat, input_rich_text(),
                                 choice == AttachChoice::file ? SendAs::documents : SendAs::media);
}

void show_progress(SendProgress& progress) {
    // Comes before the test for the current chat, as a script has to learn how its upload ended
    // whichever chat is on screen.
    if (progress.source == ProgressSource::script && progress.ended())
        script_upload_ended(progress.chat, progress.percent == transfer_done);
    if (!gui_is_current_chat(progress.chat))
        return;
    ChatList* header = parts.chat_header;
    if (!header)
        return;
    // A value outside 0 to 100 leaves the text empty, and setting that removes the last progress
    // from the header.
    std::string text;
    if (progress.percent >= 0 && progress.percent <= 100)
        text = progress.source == ProgressSource::conversion ? cat_format(Text::upload_preparing, progress.percent)
                                                             : cat_format(Text::upload_sending, progress.percent);
    header->set(MUIA_ChatList_ActionText, text);
}

// Fills the parts that the handlers use, so those must not run before the main window exists. The
// message field and the attach button have to be there; the targets for drops may be null and are
// then passed over.
void listen_for_files(const MainWindow& window) {
    parts = {.message_field = window.message_field,
             .attach_button = window.attach_button,
             .chat_header = window.chat_header,
             .mono_font_text = window.mono_font_text};
    for (mui::Area* target : {static_cast<mui::Area*>(window.chat_view), static_cast<mui::Area*>(window.message_field),
                              static_cast<mui::Area*>(window.chat_header)}) {
        if (target)
            target->on(MUIA_AppMessage, gui_appmessage_hook);
    }
    window.message_field->on(MUIA_TextEdit_PastedImage, raises(RID_IMAGE_PASTED));
    window.attach_button->on(MUIA_Pressed, false, raises(RID_ATTACH_BUTTON));
}

} // namespace

FilesState& files_state() {
    return files;
}

void register_send_file_window(Registry& app) {
    app.owns(files);
    app.owns(parts);
    on_main_window(app, listen_for_files);
    app.on_id(RID_SENDFILE_BUTTONS, press_button);
    app.on_id(RID_SENDFILE_SEND, gui_sendfile_send);
    app.on(files_window_for, gui_sendfile_showing);
    app.on_id(RID_SENDFILE_SEND_OPTIONS, offer_send_options);
    // The id may still arrive when the window is closed, and the link would then go into a caption
    // that nobody sees.
    app.on_id(RID_CAPTION_CREATE_LINK, [] {
        if (is_open(files.win_send_file))
            gui_create_link_dialog(*files.send_file_caption);
    });
    app.on_id(RID_SENDFILE_CLOSE, close_send_file_window);
    app.on_id(RID_SENDFILE_ADD, add_files);
    app.on_id(RID_SENDFILE_REMOVE, remove_file);
    app.on_id(RID_SENDFILE_REORDER, reorder_files);
    app.on_id(RID_FILES_DROPPED, open_dropped_files);
    app.on_id(RID_IMAGE_PASTED, open_pasted_picture);
    app.on_id(RID_ATTACH_BUTTON, choose_attachment);
    app.on<SendProgress>(show_progress);
    app.on_start(Rank::any, gui_sweep_temporary_files);
    // Deletes pasted pictures that were never sent. A run that ends without getting here leaves
    // them to the sweep at the next start.
    app.on_exit(Rank::any, [] { files.pending.discard(); });
    // Files for a chat that was left or deleted have nowhere to go.
    app.on(chat_removed, [](DialogIndex chat) {
        if (is_open(files.win_send_file) && files.pending.chat == chat)
            close_send_file_window();
    });
}

std::optional<PendingAttachments> gui_sendfile_take(DialogIndex chat) {
    PendingFiles& pending = files.pending;
    // gui_sendfile_showing also wants a list with files, so a result holds at least one path.
    if (!gui_sendfile_showing(chat) || pending.for_welcome)
        return std::nullopt;
    PendingAttachments taken{
        .caption = caption_text(), .as_file = pending.as_file, .caption_from_input = pending.clear_source};
    for (const PendingFile& file : pending.files)
        taken.paths.push_back(file.path);
    // Emptied before closing, which would otherwise delete the temporary pictures that now belong
    // to the caller.
    pending.files.clear();
    close_send_file_window();
    return taken;
}

bool gui_sendfile_caption_from_input() {
    // Closing and sending leave the flag alone, so it tells of the latest opening even when the
    // window is closed.
    return files.pending.clear_source;
}

bool gui_sendfile_showing(DialogIndex chat) {
    return is_open(files.win_send_file) && files.pending.chat == chat && !files.pending.files.empty();
}

void gui_sendfile_window_open(std::span<const std::string> paths, DialogIndex chat, std::string_view caption, SendAs as,
                              SendFor target) {
    // A call without files or with a negative chat changes nothing; files already in the window
    // stay there.
    if (paths.empty() || chat < 0)
        return;
    // Has to come before the filling below, which uses the list and the window without testing for
    // null.
    mui::Window* window = send_file_window();
    PendingFiles& pending = files.pending;
    // Must precede the assignment, which would drop the old paths and leave their temporary
    // pictures on disk.
    pending.discard();
    const bool welcome = target == SendFor::welcome_message;
    // Members not named here return to their defaults, so a caption set above the pictures last
    // time starts below again. A caption for the welcome message never empties the input.
    pending = {.chat = chat,
               .as_file = as == SendAs::documents,
               .for_welcome = welcome,
               .clear_source = !caption.empty() && !welcome};
    pending.add(paths);
    gui_fill_send_file_list();
    // Set even when it is empty, to remove the text that an earlier opening left in the field.
    files.send_file_caption->set(MUIA_TextEdit_RichText, caption);
    open_dialog(window, files.send_file_caption);
}
