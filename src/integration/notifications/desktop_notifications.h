#pragma once

// Desktop notifications for new messages, through the desktop's notification service. Texts are program text here and
// reach the service as UTF-8 data, never read for commands or markup.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class NotifyResult {
    none, ///< No service, or it refused.
    shown,
};

/// Any argument may be empty. Notifications with the same `group` are withdrawn together; `click` comes back to the
/// click handler when the user clicks this one.
NotifyResult notify_show(std::string_view title, std::string_view text, std::string_view image_path,
                         std::string_view group, std::string_view click);

/// Withdraws every notification of the group that is still shown.
void notify_close_group(std::string_view group);

/// Whether the desktop has a notification service.
bool notify_available();

/// Runs while the host serves its events, with the group and click text given to `notify_show`.
void notify_on_click(std::function<void(std::string_view group, std::string_view click)> handler);

/// Forgets the shown notifications and the handler.
void notify_cleanup();

/// Program text as the service's UTF-8, with control characters blanked.
std::string notify_service_text(std::string_view text);

/// Who shows the notifications: the program's own port, for commands that come back (empty for none), and the
/// program's path, whose picture with ".png" the service shows beside them.
void notify_set_app(std::string_view own_port, std::string_view program_path);

/// Sends a command to another program's port, without waiting for its answer. False when there is no such port.
bool notify_send(std::string_view port, std::string_view command);

/// The short name of one emoji, in UTF-8 with or without U+FE0F: "heart" for the red heart; none for one that has no
/// short name here.
std::optional<std::string_view> notify_emoji_shortname(std::string_view emoji);
