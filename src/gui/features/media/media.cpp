#include "gui/features/media/media.h"

#include "core/peer_colors.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/image_cache.h"
#include "gui/kit/disk_trouble.h"
#include "gui/kit/external.h"
#include "gui/kit/refusals.h"
#include "gui/session/account/account.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/requesters/requesters.h"
#include "picture/pixel_cache.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/timer.h"
#include "platform/system/files.h"
#include "texts/files.h"
#include "worker/protocol/records/downloads.h"
#include "worker/protocol/sending.h"

#include <array>

namespace {

constexpr uint8_t whole_file = 100;
/// How long the notice that a photo is being fetched may stay: longer than the worker waits for the photo.
constexpr int32_t fetching_notice_ms = 120'000;
/// A download's part is late once it has not come this long after it was asked for: a service that answers brings it
/// well within that, so the wait is not shown for a moment at every download. The worker tells of the parts that come
/// at most every quarter of a second, so a later part counts as late from three quarters of a second on.
constexpr Duration part_late_after = 1s;

struct {
    PictureKey photo_to_show = 0;
    DocumentKey wanted_file = 0;
    FileWish wish = FileWish::none;
    /// `keys_pressed()` at the click on the wanted file.
    uint64_t keys_at_click = 0;
    /// The download that waits for a part that it has asked for; the worker runs one at a time.
    DocumentKey awaited_file = 0;
    mui::Timer part_late;
} state;

/// The main window's parts, from when it is built.
struct {
    ChatView* chat_view = nullptr;
    std::array<ChatList*, 4> lists{}; ///< Those that show pictures.
} parts;

ChatView& view() {
    return *parts.chat_view;
}

/// The view keeps the key of what was clicked until it is reset.
uint32_t take_clicked(mui::Attribute<uint32_t> attribute) {
    const uint32_t key = view().get(attribute);
    view().set_quietly(attribute, 0);
    return key;
}

/// A photo kept sealed under a passcode goes to the desktop's viewer as a plain copy in the private temporary folder.
/// The copy lasts only while the program is open to the user: the lock and the end take it away, and a start the one
/// that a killed run left.
constexpr std::string_view viewer_copy = "T:Corvalen-Foto-view.jpg";

void show_photo_file(std::string_view path) {
    IoError not_written = IoError::none;
    if (const auto viewable = img_viewable_path(path, viewer_copy, &not_written))
        show_file(*viewable);
    else if (not_written != IoError::none)
        gui_tell_not_saved(gui_main_window(), cat_text(Text::photo_not_viewable), not_written);
}

void drop_viewer_copy() {
    DeleteFile(viewer_copy);
}

void take_picture(PictureKind kind, uint32_t key, std::string_view path) {
    if (img_file_arrived(kind, key, path))
        app_pictures_arrived();
}

/// The photo that the user asked to see could not be fetched: the click was not lost, it is told, and another click
/// asks again.
void tell_photo_not_fetched() {
    Requester_Message(gui_main_window(), {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                      cat_text(Text::photo_not_fetched));
}

/// Shown in the view while the photo that the user clicked is fetched, so that the click does not look lost.
void show_fetching() {
    gui_chatview_show_notice({.text = cat_text(Text::photo_fetching), .milliseconds = fetching_notice_ms});
}

/// The notice goes with the photo, unless another notice has taken its place.
void end_fetching() {
    if (parts.chat_view && view().get(MUIA_ChatView_Notice) == cat_text(Text::photo_fetching))
        view().set(MUIA_ChatView_Notice(std::string_view()));
}

void take_photo(PhotoReady& photo) {
    const bool wanted = photo.key == state.photo_to_show;
    if (wanted) {
        state.photo_to_show = 0;
        end_fetching();
    }
    take_picture(PictureKind::photo, photo.key, photo.path);
    if (wanted && !photo.path.empty())
        show_photo_file(photo.path);
    else if (wanted)
        tell_photo_not_fetched();
}

void take_palette(PaletteArrived& answer) {
    if (answer.palette) {
        peercolor_set_table(*answer.palette);
        app_pictures_arrived(PictureScope::all_views);
    }
}

void take_peer_look(PeerLook& answer) {
    if (answer.look && peercolor_store_peer(*answer.look) == PeerStored::changed)
        app_pictures_arrived(PictureScope::all_views);
}

void redraw_lists(const PictureRefresh& refresh) {
    for (ChatList* list : parts.lists) {
        if (refresh.concerns(list))
            list->call(MUIM_ChatList_Redraw);
    }
}

/// Any window's list that drew a picture it did not have yet shows it once it is there, whether or not its
/// window listens for pictures itself.
void redraw_window_lists(const PictureRefresh& refresh) {
    for (mui::Area* object : refresh.list.objects) {
        if (auto* list = dynamic_cast<ListPanel*>(object))
            list->call(MUIM_ListPanel_RedrawPictures);
    }
}

void redraw_view(const PictureRefresh& refresh) {
    if (refresh.concerns(parts.chat_view))
        view().call(MUIM_ChatView_UpdateRedraw);
}

void open_clicked_photo() {
    if (const PictureKey photo = take_clicked(MUIA_ChatView_OpenMedia))
        gui_show_photo(photo);
}

void show_download(DocumentKey file, DownloadState download, uint8_t percent = 0) {
    if (gui_msglist_set_download(file, download, percent, gui_current_chat()))
        view().call(MUIM_ChatView_UpdateRedraw);
}

/// The file's messages say that the download waits for the service, in place of its percent, or no longer.
void show_download_wait(DocumentKey file, bool waits) {
    for (const CVChatMsg* message : gui_msglist_set_download_waits(file, waits, gui_current_chat())) {
        if (parts.chat_view)
            view().call(MUIM_ChatView_RelayoutMessage, message);
    }
}

/// The download's end, or another download's start, ends the wait for the part that it asked for; so does the part,
/// once it has come.
void end_part_wait() {
    state.part_late.stop();
    if (const DocumentKey file = std::exchange(state.awaited_file, 0))
        show_download_wait(file, false);
}

/// A part that is late is told as other waits for the service are, where the download shows, until a part comes:
/// the worker then asks for the next, which may be late in its turn.
void await_part(DocumentKey file) {
    end_part_wait();
    state.awaited_file = file;
    state.part_late.start_once(part_late_after, [] { show_download_wait(state.awaited_file, true); });
}

/// What the user wanted of the file, which is then forgotten. One who has typed since the click has gone on to
/// something else: a question about the file must not come up then and take the keys meant for a field, so the file
/// waits for the next click as a fetched one does.
FileWish take_wish(DocumentKey file) {
    if (file != state.wanted_file)
        return FileWish::none;
    state.wanted_file = 0;
    if (state.wish == FileWish::open_again && mui::keys_pressed() != state.keys_at_click)
        return FileWish::fetch;
    return state.wish;
}

void use_clicked_file() {
    const DocumentKey file = take_clicked(MUIA_ChatView_PlayVoice);
    if (file == 0 || playback_pauser(file))
        return;
    const CVChatMsg* message = gui_msglist_find_media(file);
    const DownloadState download = message ? message->doc_state : DownloadState::none;
    if (download == DownloadState::downloading) {
        take_wish(file);
        show_download(file, DownloadState::none);
        session.send(CancelDownload{.file = file});
    } else if (session.send(
                   DownloadFile{.file = file, .chat = gui_current_chat(), .message_id = message ? message->id : 0})) {
        state.wanted_file = file;
        state.wish = FileWish::open_again;
        state.keys_at_click = mui::keys_pressed();
        if (download == DownloadState::none)
            show_download(file, DownloadState::downloading);
    }
}

void follow_download(DownloadProgress& progress) {
    const DocumentKey file = progress.file;
    const bool ends = progress.percent == transfer_done || progress.percent == transfer_failed;
    // A percent of the running download says that a part has come, and that the next is asked for.
    if (file == state.awaited_file)
        ends ? end_part_wait() : await_part(file);
    if (progress.percent == transfer_done) {
        show_download(file, DownloadState::complete, whole_file);
        if (progress.io_error != 0)
            gui_tell_not_saved(gui_main_window(), cat_text(Text::download_not_noted),
                               static_cast<IoError>(progress.io_error));
        const FileWish wish = take_wish(file);
        if (wish != FileWish::none && playback_starter(file, progress.path))
            return;
        file_downloaded(file, progress.path, wish);
    } else if (progress.percent == transfer_failed) {
        show_download(file, DownloadState::none);
        take_wish(file);
        if (progress.io_error != 0)
            gui_tell_not_saved(gui_main_window(), cat_text(Text::download_not_saved),
                               static_cast<IoError>(progress.io_error));
    } else {
        show_download(file, DownloadState::downloading, static_cast<uint8_t>(progress.percent));
        if (file == state.wanted_file)
            state.wish = FileWish::fetch;
    }
}

/// The worker did not take the download in: a file that the click showed as starting has its arrow back, one fetched
/// before stays so, and the user hears why.
void tell_download_not_taken(DownloadNotTaken& answer) {
    take_wish(answer.file);
    if (const CVChatMsg* message = gui_msglist_find_media(answer.file);
        message && message->doc_state == DownloadState::downloading)
        show_download(answer.file, DownloadState::none);
    const TextId why =
        answer.why == DownloadNotTakenWhy::queue_full ? Text::downloads_queue_full : Text::download_forgotten;
    Requester_Message(gui_main_window(), {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                      cat_text(why));
}

/// The file's arrow is back with the failure that follows, for another try.
void tell_download_refused(DownloadRefused& refusal) {
    gui_tell_refusal(gui_main_window(), cat_text(Text::program_name), refusal.rc, refusal.error,
                     cat_text(Text::download_refused), cat_text(Text::download_unanswered));
}

void listen_to_view(const MainWindow& window) {
    parts = {.chat_view = window.chat_view,
             .lists = {window.chat_list, window.info_list, window.chat_header, window.topic_list}};
    view().on(MUIA_ChatView_OpenMedia, raises(RID_CHATVIEW_MEDIA));
    view().on(MUIA_ChatView_PlayVoice, raises(RID_CHATVIEW_VOICE));
}

} // namespace

void register_media(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, listen_to_view);
    app.on_id(RID_CHATVIEW_MEDIA, open_clicked_photo);
    app.on_id(RID_CHATVIEW_VOICE, use_clicked_file);
    app.on<AvatarReady>([](AvatarReady& avatar) { take_picture(PictureKind::avatar, avatar.key, avatar.path); });
    app.on<PhotoReady>(take_photo);
    app.on<PaletteArrived>(take_palette);
    app.on<PeerLook>(take_peer_look);
    app.on<DownloadProgress>(follow_download);
    app.on<DownloadPartAsked>([](DownloadPartAsked& part) { await_part(part.file); });
    app.on<DownloadRefused>(tell_download_refused);
    app.on<DownloadNotTaken>(tell_download_not_taken);
    app.on(forget_file_wish, [](DocumentKey file) { take_wish(file); });
    app.on(open_photo, gui_show_photo);
    app.on_pictures(Rank::chat_list_pictures, redraw_lists);
    app.on_pictures(Rank::chat_view_pictures, redraw_view);
    app.on_pictures(Rank::window_pictures, redraw_window_lists);
    app.on(about_to_lock, drop_viewer_copy);
    app.on_start(Rank::any, drop_viewer_copy);
    app.on_exit(Rank::any, [] {
        peercolor_reset();
        drop_viewer_copy();
    });
}

void gui_show_photo(PictureKey photo) {
    if (const auto path = img_ready_path(PictureKind::photo, photo))
        show_photo_file(*path);
    else if (session.send(FetchPhoto{.photo = photo})) {
        state.photo_to_show = photo;
        show_fetching();
    }
}
