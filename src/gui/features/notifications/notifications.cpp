#include "gui/features/notifications/notifications.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/draw/image_cache.h"
#include "gui/features/notifications/notify_text.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/shell.h"
#include "integration/audio/notification_sound.h"
#include "integration/notifications/desktop_notifications.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "texts/chats.h"

#include <algorithm>

namespace {

constexpr size_t longest_notification_text = 400;

/// Where the badged avatars go, as "Corvalen_nt_PEER.png".
constexpr std::string_view badged_folder = "T:";
constexpr std::string_view badged_file_start = "Corvalen_nt_";
constexpr std::string_view badged_file_end = ".png";

/// A new message that is to be told of once its row is painted.
struct Announcement {
    DialogIndex chat = 0;
    bool sound = false;
    std::optional<MessageNotification> notification;
};

/// The picture made for an avatar as its cache file was then.
struct BadgedPicture {
    std::string avatar_path;
    uint64_t avatar_size = 0;
    int64_t avatar_modified = 0;
    std::string path;
};

struct {
    std::map<DialogIndex, std::string> notified_chats; ///< With their groups.
    std::vector<Announcement> waiting;
    std::map<PeerKey, BadgedPicture> pictures;
    uint32_t last_sound_second = 0;
    bool told_no_service = false;
} state;

std::string notification_text(const ChatListRow& chat, const CVChatMsg& message) {
    std::string text;
    if (!chat.is_user() && !message.name.empty() && chat.title != message.name)
        text = message.name + ": ";
    text += message.media_text;
    if (!message.media_text.empty() && !message.text.empty())
        text += ' ';
    text += message.text;
    return gui_notify_text(text, longest_notification_text + 1);
}

/// The avatar with the program's badge, made again only when the avatar's file has changed.
std::string badged_avatar(PeerKey peer) {
    const std::optional<std::string> cached = img_ready_path(PictureKind::avatar, peer);
    const std::optional<FileInfo> avatar = cached ? Examine(*cached) : std::nullopt;
    if (!avatar)
        return {};
    BadgedPicture& kept = state.pictures[peer];
    if (kept.avatar_path == *cached && kept.avatar_size == avatar->size && kept.avatar_modified == avatar->modified
        && !kept.path.empty() && file_exists(kept.path))
        return kept.path;
    const std::string badged = format_text("%s%s%08lx%s", badged_folder, badged_file_start, peer, badged_file_end);
    if (!img_write_notify_png(peer, badged)) {
        state.pictures.erase(peer);
        return *cached;
    }
    kept = {*cached, avatar->size, avatar->modified, badged};
    return badged;
}

MessageNotification notification_for(const ChatListRow& chat, const CVChatMsg& message) {
    MessageNotification notification;
    notification.group = chat.id_text;
    notification.click_command = format_text("NOTIFYCHAT %ld", chat.id);
    if (gui_is_locked()) {
        notification.title = cat_text(Text::program_name);
        notification.text = cat_text(Text::new_message_while_locked);
    } else {
        notification.title = chat.title;
        notification.text = notification_text(chat, message);
        notification.picture = chat.peer_key;
    }
    return notification;
}

void play_sound_once_a_second() {
    const uint32_t now = current_unix_seconds();
    if (std::exchange(state.last_sound_second, now) != now)
        notification_sound();
}

void announce(DialogIndex chat, const CVChatMsg& message, Seen seen) {
    const ChatListRow* row = gui_chat_row(chat);
    if (seen == Seen::yes || !row || row->has(RowFlag::saved_messages) || row->is_muted(time_now()))
        return;
    Announcement announcement{.chat = chat, .sound = gui_prefs_bool("sound")};
    if (notification_shower && gui_prefs_bool("notify") && !is_active(gui_main_window()))
        announcement.notification = notification_for(*row, message);
    if (announcement.sound || announcement.notification)
        state.waiting.push_back(std::move(announcement));
}

/// At the end of the batch of events, once the rows that they changed are painted.
void raise_waiting() {
    for (const Announcement& announcement : std::exchange(state.waiting, {})) {
        if (announcement.sound)
            play_sound_once_a_second();
        if (announcement.notification && notification_shower(*announcement.notification))
            state.notified_chats[announcement.chat] = announcement.notification->group;
    }
}

bool show_on_desktop(const MessageNotification& notification) {
    if (!notify_available()) {
        if (!std::exchange(state.told_no_service, true))
            gui_log("Keine Desktop-Benachrichtigungen: kein Benachrichtigungsdienst erreichbar");
        return false;
    }
    const std::string picture = notification.picture != 0 ? badged_avatar(notification.picture) : std::string();
    return notify_show(notification.title, notification.text, picture, notification.group, notification.click_command)
           == NotifyResult::shown;
}

/// The badged avatars are plain pictures of avatars that are kept sealed under a passcode: they go with the
/// notifications that showed them, and at the end.
void drop_pictures() {
    for (const auto& [peer, picture] : std::exchange(state.pictures, {}))
        DeleteFile(picture.path);
}

/// Those that a killed run left, which no notification shows any more.
void drop_stray_pictures() {
    for (const FileInfo& file : list_folder(badged_folder)) {
        if (!file.is_folder && file.name.starts_with(badged_file_start) && file.name.ends_with(badged_file_end))
            DeleteFile(AddPart(badged_folder, file.name));
    }
}

/// Nothing of the chats stays on the desktop behind the lock, nor their pictures in the temporary folder.
void withdraw_all() {
    drop_pictures();
    state.waiting.clear();
    for (const auto& [chat, group] : std::exchange(state.notified_chats, {}))
        notifications_withdrawn(group);
}

/// A click on a notification brings the program to the front and opens its chat, unless the program is locked: then
/// the lock page is all there is to see.
void notification_clicked(std::string_view group) {
    gui_raise_main_window();
    if (gui_is_locked())
        return;
    const auto found = std::ranges::find_if(state.notified_chats, [&](const auto& notified) {
        return notified.second == group && gui_chat_row(notified.first);
    });
    if (found == state.notified_chats.end())
        return;
    const DialogIndex chat = found->first;
    gui_chatlist_select_chat(chat);
    if (state.notified_chats.erase(chat) > 0)
        notifications_withdrawn(group);
}

void load_sound(int32_t output, std::string_view file) {
    if (!notify_load_sound(output != 0 ? SoundOutputKind::classic : SoundOutputKind::mixing, file))
        gui_log(format_text("Klangdatei nicht lesbar, es erklingt der eingebaute Ton: %s", file));
}

} // namespace

void register_notifications(Registry& app) {
    app.owns(state);
    app.on(message_received, announce);
    app.on_batch_end(Rank::raise_notifications, raise_waiting);
    app.on(about_to_lock, withdraw_all);
    app.on_start(Rank::any, drop_stray_pictures);
    app.on(chat_read, gui_notify_withdraw);
    app.on(notification_shower, show_on_desktop);
    app.on(notifications_withdrawn, [](std::string_view group) { notify_close_group(group); });
    app.on(notification_sound, [] { notify_play_sound(); });
    app.on(notification_sound_chosen,
           [](int32_t output, std::string_view file) { load_sound(output, std::string(file)); });
    // Once the log window exists, so that it can tell of a bad sound file.
    app.on_open(Rank::any, [] {
        load_sound(gui_prefs_is_on("soundout") ? 1 : 0, gui_prefs_get("soundfile"));
        notify_on_click([](std::string_view group, std::string_view) { notification_clicked(std::string(group)); });
    });
    app.on_exit(Rank::any, [] {
        notify_stop_sound();
        notify_sound_cleanup();
        notify_cleanup();
        drop_pictures();
    });
}

void gui_notify_withdraw(const ChatListRow& chat) {
    const auto found = state.notified_chats.find(chat.id);
    if (found == state.notified_chats.end())
        return;
    const std::string group = found->second;
    state.notified_chats.erase(found);
    notifications_withdrawn(group);
}
