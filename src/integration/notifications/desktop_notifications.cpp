/*
 * Passes notifications to the host's service and keeps, for each one shown, its group and click
 * text under the number the service gave it. Showing, closing and the availability check go
 * through one lookup of the service, which also installs the click callback. A click's number then
 * leads through the shared state to the handler. Cleanup has to detach the callback before it
 * clears that state, as the pointer to the service is lost with it.
 */
#include "integration/notifications/desktop_notifications.h"

#include "core/text_encoding.h"
#include "platform/desktop/screen.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/public_port.h"

#include <algorithm>
#include <map>

namespace {

struct ShownNotification {
    std::string group;
    std::string click;
};

struct {
    std::map<uint32_t, ShownNotification> shown; ///< By the service's number.
    std::function<void(std::string_view, std::string_view)> click_handler;
    host::Notifier* listened_to = nullptr;
    std::string own_port;
    std::string icon; ///< A host path; empty for none.
} state;

constexpr size_t longest_port_name = 31;

// The host is asked anew on each call, so a service that differs from the last one gets the
// callback too, while a known one keeps what it has. The callback captures nothing and works on
// `state` alone.
host::Notifier* notifier() {
    host::Notifier* notifier = screen().host().notifier();
    if (notifier && notifier != state.listened_to) {
        state.listened_to = notifier;
        notifier->clicked = [](uint32_t id) {
            const auto found = state.shown.find(id);
            if (found == state.shown.end())
                return;
            // Copies, since the handler may withdraw this very notification.
            const ShownNotification clicked = found->second;
            // Tested at the click, so the handler may be set before or after the notification is
            // shown.
            if (state.click_handler)
                state.click_handler(clicked.group, clicked.click);
        };
    }
    return notifier;
}

} // namespace

// A control character becomes one space: a tab is replaced byte for byte, while C2 85 (U+0085)
// shrinks from two bytes to one. C2 A9 stays, as its second byte is not below A0.
std::string notify_service_text(std::string_view text) {
    std::string utf8 = txt_to_utf8(text);
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            utf8[i] = ' ';
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            // U+0080 to U+009F, the second set of control characters.
            utf8.replace(i, 2, " ");
        }
    }
    return utf8;
}

NotifyResult notify_show(std::string_view title, std::string_view text, std::string_view image_path,
                         std::string_view group, std::string_view click) {
    host::Notifier* service = notifier();
    if (!service)
        return NotifyResult::none;
    host::Notification notification;
    notification.title = notify_service_text(title);
    notification.body = text.empty() ? std::string(" ") : notify_service_text(text);
    if (!image_path.empty())
        notification.image_path = host_path(image_path);
    notification.icon_path = state.icon;
    // The sound of a new message is the program's own, played or not as the user chose.
    notification.silent = true;
    const std::optional<uint32_t> id = service->show(notification);
    if (!id)
        return NotifyResult::none;
    // Assigned rather than inserted, so a number that the service gives out again carries the
    // newest group and click text.
    state.shown[*id] = {std::string(group), std::string(click)};
    return NotifyResult::shown;
}

// An empty group closes nothing, even when notifications were shown with an empty one.
void notify_close_group(std::string_view group) {
    host::Notifier* service = notifier();
    if (group.empty() || !service)
        return;
    std::erase_if(state.shown, [&](const auto& entry) {
        if (entry.second.group != group)
            return false;
        service->close(entry.first);
        return true;
    });
}

bool notify_available() {
    return notifier() != nullptr;
}

void notify_on_click(std::function<void(std::string_view group, std::string_view click)> handler) {
    state.click_handler = std::move(handler);
}

void notify_set_app(std::string_view own_port, std::string_view program_path) {
    state.own_port = own_port.substr(0, longest_port_name);
    state.icon.clear();
    const std::string picture = std::string(program_path) + ".png";
    if (!program_path.empty() && file_exists(picture))
        state.icon = host_path(picture);
}

bool notify_send(std::string_view port, std::string_view command) {
    const std::unique_ptr<PortClient> client = port.empty() ? nullptr : PortClient::connect(port);
    // No answer is awaited: the command is on its way once it is written.
    return client && client->send(command);
}

void notify_cleanup() {
    // The screen, and with it the host's service, outlives the program.
    if (state.listened_to)
        state.listened_to->clicked = nullptr;
    // The icon goes too, so `notify_set_app` has to run again before it is sent; with
    // `listened_to` null, the next lookup installs the callback anew.
    state = {};
}
