#pragma once

// The invite links of a group or channel: their list, editor, details with joiners and requests, and QR code.

#include "gui/app/hook.h"
#include "gui/session/group_hooks.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/records/invite_links.h"

#include <optional>
#include <string>

class ListPanel;
class Registry;
namespace mui {
class Window;
}

void register_invite_links(Registry& app);

/// Loads the account's own links of the chat without showing them, for another window that shows its primary link.
/// When it `shows_primary` and the chat has none yet, one is asked for. False when nothing could be asked.
bool gui_invite_links_load(const ChatListRow& chat, bool shows_primary);

/// How many links of the chat exist, the account's own and the other administrators', once they are loaded.
std::optional<int32_t> gui_invite_links_total(DialogIndex chat);
/// How many of the account's own links of the chat are active, as the service counts them, once they are loaded.
std::optional<int32_t> gui_invite_links_own_active(DialogIndex chat);

/// The "QR Code" window for a link.
void gui_invite_qr_open(std::string_view link);

/// How the primary link of a chat looks in a list, once its links are loaded.
struct PrimaryLinkLook {
    std::string link;   ///< Without its scheme.
    std::string joined; ///< "%ld joined", empty when nobody has.
    std::string keys;   ///< The peer keys of the latest joiners, in hexadecimal, tab-separated.
};
std::optional<PrimaryLinkLook> gui_invite_primary_look(DialogIndex chat);
/// The account's own primary link of the chat, whole; empty while it is not known.
std::string gui_invite_primary_link(DialogIndex chat);

/// The rows of the primary link: the link itself, its copy and share buttons, and its joiners.
enum class PrimaryLinkPart : uint8_t { link, buttons, joiners };
/// A click on such a row in `list`, as the same row in "Invite links" answers it.
void gui_invite_primary_click(mui::Window* over, ListPanel& list, PrimaryLinkPart part);
