#include "gui/features/notifications/voice_playback.h"
#include "base/format.h"
#include "base/latin1.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/account/account.h"
#include "gui/session/downloads.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "integration/audio/voice_player.h"
#include "platform/desktop/screen.h"
#include "texts/chats.h"
#include "worker/protocol/records/audio_player.h"
#include "worker/protocol/sending.h"

namespace {

struct {
    DocumentKey playing = 0;   ///< What the player was last asked to play.
    std::string playing_path;  ///< Its file.
    DocumentKey paused = 0;    ///< What the user paused, to go on from `position`.
    uint32_t position = 0;     ///< Milliseconds.
    bool pause_wanted = false; ///< The stop that comes back was the user's pause.
    ChatView* view = nullptr;  ///< Shows how far a message has played.
} state;

void show_playback(DocumentKey file, PlaybackState playback, uint32_t position) {
    if (gui_msglist_set_playback(file, playback, position, gui_current_chat()))
        state.view->call(MUIM_ChatView_UpdateRedraw);
}

bool is_music(const CVChatMsg* message) {
    return message && message->extra_flags.has(ExtraFlag::music);
}

/// Music is tried here too; what the player cannot read goes on to be opened as a file.
bool plays_here(DocumentKey file) {
    const CVChatMsg* message = gui_msglist_find_media(file);
    return message
           && (message->flags.has(MessageFlag::voice) || message->media_flags.has(SharedMediaFlag::voice)
               || is_music(message));
}

bool start_playing(DocumentKey file, std::string_view path) {
    if (!plays_here(file) || !player_running())
        return false;
    const uint32_t from = state.paused == file ? state.position : 0;
    state.paused = 0;
    state.pause_wanted = false;
    state.playing = file;
    state.playing_path = path;
    player_play(static_cast<int32_t>(file), path, static_cast<int32_t>(from));
    show_playback(file, PlaybackState::playing, from);
    return true;
}

bool pause_playing(DocumentKey file) {
    if (file == 0 || file != state.playing)
        return false;
    state.pause_wanted = true;
    player_stop();
    return true;
}

void follow_progress(PlayerProgress& progress) {
    const DocumentKey file = progress.file;
    if (file != state.playing)
        return;
    state.position = static_cast<uint32_t>(std::max(progress.milliseconds, 0));
    show_playback(file, PlaybackState::playing, state.position);
}

bool is_failure(PlayerEnd end) {
    return end != PlayerEnd::finished && end != PlayerEnd::stopped;
}

/// Why the player could not play it, for the log and for the window.
std::pair<std::string_view, TextId> failure_reason(PlayerEnd end) {
    switch (end) {
    case PlayerEnd::no_device:
        return {"kein Tonausgabegerät"_l1, Text::voice_playback_no_device};
    case PlayerEnd::no_decoder:
        return {"libopusfile fehlt", Text::voice_playback_no_decoder};
    default:
        return {"Datei nicht lesbar", Text::voice_playback_failed};
    }
}

void playback_ended(PlayerEnded& ended) {
    const DocumentKey file = ended.file;
    const PlayerEnd end = ended.end;
    if (is_failure(end) && is_music(gui_msglist_find_media(file))) {
        gui_log("Musik: die Datei lässt sich hier nicht spielen, extern geöffnet"_l1);
        // As any other file that the user asked to open: its extension may still have to be confirmed.
        if (file == state.playing && !state.playing_path.empty())
            file_downloaded(file, state.playing_path, FileWish::open_again);
    } else if (is_failure(end)) {
        const auto [reason, text] = failure_reason(end);
        gui_log(format_text("Sprachnachricht: Wiedergabe nicht möglich (%s)"_l1, reason));
        // The click would otherwise seem to do nothing.
        if (file == state.playing)
            gui_chatview_notice(cat_text(text));
    }
    if (file != state.playing)
        return show_playback(file, PlaybackState::stopped, 0); // replaced by another
    state.playing = 0;
    state.playing_path.clear();
    if (end == PlayerEnd::stopped && std::exchange(state.pause_wanted, false)) {
        state.paused = file;
        return show_playback(file, PlaybackState::paused, state.position);
    }
    state.position = 0;
    show_playback(file, PlaybackState::stopped, 0);
}

void start_player() {
    if (!gui_reply_port())
        return;
    player_start(gui_reply_port(),
                 [](int rate, int channels) { return screen().host().open_pcm_stream(rate, channels); });
}

} // namespace

void register_voice_playback(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.view = parts.chat_view; });
    app.on_worker_start(Rank::any, start_player);
    app.on(playback_pauser, pause_playing);
    app.on(playback_starter, start_playing);
    app.on<PlayerProgress>(follow_progress);
    app.on<PlayerEnded>(playback_ended);
    // A voice message or a tune of a chat is not heard behind the lock; once unlocked, a click goes on from there.
    app.on(about_to_lock, [] { pause_playing(state.playing); });
    app.on_shutdown(Rank::stop_player, player_quit);
}
